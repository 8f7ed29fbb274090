// The drawing's window: the limits read as a window, extents, limits and view
// set together, the standard 3D view, the bounds of model space, and the
// flashing of objects that points the operator at them.
#include "api/WindowExports.h"

#include "api/DrawingExport.h"
#include "api/UserDataHandles.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "shell/HostCommands.h"
#include "datamodel/ObjectBox.h"
#include "datamodel/ObjectState.h"
#include "elements/Views.h"
#include "foundation/qorTimers.h"
#include "elements/ModelFunctions.h"
#include "modulehost/ModulHost.h"
#include "platform/acad/AdsResult.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostViewCommands.h"
#include "platform/acad/ResBuf.h"
#include "platform/win/Window.h"

using acad::AcApDocument;
using acad::AcGePoint3d;

namespace {

// How long flashed objects stay highlighted.
constexpr win::UINT kFlashInterval = 2000;

// Lets a caller pass null for each output it does not want.
void write(double* target, double value) {
  if (target) *target = value;
}

}  // namespace

void ModelWind(ModelHandle model, double* x, double* y, double* z, double* dx, double* dy, double* dz, double* tilt,
               double* direction, double* twist) {
  _ExportOnDrawing("ModelWind", model, false, [&](AcApDocument* document) {
    double window[9] = {};
    _ModelWind(document, window[0], window[1], window[2], window[3], window[4], window[5], window[6], window[7],
               window[8]);
    // Same order as the nine window slots filled above, since the loop pairs them by index: slot 3
    // goes to dx, slot 6 to tilt. Reordering one list without the other would swap results
    // silently.
    double* targets[9] = {x, y, z, dx, dy, dz, tilt, direction, twist};
    for (int i = 0; i < 9; ++i) write(targets[i], window[i]);
    return true;
  });
}

void ModelSetWind(ModelHandle model, double x, double y, double z, double dx, double dy, double dz, double tilt,
                  double direction, double twist) {
  _ExportOnDrawing("ModelSetWind", model, false, [&](AcApDocument* document) {
    _ModelSetWind(document, x, y, z, dx, dy, dz, tilt, direction, twist);
    return true;
  });
}

// The commands run in the host's current document, each to its end; the
// model's document is only locked meanwhile.
void ModelSet3DView(ModelHandle model) {
  _ExportOnDrawing("ModelSet3DView", model, false, [&](AcApDocument*) {
    // Each argument is a type code followed by its value, and RTNONE ends the list; without it the
    // call would read past its arguments. The underscore selects the command names that work in
    // every host language.
    acad::acedCommandS(acad::RTSTR, L"_zoom", acad::RTSTR, L"_e", acad::RTNONE);
    acad::acedCommandS(acad::RTSTR, L"_-visualstyles", acad::RTSTR, L"_c", acad::RTSTR, L"_g", acad::RTNONE);
    acad::acedCommandS(acad::RTSTR, L"_-view", acad::RTSTR, L"_swiso", acad::RTNONE);
    return true;
  });
}

bool ModelCalcBounds(ModelHandle model, TCADVec3* minimum, TCADVec3* maximum) {
  return _ExportOnDrawing("ModelCalcBounds", model, false, [&](AcApDocument* document) {
    // The result goes into locals first, so a failed calculation leaves the caller's points
    // untouched.
    double low[3] = {}, high[3] = {};
    if (!_ModelCalcBounds(document, low, high)) return false;
    if (minimum) *minimum = TCADVec3{low[0], low[1], low[2]};
    if (maximum) *maximum = TCADVec3{high[0], high[1], high[2]};
    return true;
  });
}

void _FlashObjectEnd(void* model, const acad::AcDbObjectIdArray& ids) {
  AcApDocument* document = _ModelGetDocument(model);
  if (!document) return;
  {
    // The lock covers only the unhighlighting; its block closes before the event goes out, so it
    // is released by the time modules are notified.
    TDocumentLock lock(document);
    acad::AcDbObjectIdArray flashed = ids;
    _FlashObjectList(document->database(), flashed, false);
  }
  _ModulSendToActive(document, CADApplEventFlashEnd);
}

void FlashObject(ModelHandle model, const TObjectHandle* objects, int32_t count, bool zoom) {
  _ExportOnDrawing("FlashObject", model, false, [&](AcApDocument* document) {
    // Comes before the empty-list return below, so a call without objects still ends the running
    // flash.
    _FlashObjectStop();
    acad::AcDbObjectIdArray ids;
    // A null array or a count of 0 or less leaves the list empty.
    for (int32_t i = 0; objects && i < count; ++i) ids.append(_HandleObjectId(objects[i]));
    if (ids.isEmpty()) return true;
    acad::AcDbDatabase* database = document->database();
    acad::AcDbObjectId view;
    _ViewCurrent(view, database);
    if (zoom && !view.isNull()) {
      AcGePoint3d lowerLeft, upperRight, low, high;
      double tilt = 0, direction = 0, twist = 0;
      // The current angles are read so that they can be written back with the new box: the zoom
      // changes the window but not the viewing direction. The two corners read here are not used.
      _ViewWind(database, view, lowerLeft, upperRight, tilt, direction, twist);
      // A working copy, because the untouched ids are still needed for the highlight and the
      // timer.
      acad::AcDbObjectIdArray boxed = ids;
      if (_ObjectGetIdListBox(database, boxed, low, high)) _ViewSetWind(database, view, low, high, tilt, direction, twist);
    }
    CDocData* data = qorDataManager::GetDocData(document);
    const bool jig = data && data->GetJigEvent() > 0;
    // Read before the focus moves to the main window, so that it can be given back after
    // highlighting.
    const win::HWND focused = win::GetFocus();
    if (jig && _GetMainWindowHandle()) _SetWindowFocus(_GetMainWindowHandle());
    acad::AcDbObjectIdArray highlighted = ids;
    _FlashObjectList(database, highlighted, true);
    if (jig && focused) _SetWindowFocus(focused);
    // Hands over the model handle, not the document, so _FlashObjectEnd looks the document up
    // again and copes with a drawing closed in the meantime.
    _FlashObjectStart(model, ids, kFlashInterval);
    return true;
  });
}
