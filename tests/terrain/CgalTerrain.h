// CGAL as the peer of the terrain meshes: a Delaunay triangulation in plan of
// random points with heights over a square, and its finite faces as corner
// triples in CGAL's own corner order, for drawing as 3D faces.
//
// The points lie jittered about a grid, with the square's border drawn as
// points on its four sides, so that no face is a sliver: the meshes' inside
// test is an absolute area bound, which a sliver's extended edges can pass.
// Heights are smooth hills rounded to centimetres, so that a level between two
// centimetres lies at least 5 mm from every corner and a whole centimetre runs
// through vertices.
#pragma once

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Projection_traits_xy_3.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "platform/acad/ge/GePoint3d.h"

namespace qortest {

using CgalKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalPlanTraits = CGAL::Projection_traits_xy_3<CgalKernel>;
using CgalDelaunay = CGAL::Delaunay_triangulation_2<CgalPlanTraits>;
using CgalPoint = CgalKernel::Point_3;

inline double terrainHeight(double x, double y) {
  const double z = 20 + 3 * std::sin(x / 150) * std::cos(y / 190) + 2 * std::sin((x - y) / 110);
  return std::round(z * 100) / 100;
}

// About count points over the square [0, side]^2.
inline std::vector<CgalPoint> terrainPoints(int count, double side, unsigned seed) {
  std::mt19937 random(seed);
  const int perSide = static_cast<int>(std::sqrt(static_cast<double>(count)));
  const double step = side / perSide;
  std::uniform_real_distribution<double> jitter(-0.3 * step, 0.3 * step);
  std::uniform_real_distribution<double> along(0, side);
  std::vector<CgalPoint> points;
  points.reserve(static_cast<size_t>(perSide) * perSide + 4 * perSide);
  for (int i = 0; i < perSide; ++i) {
    for (int j = 0; j < perSide; ++j) {
      const double x = (i + 0.5) * step + jitter(random), y = (j + 0.5) * step + jitter(random);
      points.emplace_back(x, y, terrainHeight(x, y));
    }
  }
  for (int k = 0; k < perSide; ++k) {
    const double t = (k + 0.5) * step;
    for (const auto& [x, y] : {std::pair{t, 0.0}, std::pair{t, side}, std::pair{0.0, t}, std::pair{side, t}})
      points.emplace_back(x, y, terrainHeight(x, y));
  }
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{side, 0.0}, std::pair{side, side}, std::pair{0.0, side}})
    points.emplace_back(x, y, terrainHeight(x, y));
  return points;
}

inline acad::AcGePoint3d toPoint(const CgalPoint& p) { return {p.x(), p.y(), p.z()}; }

// The finite faces in CGAL's order, each as its three corners.
inline std::vector<std::array<acad::AcGePoint3d, 3>> faceCorners(const CgalDelaunay& triangulation,
                                                                 std::vector<CgalDelaunay::Face_handle>* faces) {
  std::vector<std::array<acad::AcGePoint3d, 3>> corners;
  corners.reserve(triangulation.number_of_faces());
  for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end(); ++face) {
    corners.push_back(
        {toPoint(face->vertex(0)->point()), toPoint(face->vertex(1)->point()), toPoint(face->vertex(2)->point())});
    if (faces) faces->push_back(face);
  }
  return corners;
}

// The water below a level by CGAL: each face's edges cut with the level's
// plane, the submerged polygon summed as a fan of (level - mean height) x
// plan area.
inline double cgalVolumeBelow(const std::vector<std::array<acad::AcGePoint3d, 3>>& faces, double level) {
  using K = CgalKernel;
  const K::Plane_3 plane(K::Point_3(0, 0, level), K::Vector_3(0, 0, 1));
  double volume = 0;
  std::vector<K::Point_3> below;
  for (const auto& f : faces) {
    const K::Point_3 c[3] = {{f[0].x, f[0].y, f[0].z}, {f[1].x, f[1].y, f[1].z}, {f[2].x, f[2].y, f[2].z}};
    if (!CGAL::do_intersect(K::Triangle_3(c[0], c[1], c[2]), plane) && c[0].z() > level) continue;
    below.clear();
    for (int e = 0; e < 3; ++e) {
      const K::Point_3 &p = c[e], &q = c[(e + 1) % 3];
      if (p.z() <= level) below.push_back(p);
      if ((p.z() < level) != (q.z() < level) && p.z() != level && q.z() != level)
        if (const auto cut = CGAL::intersection(K::Segment_3(p, q), plane))
          if (const auto* point = boost::get<K::Point_3>(&*cut)) below.push_back(*point);
    }
    for (size_t i = 1; i + 1 < below.size(); ++i) {
      const K::Point_3 &a = below[0], &b = below[i], &d = below[i + 1];
      const double area = std::fabs((b.x() - a.x()) * (d.y() - a.y()) - (d.x() - a.x()) * (b.y() - a.y())) / 2;
      volume += area * (level - (a.z() + b.z() + d.z()) / 3);
    }
  }
  return volume;
}

// The plan corners of a triangle in a fixed order: the same triangle from any
// source (CGAL's faces, meshes, surfaces) has the same key.
using PlanCornerKey = std::array<double, 6>;
inline PlanCornerKey planKeyOf(const acad::AcGePoint3d& a, const acad::AcGePoint3d& b, const acad::AcGePoint3d& c) {
  std::array<std::pair<double, double>, 3> corners{{{a.x, a.y}, {b.x, b.y}, {c.x, c.y}}};
  std::sort(corners.begin(), corners.end());
  return {corners[0].first,  corners[0].second, corners[1].first,
          corners[1].second, corners[2].first,  corners[2].second};
}
inline PlanCornerKey planKeyOf(const CgalDelaunay::Face_handle& f) {
  return planKeyOf(toPoint(f->vertex(0)->point()), toPoint(f->vertex(1)->point()), toPoint(f->vertex(2)->point()));
}

}  // namespace qortest
