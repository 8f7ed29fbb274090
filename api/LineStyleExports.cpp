// Line styles through the interface: line types of the drawing named by
// category and name, held by modules as TLineStyleHandle. Exports given a
// handle take its drawing from the kernel's handle list; a handle the list
// does not know finds no drawing and touches none. Line types given back
// become handles with validation, so a null or erased id gives null.
#include "api/ExportFrame.h"
#include "records/LineStyleDefList.h"
#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "shell/Models.h"
#include "elements/LineStyleSegments.h"
#include "elements/LineStyles.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbObjectId;

namespace {

// Runs work(result, document, id) under the lock of the handle's drawing;
// nothing for a null handle or one the kernel did not give out.
template <class Result, class Work>
Result lineStyleExport(TExportName name, TLineStyleHandle handle, Result failure, Work&& work) {
  return _ExportRun(name, failure, [&](Result& result) {
    if (!handle) return;
    AcApDocument* document = _LineStyleHandleGetDocument(handle);
    if (!document) return;
    TDocumentLock lock(document);
    work(result, document, _LineStyleHandleGetId(handle));
  });
}

int lineStyleText(TExportName name, TLineStyleHandle handle, char* dst,
                  qorString (*read)(AcDbDatabase*, AcDbObjectId)) {
  return lineStyleExport(name, handle, 0, [&](int& size, AcApDocument* document, AcDbObjectId id) {
    size = _ExportString(TExportResultKey(name.name, document).Add(handle), read(document->database(), id), dst);
  });
}

// A model export whose service gives a line type, answered as its handle.
template <class Service>
TLineStyleHandle lineStyleOfModel(TExportName name, ModelHandle model, bool argumentsGiven, Service&& service) {
  return _ModelExport(name, model, argumentsGiven, TLineStyleHandle{nullptr},
                      [&](TLineStyleHandle& handle, AcApDocument* document) {
                        handle = _LineStyleHandleGet(document, service(document->database()), true);
                      });
}

}  // namespace

TLineStyleHandle LineStyleCreate(ModelHandle model, const char* kategorie, const char* name) {
  return lineStyleOfModel("LineStyleCreate", model, true, [&](AcDbDatabase* database) {
    return _LineStyleCreate(database, qorString(kategorie), qorString(name));
  });
}

TLineStyleHandle LineStyleFindByName(ModelHandle model, const char* kategorie, const char* name, int* reserved) {
  // Cleared whatever the call finds, an unknown model included.
  if (reserved) *reserved = 0;
  return lineStyleOfModel("LineStyleFindByName", model, true, [&](AcDbDatabase* database) {
    return _LineStyleFindByName(database, qorString(kategorie), qorString(name));
  });
}

int LineStyleGetName(TLineStyleHandle lineStyle, char* dst) {
  return lineStyleText("LineStyleGetName", lineStyle, dst, &_LineStyleGetName);
}

int LineStyleGetKategorie(TLineStyleHandle lineStyle, char* dst) {
  return lineStyleText("LineStyleGetKategorie", lineStyle, dst, &_LineStyleGetKategorie);
}

int LineStyleCount(ModelHandle model) {
  return _ModelExport("LineStyleCount", model, true, 0,
                      [](int& count, AcApDocument* document) { count = _LineStyleCount(document->database()); });
}

TLineStyleHandle LineStyleGet(ModelHandle model, int index) {
  return lineStyleOfModel("LineStyleGet", model, true,
                          [&](AcDbDatabase* database) { return _LineStyleGet(database, index); });
}

int LineStyleSelect(ModelHandle model, TLineStyleHandle* lineStyle) {
  return _ModelExport("LineStyleSelect", model, lineStyle != nullptr, 0, [&](int& chose, AcApDocument* document) {
    // The service leaves the preselection after a cancel, the drawing's
    // current line type when there was none.
    AcDbObjectId id = _LineStyleHandleGetId(*lineStyle);
    chose = _LineStyleSelect(document->database(), id) ? 1 : 0;
    *lineStyle = _LineStyleHandleGet(document, id, true);
  });
}

TLineStyleHandle LineStyleByID(ModelHandle model, TObjectHandle linetype) {
  return lineStyleOfModel("LineStyleByID", model, true,
                          [&](AcDbDatabase*) { return _HandleObjectId(linetype); });
}

TObjectHandle LineStyleGetID(TLineStyleHandle lineStyle) {
  return lineStyleExport("LineStyleGetID", lineStyle, TObjectHandle{nullptr},
                         [](TObjectHandle& id, AcApDocument*, AcDbObjectId linetype) { id = _ObjectIdHandle(linetype); });
}

bool LineStyleImportLibOpt(ModelHandle model, const char* libraryPath, bool replace) {
  return _ModelExport("LineStyleImportLibOpt", model, libraryPath != nullptr, false,
                      [&](bool& imported, AcApDocument* document) {
                        imported = _LineStyleImportLibOpt(document, qorString(libraryPath), replace);
                      });
}

bool LineStyleSetDefList(TLineStyleHandle lineStyle, TLineStyleDefList list, double patternLength, bool flag1,
                         bool flag2, bool flag3) {
  return lineStyleExport("LineStyleSetDefList", lineStyle, false,
                         [&](bool& result, AcApDocument* document, AcDbObjectId id) {
                           // One segment leaves the line type as it was and still counts.
                           result = _LineStyleSetDefList(document->database(), id, list, patternLength, flag1, flag2,
                                                         flag3) > 0;
                         });
}

// No frame: nothing is read from the line style.
bool LineStyleGetDefList(TLineStyleHandle, TLineStyleDefList, double* patternLength, bool* flag1, bool* flag2,
                         bool* flag3) {
  if (patternLength) *patternLength = 1.0;
  for (bool* flag : {flag1, flag2, flag3})
    if (flag) *flag = false;
  return true;
}

bool LineStyleGetOptimized(ModelHandle) {
  return _ExportRun("LineStyleGetOptimized", false, [](bool&) {});
}

bool LineStyleSetOptimized(ModelHandle, bool) {
  return _ExportRun("LineStyleSetOptimized", true, [](bool&) {});
}

bool LineStyleGetLineWidthISMM(ModelHandle) {
  return _ExportRun("LineStyleGetLineWidthISMM", false, [](bool&) {});
}

bool LineStyleSetLineWidthISMM(ModelHandle, bool) {
  return _ExportRun("LineStyleSetLineWidthISMM", true, [](bool&) {});
}
