// Surfaces: triangles against CGAL's triangulation, elevations and samples
// against the planes of the triangles, holes and the outside.
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "CivilFixture.h"

namespace {

using namespace civiltest;
using acad::AcGePoint3d;
using com::ComPtr;

using Triangles = std::set<std::array<int, 3>>;

std::array<int, 3> sorted(int a, int b, int c) {
  std::array<int, 3> t{a, b, c};
  std::sort(t.begin(), t.end());
  return t;
}

// CGAL with exact constructions, run apart from the stand-in.
Triangles cgalTriangles(const std::vector<AcGePoint3d>& points) {
  using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
  CGAL::Delaunay_triangulation_2<Kernel> triangulation;
  std::map<std::pair<double, double>, int> index;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    triangulation.insert(Kernel::Point_2(points[i].x, points[i].y));
    index[{points[i].x, points[i].y}] = i;
  }
  Triangles result;
  for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end(); ++face) {
    int corner[3];
    for (int k = 0; k < 3; ++k) {
      const auto& p = face->vertex(k)->point();
      corner[k] = index.at({CGAL::to_double(p.x()), CGAL::to_double(p.y())});
    }
    result.insert(sorted(corner[0], corner[1], corner[2]));
  }
  return result;
}

std::vector<AcGePoint3d> randomPoints(int n) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(0, 100), height(50, 60);
  std::vector<AcGePoint3d> points;
  for (int i = 0; i < n; ++i) points.emplace_back(coordinate(random), coordinate(random), height(random));
  return points;
}

// The plane of a triangle at x, y.
double planeAt(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, double x, double y) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  return a.z - (nx * (x - a.x) + ny * (y - a.y)) / nz;
}

// The triangle whose plan holds x, y (with a small margin), or -1.
int triangleAt(const std::vector<AcGePoint3d>& p, const std::vector<civil::Triangle>& triangles, double x, double y) {
  for (int t = 0; t < static_cast<int>(triangles.size()); ++t) {
    const AcGePoint3d &a = p[triangles[t].a], &b = p[triangles[t].b], &c = p[triangles[t].c];
    auto side = [&](const AcGePoint3d& u, const AcGePoint3d& v) {
      return (v.x - u.x) * (y - u.y) - (v.y - u.y) * (x - u.x);
    };
    const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    const double margin = 1e-7;
    if ((s1 >= -margin && s2 >= -margin && s3 >= -margin) || (s1 <= margin && s2 <= margin && s3 <= margin)) return t;
  }
  return -1;
}

ComPtr<civil::IAeccSurface> surfaceOf(ComPtr<civil::IAeccDatabase> db, acad::AcDbObjectId id) {
  ComPtr<com::IDispatch> object;
  db->ObjectIdToObject(id.asOldId(), &object);
  return ComPtr<civil::IAeccSurface>(object.get());
}

TEST_F(CivilTest, SurfaceTrianglesAreCgalsDelaunayTriangles) {
  const std::vector<AcGePoint3d> points = randomPoints(400);
  const acad::AcDbObjectId id = civil::addTinSurface(database, L"Gelände", points);
  Triangles made;
  for (const civil::Triangle& t : civil::surfaceTriangles(id)) made.insert(sorted(t.a, t.b, t.c));
  EXPECT_EQ(made, cgalTriangles(points));
  EXPECT_EQ(civil::surfacePoints(id).size(), points.size());
}

TEST_F(CivilTest, ElevationsAndSamplesLieOnTheTrianglesPlanes) {
  const std::vector<AcGePoint3d> points = randomPoints(300);
  const acad::AcDbObjectId id = civil::addTinSurface(database, L"Gelände", points);
  const std::vector<civil::Triangle> triangles = civil::surfaceTriangles(id);
  ComPtr<civil::IAeccSurface> surface = surfaceOf(land(), id);
  ASSERT_TRUE(surface);

  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(5, 95);
  for (int i = 0; i < 50; ++i) {
    const double x = coordinate(random), y = coordinate(random);
    const int t = triangleAt(points, triangles, x, y);
    if (t < 0) continue;
    double z = 0;
    ASSERT_EQ(surface->FindElevationAtXY(x, y, &z), com::S_OK);
    EXPECT_NEAR(z, planeAt(points[triangles[t].a], points[triangles[t].b], points[triangles[t].c], x, y), 1e-9);
  }

  const double x1 = 3, y1 = 7, x2 = 96, y2 = 91;
  com::VARIANT samples;
  ASSERT_EQ(surface->SampleElevations(x1, y1, x2, y2, &samples), com::S_OK);
  const std::vector<double> values = doubles(samples);
  ASSERT_EQ(values.size() % 3, 0u);
  ASSERT_GT(values.size(), 30u);
  double lastAlong = -1;
  for (std::size_t i = 0; i < values.size(); i += 3) {
    const double x = values[i], y = values[i + 1], z = values[i + 2];
    const double along = std::hypot(x - x1, y - y1);
    EXPECT_GT(along, lastAlong) << "in order from the start, one point per place";
    lastAlong = along;
    EXPECT_NEAR((x - x1) * (y2 - y1) - (y - y1) * (x2 - x1), 0, 1e-9) << "on the segment";
    const int t = triangleAt(points, triangles, x, y);
    ASSERT_GE(t, 0);
    EXPECT_NEAR(z, planeAt(points[triangles[t].a], points[triangles[t].b], points[triangles[t].c], x, y), 1e-9);
  }
}

TEST_F(CivilTest, OutsideFailsAndHolesAnswerMinus100000) {
  // Two triangles of a square from given triangles.
  const acad::AcDbObjectId id = civil::addTriangleSurface(
      database, L"Platz", {{0, 0, 10}, {10, 0, 10}, {10, 10, 20}, {0, 10, 20}}, {{0, 1, 2}, {0, 2, 3}});
  ComPtr<civil::IAeccSurface> surface = surfaceOf(land(), id);
  double z = 0;
  EXPECT_EQ(surface->FindElevationAtXY(5, 2, &z), com::S_OK);
  EXPECT_NEAR(z, 12, 1e-12);
  EXPECT_TRUE(com::FAILED(surface->FindElevationAtXY(11, 5, &z)));
  ASSERT_TRUE(civil::addSurfaceHole(id, {{4, 4, 0}, {6, 4, 0}, {6, 6, 0}, {4, 6, 0}}));
  ASSERT_EQ(surface->FindElevationAtXY(5, 5, &z), com::S_OK);
  EXPECT_EQ(z, -100000);
  ASSERT_EQ(surface->FindElevationAtXY(1, 8, &z), com::S_OK);
  EXPECT_NEAR(z, 18, 1e-12);

  com::VARIANT points;
  ASSERT_EQ(surface->get_Points(&points), com::S_OK);
  EXPECT_EQ(doubles(points), (std::vector<double>{0, 0, 10, 10, 0, 10, 10, 10, 20, 0, 10, 20}));
  com::BSTR name = nullptr;
  ASSERT_EQ(surface->get_Name(&name), com::S_OK);
  EXPECT_EQ(text(name), L"Platz");
}

TEST_F(CivilTest, XyzAndTriangleFiles) {
  std::string error;
  const acad::AcDbObjectId bowl =
      civil::loadXyzSurface(database, L"Gelände", std::string(QOR_TEST_DATA_DIR) + "/civil/bowl.xyz", &error);
  ASSERT_FALSE(bowl.isNull()) << error;
  EXPECT_EQ(civil::describe(database).front(), L"Gelände: 2601 Punkte, 5000 Dreiecke");
  EXPECT_TRUE(civil::loadXyzSurface(database, L"X", "/nonexistent.xyz", &error).isNull());
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  EXPECT_TRUE(
      civil::loadTriangleSurface(database, L"X", std::string(QOR_TEST_DATA_DIR) + "/civil/bowl.xyz", &error).isNull())
      << "a triangle file has nine numbers a line";
  const acad::AcDbObjectId square =
      civil::loadTriangleSurface(database, L"Platz", std::string(QOR_TEST_DATA_DIR) + "/civil/square.tri", &error);
  ASSERT_FALSE(square.isNull()) << error;
  EXPECT_EQ(civil::surfacePoints(square).size(), 4u) << "corners shared by triangles are one point";
  EXPECT_EQ(civil::surfaceTriangles(square).size(), 2u);
  double z = 0;
  ASSERT_EQ(surfaceOf(land(), square)->FindElevationAtXY(5, 2, &z), com::S_OK);
  EXPECT_NEAR(z, 12, 1e-12);
  EXPECT_NE(error.find(":2: not 9 numbers"), std::string::npos) << error;
}

}  // namespace
