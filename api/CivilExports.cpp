// The pipe-network exports: whether a user class is a pipe-network class, the
// drawing's networks and their names, the current main and connection
// networks, and a part's next catalogue size, colour and visibility. Each
// runs on the document's pipe-network bridge under the document's lock.
#include "api/ExportFrame.h"
#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "datamodel/AcadOpenClassList.h"
#include "interaction/ObjectIdHandles.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/PipeNetworkBridge.h"
#include "shell/Models.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbObjectId;

namespace {

// Runs work(result, document, bridge) when the model names a document with a
// bridge. The bridge its document data made is reached through the data
// model's seam, as the element exports reach it: the exports' library does
// not link the bridge's.
template <class Result, class Work>
Result withKanal(TExportName name, ModelHandle model, Result failure, Work&& work) {
  return _ModelExport(name, model, true, failure, [&](Result& result, AcApDocument* document) {
    if (TKanalSeam* kanal = _GetDbKanal(document->database())) work(result, document, *kanal);
  });
}

}  // namespace

bool CivilIsCivilClass(ModelHandle model, TUsrClassHandle usrClass) {
  return _ModelExportOf("CivilIsCivilClass", model, true, false, [&](AcApDocument* document) {
    return _CivilIsCivilClass(document, _HandleObjectId(usrClass));
  });
}

int CivilGetNetCount(ModelHandle model) {
  return withKanal("CivilGetNetCount", model, 0,
                   [&](int& count, AcApDocument*, TKanalSeam& kanal) { count = kanal.GetNetCount(); });
}

TObjectHandle CivilGetNetObject(ModelHandle model, int index) {
  return withKanal("CivilGetNetObject", model, TObjectHandle{nullptr},
                   [&](TObjectHandle& network, AcApDocument*, TKanalSeam& kanal) {
                     network = _ObjectIdHandle(kanal.GetNetObject(index));
                   });
}

bool CivilGetNetAct(ModelHandle model, TObjectHandle* main, TObjectHandle* connection) {
  if (main) *main = nullptr;
  if (connection) *connection = nullptr;
  if (!main || !connection) return false;
  return withKanal("CivilGetNetAct", model, false, [&](bool& got, AcApDocument* document, TKanalSeam& kanal) {
    AcDbObjectId mainId, connectionId;
    got = kanal.GetNetAct(document->database(), mainId, connectionId);
    *main = _ObjectIdHandle(mainId);
    *connection = _ObjectIdHandle(connectionId);
  });
}

bool CivilSetNetAct(ModelHandle model, TObjectHandle main, TObjectHandle connection) {
  return withKanal("CivilSetNetAct", model, false, [&](bool& set, AcApDocument* document, TKanalSeam& kanal) {
    set = kanal.SetNetAct(document->database(), _HandleObjectId(main), _HandleObjectId(connection));
  });
}

int CivilGetNetName(ModelHandle model, TObjectHandle network, char* dst) {
  return withKanal("CivilGetNetName", model, 0, [&](int& size, AcApDocument* document, TKanalSeam& kanal) {
    size = _ExportString(TExportResultKey("CivilGetNetName", document).Add(network),
                         kanal.GetNetName(_HandleObjectId(network)), dst);
  });
}

double CivilGetPartNextSize(ModelHandle model, TObjectHandle object, double size) {
  return withKanal("CivilGetPartNextSize", model, size, [&](double& next, AcApDocument*, TKanalSeam& kanal) {
    next = kanal.GetPartNextSize(_HandleObjectId(object), size);
  });
}

bool CivilSetElemColor(ModelHandle model, TObjectHandle object, int color) {
  return withKanal("CivilSetElemColor", model, false, [&](bool& set, AcApDocument*, TKanalSeam& kanal) {
    set = kanal.SetElemColor(_HandleObjectId(object), color);
  });
}

bool CivilSetElemDontDraw(ModelHandle model, TObjectHandle object, bool dontDraw) {
  return withKanal("CivilSetElemDontDraw", model, false, [&](bool& set, AcApDocument*, TKanalSeam& kanal) {
    set = kanal.SetElemDontDraw(_HandleObjectId(object), dontDraw);
  });
}
