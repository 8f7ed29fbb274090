#include "platform/civil/CivilGeometry.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace civil::geometry {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<std::int32_t, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;

// Plan tolerance of the point-in-triangle test, relative to the triangle's size.
constexpr double kInsideTolerance = 1e-12;

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool insidePolygon(const AcGePoint3d* begin, const AcGePoint3d* end, double x, double y) {
  bool inside = false;
  const std::size_t n = static_cast<std::size_t>(end - begin);
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const AcGePoint3d& a = begin[i];
    const AcGePoint3d& b = begin[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace

std::vector<std::int32_t> triangulate(const std::vector<AcGePoint3d>& points) {
  std::vector<std::pair<Kernel::Point_2, std::int32_t>> input;
  input.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    input.emplace_back(Kernel::Point_2(points[i].x, points[i].y), static_cast<std::int32_t>(i));
  Delaunay triangulation(input.begin(), input.end());
  std::vector<std::int32_t> triangles;
  triangles.reserve(triangulation.number_of_faces() * 3);
  for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end(); ++face)
    for (int corner = 0; corner < 3; ++corner) triangles.push_back(face->vertex(corner)->info());
  return triangles;
}

bool insideHole(const SurfaceData& surface, double x, double y) {
  const AcGePoint3d* begin = surface.holes.data();
  const AcGePoint3d* end = begin + surface.holes.size();
  while (begin < end) {
    const AcGePoint3d* stop = std::find_if(begin, end, [](const AcGePoint3d& p) { return std::isnan(p.x); });
    if (stop - begin >= 3 && insidePolygon(begin, stop, x, y)) return true;
    begin = stop == end ? end : stop + 1;
  }
  return false;
}

void removeTrianglesInHoles(SurfaceData& surface) {
  std::vector<std::int32_t> kept;
  for (std::size_t t = 0; t + 2 < surface.triangles.size(); t += 3) {
    const AcGePoint3d& a = surface.points[surface.triangles[t]];
    const AcGePoint3d& b = surface.points[surface.triangles[t + 1]];
    const AcGePoint3d& c = surface.points[surface.triangles[t + 2]];
    if (insideHole(surface, (a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3)) continue;
    kept.insert(kept.end(), surface.triangles.begin() + t, surface.triangles.begin() + t + 3);
  }
  surface.triangles = std::move(kept);
}

Where elevationAt(const SurfaceData& surface, double x, double y, double& z) {
  if (insideHole(surface, x, y)) {
    z = kHoleElevation;
    return Where::kInHole;
  }
  for (std::size_t t = 0; t + 2 < surface.triangles.size(); t += 3) {
    const AcGePoint3d& a = surface.points[surface.triangles[t]];
    const AcGePoint3d& b = surface.points[surface.triangles[t + 1]];
    const AcGePoint3d& c = surface.points[surface.triangles[t + 2]];
    const double doubleArea = cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
    if (doubleArea == 0) continue;
    // Barycentric weights, signed by the triangle's orientation.
    const double wa = cross(b.x - x, b.y - y, c.x - x, c.y - y) / doubleArea;
    const double wb = cross(c.x - x, c.y - y, a.x - x, a.y - y) / doubleArea;
    const double wc = 1 - wa - wb;
    if (wa < -kInsideTolerance || wb < -kInsideTolerance || wc < -kInsideTolerance) continue;
    z = wa * a.z + wb * b.z + wc * c.z;
    return Where::kOnSurface;
  }
  return Where::kOutside;
}

std::vector<AcGePoint3d> sampleElevations(const SurfaceData& surface, double x1, double y1, double x2, double y2) {
  struct Sample {
    double along;
    AcGePoint3d point;
  };
  std::vector<Sample> samples;
  double z = 0;
  if (elevationAt(surface, x1, y1, z) == Where::kOnSurface) samples.push_back({0, {x1, y1, z}});
  if (elevationAt(surface, x2, y2, z) == Where::kOnSurface) samples.push_back({1, {x2, y2, z}});

  std::set<std::pair<std::int32_t, std::int32_t>> edges;
  for (std::size_t t = 0; t + 2 < surface.triangles.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      const std::int32_t p = surface.triangles[t + k];
      const std::int32_t q = surface.triangles[t + (k + 1) % 3];
      edges.emplace(std::min(p, q), std::max(p, q));
    }
  const double dx = x2 - x1, dy = y2 - y1;
  for (const auto& [p, q] : edges) {
    const AcGePoint3d& a = surface.points[p];
    const AcGePoint3d& b = surface.points[q];
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double denominator = cross(dx, dy, ex, ey);
    if (denominator == 0) continue;  // parallel: its ends are met by the other edges
    const double along = cross(a.x - x1, a.y - y1, ex, ey) / denominator;
    const double onEdge = cross(a.x - x1, a.y - y1, dx, dy) / denominator;
    if (along < 0 || along > 1 || onEdge < 0 || onEdge > 1) continue;
    samples.push_back({along, {x1 + along * dx, y1 + along * dy, a.z + onEdge * (b.z - a.z)}});
  }
  std::stable_sort(samples.begin(), samples.end(), [](const Sample& l, const Sample& r) { return l.along < r.along; });
  // A segment through a corner meets every edge there: one point per place.
  const double length = std::hypot(dx, dy);
  std::vector<AcGePoint3d> result;
  double last = -1;
  for (const Sample& sample : samples) {
    if (!result.empty() && (sample.along - last) * length < 1e-9) continue;
    result.push_back(sample.point);
    last = sample.along;
  }
  return result;
}

namespace {

struct Nearest {
  std::size_t segment = 0;
  double along = 0;     // parameter on the segment, not clamped
  double distance = 0;  // to the clamped place
};

Nearest nearestPlace(const std::vector<AcGePoint3d>& v, double x, double y) {
  Nearest best;
  bool found = false;
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    const double dx = v[i + 1].x - v[i].x, dy = v[i + 1].y - v[i].y;
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared == 0) continue;
    const double along = ((x - v[i].x) * dx + (y - v[i].y) * dy) / lengthSquared;
    const double clamped = std::clamp(along, 0.0, 1.0);
    const double distance = std::hypot(x - (v[i].x + clamped * dx), y - (v[i].y + clamped * dy));
    if (!found || distance < best.distance) {
      best = {i, along, distance};
      found = true;
    }
  }
  if (!found) best.segment = v.size();
  return best;
}

double segmentLength(const std::vector<AcGePoint3d>& v, std::size_t i) {
  return std::hypot(v[i + 1].x - v[i].x, v[i + 1].y - v[i].y);
}

}  // namespace

double endStation(const AlignmentData& alignment) {
  double station = alignment.startStation;
  for (std::size_t i = 0; i + 1 < alignment.vertices.size(); ++i) station += segmentLength(alignment.vertices, i);
  return station;
}

int stationOffset(const AlignmentData& alignment, double x, double y, double& station, double& offset) {
  const std::vector<AcGePoint3d>& v = alignment.vertices;
  const Nearest nearest = nearestPlace(v, x, y);
  if (nearest.segment >= v.size()) return -1;
  const std::size_t i = nearest.segment;
  const double length = segmentLength(v, i);
  double before = alignment.startStation;
  for (std::size_t k = 0; k < i; ++k) before += segmentLength(v, k);
  const bool beyondStart = i == 0 && nearest.along < 0;
  const bool beyondEnd = i + 2 == v.size() && nearest.along > 1;
  const double along = beyondStart || beyondEnd ? nearest.along : std::clamp(nearest.along, 0.0, 1.0);
  station = before + along * length;
  const double dx = (v[i + 1].x - v[i].x) / length, dy = (v[i + 1].y - v[i].y) / length;
  const double side = cross(dx, dy, x - v[i].x, y - v[i].y);  // positive on the left
  const double distance = beyondStart || beyondEnd ? std::abs(side) : nearest.distance;
  offset = side > 0 ? -distance : distance;
  return beyondStart || beyondEnd ? 1 : 0;
}

bool pointAt(const AlignmentData& alignment, double station, double offset, double& x, double& y) {
  const std::vector<AcGePoint3d>& v = alignment.vertices;
  constexpr double kStationTolerance = 1e-9;
  if (v.size() < 2 || station < alignment.startStation - kStationTolerance ||
      station > endStation(alignment) + kStationTolerance)
    return false;
  double before = alignment.startStation;
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    const double length = segmentLength(v, i);
    if (length == 0) continue;
    if (station <= before + length + kStationTolerance || i + 2 == v.size()) {
      const double dx = (v[i + 1].x - v[i].x) / length, dy = (v[i + 1].y - v[i].y) / length;
      const double s = station - before;
      x = v[i].x + s * dx + offset * dy;
      y = v[i].y + s * dy - offset * dx;
      return true;
    }
    before += length;
  }
  return false;
}

double area(const std::vector<AcGePoint3d>& outline) {
  double twice = 0;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
    twice += cross(outline[j].x, outline[j].y, outline[i].x, outline[i].y);
  return std::abs(twice) / 2;
}

double perimeter(const std::vector<AcGePoint3d>& outline) {
  double sum = 0;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
    sum += std::hypot(outline[i].x - outline[j].x, outline[i].y - outline[j].y);
  return sum;
}

}  // namespace civil::geometry
