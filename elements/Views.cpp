/*
 * Converts between a world box seen under tilt, direction and twist and the window stored in a
 * view record, and handles a few display settings of the drawing. Reading and writing a window
 * build the screen axes with the same helper, so both agree on what the angles mean. The active
 * viewport is not written directly: a temporary named view takes over its properties and the new
 * window, and then either becomes the current view or, in paper space, only supplies a centre.
 * Angles are degrees in the parameters and radians in the records and rotations.
 */
#include "elements/Views.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "dbopen/AcadOpenObj.h"
#include "elements/GeometryMath.h"
#include "elements/Layouts.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/Geometry.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/HostViewWindow.h"
#include "platform/acad/ResBuf.h"

using acad::AcDbAbstractViewTableRecord;
using acad::AcDbDatabase;
using acad::AcDbObjectId;
using acad::AcGePoint3d;
using acad::AcGeVector3d;

namespace {

constexpr double kPi = 3.141592653589793;
// Lengths below this count as zero, which keeps them out of the divisions.
constexpr double kZeroVector = 1e-12;
const wchar_t kSetWind[] = L"_ViewSetWind";

// The format must hold exactly two %s, for the function name and then the status text; a message
// with further values is built by the caller.
void report(const wchar_t* format, acad::ErrorStatus status) {
  qorString message;
  message.Format(format, kSetWind, acad::acadErrorStatusText(status));
  _PrintMessage(message);
}

// The view direction with near-zero x and y cleared, as a unit vector; the Z
// axis for a zero direction.
AcGeVector3d cleanDirection(AcGeVector3d direction) {
  // Replaced before the division below, which a zero length would break.
  if (direction.length() < kZeroVector) direction = AcGeVector3d::kZAxis;
  // Cleared before normalising, so the result is still a unit vector. Without this, rounding noise
  // in x and y would give a view from the top an arbitrary direction angle in _ViewWind.
  if (_ValIsZero(direction.x)) direction.x = 0;
  if (_ValIsZero(direction.y)) direction.y = 0;
  return direction / direction.length();
}

// The screen's axes in the world: up is the world Y axis (X for a view along
// Y) made perpendicular to the direction, then turned about it by the twist.
void screenAxes(const AcGeVector3d& direction, double twistRadians, AcGeVector3d& xAxis, AcGeVector3d& yAxis) {
  // The direction must be a unit vector, or the subtraction does not leave a perpendicular. For
  // direction (0, 0, 1) up stays (0, 1, 0) and the x axis becomes (1, 0, 0).
  AcGeVector3d up = AcGeVector3d::kYAxis - direction * AcGeVector3d::kYAxis.dotProduct(direction);
  if (up.length() < kZeroVector) up = AcGeVector3d::kXAxis - direction * AcGeVector3d::kXAxis.dotProduct(direction);
  up /= up.length();
  // Positive angles turn counterclockwise about the direction: a view from the top with a twist of
  // 90 degrees gets up (-1, 0, 0) and x axis (0, 1, 0).
  up.rotateBy(twistRadians, direction);
  yAxis = up / up.length();
  xAxis = yAxis.crossProduct(direction);
  xAxis /= xAxis.length();
}

// Gives 0 to 180 degrees without a sign, so the caller must settle the side itself. A zero vector
// gives 0. The clamp is needed because rounding can push the quotient just past 1, where acos
// returns no number.
double angleBetween(const AcGeVector3d& a, const AcGeVector3d& b) {
  const double lengths = a.length() * b.length();
  if (lengths < kZeroVector) return 0;
  return std::acos(std::clamp(a.dotProduct(b) / lengths, -1.0, 1.0)) * 180.0 / kPi;
}

}  // namespace

void _ViewCurrent(AcDbObjectId& id, AcDbDatabase* database) {
  // Set first, so that each early return leaves a null id and not the caller's old value.
  id = AcDbObjectId::kNull;
  if (!database) return;
  const qorString label = L"_ViewCurrent";
  TAcadOpenObj* table = _OpenAcDbObject(database, database->viewportTableId(), acad::kForRead, label);
  if (!table) return;
  if (auto* viewports = acad::AcDbViewportTable::cast(table->Object)) {
    if (viewports->getAt(L"*Active", id) != acad::eOk) id = AcDbObjectId::kNull;
  }
  _CloseAcDbObject(&table, false, label);
}

qorString _ViewGetName(AcDbDatabase* database, AcDbObjectId id) {
  const qorString label = L"_ViewGetName";
  qorString name;
  TAcadOpenObj* opened = _OpenAcDbObject(database, id, acad::kForRead, label);
  if (!opened) return name;
  // An object of another class gives an empty name without a message; only a failed getName is
  // reported.
  if (const auto* record = AcDbAbstractViewTableRecord::cast(opened->Object)) {
    std::wstring text;
    const acad::ErrorStatus status = record->getName(text);
    if (status == acad::eOk) {
      name = text.c_str();
    } else {
      qorString message;
      message.Format(L"%s: unable to get name (%s)", label.GetWide(), acad::acadErrorStatusText(status));
      _PrintMessage(message);
    }
  }
  _CloseAcDbObject(&opened, false, label);
  return name;
}

void _ViewRecordGetPara(const AcDbAbstractViewTableRecord* record, AcGePoint3d& target, acad::AcGePoint2d& center,
                        double& width, double& height, AcGeVector3d& direction, double& twist) {
  if (!record) return;
  target = record->target();
  center = record->centerPoint();
  width = record->width();
  height = record->height();
  direction = cleanDirection(record->viewDirection());
  // The record holds radians: a stored twist of -pi/2 becomes -90 and is normalised to 270.
  twist = _AngleNorm(record->viewTwist() * 180.0 / kPi);
  if (_ValIsZero(twist)) twist = 0;
}

void _ViewWind(AcDbDatabase* database, AcDbObjectId id, AcGePoint3d& lowerLeft, AcGePoint3d& upperRight, double& tilt,
               double& direction, double& twist) {
  const qorString label = L"_ViewWind";
  // In model space the user may have zoomed since the records were last written, so the live
  // viewports are copied into them first. If that fails, the stored record is read all the same.
  if (acad::acdbTilemode(database)) {
    const acad::ErrorStatus status = acad::acedVports2VportTableRecords();
    if (status != acad::eOk) {
      qorString message;
      message.Format(L"%s: error setting VportTableRecord (%s)", label.GetWide(), acad::acadErrorStatusText(status));
      _PrintMessage(message);
    }
  }
  TAcadOpenObj* opened = _OpenAcDbObject(database, id, acad::kForRead, label);
  if (!opened) return;
  if (const auto* record = AcDbAbstractViewTableRecord::cast(opened->Object)) {
    AcGePoint3d target;
    acad::AcGePoint2d centre;
    double width = 0, height = 0, twistDegrees = 0;
    AcGeVector3d view;
    _ViewRecordGetPara(record, target, centre, width, height, view, twistDegrees);

    tilt = angleBetween(view, AcGeVector3d::kZAxis);
    if (_ValIsZero(tilt)) tilt = 0;
    // The view is flattened to the XY plane first. A view along Z leaves a zero vector there and
    // so gets the direction 0.
    direction = angleBetween(AcGeVector3d(view.x, view.y, 0), AcGeVector3d::kXAxis);
    if (_ValIsZero(direction)) direction = 0;
    // The angle above does not tell the two sides of the X axis apart: view (0, -1, 0) gives 90
    // and becomes 270 here, while (0, 1, 0) stays at 90.
    if (_ValIsLessTol(view.y, 0, 1e-8)) direction = 360 - direction;
    twist = twistDegrees;

    AcGeVector3d xAxis, yAxis;
    screenAxes(view, twistDegrees * kPi / 180.0, xAxis, yAxis);
    // The first corner starts both extremes, because the caller's points may hold anything.
    bool first = true;
    for (const double x : {centre.x - width / 2, centre.x + width / 2}) {
      for (const double y : {centre.y - height / 2, centre.y + height / 2}) {
        // The centre and size are screen coordinates relative to the target. From the top, with
        // target (10, 20, 0), centre (0, 0), width 4 and height 2, the result is (8, 19, 0) to
        // (12, 21, 0). In a tilted view the corners lie in the plane through the target, so they
        // differ in z too.
        const AcGePoint3d corner = target + xAxis * x + yAxis * y;
        for (int axis = 0; axis < 3; ++axis) {
          lowerLeft[axis] = first ? corner[axis] : std::min(lowerLeft[axis], corner[axis]);
          upperRight[axis] = first ? corner[axis] : std::max(upperRight[axis], corner[axis]);
        }
        first = false;
      }
    }
  }
  _CloseAcDbObject(&opened, false, label);
}

void _ViewSetWindRecord(AcDbAbstractViewTableRecord* record, const AcGePoint3d& corner1, const AcGePoint3d& corner2,
                        double tilt, double direction, double twist) {
  if (!record) return;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Tested before anything is changed, so the record keeps its old window.
  for (int axis = 0; axis < 3; ++axis)
    if (corner1[axis] == kInfinity || corner2[axis] == kInfinity) return;
  AcGePoint3d low, high;
  // The two corners may be any opposite pair; they are sorted for each axis.
  for (int axis = 0; axis < 3; ++axis) {
    low[axis] = std::min(corner1[axis], corner2[axis]);
    high[axis] = std::max(corner1[axis], corner2[axis]);
  }
  AcGeVector3d view = AcGeVector3d::kZAxis;
  // The tilt must come before the direction. With 90 and 90, the Z axis goes to (1, 0, 0) and then
  // to (0, 1, 0); in the other order the turn about Z would have no effect. These are the angles
  // _ViewWind reads back.
  view.rotateBy(_AngleNorm(tilt) * kPi / 180.0, AcGeVector3d::kYAxis);
  view.rotateBy(_AngleNorm(direction) * kPi / 180.0, AcGeVector3d::kZAxis);
  view /= view.length();
  const double twistRadians = _AngleNorm(twist) * kPi / 180.0;
  // All input is worked out before this point, so a refused upgrade leaves the record as it was.
  if (!_UpgradeOpen(record, kSetWind)) return;

  // The middle becomes the target. The box is symmetric about it, so the corner offsets spread
  // evenly around 0 and the centre point can be set to (0, 0) below.
  const AcGePoint3d middle((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
  AcGeVector3d xAxis, yAxis;
  screenAxes(view, twistRadians, xAxis, yAxis);
  // The spread of the box's eight corners along each screen axis.
  double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
  bool first = true;
  for (const double x : {low.x, high.x}) {
    for (const double y : {low.y, high.y}) {
      for (const double z : {low.z, high.z}) {
        // Projecting all eight corners makes the window hold the whole box from any direction.
        // From the top a 10 x 4 x 2 box gives width 10 and height 4; from the side its z extent
        // counts as well.
        const AcGeVector3d offset = AcGePoint3d(x, y, z) - middle;
        const double alongX = offset.dotProduct(xAxis), alongY = offset.dotProduct(yAxis);
        xLow = first ? alongX : std::min(xLow, alongX), xHigh = first ? alongX : std::max(xHigh, alongX);
        yLow = first ? alongY : std::min(yLow, alongY), yHigh = first ? alongY : std::max(yHigh, alongY);
        first = false;
      }
    }
  }
  double width = xHigh - xLow, height = yHigh - yLow;
  // A point, or a line along the view, has no spread on an axis; the small size keeps the
  // divisions below defined.
  if (width <= kZeroVector) width = 1e-6;
  if (height <= kZeroVector) height = 1e-6;
  // The record keeps its aspect: the box is widened or heightened to it.
  const double ratio =
      record->width() <= kZeroVector || record->height() <= kZeroVector ? 1.0 : record->width() / record->height();
  // The window only grows, so the box stays fully visible. With a record of 200 x 100 the ratio is
  // 2: a 10 x 10 box becomes 20 x 10, and a 30 x 10 box becomes 30 x 15. A record without a usable
  // size counts as square.
  if (std::fabs(width / height - ratio) >= 1e-8) {
    if (width / height < ratio)
      width = ratio * height;
    else
      height = width / ratio;
  }
  record->setViewDirection(view);
  record->setWidth(width);
  record->setHeight(height);
  record->setTarget(middle);
  record->setCenterPoint(acad::AcGePoint2d(0, 0));
  record->setViewTwist(twistRadians);
  _DowngradeOpen(record, kSetWind);
}

void _ViewSetWind(AcDbDatabase* database, AcDbObjectId id, const AcGePoint3d& corner1, const AcGePoint3d& corner2,
                  double tilt, double direction, double twist) {
  AcDbObjectId active;
  _ViewCurrent(active, database);
  TAcadOpenObj* opened = _OpenAcDbObject(database, id, acad::kForRead, kSetWind);
  if (!opened) return;
  // The id decides the path: only the active viewport needs the detour through the temporary view
  // below.
  if (id != active) {
    // A named view is rewritten in place; other viewport records stay.
    if (auto* named = acad::AcDbViewTableRecord::cast(opened->Object))
      _ViewSetWindRecord(named, corner1, corner2, tilt, direction, twist);
    _CloseAcDbObject(&opened, false, kSetWind);
    return;
  }
  auto* viewport = acad::AcDbViewportTableRecord::cast(opened->Object);
  if (!viewport) {
    _CloseAcDbObject(&opened, false, kSetWind);
    return;
  }
  // The active viewport is shown through a named view that carries its
  // coordinate system, clipping, lens and style, with the new window.
  auto view = std::make_unique<acad::AcDbViewTableRecord>();
  acad::ErrorStatus status = acad::eOk;
  // Only a named coordinate system is carried over; without one the view keeps what it was created
  // with.
  if (!viewport->ucsName().isNull()) {
    status = view->setUcs(viewport->ucsName());
    if (status != acad::eOk) report(L"%s: unable to setUcs (%s)", status);
  }
  // Skipped after a failed setUcs. The elevation is copied only if the view can report a
  // coordinate system. A failure here is reported but does not stop the new window from being set.
  if (status == acad::eOk) {
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis;
    status = view->getUcs(origin, xAxis, yAxis);
    if (status == acad::eOk) {
      const double elevation = viewport->elevation();
      status = view->setElevation(elevation);
      if (status != acad::eOk) {
        qorString message;
        message.Format(L"%s: unable to setElevation (%f) (%s)", kSetWind, elevation, acad::acadErrorStatusText(status));
        _PrintMessage(message);
      }
    } else if (status != acad::eNotInGroup) {  // 168: a view in no database has no UCS of its own
      report(L"%s: unable to getUcs (%s)", status);
    }
  }
  view->setBackClipDistance(viewport->backClipDistance());
  view->setBackClipEnabled(viewport->backClipEnabled());
  view->setFrontClipAtEye(viewport->frontClipAtEye());
  view->setFrontClipDistance(viewport->frontClipDistance());
  view->setLensLength(viewport->lensLength());
  view->setPerspectiveEnabled(viewport->perspectiveEnabled());
  status = view->setVisualStyle(viewport->visualStyle());
  if (status != acad::eOk) report(L"%s: unable to setVisualStyle (%s)", status);
  // The size has to be in place before the next step, because _ViewSetWindRecord takes the aspect
  // ratio to keep from the view's own width and height.
  view->setTarget(viewport->target());
  view->setWidth(viewport->width());
  view->setHeight(viewport->height());
  _ViewSetWindRecord(view.get(), corner1, corner2, tilt, direction, twist);
  // The view holds everything needed by now. The viewport record is closed before the calls below,
  // which make the host work on the viewport records itself.
  _CloseAcDbObject(&opened, false, kSetWind);

  // In paper space only the middle of the box is shown, at the centre of the
  // current layout's viewport; its size and the angles stay.
  if (!acad::acdbTilemode(database)) {
    const AcDbObjectId layout = _LayoutGetCurrentLayout(database);
    if (layout.isNull()) return;
    // A locked viewport must not be moved, so the user gets a message and nothing changes.
    if (_LayoutIsLocked(database, layout)) {
      _PrintMessage(L"Anzeige des Ansichtsfensters ist gesperrt!");
      return;
    }
    // The window step put the middle of the box into the target and left the centre at (0, 0), so
    // the sum is that middle in x and y.
    const AcGePoint3d middle = view->target();
    _LayoutSetModelCenter(database, layout, acad::AcGePoint2d(view->centerPoint().x + middle.x,
                                                              view->centerPoint().y + middle.y));
    return;
  }
  // The null viewport stands for the current one. The screen is changed first and then copied into
  // the records; the other way round, "*Active" would take over the old view.
  status = acad::acedSetCurrentView(view.get(), nullptr);
  if (status != acad::eOk) {
    report(L"%s: error setting view (%s)", status);
    return;
  }
  status = acad::acedVports2VportTableRecords();
  if (status != acad::eOk) report(L"%s: error setting VportTableRecord (%s)", status);
}

// Each variable that cannot be read, or has another type, counts as 0, so the box may shrink to a
// line or a point. The type is tested before the value because the value is a union.
void _ViewGetScreenExtents(AcDbDatabase*, acad::AcDbExtents2d& extents) {
  acad::resbuf value{};
  const double halfHeight = acad::acedGetVar(L"VIEWSIZE", &value) == acad::RTNORM && value.restype == acad::RTREAL
                                ? value.resval.rreal / 2
                                : 0;
  double halfWidth = 0;
  // Width follows from the pixel ratio: VIEWSIZE 100 gives a half height of 50, and a SCREENSIZE
  // of 1600 x 800 then gives a half width of 1600 * 50 / 800 = 100. With VIEWCTR at (10, 20) the
  // box runs from (-90, -30) to (110, 70).
  if (acad::acedGetVar(L"SCREENSIZE", &value) == acad::RTNORM && value.restype == acad::RTPOINT &&
      value.resval.rpoint[1] != 0)
    halfWidth = value.resval.rpoint[0] * halfHeight / value.resval.rpoint[1];
  acad::AcGePoint2d centre(0, 0);
  if (acad::acedGetVar(L"VIEWCTR", &value) == acad::RTNORM && value.restype == acad::RT3DPOINT)
    centre.set(value.resval.rpoint[0], value.resval.rpoint[1]);
  extents.set(acad::AcGePoint2d(centre.x - halfWidth, centre.y - halfHeight),
              acad::AcGePoint2d(centre.x + halfWidth, centre.y + halfHeight));
}

void _ViewGetExtents(AcDbDatabase* database, AcDbObjectId id, acad::AcDbExtents2d& extents) {
  const qorString label = L"_ViewGetExtents";
  TAcadOpenObj* opened = _OpenAcDbObject(database, id, acad::kForRead, label);
  if (!opened) return;
  // The cast is only a test of the id; for another object the extents stay untouched.
  if (AcDbAbstractViewTableRecord::cast(opened->Object)) _ViewGetScreenExtents(database, extents);
  _CloseAcDbObject(&opened, false, label);
}

void _ViewGetOptions(AcDbDatabase* database, AcDbObjectId id, bool& fill, bool& second, bool& lineWeights,
                     std::uint32_t& background) {
  const qorString label = L"_ViewGetOptions";
  if (TAcadOpenObj* opened = _OpenAcDbObject(database, id, acad::kForRead, label)) {
    // The flags belong to the drawing and not to the view, so the record only decides whether they
    // are read. If it is none, the caller's three flags keep their values.
    if (AcDbAbstractViewTableRecord::cast(opened->Object)) {
      fill = acad::acdbFillmode(database);
      second = false;
      lineWeights = acad::acdbLineWeightDisplay(database);
    }
    _CloseAcDbObject(&opened, false, label);
  }
  acad::AcColorSettings colors;
  background = acad::acedGetCurrentColors(&colors) ? colors.dwGfxModelBkColor : 0;
}

void _ViewSetOptions(AcDbDatabase* database, AcDbObjectId id, bool fill, bool, bool lineWeights, std::uint32_t) {
  const qorString label = L"_ViewSetOptions";
  TAcadOpenObj* opened = _OpenAcDbObject(database, id, acad::kForWrite, label);
  if (!opened) return;
  if (AcDbAbstractViewTableRecord::cast(opened->Object)) {
    acad::acdbSetFillmode(database, fill);
    acad::acdbSetLineWeightDisplay(database, lineWeights);
  }
  _CloseAcDbObject(&opened, false, label);
  // Runs after the close, so that the host finds the record free, and also when the opened object
  // is no view record; only a failed open skips it.
  acad::acedVportTableRecords2Vports();
}

bool _ViewSetCaption(acad::AcApDocument* document, AcDbObjectId id, qorString caption) {
  const qorString label = L"_ViewSetCaption";
  TAcadOpenObj* opened = _OpenAcDbObject(document ? document->database() : nullptr, id, acad::kForRead, label);
  if (!opened) return false;
  // Kept as a flag because the opened object must not be touched after the close.
  const bool record = AcDbAbstractViewTableRecord::cast(opened->Object) != nullptr;
  if (record) acad::acadSetWindowCaption(document, caption);
  _CloseAcDbObject(&opened, false, label);
  return record;
}
