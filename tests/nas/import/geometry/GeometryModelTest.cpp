#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nas/import/GmlTestSupport.h"
#include "nas/import/geometry/Envelope.h"
#include "nas/import/geometry/LineString.h"
#include "nas/import/geometry/LinearRing.h"
#include "nas/import/geometry/MultiLineString.h"
#include "nas/import/geometry/MultiPoint.h"
#include "nas/import/geometry/MultiPolygon.h"
#include "nas/import/geometry/Point.h"
#include "nas/import/geometry/Polygon.h"
#include "support/TempFolder.h"

namespace {

using namespace NAS;
using gmltest::takeMessages;

const std::wstring cMix = L"Can not mix 2d and 3d points";
const std::wstring cEmpty = L"empty coordinate list";
const std::wstring cMixed = L"3D and 2D positions in one curve";
const std::wstring cOpen = L"NAS::Polygon::Polygon: Polygone m\u00fcssen geschlossen sein!";

PointList points2d(std::initializer_list<std::pair<double, double>> xy) {
  PointList list;
  for (auto [x, y] : xy) list.Add(Point(x, y));
  return list;
}

LinearRing square(double x, double y, double size) {
  return LinearRing(points2d({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}}), 2);
}

std::wstring text(const AbstractGeometry& geometry) { return std::wstring(geometry.asText()); }

TEST(GeometryModel, Points) {
  const Point single(7);
  EXPECT_EQ(single.dimension, 1);
  EXPECT_EQ(single.z, 7);
  EXPECT_EQ(text(single), L"");
  EXPECT_EQ(single.minX, 0);
  EXPECT_EQ(single.maxY, 0);

  const Point flat(1, 2);
  EXPECT_EQ(text(flat), L"POINT(1.000000 2.000000)");
  const Point spatial(1, 2, 3);
  EXPECT_EQ(text(spatial), L"POINT Z(1.000000 2.000000 3.000000)");
  // z is never part of the box.
  EXPECT_EQ(spatial.minX, 1);
  EXPECT_EQ(spatial.maxX, 1);
  EXPECT_EQ(spatial.minY, 2);
  EXPECT_EQ(spatial.maxY, 2);
  // Numbers as "%f" writes them under the C locale.
  for (double value : {-0.0000004, 123456789.1234565, 0.0000005, 1e300, -0.0, 2.5e-7, 350123.4564999, 1e-320}) {
    char expected[1024];
    std::snprintf(expected, sizeof expected, "POINT(%f %f)", value, -value);
    EXPECT_EQ(std::string(Point(value, -value).asText()), expected);
  }

  const Point empty;
  EXPECT_EQ(empty.minX, AbstractGeometry::cEmptyMin);
  EXPECT_EQ(empty.maxX, AbstractGeometry::cEmptyMax);
}

TEST(GeometryModel, PointEqualityIsStrictlyWithinTheTolerance) {
  struct Case {
    Point a, b;
    bool equal;
  };
  const Case cases[] = {
      {Point(0, 0), Point(0.00001, 0), false},
      {Point(0, 0), Point(0.0000099, 0), true},
      {Point(0, 0), Point(0, -0.0000099), true},
      {Point(0, 0, 0), Point(0, 0, 0.00001), false},
      {Point(1, 2), Point(1, 2, 0), false},
      {Point(5), Point(5), true},
      {Point(5), Point(0, 0), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.equals(c.b), c.equal) << text(c.a) << " " << text(c.b);
    EXPECT_EQ(c.a.notEquals(c.b), !c.equal);
  }
  EXPECT_FALSE(Point(0, 0).equals(Envelope(0, 0, 0, 0)));
}

TEST(GeometryModel, ChecksOfTheConstructors) {
  takeMessages();
  PointList mixed = points2d({{0, 0}});
  mixed.Add(Point(1, 1, 1));
  struct Case {
    const char* what;
    std::function<std::unique_ptr<AbstractGeometry>()> make;
    bool marked;
    const wchar_t* frame;  // the text even when marked
    const std::wstring* reason = &cMix;
  };
  const Case cases[] = {
      {"empty line", [] { return std::make_unique<LineString>(PointList(), 2); }, true, L"LINESTRING()", &cEmpty},
      {"empty ring", [] { return std::make_unique<LinearRing>(PointList(), 2); }, true, L"", &cEmpty},
      {"empty multi-point", [] { return std::make_unique<MultiPoint>(PointList(), 3); }, true, L"MULTIPOINT Z()", &cEmpty},
      {"empty multi-line", [] { return std::make_unique<MultiLineString>(LineStringList(), 2); }, true,
       L"MULTILINESTRING()"},
      {"empty multi-polygon", [] { return std::make_unique<MultiPolygon>(PolygonList(), 2); }, true, L"MULTIPOLYGON()"},
      {"line of mixed points", [&] { return std::make_unique<LineString>(mixed, 2); }, true,
       L"LINESTRING(0.000000 0.000000, 1.000000 1.000000)", &cMixed},
      {"ring of mixed points", [&] { return std::make_unique<LinearRing>(mixed, 2); }, false, L""},
      {"multi-point of mixed points", [&] { return std::make_unique<MultiPoint>(mixed, 3); }, true, nullptr, &cMixed},
      {"line of 2d points",
       [] {
         return std::make_unique<LineString>(points2d({{0, 0}, {1, 1}}), 2);
       },
       false, L"LINESTRING(0.000000 0.000000, 1.000000 1.000000)"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<AbstractGeometry> geometry = c.make();
    EXPECT_EQ(geometry->hasError(), c.marked) << c.what;
    EXPECT_EQ(takeMessages(), c.marked ? std::vector<std::wstring>{*c.reason} : std::vector<std::wstring>{}) << c.what;
    if (c.frame) {
      EXPECT_EQ(text(*geometry), c.frame) << c.what;
    }
    if (c.marked) {
      EXPECT_EQ(std::wstring(geometry->toWkt()), L"") << c.what;
      EXPECT_EQ(geometry->minX, AbstractGeometry::cEmptyMin) << c.what;
      geometry->clearError();
      EXPECT_EQ(std::wstring(geometry->toWkt()), std::wstring(geometry->asText())) << c.what;
    }
  }

  // A multi-line string whose member has another dimension.
  LineStringList lines;
  lines.Add(LineString(points2d({{0, 0}, {1, 1}}), 2));
  EXPECT_TRUE(MultiLineString(lines, 3).hasError());
  EXPECT_EQ(takeMessages(), std::vector<std::wstring>{cMix});
}

TEST(GeometryModel, RingsAreClosedWithMoreThanTwoPoints) {
  EXPECT_TRUE(LinearRing(points2d({{0, 0}, {1, 0}, {0, 0}}), 2).isClosed());
  EXPECT_FALSE(LinearRing(points2d({{0, 0}, {0, 0}}), 2).isClosed());
  EXPECT_FALSE(LinearRing(points2d({{0, 0}, {1, 0}, {1, 1}, {0, 0.0001}}), 2).isClosed());
  EXPECT_TRUE(LinearRing(points2d({{0, 0}, {1, 0}, {1, 1}, {0, 0.000001}}), 2).isClosed());
}

TEST(GeometryModel, PolygonsTakeTheirClosedRings) {
  takeMessages();
  RingList rings;
  rings.Add(square(0, 0, 10));
  rings.Add(LinearRing(points2d({{1, 1}, {2, 1}, {2, 2}}), 2));
  rings.Add(square(2, 2, 1));
  const Polygon polygon(rings, 2);
  EXPECT_EQ(polygon.rings.GetCount(), 2);
  EXPECT_TRUE(polygon.hasError());
  EXPECT_EQ(takeMessages(), std::vector<std::wstring>{cOpen});
  EXPECT_EQ(text(polygon),
            L"POLYGON((0.000000 0.000000, 10.000000 0.000000, 10.000000 10.000000, 0.000000 10.000000, 0.000000 "
            L"0.000000), (2.000000 2.000000, 3.000000 2.000000, 3.000000 3.000000, 2.000000 3.000000, 2.000000 "
            L"2.000000))");
  EXPECT_EQ(polygon.maxX, 10);

  RingList open;
  open.Add(LinearRing(points2d({{1, 1}, {2, 1}, {2, 2}}), 2));
  EXPECT_TRUE(Polygon(open, 2).hasError());
  EXPECT_EQ(takeMessages(), (std::vector<std::wstring>{cOpen, cMix}));

  // Rings of another dimension than the polygon's.
  RingList flat;
  flat.Add(square(0, 0, 1));
  const Polygon spatial(flat, 3);
  EXPECT_TRUE(spatial.hasError());
  EXPECT_EQ(takeMessages(), std::vector<std::wstring>{cMix});
  EXPECT_EQ(spatial.maxX, 1);  // the rings taken before the check extend the box
}

TEST(GeometryModel, WktOfTheCollectionsAndTheEnvelope) {
  const Envelope envelope(10, 20, 30, 40);
  EXPECT_EQ(text(envelope),
            L"POLYGON((10.000000 20.000000, 30.000000 20.000000, 30.000000 40.000000, 10.000000 40.000000, 10.000000 "
            L"20.000000))");
  EXPECT_EQ(std::wstring(envelope.typeName()), L"POLYGON");
  const Envelope reversed(30, 40, 10, 20);
  EXPECT_EQ(reversed.minX, 10);
  EXPECT_EQ(reversed.maxY, 40);
  EXPECT_EQ(reversed.lowerX, 30);

  PointList a, b;
  a.Add(Point(0, 0, 1));
  a.Add(Point(1, 1, 2));
  b.Add(Point(5, 5, 3));
  LineStringList lines;
  lines.Add(LineString(a, 3));
  lines.Add(LineString(b, 3));
  const MultiLineString multi(lines, 3);
  EXPECT_EQ(text(multi),
            L"MULTILINESTRING Z((0.000000 0.000000 1.000000, 1.000000 1.000000 2.000000), (5.000000 5.000000 "
            L"3.000000))");
  EXPECT_EQ(multi.maxX, 5);

  PolygonList polygons;
  RingList one, two;
  one.Add(square(0, 0, 1));
  two.Add(square(5, 5, 1));
  polygons.Add(Polygon(one, 2));
  polygons.Add(Polygon(two, 2));
  const MultiPolygon areas(polygons, 2);
  EXPECT_EQ(text(areas),
            L"MULTIPOLYGON(((0.000000 0.000000, 1.000000 0.000000, 1.000000 1.000000, 0.000000 1.000000, 0.000000 "
            L"0.000000)), ((5.000000 5.000000, 6.000000 5.000000, 6.000000 6.000000, 5.000000 6.000000, 5.000000 "
            L"5.000000)))");
  EXPECT_EQ(text(MultiPoint(points2d({{1, 2}, {3, 4}}), 2)), L"MULTIPOINT(1.000000 2.000000, 3.000000 4.000000)");

  struct Word {
    std::unique_ptr<AbstractGeometry> geometry;
    const wchar_t* type;
  };
  Word words[] = {{std::make_unique<AbstractGeometry>(), L""},
                  {std::make_unique<Point>(1, 2), L"POINT"},
                  {std::make_unique<LineString>(), L"LINESTRING"},
                  {std::make_unique<LinearRing>(), L""},
                  {std::make_unique<Polygon>(), L"POLYGON"},
                  {std::make_unique<MultiPoint>(), L"MULTIPOINT"},
                  {std::make_unique<MultiLineString>(), L"MULTILINESTRING"},
                  {std::make_unique<MultiPolygon>(), L"MULTIPOLYGON"},
                  {std::make_unique<Envelope>(), L"POLYGON"}};
  for (const Word& word : words) EXPECT_EQ(std::wstring(word.geometry->geometryType()), word.type);
}

TEST(GeometryModel, EqualityOfListsAndCollections) {
  const PointList corners = points2d({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
  EXPECT_TRUE(LineString(corners, 2).equals(LineString(points2d({{0, 0}, {1, 0.000009}, {1, 1}, {0, 0}}), 2)));
  EXPECT_FALSE(LineString(corners, 2).equals(LinearRing(corners, 2)));  // another class
  EXPECT_FALSE(LineString(corners, 2).equals(LineString(points2d({{0, 0}, {1, 0}, {1, 1}}), 2)));
  EXPECT_TRUE(Envelope(0, 0, 1, 1).equals(Envelope(0.0000099, 0, 1, 1)));
  EXPECT_FALSE(Envelope(0, 0, 1, 1).equals(Envelope(0.00001, 0, 1, 1)));
  RingList rings;
  rings.Add(square(0, 0, 1));
  EXPECT_TRUE(Polygon(rings, 2).equals(Polygon(rings, 2)));

  // The base rule: dimension and the very box.
  AbstractGeometry base, other;
  EXPECT_TRUE(base.equals(other));
  other.assign(Point(1, 2));
  EXPECT_FALSE(base.equals(other));
}

TEST(GeometryModel, CopiesAndAssignment) {
  takeMessages();
  LineString marked{PointList(), 2};
  marked.srsName = "EPSG:25832";
  const LineString copy(marked);
  EXPECT_TRUE(copy.hasError());
  EXPECT_EQ(std::wstring(copy.srsName), L"EPSG:25832");

  // assign keeps the target's mark, takes everything else.
  LineString target(points2d({{5, 5}}), 2);
  target.assign(LineString(points2d({{1, 2}, {3, 4}}), 2));
  EXPECT_FALSE(target.hasError());
  EXPECT_EQ(target.points.GetCount(), 2);
  EXPECT_EQ(target.maxX, 3);
  LineString other(points2d({{1, 2}}), 2);
  other.assign(marked);
  EXPECT_FALSE(other.hasError());
  EXPECT_EQ(std::wstring(other.srsName), L"EPSG:25832");
  takeMessages();
}

TEST(GeometryModel, AppendDistinctPointsDropsConsecutiveRepeats) {
  const Point a(0, 0), b(1, 1), c(2, 2);
  PointList list;
  appendDistinctPoint(list, a);
  PointList other;
  for (const Point& p : {a, b, b, c}) other.Add(p);
  appendDistinctPoints(list, other);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_TRUE(list[1].equals(b));
  EXPECT_TRUE(list[2].equals(c));

  // Taking a list over keeps the same rule.
  PointList empty;
  appendDistinctPoints(empty, PointList(other));
  EXPECT_EQ(empty.GetCount(), 3);
  PointList repeated;
  for (const Point& p : {a, a, b, a}) repeated.Add(p);
  PointList taken;
  appendDistinctPoints(taken, std::move(repeated));
  EXPECT_EQ(taken.GetCount(), 3);  // a, b, a: a repeat that is no neighbour stays
}

// A locale that writes the decimal comma, built for the test: numbers in WKT keep
// the point whatever the process locale says.
TEST(GeometryModel, WktKeepsTheDecimalPointUnderACommaLocale) {
  qortest::TempFolder folder;
  {
    std::ofstream source(folder.file("comma.src"));
    source << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n";
  }
  const std::string command =
      "localedef -c -i " + folder.file("comma.src") + " -f ANSI_X3.4-1968 " + folder.file("de_TEST") + " 2>/dev/null";
  (void)std::system(command.c_str());
  ::setenv("LOCPATH", folder.path().c_str(), 1);
  const char* set = std::setlocale(LC_NUMERIC, "de_TEST");
  ASSERT_NE(set, nullptr) << "localedef made no locale";
  char printed[32];
  std::snprintf(printed, sizeof printed, "%f", 1.5);
  EXPECT_STREQ(printed, "1,500000");  // the locale is in force

  EXPECT_EQ(text(Point(1.5, -2.25)), L"POINT(1.500000 -2.250000)");
  EXPECT_EQ(text(Envelope(0.5, 0, 1, 1)).substr(0, 20), L"POLYGON((0.500000 0.");
  std::setlocale(LC_NUMERIC, "C");
  ::unsetenv("LOCPATH");
}

}  // namespace
