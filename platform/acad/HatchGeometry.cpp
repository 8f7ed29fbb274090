#include "platform/acad/HatchGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/acad/CurvePath.h"

namespace acad::detail {

namespace {

// A circular or elliptic arc as c + A·cos t + B·sin t for t from t0 to t1.
struct Conic {
  AcGePoint2d c;
  AcGeVector2d a, b;
  double t0 = 0, t1 = 0;
  AcGePoint2d at(double t) const { return c + a * std::cos(t) + b * std::sin(t); }
};

AcGeVector2d perp(const AcGeVector2d& v) { return {-v.y, v.x}; }

bool conicOf(const AcGeCurve2d& edge, Conic& conic) {
  if (edge.type() == AcGe::kCircArc2d) {
    const auto& arc = static_cast<const AcGeCircArc2d&>(edge);
    const AcGeVector2d ref = arc.refVec() * arc.radius();
    conic = {arc.center(), ref, perp(ref) * (arc.isClockWise() ? -1.0 : 1.0), arc.startAng(), arc.endAng()};
    return true;
  }
  if (edge.type() == AcGe::kEllipArc2d) {
    const auto& arc = static_cast<const AcGeEllipArc2d&>(edge);
    conic = {arc.center(), arc.majorAxis() * arc.majorRadius(), arc.minorAxis() * arc.minorRadius(), arc.startAng(),
             arc.endAng()};
    return true;
  }
  return false;
}

AcGeVector3d in3d(const AcGeVector2d& v) { return {v.x, v.y, 0}; }

// The arc class that fits: a circle's arc when A and B are equal and at right
// angles, an elliptic arc otherwise.
std::unique_ptr<AcGeCurve2d> fromConic(const Conic& conic) {
  const double ra = conic.a.length(), rb = conic.b.length();
  const double size = std::max(ra, rb);
  if (std::fabs(ra - rb) <= 1e-12 * size && std::fabs(conic.a.dotProduct(conic.b)) <= 1e-12 * size * size) {
    const bool clockwise = conic.a.crossProduct(conic.b) < 0;
    return std::make_unique<AcGeCircArc2d>(conic.c, ra, conic.t0, conic.t1, conic.a / ra, clockwise);
  }
  AcGeVector3d major, minor;
  double shift = 0;
  principalAxes(in3d(conic.a), in3d(conic.b), major, minor, shift);
  const AcGeVector2d u(major.x, major.y), v(minor.x, minor.y);
  return std::make_unique<AcGeEllipArc2d>(conic.c, u / u.length(), v / v.length(), u.length(), v.length(),
                                          conic.t0 - shift, conic.t1 - shift);
}

}  // namespace

int edgeType(const AcGeCurve2d& edge) {
  switch (edge.type()) {
    case AcGe::kLineSeg2d:
      return AcDbHatch::kLine;
    case AcGe::kCircArc2d:
      return AcDbHatch::kCirArc;
    case AcGe::kEllipArc2d:
      return AcDbHatch::kEllArc;
    case AcGe::kNurbCurve2d:
      return AcDbHatch::kSpline;
    default:
      return 0;
  }
}

std::unique_ptr<AcGeCurve2d> copyEdge(const void* edge, int type) {
  if (!edge) return nullptr;
  switch (type) {
    case AcDbHatch::kLine:
      return std::make_unique<AcGeLineSeg2d>(*static_cast<const AcGeLineSeg2d*>(edge));
    case AcDbHatch::kCirArc:
      return std::make_unique<AcGeCircArc2d>(*static_cast<const AcGeCircArc2d*>(edge));
    case AcDbHatch::kEllArc:
      return std::make_unique<AcGeEllipArc2d>(*static_cast<const AcGeEllipArc2d*>(edge));
    case AcDbHatch::kSpline:
      return std::make_unique<AcGeNurbCurve2d>(*static_cast<const AcGeNurbCurve2d*>(edge));
    default:
      return nullptr;
  }
}

AcGePoint2d edgeStart(const AcGeCurve2d& edge) {
  AcGeInterval interval;
  edge.getInterval(interval);
  return edge.evalPoint(interval.lowerBound());
}

AcGePoint2d edgeEnd(const AcGeCurve2d& edge) {
  AcGeInterval interval;
  edge.getInterval(interval);
  return edge.evalPoint(interval.upperBound());
}

std::vector<std::unique_ptr<AcGeCurve2d>> loopEdges(const HatchLoop& loop) {
  std::vector<std::unique_ptr<AcGeCurve2d>> edges;
  if (!loop.isPolyline()) {
    for (const auto& edge : loop.edges) edges.push_back(std::unique_ptr<AcGeCurve2d>(
        static_cast<AcGeCurve2d*>(edge->copy())));
    return edges;
  }
  const int n = loop.vertices.length();
  for (int i = 0; i < n; ++i) {
    const AcGePoint2d& p = loop.vertices[i];
    const AcGePoint2d& q = loop.vertices[(i + 1) % n];
    if (p.isEqualTo(q)) continue;
    const double bulge = i < loop.bulges.length() ? loop.bulges[i] : 0;
    if (bulge == 0) {
      edges.push_back(std::make_unique<AcGeLineSeg2d>(p, q));
      continue;
    }
    // A clockwise segment runs from p to q as the reversal of the arc from q to p.
    auto arc = std::make_unique<AcGeCircArc2d>(p, q, bulge, true);
    if (bulge < 0) arc->reverseParam();
    edges.push_back(std::move(arc));
  }
  return edges;
}

double signedArea(const HatchLoop& loop) {
  double twice = 0;
  for (const auto& edge : loopEdges(loop)) {
    Conic conic;
    if (edge->type() == AcGe::kLineSeg2d) {
      const AcGePoint2d p = edgeStart(*edge), q = edgeEnd(*edge);
      twice += p.x * q.y - q.x * p.y;
    } else if (conicOf(*edge, conic)) {
      // ∫ (P × P') dt for P = c + A cos t + B sin t, in closed form.
      const AcGeVector2d c = conic.c.asVector();
      const AcGeVector2d chord = conic.a * (std::cos(conic.t1) - std::cos(conic.t0)) +
                                 conic.b * (std::sin(conic.t1) - std::sin(conic.t0));
      twice += c.crossProduct(chord) + conic.a.crossProduct(conic.b) * (conic.t1 - conic.t0);
    } else {
      // Splines: the polygon of fine samples.
      AcGePoint2dArray points;
      edge->getSamplePoints(513, points);
      for (int i = 0; i + 1 < points.length(); ++i)
        twice += points[i].x * points[i + 1].y - points[i + 1].x * points[i].y;
    }
  }
  return twice / 2;
}

std::vector<AcGePoint2d> outline(const HatchLoop& loop) {
  std::vector<AcGePoint2d> points;
  for (const auto& edge : loopEdges(loop)) {
    AcGeInterval interval;
    edge->getInterval(interval);
    int steps = 1;
    if (edge->type() == AcGe::kNurbCurve2d) steps = 64;
    if (edge->type() == AcGe::kCircArc2d || edge->type() == AcGe::kEllipArc2d)
      steps = std::max(2, static_cast<int>(std::ceil(interval.length() / (AcGe::kPi / 90))));
    for (int i = 0; i < steps; ++i)
      points.push_back(edge->evalPoint(interval.lowerBound() + interval.length() * i / steps));
  }
  if (!points.empty()) points.push_back(points.front());
  return points;
}

bool insidePolygon(const std::vector<AcGePoint2d>& polygon, const AcGePoint2d& point) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const AcGePoint2d& a = polygon[i];
    const AcGePoint2d& b = polygon[j];
    if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

std::vector<int> nestingDepths(const std::vector<HatchLoop>& loops) {
  std::vector<std::vector<AcGePoint2d>> outlines;
  for (const HatchLoop& loop : loops) outlines.push_back(outline(loop));
  std::vector<int> depths(loops.size(), 0);
  for (size_t i = 0; i < loops.size(); ++i) {
    if (outlines[i].empty()) continue;
    // A point of the loop off its corners: the middle of its first step.
    const AcGePoint2d probe = outlines[i][0] + (outlines[i][1] - outlines[i][0]) * 0.5;
    for (size_t j = 0; j < loops.size(); ++j)
      if (j != i && outlines[j].size() > 2 && insidePolygon(outlines[j], probe)) ++depths[i];
  }
  return depths;
}

std::unique_ptr<AcGeCurve2d> mapEdge(const AcGeCurve2d& edge, const PlanarTransform& map) {
  Conic conic;
  if (edge.type() == AcGe::kLineSeg2d)
    return std::make_unique<AcGeLineSeg2d>(map.apply(edgeStart(edge)), map.apply(edgeEnd(edge)));
  if (conicOf(edge, conic)) {
    conic.c = map.apply(conic.c);
    conic.a = map.apply(conic.a);
    conic.b = map.apply(conic.b);
    return fromConic(conic);
  }
  if (edge.type() == AcGe::kNurbCurve2d) {
    auto spline = std::make_unique<AcGeNurbCurve2d>(static_cast<const AcGeNurbCurve2d&>(edge));
    for (int i = 0; i < spline->numControlPoints(); ++i)
      spline->setControlPointAt(i, map.apply(spline->controlPointAt(i)));
    return spline;
  }
  return nullptr;
}

}  // namespace acad::detail
