// The module exports: what a module stored about itself in the drawing (its
// data version and name in its module record), its library's file version,
// the models of the other modules of the drawing, and starting them.
#include <cstdint>

#include "api/ExportFrame.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/Models.h"
#include "datamodel/ModulRecords.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorPaths.h"
#include "modulehost/ModulInstance.h"
#include "modulehost/ModulStart.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbObjectId;

namespace {

// The module record of the model; null for the kernel (0), the tools' shared
// record (-1) and a handle that names no model.
AcDbObjectId modulRecordOf(ModelHandle model) {
  const std::int64_t id = _ModelGetModulId(model);
  return id > 0 ? AcDbObjectId::fromOldId(id) : AcDbObjectId::kNull;
}

// The name of the last model asked. It is keyed by the record's serial too: a
// record removed with its document and a new one made at the same address
// must not share the name. A rename of the record is seen only once another
// model has been asked.
struct TNameCache {
  ModelHandle model = nullptr;
  std::uint64_t serial = 0;
  qorString name;
};

TNameCache& nameCache() {
  static TNameCache cache;
  return cache;
}

// The work on the module of the code in the model's document, under its lock;
// nothing for a null code, the kernel's codes or a handle without document.
template <class Work>
void onOtherModul(ModelHandle model, const char* code, Work work) {
  if (!code) return;
  const qorString text(code);
  const TqorModul kind = _GetModulIdFromCode(text);
  AcApDocument* document = _ModelGetDocument(model);
  if (kind == kModulHost || !document) return;
  TDocumentLock lock(document);
  work(document, kind, text);
}

}  // namespace

int ModulGetVersion(ModelHandle model) {
  return _ExportRun("ModulGetVersion", 0, [&](int& version) {
    const AcDbObjectId modul = modulRecordOf(model);
    if (modul.isNull()) return;
    AcApDocument* document = _ModelGetDocument(model);
    TDocumentLock lock(document);
    version = _UsrModulGetVersion(document->database(), modul);
  });
}

bool ModulSetVersion(ModelHandle model, int version) {
  return _ExportRun("ModulSetVersion", false, [&](bool& written) {
    const AcDbObjectId modul = modulRecordOf(model);
    if (modul.isNull()) return;
    AcApDocument* document = _ModelGetDocument(model);
    TDocumentLock lock(document);
    written = _UsrModulSetVersion(document->database(), modul, version);
  });
}

int ModulLibGetVersion(void) {
  return _ExportRun("ModulLibGetVersion", 0, [](int&) {});
}

void ModulGetDllVersion(ModelHandle model, int* major, int* minor, int* build, int* revision) {
  _ExportRunVoid("ModulGetDllVersion", [&] {
    int values[4] = {0, 0, 0, 0};
    int* outputs[4] = {major, minor, build, revision};
    for (int* output : outputs)
      if (output) *output = 0;
    TDocumentLock lock(_ModelGetDocument(model));
    const TqorModul kind = _ModelGetKind(model);
    qorString path;
    path.Format(L"%s%s.dll", _GetModulInstallDir(kind).GetWide(), (_GetModulCode(kind, true) + L"_64").GetWide());
    if (!_GetFileVersion(path, values[0], values[1], values[2], values[3])) return;
    for (int i = 0; i < 4; ++i)
      if (outputs[i]) *outputs[i] = values[i];
  });
}

int ModulGetName(ModelHandle model, char* dst) {
  return _ExportRun("ModulGetName", 0, [&](int& size) {
    TNameCache& cache = nameCache();
    const std::uint64_t serial = _ModelGetSerial(model);
    if (model != cache.model || serial != cache.serial || serial == 0) {
      qorString name;
      const AcDbObjectId modul = modulRecordOf(model);
      if (!modul.isNull()) {
        AcApDocument* document = _ModelGetDocument(model);
        TDocumentLock lock(document);
        name = _UsrModulGetName(document->database(), modul);
      }
      cache = {model, serial, name};
    }
    size = _ExportString(TExportResultKey("ModulGetName", _ModelGetDocument(model)).Add(model), cache.name, dst);
  });
}

int64_t ModelGetModul(ModelHandle model) {
  return _ExportRun("ModelGetModul", std::int64_t{0}, [&](std::int64_t& id) {
    TDocumentLock lock(_ModelGetDocument(model));
    id = _ModelGetModulId(model);
  });
}

ModelHandle ModelGetHandleOfModul(ModelHandle model, const char* code) {
  return _ExportRun("ModelGetHandleOfModul", ModelHandle{nullptr}, [&](ModelHandle& other) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    other = _ModelFind(document, _GetModulIdFromCode(qorString(code ? code : "")), true);
    // The models of a document share its attached document.
    if (other) _ModelSetAttachedDocument(document, _ModelGetAttachedDocument(model));
  });
}

bool ModelRunModul(ModelHandle model, const char* code) {
  return _ExportRun("ModelRunModul", false, [&](bool& started) {
    onOtherModul(model, code, [&](AcApDocument* document, TqorModul kind, const qorString& text) {
      started = _StartApp(document, kind, kind == kModulTool ? text : qorString());
    });
  });
}

bool ModelModulIsRunning(ModelHandle model, const char* code) {
  return _ExportRun("ModelModulIsRunning", false, [&](bool& running) {
    onOtherModul(model, code, [&](AcApDocument* document, TqorModul kind, const qorString& text) {
      CDocData* data = qorDataManager::GetDocData(document);
      const TModulInstance* instance = data ? data->GetModulInstance(kind) : nullptr;
      running = instance && instance->IsActive(text);
    });
  });
}
