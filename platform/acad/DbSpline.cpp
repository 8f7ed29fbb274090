/*
 * Builds a spline either from given control points, knots and weights or from fit points, whose
 * control points interpolate() finds by solving one linear system for x, y and z together. Both
 * ways fill the same members, which getPath hands on as one evaluable piece. The setters test
 * access and input first, then call assertWriteEnabled, then change members, so a refused call
 * leaves the spline as it was. Setting control points drops the fit points, while moving a fit
 * point recomputes control points and knots. DWG fields must be read in the order they are
 * written.
 */
#include "platform/acad/DbSpline.h"

#include <algorithm>
#include <cmath>

#include "platform/acad/CurvePath.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/ge/GeNumerics.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbSpline, L"AcDbSpline")

using detail::readField;
using detail::readPoint;
using detail::readReal;
using detail::setField;
using detail::writePoint;

namespace {

constexpr int kMaxDegree = 25;

// The knot span of u: knots[span] <= u < knots[span + 1], the last inner span
// at the end (n is the number of control points).
int findSpan(int n, int p, double u, const std::vector<double>& knots) {
  // The end parameter lies in no half-open span, so it is given the last one: with n = 4, p = 3
  // and knots 0 0 0 0 1 1 1 1, u = 1 gives 3. Without this the search below would have no upper
  // bound for u.
  if (u >= knots[n]) return n - 1;
  if (u <= knots[p]) return p;
  int low = p, high = n;
  // Keeps knots[low] <= u < knots[high]. Of equal knots low ends on the last, so the span found is
  // never empty.
  while (high - low > 1) {
    const int mid = (low + high) / 2;
    (u < knots[mid] ? high : low) = mid;
  }
  return low;
}

// The p + 1 basis functions that are not zero at u on the span.
std::vector<double> basis(int span, double u, int p, const std::vector<double>& knots) {
  // Builds the functions up degree by degree in place (the Cox-de Boor recurrence); they add up to
  // 1 and belong to control points span - p to span. With p = 1, knots 0 0 1 1, u = 0.25 and span
  // 1, left[1] is 0.25 and right[1] is 0.75, so the result is 0.75, 0.25.
  std::vector<double> values(p + 1), left(p + 1), right(p + 1);
  values[0] = 1;
  for (int j = 1; j <= p; ++j) {
    left[j] = u - knots[span + 1 - j];
    right[j] = knots[span + j] - u;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      const double denominator = right[r + 1] + left[j - r];
      // Over a knot interval of no length the recurrence counts 0/0 as 0.
      const double temp = denominator != 0 ? values[r] / denominator : 0;
      values[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    values[j] = saved;
  }
  return values;
}

// Solves A x = b for the three coordinates by Gaussian elimination with
// partial pivoting; false for a singular system.
bool solve(std::vector<std::vector<double>> a, std::vector<AcGeVector3d>& b) {
  // The matrix comes by value and is used up. b holds the right-hand sides on entry and the
  // solution on success; it is left half-worked when false is returned.
  const size_t n = a.size();
  for (size_t column = 0; column < n; ++column) {
    size_t pivot = column;
    for (size_t row = column + 1; row < n; ++row)
      if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
    if (std::fabs(a[pivot][column]) < 1e-300) return false;
    // b is swapped along with the rows, so the unknowns keep their order and nothing needs undoing
    // at the end.
    std::swap(a[pivot], a[column]);
    std::swap(b[pivot], b[column]);
    for (size_t row = column + 1; row < n; ++row) {
      const double f = a[row][column] / a[column][column];
      if (f == 0) continue;
      for (size_t k = column; k < n; ++k) a[row][k] -= f * a[column][k];
      b[row] -= b[column] * f;
    }
  }
  for (size_t i = n; i-- > 0;) {
    AcGeVector3d sum = b[i];
    for (size_t k = i + 1; k < n; ++k) sum -= b[k] * a[i][k];
    b[i] = sum / a[i][i];
  }
  return true;
}

}  // namespace

AcDbSpline::AcDbSpline(const AcGePoint3dArray& fitPoints, int order, double fitTolerance) {
  // A constructor has no status to return: input that setFitData refuses leaves a spline with no
  // points.
  setFitData(fitPoints, order - 1, fitTolerance, AcGeVector3d(), AcGeVector3d());
}

AcDbSpline::AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                       const AcGeVector3d& endTangent, int order, double fitTolerance) {
  setFitData(fitPoints, order - 1, fitTolerance, startTangent, endTangent);
}

AcDbSpline::AcDbSpline(int degree, bool rational, bool closed, bool periodic, const AcGePoint3dArray& controlPoints,
                       const AcGeDoubleArray& knots, const AcGeDoubleArray& weights, double controlPtTol,
                       double knotTol) {
  setNurbsData(degree, rational, closed, periodic, controlPoints, knots, weights, controlPtTol, knotTol);
}

// What getPath needs before it indexes the knots: the counts must agree, so degree 3 with 5
// control points needs 9 knots. The degree is tested first, so that the cast to an unsigned type
// sees no negative number. Knot order is not looked at.
bool AcDbSpline::consistent() const {
  const size_t n = controlPoints_.size();
  return degree_ >= 1 && n >= static_cast<size_t>(degree_) + 1 && knots_.size() == n + degree_ + 1 &&
         (weights_.empty() || weights_.size() == n);
}

// Turns the fit points into control points and knots. degree_ is both input and output: it can
// come out lower, and getFitData and later interpolations then see the lowered value. The result
// is not rational, so the weights go.
void AcDbSpline::interpolate() {
  controlPoints_.clear();
  knots_.clear();
  weights_.clear();
  const int n = static_cast<int>(fitPoints_.size()) - 1;
  if (n < 1) return;
  // Chord-length parameters, in drawing units.
  std::vector<double> u(n + 1, 0);
  for (int k = 1; k <= n; ++k) u[k] = u[k - 1] + fitPoints_[k].distanceTo(fitPoints_[k - 1]);
  const double total = u[n];
  // With all fit points at one place the parameters would be equal and every knot the same, so a
  // line of no length over 0 to 1 stands in.
  if (total == 0) {
    controlPoints_ = {fitPoints_.front(), fitPoints_.back()};
    knots_ = {0, 0, 1, 1};
    degree_ = 1;
    return;
  }
  // Tangents count only as a pair; with one of them zero both ends stay free.
  const bool tangents = !startTangent_.isZeroLength() && !endTangent_.isZeroLength();
  const int count = n + 1 + (tangents ? 2 : 0);  // control points
  // The degree can be at most one less than the number of control points: three fit points without
  // tangents give p = 2 even when a cubic was asked for.
  const int p = std::min(degree_, count - 1);
  degree_ = p;
  // The parameters the knots average: each end twice where a tangent adds a point.
  std::vector<double> averaged;
  if (tangents) averaged.push_back(u[0]);
  averaged.insert(averaged.end(), u.begin(), u.end());
  if (tangents) averaged.push_back(u[n]);
  knots_.assign(p + 1, u[0]);
  // Each inner knot is the mean of p neighbouring parameters, which puts data in reach of every
  // basis function. For u = 0 1 3 4 and p = 2 the one inner knot is (1 + 3) / 2 = 2, giving 0 0 0
  // 2 4 4 4, that is count + p + 1 = 7 knots.
  for (int j = 1; j <= count - 1 - p; ++j) {
    double sum = 0;
    for (int i = j; i < j + p; ++i) sum += averaged[i];
    knots_.push_back(sum / p);
  }
  knots_.insert(knots_.end(), p + 1, u[n]);

  // One row for each control point: start point, start tangent, inner points, end tangent, end
  // point. In this order the non-zero entries stay near the diagonal.
  std::vector<std::vector<double>> a(count, std::vector<double>(count, 0));
  std::vector<AcGeVector3d> b(count);
  int row = 0;
  auto interpolationRow = [&](int k) {
    const int span = findSpan(count, p, u[k], knots_);
    const std::vector<double> values = basis(span, u[k], p, knots_);
    for (int j = 0; j <= p; ++j) a[row][span - p + j] = values[j];
    b[row++] = fitPoints_[k].asVector();
  };
  interpolationRow(0);
  // C'(start) = p / (u[p+1] - u[1]) (P1 - P0), and likewise at the end; the
  // tangents are scaled to the chord length.
  if (tangents) {
    const double f = p / (knots_[p + 1] - knots_[1]);
    a[row][0] = -f;
    a[row][1] = f;
    b[row++] = startTangent_.normal() * total;
  }
  for (int k = 1; k < n; ++k) interpolationRow(k);
  if (tangents) {
    // m is the index of the last knot, so knots_[m - p - 1] is the last one before the closing run
    // of equal knots, and this factor mirrors the one at the start.
    const int m = count + p;
    const double f = p / (knots_[m - 1] - knots_[m - p - 1]);
    a[row][count - 2] = -f;
    a[row][count - 1] = f;
    b[row++] = endTangent_.normal() * total;
  }
  interpolationRow(n);
  if (!solve(a, b)) {
    // Points that allow no solution (several at one place) fall back to a
    // polygon through them.
    degree_ = 1;
    controlPoints_ = fitPoints_;
    // Degree 1 with each end parameter doubled, so the curve reaches fit point k at u[k]: four
    // points at u = 0 1 1 3 get the knots 0 0 1 1 3 3.
    knots_ = {u[0]};
    knots_.insert(knots_.end(), u.begin(), u.end());
    knots_.push_back(u[n]);
    return;
  }
  for (const AcGeVector3d& v : b) controlPoints_.push_back(AcGePoint3d::kOrigin + v);
}

bool AcDbSpline::hasFitData() const { return !readField(this, fitPoints_).empty(); }

ErrorStatus AcDbSpline::getFitData(AcGePoint3dArray& fitPoints, int& degree, double& fitTolerance,
                                   bool& tangentsExist, AcGeVector3d& startTangent, AcGeVector3d& endTangent) const {
  assertReadEnabled();
  if (fitPoints_.empty()) return eNotApplicable;
  fitPoints.removeAll();
  for (const AcGePoint3d& p : fitPoints_) fitPoints.append(p);
  degree = degree_;
  fitTolerance = fitTolerance_;
  tangentsExist = !startTangent_.isZeroLength() && !endTangent_.isZeroLength();
  startTangent = startTangent_;
  endTangent = endTangent_;
  return eOk;
}

ErrorStatus AcDbSpline::setFitData(const AcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                                   const AcGeVector3d& startTangent, const AcGeVector3d& endTangent) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (fitPoints.length() < 2 || degree < 1 || degree > kMaxDegree || fitTolerance < 0) return eInvalidInput;
  assertWriteEnabled();
  fitPoints_.assign(fitPoints.begin(), fitPoints.end());
  degree_ = degree;
  fitTolerance_ = fitTolerance;
  startTangent_ = startTangent;
  endTangent_ = endTangent;
  closed_ = periodic_ = false;
  interpolate();
  return eOk;
}

ErrorStatus AcDbSpline::purgeFitData() {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  // The control points and knots stay, so the curve keeps its shape, but setFitPointAt then
  // refuses every index.
  fitPoints_.clear();
  startTangent_ = endTangent_ = AcGeVector3d();
  return eOk;
}

ErrorStatus AcDbSpline::getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                     AcGePoint3dArray& controlPoints, AcGeDoubleArray& knots,
                                     AcGeDoubleArray& weights, double& controlPtTol, double& knotTol) const {
  assertReadEnabled();
  degree = degree_;
  rational = !weights_.empty();
  // The answer of isClosed(), not the stored flag: a curve whose ends meet reads as closed, and
  // passing the result to setNurbsData makes the flag true.
  closed = isClosed();
  periodic = periodic_;
  controlPoints.removeAll();
  for (const AcGePoint3d& p : controlPoints_) controlPoints.append(p);
  knots.removeAll();
  for (double k : knots_) knots.append(k);
  weights.removeAll();
  for (double w : weights_) weights.append(w);
  controlPtTol = controlTolerance_;
  knotTol = knotTolerance_;
  return eOk;
}

ErrorStatus AcDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                     const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                                     const AcGeDoubleArray& weights, double controlPtTol, double knotTol) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  const int n = controlPoints.length();
  if (degree < 1 || degree > kMaxDegree || n < degree + 1 || knots.length() != n + degree + 1 ||
      (rational && weights.length() != n))
    return eInvalidInput;
  for (int i = 1; i < knots.length(); ++i)
    if (knots[i] < knots[i - 1]) return eInvalidInput;
  // The negated test refuses NaN as well as zero and negative weights.
  for (double w : weights)
    if (rational && !(w > 0)) return eInvalidInput;
  assertWriteEnabled();
  degree_ = degree;
  closed_ = closed;
  periodic_ = periodic;
  controlPoints_.assign(controlPoints.begin(), controlPoints.end());
  knots_.assign(knots.begin(), knots.end());
  weights_.clear();
  if (rational) weights_.assign(weights.begin(), weights.end());
  controlTolerance_ = controlPtTol;
  knotTolerance_ = knotTol;
  fitPoints_.clear();
  startTangent_ = endTangent_ = AcGeVector3d();
  return eOk;
}

int AcDbSpline::degree() const { return readField(this, degree_); }
bool AcDbSpline::isRational() const { return !readField(this, weights_).empty(); }
int AcDbSpline::numControlPoints() const { return static_cast<int>(readField(this, controlPoints_).size()); }
int AcDbSpline::numFitPoints() const { return static_cast<int>(readField(this, fitPoints_).size()); }

ErrorStatus AcDbSpline::getControlPointAt(int index, AcGePoint3d& point) const {
  assertReadEnabled();
  if (index < 0 || index >= static_cast<int>(controlPoints_.size())) return eInvalidIndex;
  point = controlPoints_[index];
  return eOk;
}

ErrorStatus AcDbSpline::setControlPointAt(int index, const AcGePoint3d& point) {
  if (index < 0 || index >= static_cast<int>(controlPoints_.size())) return eInvalidIndex;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  controlPoints_[index] = point;
  // The curve no longer passes through its fit points.
  fitPoints_.clear();
  return eOk;
}

ErrorStatus AcDbSpline::getFitPointAt(int index, AcGePoint3d& point) const {
  assertReadEnabled();
  if (index < 0 || index >= static_cast<int>(fitPoints_.size())) return eInvalidIndex;
  point = fitPoints_[index];
  return eOk;
}

// Recomputes the whole curve, as moving one point changes the chord lengths and with them the
// parameters and knots. Control points that came from elsewhere, such as a file, are replaced.
ErrorStatus AcDbSpline::setFitPointAt(int index, const AcGePoint3d& point) {
  if (index < 0 || index >= static_cast<int>(fitPoints_.size())) return eInvalidIndex;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  fitPoints_[index] = point;
  interpolate();
  return eOk;
}

bool AcDbSpline::isClosed() const {
  assertReadEnabled();
  if (closed_ || periodic_) return true;
  return !controlPoints_.empty() && controlPoints_.front().isEqualTo(controlPoints_.back());
}

bool AcDbSpline::isPeriodic() const { return readField(this, periodic_); }

bool AcDbSpline::getPath(detail::CurvePath& path, bool) const {
  if (!consistent()) return false;
  detail::CurvePiece piece;
  piece.kind = detail::CurvePiece::kFunction;
  // The curve is defined between these two knots, where degree + 1 control points act at once;
  // with degree 3 and 5 control points that is knots_[3] to knots_[5]. Knots outside serve only
  // the basis functions.
  piece.t0 = knots_[degree_];
  piece.t1 = knots_[controlPoints_.size()];
  // The piece holds its own copies: a path may outlive a change of the spline.
  piece.eval = [degree = degree_, knots = knots_, points = controlPoints_, weights = weights_](double t) {
    return detail::deBoor<AcGePoint3d, AcGeVector3d>(degree, knots, points, weights, t);
  };
  path.pieces.push_back(std::move(piece));
  return true;
}

ErrorStatus AcDbSpline::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const {
  assertReadEnabled();
  AcGePoint3dArray points;
  // Parallel projection is affine, so projecting the control points and keeping knots and weights
  // projects the curve exactly.
  for (const AcGePoint3d& p : controlPoints_) points.append(p.orthoProject(plane));
  AcGeDoubleArray knots, weights;
  for (double k : knots_) knots.append(k);
  for (double w : weights_) weights.append(w);
  projected = new AcDbSpline(degree_, !weights_.empty(), closed_, periodic_, points, knots, weights,
                             controlTolerance_, knotTolerance_);
  return eOk;
}

ErrorStatus AcDbSpline::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  // The knots and weights stay, as an affine map of the control points maps the curve. The fit
  // points move along without a new interpolation: uneven scaling changes the ratios of the chord
  // lengths, so interpolating again could give another curve.
  for (AcGePoint3d& p : controlPoints_) p = transform * p;
  for (AcGePoint3d& p : fitPoints_) p = transform * p;
  startTangent_ = transform * startTangent_;
  endTangent_ = transform * endTangent_;
  return eOk;
}

namespace {

void writePoints(AcDbDwgFiler* filer, const std::vector<AcGePoint3d>& points) {
  filer->writeUInt32(static_cast<uint32_t>(points.size()));
  for (const AcGePoint3d& p : points) writePoint(filer, p);
}

void readPoints(AcDbDwgFiler* filer, std::vector<AcGePoint3d>& points) {
  uint32_t count = 0;
  filer->readUInt32(&count);
  points.clear();
  // Stops at the first failed read, so a count larger than the data does not keep the loop
  // running; no memory is reserved from the count.
  for (uint32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) points.push_back(readPoint(filer));
}

void writeReals(AcDbDwgFiler* filer, const std::vector<double>& values) {
  filer->writeUInt32(static_cast<uint32_t>(values.size()));
  for (double v : values) filer->writeDouble(v);
}

void readReals(AcDbDwgFiler* filer, std::vector<double>& values) {
  uint32_t count = 0;
  filer->readUInt32(&count);
  values.clear();
  for (uint32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) values.push_back(readReal(filer));
}

}  // namespace

ErrorStatus AcDbSpline::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  // The control points and knots are filed even when they come from fit points, so reading needs
  // no interpolation.
  filer->writeInt16(static_cast<int16_t>(degree_));
  filer->writeBool(closed_);
  filer->writeBool(periodic_);
  writePoints(filer, controlPoints_);
  writeReals(filer, knots_);
  writeReals(filer, weights_);
  filer->writeDouble(controlTolerance_);
  filer->writeDouble(knotTolerance_);
  writePoints(filer, fitPoints_);
  filer->writeDouble(fitTolerance_);
  detail::writeVector(filer, startTangent_);
  detail::writeVector(filer, endTangent_);
  return filer->filerStatus();
}

ErrorStatus AcDbSpline::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  degree_ = detail::readShort(filer);
  closed_ = detail::readFlag(filer);
  periodic_ = detail::readFlag(filer);
  readPoints(filer, controlPoints_);
  readReals(filer, knots_);
  readReals(filer, weights_);
  controlTolerance_ = readReal(filer);
  knotTolerance_ = readReal(filer);
  readPoints(filer, fitPoints_);
  fitTolerance_ = readReal(filer);
  startTangent_ = detail::readVector(filer);
  endTangent_ = detail::readVector(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbSpline::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbSpline");
  AcGePlane plane;
  Planarity planarity = kNonPlanar;
  const bool planar = getPlane(plane, planarity) == eOk && planarity != kNonPlanar;
  // A straight spline lies in many planes, so it gets no normal, though it still counts as planar
  // in the flags: 8 + 16 = 24.
  if (planar && planarity == kPlanar) filer->writeVector3d(210, plane.normal());
  // 1 closed, 2 periodic, 4 rational, 8 planar, 16 linear.
  const int16_t flags = static_cast<int16_t>((isClosed() ? 1 : 0) | (periodic_ ? 2 : 0) | (weights_.empty() ? 0 : 4) |
                                             (planar ? 8 : 0) | (planarity == kLinear ? 16 : 0));
  filer->writeInt16(70, flags);
  filer->writeInt16(71, static_cast<int16_t>(degree_));
  filer->writeInt16(72, static_cast<int16_t>(knots_.size()));
  filer->writeInt16(73, static_cast<int16_t>(controlPoints_.size()));
  filer->writeInt16(74, static_cast<int16_t>(fitPoints_.size()));
  filer->writeDouble(42, knotTolerance_ > 0 ? knotTolerance_ : 1e-10);
  filer->writeDouble(43, controlTolerance_ > 0 ? controlTolerance_ : 1e-10);
  if (!fitPoints_.empty()) {
    filer->writeDouble(44, fitTolerance_ > 0 ? fitTolerance_ : 1e-10);
    if (!startTangent_.isZeroLength()) filer->writeVector3d(12, startTangent_);
    if (!endTangent_.isZeroLength()) filer->writeVector3d(13, endTangent_);
  }
  for (double k : knots_) filer->writeDouble(40, k);
  for (double w : weights_) filer->writeDouble(41, w);
  for (const AcGePoint3d& p : controlPoints_) filer->writePoint3d(10, p);
  for (const AcGePoint3d& p : fitPoints_) filer->writePoint3d(11, p);
  return filer->filerStatus();
}

ErrorStatus AcDbSpline::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  // Without this section the spline's own data stay as they were. The lists are emptied only once
  // the section is there, as the groups below append to them.
  if (status != eOk || !filer->atSubclassData(L"AcDbSpline")) return filer->filerStatus();
  controlPoints_.clear();
  knots_.clear();
  weights_.clear();
  fitPoints_.clear();
  int64_t flags = 0;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    switch (item.code) {
      case 70:
        flags = item.integer;
        break;
      case 71:
        degree_ = static_cast<int>(std::clamp<int64_t>(item.integer, 1, kMaxDegree));
        break;
      case 40:
        knots_.push_back(item.real);
        break;
      case 41:
        weights_.push_back(item.real);
        break;
      case 10:
        controlPoints_.push_back(item.point);
        break;
      case 11:
        fitPoints_.push_back(item.point);
        break;
      case 12:
        startTangent_ = item.point.asVector();
        break;
      case 13:
        endTangent_ = item.point.asVector();
        break;
      case 42:
        knotTolerance_ = item.real;
        break;
      case 43:
        controlTolerance_ = item.real;
        break;
      case 44:
        fitTolerance_ = item.real;
        break;
      default:
        break;
    }
  }
  closed_ = flags & 1;
  periodic_ = flags & 2;
  // Weights stay only with flag 4 and one for each control point, as consistent() demands. This
  // waits for the end of the loop, when both lists are complete.
  if (!(flags & 4) || weights_.size() != controlPoints_.size()) weights_.clear();
  // A file with fit points only: the curve comes from them.
  if (controlPoints_.empty() && fitPoints_.size() >= 2) interpolate();
  return filer->filerStatus();
}

}  // namespace acad
