#include "nas/import/geometry/PointSequence.h"

#include <utility>

#include "nas/import/geometry/WktText.h"

namespace NAS {

PointSequence::PointSequence(const PointList& points, int dimension, bool pointsHaveDimension) : points(points) {
  this->dimension = dimension;
  check(pointsHaveDimension);
}

PointSequence::PointSequence(PointList&& points, int dimension, bool pointsHaveDimension) : points(std::move(points)) {
  this->dimension = dimension;
  check(pointsHaveDimension);
}

void PointSequence::check(bool pointsHaveDimension) {
  // Each fault by its name: a list without positions is not one of mixed ones.
  if (points.IsEmpty() || (pointsHaveDimension && !pointlist::allOfDimension(points, dimension))) {
    failCheck(points.IsEmpty() ? "empty coordinate list" : "3D and 2D positions in one curve");
    return;
  }
  for (const Point& point : points) extendBox(point.x, point.y);
}

bool PointSequence::samePoints(const PointSequence& other) const {
  return dimension == other.dimension && pointlist::equal(points, other.points);
}

void PointSequence::assignPoints(const PointSequence& other) {
  AbstractGeometry::assign(other);
  points = other.points;
}

qorString PointSequence::pointsText(const char* typeWord) const {
  WktText text(typeWord, dimension);
  text.reserve(points.GetCount());
  text.append('(');
  text.points(points);
  text.append(')');
  return text.text();
}

}  // namespace NAS
