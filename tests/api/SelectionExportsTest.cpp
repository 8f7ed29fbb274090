// The filters and the selection through the interface: the polygon pick
// against GEOS on a thousand random lines and circles, the filters of the
// current input events, the objects offered at a point, and the selection
// list that never writes past the number a module sized its array by.
#include <geos_c.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "api/UserDataHandles.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "interaction/DynamicObjects.h"
#include "interaction/EventList.h"
#include "modulehost/ModulInstance.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbPolyline.h"
#include "support/BlockEntities.h"
#include "support/KernelShell.h"

namespace {

using acad::AcDbObjectId;
using acad::AcGePoint3d;

// Created during static initialization and handed to googletest, which deletes it after the tests.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Gives each test a document with its base model. The selection is cleared before the base class
// tears the document down, since clearing it needs a model that is still alive.
class SelectionExports : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    model = GetBaseModelHandle(document);
  }
  void TearDown() override {
    SelectionClearAll(model);
    KernelShell::TearDown();
  }
  AcDbObjectId add(acad::AcDbEntity* entity) {
    return qortest::appendToBlock(document->database(), acad::ACDB_MODEL_SPACE, entity);
  }
  // A started instance of the kind with a current input event.
  TEvent* eventOf(TqorModul kind, bool active = true) {
    // The handler is registered after the started state is set, and the event it makes is the
    // list's current one. With `active` false the event exists but its instance is not running,
    // which the filter test uses to tell the two apart.
    TModulInstance* instance = qorDataManager::GetDocData(document)->GetModulInstance(kind);
    instance->SetStarted(active, qorString());
    instance->RegEventHandler(0);
    return instance->GetEventList()->GetCurrent();
  }
  static std::vector<std::int64_t> items(TListHandle list) {
    // Reads each item into a 64-bit integer, so the list must have been created with items of 8
    // bytes. An empty list gives an empty vector.
    std::vector<std::int64_t> values(ListGetCount(list));
    for (size_t i = 0; i < values.size(); ++i) ListGetItem(list, static_cast<int>(i), &values[i]);
    return values;
  }
  ModelHandle model = nullptr;
};

// Builds the reference geometries and answers the spatial questions the picks are measured
// against. Whatever it hands out stays its own until the destructor, so callers keep plain
// pointers and free nothing. It cannot be copied, because two owners would destroy the same
// geometries twice.
class Geos {
 public:
  Geos() : handle_(GEOS_init_r()) {}
  ~Geos() {
    // The geometries go first, as destroying them still needs the context.
    for (GEOSGeometry* g : owned_) GEOSGeom_destroy_r(handle_, g);
    GEOS_finish_r(handle_);
  }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;
  GEOSGeometry* line(const std::vector<std::pair<double, double>>& points, bool ring) {
    // A ring must end where it starts, so it gets one point more than given; the index modulo the
    // size then returns to the first point. Three corners thus become four coordinates.
    const unsigned n = static_cast<unsigned>(points.size()) + (ring ? 1 : 0);
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle_, n, 2);
    for (unsigned i = 0; i < n; ++i) {
      const auto& p = points[i % points.size()];
      GEOSCoordSeq_setXY_r(handle_, sequence, i, p.first, p.second);
    }
    return keep(ring ? GEOSGeom_createLinearRing_r(handle_, sequence) : GEOSGeom_createLineString_r(handle_, sequence));
  }
  GEOSGeometry* polygon(const std::vector<std::pair<double, double>>& corners) {
    GEOSGeometry* shell = line(corners, true);
    // The polygon takes over its shell. The shell therefore leaves the list of owned geometries,
    // or it would be destroyed once by itself and once with the polygon.
    owned_.erase(std::find(owned_.begin(), owned_.end(), shell));
    return keep(GEOSGeom_createPolygon_r(handle_, shell, nullptr, 0));
  }
  GEOSGeometry* boundary(const GEOSGeometry* g) { return keep(GEOSBoundary_r(handle_, g)); }
  // The GEOS predicates answer 0, 1 or, on an exception, 2. Comparing with 1 keeps an error from
  // counting as true.
  bool within(const GEOSGeometry* a, const GEOSGeometry* b) const { return GEOSWithin_r(handle_, a, b) == 1; }
  bool intersects(const GEOSGeometry* a, const GEOSGeometry* b) const {
    return GEOSIntersects_r(handle_, a, b) == 1;
  }
  double distance(const GEOSGeometry* a, const GEOSGeometry* b) const {
    double d = 0;
    GEOSDistance_r(handle_, a, b, &d);
    return d;
  }
  double pointDistance(double x, double y, const GEOSGeometry* g) const {
    // Made and destroyed on the spot instead of being kept: this is asked for line ends and circle
    // centres by the thousand.
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(handle_, x, y);
    const double d = distance(point, g);
    GEOSGeom_destroy_r(handle_, point);
    return d;
  }

 private:
  GEOSGeometry* keep(GEOSGeometry* g) {
    owned_.push_back(g);
    return g;
  }
  GEOSContextHandle_t handle_;
  std::vector<GEOSGeometry*> owned_;
};

// Elements closer than 1e-6 to the boundary without crossing it, or ending
// that close to it, may fall either way; so may a circle whose distance from
// the boundary differs from its radius by less than the 256-sided ring differs
// from the circle the selection samples.
bool lineOpen(const Geos& geos, const GEOSGeometry* outline, const std::vector<std::pair<double, double>>& ends,
              GEOSGeometry* edge) {
  if (!geos.intersects(outline, edge) && geos.distance(outline, edge) < 1e-6) return true;
  for (const auto& [x, y] : ends)
    if (geos.pointDistance(x, y, edge) < 1e-6) return true;
  return false;
}

bool circleOpen(const Geos& geos, double x, double y, double radius,
                const std::vector<std::pair<double, double>>& corners, GEOSGeometry* edge) {
  // A ring of 256 sides lies inside its circle by at most r * (1 - cos(pi / 256)), about 0.000075
  // r. For a radius of 20 that makes about 0.0015, far more than the 1e-6 added for rounding.
  const double slack = 1e-6 + radius * (1 - std::cos(M_PI / 256));
  double farthest = 0;
  // Along a straight edge the distance from the centre is largest at an end, so the corners
  // suffice to find the farthest boundary point. A radius near the nearest distance means the
  // circle just touches the boundary; near the farthest, that it just encloses it.
  for (const auto& [cx, cy] : corners) farthest = std::max(farthest, std::hypot(cx - x, cy - y));
  const double nearest = geos.pointDistance(x, y, edge);
  return std::fabs(nearest - radius) < slack || std::fabs(farthest - radius) < slack;
}

// Mode 1 picks what GEOS finds within the polygon, mode 9 what crosses its
// boundary without being within, appended behind the list's items, mode 13
// everything that meets it; without bit 0 nothing.
TEST_F(SelectionExports, ThePolygonPickIsWhatGeosFinds) {
  // The polygon turns inward at (700, 500) and at (450, 400). A pick that worked with the bounding
  // box or the convex hull would take too much and fail.
  const std::vector<std::pair<double, double>> corners = {{100, 100}, {850, 150}, {700, 500}, {900, 850},
                                                          {300, 700}, {450, 400}};
  Geos geos;
  GEOSGeometry* area = geos.polygon(corners);
  GEOSGeometry* edge = geos.boundary(area);
  std::set<std::int64_t> within, crossing, meeting, open;
  // The fixed seed repeats the same elements on every run, so a failure can be reproduced.
  std::mt19937 random(49);
  std::uniform_real_distribution<double> where(20, 980), size(1, 40), angle(0, 2 * M_PI);
  for (int i = 0; i < 1000; ++i) {
    const double x = where(random), y = where(random), s = size(random), a = angle(random);
    std::vector<std::pair<double, double>> points;
    AcDbObjectId id;
    if (i % 2 == 0) {
      points = {{x, y}, {x + s * std::cos(a), y + s * std::sin(a)}};
      id = add(new acad::AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(points[1].first, points[1].second, 0)));
    } else {
      // The number of sides must agree with the 256 in circleOpen, whose slack is worked out from
      // it.
      for (int k = 0; k < 256; ++k)
        points.emplace_back(x + s / 2 * std::cos(2 * M_PI * k / 256), y + s / 2 * std::sin(2 * M_PI * k / 256));
      id = add(new acad::AcDbCircle(AcGePoint3d(x, y, 0), acad::AcGeVector3d(0, 0, 1), s / 2));
    }
    GEOSGeometry* outline = geos.line(points, i % 2 == 1);
    // The list holds object ids as plain integers, so the expected sets are kept in the same form.
    const std::int64_t value = id.asOldId();
    if (i % 2 == 0 ? lineOpen(geos, outline, points, edge) : circleOpen(geos, x, y, s / 2, corners, edge)) {
      open.insert(value);
      continue;
    }
    // Crossing is filled only with what is not within, while meeting is tested on its own against
    // the area and so takes in both. Elements left open are in none of the three sets.
    if (geos.within(outline, area)) within.insert(value);
    else if (geos.intersects(outline, edge)) crossing.insert(value);
    if (geos.intersects(outline, area)) meeting.insert(value);
  }
  // A leader inside never enters the result.
  auto* leader = new acad::AcDbLeader;
  leader->appendVertex({500, 300, 0});
  leader->appendVertex({520, 320, 0});
  // Its id goes into none of the expected sets, so picking it would break the comparisons below.
  add(leader);
  // Guards the comparisons: with hardly any expected elements, a pick that found nothing could
  // pass unnoticed.
  ASSERT_GT(within.size(), 100u);
  ASSERT_GT(crossing.size(), 10u);

  std::vector<TCADVec3> polygon;
  for (const auto& [x, y] : corners) polygon.push_back({x, y, 0});
  const int count = static_cast<int>(polygon.size());
  // Picked ids as a set, but for what the tolerance left open.
  const auto picked = [&open](const std::vector<std::int64_t>& values) {
    // Ids left open are taken out of the answer as they were left out of the expected sets;
    // whichever way the pick decided them, the sets can still be equal.
    std::set<std::int64_t> known;
    for (std::int64_t v : values)
      if (!open.count(v)) known.insert(v);
    return known;
  };

  TListHandle list = ListCreate(8);
  const int insideCount = SelectionPickSection(model, polygon.data(), count, 1, list, 0, nullptr, 0, false);
  EXPECT_EQ(insideCount, ListGetCount(list));
  const std::vector<std::int64_t> inside = items(list);
  EXPECT_EQ(picked(inside), within);

  const std::int64_t sentinel = 424242;
  // Emptied first, so the sentinel is the only item there before the pick. The number returned
  // counts the whole list, sentinel included, and the comparison then skips the first item.
  ListClear(list);
  ListAdd(list, &sentinel);
  const int crossed = SelectionPickSection(model, polygon.data(), count, 9, list, 0, nullptr, 0, false);
  const std::vector<std::int64_t> behind = items(list);
  ASSERT_FALSE(behind.empty());
  EXPECT_EQ(behind.front(), sentinel) << "crossing alone appends";
  EXPECT_EQ(crossed, static_cast<int>(behind.size()));
  EXPECT_EQ(picked({behind.begin() + 1, behind.end()}), crossing);

  // The list is not cleared here on purpose: the sentinel and the crossing elements still in it
  // must be gone afterwards.
  EXPECT_GT(SelectionPickSection(model, polygon.data(), count, 13, list, 0, nullptr, 0, false), 0);
  EXPECT_EQ(picked(items(list)), meeting) << "everything that meets the polygon replaces the list";

  // Lines only: kind 6.
  SelectionPickSection(model, polygon.data(), count, 13, list, TCADObjKindSet{1} << 6, nullptr, 0, false);
  // The kind set was bit 6 alone, 1 << 6 = 64. The earlier calls passed 0, which limits nothing
  // and took lines and circles alike.
  const std::vector<std::int64_t> lines = items(list);
  for (std::int64_t v : lines) EXPECT_EQ(ObjectGetKind(model, reinterpret_cast<TObjectHandle>(v)), 6);
  EXPECT_FALSE(lines.empty());

  // In binary 8 is 1000 and 12 is 1100: the modes 9 and 13 with bit 0 taken away.
  for (const uint8_t mode : {uint8_t{8}, uint8_t{12}}) {
    ListClear(list);
    EXPECT_EQ(SelectionPickSection(model, polygon.data(), count, mode, list, 0, nullptr, 0, false), 0) << int(mode);
    EXPECT_EQ(ListGetCount(list), 0);
  }
  // The printed text is compared whole, so what earlier calls printed has to be cleared before
  // each refusal.
  clearPrinted();
  EXPECT_EQ(SelectionPickSection(model, polygon.data(), 2, 1, list, 0, nullptr, 0, false), 0);
  EXPECT_EQ(printed(), L"\nqor-ERR: _SelectionPickSection: polygon must have 3 points at least");
  clearPrinted();
  EXPECT_EQ(SelectionPickSection(model, polygon.data(), count, 2, list, 0, nullptr, 0, false), 0);
  EXPECT_EQ(printed(), L"\nqor-ERR: _SelectionPickSection: PickMode optOutside not implemented");

  TListHandle gone = ListCreate(8);
  // ListFree takes the address of the handle, so a copy keeps the old value for the call with a
  // list that no longer exists.
  TListHandle stale = gone;
  ListFree(&gone);
  EXPECT_EQ(SelectionPickSection(model, polygon.data(), count, 13, stale, 0, nullptr, 0, false), 0);
  TListHandle points = ListCreate(24);
  EXPECT_EQ(SelectionPickSection(model, polygon.data(), count, 13, points, 0, nullptr, 0, false), 0)
      << "a list of other items is not written";
  EXPECT_EQ(ListGetCount(points), 0);
  ListFree(&points);
  ListFree(&list);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

// Ten thousand lines, polylines, circles, texts, leaders and dynamic objects
// at random places, thirty random polygons: each mode picks what GEOS finds
// on the same outlines, and leaders and dynamic objects never.
TEST_F(SelectionExports, ThePolygonPickOfTenThousandElementsIsWhatGeosFinds) {
  data()->SetJigEvent(0);
  Geos geos;
  // What is expected of one element, kept for all thirty polygons. The outline belongs to `geos`;
  // the bounds serve to skip far elements cheaply. Circles carry centre and radius and leave
  // `points` empty, as circleOpen works without them.
  struct Element {
    std::int64_t value;
    GEOSGeometry* outline;
    double minX, minY, maxX, maxY;
    bool circle;
    double x, y, radius;
    std::vector<std::pair<double, double>> points;
  };
  std::vector<Element> elements;
  std::set<std::int64_t> never;
  std::mt19937 random(56);
  std::uniform_real_distribution<double> where(10, 990), size(1, 30), angle(0, 2 * M_PI);
  for (int i = 0; i < 10000; ++i) {
    const double x = where(random), y = where(random), s = size(random), a = angle(random);
    std::vector<std::pair<double, double>> points;
    AcDbObjectId id;
    bool ring = false, circle = false;
    switch (i % 6) {
      case 0:
      case 5: {
        points = {{x, y}, {x + s * std::cos(a), y + s * std::sin(a)}};
        id = add(new acad::AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(points[1].first, points[1].second, 0)));
        // Every other one of these stands for a dynamic object of a module.
        if (i % 6 == 5) {
          // The check behind it makes sure the marking took hold; otherwise the line would rightly
          // be picked and `never` would be wrong. The `continue` then passes over the outline, so
          // no expected set can contain it.
          _ObjectInitDynamic(3, document, id);
          TDynObjHandle handle = nullptr;
          ASSERT_TRUE(_ObjectIsDynamic(document, id, handle));
          never.insert(id.asOldId());
          continue;
        }
        break;
      }
      case 1: {
        auto* polyline = new acad::AcDbPolyline;
        for (int k = 0; k < 4; ++k) {
          const double px = x + s * std::cos(a + k), py = y + s * std::sin(a + 2 * k) / 2;
          polyline->addVertexAt(k, {px, py});
          points.emplace_back(px, py);
        }
        id = add(polyline);
        break;
      }
      case 2: {
        circle = true;
        ring = true;
        // With 720 sides this ring is closer to its circle than the 256-sided one, so the slack in
        // circleOpen, worked out for 256, covers it with room to spare.
        for (int k = 0; k < 720; ++k)
          points.emplace_back(x + s / 2 * std::cos(2 * M_PI * k / 720), y + s / 2 * std::sin(2 * M_PI * k / 720));
        id = add(new acad::AcDbCircle(AcGePoint3d(x, y, 0), acad::AcGeVector3d(0, 0, 1), s / 2));
        break;
      }
      case 3: {
        auto* text = new acad::AcDbText(AcGePoint3d(x, y, 0), L"Schacht", s / 4);
        acad::AcDbExtents box;
        // A text is expected to be picked by the rectangle of its extents, not by its letters, so
        // that rectangle becomes the outline.
        text->getGeomExtents(box);
        const AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
        points = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
        ring = true;
        id = add(text);
        break;
      }
      case 4: {
        auto* leader = new acad::AcDbLeader;
        leader->appendVertex({x, y, 0});
        leader->appendVertex({x + s, y + s / 2, 0});
        never.insert(add(leader).asOldId());
        continue;
      }
    }
    Element element{id.asOldId(), geos.line(points, ring), 1e300, 1e300, -1e300, -1e300, circle, x, y, s / 2, {}};
    if (!circle) element.points = points;
    for (const auto& [px, py] : points) {
      element.minX = std::min(element.minX, px);
      element.minY = std::min(element.minY, py);
      element.maxX = std::max(element.maxX, px);
      element.maxY = std::max(element.maxY, py);
    }
    elements.push_back(element);
  }

  TListHandle list = ListCreate(8);
  int crossingSeen = 0, withinSeen = 0;
  for (int p = 0; p < 30; ++p) {
    SCOPED_TRACE(p);
    // A star around a centre is simple whatever its radii.
    const double cx = where(random), cy = where(random);
    // Between 4 and 9 corners: polygon 0 has 4, polygon 5 has 9, and polygon 6 starts again with
    // 4.
    const int n = 4 + p % 6;
    std::vector<std::pair<double, double>> corners;
    std::uniform_real_distribution<double> reach(60, 260);
    for (int k = 0; k < n; ++k) {
      // The jitter is less than half a sector, so the angles rise with k and no two edges cross.
      // With n = 4 the first corner lies between 1.5 and 45 degrees and the second between 91.5
      // and 135.
      const double r = reach(random), t = 2 * M_PI * (k + 0.5 * size(random) / 30) / n;
      corners.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    GEOSGeometry* area = geos.polygon(corners);
    GEOSGeometry* edge = geos.boundary(area);
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const auto& [x, y] : corners) {
      minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
    std::set<std::int64_t> within, crossing, meeting, open;
    for (const Element& e : elements) {
      // Elements whose bounds are more than 1 away can neither meet the polygon nor come within
      // the tolerance, so the costly GEOS questions are spared for them.
      if (e.maxX < minX - 1 || e.minX > maxX + 1 || e.maxY < minY - 1 || e.minY > maxY + 1) continue;
      // What lies on the boundary within the tolerance may fall either way.
      if (e.circle ? circleOpen(geos, e.x, e.y, e.radius, corners, edge) : lineOpen(geos, e.outline, e.points, edge)) {
        open.insert(e.value);
        continue;
      }
      if (geos.within(e.outline, area)) within.insert(e.value);
      else if (geos.intersects(e.outline, edge)) crossing.insert(e.value);
      if (geos.intersects(e.outline, area)) meeting.insert(e.value);
    }
    withinSeen += static_cast<int>(within.size());
    crossingSeen += static_cast<int>(crossing.size());
    // Takes a range instead of the whole vector, so that the mode 9 check can start behind the
    // sentinel.
    const auto picked = [&open](std::vector<std::int64_t>::const_iterator from,
                                std::vector<std::int64_t>::const_iterator to) {
      std::set<std::int64_t> known;
      for (auto it = from; it != to; ++it)
        if (!open.count(*it)) known.insert(*it);
      return known;
    };
    std::vector<TCADVec3> polygon;
    for (const auto& [x, y] : corners) polygon.push_back({x, y, 0});
    const int count = static_cast<int>(polygon.size());

    ListClear(list);
    const int count1 = SelectionPickSection(model, polygon.data(), count, 1, list, 0, nullptr, 0, false);
    EXPECT_EQ(count1, ListGetCount(list));
    std::vector<std::int64_t> got = items(list);
    EXPECT_EQ(picked(got.begin(), got.end()), within);
    for (std::int64_t v : got) EXPECT_FALSE(never.count(v)) << v;

    const std::int64_t sentinel = 565656;
    ListClear(list);
    ListAdd(list, &sentinel);
    const int count9 = SelectionPickSection(model, polygon.data(), count, 9, list, 0, nullptr, 0, false);
    EXPECT_EQ(count9, ListGetCount(list));
    got = items(list);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), sentinel);
    EXPECT_EQ(picked(got.begin() + 1, got.end()), crossing);
    for (std::int64_t v : got) EXPECT_FALSE(never.count(v)) << v;

    const int count13 = SelectionPickSection(model, polygon.data(), count, 13, list, 0, nullptr, 0, false);
    EXPECT_EQ(count13, ListGetCount(list));
    got = items(list);
    EXPECT_EQ(picked(got.begin(), got.end()), meeting);
    for (std::int64_t v : got) EXPECT_FALSE(never.count(v)) << v;
  }
  // Counted over all thirty polygons, because a single one may reach past the area holding the
  // elements and find few.
  EXPECT_GT(withinSeen, 1000);
  EXPECT_GT(crossingSeen, 100);

  // Two points: mode 1 refuses them, mode 9 takes what crosses the segment.
  const std::vector<std::pair<double, double>> ends = {{200, 300}, {800, 620}};
  GEOSGeometry* segment = geos.line(ends, false);
  std::set<std::int64_t> crossed, open;
  for (const Element& e : elements) {
    // Here the distance is measured from the 720-sided outline itself, so the slack uses 720: for
    // a radius of 15 about 0.00014. Other elements have exact outlines and need only the 1e-6.
    const double slack = 1e-6 + (e.circle ? e.radius * (1 - std::cos(M_PI / 720)) : 0);
    if (!geos.intersects(e.outline, segment) && geos.distance(e.outline, segment) < slack) open.insert(e.value);
    else if (geos.intersects(e.outline, segment)) crossed.insert(e.value);
  }
  ASSERT_GT(crossed.size(), 20u);
  const TCADVec3 two[2] = {{200, 300, 0}, {800, 620, 0}};
  clearPrinted();
  ListClear(list);
  EXPECT_EQ(SelectionPickSection(model, two, 2, 1, list, 0, nullptr, 0, false), 0);
  EXPECT_EQ(printed(), L"\nqor-ERR: _SelectionPickSection: polygon must have 3 points at least");
  // The refused call before left the list empty, so the number returned is that of the crossing
  // elements alone, with no sentinel to skip.
  const int segmentCount = SelectionPickSection(model, two, 2, 9, list, 0, nullptr, 0, false);
  EXPECT_EQ(segmentCount, ListGetCount(list));
  std::set<std::int64_t> known;
  for (std::int64_t v : items(list))
    if (!open.count(v)) known.insert(v);
  EXPECT_EQ(known, crossed);
  ListFree(&list);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(SelectionExports, TheFiltersReachTheRunningEventsAndTheModeEveryEvent) {
  TEvent* running = eventOf(3);
  TEvent* idle = eventOf(8, false);
  // The handle is just the number 77 in the form of a pointer. The filter stores and compares that
  // number, so no user class has to exist.
  TUsrClassHandle usrClass = reinterpret_cast<TUsrClassHandle>(std::intptr_t{77});
  FilterEventAddUsrClass(model, usrClass);
  FilterEventAddUsrClass(model, usrClass);
  FilterEventAddObjKind(model, 6);
  FilterEventAddObjKind(model, 0x107);
  FilterEventAddObjKind(model, 6);
  EXPECT_EQ(running->usrClasses, std::vector<std::int64_t>{77}) << "a class stands once";
  EXPECT_EQ(running->objKinds, (std::vector<std::uint8_t>{6, 7})) << "the low byte of a kind";
  EXPECT_TRUE(idle->usrClasses.empty());
  // 78 was not added, so the removal must leave the 77 in place.
  FilterEventDelUsrClass(model, reinterpret_cast<TUsrClassHandle>(std::intptr_t{78}));
  EXPECT_EQ(running->usrClasses.size(), 1u);
  FilterEventDelObjKind(model, 6);
  EXPECT_EQ(running->objKinds, std::vector<std::uint8_t>{7});
  FilterEventClrObjKinds(model);
  EXPECT_TRUE(running->objKinds.empty());
  FilterEventClrUsrClasses(model);
  EXPECT_TRUE(running->usrClasses.empty());
  // Both lists were emptied one by one above; they are filled again so that FilterEventClear has
  // something to remove from each.
  FilterEventAddObjKind(model, 6);
  FilterEventAddUsrClass(model, usrClass);
  FilterEventClear(model);
  EXPECT_TRUE(running->objKinds.empty() && running->usrClasses.empty());

  EventEnableSelectionEvents(model);
  EXPECT_EQ(running->selectionMode, 1);
  EXPECT_EQ(idle->selectionMode, 1) << "the mode reaches an instance that is not running";
  EventEnablePointEvents(model);
  EXPECT_FALSE(running->selectionMode || idle->selectionMode);
  FilterSetAll(model);
  FilterSetKindEnabled(model);
  EXPECT_TRUE(FilterGetKindEnabled(model));
  EXPECT_EQ(data()->GetLockCount(), 0);
}

// Two running events offer objects at the point: the lower kind's are kept
// and handed out at the same point; a new point hands out nothing.
TEST_F(SelectionExports, TheObjectsAtAPointAreTheLowestKindsThatOfferAny) {
  // The line runs along y = 50, and the circle of radius 10 around (60, 50) passes through (50,
  // 50), so both lie at the first point. At (45, 50) the centre is 15 away, and only the line
  // remains.
  const AcDbObjectId line = add(new acad::AcDbLine(AcGePoint3d(40, 50, 0), AcGePoint3d(60, 50, 0)));
  const AcDbObjectId circle = add(new acad::AcDbCircle(AcGePoint3d(60, 50, 0), acad::AcGeVector3d(0, 0, 1), 10));
  eventOf(3)->AddObjKind(7);
  eventOf(8)->AddObjKind(6);
  eventOf(5)->AddObjKind(11);
  const TCADVec3 at{50, 50, 0};
  bool snapped = true;
  TCADVec3 snapPoint{1, 1, 1};
  // Without an array the call counts the objects and keeps them for the point. The next call at
  // that same point fills the array, so the two must follow each other with the point unchanged.
  EXPECT_EQ(SelectionSnapObjects(model, &at, &snapped, nullptr, &snapPoint), 1);
  EXPECT_FALSE(snapped);
  EXPECT_EQ(snapPoint.x, 50);
  TObjectHandle objects[4] = {};
  EXPECT_EQ(SelectionSnapObjects(model, &at, &snapped, objects, &snapPoint), 1);
  EXPECT_EQ(objects[0], _ObjectIdHandle(circle)) << "kind 3 asks first";
  EXPECT_EQ(objects[1], nullptr);

  // The array is passed at the new point straight away: the count is answered but nothing is
  // written, and the entry stays null until the point is asked again.
  TObjectHandle untouched[4] = {};
  const TCADVec3 elsewhere{45, 50, 0};
  EXPECT_EQ(SelectionSnapObjects(model, &elsewhere, &snapped, untouched, &snapPoint), 1)
      << "only the line lies there, offered by kind 8";
  EXPECT_EQ(untouched[0], nullptr);
  EXPECT_EQ(SelectionSnapObjects(model, &elsewhere, &snapped, untouched, &snapPoint), 1);
  EXPECT_EQ(untouched[0], _ObjectIdHandle(line));
  EXPECT_EQ(data()->GetLockCount(), 0);
}

// The selection grew from three to five between the call that sized the
// array and the one that fills it: three are written and answered.
TEST_F(SelectionExports, TheListNeverWritesPastTheNumberItAnsweredBefore) {
  std::vector<AcDbObjectId> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(add(new acad::AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0))));
  for (int i = 0; i < 3; ++i) SelectionAddObj(model, _ObjectIdHandle(ids[i]));
  // Adding an object already selected changes nothing, so the count below is 3 and not 4.
  SelectionAddObj(model, _ObjectIdHandle(ids[0]));
  EXPECT_TRUE(SelectionHasObj(model, _ObjectIdHandle(ids[2])));
  EXPECT_FALSE(SelectionHasObj(model, _ObjectIdHandle(ids[3])));
  const int count = SelectionListGet(model, nullptr);
  ASSERT_EQ(count, 3);
  // Exactly three places, as a module would allocate them; a fourth handle would be written past
  // the end.
  const auto sized = std::make_unique<TObjectHandle[]>(count);
  SelectionBeginUpdate(model);
  SelectionAddObj(model, _ObjectIdHandle(ids[3]));
  SelectionAddObj(model, _ObjectIdHandle(ids[4]));
  SelectionEndUpdate(model);
  EXPECT_EQ(SelectionListGet(model, sized.get()), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sized[i], _ObjectIdHandle(ids[i]));
  // The limit of 3 was used up by the call that filled the array. This call has no size request
  // before it, so its array must have room for the whole selection.
  TObjectHandle all[8] = {};
  EXPECT_EQ(SelectionListGet(model, all), 5) << "without a call before, the set whole";
  EXPECT_EQ(document->pickFirst().size(), 5u) << "the outermost end handed the set to the host";

  SelectionRemoveObj(model, _ObjectIdHandle(ids[1]));
  EXPECT_EQ(SelectionListGet(model, nullptr), 4);
  SelectionClearAll(model);
  EXPECT_EQ(SelectionListGet(model, nullptr), 0);
  EXPECT_TRUE(document->pickFirst().empty());
  EXPECT_EQ(data()->GetLockCount(), 0);
}

}  // namespace
