// Contour lines of a horizon on both paths beside CGAL: the own horizon's mesh
// and the Civil 3D surface of the same triangles give the same parts, each
// piece CGAL's exact cut of its face; rings close, lines to the boundary stay
// open. The contour itself, the corner rule of the surface path and the
// chaining through the look-up of piece ends beside the plain rescanning one.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "platform/acad/ge/GeTol.h"
#include "terrain/ContourLine.h"
#include "terrain/Dgm.h"
#include "terrain/HillPitSaddle.h"
#include "terrain/HorizonContour.h"
#include "terrain/Vertex.h"

namespace {

using acad::AcGePoint2d;
using acad::AcGePoint3d;
using acad::AcGePoint3dArray;

// A part as a sequence that does not depend on its direction or, for a ring,
// its start: a ring loses its repeated end and starts at its least point; the
// direction is the one with the lesser second point.
std::vector<AcGePoint2d> canonical(const AcGePoint3dArray& part) {
  std::vector<AcGePoint2d> points;
  for (const AcGePoint3d& p : part) points.emplace_back(p.x, p.y);
  auto less = [](const AcGePoint2d& a, const AcGePoint2d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
  const bool ring = points.size() > 2 && points.front().distanceTo(points.back()) <= 1e-9;
  if (ring) {
    points.pop_back();
    std::rotate(points.begin(), std::min_element(points.begin(), points.end(), less), points.end());
    if (points.size() > 2 && less(points.back(), points[1])) std::reverse(points.begin() + 1, points.end());
    points.push_back(points.front());
  } else if (less(points.back(), points.front())) {
    std::reverse(points.begin(), points.end());
  }
  return points;
}

std::vector<std::vector<AcGePoint2d>> canonicalParts(const TContourLine& contour) {
  std::vector<std::vector<AcGePoint2d>> parts;
  for (int i = 0; i < contour.getPartCount(); ++i) parts.push_back(canonical(contour.getPart(i)));
  std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
    return a.front().x < b.front().x || (a.front().x == b.front().x && a.front().y < b.front().y);
  });
  return parts;
}

struct Piece {
  AcGePoint2d a, b;
};

std::vector<Piece> cgalPieces(const qortest::CgalDelaunay& triangulation, double level) {
  using Exact = CGAL::Exact_predicates_exact_constructions_kernel;
  const Exact::Plane_3 plane(Exact::Point_3(0, 0, level), Exact::Vector_3(0, 0, 1));
  auto plan = [](const Exact::Point_3& p) { return AcGePoint2d(CGAL::to_double(p.x()), CGAL::to_double(p.y())); };
  std::vector<Piece> pieces;
  for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end(); ++face) {
    auto corner = [&](int i) {
      const auto& p = face->vertex(i)->point();
      return Exact::Point_3(p.x(), p.y(), p.z());
    };
    const auto cut = CGAL::intersection(Exact::Triangle_3(corner(0), corner(1), corner(2)), plane);
    if (!cut) continue;
    if (const auto* point = boost::get<Exact::Point_3>(&*cut))
      pieces.push_back({plan(*point), plan(*point)});
    else if (const auto* segment = boost::get<Exact::Segment_3>(&*cut))
      pieces.push_back({plan(segment->source()), plan(segment->target())});
  }
  return pieces;
}

bool onBoundary(const AcGePoint3d& p, double side) {
  return p.x <= 1e-9 || p.y <= 1e-9 || p.x >= side - 1e-9 || p.y >= side - 1e-9;
}

using HorizonContours = qortest::HillPitSaddle;

TEST_F(HorizonContours, BothPathsGiveCgalsCutsChainedIntoRingsAndBoundaryLines) {
  TDgm dgm(document);
  int rings = 0, lines = 0;
  for (double level : {42.805, 44.005, 47.505, 50.005, 51.505, 53.005, 55.305, 57.505, 59.005, 61.995}) {
    std::unique_ptr<TContourLine> mine(dgm.HorizonCreateContourline(own, level));
    std::unique_ptr<TContourLine> civil(dgm.HorizonCreateContourline(surface, level));
    ASSERT_TRUE(mine && civil) << level;
    EXPECT_EQ(mine->getLevel(), level);
    EXPECT_EQ(civil->getLevel(), level);

    const auto ours = canonicalParts(*mine), theirs = canonicalParts(*civil);
    ASSERT_EQ(ours.size(), theirs.size()) << level;
    for (size_t i = 0; i < ours.size(); ++i) {
      ASSERT_EQ(ours[i].size(), theirs[i].size()) << level << " part " << i;
      for (size_t k = 0; k < ours[i].size(); ++k) EXPECT_LE(ours[i][k].distanceTo(theirs[i][k]), 1e-9);
    }

    // Every piece is one of CGAL's cuts, and every cut is a piece.
    std::multimap<double, Piece> cuts;
    for (const Piece& piece : cgalPieces(triangulation, level)) cuts.emplace(std::min(piece.a.x, piece.b.x), piece);
    size_t pieces = 0;
    for (int p = 0; p < civil->getPartCount(); ++p) {
      const AcGePoint3dArray& part = civil->getPart(p);
      for (const AcGePoint3d& point : part) EXPECT_EQ(point.z, level);
      for (int i = 1; i < part.length(); ++i, ++pieces) {
        const AcGePoint2d a(part[i - 1].x, part[i - 1].y), b(part[i].x, part[i].y);
        bool found = false;
        for (auto it = cuts.lower_bound(std::min(a.x, b.x) - 1e-9);
             !found && it != cuts.end() && it->first <= std::min(a.x, b.x) + 1e-9; ++it)
          found = (it->second.a.distanceTo(a) <= 1e-9 && it->second.b.distanceTo(b) <= 1e-9) ||
                  (it->second.a.distanceTo(b) <= 1e-9 && it->second.b.distanceTo(a) <= 1e-9);
        EXPECT_TRUE(found) << level << " piece " << a.x << " " << a.y;
      }
      // A part closes exactly when it does not reach the boundary.
      const bool closed = civil->isPartClosed(p);
      EXPECT_NE(closed, onBoundary(part.first(), kSide) && onBoundary(part.last(), kSide)) << level;
      closed ? ++rings : ++lines;
    }
    EXPECT_EQ(pieces, cuts.size()) << level;
  }
  EXPECT_GT(rings, 3) << "the hill, the pit and the rises";
  EXPECT_GE(lines, 3);
}

TEST_F(HorizonContours, LevelOutsideTheTerrainGivesEmptyOwnContourAndNoSurfaceContour) {
  TDgm dgm(document);
  for (double level : {10.0, 90.0}) {
    std::unique_ptr<TContourLine> mine(dgm.HorizonCreateContourline(own, level));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->getPartCount(), 0);
    EXPECT_EQ(dgm.HorizonCreateContourline(surface, level), nullptr);
  }
  EXPECT_EQ(dgm.HorizonCreateContourline(own + surface + 12345, 50), nullptr) << "an id that names nothing";
}

TEST(ContourLine, PartsOutOfRangeAreEmptyAndOpen) {
  TContourLine contour(3.5);
  AcGePoint3dArray ring;
  for (const AcGePoint3d& p :
       {AcGePoint3d(0, 0, 3.5), AcGePoint3d(1, 0, 3.5), AcGePoint3d(0, 1, 3.5), AcGePoint3d(0, 0, 3.5)})
    ring.append(p);
  AcGePoint3dArray two;
  two.append(AcGePoint3d(0, 0, 3.5));
  two.append(AcGePoint3d(0, 0, 3.5));
  EXPECT_TRUE(contour.addPart(ring));
  EXPECT_TRUE(contour.addPart(two));
  ring.removeLast();
  EXPECT_EQ(contour.getPart(0).length(), 4) << "a copy";
  EXPECT_EQ(contour.getPartCount(), 2);
  EXPECT_TRUE(contour.isPartClosed(0));
  EXPECT_FALSE(contour.isPartClosed(1)) << "two equal points are no ring";
  for (int index : {-1, 2}) {
    EXPECT_EQ(contour.getPart(index).length(), 0);
    EXPECT_FALSE(contour.isPartClosed(index));
  }
  EXPECT_EQ(TContourLine().getLevel(), 0);
}

// A triangle with its first corner on the level and the others on either side:
// the piece runs from the corner to the opposite edge. A level that only
// touches a corner still gives the corner as a piece of length 0.
TEST(ContourPiece, CornerOnTheLevelReachesTheOppositeEdge) {
  const TVertex corner(0, 0, 5), high(10, 0, 7), low(0, 10, 3);
  TContourPiece piece;
  ASSERT_TRUE(_ContourPieceOfTriangle(corner, high, low, 5, piece));
  EXPECT_LE(piece.a.distanceTo(AcGePoint2d(0, 0)), 1e-9);
  EXPECT_LE(piece.b.distanceTo(AcGePoint2d(5, 5)), 1e-9);
  // The same triangle in the other corner orders.
  ASSERT_TRUE(_ContourPieceOfTriangle(high, low, corner, 5, piece));
  EXPECT_LE(std::abs(piece.a.distanceTo(piece.b) - std::sqrt(50.0)), 1e-9);
  ASSERT_TRUE(_ContourPieceOfTriangle(low, corner, high, 5, piece));
  EXPECT_LE(std::abs(piece.a.distanceTo(piece.b) - std::sqrt(50.0)), 1e-9);

  const TVertex top(0, 0, 5), below1(10, 0, 3), below2(0, 10, 4);
  ASSERT_TRUE(_ContourPieceOfTriangle(top, below1, below2, 5, piece));
  EXPECT_LE(piece.a.distanceTo(AcGePoint2d(0, 0)), 1e-9);
  EXPECT_LE(piece.b.distanceTo(AcGePoint2d(0, 0)), 1e-9);
}

// The chaining as the plain algorithm does it: after every match the scan
// starts again from the first piece left.
std::vector<acad::AcGePoint2dArray> plainChain(std::vector<TContourPiece> pieces) {
  const acad::AcGeTol& tol = acad::AcGeContext::gTol;
  std::vector<acad::AcGePoint2dArray> polylines;
  while (!pieces.empty()) {
    std::vector<AcGePoint2d> line{pieces.front().a, pieces.front().b};
    pieces.erase(pieces.begin());
    bool matched = true;
    while (matched) {
      matched = false;
      for (size_t i = 0; i < pieces.size(); ++i) {
        const TContourPiece& s = pieces[i];
        if (line.front().isEqualTo(s.a, tol))
          line.insert(line.begin(), s.b);
        else if (line.front().isEqualTo(s.b, tol))
          line.insert(line.begin(), s.a);
        else if (line.back().isEqualTo(s.a, tol))
          line.push_back(s.b);
        else if (line.back().isEqualTo(s.b, tol))
          line.push_back(s.a);
        else
          continue;
        pieces.erase(pieces.begin() + static_cast<long>(i));
        matched = true;
        break;
      }
    }
    acad::AcGePoint2dArray polyline;
    for (const AcGePoint2d& p : line) polyline.append(p);
    polylines.push_back(polyline);
  }
  return polylines;
}

TEST(ContourChaining, LookUpOfEndsGivesThePlainAlgorithmsPolylinesInItsOrder) {
  // Rings and open lines broken into pieces, shuffled, some reversed; a few
  // ends off by less than the tolerance, some branches where three pieces meet.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<TContourPiece> pieces;
  const double tol = acad::AcGeContext::gTol.equalPoint();
  for (int line = 0; pieces.size() < 10000; ++line) {
    const double cx = 100 * unit(random), cy = 100 * unit(random), r = 0.5 + unit(random);
    const int n = 20 + line % 50;
    const bool ring = line % 3 != 0;
    const int count = ring ? n : n / 2;
    auto at = [&](int k) {
      return AcGePoint2d(cx + r * std::cos(k * 6.283185307179586 / n), cy + r * std::sin(k * 6.283185307179586 / n));
    };
    for (int k = 0; k < count; ++k) {
      AcGePoint2d a = at(k), b = at((k + 1) % n);
      if (k % 7 == 3) b.x += 0.4 * tol;
      if (unit(random) < 0.5) std::swap(a, b);
      pieces.push_back({a, b});
    }
    if (line % 11 == 5) pieces.push_back({at(2), AcGePoint2d(cx, cy)});
  }
  std::shuffle(pieces.begin(), pieces.end(), random);
  const auto plain = plainChain(pieces);
  const auto looked = _ChainContourPieces(pieces);
  ASSERT_EQ(looked.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_TRUE(looked[i] == plain[i]) << i;
  EXPECT_TRUE(_ChainContourPieces({}).empty());
}

}  // namespace

namespace {

TEST(ContourPlaces, APlaceOnAnotherPartGoesALonePlaceStays) {
  auto line = [](std::initializer_list<AcGePoint2d> points) {
    acad::AcGePoint2dArray array;
    for (const AcGePoint2d& p : points) array.append(p);
    return array;
  };
  std::vector<acad::AcGePoint2dArray> parts{line({{0, 0}, {1, 0}, {2, 0}}), line({{1, 0}, {1, 0}, {1, 0}}),
                                            line({{5, 5}, {5, 5}}), line({{2, 0}, {2, 1}})};
  _DropPlacesOnOtherParts(parts);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1].first(), AcGePoint2d(5, 5)) << "a top that only touches the level";
  EXPECT_EQ(parts[2].length(), 2);
}

}  // namespace
