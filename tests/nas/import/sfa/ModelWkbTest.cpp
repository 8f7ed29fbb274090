// The direct WKB of the geometry model against the way through its WKT and the
// geometry engine: the very same bytes, or the same engine error, for every
// class and for the numbers where six-decimal rounding is hardest.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "nas/import/GmlTestSupport.h"
#include "nas/import/geometry/Envelope.h"
#include "nas/import/geometry/LineString.h"
#include "nas/import/geometry/MultiLineString.h"
#include "nas/import/geometry/MultiPoint.h"
#include "nas/import/geometry/MultiPolygon.h"
#include "nas/import/geometry/Point.h"
#include "nas/import/geometry/Polygon.h"
#include "nas/import/sfa/SfaUtil.h"

namespace {

using namespace NAS;

// The bytes of one way, or "error" when the engine refused the text.
std::string answer(const std::function<qorMemBuf()>& write) {
  try {
    const qorMemBuf wkb = write();
    return std::string(wkb.GetData(), wkb.GetSize());
  } catch (const SfaParseError&) {
    return "error";
  }
}

std::string viaText(const AbstractGeometry& g) {
  return answer([&] { return SfaUtil::wktToWkb(g.toWkt()); });
}
std::string direct(const AbstractGeometry& g) {
  return answer([&] { return SfaUtil::toWkb(g); });
}

PointList points(std::initializer_list<Point> list) {
  PointList result;
  for (const Point& p : list) result.Add(p);
  return result;
}

PointList square(double x, double y, double size) {
  return points({Point(x, y), Point(x + size, y), Point(x + size, y + size), Point(x, y + size), Point(x, y)});
}

PointList cube(double x, double y, double z, double size) {
  return points({Point(x, y, z), Point(x + size, y, z), Point(x + size, y + size, z + 1), Point(x, y, z)});
}

Polygon polygon(std::initializer_list<PointList> rings, int dimension) {
  RingList list;
  for (const PointList& ring : rings) list.Add(LinearRing(ring, dimension));
  return Polygon(list, dimension);
}

TEST(ModelWkb, EveryClassGivesTheEnginesBytes) {
  struct Case {
    const char* name;
    std::shared_ptr<AbstractGeometry> geometry;
    const char* expect;  // "bytes", "empty" or "error" for both ways
  };
  LineStringList lines;
  lines.Add(LineString(square(1, 2, 3), 2));
  lines.Add(LineString(points({Point(-1.5, 2.25), Point(7, 8)}), 2));
  LineStringList lines3d;
  lines3d.Add(LineString(cube(1, 2, 3, 4), 3));
  LineStringList withSingle;
  withSingle.Add(LineString(square(1, 2, 3), 2));
  withSingle.Add(LineString(points({Point(5, 5)}), 2));
  PolygonList polygons;
  polygons.Add(polygon({square(0, 0, 10), square(2, 2, 1)}, 2));
  polygons.Add(polygon({square(20, 0, 5)}, 2));
  PolygonList polygons3d;
  polygons3d.Add(polygon({cube(0, 0, 1, 10)}, 3));
  // Closed for the model (within 0.00001), open in the text's six decimals.
  PointList nearlyClosed = square(350000, 5600000, 12.5);
  nearlyClosed[4] = Point(350000.000004, 5600000);
  // A ring of three points, which the engine reads as it stands.
  const PointList triangle = points({Point(0, 0), Point(1, 0), Point(0, 0)});

  const Case cases[] = {
      {"point", std::make_shared<Point>(350123.4564999, 5600000.0000005), "bytes"},
      {"point 3d", std::make_shared<Point>(1.25, -2.5, 99.123), "bytes"},
      {"point of one value", std::make_shared<Point>(7.0), "empty"},
      {"line", std::make_shared<LineString>(square(350000.1, 5600000.2, 17.0000003), 2), "bytes"},
      {"line 3d", std::make_shared<LineString>(cube(1, 2, 3, 0.1), 3), "bytes"},
      {"line of one point", std::make_shared<LineString>(points({Point(1, 2)}), 2), "error"},
      {"line of mixed dimensions", std::make_shared<LineString>(points({Point(1, 2), Point(1, 2, 3)}), 2), "empty"},
      {"multipoint", std::make_shared<MultiPoint>(points({Point(1, 2), Point(3.0000005, 4)}), 2), "bytes"},
      {"multipoint 3d", std::make_shared<MultiPoint>(points({Point(1, 2, 3), Point(4, 5, 6)}), 3), "bytes"},
      {"multilinestring", std::make_shared<MultiLineString>(lines, 2), "bytes"},
      {"multilinestring 3d", std::make_shared<MultiLineString>(lines3d, 3), "bytes"},
      {"multilinestring with a line of one point", std::make_shared<MultiLineString>(withSingle, 2), "error"},
      {"polygon with a hole", std::make_shared<Polygon>(polygon({square(0, 0, 10), square(2, 2, 1)}, 2)), "bytes"},
      {"polygon 3d", std::make_shared<Polygon>(polygon({cube(0, 0, 1, 10)}, 3)), "bytes"},
      {"polygon open in the text", std::make_shared<Polygon>(polygon({nearlyClosed}, 2)), "error"},
      {"polygon of a three-point ring", std::make_shared<Polygon>(polygon({triangle}, 2)), "bytes"},
      {"polygon of an open ring", std::make_shared<Polygon>(polygon({points({Point(0, 0), Point(1, 0)})}, 2)), "empty"},
      {"multipolygon", std::make_shared<MultiPolygon>(polygons, 2), "bytes"},
      {"multipolygon 3d", std::make_shared<MultiPolygon>(polygons3d, 3), "bytes"},
      {"envelope", std::make_shared<Envelope>(350000.25, 5600000.5, 350010.0000004, 5600020), "bytes"},
      {"envelope of one point", std::make_shared<Envelope>(1, 1, 1, 1), "bytes"},
      {"huge numbers", std::make_shared<LineString>(points({Point(1e10, -4.5e9), Point(1e300, 3)}), 2), "bytes"},
      // "nan" and "inf" in the text, which the engine reads as such.
      {"not a number", std::make_shared<Point>(std::nan(""), 1), "bytes"},
      {"infinity", std::make_shared<Point>(1, HUGE_VAL), "bytes"},
  };
  for (const Case& c : cases) {
    const std::string expected = viaText(*c.geometry);
    const std::string kind = expected == "error" ? "error" : expected.empty() ? "empty" : "bytes";
    EXPECT_EQ(kind, c.expect) << c.name;
    EXPECT_EQ(direct(*c.geometry), expected) << c.name;
  }
  gmltest::takeMessages();
}

// Coordinates where the six decimals are hardest to get right: the doubles next
// to every half of the last decimal, exact halves (dyadic ties), signed zeros
// and values that round to them, over the magnitudes the import meets.
TEST(ModelWkb, RoundsEveryCoordinateAsTheText) {
  std::mt19937_64 random(70);
  std::vector<double> values = {
      0.0078125,          -0.0078125,          0.5, 2.5e-7, -2.5e-7,   4e-7,     -4e-7, 0.0, -0.0, 1e-320,
      3999999999.9999995, -3999999999.9999995, 4e9, 1e-6,   0.0000015, 0.0000025};
  // Up to 3.9e9 in micro units: the range written without the text.
  std::uniform_int_distribution<long long> micro(-3'900'000'000'000'000LL, 3'900'000'000'000'000LL);
  for (int i = 0; i < 20000; ++i) {
    const long long n = micro(random) >> (i % 40);  // magnitudes from 3.9e9 down to tiny
    const double half = (static_cast<double>(n) + 0.5) / 1e6;
    values.push_back(half);
    values.push_back(std::nextafter(half, HUGE_VAL));
    values.push_back(std::nextafter(half, -HUGE_VAL));
    const double odd = static_cast<double>((n & 0x7fffffff) | 1) * (n < 0 ? -1 : 1);
    values.push_back(std::ldexp(odd, -(i % 60 + 1)));  // many exact ties
  }
  // Points in lines of 100, so that a fault shows which value it is.
  for (std::size_t begin = 0; begin < values.size(); begin += 100) {
    PointList list;
    for (std::size_t i = begin; i < values.size() && i < begin + 100; ++i) list.Add(Point(values[i], -values[i]));
    const LineString line(list, 2);
    ASSERT_EQ(direct(line), viaText(line)) << "values from " << values[begin];
  }
}

// What the parser makes of NAS areas, arcs densified, is written as before.
TEST(ModelWkb, ParsedSurfacesGiveTheEnginesBytes) {
  GMLParser parser;
  const std::wstring surfaces[] = {
      L"<gml:Surface srsName=\"urn:adv:crs:ETRS89_UTM32\"><gml:patches><gml:PolygonPatch><gml:exterior><gml:Ring>"
      L"<gml:curveMember><gml:Curve><gml:segments><gml:Arc><gml:posList>350000.123 5600000.456 350010.5 5600004.25 "
      L"350020.001 5600000.999</gml:posList></gml:Arc><gml:LineStringSegment><gml:posList>350020.001 5600000.999 "
      L"350010 5599990 350000.123 5600000.456</gml:posList></gml:LineStringSegment></gml:segments></gml:Curve>"
      L"</gml:curveMember></gml:Ring></gml:exterior></gml:PolygonPatch></gml:patches></gml:Surface>",
      L"<gml:MultiSurface><gml:surfaceMember><gml:Polygon><gml:exterior><gml:LinearRing><gml:posList>0 0 10 0 10 10 "
      L"0 10 0 0</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></gml:surfaceMember><gml:surfaceMember>"
      L"<gml:Polygon><gml:exterior><gml:LinearRing><gml:posList>20 0 30 0 30 10 20 0</gml:posList></gml:LinearRing>"
      L"</gml:exterior></gml:Polygon></gml:surfaceMember></gml:MultiSurface>",
      L"<gml:Curve><gml:segments><gml:Arc><gml:posList>0 0 1 1 2 0</gml:posList></gml:Arc></gml:segments></gml:Curve>",
      L"<gml:Envelope><gml:lowerCorner>1 2</gml:lowerCorner><gml:upperCorner>3 4</gml:upperCorner></gml:Envelope>",
  };
  for (const std::wstring& text : surfaces) {
    for (int axisOrder : {1, 2}) {
      const gmltest::Parsed parsed = gmltest::parse(parser, text, axisOrder);
      ASSERT_NE(parsed.geometry, nullptr) << std::string(text.begin(), text.end());
      const std::string expected = viaText(*parsed.geometry);
      EXPECT_GT(expected.size(), 9u);
      EXPECT_EQ(direct(*parsed.geometry), expected);
    }
  }
}

}  // namespace
