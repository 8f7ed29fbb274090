// Bringing the screen up to date, counting and walking model space, the
// preview bitmap, and the start of the kernel's maintenance passes over the
// whole drawing (the data check, the line weights, the draw order).
#include <cmath>

#include "api/DrawingExport.h"
#include "api/UserDataHandles.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "elements/GeometryMath.h"
#include "elements/PreviewBitmap.h"
#include "shell/DocForwarders.h"
#include "modulehost/DrawingCheck.h"
#include "elements/ModelFunctions.h"
#include "modulehost/ModelRewrites.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Transactions.h"

using acad::AcApDocument;

namespace {

void updateDisplay(TExportName name, ModelHandle model, bool regenerate) {
  _ExportOnDrawing(name, model, false, [&](AcApDocument* document) {
    _DocUpdateDisplay(document, regenerate, qorString(name.name).GetWide());
    return true;
  });
}

// The maintenance passes lock only a drawing they work on.
template <class Work>
void maintain(TExportName name, ModelHandle model, Work work) {
  _ExportOnDrawing(name, model, false, [&](AcApDocument* document) {
    work(document);
    return true;
  });
}

struct TIterateContext {
  ModelHandle model;
  TModelIterateProc callback;
  void* user;
};

// Elements the kernel does not classify are no concern of the modules.
bool iterateStep(AcApDocument*, acad::AcDbObjectId id, TCADObjectKind kind, void* context) {
  const auto* walk = static_cast<const TIterateContext*>(context);
  if (kind == 0) return true;
  return walk->callback(walk->model, _ObjectIdHandle(id), kind, walk->user);
}

}  // namespace

void ModelWaitEndOfDrawing(ModelHandle model) { updateDisplay("ModelWaitEndOfDrawing", model, false); }

void ModelUpdateDrawing(ModelHandle model) { updateDisplay("ModelUpdateDrawing", model, false); }

void ModelUpdateDisplay(ModelHandle model, bool regenerate) {
  updateDisplay("ModelUpdateDisplay", model, regenerate);
}

int32_t ModelObjCount(ModelHandle model) {
  return _ExportOnDrawing("ModelObjCount", model, std::int32_t{0},
                          [](AcApDocument* document) { return _ModelObjCount(document->database()); });
}

bool ModelIterate(ModelHandle model, TModelIterateProc callback, void* user) {
  if (!callback) return false;
  return _ExportOnDrawing("ModelIterate", model, false, [&](AcApDocument* document) {
    TIterateContext context{model, callback, user};
    return _ModelIterate(document, iterateStep, &context);
  });
}

void ModelDrawPreview(ModelHandle model) {
  _ExportOnDrawing("ModelDrawPreview", model, false, [](AcApDocument*) { return true; });
}

void ModelGetPreviewBmp(ModelHandle model, const char* fileName, const TCADVec3* base, const TCADVec3* xVector,
                        const TCADVec3* yVector, int32_t size, bool frame, bool background) {
  _ExportOnDrawing("ModelGetPreviewBmp", model, false, [&](AcApDocument* document) {
    if (!base || !xVector || !yVector) return false;
    const auto length = [](const TCADVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); };
    if (_ValIsZero(length(*xVector)) || _ValIsZero(length(*yVector))) return false;
    _ModelGetPreviewBmp(document, qorString(fileName ? fileName : ""), acad::AcGePoint3d(base->x, base->y, base->z),
                        acad::AcGeVector3d(xVector->x, xVector->y, xVector->z),
                        acad::AcGeVector3d(yVector->x, yVector->y, yVector->z), size, frame, background);
    return true;
  });
}

void ModelDBCheck(ModelHandle model) { maintain("ModelDBCheck", model, qorDBCheck); }

void ModelLwScale(ModelHandle model, double factor) {
  maintain("ModelLwScale", model, [&](AcApDocument* document) { _ModelLwScale(document->database(), factor); });
}

// Without the draw-order cache the order is applied at once, which the open
// kernel transaction would hold back: it is ended first and a new one takes
// its place afterwards.
void ModelSetDrawOrder(ModelHandle model) {
  maintain("ModelSetDrawOrder", model, [](AcApDocument* document) {
    CDocData* data = qorDataManager::GetDocData(document);
    if (data->GetDrawOrderCache() == 1) {
      _ModelSetDrawOrder(document, true);
      return;
    }
    acad::AcTransactionManager* manager = document->transactionManager();
    const bool suspended = manager && data->GetTransaction();
    if (suspended) {
      manager->endTransaction();
      data->SetTransaction(nullptr);
    }
    _ModelSetDrawOrder(document, true);
    if (suspended) data->SetTransaction(manager->startTransaction());
  });
}
