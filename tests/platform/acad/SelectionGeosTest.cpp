// Window and crossing selection against GEOS: on the outlines the selection
// samples, an entity is in a window exactly when GEOS finds its outline within
// the polygon, and in a crossing exactly when GEOS finds that they intersect.
#include <geos_c.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/SelectionGeometry.h"
#include "tests/platform/acad/InputFixture.h"

namespace {

using namespace acad;
using Ids = std::vector<AcDbObjectId>;

class GeosContext {
 public:
  GeosContext() : handle_(GEOS_init_r()) {}
  ~GeosContext() { GEOS_finish_r(handle_); }
  GeosContext(const GeosContext&) = delete;
  GeosContext& operator=(const GeosContext&) = delete;
  GEOSContextHandle_t get() const { return handle_; }

 private:
  GEOSContextHandle_t handle_;
};

GEOSCoordSequence* sequence(GEOSContextHandle_t geos, const std::vector<AcGePoint2d>& points) {
  GEOSCoordSequence* coordinates = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(points.size()), 2);
  for (size_t i = 0; i < points.size(); ++i)
    GEOSCoordSeq_setXY_r(geos, coordinates, static_cast<unsigned>(i), points[i].x, points[i].y);
  return coordinates;
}

GEOSGeometry* outlineGeometry(GEOSContextHandle_t geos, const detail::SelectionOutline& outline) {
  if (outline.points.size() == 1)
    return GEOSGeom_createPointFromXY_r(geos, outline.points[0].x, outline.points[0].y);
  return GEOSGeom_createLineString_r(geos, sequence(geos, outline.points));
}

GEOSGeometry* polygonGeometry(GEOSContextHandle_t geos, std::vector<AcGePoint2d> corners) {
  corners.push_back(corners.front());
  return GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, sequence(geos, corners)), nullptr, 0);
}

class SelectionAgainstGeos : public acadtest::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    std::mt19937 random(20240517);
    std::uniform_real_distribution<double> where(0, 1000), size(1, 30), angle(0, AcGe::k2Pi), bulge(-1.5, 1.5);
    for (int i = 0; i < 2000; ++i) {
      const AcGePoint3d at(where(random), where(random), 0);
      AcDbEntity* entity = nullptr;
      switch (i % 5) {
        case 0: {
          const double a = angle(random), length = size(random);
          entity = new AcDbLine(at, at + AcGeVector3d(std::cos(a), std::sin(a), 0) * length);
          break;
        }
        case 1:
          entity = new AcDbCircle(at, size(random) / 2);
          break;
        case 2:
          entity = new AcDbArc(at, size(random) / 2, angle(random), angle(random));
          break;
        case 3: {
          auto* text = new AcDbText(at, L"Schacht", size(random) / 5);
          text->setRotation(angle(random));
          entity = text;
          break;
        }
        default: {
          auto* polyline = new AcDbPolyline;
          AcGePoint2d vertex(at.x, at.y);
          const unsigned int vertices = 2 + static_cast<unsigned int>(i % 4);
          for (unsigned int v = 0; v < vertices; ++v) {
            polyline->addVertexAt(v, vertex, v % 2 ? bulge(random) : 0);
            const double a = angle(random);
            vertex += AcGeVector2d(std::cos(a), std::sin(a)) * size(random);
          }
          polyline->setClosed(i % 3 == 0);
          entity = polyline;
        }
      }
      ids.push_back(add(entity));
      AcDbEntity* added = nullptr;
      acdbOpenObject(added, ids.back(), kForRead);
      detail::SelectionOutline outline;
      EXPECT_TRUE(detail::selectionOutline(*added, outline));
      added->close();
      outlines.push_back(outlineGeometry(geos.get(), outline));
    }
  }
  void TearDown() override {
    for (GEOSGeometry* outline : outlines) GEOSGeom_destroy_r(geos.get(), outline);
    InputTest::TearDown();
  }

  // The entities whose outlines GEOS finds within or intersecting the polygon.
  Ids expected(const std::vector<AcGePoint2d>& corners, bool crossing) const {
    GEOSGeometry* polygon = polygonGeometry(geos.get(), corners);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos.get(), polygon);
    Ids found;
    for (size_t i = 0; i < ids.size(); ++i) {
      const char inside = crossing ? GEOSPreparedIntersects_r(geos.get(), prepared, outlines[i])
                                   : GEOSPreparedContains_r(geos.get(), prepared, outlines[i]);
      EXPECT_NE(inside, 2) << "GEOS failed";
      if (inside == 1) found.push_back(ids[i]);
    }
    GEOSPreparedGeom_destroy_r(geos.get(), prepared);
    GEOSGeom_destroy_r(geos.get(), polygon);
    return found;
  }

  static Ids selected(const wchar_t* mode, const void* pt1, const void* pt2) {
    ads_name set;
    Ids found;
    if (acedSSGet(mode, pt1, pt2, nullptr, set) != RTNORM) return found;
    int32_t length = 0;
    acedSSLength(set, &length);
    for (int32_t i = 0; i < length; ++i) {
      ads_name entity;
      AcDbObjectId id;
      acedSSName(set, i, entity);
      acdbGetObjectId(id, entity);
      found.push_back(id);
    }
    acedSSFree(set);
    return found;
  }

  static Ids selectedInPolygon(const wchar_t* mode, const std::vector<AcGePoint2d>& corners) {
    resbuf* chain = nullptr;
    for (auto corner = corners.rbegin(); corner != corners.rend(); ++corner) {
      resbuf* item = acutNewRb(RTPOINT);
      item->resval.rpoint[0] = corner->x;
      item->resval.rpoint[1] = corner->y;
      item->rbnext = chain;
      chain = item;
    }
    const Ids found = selected(mode, chain, nullptr);
    acutRelRb(chain);
    return found;
  }

  GeosContext geos;
  Ids ids;
  std::vector<GEOSGeometry*> outlines;
};

TEST_F(SelectionAgainstGeos, WindowsAndPolygonsSelectWhatGeosFinds) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> where(0, 1000), extent(40, 400), angle(0, AcGe::k2Pi), unit(0.3, 1);
  size_t windowed = 0, crossed = 0;
  for (int i = 0; i < 50; ++i) {
    SCOPED_TRACE("area " + std::to_string(i));
    const AcGePoint3d corner(where(random), where(random), 0);
    const AcGePoint3d opposite = corner + AcGeVector3d(extent(random), extent(random), 0);
    const std::vector<AcGePoint2d> rectangle = {
        {corner.x, corner.y}, {opposite.x, corner.y}, {opposite.x, opposite.y}, {corner.x, opposite.y}};
    const Ids window = selected(L"_W", &corner.x, &opposite.x);
    EXPECT_EQ(window, expected(rectangle, false));
    EXPECT_EQ(selectedInPolygon(L"_CP", rectangle), expected(rectangle, true));

    // A star-shaped polygon: corners in order of angle about a centre, so
    // that its edges never cross.
    const AcGePoint2d centre(where(random), where(random));
    const double radius = extent(random) / 2;
    std::vector<double> angles(5 + i % 5);
    for (double& a : angles) a = angle(random);
    std::sort(angles.begin(), angles.end());
    std::vector<AcGePoint2d> polygon;
    for (double a : angles) polygon.push_back(centre + AcGeVector2d(std::cos(a), std::sin(a)) * radius * unit(random));
    const Ids inside = selectedInPolygon(L"_WP", polygon), touching = selectedInPolygon(L"_CP", polygon);
    EXPECT_EQ(inside, expected(polygon, false));
    EXPECT_EQ(touching, expected(polygon, true));
    windowed += window.size() + inside.size();
    crossed += touching.size();
  }
  EXPECT_GT(windowed, 500u) << "the areas hold enough entities to tell";
  EXPECT_GT(crossed, 300u);
}

}  // namespace
