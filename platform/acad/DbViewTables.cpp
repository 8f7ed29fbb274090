/*
 * Implements the view records of a drawing, named views and screen viewports, and a live view held
 * in memory for each database. Both record kinds share one set of view fields, a single binary
 * layout and one DXF group reader, but write their DXF groups separately. The live view is made on
 * first request from the record named *Active and then goes its own way until one of the two
 * acedVport functions copies the view across. acedSetCurrentView changes either a given viewport
 * entity or the live view of the working database. A database needs addViewTables before *Active
 * can be found, and forgetLiveView when it goes away, because the live views are keyed by its
 * address.
 */
#include "platform/acad/DbViewTables.h"

#include <cmath>
#include <map>
#include <memory>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbUcsTable.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/DbVisualStyle.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/EntityFields.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbAbstractViewTableRecord, L"AcDbAbstractViewTableRecord")
ACAD_DEFINE_MEMBERS(AcDbViewTableRecord, L"AcDbViewTableRecord")
ACAD_DEFINE_MEMBERS(AcDbViewportTableRecord, L"AcDbViewportTableRecord")
ACAD_DEFINE_MEMBERS(AcDbViewportTable, L"AcDbViewportTable")
ACAD_DEFINE_MEMBERS(AcDbViewTable, L"AcDbViewTable")

using detail::readField;

namespace {

// The status getUcs gives for a view record that is in no database. It is one value for the whole
// process and can be replaced through acadScriptOutsideUcsStatus.
ErrorStatus outsideUcsStatus = static_cast<ErrorStatus>(168);

// The void setters of the host: a record that is not open for write is the
// caller's fault, as assertWriteEnabled says.
template <class T, class Value>
void put(AcDbObject* object, T& field, const Value& value) {
  // Runs before the assignment, so the check meets the object while the field still has its old
  // value.
  object->assertWriteEnabled();
  field = value;
}

// View mode bits (group 71): 1 perspective, 2 front clip, 4 back clip,
// 16 front clip not at the eye.
int16_t viewMode(bool perspective, bool front, bool back, bool atEye) {
  // The last bit is inverted: it is set when the front clip is not at the eye. Perspective with a
  // back clip gives 1 + 4 = 5 when the front clip is at the eye, and 21 when it is not. With all
  // four flags false the result is 16, not 0.
  return static_cast<int16_t>((perspective ? 1 : 0) | (front ? 2 : 0) | (back ? 4 : 0) | (atEye ? 0 : 16));
}

// Written as the first byte of the view fields. Raise it when a field is added, and read that
// field only from the new version on, as dwgInFields does with the coordinate system's id. A
// reader that meets a higher number answers eMakeMeProxy.
constexpr uint8_t kViewFieldsVersion = 2;

}  // namespace

void acadScriptOutsideUcsStatus(ErrorStatus status) { outsideUcsStatus = status; }

AcGePoint2d AcDbAbstractViewTableRecord::centerPoint() const { return readField(this, center_); }
void AcDbAbstractViewTableRecord::setCenterPoint(const AcGePoint2d& point) { put(this, center_, point); }
double AcDbAbstractViewTableRecord::height() const { return readField(this, height_); }
void AcDbAbstractViewTableRecord::setHeight(double height) { put(this, height_, height); }
double AcDbAbstractViewTableRecord::width() const { return readField(this, width_); }
void AcDbAbstractViewTableRecord::setWidth(double width) { put(this, width_, width); }
AcGePoint3d AcDbAbstractViewTableRecord::target() const { return readField(this, target_); }
void AcDbAbstractViewTableRecord::setTarget(const AcGePoint3d& target) { put(this, target_, target); }
AcGeVector3d AcDbAbstractViewTableRecord::viewDirection() const { return readField(this, direction_); }
void AcDbAbstractViewTableRecord::setViewDirection(const AcGeVector3d& direction) {
  // The direction passes through nonZero here as it does in dwgInFields and readView, so a
  // direction that is set and one that is read follow the same rule.
  put(this, direction_, detail::nonZero(direction));
}
double AcDbAbstractViewTableRecord::viewTwist() const { return readField(this, twist_); }
void AcDbAbstractViewTableRecord::setViewTwist(double angle) { put(this, twist_, angle); }
double AcDbAbstractViewTableRecord::lensLength() const { return readField(this, lens_); }
void AcDbAbstractViewTableRecord::setLensLength(double length) { put(this, lens_, length); }
double AcDbAbstractViewTableRecord::frontClipDistance() const { return readField(this, front_); }
void AcDbAbstractViewTableRecord::setFrontClipDistance(double distance) { put(this, front_, distance); }
double AcDbAbstractViewTableRecord::backClipDistance() const { return readField(this, back_); }
void AcDbAbstractViewTableRecord::setBackClipDistance(double distance) { put(this, back_, distance); }
// The clip flags are stored apart from the distances, so turning a clip off keeps its distance for
// the next time it is turned on.
bool AcDbAbstractViewTableRecord::frontClipEnabled() const { return readField(this, frontOn_); }
void AcDbAbstractViewTableRecord::setFrontClipEnabled(bool enabled) { put(this, frontOn_, enabled); }
bool AcDbAbstractViewTableRecord::backClipEnabled() const { return readField(this, backOn_); }
void AcDbAbstractViewTableRecord::setBackClipEnabled(bool enabled) { put(this, backOn_, enabled); }
bool AcDbAbstractViewTableRecord::frontClipAtEye() const { return readField(this, frontAtEye_); }
void AcDbAbstractViewTableRecord::setFrontClipAtEye(bool atEye) { put(this, frontAtEye_, atEye); }
bool AcDbAbstractViewTableRecord::perspectiveEnabled() const { return readField(this, perspective_); }
void AcDbAbstractViewTableRecord::setPerspectiveEnabled(bool enabled) { put(this, perspective_, enabled); }
double AcDbAbstractViewTableRecord::elevation() const { return readField(this, elevation_); }
ErrorStatus AcDbAbstractViewTableRecord::setElevation(double elevation) {
  // NaN and infinity are turned away before the field is touched.
  if (!std::isfinite(elevation)) return eInvalidInput;
  return detail::setField(this, elevation_, elevation);
}

ErrorStatus AcDbAbstractViewTableRecord::getUcs(AcGePoint3d& origin, AcGeVector3d& xAxis,
                                                AcGeVector3d& yAxis) const {
  assertReadEnabled();
  // The test is for the exact class, so a viewport record in no database, such as the live view,
  // still gives its coordinate system. When the status is returned the three output arguments are
  // left untouched.
  if (objectId().isNull() && isA() == AcDbViewTableRecord::desc()) return outsideUcsStatus;
  origin = ucsOrigin_;
  xAxis = ucsX_;
  yAxis = ucsY_;
  return eOk;
}

// Takes axes of any non-zero length and stores them as unit vectors: (2,0,0) and (0,3,0) become
// (1,0,0) and (0,1,0). They must be at right angles, which is tested on the normalised axes so
// that their lengths do not affect the tolerance. Bad input is refused before the record is
// changed.
ErrorStatus AcDbAbstractViewTableRecord::setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                                const AcGeVector3d& yAxis) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (xAxis.isZeroLength() || yAxis.isZeroLength() ||
      std::abs(xAxis.normal().dotProduct(yAxis.normal())) > 1e-10)
    return eInvalidInput;
  assertWriteEnabled();
  ucsOrigin_ = origin;
  ucsX_ = xAxis.normal();
  ucsY_ = yAxis.normal();
  // Axes given directly belong to no named system, so an earlier name must not remain beside them.
  ucsName_ = AcDbObjectId::kNull;
  return eOk;
}

// Copies the origin and axes out of the named record and keeps its id. The geometry is a snapshot:
// a later change to the named system does not reach this record. A null id means the world system.
ErrorStatus AcDbAbstractViewTableRecord::setUcs(const AcDbObjectId& ucsId) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (ucsId.isNull()) return setUcsToWorld();
  // An id from another database could not be stored as a pointer within this one. A record that is
  // in no database skips the test.
  if (database() && ucsId.database() != database()) return eInvalidInput;
  AcGePoint3d origin;
  AcGeVector3d xAxis, yAxis;
  if (!detail::readResident<AcDbUCSTableRecord>(ucsId, [&](const AcDbUCSTableRecord& ucs) {
        origin = ucs.origin();
        xAxis = ucs.xAxis();
        yAxis = ucs.yAxis();
      }))
    return eInvalidInput;
  if (const ErrorStatus status = setUcs(origin, xAxis, yAxis); status != eOk) return status;
  // Must come after the other setUcs, which clears the name.
  ucsName_ = ucsId;
  return eOk;
}

AcDbObjectId AcDbAbstractViewTableRecord::ucsName() const { return readField(this, ucsName_); }

ErrorStatus AcDbAbstractViewTableRecord::setUcsToWorld() {
  return setUcs(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
}

AcDbObjectId AcDbAbstractViewTableRecord::visualStyle() const { return readField(this, visualStyle_); }
// A null id clears the style. Any other id must lead to an object that really is a visual style.
ErrorStatus AcDbAbstractViewTableRecord::setVisualStyle(const AcDbObjectId& style) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // A style of the record's drawing; a record in none takes any drawing's.
  if (!style.isNull() && (!AcDbVisualStyle::cast(detail::objectOf(style)) ||
                          (database() && style.database() != database())))
    return eInvalidInput;
  return detail::setField(this, visualStyle_, style);
}

// Copies the view only, not the record's name, id or owner. That lets the live view and the
// *Active record overwrite each other while each stays what it is. A field added to the class has
// to be added here too, or it is lost on the way between them.
void AcDbAbstractViewTableRecord::copyViewFrom(const AcDbAbstractViewTableRecord& other) {
  assertWriteEnabled();
  center_ = other.center_;
  height_ = other.height_;
  width_ = other.width_;
  target_ = other.target_;
  direction_ = other.direction_;
  twist_ = other.twist_;
  lens_ = other.lens_;
  front_ = other.front_;
  back_ = other.back_;
  elevation_ = other.elevation_;
  frontOn_ = other.frontOn_;
  backOn_ = other.backOn_;
  frontAtEye_ = other.frontAtEye_;
  perspective_ = other.perspective_;
  ucsOrigin_ = other.ucsOrigin_;
  ucsX_ = other.ucsX_;
  ucsY_ = other.ucsY_;
  visualStyle_ = other.visualStyle_;
  ucsName_ = other.ucsName_;
}

ErrorStatus AcDbAbstractViewTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgOutFields(filer);
  if (status != eOk) return status;
  // From here on the order is the file layout, and dwgInFields must read in exactly the same
  // order. The base class fields come first.
  filer->writeUInt8(kViewFieldsVersion);
  detail::writePoint2d(filer, center_);
  filer->writeDouble(height_);
  filer->writeDouble(width_);
  detail::writePoint(filer, target_);
  detail::writeVector(filer, direction_);
  for (double value : {twist_, lens_, front_, back_, elevation_}) filer->writeDouble(value);
  for (bool flag : {frontOn_, backOn_, frontAtEye_, perspective_}) filer->writeBool(flag);
  detail::writePoint(filer, ucsOrigin_);
  detail::writeVector(filer, ucsX_);
  detail::writeVector(filer, ucsY_);
  filer->writeSoftPointerId(visualStyle_);
  filer->writeSoftPointerId(ucsName_);
  return filer->filerStatus();
}

ErrorStatus AcDbAbstractViewTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgInFields(filer);
  if (status != eOk) return status;
  // Records filed before they kept a view end with their name.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer); memory && memory->atEnd()) return filer->filerStatus();
  // Starts at zero so that a failed read leaves a number no writer uses; it is refused further
  // down.
  uint8_t version = 0;
  filer->readUInt8(&version);
  // Stops before any view field is read, since the layout of a later version is not known here.
  if (filer->filerStatus() == eOk && version > kViewFieldsVersion) return eMakeMeProxy;
  center_ = detail::readPoint2d(filer);
  height_ = detail::readReal(filer);
  width_ = detail::readReal(filer);
  target_ = detail::readPoint(filer);
  direction_ = detail::nonZero(detail::readVector(filer));
  for (double* value : {&twist_, &lens_, &front_, &back_, &elevation_}) *value = detail::readReal(filer);
  for (bool* flag : {&frontOn_, &backOn_, &frontAtEye_, &perspective_}) *flag = detail::readFlag(filer);
  ucsOrigin_ = detail::readPoint(filer);
  ucsX_ = detail::readVector(filer);
  ucsY_ = detail::readVector(filer);
  filer->readSoftPointerId(&visualStyle_);
  // Version 1 named no coordinate system.
  ucsName_ = AcDbObjectId::kNull;
  // A version 1 record ends at the visual style, so reading another id would run past its data.
  if (version >= 2) filer->readSoftPointerId(&ucsName_);
  // The filer's own error is reported ahead of the checks on the content, because values read
  // after a failure mean nothing. The fields have been assigned by now, so a caller that gets an
  // error should discard the record, as restoreLiveView does.
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  if (version < 1) return eInvalidDwgFile;
  if (ucsX_.isZeroLength() || ucsY_.isZeroLength()) return eInvalidDwgFile;
  return eOk;
}

// VPORT: the window on the screen (10, 11), the view (12 centre, 40 height,
// 41 width / height), the grid and snap a reader expects.
ErrorStatus AcDbViewportTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfOutFields(filer);
  if (status != eOk) return status;
  // The window is written as the whole screen, from (0,0) to (1,1); the record keeps no window of
  // its own.
  filer->writePoint2d(10, {0, 0});
  filer->writePoint2d(11, {1, 1});
  filer->writePoint2d(12, center_);
  filer->writePoint2d(13, {0, 0});
  filer->writePoint2d(14, {10, 10});
  filer->writePoint2d(15, {10, 10});
  filer->writeVector3d(16, direction_);
  filer->writePoint3d(17, target_);
  filer->writeDouble(40, height_);
  // This group is a ratio here, while a VIEW record writes the width itself: 20 wide and 10 high
  // gives 2. A height of zero or less writes 1 and avoids the division.
  filer->writeDouble(41, height_ > 0 ? width_ / height_ : 1);
  filer->writeDouble(42, lens_);
  filer->writeDouble(43, front_);
  filer->writeDouble(44, back_);
  filer->writeDouble(50, 0);
  filer->writeAngle(51, twist_);
  filer->writeInt16(71, viewMode(perspective_, frontOn_, backOn_, frontAtEye_));
  filer->writeInt16(72, 1000);
  filer->writeInt16(73, 1);
  filer->writeInt16(74, 3);
  filer->writeInt16(75, 0);
  filer->writeInt16(76, 0);
  filer->writeInt16(77, 0);
  filer->writeInt16(78, 0);
  filer->writeInt16(281, 0);
  filer->writeInt16(65, 1);
  filer->writePoint3d(110, ucsOrigin_);
  filer->writeVector3d(111, ucsX_);
  filer->writeVector3d(112, ucsY_);
  filer->writeInt16(79, 0);
  filer->writeDouble(146, elevation_);
  // The pointer groups are left out when the filer does not hold the object, so the output does
  // not refer to something absent from it.
  if (filer->holds(ucsName_)) filer->writeObjectId(345, ucsName_);
  if (filer->holds(visualStyle_)) filer->writeObjectId(348, visualStyle_);
  return filer->filerStatus();
}

namespace {

// The groups of either kind by its own codes.
void readView(AcDbDxfFiler* filer, AcGePoint2d& center, double& height, double& aspectOrWidth, AcGePoint3d& target,
              AcGeVector3d& direction, double& twist, double& lens, double& front, double& back, int16_t& mode,
              double& elevation, AcGePoint3d& ucsOrigin, AcGeVector3d& ucsX, AcGeVector3d& ucsY,
              AcDbObjectId& style, AcDbObjectId& ucsName, bool viewport) {
  // Reads to the end of the record's groups. A group that does not occur leaves its argument as
  // the caller passed it, so the caller's present values act as defaults. Some codes change
  // meaning with the kind: 12 is the centre for a viewport but the target for a view, which is why
  // the flag is tested on each of those lines.
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    const int code = item.code;
    if (code == (viewport ? 12 : 10)) center = {item.point.x, item.point.y};
    if (code == (viewport ? 16 : 11)) direction = detail::nonZero(item.point.asVector());
    if (code == (viewport ? 17 : 12)) target = item.point;
    // Heights, ratios or widths, and lens lengths that are not positive are skipped and the former
    // value stands.
    if (code == 40 && item.real > 0) height = item.real;
    if (code == 41 && item.real > 0) aspectOrWidth = item.real;
    if (code == 42 && item.real > 0) lens = item.real;
    if (code == 43) front = item.real;
    if (code == 44) back = item.real;
    if (code == (viewport ? 51 : 50)) twist = dxfAngle(item);
    if (code == 71) mode = static_cast<int16_t>(item.integer);
    if (code == 146) elevation = item.real;
    if (code == 110) ucsOrigin = item.point;
    // Each axis is made a unit vector, and a zero one is ignored because it has no direction to
    // normalise.
    if (code == 111 && !item.point.asVector().isZeroLength()) ucsX = item.point.asVector().normal();
    if (code == 112 && !item.point.asVector().isZeroLength()) ucsY = item.point.asVector().normal();
    if (code == 348) style = item.id;
    if (code == 345) ucsName = item.id;
  }
}

}  // namespace

ErrorStatus AcDbViewportTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbViewportTableRecord")) return filer->filerStatus();
  // Seeded from the present size, so a file that gives only a height keeps the shape: a 20 by 10
  // record that reads height 30 becomes 60 wide.
  double aspect = width_ / height_;
  // Seeded from the present flags, so they survive when group 71 is missing.
  int16_t mode = viewMode(perspective_, frontOn_, backOn_, frontAtEye_);
  readView(filer, center_, height_, aspect, target_, direction_, twist_, lens_, front_, back_, mode, elevation_,
           ucsOrigin_, ucsX_, ucsY_, visualStyle_, ucsName_, true);
  // Worked out after the loop because the height and the ratio may arrive in either order.
  width_ = height_ * aspect;
  perspective_ = mode & 1;
  frontOn_ = mode & 2;
  backOn_ = mode & 4;
  // Undoes the inverted bit of viewMode: a mode of 21 gives perspective, a back clip and a front
  // clip not at the eye.
  frontAtEye_ = !(mode & 16);
  return filer->filerStatus();
}

// VIEW: 40 height, 10 centre, 41 width, 11 direction, 12 target, 50 twist.
ErrorStatus AcDbViewTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeDouble(40, height_);
  filer->writePoint2d(10, center_);
  filer->writeDouble(41, width_);
  filer->writeVector3d(11, direction_);
  filer->writePoint3d(12, target_);
  filer->writeDouble(42, lens_);
  filer->writeDouble(43, front_);
  filer->writeDouble(44, back_);
  filer->writeAngle(50, twist_);
  filer->writeInt16(71, viewMode(perspective_, frontOn_, backOn_, frontAtEye_));
  filer->writeInt16(281, 0);
  filer->writeInt16(72, 1);
  filer->writePoint3d(110, ucsOrigin_);
  filer->writeVector3d(111, ucsX_);
  filer->writeVector3d(112, ucsY_);
  filer->writeInt16(79, 0);
  filer->writeDouble(146, elevation_);
  if (filer->holds(ucsName_)) filer->writeObjectId(345, ucsName_);
  if (filer->holds(visualStyle_)) filer->writeObjectId(348, visualStyle_);
  return filer->filerStatus();
}

ErrorStatus AcDbViewTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbViewTableRecord")) return filer->filerStatus();
  int16_t mode = viewMode(perspective_, frontOn_, backOn_, frontAtEye_);
  // For this kind group 41 is the width, so width_ is passed directly and needs no conversion
  // afterwards.
  readView(filer, center_, height_, width_, target_, direction_, twist_, lens_, front_, back_, mode, elevation_,
           ucsOrigin_, ucsX_, ucsY_, visualStyle_, ucsName_, false);
  perspective_ = mode & 1;
  frontOn_ = mode & 2;
  backOn_ = mode & 4;
  frontAtEye_ = !(mode & 16);
  return filer->filerStatus();
}

// Finds the unit axes of the screen, x to the right and y up, for a view looked at from the given
// direction. With direction Z and no twist they are the world X and Y; a twist of a quarter turn
// gives x = (0,1,0) and y = (-1,0,0). A zero direction counts as Z.
void detail::screenAxes(const AcGeVector3d& direction, double twist, AcGeVector3d& x, AcGeVector3d& y) {
  const AcGeVector3d d = direction.isZeroLength() ? AcGeVector3d::kZAxis : direction.normal();
  // Up is world Y with its part along d removed. When the view looks along Y itself nothing is
  // left, so X takes its place; otherwise normalising would divide by zero.
  AcGeVector3d up = AcGeVector3d::kYAxis - d * AcGeVector3d::kYAxis.dotProduct(d);
  if (up.length() < 1e-12) up = AcGeVector3d::kXAxis - d * AcGeVector3d::kXAxis.dotProduct(d);
  up = up.normal();
  // Rodrigues' turn about d; up is at right angles to d.
  y = (up * std::cos(twist) + d.crossProduct(up) * std::sin(twist)).normal();
  // y and d are at right angles, so this completes a right-handed set x, y, d.
  x = y.crossProduct(d).normal();
}

// The centre is measured along the screen axes from the target. For target (5,5,0), direction Z,
// no twist and centre (2,3), the middle is (7,8,0).
AcGePoint3d detail::viewMiddle(const AcDbAbstractViewTableRecord& view) {
  AcGeVector3d x, y;
  screenAxes(view.viewDirection(), view.viewTwist(), x, y);
  const AcGePoint2d center = view.centerPoint();
  return view.target() + x * center.x + y * center.y;
}

// The live views

namespace {

// Never destroyed: a database closed at the program's end, by the document
// manager's own static, still forgets itself here.
std::map<const AcDbDatabase*, std::unique_ptr<AcDbViewportTableRecord>>& liveViews() {
  static auto* views = new std::map<const AcDbDatabase*, std::unique_ptr<AcDbViewportTableRecord>>;
  return *views;
}

AcDbObjectId activeOf(const AcDbDatabase* database) {
  return database ? detail::findRecord(database->viewportTableId(), L"*Active") : AcDbObjectId::kNull;
}

}  // namespace

// The map owns the record. The pointer is good until forgetLiveView or restoreLiveView is called
// for the same database, so do not keep it across those calls. A null database gives null.
AcDbViewportTableRecord* detail::liveView(const AcDbDatabase* database) {
  if (!database) return nullptr;
  // Creates an empty slot when there is none. References into a std::map survive later insertions,
  // so the slot can be filled in place.
  auto& view = liveViews()[database];
  if (!view) {
    view = std::make_unique<AcDbViewportTableRecord>();
    view->setName(L"*Active");
    // Seeds the view once only. Later edits of the *Active record do not show here until
    // acedVportTableRecords2Vports copies them. Without such a record the view keeps its defaults.
    if (auto* active = AcDbViewportTableRecord::cast(detail::objectOf(activeOf(database)))) view->copyViewFrom(*active);
  }
  return view.get();
}

void detail::forgetLiveView(const AcDbDatabase* database) {
  // The key is a bare address. An entry left behind could be taken for the view of a new database
  // allocated at the same place.
  liveViews().erase(database);
  forgetUcsTable(database);
}

std::vector<uint8_t> detail::liveViewBytes(const AcDbDatabase* database) {
  // The database must not be null, as liveView would then give nothing to write. The filer wants a
  // non-const database, hence the cast. The bytes are in the record's ordinary file form, and
  // restoreLiveView reads them back with the same filer kind.
  MemoryFiler filer(const_cast<AcDbDatabase*>(database), kFileFiler);
  liveView(database)->dwgOutFields(&filer);
  return filer.takeBytes();
}

ErrorStatus detail::restoreLiveView(AcDbDatabase* database, std::vector<uint8_t> bytes) {
  MemoryFiler filer(database, std::move(bytes), kFileFiler);
  // Read into a fresh record and put in place only when everything succeeded, so bad bytes leave
  // the present live view as it was.
  auto view = std::make_unique<AcDbViewportTableRecord>();
  if (const ErrorStatus status = view->dwgInFields(&filer); status != eOk) return status;
  // Left-over bytes mean that the data is not exactly one record.
  if (!filer.atEnd()) return eInvalidDwgFile;
  liveViews()[database] = std::move(view);
  return eOk;
}

// Saves the live view of the working database into its *Active record. The record is opened for
// write here, so the call fails with the status of the open if that is refused.
ErrorStatus acedVports2VportTableRecords() {
  AcDbDatabase* database = acdbHostApplicationServicesWorkingDatabase();
  if (!database) return eNoDatabase;
  const AcDbObjectId id = activeOf(database);
  if (id.isNull()) return eKeyNotFound;
  AcDbViewportTableRecord* active = nullptr;
  if (const ErrorStatus status = acdbOpenObject(active, id, kForWrite); status != eOk) return status;
  // If there was no live view yet, liveView makes one from this very record and the copy changes
  // nothing.
  active->copyViewFrom(*detail::liveView(database));
  return active->close();
}

// The opposite direction: the live view takes over what the *Active record holds, and whatever had
// not been saved from it is lost.
ErrorStatus acedVportTableRecords2Vports() {
  AcDbDatabase* database = acdbHostApplicationServicesWorkingDatabase();
  if (!database) return eNoDatabase;
  const AcDbObjectId id = activeOf(database);
  if (id.isNull()) return eKeyNotFound;
  AcDbViewportTableRecord* active = nullptr;
  if (const ErrorStatus status = acdbOpenObject(active, id, kForRead); status != eOk) return status;
  detail::liveView(database)->copyViewFrom(*active);
  return active->close();
}

// With a viewport the view goes into that entity, which the caller must have open for write, and
// the live view is left alone. Without one it goes to the live view of the working database, which
// must exist.
ErrorStatus acedSetCurrentView(AcDbAbstractViewTableRecord* view, AcDbViewport* viewport) {
  if (!view) return eInvalidInput;
  AcDbDatabase* database = acdbHostApplicationServicesWorkingDatabase();
  if (viewport) {
    if (!viewport->isWriteEnabled()) return eNotOpenForWrite;
    viewport->setViewTarget(view->target());
    viewport->setViewDirection(view->viewDirection());
    viewport->setTwistAngle(view->viewTwist());
    viewport->setViewCenter(view->centerPoint());
    // A view without a positive height keeps the viewport's present one. The view's width is not
    // used here.
    return viewport->setViewHeight(view->height() > 0 ? view->height() : viewport->viewHeight());
  }
  if (!database) return eNoDatabase;
  AcDbViewportTableRecord* live = detail::liveView(database);
  // The live view keeps the window's shape: the record's box is shown whole.
  const double aspect = live->width() / live->height();
  live->copyViewFrom(*view);
  const double width = view->width(), height = view->height();
  // If the record's box or the window's shape is unusable, the sizes just copied are left as they
  // are.
  if (height > 0 && width > 0 && std::isfinite(aspect) && aspect > 0) {
    // In a 20 by 10 window the aspect is 2. A 30 by 10 box is wider than that, so its width
    // decides and the height grows to 15. A 10 by 10 box is narrower, so its height stays 10 and
    // the width becomes 20.
    live->setHeight(width / height > aspect ? width / aspect : height);
    live->setWidth(live->height() * aspect);
  }
  // Comes last, so the editor is told only when the live view has its final size.
  acedEditor()->viewChanged();
  return eOk;
}

// Adds whichever view tables are missing and then the *Active record, so it serves a new database
// as well as one read without them. What is already there is kept.
void AcDbDatabase::addViewTables() {
  auto addTable = [this](AcDbSymbolTable* table, AcDbObjectId& id) {
    // Adding comes first, as it gives the table its id; the owner is then set while the table is
    // still open, before the close.
    addAcDbObject(id, table);
    table->setOwnerId(namedObjects_);
    table->close();
  };
  // The cast fails for an empty slot and also for an id that leads to another class, so both end
  // with a new table.
  if (!AcDbViewportTable::cast(detail::objectOf(viewportTable_))) addTable(new AcDbViewportTable, viewportTable_);
  if (!AcDbViewTable::cast(detail::objectOf(viewTable_))) addTable(new AcDbViewTable, viewTable_);
  detail::addUcsTable(this, namedObjects_);
  // Looked up only after the table is known to exist. A present *Active record is kept with its
  // view.
  if (!detail::findRecord(viewportTable_, L"*Active").isNull()) return;
  AcDbViewportTable* viewports = nullptr;
  if (acdbOpenObject(viewports, viewportTable_, kForWrite) != eOk) return;
  auto* active = new AcDbViewportTableRecord;
  active->setName(L"*Active");
  AcDbObjectId id;
  // On success the record belongs to the table and is only closed. On failure it is still owned
  // here and has to be deleted.
  if (viewports->add(id, active) == eOk)
    active->close();
  else
    delete active;
  viewports->close();
}

}  // namespace acad
