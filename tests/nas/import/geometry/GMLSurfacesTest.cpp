#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nas/import/GmlTestSupport.h"
#include "nas/import/sfa/SfaUtil.h"

namespace {

using gmltest::parse;
using gmltest::posList;

std::wstring linearRing(const std::wstring& values) {
  return L"<gml:LinearRing>" + posList(values) + L"</gml:LinearRing>";
}
std::wstring curveRing(const std::wstring& values) {
  return L"<gml:Ring><gml:curveMember><gml:Curve><gml:segments><gml:LineStringSegment>" + posList(values) +
         L"</gml:LineStringSegment></gml:segments></gml:Curve></gml:curveMember></gml:Ring>";
}
std::wstring exterior(const std::wstring& ring) { return L"<gml:exterior>" + ring + L"</gml:exterior>"; }
std::wstring interior(const std::wstring& ring) { return L"<gml:interior>" + ring + L"</gml:interior>"; }
std::wstring polygon(const std::wstring& inner) { return L"<gml:Polygon>" + inner + L"</gml:Polygon>"; }
std::wstring patch(const std::wstring& inner) { return L"<gml:PolygonPatch>" + inner + L"</gml:PolygonPatch>"; }
std::wstring surface(const std::wstring& patches) {
  return L"<gml:Surface><gml:patches>" + patches + L"</gml:patches></gml:Surface>";
}

const std::wstring cOuter = L"0 0 10 0 10 10 0 10 0 0";
const std::wstring cHole = L"2 2 2 4 4 4 4 2 2 2";
const std::wstring cPolygonWkt =
    L"POLYGON((0.000000 0.000000, 10.000000 0.000000, 10.000000 10.000000, 0.000000 10.000000, 0.000000 0.000000), "
    L"(2.000000 2.000000, 2.000000 4.000000, 4.000000 4.000000, 4.000000 2.000000, 2.000000 2.000000))";

double area(const gmltest::Parsed& parsed) {
  return NAS::SfaUtil::wkbArea(NAS::SfaUtil::wktToWkb(parsed.geometry->toWkt()));
}

TEST(GMLSurfaces, PolygonsWithHoles) {
  const std::wstring fragments[] = {
      polygon(exterior(linearRing(cOuter)) + interior(linearRing(cHole))),
      L"<gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>0,0 10,0 10,10 0,10 0,0</gml:coordinates>"
      L"</gml:LinearRing></gml:outerBoundaryIs><gml:innerBoundaryIs><gml:LinearRing><gml:coordinates>2,2 2,4 4,4 4,2 "
      L"2,2</gml:coordinates></gml:LinearRing></gml:innerBoundaryIs></gml:Polygon>",
      // Rings of curves read in a polygon as in a patch: the hole is kept.
      polygon(exterior(linearRing(cOuter)) + interior(curveRing(cHole))),
      polygon(exterior(curveRing(cOuter)) + interior(curveRing(cHole))),
      surface(patch(exterior(linearRing(cOuter)) + interior(linearRing(cHole)))),
      surface(patch(exterior(curveRing(cOuter)) + interior(curveRing(cHole)))),
  };
  for (const std::wstring& fragment : fragments) {
    const gmltest::Parsed parsed = parse(fragment);
    EXPECT_EQ(parsed.code, 0) << fragment;
    EXPECT_TRUE(parsed.messages.empty()) << fragment;
    EXPECT_EQ(parsed.wkt(), cPolygonWkt) << fragment;
  }
  // An interior of another kind is passed over.
  const gmltest::Parsed other = parse(polygon(exterior(linearRing(cOuter)) + interior(L"<gml:Curve/>")));
  EXPECT_EQ(other.as<NAS::Polygon>()->rings.GetCount(), 1);
  EXPECT_TRUE(other.messages.empty());
}

TEST(GMLSurfaces, RingsOfCurvesAreSizedAsLinearRings) {
  const gmltest::Parsed parsed = parse(polygon(exterior(linearRing(cOuter)) + interior(curveRing(L"2 2 4 4"))));
  EXPECT_EQ(parsed.geometry, nullptr);
  EXPECT_EQ(parsed.code, 7);
  EXPECT_EQ(parsed.messages,
            std::vector<std::wstring>{L"NAS::GMLParser::parsePolygon: Polygon needs more then two points!"});
}

// Each patch is an area of its own: one patch gives a polygon, several give a
// multi-polygon of one polygon each.
TEST(GMLSurfaces, SurfacesOfSeveralPatches) {
  const std::wstring second = L"20 0 30 0 30 10 20 10 20 0";
  const gmltest::Parsed disjoint = parse(
      surface(patch(exterior(linearRing(cOuter)) + interior(linearRing(cHole))) + patch(exterior(curveRing(second)))));
  ASSERT_EQ(disjoint.code, 0);
  const auto* multi = disjoint.as<NAS::MultiPolygon>();
  ASSERT_NE(multi, nullptr);
  ASSERT_EQ(multi->polygons.GetCount(), 2);
  EXPECT_EQ(multi->polygons[0].rings.GetCount(), 2);
  EXPECT_EQ(multi->polygons[1].rings.GetCount(), 1);
  EXPECT_EQ(multi->maxX, 30);
  EXPECT_NE(NAS::readWkbGeometry(NAS::SfaUtil::wktToWkb(disjoint.geometry->toWkt())), nullptr);  // valid
  EXPECT_DOUBLE_EQ(area(disjoint), 100 - 4 + 100);

  // Patches sharing an edge make a multi-polygon that the geometry engine
  // calls invalid, as it calls the multi-polygon GDAL's reader makes.
  const gmltest::Parsed sharing =
      parse(surface(patch(exterior(linearRing(cOuter))) + patch(exterior(linearRing(L"10 0 20 0 20 10 10 10 10 0")))));
  ASSERT_NE(sharing.as<NAS::MultiPolygon>(), nullptr);
  EXPECT_EQ(NAS::readWkbGeometry(NAS::SfaUtil::wktToWkb(sharing.geometry->toWkt())), nullptr);

  // A multi-surface takes the polygons of such a surface one by one.
  const gmltest::Parsed members =
      parse(L"<gml:MultiSurface><gml:surfaceMember>" +
            surface(patch(exterior(linearRing(cOuter))) + patch(exterior(linearRing(second)))) +
            L"</gml:surfaceMember><gml:surfaceMember>" + polygon(exterior(linearRing(L"40 0 50 0 50 10 40 0"))) +
            L"</gml:surfaceMember></gml:MultiSurface>");
  ASSERT_EQ(members.code, 0);
  EXPECT_EQ(members.as<NAS::MultiPolygon>()->polygons.GetCount(), 3);
}

TEST(GMLSurfaces, ASurfaceWithAnArc) {
  const gmltest::Parsed parsed = parse(surface(
      patch(exterior(L"<gml:Ring><gml:curveMember><gml:Curve><gml:segments><gml:Arc>" + posList(L"10 0 0 10 -10 0") +
                     L"</gml:Arc><gml:LineStringSegment>" + posList(L"-10 0 10 0") +
                     L"</gml:LineStringSegment></gml:segments></gml:Curve></gml:curveMember></gml:Ring>"))));
  const auto* area = parsed.as<NAS::Polygon>();
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->rings.GetCount(), 1);
  EXPECT_EQ(area->rings[0].points.GetCount(), 52);  // the half circle's 51 points and the closing one
  EXPECT_TRUE(area->rings[0].isClosed());
}

TEST(GMLSurfaces, MultiPoints) {
  auto pointOf = [](int x) { return L"<gml:Point><gml:pos>" + std::to_wstring(x) + L" 0</gml:pos></gml:Point>"; };
  const std::wstring members =
      L"<gml:pointMember>" + pointOf(1) + L"</gml:pointMember><gml:pointMember>" + pointOf(2) + L"</gml:pointMember>";
  const std::wstring list = L"<gml:pointMembers>" + pointOf(3) + pointOf(4) + pointOf(5) + L"</gml:pointMembers>";
  struct Case {
    std::wstring fragment;
    int points;
  };
  const Case cases[] = {
      {L"<gml:MultiPoint>" + members + list + L"</gml:MultiPoint>", 5},
      {L"<gml:MultiPoint>" + list + L"</gml:MultiPoint>", 3},
      // A point equal to the one before is dropped; two pointMembers are not read.
      {L"<gml:MultiPoint>" + members + L"<gml:pointMember>" + pointOf(2) + L"</gml:pointMember>" + list + list +
           L"</gml:MultiPoint>",
       2},
  };
  for (const Case& c : cases) {
    const gmltest::Parsed parsed = parse(c.fragment);
    ASSERT_NE(parsed.as<NAS::MultiPoint>(), nullptr) << c.fragment;
    EXPECT_EQ(parsed.as<NAS::MultiPoint>()->points.GetCount(), c.points) << c.fragment;
  }
}

TEST(GMLSurfaces, Collections) {
  const std::wstring square = polygon(exterior(linearRing(cOuter)));
  const std::wstring broken = polygon(exterior(linearRing(L"0 0 1 1")));
  struct Case {
    const char* what;
    std::wstring fragment;
    int members;  // -1: no geometry
  };
  const Case cases[] = {
      {"multi-surface of a surface and a polygon",
       L"<gml:MultiSurface><gml:surfaceMember>" + surface(patch(exterior(linearRing(cOuter)))) +
           L"</gml:surfaceMember><gml:surfaceMember>" + square + L"</gml:surfaceMember></gml:MultiSurface>",
       2},
      {"multi-surface with surfaceMembers",
       L"<gml:MultiSurface><gml:surfaceMembers>" + square + square + L"</gml:surfaceMembers></gml:MultiSurface>", 2},
      {"multi-polygon", L"<gml:MultiPolygon><gml:polygonMember>" + square + L"</gml:polygonMember></gml:MultiPolygon>",
       1},
      {"multi-polygon whose second member fails",
       L"<gml:MultiPolygon><gml:polygonMember>" + square + L"</gml:polygonMember><gml:polygonMember>" + broken +
           L"</gml:polygonMember><gml:polygonMember>" + square + L"</gml:polygonMember></gml:MultiPolygon>",
       -1},
      {"multi-line string",
       L"<gml:MultiLineString><gml:lineStringMember><gml:LineString>" + posList(L"0 0 1 1") +
           L"</gml:LineString></gml:lineStringMember><gml:lineStringMember><gml:LineString>" + posList(L"2 2 3 3") +
           L"</gml:LineString></gml:lineStringMember></gml:MultiLineString>",
       2},
  };
  for (const Case& c : cases) {
    const gmltest::Parsed parsed = parse(c.fragment);
    if (c.members < 0) {
      EXPECT_EQ(parsed.geometry, nullptr) << c.what;
      // The loop stops at the failing member: one message, none for the third.
      EXPECT_EQ(parsed.messages.size(), 1u) << c.what;
      continue;
    }
    ASSERT_NE(parsed.geometry, nullptr) << c.what;
    EXPECT_TRUE(parsed.messages.empty()) << c.what;
    const auto* polygons = parsed.as<NAS::MultiPolygon>();
    const auto* lines = parsed.as<NAS::MultiLineString>();
    EXPECT_EQ(polygons ? polygons->polygons.GetCount() : lines->lineStrings.GetCount(), c.members) << c.what;
  }
}

}  // namespace
