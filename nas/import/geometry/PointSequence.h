// The part that line strings, linear rings and multi-points share: a list of
// points taken over and checked by the constructor.
#pragma once

#include "nas/import/geometry/PointList.h"

namespace NAS {

class PointSequence : public AbstractGeometry {
 public:
  PointList points;

 protected:
  PointSequence() = default;
  // The check passes with at least one point and, when pointsHaveDimension is
  // set, every point of the sequence's dimension; on success the box covers
  // every point.
  PointSequence(const PointList& points, int dimension, bool pointsHaveDimension);
  PointSequence(PointList&& points, int dimension, bool pointsHaveDimension);

  bool samePoints(const PointSequence& other) const;
  void assignPoints(const PointSequence& other);
  // The type word, " Z" in three dimensions, and the points in parentheses.
  qorString pointsText(const char* typeWord) const;

 private:
  void check(bool pointsHaveDimension);
};

}  // namespace NAS
