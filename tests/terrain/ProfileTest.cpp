// Terrain profiles along polylines beside CGAL: every crossing of a segment
// with a triangle edge (CGAL's exact intersection of the two Segment_2) once,
// with the edge's height there and its position along the whole polyline,
// the vertices over the terrain with their heights; the Civil 3D path gives
// the same points. The insertion of one point and the polylines refused.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "elements/ItemListRecord.h"
#include "platform/civil/Civil.h"
#include "platform/acad/CommandLine.h"
#include "records/InterfaceRecords.h"
#include "terrain/Dgm.h"
#include "terrain/HillPitSaddle.h"
#include "terrain/Profile.h"

namespace {

using acad::AcGePoint3d;
using acad::AcGePoint3dArray;

AcGePoint3dArray polyline(std::initializer_list<AcGePoint3d> points) {
  AcGePoint3dArray array;
  for (const AcGePoint3d& p : points) array.append(p);
  return array;
}

// Each item is written straight into a record, so the list's items must be no larger than
// TDGMPoint. Lists of wider items are read into byte buffers instead, as further below.
std::vector<TDGMPoint> recordsOf(TItemList* list) {
  std::vector<TDGMPoint> records(_ListGetCount(list));
  for (int i = 0; i < _ListGetCount(list); ++i) _ListGetItem(list, i, &records[i]);
  return records;
}

// _ListFree takes the address of the pointer; here that is the parameter's own copy, which ends
// with the call.
struct ListDeleter {
  void operator()(TItemList* list) const { _ListFree(&list); }
};
using List = std::unique_ptr<TItemList, ListDeleter>;
List newList() { return List(_ListCreate(static_cast<std::int16_t>(kDGMPointSize))); }

// The base supplies one terrain in three forms: the CGAL triangulation used as reference, and the
// ids own and surface, which lead HorizonFindCrossObject down its two paths. Both are held against
// the profile computed here.
class Profiles : public qortest::HillPitSaddle {
 protected:
  // CGAL's profile: the vertices over the terrain (height from the face that
  // holds them) and the crossings of every segment with every edge, each
  // place once, by position.
  std::vector<TDGMPoint> cgalProfile(const AcGePoint3dArray& points) {
    using Exact = CGAL::Exact_predicates_exact_constructions_kernel;
    // Positions are fractions of the polyline's whole plan length, so the sum must be known before
    // the first record is made.
    double length = 0;
    for (int i = 1; i < points.length(); ++i)
      length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    std::vector<TDGMPoint> expected;
    // Keeps the first record of a place and drops later ones within 1e-8 in x, y and z. This
    // merges the many edges that meet in one terrain vertex, and the end of a segment with the
    // start of the next.
    auto add = [&](double x, double y, double z, double position) {
      for (const TDGMPoint& p : expected)
        if (std::fabs(p.x - x) <= 1e-8 && std::fabs(p.y - y) <= 1e-8 && std::fabs(p.z - z) <= 1e-8) return;
      TDGMPoint record{};
      record.x = x, record.y = y, record.z = z, record.Position = position, record.Flag1 = record.Flag2 = 1;
      expected.push_back(record);
    };
    // The height at a polyline vertex, from the plane of the face that holds it; outside the
    // terrain nothing is added. u and v are the weights of corners b and c: at b itself u is 1 and
    // v is 0, which gives the height of b.
    auto vertex = [&](const AcGePoint3d& p, double position) {
      qortest::CgalDelaunay::Locate_type type;
      int at = 0;
      const auto face = triangulation.locate(qortest::CgalPoint(p.x, p.y, 0), type, at);
      if (type == qortest::CgalDelaunay::OUTSIDE_CONVEX_HULL || type == qortest::CgalDelaunay::OUTSIDE_AFFINE_HULL)
        return;
      const auto &a = face->vertex(0)->point(), &b = face->vertex(1)->point(), &c = face->vertex(2)->point();
      const double det = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
      const double u = ((p.x - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (p.y - a.y())) / det;
      const double v = ((b.x() - a.x()) * (p.y - a.y()) - (p.x - a.x()) * (b.y() - a.y())) / det;
      add(p.x, p.y, a.z() + u * (b.z() - a.z()) + v * (c.z() - a.z()), position);
    };
    double before = 0;
    for (int k = 0; k + 1 < points.length(); ++k) {
      const AcGePoint3d &s = points[k], &e = points[k + 1];
      const double segmentLength = std::hypot(e.x - s.x, e.y - s.y);
      vertex(s, before / length);
      // The coordinates go into the exact kernel unchanged, so whether two segments meet is
      // decided without rounding. Only the resulting point is rounded to double.
      const Exact::Segment_2 segment(Exact::Point_2(s.x, s.y), Exact::Point_2(e.x, e.y));
      for (auto edge = triangulation.finite_edges_begin(); edge != triangulation.finite_edges_end(); ++edge) {
        // CGAL names an edge by a face and the index of the opposite vertex; its two ends are the
        // vertices at ccw and cw of that index.
        const auto& p = edge->first->vertex(qortest::CgalDelaunay::ccw(edge->second))->point();
        const auto& q = edge->first->vertex(qortest::CgalDelaunay::cw(edge->second))->point();
        const auto cut =
            CGAL::intersection(segment, Exact::Segment_2(Exact::Point_2(p.x(), p.y()), Exact::Point_2(q.x(), q.y())));
        if (!cut) continue;
        const auto* point = boost::get<Exact::Point_2>(&*cut);
        // Where the segment runs along an edge, the intersection is a segment and is passed over.
        // The ends of that stretch still come in, through the other edges meeting there or as
        // polyline vertices.
        if (!point) continue;
        const double x = CGAL::to_double(point->x()), y = CGAL::to_double(point->y());
        // The share of the way from p to q in plan, which then interpolates the height between the
        // edge's ends.
        const double t = std::hypot(x - p.x(), y - p.y()) / std::hypot(q.x() - p.x(), q.y() - p.y());
        add(x, y, p.z() + t * (q.z() - p.z()), (std::hypot(x - s.x, y - s.y) + before) / length);
      }
      vertex(e, (before + segmentLength) / length);
      before += segmentLength;
    }
    // Edges come in the triangulation's order, not along the segment, so the records are put in
    // order of position at the end.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const TDGMPoint& a, const TDGMPoint& b) { return a.Position < b.Position; });
    return expected;
  }
};

// The size check leaves this helper early, so the loop does not read past the shorter list.
void expectSame(const std::vector<TDGMPoint>& ours, const std::vector<TDGMPoint>& theirs, const char* what) {
  ASSERT_EQ(ours.size(), theirs.size()) << what;
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_NEAR(ours[i].x, theirs[i].x, 1e-9) << what << " " << i;
    EXPECT_NEAR(ours[i].y, theirs[i].y, 1e-9) << what << " " << i;
    EXPECT_NEAR(ours[i].z, theirs[i].z, 1e-9) << what << " " << i;
    EXPECT_NEAR(ours[i].Position, theirs[i].Position, 1e-9) << what << " " << i;
    EXPECT_EQ(ours[i].Flag1, 1);
    EXPECT_EQ(ours[i].Flag2, 1);
  }
}

TEST_F(Profiles, EveryEdgeCrossingOnceWithItsHeightOnBothPaths) {
  // A CGAL vertex for the polyline through a vertex.
  auto v = triangulation.finite_vertices_begin();
  // The third case bends exactly at this terrain vertex, where several edges end at one place and
  // must give a single record.
  std::advance(v, 5000);
  const AcGePoint3d corner(v->point().x(), v->point().y(), 0);
  const struct {
    const char* name;
    AcGePoint3dArray points;
  } cases[] = {
      {"diagonal", polyline({{10, 20, 0}, {980, 990, 0}})},
      {"east-west", polyline({{5, 400.25, 0}, {995, 400.25, 0}})},
      {"north-south", polyline({{612.5, 3, 0}, {612.5, 990, 0}, {600, 990, 0}})},
      {"through a vertex", polyline({{corner.x - 40, corner.y - 30, 0}, corner, {corner.x + 50, corner.y + 10, 0}})},
      {"partly outside", polyline({{-50, 300, 7}, {200, 250, 0}, {1100, 400, 0}, {600, 650, 0}})},
  };
  TDgm dgm(document);
  List list = newList();
  for (const auto& c : cases) {
    const std::vector<TDGMPoint> expected = cgalProfile(c.points);
    ASSERT_GT(expected.size(), 20u) << c.name;
    // The same list serves each call and must hold just that call's records, so it is emptied
    // first. In the last case the stretches outside the terrain give no points, yet their length
    // still counts in the positions.
    EXPECT_EQ(dgm.HorizonFindCrossObject(own, list.get(), c.points, false), static_cast<int>(expected.size()))
        << c.name;
    const std::vector<TDGMPoint> ours = recordsOf(list.get());
    expectSame(ours, expected, c.name);
    EXPECT_TRUE(std::is_sorted(ours.begin(), ours.end(), [](const TDGMPoint& a, const TDGMPoint& b) {
      return a.Position < b.Position;
    })) << c.name;
    EXPECT_EQ(dgm.HorizonFindCrossObject(own, list.get(), c.points, true), static_cast<int>(ours.size()))
        << "the flag changes nothing";

    EXPECT_EQ(dgm.HorizonFindCrossObject(surface, list.get(), c.points, false), static_cast<int>(expected.size()))
        << c.name;
    expectSame(recordsOf(list.get()), expected, c.name);
  }
}

// A segment whose sampling fails gives nothing, and the next one's first
// sample, its start, repeats nothing listed: the vertex between them stays.
TEST_F(Profiles, SurfaceSegmentAfterAFailedSamplingKeepsItsStart) {
  TDgm dgm(document);
  List list = newList();
  const AcGePoint3dArray points = polyline({{100, 100, 0}, {400, 300, 0}, {700, 200, 0}});
  // Makes one sampling call fail, which hits the first segment; the second is then sampled
  // normally.
  civil::failOnce(L"IAeccSurface::SampleElevations");
  ASSERT_GT(dgm.HorizonFindCrossObject(surface, list.get(), points, false), 0);
  const std::vector<TDGMPoint> records = recordsOf(list.get());
  ASSERT_FALSE(records.empty());
  EXPECT_NEAR(records.front().x, 400, 1e-9);
  EXPECT_NEAR(records.front().y, 300, 1e-9);
  // The failed segment gives no points but keeps its length: about 360.6 of 676.8 in all, so the
  // second segment starts at position 0.533.
  const double first = std::hypot(300, 200);
  EXPECT_NEAR(records.front().Position, first / (first + std::hypot(300, 100)), 1e-12);
  for (const TDGMPoint& r : records) EXPECT_GE(r.x, 400 - 1e-9) << "nothing of the failed segment";
}

TEST_F(Profiles, PolylinesWithoutPlanLengthAreRefused) {
  TDgm dgm(document);
  List list = newList();
  const AcGePoint3d p(100, 100, 0);
  // One record put in beforehand, so that the first refusal can be seen to empty the list.
  CAD_AddElevationPoint(list.get(), {1, 1, 1}, 1, 0, {0, 0, 0});
  // A single point, two points that differ only in height, and no points: in each case the length
  // in plan is zero, and positions could not be divided by it.
  for (const AcGePoint3dArray& points : {polyline({p}), polyline({p, AcGePoint3d(100, 100, 5)}), polyline({})}) {
    acad::CommandLine::instance().clearTranscript();
    EXPECT_EQ(dgm.HorizonFindCrossObject(own, list.get(), points, false), 0);
    EXPECT_EQ(_ListGetCount(list.get()), 0);
    EXPECT_NE(printed().find(L"CAD_ElevationsOnPolyline: polygon must have 2 different points at least"),
              std::wstring::npos);
  }
  CADHorData* horizonData = nullptr;
  ASSERT_TRUE(dgm.FindOwnHorizon(own, &horizonData));
  // The refusals left the list empty, so it gets one record again. Without a horizon the function
  // returns false before touching the list, unlike the refusals above.
  CAD_AddElevationPoint(list.get(), {1, 1, 1}, 1, 0, {0, 0, 0});
  EXPECT_FALSE(CAD_ElevationsOnPolyline(document, &dgm, nullptr, list.get(), polyline({p, {200, 200, 0}})));
  EXPECT_EQ(_ListGetCount(list.get()), 1) << "no horizon leaves the list";
  EXPECT_EQ(dgm.HorizonFindCrossObject(own + surface + 99, list.get(), polyline({p, {200, 200, 0}}), false), 0)
      << "an id that names nothing";
}

// A module's list of larger items than the records: each item holds the
// record and zeros beyond it, on both paths and through the insertion.
TEST_F(Profiles, ListsOfLargerItemsHoldTheRecordsAndZerosBeyond) {
  constexpr int kItem = 64;
  TDgm dgm(document);
  List exact = newList();
  const List wide(_ListCreate(kItem));
  const AcGePoint3dArray points = polyline({{10, 20, 0}, {980, 990, 0}});
  // Compares the two lists byte by byte: the front of each wide item must equal the exact record,
  // and the rest must be zero. Both are read into byte arrays, since a wide item would not fit
  // into a TDGMPoint.
  auto expectPadded = [&](const char* what) {
    ASSERT_EQ(_ListGetCount(wide.get()), _ListGetCount(exact.get())) << what;
    for (int i = 0; i < _ListGetCount(wide.get()); ++i) {
      unsigned char item[kItem], record[sizeof(TDGMPoint)];
      _ListGetItem(wide.get(), i, item);
      _ListGetItem(exact.get(), i, record);
      ASSERT_EQ(std::memcmp(item, record, sizeof record), 0) << what << " " << i;
      for (int b = sizeof record; b < kItem; ++b) ASSERT_EQ(item[b], 0) << what << " " << i << " byte " << b;
    }
  };
  for (const std::int64_t id : {own, surface}) {
    ASSERT_GT(dgm.HorizonFindCrossObject(id, exact.get(), points, false), 20);
    EXPECT_EQ(dgm.HorizonFindCrossObject(id, wide.get(), points, false), _ListGetCount(exact.get()));
    expectPadded(id == own ? "own horizon" : "surface");
  }
  // Insertion adds to what a list already holds, so the profiles are cleared out of both first.
  _ListClear(exact.get()), _ListClear(wide.get());
  for (const AcGePoint3d& p : {AcGePoint3d(5, 0, 1), AcGePoint3d(2, 0, 2), AcGePoint3d(8, 0, 3), AcGePoint3d(2, 0, 2)})
    for (TItemList* list : {exact.get(), wide.get()}) CAD_AddElevationPoint(list, p, 10, 0, {0, 0, 0});
  expectPadded("inserted");
}

// Of the six points, the second (5, 0, 1) and the one 5e-9 beside it repeat a record. (2, 0, 7)
// shares its place with (2, 0, 2) but differs in height, so it stays, and four remain.
TEST(ElevationPoint, InsertedByPositionOncePerPlace) {
  List list = newList();
  const AcGePoint3d start(0, 0, 0);
  for (const AcGePoint3d& p : {AcGePoint3d(5, 0, 1), AcGePoint3d(2, 0, 2), AcGePoint3d(8, 0, 3), AcGePoint3d(5, 0, 1),
                               AcGePoint3d(2, 0, 7), AcGePoint3d(5 + 5e-9, 0, 1)})
    CAD_AddElevationPoint(list.get(), p, 10, 0, start);
  const std::vector<TDGMPoint> records = recordsOf(list.get());
  ASSERT_EQ(records.size(), 4u) << "the same place once; another height there is another point";
  const double expected[][2] = {{2, 2}, {2, 7}, {5, 1}, {8, 3}};
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].x, expected[i][0]);
    EXPECT_EQ(records[i].z, expected[i][1]);
    EXPECT_DOUBLE_EQ(records[i].Position, records[i].x / 10);
  }
  // The point is 5 from the segment's start, and 2.5 lie before that: 7.5 of 10 gives 0.75,
  // between the records at 0.5 and 0.8, hence index 3.
  CAD_AddElevationPoint(list.get(), {3, 4, 0}, 10, 2.5, {0, 0, 0});
  EXPECT_DOUBLE_EQ(recordsOf(list.get())[3].Position, 0.75) << "the length before the segment counts";
}

}  // namespace
