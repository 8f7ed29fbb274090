// Survey points (SV) and alignments (StrAchse) through the interface: each
// model export hands its drawing's land bridge the call, under the drawing's
// lock. An object id asked of a drawing that Civil 3D does not reach raises
// the automation error the frame reports as the export's alert; counting and
// listing answer 0 and null there.
#include <cstdint>

#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "civil/Land.h"
#include "civil/LandAlignment.h"
#include "datamodel/DocDataServices.h"
#include "interaction/ObjectIdHandles.h"

using acad::AcApDocument;
using acad::AcDbObjectId;

namespace {

// Runs work(result, land, document) with the land bridge of the model's
// drawing; the failure value for an unknown model or a drawing without one.
template <class Result, class Work>
Result landExport(TExportName name, ModelHandle model, bool argumentsGiven, Result failure, Work&& work) {
  return _ModelExport(name, model, argumentsGiven, failure, [&](Result& result, AcApDocument* document) {
    TLand* land = dynamic_cast<TLand*>(_GetDocLand(document));
    if (land) work(result, *land, document);
  });
}

// The id of the handle, for an operation that opens it: a non-null id needs
// the land document.
AcDbObjectId openedId(TLand& land, TObjectHandle handle) {
  const AcDbObjectId id = _HandleObjectId(handle);
  if (!id.isNull()) land.RequireDocument();
  return id;
}

TUsrClassHandle classHandle(TExportName name, ModelHandle model, int landClass) {
  return landExport(name, model, true, TUsrClassHandle{nullptr}, [&](TUsrClassHandle& handle, TLand& land, auto*) {
    handle = reinterpret_cast<TUsrClassHandle>(static_cast<std::intptr_t>(land.GetClassHandle(landClass)));
  });
}

// The alignment of the handle as the current one; null when it cannot be opened.
TLandAlignment* alignmentOf(TLand& land, TObjectHandle handle) {
  return land.AlignmentOpen(openedId(land, handle)) ? &land.Alignment() : nullptr;
}

}  // namespace

ModelHandle ConnectWithSV(ModelHandle handle) {
  return _ExportRun("ConnectWithSV", ModelHandle{nullptr}, [&](ModelHandle& result) { result = handle; });
}

void DisconnectFromSV(ModelHandle* handle) {
  _ExportRunVoid("DisconnectFromSV", [&] {
    if (handle) *handle = nullptr;
  });
}

bool SvObjGetKind(void) {
  return _ExportRun("SvObjGetKind", false, [](bool&) {});
}

TUsrClassHandle SVObjGetClass(ModelHandle model) {
  return classHandle("SVObjGetClass", model, TLandBridge::kCogoPoint);
}

void SVobjPointInitData(TSVObjPointData* data) {
  _ExportRunVoid("SVobjPointInitData", [&] { _SVObjPointInitRecord(data); });
}

void SVobjPointDoneData(TSVObjPointData* data) {
  _ExportRunVoid("SVobjPointDoneData", [&] { _SVObjPointDoneRecord(data); });
}

uint8_t SVObjPointGetData(ModelHandle model, TObjectHandle point, TSVObjPointData* data) {
  return landExport("SVObjPointGetData", model, data != nullptr, uint8_t{0},
                    [&](uint8_t& read, TLand& land, auto*) { read = land.PointGetData(openedId(land, point), data); });
}

int SVObjPointGetAttributs(ModelHandle model, TObjectHandle point, qorString** text) {
  return landExport("SVObjPointGetAttributs", model, text != nullptr, 0, [&](int& length, TLand& land, auto*) {
    length = land.PointGetAttributes(openedId(land, point), *text);
  });
}

const char* SvStrgGet(qorString* text) {
  return _ExportRun("SvStrgGet", static_cast<const char*>(nullptr), [&](const char*& narrow) {
    if (text) narrow = text->GetNarrow();
  });
}

void SvStrgFree(qorString** text) {
  _ExportRunVoid("SvStrgFree", [&] {
    if (!text) return;
    delete *text;
    *text = nullptr;
  });
}

int SVObjPointCount(ModelHandle model) {
  return landExport("SVObjPointCount", model, true, 0,
                    [&](int& count, TLand& land, auto*) { count = land.GetObjectCount(TLandBridge::kCogoPoint); });
}

TObjectHandle SVObjPointGet(ModelHandle model, int index) {
  return landExport("SVObjPointGet", model, true, TObjectHandle{nullptr},
                    [&](TObjectHandle& point, TLand& land, auto*) { point = _ObjectIdHandle(land.PointGetAt(index)); });
}

TUsrClassHandle StrAchseClass(ModelHandle model) {
  return classHandle("StrAchseClass", model, TLandBridge::kAlignment);
}

int StrAchseCount(ModelHandle model) {
  return landExport("StrAchseCount", model, true, 0,
                    [&](int& count, TLand& land, auto*) { count = land.AlignmentCount(); });
}

TObjectHandle StrAchseFirst(ModelHandle model) {
  return landExport("StrAchseFirst", model, true, TObjectHandle{nullptr},
                    [&](TObjectHandle& first, TLand& land, auto*) { first = _ObjectIdHandle(land.AlignmentFirst()); });
}

TObjectHandle StrAchseNext(ModelHandle model, TObjectHandle alignment) {
  return landExport("StrAchseNext", model, true, TObjectHandle{nullptr}, [&](TObjectHandle& next, TLand& land, auto*) {
    next = _ObjectIdHandle(land.AlignmentNext(_HandleObjectId(alignment)));
  });
}

int StrAchseGetName(ModelHandle model, TObjectHandle alignment, char* dst) {
  return landExport("StrAchseGetName", model, true, 0, [&](int& size, TLand& land, AcApDocument* document) {
    const TLandAlignment* opened = alignmentOf(land, alignment);
    const qorString name(opened ? opened->GetName().c_str() : L"");
    size = _ExportString(TExportResultKey("StrAchseGetName", document).Add(alignment), name, dst);
  });
}

uint8_t StrAchseGetBezug(ModelHandle model, TObjectHandle alignment, double x, double y, double* station,
                         double* offset) {
  return landExport("StrAchseGetBezug", model, station && offset, uint8_t{0}, [&](uint8_t& found, TLand& land, auto*) {
    const TLandAlignment* opened = alignmentOf(land, alignment);
    found = opened && opened->GetStationOffset(x, y, *station, *offset);
  });
}

uint8_t StrAchseGetHoehe(ModelHandle model, TObjectHandle alignment, double x, double y, double* elevation) {
  return landExport("StrAchseGetHoehe", model, elevation != nullptr, uint8_t{0},
                    [&](uint8_t& found, TLand& land, auto*) {
                      TLandAlignment* opened = alignmentOf(land, alignment);
                      found = opened && opened->GetElevation(x, y, *elevation);
                    });
}
