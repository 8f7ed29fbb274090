// The host's geometry library (platform/acad/ge: points, vectors, matrices,
// planes, lines and the plane curves) and the extents of entities.
#pragma once

#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GeCircArc2d.h"
#include "platform/acad/ge/GeCurve2d.h"
#include "platform/acad/ge/GeEllipArc2d.h"
#include "platform/acad/ge/GeLineSeg2d.h"
#include "platform/acad/ge/GeMatrix3d.h"
#include "platform/acad/ge/GeNurbCurve2d.h"
#include "platform/acad/ge/GePlane.h"
#include "platform/acad/ge/GePoint2d.h"
#include "platform/acad/ge/GePoint3d.h"
#include "platform/acad/ge/GeScale3d.h"
#include "platform/acad/ge/GeTol.h"

namespace acad {

class AcDbExtents {
 public:
  AcDbExtents() = default;
  AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max) : min_(min), max_(max), empty_(false) {}
  void addPoint(const AcGePoint3d& point);
  void addExt(const AcDbExtents& other);
  void set(const AcGePoint3d& min, const AcGePoint3d& max) { *this = AcDbExtents(min, max); }
  bool isEmpty() const { return empty_; }
  const AcGePoint3d& minPoint() const { return min_; }
  const AcGePoint3d& maxPoint() const { return max_; }
  void transformBy(const AcGeMatrix3d& transform);

 private:
  AcGePoint3d min_, max_;
  bool empty_ = true;
};

// Plane extents as the host hands them between its 2D routines: two corners,
// nothing checked.
class AcDbExtents2d {
 public:
  AcDbExtents2d() = default;
  AcDbExtents2d(const AcGePoint2d& min, const AcGePoint2d& max) : min_(min), max_(max) {}
  void set(const AcGePoint2d& min, const AcGePoint2d& max) {
    min_ = min;
    max_ = max;
  }
  const AcGePoint2d& minPoint() const { return min_; }
  const AcGePoint2d& maxPoint() const { return max_; }

 private:
  AcGePoint2d min_, max_;
};

}  // namespace acad
