// The transaction bracket and the view exports. A bracket of a document locks
// it and opens one host transaction at its outermost start and commits and
// unlocks at its outermost end; while sounds are on it is also a busy phase.
// The view exports find their document through the view record's database.
#include <vector>

#include "api/ExportFrame.h"
#include "api/UserDataHandles.h"
#include "api/qorInterface.h"
#include "shell/Models.h"
#include "elements/Views.h"
#include "foundation/qorSound.h"
#include "shell/DocForwarders.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbObjectId;

namespace {

// One flag per open StartTransaction, program-wide: whether that start opened
// a busy level. Its end closes exactly that level, so switching sounds on or
// off inside a bracket leaves no phase open and closes none it did not open.
std::vector<bool>& busyLevels() {
  static std::vector<bool> levels;
  return levels;
}

AcDbObjectId viewIdOf(TViewHandle view) { return _HandleObjectId(view); }

// The document whose database holds the view record; null when the record has
// no database or that belongs to no open document.
AcApDocument* documentOfView(AcDbObjectId id) {
  AcDbDatabase* database = id.database();
  return database ? acad::acDocManagerPtr()->document(database) : nullptr;
}

// Runs work(document, database, id) under the lock of the view's document;
// nothing for a null handle or a view without open document.
template <class Work>
void withViewDocument(TViewHandle view, Work&& work) {
  if (!view) return;
  const AcDbObjectId id = viewIdOf(view);
  AcApDocument* document = documentOfView(id);
  if (!document) return;
  TDocumentLock lock(document);
  work(document, document->database(), id);
}

}  // namespace

void StartTransaction(ModelHandle model, const char* name, bool stopUndo) {
  _ExportRunVoid("StartTransaction", [&] {
    const bool busy = _SoundsEnabled() != 0;
    if (busy) _ProcessBusyInit();
    busyLevels().push_back(busy);
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    _DocStartTransaction(document, static_cast<int>(_ModelGetKind(model)), qorString(name ? name : ""),
                         stopUndo ? 1 : 0);
  });
}

void EndTransaction(ModelHandle model) {
  _ExportRunVoid("EndTransaction", [&] {
    if (AcApDocument* document = _ModelGetDocument(model)) _DocEndTransaction(document);
    std::vector<bool>& levels = busyLevels();
    if (levels.empty()) return;
    const bool busy = levels.back();
    levels.pop_back();
    if (busy) _ProcessBusyDone();
  });
}

TViewHandle ViewCurrent(ModelHandle model) {
  return _ExportRun("ViewCurrent", TViewHandle{nullptr}, [&](TViewHandle& view) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    AcDbObjectId id;
    _ViewCurrent(id, document->database());
    view = id.isNull() ? nullptr : _ObjectIdHandle(id);
  });
}

void ViewWind(TViewHandle view, double* x, double* y, double* z, double* dx, double* dy, double* dz, double* tilt,
              double* direction, double* twist) {
  _ExportRunVoid("ViewWind", [&] {
    withViewDocument(view, [&](AcApDocument*, AcDbDatabase* database, AcDbObjectId id) {
      // Zeros stand when the record is no view record; the angles are then
      // left as the caller had them.
      acad::AcGePoint3d lowerLeft(0, 0, 0), upperRight(0, 0, 0);
      double angles[3] = {tilt ? *tilt : 0, direction ? *direction : 0, twist ? *twist : 0};
      _ViewWind(database, id, lowerLeft, upperRight, angles[0], angles[1], angles[2]);
      if (x) *x = lowerLeft.x;
      if (y) *y = lowerLeft.y;
      if (z) *z = lowerLeft.z;
      if (dx) *dx = upperRight.x - lowerLeft.x;
      if (dy) *dy = upperRight.y - lowerLeft.y;
      if (dz) *dz = upperRight.z - lowerLeft.z;
      if (tilt) *tilt = angles[0];
      if (direction) *direction = angles[1];
      if (twist) *twist = angles[2];
    });
  });
}

void ViewSetWind(TViewHandle view, double x, double y, double z, double dx, double dy, double dz, double tilt,
                 double direction, double twist) {
  _ExportRunVoid("ViewSetWind", [&] {
    withViewDocument(view, [&](AcApDocument*, AcDbDatabase* database, AcDbObjectId id) {
      _ViewSetWind(database, id, acad::AcGePoint3d(x, y, z), acad::AcGePoint3d(x + dx, y + dy, z + dz), tilt,
                   direction, twist);
    });
  });
}

void ViewGetOptions(TViewHandle view, bool* fill, bool* second, bool* lineWeights, uint32_t* color) {
  _ExportRunVoid("ViewGetOptions", [&] {
    withViewDocument(view, [&](AcApDocument*, AcDbDatabase* database, AcDbObjectId id) {
      bool values[3] = {fill && *fill, second && *second, lineWeights && *lineWeights};
      std::uint32_t background = color ? *color : 0;
      _ViewGetOptions(database, id, values[0], values[1], values[2], background);
      if (fill) *fill = values[0];
      if (second) *second = values[1];
      if (lineWeights) *lineWeights = values[2];
      if (color) *color = background;
    });
  });
}

void ViewSetOptions(TViewHandle view, bool fill, bool second, bool lineWeights, uint32_t color) {
  _ExportRunVoid("ViewSetOptions", [&] {
    withViewDocument(view, [&](AcApDocument*, AcDbDatabase* database, AcDbObjectId id) {
      _ViewSetOptions(database, id, fill, second, lineWeights, color);
    });
  });
}

bool ViewSetCaption(TViewHandle view, const char* caption) {
  return _ExportRun("ViewSetCaption", false, [&](bool& set) {
    withViewDocument(view, [&](AcApDocument* document, AcDbDatabase*, AcDbObjectId id) {
      set = _ViewSetCaption(document, id, qorString(caption ? caption : ""));
    });
  });
}

// Tiling the drawing windows is not offered.
void ViewTileHorizontal(void) {
  _ExportRunVoid("ViewTileHorizontal", [] {});
}
void ViewTileVertical(void) {
  _ExportRunVoid("ViewTileVertical", [] {});
}
