// GEOS as the peer of the kernel's polygon measures: polygons of plan
// corners, their areas, lengths, interiors and exact equality.
#pragma once

#include <geos_c.h>

#include <vector>

#include "platform/acad/ge/GePoint2d.h"

namespace qortest {

class Geos {
 public:
  Geos() : handle_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(handle_); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;

  // The polygon of the corners, closed.
  GEOSGeometry* polygon(const std::vector<acad::AcGePoint2d>& corners) const {
    const unsigned count = static_cast<unsigned>(corners.size());
    GEOSCoordSequence* ring = GEOSCoordSeq_create_r(handle_, count + 1, 2);
    for (unsigned i = 0; i <= count; ++i) {
      const acad::AcGePoint2d& p = corners[i % count];
      GEOSCoordSeq_setXY_r(handle_, ring, i, p.x, p.y);
    }
    return GEOSGeom_createPolygon_r(handle_, GEOSGeom_createLinearRing_r(handle_, ring), nullptr, 0);
  }
  double area(const GEOSGeometry* geometry) const {
    double value = 0;
    GEOSArea_r(handle_, geometry, &value);
    return value;
  }
  double length(const GEOSGeometry* geometry) const {
    double value = 0;
    GEOSLength_r(handle_, geometry, &value);
    return value;
  }
  bool isSimple(const GEOSGeometry* geometry) const { return GEOSisSimple_r(handle_, geometry) == 1; }
  // The same vertices in the same order, each within the tolerance.
  bool equalsExact(const GEOSGeometry* a, const GEOSGeometry* b, double tolerance) const {
    return GEOSEqualsExact_r(handle_, a, b, tolerance) == 1;
  }
  // The point lies in the interior, not on the boundary.
  bool contains(const GEOSGeometry* geometry, const acad::AcGePoint2d& p) const {
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(handle_, p.x, p.y);
    const char inside = GEOSContains_r(handle_, geometry, point);
    GEOSGeom_destroy_r(handle_, point);
    return inside == 1;
  }
  // The plan distance from the point to the polygon's boundary.
  double boundaryDistance(const GEOSGeometry* geometry, const acad::AcGePoint2d& p) const {
    GEOSGeometry* boundary = GEOSBoundary_r(handle_, geometry);
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(handle_, p.x, p.y);
    double value = 0;
    GEOSDistance_r(handle_, boundary, point, &value);
    GEOSGeom_destroy_r(handle_, point);
    GEOSGeom_destroy_r(handle_, boundary);
    return value;
  }
  // The one point where two segments meet; false when they do not or share more.
  bool segmentsMeet(const acad::AcGePoint2d& a1, const acad::AcGePoint2d& a2, const acad::AcGePoint2d& b1,
                    const acad::AcGePoint2d& b2, acad::AcGePoint2d& at) const {
    GEOSGeometry* a = segment(a1, a2);
    GEOSGeometry* b = segment(b1, b2);
    GEOSGeometry* meeting = GEOSIntersection_r(handle_, a, b);
    bool one = meeting && GEOSGeomTypeId_r(handle_, meeting) == GEOS_POINT && !GEOSisEmpty_r(handle_, meeting);
    if (one) {
      double x = 0, y = 0;
      GEOSGeomGetX_r(handle_, meeting, &x);
      GEOSGeomGetY_r(handle_, meeting, &y);
      at.set(x, y);
    }
    for (GEOSGeometry* g : {a, b, meeting})
      if (g) GEOSGeom_destroy_r(handle_, g);
    return one;
  }
  void destroy(GEOSGeometry* geometry) const { GEOSGeom_destroy_r(handle_, geometry); }

 private:
  GEOSGeometry* segment(const acad::AcGePoint2d& a, const acad::AcGePoint2d& b) const {
    GEOSCoordSequence* line = GEOSCoordSeq_create_r(handle_, 2, 2);
    GEOSCoordSeq_setXY_r(handle_, line, 0, a.x, a.y);
    GEOSCoordSeq_setXY_r(handle_, line, 1, b.x, b.y);
    return GEOSGeom_createLineString_r(handle_, line);
  }

  GEOSContextHandle_t handle_;
};

}  // namespace qortest
