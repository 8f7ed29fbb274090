/*
 * Holds the parts of a contour line and works on the plan polylines they are built from.
 * _ChainContourPieces joins loose pieces end to end, and _DropPlacesOnOtherParts removes polylines
 * without length that lie on another one. Both compare points under the same global tolerance as
 * isPartClosed, so they agree on when two points are one.
 */
#include "terrain/ContourLine.h"

#include <cmath>
#include <cstdint>
#include <deque>

#include "platform/acad/ge/GeTol.h"
#include "terrain/PlanCellIndex.h"

TContourLine::~TContourLine() {
  for (acad::AcGePoint3dArray* part : parts_) delete part;
  parts_.RemoveAll();
}

bool TContourLine::addPart(const acad::AcGePoint3dArray& points) {
  // The line owns this copy until its destructor deletes it; the caller keeps its own list.
  parts_.Add(new acad::AcGePoint3dArray(points));
  return true;
}

const acad::AcGePoint3dArray& TContourLine::getPart(int index) const {
  static const acad::AcGePoint3dArray empty;
  if (index < 0 || index >= parts_.GetCount()) return empty;
  return *parts_[index];
}

bool TContourLine::isPartClosed(int index) const {
  if (index < 0 || index >= parts_.GetCount()) return false;
  const acad::AcGePoint3dArray& part = *parts_[index];
  return part.length() > 2 && part.first().isEqualTo(part.last(), acad::AcGeContext::gTol);
}

std::vector<acad::AcGePoint2dArray> _ChainContourPieces(const std::vector<TContourPiece>& pieces) {
  std::vector<acad::AcGePoint2dArray> polylines;
  const acad::AcGeTol& tolerance = acad::AcGeContext::gTol;
  // The pieces by their ends, so that the chaining finds the pieces at a
  // polyline's ends without scanning them all.
  TPlanCellIndex ends(tolerance.equalPoint(), pieces.size() * 2);
  // Each piece is filed under both ends, so the look-up may offer it twice. That does no harm, as
  // consider only takes an index lower than the one it has.
  for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
    ends.add(pieces[i].a.x, pieces[i].a.y, i);
    ends.add(pieces[i].b.x, pieces[i].b.y, i);
  }
  const int count = static_cast<int>(pieces.size());
  std::vector<bool> taken(pieces.size(), false);
  // Only moves forward, since a taken piece is never given back.
  int first = 0;
  while (true) {
    while (first < count && taken[first]) ++first;
    if (first == count) break;
    std::deque<acad::AcGePoint2d> line{pieces[first].a, pieces[first].b};
    taken[first] = true;
    while (true) {
      const acad::AcGePoint2d front = line.front(), back = line.back();
      auto meets = [&](const TContourPiece& piece) {
        return front.isEqualTo(piece.a, tolerance) || front.isEqualTo(piece.b, tolerance) ||
               back.isEqualTo(piece.a, tolerance) || back.isEqualTo(piece.b, tolerance);
      };
      // The lowest piece left that meets an end: the one a scan from the first would find.
      int next = count;
      auto consider = [&](int index) {
        if (index < next && !taken[index] && meets(pieces[index])) next = index;
      };
      ends.forEachNear(front.x, front.y, consider);
      ends.forEachNear(back.x, back.y, consider);
      if (next == count) break;
      const TContourPiece& piece = pieces[next];
      // The front is tried before the back, so a piece that meets both ends closes the ring at the
      // front. With pieces (0,0)-(1,0), (1,0)-(1,1), (1,1)-(0,0) the second goes to the back and
      // the third puts (1,1) in front: (1,1), (0,0), (1,0), (1,1).
      if (front.isEqualTo(piece.a, tolerance))
        line.push_front(piece.b);
      else if (front.isEqualTo(piece.b, tolerance))
        line.push_front(piece.a);
      else if (back.isEqualTo(piece.a, tolerance))
        line.push_back(piece.b);
      else
        line.push_back(piece.a);
      taken[next] = true;
    }
    acad::AcGePoint2dArray polyline;
    for (const acad::AcGePoint2d& point : line) polyline.append(point);
    polylines.push_back(std::move(polyline));
  }
  return polylines;
}

void _DropPlacesOnOtherParts(std::vector<acad::AcGePoint2dArray>& polylines) {
  const acad::AcGeTol& tolerance = acad::AcGeContext::gTol;
  auto isPlace = [&](const acad::AcGePoint2dArray& polyline) {
    for (const acad::AcGePoint2d& point : polyline)
      if (!point.isEqualTo(polyline.first(), tolerance)) return false;
    return true;
  };
  std::vector<bool> places(polylines.size());
  bool any = false;
  // An empty polyline is no place; the length test also keeps first() from being asked of it.
  for (size_t i = 0; i < polylines.size(); ++i) any |= places[i] = polylines[i].length() > 0 && isPlace(polylines[i]);
  if (!any) return;
  std::vector<bool> drop(polylines.size(), false);
  for (size_t i = 0; i < polylines.size(); ++i) {
    for (size_t j = 0; places[i] && !drop[i] && j < polylines.size(); ++j) {
      // Places do not drop each other: two equal ones with no line through them both stay.
      if (places[j]) continue;
      for (const acad::AcGePoint2d& point : polylines[j])
        if (point.isEqualTo(polylines[i].first(), tolerance)) {
          drop[i] = true;
          break;
        }
    }
  }
  std::vector<acad::AcGePoint2dArray> kept;
  kept.reserve(polylines.size());
  for (size_t i = 0; i < polylines.size(); ++i)
    if (!drop[i]) kept.push_back(std::move(polylines[i]));
  polylines = std::move(kept);
}
