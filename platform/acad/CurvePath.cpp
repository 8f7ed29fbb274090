/*
 * Evaluates, measures and intersects curves that are built from pieces, each a line, a conic arc
 * or a sampled function over a parameter interval t0 to t1. The factories turn geometric input
 * into pieces; the path methods walk the pieces in order and combine their results. Lengths and
 * distances are summed along that walk, so the pieces must be stored with ascending intervals.
 * Lines and circles are solved in closed form, while ellipses and functions mostly go through
 * numeric integration, search or sampling. Intersection compares each piece of one path with each
 * of the other and collects the distinct points.
 */
#include "platform/acad/CurvePath.h"

#include <algorithm>
#include <cmath>

#include "platform/acad/ge/GeNumerics.h"

namespace acad::detail {

namespace {

constexpr double kLengthTolerance = 1e-12;

// How far a parameter may lie outside a piece's interval and still count.
double parameterSlack(double t) { return 1e-12 * (1 + std::fabs(t)); }

// The slack grows with the parameter, since rounding does too. Infinite ends work as well: their
// slack is infinite and the comparison still holds.
bool contains(const CurvePiece& piece, double t) {
  return t >= piece.t0 - parameterSlack(piece.t0) && t <= piece.t1 + parameterSlack(piece.t1);
}

// The angle runs linearly from angle0 at t0; a negative rate makes the arc run clockwise about a ×
// b.
double angleAt(const CurvePiece& c, double t) { return c.angle0 + c.rate * (t - c.t0); }

// The eccentric angle of a point of the conic's plane.
double conicAngle(const CurvePiece& c, const AcGePoint3d& p) {
  // Dividing by the squared axis lengths gives coordinates in which the conic is the unit circle.
  // This needs a and b perpendicular; a component of p off the plane simply drops out.
  const AcGeVector3d q = p - c.center;
  return std::atan2(q.dotProduct(c.b) / c.b.lengthSqrd(), q.dotProduct(c.a) / c.a.lengthSqrd());
}

// The piece's parameter of an eccentric angle, when the angle lies on the arc.
bool conicParam(const CurvePiece& c, double theta, double& t) {
  const double period = AcGe::k2Pi / std::fabs(c.rate);
  t = c.t0 + (theta - c.angle0) / c.rate;
  // A zero rate ends here, as its period is infinite.
  if (!std::isfinite(t) || !std::isfinite(period)) return false;
  // Whole turns at once: far from zero a step of one turn may not move t at
  // all, and a loop of steps would never end.
  const double low = c.t0 - parameterSlack(c.t0);
  // Example: t0 = 0, rate 1 and an angle of -π/2 give t = -1.571; the floor is -1, so one period
  // is added and t becomes 4.712. Measuring from low instead of t0 keeps a point a rounding error
  // before the start from jumping a whole turn ahead.
  if (t < low || t > low + period) t -= std::floor((t - low) / period) * period;
  return contains(c, t);
}

AcGeVector3d conicNormal(const CurvePiece& c) { return c.a.crossProduct(c.b).normal(); }

}  // namespace

double onCurveTolerance(const AcGePoint3d& p) {
  const double magnitude = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  // The fixed 1e-9 holds up to coordinates of 1000; beyond that the tolerance follows the
  // magnitude, for example 1e-6 at 1,000,000.
  return std::max(1e-9, 1e-12 * magnitude);
}

// CurvePiece

AcGePoint3d CurvePiece::pointAt(double t) const {
  switch (kind) {
    case kLine:
      // tOrigin is kept apart from t0 because a ray's interval may begin at minus infinity, where
      // no origin could lie.
      return origin + direction * (t - tOrigin);
    case kConic: {
      const double theta = angleAt(*this, t);
      return center + a * std::cos(theta) + b * std::sin(theta);
    }
    case kFunction:
      return eval(t);
  }
  return origin;
}

AcGeVector3d CurvePiece::derivativeAt(double t) const {
  switch (kind) {
    case kLine:
      return direction;
    case kConic: {
      const double theta = angleAt(*this, t);
      return (b * std::cos(theta) - a * std::sin(theta)) * rate;
    }
    case kFunction: {
      // A central difference, one-sided at the ends.
      const double h = 1e-6 * std::max(1.0, t1 - t0);
      // Clamping keeps eval within the interval, so the divisor has to be the span really used,
      // not 2h.
      const double lo = std::max(t0, t - h), hi = std::min(t1, t + h);
      return (eval(hi) - eval(lo)) / (hi - lo);
    }
  }
  return direction;
}

bool CurvePiece::isCircular() const {
  // Only the lengths are compared; that a and b are perpendicular is taken for granted.
  return kind == kConic && std::fabs(a.length() - b.length()) <= 1e-12 * a.length();
}

double CurvePiece::length(double from, double to) const {
  if (kind == kLine) return direction.length() * (to - from);
  // The absolute rate keeps the length positive for clockwise arcs, whose rate is negative.
  if (isCircular()) return a.length() * std::fabs(rate) * (to - from);
  return arcLength(from, to, kLengthTolerance, [this](double t) { return pointAt(t); });
}

double CurvePiece::paramAtLength(double from, double wanted) const {
  if (kind == kLine) return from + wanted / direction.length();
  // Example: radius 2 and rate 1 cover 2 units of length per unit of parameter, so a wanted length
  // of 3 lies at from + 1.5.
  if (isCircular()) return from + wanted / (a.length() * std::fabs(rate));
  // Newton's steps on the length (its derivative is the speed), kept inside a
  // bracket that bisection narrows when a step leaves it; 60 steps at most.
  double lo = from, hi = t1;
  const double whole = length(from, t1);
  // The first guess assumes constant speed, which is exact for evenly parametrized curves and
  // leaves the steps little to do elsewhere.
  double t = whole > 0 ? from + (t1 - from) * wanted / whole : from;
  for (int i = 0; i < 60; ++i) {
    const double error = length(from, t) - wanted;
    if (std::fabs(error) <= 1e-13 * (1 + wanted)) break;
    (error < 0 ? lo : hi) = t;
    const double speed = derivativeAt(t).length();
    double next = speed > 0 ? t - error / speed : 0.5 * (lo + hi);
    // Written as a negation so that a NaN step also falls back to the middle of the bracket.
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (hi - lo <= 1e-15 * (1 + std::fabs(hi))) break;
    t = next;
  }
  return t;
}

double CurvePiece::closestParam(const AcGePoint3d& p) const {
  switch (kind) {
    case kLine: {
      // A segment of zero length (a repeated vertex) is its start point.
      if (direction.lengthSqrd() == 0) return t0;
      // Example: a line from (0,0) to (10,0) over 0 to 1 has direction (10,0); the point (3,4)
      // gives 30/100 = 0.3. A point beyond an end is clamped to that end.
      const double t = tOrigin + direction.dotProduct(p - origin) / direction.lengthSqrd();
      return std::clamp(t, t0, t1);
    }
    case kConic: {
      double t = 0;
      // Only on a circle does the angle of the point lead to the nearest spot. Ellipses, and
      // points whose angle misses the arc, go to the numeric search below. The clamp takes off the
      // slack conicParam allows.
      if (conicParam(*this, conicAngle(*this, p), t) && isCircular()) return std::clamp(t, t0, t1);
      break;
    }
    case kFunction:
      break;
  }
  return closestParameter(t0, t1, [&](double t) { return pointAt(t).distanceTo(p); });
}

// Factories

CurvePiece linePiece(const AcGePoint3d& start, const AcGePoint3d& end, double t0, double t1) {
  CurvePiece piece;
  piece.kind = CurvePiece::kLine;
  piece.t0 = t0;
  piece.t1 = t1;
  piece.origin = start;
  piece.tOrigin = t0;
  // The direction is the change per unit of parameter, so t1 lands on the end point. An empty
  // interval gets a zero direction, which closestParam and lineContains test for.
  piece.direction = t1 > t0 ? (end - start) / (t1 - t0) : AcGeVector3d();
  return piece;
}

CurvePiece rayPiece(const AcGePoint3d& base, const AcGeVector3d& unitDirection, double t0, double t1) {
  CurvePiece piece;
  piece.kind = CurvePiece::kLine;
  piece.t0 = t0;
  piece.t1 = t1;
  piece.origin = base;
  // With the origin at parameter 0 and a unit direction, the parameter is the signed distance from
  // the base.
  piece.tOrigin = 0;
  piece.direction = unitDirection;
  return piece;
}

CurvePiece circlePiece(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& xAxis,
                       double radius, double startAngle, double endAngle, double t0, double t1) {
  CurvePiece piece;
  piece.kind = CurvePiece::kConic;
  piece.t0 = t0;
  piece.t1 = t1;
  piece.center = center;
  const AcGeVector3d n = normal.normal(), x = xAxis.normal();
  piece.a = x * radius;
  // n × x puts b a quarter turn counter-clockwise from a about the normal. xAxis must be
  // perpendicular to the normal, or b comes out shorter than the radius.
  piece.b = n.crossProduct(x) * radius;
  piece.angle0 = startAngle;
  // Example: angles 0 to π over parameters 2 to 3 give a rate of π, so t = 2.5 lies at π/2. For an
  // empty interval the 1 avoids a division by zero.
  piece.rate = t1 > t0 ? (endAngle - startAngle) / (t1 - t0) : 1;
  return piece;
}

CurvePiece ellipsePiece(const AcGePoint3d& center, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                        double startParam, double endParam) {
  CurvePiece piece;
  piece.kind = CurvePiece::kConic;
  piece.t0 = startParam;
  piece.t1 = endParam;
  piece.center = center;
  piece.a = majorAxis;
  piece.b = minorAxis;
  // Here the parameter is the eccentric angle itself, hence the rate of 1.
  piece.angle0 = startParam;
  piece.rate = 1;
  return piece;
}

CurvePiece bulgePiece(const AcGePoint3d& start, const AcGePoint3d& end, double bulge, const AcGeVector3d& normal,
                      double t0, double t1) {
  // Both cases would divide by zero below: a zero bulge has no finite radius and equal end points
  // have no chord direction.
  if (bulge == 0 || start.isEqualTo(end)) return linePiece(start, end, t0, t1);
  // In the plane of the normal: the included angle 4·atan(bulge), counter-
  // clockwise about the normal for a positive bulge.
  const AcGeVector3d n = normal.normal();
  const AcGeVector3d chord = end - start;
  const double c = chord.length();
  const double included = 4 * std::atan(bulge);
  const double radius = c / (2 * std::sin(std::fabs(included) / 2));
  // The centre lies left of the chord (about the normal) for a
  // counter-clockwise arc of less than a half turn.
  const AcGeVector3d left = n.crossProduct(chord) / c;
  // Example: chord (0,0) to (2,0), normal +Z and bulge tan(π/8) include π/2; the radius is 1.414
  // and the offset 1, so the centre is (1,1). Past a half turn the cosine turns negative and moves
  // the centre to the other side by itself.
  const double offset = radius * std::cos(std::fabs(included) / 2) * (bulge > 0 ? 1 : -1);
  const AcGePoint3d center = start + chord * 0.5 + left * offset;
  const AcGeVector3d x = (start - center).normal();
  return circlePiece(center, n, x, radius, 0, included, t0, t1);
}

// CurvePath

const CurvePiece* CurvePath::pieceAt(double t) const {
  // At a joint both neighbours contain t, and the earlier piece is returned. Null means t lies
  // outside every interval.
  for (const CurvePiece& piece : pieces)
    if (contains(piece, t)) return &piece;
  return nullptr;
}

double CurvePath::lengthTo(double t) const {
  double total = 0;
  for (const CurvePiece& piece : pieces) {
    // Relies on ascending intervals: the first piece starting at or after t ends the sum. A t past
    // the end gives the whole length.
    if (t <= piece.t0) break;
    total += piece.length(piece.t0, std::min(t, piece.t1));
  }
  return total;
}

bool CurvePath::paramAtDistance(double distance, double& t) const {
  if (empty() || distance < -kLengthTolerance) return false;
  double before = 0;
  for (const CurvePiece& piece : pieces) {
    const double length = piece.length(piece.t0, piece.t1);
    // Example: with piece lengths 3 and 4, a distance of 5 passes the first piece and asks the
    // second for length 2. The slack lets the full length of the path still count despite rounding
    // in the sum.
    if (distance <= before + length + 1e-12 * (1 + distance)) {
      t = std::min(piece.t1, piece.paramAtLength(piece.t0, std::max(0.0, distance - before)));
      return true;
    }
    before += length;
  }
  return false;
}

double CurvePath::closestParam(const AcGePoint3d& point) const {
  double best = startParam(), bestDistance = kInfinity;
  for (const CurvePiece& piece : pieces) {
    const double t = piece.closestParam(point);
    const double d = piece.pointAt(t).distanceTo(point);
    // The strict comparison keeps the earlier piece on a tie, such as a vertex two pieces share.
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  return best;
}

bool CurvePath::paramAtPoint(const AcGePoint3d& point, double& t) const {
  if (empty()) return false;
  const double candidate = closestParam(point);
  const CurvePiece* piece = pieceAt(candidate);
  // The nearest parameter always exists, so only this distance test decides whether the point is
  // on the curve. On failure t stays unchanged.
  if (!piece || piece->pointAt(candidate).distanceTo(point) > onCurveTolerance(point)) return false;
  t = candidate;
  return true;
}

std::vector<AcGePoint3d> CurvePath::samplePoints(int perCurve) const {
  std::vector<AcGePoint3d> points;
  for (const CurvePiece& piece : pieces) {
    if (std::isinf(piece.t0) || std::isinf(piece.t1)) continue;
    const int steps = piece.kind == CurvePiece::kLine ? 1 : perCurve;
    // Each piece leaves out its end point, because the next one starts there; only the last end is
    // added after the loop. A line and an arc with perCurve 16 give 1 + 16 + 1 = 18 points.
    for (int i = 0; i < steps; ++i) points.push_back(piece.pointAt(piece.t0 + (piece.t1 - piece.t0) * i / steps));
  }
  if (!empty() && !std::isinf(endParam())) points.push_back(pieces.back().pointAt(endParam()));
  return points;
}

void CurvePath::addExtents(AcDbExtents& extents) const {
  for (const CurvePiece& piece : pieces) {
    if (std::isinf(piece.t0) || std::isinf(piece.t1)) continue;
    extents.addPoint(piece.pointAt(piece.t0));
    extents.addPoint(piece.pointAt(piece.t1));
    if (piece.kind == CurvePiece::kConic) {
      // Each coordinate a·cos θ + b·sin θ is extreme at θ = atan2(b, a) and a half turn on.
      for (int axis = 0; axis < 3; ++axis) {
        const double theta = std::atan2(piece.b[axis], piece.a[axis]);
        for (double extreme : {theta, theta + AcGe::kPi}) {
          double t = 0;
          // Extremes off the arc are dropped: a quarter circle from 0 to π/2 keeps the x extreme
          // at 0 but not the one at π.
          if (conicParam(piece, extreme, t)) extents.addPoint(piece.pointAt(t));
        }
      }
    } else if (piece.kind == CurvePiece::kFunction) {
      for (int i = 1; i < 256; ++i) extents.addPoint(piece.pointAt(piece.t0 + (piece.t1 - piece.t0) * i / 256));
    }
  }
}

bool CurvePath::plane(AcGeVector3d& n, AcGePoint3d& point) const {
  if (empty()) return false;
  const std::vector<AcGePoint3d> points = samplePoints(16);
  if (points.empty()) return false;
  point = points.front();
  // A stored normal is taken as given, without testing the samples against it.
  if (hasNormal) {
    n = normal.normal();
    return true;
  }
  // Newell's normal of the polygon through the samples, then every sample
  // must lie in its plane.
  AcGeVector3d newell;
  for (size_t i = 0; i < points.size(); ++i) {
    // The index wraps round, so an open path is treated as closed by its chord. Subtracting the
    // first point keeps large coordinates from swamping the products.
    const AcGeVector3d p = points[i] - point, q = points[(i + 1) % points.size()] - point;
    newell += p.crossProduct(q);
  }
  double size = 0;
  for (const AcGePoint3d& p : points) size = std::max(size, p.distanceTo(point));
  // The sum is an area, so it is measured against the square of the size.
  if (newell.length() <= 1e-12 * size * size) {
    // On one line: any plane through it will do.
    const AcGeVector3d along = points.back() - point;
    n = along.isZeroLength() ? AcGeVector3d::kZAxis : along.perpVector();
    return true;
  }
  n = newell.normal();
  for (const AcGePoint3d& p : points)
    if (std::fabs(n.dotProduct(p - point)) > 1e-9 * std::max(1.0, size)) return false;
  return true;
}

bool CurvePath::area(double& value) const {
  AcGeVector3d n;
  AcGePoint3d reference;
  // The reference is the first sample, which for a finite path is its start. The chord closing an
  // open path passes through it and adds nothing, so the area is that of the path closed by its
  // chord.
  if (!plane(n, reference)) return false;
  if (std::isinf(startParam()) || std::isinf(endParam())) return false;
  // Green's theorem relative to the start point: ½ ∮ (Q × dQ) · n. Relative
  // coordinates keep large drawing coordinates from cancelling.
  double twice = 0;
  for (const CurvePiece& piece : pieces) {
    const AcGePoint3d p0 = piece.pointAt(piece.t0), p1 = piece.pointAt(piece.t1);
    switch (piece.kind) {
      case CurvePiece::kLine:
        twice += (p0 - reference).crossProduct(p1 - reference).dotProduct(n);
        break;
      case CurvePiece::kConic: {
        const double sweep = angleAt(piece, piece.t1) - angleAt(piece, piece.t0);
        // Integrating centre + a·cos θ + b·sin θ leaves a centre term and a sweep term. For a full
        // unit circle p1 equals p0, the sweep term is 2π, and the halved result is π.
        twice += (piece.center - reference).crossProduct(p1 - p0).dotProduct(n) +
                 piece.a.crossProduct(piece.b).dotProduct(n) * sweep;
        break;
      }
      case CurvePiece::kFunction: {
        // Chord polygons of 512 and 1024 pieces, extrapolated (error ∝ h²).
        auto polygon = [&](int steps) {
          double sum = 0;
          AcGePoint3d previous = p0;
          for (int i = 1; i <= steps; ++i) {
            const AcGePoint3d next = piece.pointAt(piece.t0 + (piece.t1 - piece.t0) * i / steps);
            sum += (previous - reference).crossProduct(next - reference).dotProduct(n);
            previous = next;
          }
          return sum;
        };
        const double coarse = polygon(512), fine = polygon(1024);
        // Halving the step leaves a quarter of the error, so fine - coarse is three times what
        // remains in fine.
        twice += fine + (fine - coarse) / 3;
        break;
      }
    }
  }
  // The absolute value makes the result independent of the direction of travel and of the side the
  // normal points to.
  value = std::fabs(twice) / 2;
  return true;
}

// Intersections

namespace {

void addPoint(AcGePoint3dArray& points, const AcGePoint3d& p) {
  // A crossing at a vertex is found by both adjoining pieces and must be reported once.
  for (const AcGePoint3d& q : points)
    if (q.distanceTo(p) <= 10 * onCurveTolerance(p)) return;
  points.append(p);
}

double lineTolerance(const CurvePiece& line, double t) {
  // Turns a distance into parameter units: at a direction of length 10, a tolerance of 1e-9 is
  // 1e-10 in the parameter. The tiny floor prevents a division by zero.
  return parameterSlack(t) + onCurveTolerance(line.origin) / std::max(line.direction.length(), 1e-300);
}

bool lineContains(const CurvePiece& line, double t) {
  if (line.direction.lengthSqrd() == 0) return false;
  return t >= line.t0 - lineTolerance(line, line.t0) && t <= line.t1 + lineTolerance(line, line.t1);
}

double lineParam(const CurvePiece& line, const AcGePoint3d& p) {
  return line.tOrigin + line.direction.dotProduct(p - line.origin) / line.direction.lengthSqrd();
}

void lineLine(const CurvePiece& l1, const CurvePiece& l2, AcGePoint3dArray& out) {
  const AcGeVector3d d1 = l1.direction, d2 = l2.direction;
  const AcGeVector3d n = d1.crossProduct(d2);
  if (n.length() <= 1e-12 * d1.length() * d2.length()) return;  // parallel: no single point
  const AcGeVector3d w = l2.origin - l1.origin;
  const double n2 = n.lengthSqrd();
  // Example: l1 from (0,0) along (1,0) and l2 from (2,-1) along (0,1) give s = 2 and u = 1, both
  // meeting at (2,0). s and u count from the origins, which is why tOrigin is added before the
  // range test.
  const double s = w.crossProduct(d2).dotProduct(n) / n2;
  const double u = w.crossProduct(d1).dotProduct(n) / n2;
  const AcGePoint3d p = l1.origin + d1 * s, q = l2.origin + d2 * u;
  // p and q are the closest points of the two lines; skew lines leave a gap between them and have
  // no intersection.
  if (p.distanceTo(q) > onCurveTolerance(p)) return;
  if (!lineContains(l1, l1.tOrigin + s) || !lineContains(l2, l2.tOrigin + u)) return;
  addPoint(out, p + (q - p) * 0.5);
}

void lineConic(const CurvePiece& line, const CurvePiece& conic, AcGePoint3dArray& out) {
  const AcGeVector3d n = conicNormal(conic);
  const double along = n.dotProduct(line.direction);
  const double tol = onCurveTolerance(conic.center);
  auto accept = [&](const AcGePoint3d& p) {
    double t = 0;
    if (!lineContains(line, lineParam(line, p))) return;
    if (!conicParam(conic, conicAngle(conic, p), t)) return;
    // conicAngle gives an angle for any point, even one inside the circle, so only this distance
    // shows that p is on the curve.
    if (conic.pointAt(t).distanceTo(p) > 10 * tol * std::max(1.0, conic.a.length())) return;
    addPoint(out, p);
  };
  if (std::fabs(along) > 1e-12 * line.direction.length()) {
    // The line crosses the plane once.
    const double s = n.dotProduct(conic.center - line.origin) / along;
    accept(line.origin + line.direction * s);
    return;
  }
  // A line parallel to the conic's plane but away from it cannot meet it.
  if (std::fabs(n.dotProduct(line.origin - conic.center)) > tol) return;
  // In the plane: with q = u·a + v·b the conic is u² + v² = 1.
  const AcGeVector3d q0 = line.origin - conic.center;
  const double a2 = conic.a.lengthSqrd(), b2 = conic.b.lengthSqrd();
  const double u0 = q0.dotProduct(conic.a) / a2, v0 = q0.dotProduct(conic.b) / b2;
  const double du = line.direction.dotProduct(conic.a) / a2, dv = line.direction.dotProduct(conic.b) / b2;
  // Example: the unit circle and a line from (-2,0) along (1,0) give A = 1, B = -4, C = 3 and the
  // roots s = 1 and 3, that is (-1,0) and (1,0).
  const double A = du * du + dv * dv, B = 2 * (u0 * du + v0 * dv), C = u0 * u0 + v0 * v0 - 1;
  const double discriminant = B * B - 4 * A * C;
  // A zero A means the line has no direction. A slightly negative discriminant passes as a
  // tangent; its two equal roots become one point in addPoint.
  if (A == 0 || discriminant < -1e-12 * B * B) return;
  const double root = std::sqrt(std::max(0.0, discriminant));
  for (double s : {(-B - root) / (2 * A), (-B + root) / (2 * A)}) accept(line.origin + line.direction * s);
}

// A function or general piece as chords over its parameter.
std::vector<CurvePiece> chords(const CurvePiece& piece, int count) {
  std::vector<CurvePiece> result;
  AcGePoint3d previous = piece.pointAt(piece.t0);
  for (int i = 1; i <= count; ++i) {
    const double t0 = piece.t0 + (piece.t1 - piece.t0) * (i - 1) / count;
    // The last chord takes t1 itself, so rounding cannot leave it short of the end of the piece.
    const double t1 = i == count ? piece.t1 : piece.t0 + (piece.t1 - piece.t0) * i / count;
    const AcGePoint3d next = piece.pointAt(t1);
    result.push_back(linePiece(previous, next, t0, t1));
    previous = next;
  }
  return result;
}

void pieces(const CurvePiece& p, const CurvePiece& q, AcGePoint3dArray& out);

void conicConic(const CurvePiece& c1, const CurvePiece& c2, AcGePoint3dArray& out) {
  const AcGeVector3d n1 = conicNormal(c1), n2 = conicNormal(c2);
  const double tol = onCurveTolerance(c1.center);
  const bool coplanar = n1.isParallelTo(n2, AcGeTol(tol, 1e-12)) && std::fabs(n1.dotProduct(c2.center - c1.center)) <= tol;
  if (!coplanar) {
    // The line both planes share meets each conic; common points are hits.
    AcGeLine3d common;
    // Parallel planes at a distance share no line, so the conics cannot meet.
    if (!AcGePlane(c1.center, n1).intersectWith(AcGePlane(c2.center, n2), common)) return;
    // The helper line is unbounded, so only the arcs' own ranges decide which points count.
    const CurvePiece line = rayPiece(common.pointOnLine(), common.direction(), -kInfinity, kInfinity);
    AcGePoint3dArray first, second;
    lineConic(line, c1, first);
    lineConic(line, c2, second);
    for (const AcGePoint3d& p : first)
      for (const AcGePoint3d& q : second)
        if (p.distanceTo(q) <= 10 * tol) addPoint(out, p);
    return;
  }
  if (c1.isCircular() && c2.isCircular()) {
    const double r1 = c1.a.length(), r2 = c2.a.length();
    const AcGeVector3d d = c2.center - c1.center;
    const double distance = d.length();
    // No single points exist for circles with a common centre, too far apart, or one inside the
    // other.
    if (distance <= tol || distance > r1 + r2 + tol || distance < std::fabs(r1 - r2) - tol) return;
    // Example: two radii of 5 at a distance of 6 give along = 3 and h = 4, so the points lie 3
    // along the centre line and 4 to either side. Touching circles have h = 0, and addPoint keeps
    // one of the two equal points.
    const double along = (distance * distance + r1 * r1 - r2 * r2) / (2 * distance);
    const double h = std::sqrt(std::max(0.0, r1 * r1 - along * along));
    const AcGeVector3d u = d / distance, v = n1.crossProduct(u);
    for (double sign : {-1.0, 1.0}) {
      const AcGePoint3d p = c1.center + u * along + v * (sign * h);
      double t1 = 0, t2 = 0;
      if (conicParam(c1, conicAngle(c1, p), t1) && conicParam(c2, conicAngle(c2, p), t2)) addPoint(out, p);
    }
    return;
  }
  // Ellipses: sign changes of the second conic's implicit form along the first.
  constexpr int kSteps = 2048;
  // Negative inside the second ellipse, zero on it and positive outside.
  auto implicit = [&](double t) {
    const AcGeVector3d q = c1.pointAt(t) - c2.center;
    const double u = q.dotProduct(c2.a) / c2.a.lengthSqrd(), v = q.dotProduct(c2.b) / c2.b.lengthSqrd();
    return u * u + v * v - 1;
  };
  double previousT = c1.t0, previousF = implicit(c1.t0);
  for (int i = 1; i <= kSteps; ++i) {
    const double t = c1.t0 + (c1.t1 - c1.t0) * i / kSteps;
    const double f = implicit(t);
    if (previousF == 0 || (previousF < 0) != (f < 0)) {
      double lo = previousT, hi = t, flo = previousF;
      // The count of 100 ends the loop where doubles are too coarse for the gap to shrink to
      // 1e-15, as with parameters near 10.
      for (int k = 0; k < 100 && hi - lo > 1e-15; ++k) {  // bisection to the double's resolution
        const double mid = 0.5 * (lo + hi), fm = implicit(mid);
        if ((fm < 0) == (flo < 0)) {
          lo = mid;
          flo = fm;
        } else {
          hi = mid;
        }
      }
      const AcGePoint3d p = c1.pointAt(0.5 * (lo + hi));
      double t2 = 0;
      // p comes from c1's own interval, so only the range of c2 is left to test.
      if (conicParam(c2, conicAngle(c2, p), t2)) addPoint(out, p);
    }
    previousT = t;
    previousF = f;
  }
}

void pieces(const CurvePiece& p, const CurvePiece& q, AcGePoint3dArray& out) {
  using K = CurvePiece::Kind;
  if (p.kind == K::kFunction || q.kind == K::kFunction) {
    // Splines meet through 1024 chords each.
    const std::vector<CurvePiece> first = p.kind == K::kFunction ? chords(p, 1024) : std::vector<CurvePiece>{p};
    const std::vector<CurvePiece> second = q.kind == K::kFunction ? chords(q, 1024) : std::vector<CurvePiece>{q};
    for (const CurvePiece& a : first)
      for (const CurvePiece& b : second) pieces(a, b, out);
    return;
  }
  if (p.kind == K::kLine && q.kind == K::kLine) return lineLine(p, q, out);
  if (p.kind == K::kLine) return lineConic(p, q, out);
  if (q.kind == K::kLine) return lineConic(q, p, out);
  conicConic(p, q, out);
}

}  // namespace

// Appends to points; those already in the array stay and also suppress new points that coincide
// with them.
void intersect(const CurvePath& first, const CurvePath& second, AcGePoint3dArray& points) {
  for (const CurvePiece& p : first.pieces)
    for (const CurvePiece& q : second.pieces) pieces(p, q, points);
}

// Turns two vectors spanning an ellipse into its perpendicular axes. shift is the parameter of
// p·cos t + q·sin t at which the major axis lies, so an old parameter t becomes t - shift on the
// new axes. False means the ellipse has collapsed to a line or a point.
bool principalAxes(const AcGeVector3d& p, const AcGeVector3d& q, AcGeVector3d& major, AcGeVector3d& minor,
                   double& shift) {
  // |E(t)|² with E(t) = p·cos t + q·sin t is extreme where tan 2t = 2 p·q / (p² - q²).
  double s = 0.5 * std::atan2(2 * p.dotProduct(q), p.lengthSqrd() - q.lengthSqrd());
  auto at = [&](double t) { return p * std::cos(t) + q * std::sin(t); };
  major = at(s);
  minor = at(s + AcGe::kPi / 2);
  // The half angle from atan2 already points at the maximum: p = (1,0), q = (0,2) gives s = π/2
  // and major (0,2). The swap only matters when rounding reverses nearly equal axes.
  if (minor.length() > major.length()) {
    s += AcGe::kPi / 2;
    major = at(s);
    minor = at(s + AcGe::kPi / 2);
  }
  shift = s;
  return minor.length() > 1e-12 * major.length() && major.length() > 0;
}

}  // namespace acad::detail
