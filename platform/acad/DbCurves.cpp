/*
 * Implements arcs, ellipses, rays and construction lines as sources of curve paths: each getPath
 * turns the stored fields into one piece whose parameters the AcDbCurve queries then use. Arcs
 * keep their angles within one turn, while ellipses store their eccentric angles as given and
 * bring the end above the start when it is needed. Arcs and ellipses share projectConic for
 * projection onto a plane; rays and construction lines share one template that differs in where
 * the line begins. The DWG writer and reader of a class must handle the same fields in the same
 * order, since the values carry no tags.
 */
#include "platform/acad/DbCurves.h"

#include <cmath>

#include "platform/acad/CurvePath.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/PlanarGeometry.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbArc, L"AcDbArc")
ACAD_DEFINE_MEMBERS(AcDbEllipse, L"AcDbEllipse")
ACAD_DEFINE_MEMBERS(AcDbRay, L"AcDbRay")
ACAD_DEFINE_MEMBERS(AcDbXline, L"AcDbXline")

using detail::readField;
using detail::readPoint;
using detail::readReal;
using detail::readVector;
using detail::setField;
using detail::writePoint;
using detail::writeVector;

namespace {

// An angle brought into [0, 2π).
double normalized(double angle) {
  // std::fmod keeps the sign of its input, so a negative angle needs one more turn: -π/2 stays
  // -π/2 here and becomes 3π/2 below. 5π becomes π, and exactly 2π becomes 0.
  angle = std::fmod(angle, AcGe::k2Pi);
  return angle < 0 ? angle + AcGe::k2Pi : angle;
}

// An angle of the same turn as a given one: the eccentric angle of a point
// angle, or back, kept in the full turns of the input.
double sameTurn(double angle, double y, double x) {
  // std::floor, not truncation, counts the turns, so that negative angles land in the right one.
  // For -π/2 with y = -1, x = 0, turns is -1, atan2 gives -π/2, raised to 3π/2, and the sum is
  // -π/2 again. For 5π/2, turns is 1 and π/2 becomes 5π/2.
  const double turns = std::floor(angle / AcGe::k2Pi);
  double a = std::atan2(y, x);
  if (a < 0) a += AcGe::k2Pi;
  return a + turns * AcGe::k2Pi;
}

}  // namespace

namespace detail {

// The conic is center + a·cos t + b·sin t, and projection is linear, so flattening the centre and
// both semi-axes gives the projected curve at the same t. The flattened axes are in general no
// longer at right angles, which is why principalAxes has to find a new pair. On success the caller
// owns the new curve; otherwise projected is null.
ErrorStatus projectConic(const AcGePlane& plane, const AcGePoint3d& center, const AcGeVector3d&,
                         const AcGeVector3d& a, const AcGeVector3d& b, double startParam, double endParam,
                         bool closed, AcDbCurve*& projected) {
  projected = nullptr;
  const AcGeVector3d n = plane.normal();
  // Removes the part of a vector along the unit plane normal: with n = (0, 0, 1), (3, 4, 5)
  // becomes (3, 4, 0).
  auto flat = [&](const AcGeVector3d& v) { return v - n * v.dotProduct(n); };
  const AcGePoint3d c = center.orthoProject(plane);
  const AcGeVector3d pa = flat(a), pb = flat(b);
  AcGeVector3d major, minor;
  double shift = 0;
  if (!principalAxes(pa, pb, major, minor, shift)) return eNotApplicable;
  // Taken from the axes rather than from the plane, so that going from major to minor is
  // counter-clockwise about the normal, as the ellipse's parameters require.
  const AcGeVector3d normal = major.crossProduct(minor).normal();
  const double ratio = minor.length() / major.length();
  // A circle of radius 2 tilted by 60° gives semi-axes 2 and 1, a ratio of 0.5, and so an ellipse.
  // Within this tolerance of 1 the result is round, which also keeps a ratio that rounding lifted
  // just above 1 away from AcDbEllipse, which refuses it.
  if (std::fabs(ratio - 1) <= 1e-12) {
    const double radius = major.length();
    if (closed) {
      projected = new AcDbCircle(c, normal, radius);
      return eOk;
    }
    // Arc angles count from the object x axis of the new normal, not from pa, so the source
    // parameters can't be reused: each end point's direction is computed and measured afresh.
    auto angleOf = [&](double t) { return angleInPlane(normal, pa * std::cos(t) + pb * std::sin(t)); };
    projected = new AcDbArc(c, normal, radius, angleOf(startParam), angleOf(endParam));
    return eOk;
  }
  auto* ellipse = new AcDbEllipse(c, normal, major, ratio);
  // The constructor's default range is a full turn, which suits a closed conic. An open one gets
  // its own ends, moved by shift because the new parameter starts at the new major axis: with a
  // shift of π/6, π/2 becomes π/3. Both ends move alike, so the sweep is kept.
  if (!closed) {
    ellipse->setStartParam(startParam - shift);
    ellipse->setEndParam(endParam - shift);
  }
  projected = ellipse;
  return eOk;
}

}  // namespace detail

// AcDbArc

AcDbArc::AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
    : AcDbArc(center, AcGeVector3d::kZAxis, radius, startAngle, endAngle) {}

// The radius is stored unchecked, unlike in setRadius; with one of zero or less, getPath reports
// no geometry. Angles 0 and 2π are both stored as 0, which totalAngle reads as a full turn.
AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
                 double endAngle)
    : center_(center),
      normal_(detail::soundNormal(normal)),
      radius_(radius),
      startAngle_(normalized(startAngle)),
      endAngle_(normalized(endAngle)) {}

AcGePoint3d AcDbArc::center() const { return readField(this, center_); }
double AcDbArc::radius() const { return readField(this, radius_); }
AcGeVector3d AcDbArc::normal() const { return readField(this, normal_); }
double AcDbArc::thickness() const { return readField(this, thickness_); }
double AcDbArc::startAngle() const { return readField(this, startAngle_); }
double AcDbArc::endAngle() const { return readField(this, endAngle_); }
// Since both angles lie in [0, 2π), one added turn is enough to make the sweep positive. From 3π/2
// to π/2 the difference is -π and the sweep π; equal angles give 2π, never 0.
double AcDbArc::totalAngle() const {
  const double sweep = endAngle() - startAngle();
  return sweep <= 0 ? sweep + AcGe::k2Pi : sweep;
}
ErrorStatus AcDbArc::setCenter(const AcGePoint3d& point) { return setField(this, center_, point); }
ErrorStatus AcDbArc::setRadius(double radius) { return radius > 0 ? setField(this, radius_, radius) : eInvalidInput; }
// Centre and angles keep their values, but the angles now count from the x axis belonging to the
// new normal, so the arc's end points may move.
ErrorStatus AcDbArc::setNormal(const AcGeVector3d& normal) {
  return normal.isZeroLength() ? eInvalidInput : setField(this, normal_, normal.normal());
}
ErrorStatus AcDbArc::setThickness(double thickness) { return setField(this, thickness_, thickness); }
ErrorStatus AcDbArc::setStartAngle(double angle) { return setField(this, startAngle_, normalized(angle)); }
ErrorStatus AcDbArc::setEndAngle(double angle) { return setField(this, endAngle_, normalized(angle)); }

bool AcDbArc::getPath(detail::CurvePath& path, bool extended) const {
  if (radius_ <= 0) return false;
  // The end is start plus sweep rather than endAngle_, so the parameter rises along the path even
  // across angle 0: an arc from 3π/2 to π/2 runs from 3π/2 to 5π/2. An extended arc keeps its
  // start and goes once round.
  const double sweep = extended ? AcGe::k2Pi : totalAngle();
  path.pieces.push_back(detail::circlePiece(center_, normal_, detail::Ocs(normal_).x, radius_, startAngle_,
                                            startAngle_ + sweep, startAngle_, startAngle_ + sweep));
  path.hasNormal = true;
  path.normal = normal_;
  return true;
}

ErrorStatus AcDbArc::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const {
  assertReadEnabled();
  const detail::Ocs ocs(normal_);
  return detail::projectConic(plane, center_, normal_, ocs.x * radius_, ocs.y * radius_, startAngle_,
                              startAngle_ + totalAngle(), false, projected);
}

ErrorStatus AcDbArc::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // The refusals come before assertWriteEnabled, so a rejected transform leaves the arc as it was.
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  // The end directions must be taken while normal_ is still the old one, because the angles only
  // have meaning against its x axis. That axis may change with the normal, so the angles are
  // measured again below instead of being turned by a fixed amount. A quarter turn about z takes a
  // start angle of 0 to (0, 1, 0) and so to π/2.
  const AcGeVector3d start = transform * detail::directionInPlane(normal_, startAngle_);
  const AcGeVector3d end = transform * detail::directionInPlane(normal_, endAngle_);
  normal_ = detail::imageNormal(transform, normal_);
  center_ = transform * center_;
  radius_ *= transform.scale();
  startAngle_ = normalized(detail::angleInPlane(normal_, start));
  endAngle_ = normalized(detail::angleInPlane(normal_, end));
  return eOk;
}

ErrorStatus AcDbArc::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  writePoint(filer, center_);
  writeVector(filer, normal_);
  filer->writeDouble(radius_);
  filer->writeDouble(startAngle_);
  filer->writeDouble(endAngle_);
  filer->writeDouble(thickness_);
  return filer->filerStatus();
}

// Reads in the order dwgOutFields writes. The angles are brought into range again because
// totalAngle counts on it.
ErrorStatus AcDbArc::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  center_ = readPoint(filer);
  normal_ = detail::soundNormal(readVector(filer));
  radius_ = readReal(filer);
  startAngle_ = normalized(readReal(filer));
  endAngle_ = normalized(readReal(filer));
  thickness_ = readReal(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbArc::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  // An arc is a circle with angles: both subclass markers stand in the file.
  filer->writeSubclassMarker(L"AcDbCircle");
  if (thickness_ != 0) filer->writeDouble(39, thickness_);
  // The centre is written in the object coordinates of the normal. Thickness and normal are left
  // out when they are 0 and the z axis, the values a new arc starts with.
  filer->writePoint3d(10, detail::Ocs(normal_).fromWorld(center_));
  filer->writeDouble(40, radius_);
  if (!normal_.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(210, normal_);
  filer->writeSubclassMarker(L"AcDbArc");
  filer->writeAngle(50, startAngle_);
  filer->writeAngle(51, endAngle_);
  return filer->filerStatus();
}

ErrorStatus AcDbArc::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbCircle")) return filer->filerStatus();
  // The centre waits in a local because the normal that defines its coordinates (group 210) may
  // come after it (group 10). With normal (0, 0, -1), a stored (5, 2, 0) is the world point (-5,
  // 2, 0), so converting inside the loop could use the wrong axes.
  AcGePoint3d center;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 10) center = item.point;
    if (item.code == 40) radius_ = item.real;
    if (item.code == 39) thickness_ = item.real;
    if (item.code == 210) normal_ = detail::soundNormal(item.point.asVector());
  }
  center_ = detail::Ocs(normal_).toWorld(center);
  // The angles stand under a second marker, so this section can be entered only after the circle
  // data has been read to its end.
  if (!filer->atSubclassData(L"AcDbArc")) return filer->filerStatus();
  while (filer->readItem(item) == eOk) {
    if (item.code == 50) startAngle_ = normalized(dxfAngle(item));
    if (item.code == 51) endAngle_ = normalized(dxfAngle(item));
  }
  return filer->filerStatus();
}

// AcDbEllipse

AcDbEllipse::AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                         double radiusRatio, double startAngle, double endAngle) {
  set(center, unitNormal, majorAxis, radiusRatio, startAngle, endAngle);
}

// All arguments are tested before a field changes. The constructor also goes through here and
// drops the status, so refused arguments leave it with the member defaults: centre at the origin,
// ratio 1 and a full turn.
ErrorStatus AcDbEllipse::set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                             const AcGeVector3d& majorAxis, double radiusRatio, double startAngle, double endAngle) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // Written as a negated range so that a NaN ratio, which fails both comparisons, is refused too.
  if (!(radiusRatio > 0 && radiusRatio <= 1) || majorAxis.isZeroLength() || unitNormal.isZeroLength())
    return eInvalidInput;
  const AcGeVector3d normal = unitNormal.normal();
  if (std::fabs(normal.dotProduct(majorAxis.normal())) > 1e-9) return eInvalidInput;
  assertWriteEnabled();
  center_ = center;
  normal_ = normal;
  major_ = majorAxis;
  ratio_ = radiusRatio;
  // ratio_ must already hold the new value, because paramAtAngle reads it.
  startParam_ = paramAtAngle(startAngle);
  endParam_ = paramAtAngle(endAngle);
  // Equal ends mean the whole ellipse. Any other end is stored as it comes, even below the start
  // or more than a turn above it; endParamAbove sorts that out on use.
  if (std::fabs(endParam_ - startParam_) < 1e-15) endParam_ = startParam_ + AcGe::k2Pi;
  return eOk;
}

ErrorStatus AcDbEllipse::get(AcGePoint3d& center, AcGeVector3d& unitNormal, AcGeVector3d& majorAxis,
                             double& radiusRatio, double& startAngle, double& endAngle) const {
  assertReadEnabled();
  center = center_;
  unitNormal = normal_;
  majorAxis = major_;
  radiusRatio = ratio_;
  startAngle = this->startAngle();
  endAngle = this->endAngle();
  return eOk;
}

AcGePoint3d AcDbEllipse::center() const { return readField(this, center_); }
AcGeVector3d AcDbEllipse::normal() const { return readField(this, normal_); }
AcGeVector3d AcDbEllipse::majorAxis() const { return readField(this, major_); }
// The normal is a unit vector at right angles to the major axis, so the cross product has the
// major radius as its length. Normal z, major (4, 0, 0) and ratio 0.5 give (0, 2, 0).
AcGeVector3d AcDbEllipse::minorAxis() const { return normal().crossProduct(major_) * ratio_; }
double AcDbEllipse::radiusRatio() const { return readField(this, ratio_); }
double AcDbEllipse::startAngle() const { return angleAtParam(readField(this, startParam_)); }
double AcDbEllipse::endAngle() const { return angleAtParam(readField(this, endParam_)); }
ErrorStatus AcDbEllipse::setCenter(const AcGePoint3d& point) { return setField(this, center_, point); }
// The stored parameters stay, so startAngle() and endAngle(), which are derived from them and the
// ratio, can change.
ErrorStatus AcDbEllipse::setRadiusRatio(double ratio) {
  return ratio > 0 && ratio <= 1 ? setField(this, ratio_, ratio) : eInvalidInput;
}
ErrorStatus AcDbEllipse::setStartAngle(double angle) { return setStartParam(paramAtAngle(angle)); }
ErrorStatus AcDbEllipse::setEndAngle(double angle) { return setEndParam(paramAtAngle(angle)); }
ErrorStatus AcDbEllipse::setStartParam(double param) { return setField(this, startParam_, param); }
ErrorStatus AcDbEllipse::setEndParam(double param) { return setField(this, endParam_, param); }

// With ratio 0.5, the angle π/4 gives atan2(0.707, 0.354), about 1.107, and angleAtParam takes
// 1.107 back to π/4. Multiplying the cosine by the ratio, rather than dividing the tangent, keeps
// the quadrant and needs no special case at π/2.
double AcDbEllipse::paramAtAngle(double angle) const {
  // The point at the angle lies where tan t = tan angle / ratio.
  return sameTurn(angle, std::sin(angle), ratio_ * std::cos(angle));
}

double AcDbEllipse::angleAtParam(double param) const {
  return sameTurn(param, ratio_ * std::sin(param), std::cos(param));
}

// The end parameter brought into (start, start + 2pi], a turn at a time as the
// parameters were set. Where that would take many turns, or where a turn is
// lost in the parameters' spacing (1e20 from a damaged file, on which the
// stepping never ends), the sweep is reduced modulo a turn instead.
double AcDbEllipse::endParamAbove() const {
  const double sweep = endParam_ - startParam_;
  if (!std::isfinite(sweep)) return startParam_ + AcGe::k2Pi;
  if (std::fabs(sweep) > 64 * AcGe::k2Pi || std::fabs(startParam_) > 1e12) {
    // std::fmod gives a negative or zero rest for a sweep that isn't positive, so a turn is added
    // to keep the end above the start.
    double turn = std::fmod(sweep, AcGe::k2Pi);
    if (turn <= 0) turn += AcGe::k2Pi;
    return startParam_ + turn;
  }
  // From 3π/2 to π/2 one step up gives 5π/2; from 0 to 4π one step down gives 2π. The 1e-12 in the
  // second loop lets a full turn that rounding made slightly too long stand; without it, the loop
  // would cut it to almost nothing.
  double end = endParam_;
  while (end <= startParam_) end += AcGe::k2Pi;
  while (end - startParam_ > AcGe::k2Pi + 1e-12) end -= AcGe::k2Pi;
  return end;
}

bool AcDbEllipse::isClosed() const {
  assertReadEnabled();
  // The sweep is tested instead of the end points, as the base class does, because a very short
  // arc also has ends within tolerance of each other and is still open.
  return std::fabs(endParamAbove() - startParam_ - AcGe::k2Pi) < 1e-12;
}

bool AcDbEllipse::getPath(detail::CurvePath& path, bool extended) const {
  if (major_.isZeroLength()) return false;
  const double end = extended ? startParam_ + AcGe::k2Pi : endParamAbove();
  path.pieces.push_back(
      detail::ellipsePiece(center_, major_, normal_.crossProduct(major_) * ratio_, startParam_, end));
  path.hasNormal = true;
  path.normal = normal_;
  return true;
}

ErrorStatus AcDbEllipse::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const {
  assertReadEnabled();
  return detail::projectConic(plane, center_, normal_, major_, minorAxis(), startParam_, endParamAbove(), isClosed(),
                              projected);
}

ErrorStatus AcDbEllipse::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  // minorAxis() is computed from normal_ and major_, so it has to be transformed before either
  // changes. Rebuilding the normal from the two images keeps the parameters valid under a mirror:
  // turning x into -x takes (4, 0, 0) and (0, 2, 0) to (-4, 0, 0) and (0, 2, 0), whose normal
  // points along -z. Uniform scaling leaves the ratio as it is.
  const AcGeVector3d minor = transform * minorAxis();
  major_ = transform * major_;
  normal_ = detail::soundNormal(major_.crossProduct(minor));
  center_ = transform * center_;
  return eOk;
}

ErrorStatus AcDbEllipse::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  writePoint(filer, center_);
  writeVector(filer, normal_);
  writeVector(filer, major_);
  filer->writeDouble(ratio_);
  filer->writeDouble(startParam_);
  filer->writeDouble(endParam_);
  return filer->filerStatus();
}

ErrorStatus AcDbEllipse::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  center_ = readPoint(filer);
  normal_ = detail::soundNormal(readVector(filer));
  major_ = readVector(filer);
  ratio_ = readReal(filer);
  startParam_ = readReal(filer);
  endParam_ = readReal(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbEllipse::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbEllipse");
  // An ellipse's centre is written in world coordinates, unlike an arc's, so the reader can store
  // each group as it arrives, in whatever order.
  filer->writePoint3d(10, center_);
  filer->writeVector3d(11, major_);
  filer->writeVector3d(210, normal_);
  filer->writeDouble(40, ratio_);
  filer->writeDouble(41, startParam_);
  // The end is written above the start and at most about a turn away, whereas dwgOutFields writes
  // the stored value.
  filer->writeDouble(42, endParamAbove());
  return filer->filerStatus();
}

ErrorStatus AcDbEllipse::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbEllipse")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 10) center_ = item.point;
    if (item.code == 11) major_ = item.point.asVector();
    if (item.code == 210) normal_ = detail::soundNormal(item.point.asVector());
    // A ratio outside (0, 1] is skipped and the former one stays.
    if (item.code == 40 && item.real > 0 && item.real <= 1) ratio_ = item.real;
    if (item.code == 41) startParam_ = item.real;
    if (item.code == 42) endParam_ = item.real;
  }
  return filer->filerStatus();
}

// Rays and construction lines

namespace detail {

template <bool kBothWays>
AcGePoint3d InfiniteLineCurve<kBothWays>::basePoint() const {
  return readField(this, base_);
}
template <bool kBothWays>
AcGeVector3d InfiniteLineCurve<kBothWays>::unitDir() const {
  return readField(this, direction_);
}
template <bool kBothWays>
void InfiniteLineCurve<kBothWays>::setBasePoint(const AcGePoint3d& point) {
  setField(this, base_, point);
}
template <bool kBothWays>
void InfiniteLineCurve<kBothWays>::setUnitDir(const AcGeVector3d& direction) {
  if (!direction.isZeroLength()) setField(this, direction_, direction.normal());
}

template <bool kBothWays>
bool InfiniteLineCurve<kBothWays>::getPath(CurvePath& path, bool) const {
  // The direction has unit length, so the parameter is the distance from the base point. The
  // infinite limits are what the base class tests for when it refuses an end point or an area.
  path.pieces.push_back(rayPiece(base_, direction_, kBothWays ? -kInfinity : 0, kInfinity));
  return true;
}

template <bool kBothWays>
ErrorStatus InfiniteLineCurve<kBothWays>::getOrthoProjectedCurve(const AcGePlane& plane,
                                                                  AcDbCurve*& projected) const {
  assertReadEnabled();
  projected = nullptr;
  const AcGeVector3d n = plane.normal();
  const AcGeVector3d direction = direction_ - n * direction_.dotProduct(n);
  // A line at right angles to the plane projects to a single point, which has no direction.
  if (direction.isZeroLength(AcGeTol(1e-12, 1e-12))) return eNotApplicable;
  // The copy is created from the run-time class, so a ray yields a ray and a construction line a
  // construction line. Its fields are set directly, and the caller owns it.
  auto* copy = dynamic_cast<InfiniteLineCurve*>(isA()->create());
  if (!copy) return eNotApplicable;
  copy->base_ = base_.orthoProject(plane);
  copy->direction_ = direction.normal();
  projected = copy;
  return eOk;
}

template <bool kBothWays>
ErrorStatus InfiniteLineCurve<kBothWays>::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // Non-uniform scaling is allowed here because a straight line stays straight. The direction is
  // made unit again so that parameters remain distances: scaling x by 3 turns (1, 0, 0) into (3,
  // 0, 0) and back into (1, 0, 0). A transform that flattens the direction to zero is refused
  // before anything changes.
  const AcGeVector3d direction = transform * direction_;
  if (direction.isZeroLength()) return eInvalidInput;
  assertWriteEnabled();
  base_ = transform * base_;
  direction_ = direction.normal();
  return eOk;
}

template <bool kBothWays>
ErrorStatus InfiniteLineCurve<kBothWays>::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  writePoint(filer, base_);
  writeVector(filer, direction_);
  return filer->filerStatus();
}

template <bool kBothWays>
ErrorStatus InfiniteLineCurve<kBothWays>::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  base_ = readPoint(filer);
  direction_ = soundNormal(readVector(filer));
  return filer->filerStatus();
}

template <bool kBothWays>
ErrorStatus InfiniteLineCurve<kBothWays>::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  // The marker comes from the derived class, and dxfInFields looks for the same one, so the shared
  // code keeps rays and construction lines apart in the file.
  filer->writeSubclassMarker(subclassMarker());
  filer->writePoint3d(10, base_);
  filer->writeVector3d(11, direction_);
  return filer->filerStatus();
}

template <bool kBothWays>
ErrorStatus InfiniteLineCurve<kBothWays>::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(subclassMarker())) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 10) base_ = item.point;
    if (item.code == 11) direction_ = soundNormal(item.point.asVector());
  }
  return filer->filerStatus();
}

// The member functions are defined in this source file and not in the header, so both variants
// must be instantiated here for other sources to link against them.
template class InfiniteLineCurve<false>;
template class InfiniteLineCurve<true>;

}  // namespace detail

}  // namespace acad
