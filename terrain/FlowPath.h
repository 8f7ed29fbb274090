// The route surface water takes from a start point down one horizon: along the
// steepest descent inside each triangle, over edges and vertices into the next
// one, until it can go no lower. The horizon is reached only through the
// document's terrain access, so own horizons, Civil 3D surfaces and the mesh of
// a running sink calculation (id 0) are walked alike. The whole path is
// computed by the constructor.
#pragma once

#include <cstdint>

#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint3d.h"
#include "terrain/Dgm.h"

namespace acad {
class AcApDocument;
}

class TFlowPath {
 public:
  // Never fails: a start point off the model gives a path of one point.
  TFlowPath(TDgm* dgm, std::int64_t horizonId, const acad::AcGePoint3d& start);
  virtual ~TFlowPath();
  TFlowPath(const TFlowPath&) = delete;
  TFlowPath& operator=(const TFlowPath&) = delete;

  // At least two points and not ending on the model's boundary.
  bool isValid() const;
  // The points of a valid path, else none.
  acad::AcGePoint3dArray getPoints() const;
  // The 3D polyline length of a valid path, else 0.
  double getLength() const;
  acad::AcApDocument* getDocument() const;
  bool isBoundaryEnd() const { return boundaryEnd_; }
  // Every point computed, valid or not.
  const acad::AcGePoint3dArray& getAllPoints() const { return points_; }

 private:
  void compute();
  bool step(TDgmTriangle& triangle, const acad::AcGePoint3d& current, acad::AcGePoint3dArray& points);
  bool findStartTriangle(const acad::AcGePoint3d& start, TDgmTriangle& found);
  bool chooseTriangle(const TDgmTriangleArray& candidates, const acad::AcGePoint3d& point, TDgmTriangle& chosen);
  acad::AcGePoint3d exitPoint(const TDgmTriangle& triangle, const acad::AcGePoint3d& point);
  bool checkBoundaryEnd();

  acad::AcGePoint3d start_;
  acad::AcGePoint3dArray points_;
  bool boundaryEnd_ = false;
  TDgm* dgm_;
  std::int64_t horizonId_;
};

// Where the descent line through the point (d scaled to the diagonal of the
// triangle's box, both ways extended) meets the edges 1-2, 2-3, 3-1 on their
// segments, in edge order; a corner can come twice.
acad::AcGePoint3dArray flowEdgeCrossings(const TDgmTriangle& triangle, const acad::AcGePoint3d& point,
                                         const acad::AcGeVector3d& descent);
