// The contour of one level on a horizon: the level and the polylines (parts)
// in which the level line runs, each a host point list with z = level.
// Handed to application modules as an opaque handle and deleted through its
// virtual destructor, so that the parts go with it.
#pragma once

#include <vector>

#include "foundation/qorArray.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint2d.h"

class TContourLine {
 public:
  TContourLine() = default;
  explicit TContourLine(double level) : level_(level) {}
  TContourLine(const TContourLine&) = delete;
  TContourLine& operator=(const TContourLine&) = delete;
  virtual ~TContourLine();

  double getLevel() const { return level_; }
  // A copy of the list is appended; always true.
  bool addPart(const acad::AcGePoint3dArray& points);
  int getPartCount() const { return parts_.GetCount(); }
  // One shared empty list for an index outside the parts.
  const acad::AcGePoint3dArray& getPart(int index) const;
  // More than two points, the first equal to the last under the host's
  // global tolerance.
  bool isPartClosed(int index) const;

 private:
  double level_ = 0;
  qorArray<acad::AcGePoint3dArray*> parts_{0, 8};
};

// One piece of a level line inside one triangle, in plan.
struct TContourPiece {
  acad::AcGePoint2d a, b;
};

// Chains the pieces into polylines: each polyline starts with the first piece
// left and takes, again and again, the first piece left whose end meets its
// first or its last point (plan equality under the host's global tolerance),
// until none does. The ends are found through a look-up of the pieces' ends
// instead of a scan of all pieces after every match.
std::vector<acad::AcGePoint2dArray> _ChainContourPieces(const std::vector<TContourPiece>& pieces);

// Takes out the parts that are a single place (all points equal under the
// host's global tolerance) lying on another part: a level through a mesh
// vertex on a contour line gives such a piece in each triangle that only
// touches the level there, and they would come out as rings of no length
// beside the line. A single place on no other part (a top that only touches
// the level) stays.
void _DropPlacesOnOtherParts(std::vector<acad::AcGePoint2dArray>& polylines);
