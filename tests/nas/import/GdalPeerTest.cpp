// The GML parser beside GDAL's GML reader on the same fragments. Both results go
// through the geometry engine for their measures: type, point count, area,
// length and validity.
#include <cpl_error.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "nas/import/GmlTestSupport.h"
#include "nas/import/geometry/ArcUtil.h"
#include "nas/import/sfa/SfaUtil.h"

namespace {

// The defaults stand for a geometry the engine could not read: an empty type, no points and not
// valid.
struct Measures {
  std::string type;
  int points = 0;
  double area = 0;
  double length = 0;
  bool valid = false;
};

// Both parsers' results pass through this one function, so a difference in the measures comes from
// the geometries and not from two ways of computing them.
Measures measure(const qorMemBuf& wkb) {
  GeosContext& geos = GeosContext::instance();
  // The reader belongs to the shared context, while the geometry it returns belongs to the caller;
  // the smart pointer frees it on each way out.
  const GeosGeometryPtr geometry(GEOSWKBReader_read_r(
      geos.handle(), geos.wkbReader(), reinterpret_cast<const unsigned char*>(wkb.GetData()), wkb.GetSize()));
  Measures m;
  if (!geometry) return m;
  // GEOS allocates this name for the caller, so it is copied into the result and then given back
  // with GEOSFree_r, not with delete or free.
  char* type = GEOSGeomType_r(geos.handle(), geometry.get());
  m.type = type;
  GEOSFree_r(geos.handle(), type);
  // GEOS writes names such as "LineString", while the tests compare with "LINESTRING". The cast to
  // unsigned char is needed because toupper is undefined for negative values.
  for (char& c : m.type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Counts the coordinates of all rings and parts, closing points included: the square of 10 has
  // 5, and 10 with one square hole.
  m.points = GEOSGetNumCoordinates_r(geos.handle(), geometry.get());
  // Lines have the area 0. For polygons the length below is the perimeter with the holes: the
  // square with one hole of side 2 measures 96 and 48.
  GEOSArea_r(geos.handle(), geometry.get(), &m.area);
  GEOSLength_r(geos.handle(), geometry.get(), &m.length);
  // The call returns 2 when the check itself fails, so only 1 may count as valid; a plain
  // conversion to bool would take the failure for a yes.
  m.valid = GEOSisValid_r(geos.handle(), geometry.get()) == 1;
  return m;
}

// The parsed geometry goes to WKB by way of its WKT, so the conversion of SfaUtil is tested along
// with the parser. A fragment without a geometry gives nullopt, which the tests use to expect a
// refusal.
std::optional<Measures> ours(const std::string& fragment) {
  const gmltest::Parsed parsed = gmltest::parse(qorString(fragment.c_str()).GetWideText());
  if (!parsed.geometry) return std::nullopt;
  return measure(NAS::SfaUtil::wktToWkb(parsed.geometry->toWkt()));
}

// GDAL's geometry, made linear when it holds arcs: in steps of a quarter degree,
// fine enough that the difference is our own chords' departure from the arc.
std::optional<Measures> gdal(const std::string& fragment, bool linearize = false) {
  OGRGeometryH geometry = OGR_G_CreateFromGML(fragment.c_str());
  if (!geometry) return std::nullopt;
  if (linearize) {
    // This returns a new geometry and leaves the old one to the caller, so both handles have to be
    // destroyed. At radius 10 a chord of a quarter degree departs from the arc by about 0.00002.
    OGRGeometryH linear = OGR_G_GetLinearGeometry(geometry, 0.25, nullptr);
    OGR_G_DestroyGeometry(geometry);
    geometry = linear;
  }
  // The size has to be asked after the arcs were replaced, since the linear geometry has more
  // points than the curved one. The export writes into the buffer without being told its length.
  qorMemBuf wkb(static_cast<std::size_t>(OGR_G_WkbSize(geometry)));
  OGR_G_ExportToWkb(geometry, wkbNDR, reinterpret_cast<unsigned char*>(wkb.GetData()));
  // The bytes are a copy of their own, so the geometry can go before they are measured.
  OGR_G_DestroyGeometry(geometry);
  return measure(wkb);
}

class GdalPeer : public testing::Test {
 protected:
  // Runs once before the first test of the suite. Some fragments are meant to be refused by GDAL,
  // and its messages about them would only clutter the output; the tests look at the returned
  // handle instead.
  static void SetUpTestSuite() { CPLSetErrorHandler(CPLQuietErrorHandler); }
};

// The attributes are put directly behind the tag name, so a text that is not empty must begin with
// a space, as " srsDimension=\"2\"" does.
std::string posList(const std::string& values, const std::string& attributes = "") {
  return "<gml:posList" + attributes + ">" + values + "</gml:posList>";
}
// Nothing is closed here: the values must repeat the first position at the end.
std::string linearRing(const std::string& values) { return "<gml:LinearRing>" + posList(values) + "</gml:LinearRing>"; }
// Several segments are passed as one joined text. Each has to start where the one before it ended,
// as in "0 0 1 1" followed by "1 1 2 0 3 3", which makes one line of four points.
std::string curve(const std::string& segments) {
  return "<gml:Curve><gml:segments>" + segments + "</gml:segments></gml:Curve>";
}
std::string lineSegment(const std::string& values) {
  return "<gml:LineStringSegment>" + posList(values) + "</gml:LineStringSegment>";
}
// Takes three positions: the start, a point on the way and the end. The middle one decides the
// side: from (10, 0) to (-10, 0) by (0, 10) is the upper half, by (0, -10) the lower.
std::string arc(const std::string& values) { return "<gml:Arc>" + posList(values) + "</gml:Arc>"; }
// The curves must be given in the order of the walk around the ring, each starting at the end of
// the last, and the final one must return to the start.
std::string ring(const std::vector<std::string>& curves) {
  std::string out = "<gml:Ring>";
  for (const std::string& c : curves) out += "<gml:curveMember>" + c + "</gml:curveMember>";
  return out + "</gml:Ring>";
}
std::string polygon(const std::string& exterior, const std::vector<std::string>& interiors = {}) {
  std::string out = "<gml:Polygon><gml:exterior>" + exterior + "</gml:exterior>";
  for (const std::string& i : interiors) out += "<gml:interior>" + i + "</gml:interior>";
  return out + "</gml:Polygon>";
}
// The same content as polygon under another tag; a patch is used only inside surface.
std::string patch(const std::string& exterior, const std::vector<std::string>& interiors = {}) {
  std::string out = "<gml:PolygonPatch><gml:exterior>" + exterior + "</gml:exterior>";
  for (const std::string& i : interiors) out += "<gml:interior>" + i + "</gml:interior>";
  return out + "</gml:PolygonPatch>";
}
// The container is a parameter because GML has two names for it, and the fragments below use both
// "patches" and "polygonPatches".
std::string surface(const std::vector<std::string>& patches, const std::string& container = "patches") {
  std::string out = "<gml:Surface><gml:" + container + ">";
  for (const std::string& p : patches) out += p;
  return out + "</gml:" + container + "></gml:Surface>";
}
std::string member(const char* name, const std::string& geometry) {
  return std::string("<gml:") + name + ">" + geometry + "</gml:" + name + ">";
}
std::string point(const std::string& inner) { return "<gml:Point>" + inner + "</gml:Point>"; }

// The square runs counterclockwise and the two holes clockwise. The holes lie inside it and apart
// from each other, so the square with both has the area 100 - 4 - 4 = 92 and 15 points.
const std::string cSquare = "0 0 10 0 10 10 0 10 0 0";
const std::string cHole = "2 2 2 4 4 4 4 2 2 2";
const std::string cHole2 = "6 6 6 8 8 8 8 6 6 6";
// Large coordinates with fractions in eighths, which a double holds exactly. A loss of digits on
// the way through text would therefore show in the measures.
const std::string cParcel =
    "356012.125 5601224.5 356040.375 5601230.25 356052.5 5601262.75 356031.125 5601281.5 356004.25 5601260.125 "
    "356012.125 5601224.5";

TEST_F(GdalPeer, ArcFreeFragmentsAgree) {
  const std::string fragments[] = {
      point("<gml:pos>1 2</gml:pos>"),
      "<gml:Point srsDimension=\"3\"><gml:pos>1 2 3</gml:pos></gml:Point>",
      point("<gml:coordinates>1,2</gml:coordinates>"),
      point("<gml:coord><gml:X>1</gml:X><gml:Y>2</gml:Y></gml:coord>"),
      "<gml:LineString>" + posList("0 0 1 1 2 0 5 5") + "</gml:LineString>",
      "<gml:LineString><gml:pos>0 0</gml:pos><gml:pos>1 1</gml:pos><gml:pos>2 0</gml:pos></gml:LineString>",
      "<gml:LineString><gml:coordinates>0,0 1,1 2,0</gml:coordinates></gml:LineString>",
      "<gml:LineString srsDimension=\"3\">" + posList("0 0 5 1 1 6 2 0 7") + "</gml:LineString>",
      "<gml:LineString>" + posList("0 0 3 4", " srsDimension=\"2\"") + "</gml:LineString>",
      curve(lineSegment("0 0 1 1 2 0")),
      curve(lineSegment("0 0 1 1") + lineSegment("1 1 2 0 3 3")),
      polygon(linearRing(cSquare)),
      polygon(linearRing(cSquare), {linearRing(cHole)}),
      polygon(linearRing(cSquare), {linearRing(cHole), linearRing(cHole2)}),
      "<gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>0,0 10,0 10,10 0,10 0,0</gml:coordinates>"
      "</gml:LinearRing></gml:outerBoundaryIs></gml:Polygon>",
      "<gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>0,0 10,0 10,10 0,10 0,0</gml:coordinates>"
      "</gml:LinearRing></gml:outerBoundaryIs><gml:innerBoundaryIs><gml:LinearRing><gml:coordinates>2,2 2,4 4,4 4,2 "
      "2,2</gml:coordinates></gml:LinearRing></gml:innerBoundaryIs></gml:Polygon>",
      polygon("<gml:LinearRing><gml:pos>0 0</gml:pos><gml:pos>4 0</gml:pos><gml:pos>4 3</gml:pos><gml:pos>0 0</gml:pos>"
              "</gml:LinearRing>"),
      polygon("<gml:LinearRing><gml:coordinates>0,0 4,0 4,3 0,0</gml:coordinates></gml:LinearRing>"),
      polygon(ring({curve(lineSegment(cSquare))})),
      polygon(ring({curve(lineSegment("0 0 10 0 10 10")), curve(lineSegment("10 10 0 10 0 0"))})),
      polygon(ring({curve(lineSegment(cSquare))}), {ring({curve(lineSegment(cHole))})}),
      "<gml:Polygon srsDimension=\"3\"><gml:exterior>" + linearRing("0 0 1 10 0 2 10 10 3 0 0 1") +
          "</gml:exterior></gml:Polygon>",
      polygon(linearRing(cParcel)),
      surface({patch(linearRing(cSquare))}),
      surface({patch(linearRing(cSquare))}, "polygonPatches"),
      surface({patch(linearRing(cSquare), {linearRing(cHole)})}),
      surface({patch(ring({curve(lineSegment(cParcel))}))}),
      surface({patch(linearRing(cSquare)), patch(linearRing("20 0 30 0 30 10 20 10 20 0"))}),
      // Patches that share an edge: one polygon each, which both call invalid.
      surface({patch(linearRing(cSquare)), patch(linearRing("10 0 20 0 20 10 10 10 10 0"))}),
      "<gml:MultiSurface>" + member("surfaceMember", polygon(linearRing(cSquare))) +
          member("surfaceMember", polygon(linearRing("20 0 30 0 30 10 20 0"))) + "</gml:MultiSurface>",
      "<gml:MultiSurface>" + member("surfaceMember", surface({patch(linearRing(cSquare))})) +
          member("surfaceMember", polygon(linearRing("20 0 30 0 30 10 20 0"))) + "</gml:MultiSurface>",
      "<gml:MultiSurface><gml:surfaceMembers>" + polygon(linearRing(cSquare)) +
          polygon(linearRing("20 0 30 0 30 10 20 0")) + "</gml:surfaceMembers></gml:MultiSurface>",
      "<gml:MultiPolygon>" + member("polygonMember", polygon(linearRing(cSquare), {linearRing(cHole)})) +
          member("polygonMember", polygon(linearRing("20 0 30 0 30 10 20 0"))) + "</gml:MultiPolygon>",
      "<gml:MultiCurve>" + member("curveMember", "<gml:LineString>" + posList("0 0 1 1") + "</gml:LineString>") +
          member("curveMember", "<gml:LineString>" + posList("5 5 6 7 8 8") + "</gml:LineString>") +
          "</gml:MultiCurve>",
      "<gml:MultiCurve>" + member("curveMember", curve(lineSegment("0 0 1 1"))) +
          member("curveMember", curve(lineSegment("5 5 6 7 8 8"))) + "</gml:MultiCurve>",
      "<gml:MultiLineString>" +
          member("lineStringMember", "<gml:LineString><gml:coordinates>0,0 1,1</gml:coordinates></gml:LineString>") +
          member("lineStringMember", "<gml:LineString><gml:coordinates>2,2 3,5</gml:coordinates></gml:LineString>") +
          "</gml:MultiLineString>",
      "<gml:MultiPoint>" + member("pointMember", point("<gml:pos>1 2</gml:pos>")) +
          member("pointMember", point("<gml:pos>3 4</gml:pos>")) +
          member("pointMember", point("<gml:pos>5 6</gml:pos>")) + "</gml:MultiPoint>",
      "<gml:MultiPoint><gml:pointMembers>" + point("<gml:pos>1 2</gml:pos>") + point("<gml:pos>3 4</gml:pos>") +
          "</gml:pointMembers></gml:MultiPoint>",
      "<gml:Envelope><gml:lowerCorner>10 20</gml:lowerCorner><gml:upperCorner>30 45</gml:upperCorner></gml:Envelope>",
      "<gml:Envelope srsName=\"EPSG:25832\"><gml:lowerCorner>356000.5 5601000</gml:lowerCorner><gml:upperCorner>"
      "356100 5601080.25</gml:upperCorner></gml:Envelope>",
      // A bow tie: both call it invalid.
      polygon(linearRing("0 0 10 10 10 0 0 10 0 0")),
  };
  int compared = 0;
  for (const std::string& fragment : fragments) {
    // No fragment here holds an arc, so GDAL's geometry is taken as it is and even the point
    // counts have to match.
    const std::optional<Measures> mine = ours(fragment), peer = gdal(fragment);
    ASSERT_TRUE(mine.has_value()) << fragment;
    ASSERT_TRUE(peer.has_value()) << fragment;
    EXPECT_EQ(mine->type, peer->type) << fragment;
    EXPECT_EQ(mine->points, peer->points) << fragment;
    // The margin is relative above 1 and absolute below it. The second envelope, 99.5 by 80.25,
    // may differ by about 0.008; a line with the area 0 still gets 1e-6 instead of no margin.
    EXPECT_NEAR(mine->area, peer->area, 1e-6 * std::max(1.0, std::fabs(peer->area))) << fragment;
    EXPECT_NEAR(mine->length, peer->length, 1e-6 * std::max(1.0, peer->length)) << fragment;
    EXPECT_EQ(mine->valid, peer->valid) << fragment;
    // Finds the surface with the shared edge by the text of its second ring. Change the
    // coordinates in both places, or these two checks are silently skipped. They fix the answer
    // itself, since polygons of a valid multipolygon may touch only at points.
    if (fragment.find("10 0 20 0 20 10 10 10 10 0") != std::string::npos) {
      EXPECT_EQ(mine->type, "MULTIPOLYGON");
      EXPECT_FALSE(mine->valid);
    }
    ++compared;
  }
  // Keeps the list from shrinking unnoticed: it holds 41 fragments now.
  EXPECT_GE(compared, 40);
}

// The length of the arc from start through middle to end.
double arcLength(double sx, double sy, double mx, double my, double ex, double ey) {
  const NAS::ArcUtil arcs;
  const NAS::Point centre = arcs.circleCenter(NAS::Point(sx, sy), NAS::Point(mx, my), NAS::Point(ex, ey));
  // The middle point lies on the circle, so its distance from the centre is the radius.
  const double r = std::hypot(mx - centre.x, my - centre.y);
  const double chordSM = std::hypot(mx - sx, my - sy), chordME = std::hypot(ex - mx, ey - my);
  // A chord c spans the angle 2 * asin(c / 2r). For the half circle of radius 10, both chords are
  // 14.142, each angle is a quarter turn and the sum is 31.416. This holds while neither part
  // exceeds half a circle. The min keeps a quotient rounded above 1 from making asin return NaN.
  return r * (2 * std::asin(std::min(1.0, chordSM / (2 * r))) + 2 * std::asin(std::min(1.0, chordME / (2 * r))));
}

TEST_F(GdalPeer, FragmentsWithArcsAgreeWithGdalsLinearGeometry) {
  // The point at 45 degrees on the circle of radius 10 about the origin: both coordinates are
  // 7.0711.
  const double h = std::sqrt(50.0);
  // to_string writes six decimals, so the fragment holds 7.071068 while the length below is
  // computed from the full value.
  const std::string quarter = "10 0 " + std::to_string(h) + " " + std::to_string(h) + " 0 10";
  const double quarterLength = arcLength(10, 0, h, h, 0, 10);
  // Also serves the cases by (0, -10), whose arc is the mirror image and equally long.
  const double halfLength = arcLength(10, 0, 0, 10, -10, 0);
  // Replaces the edge between the second and third corner of cParcel by an arc; the other corners
  // stay the same.
  const std::string parcelArc = "356040.375 5601230.25 356052.875 5601244.0 356052.5 5601262.75";
  const double parcelArcLength = arcLength(356040.375, 5601230.25, 356052.875, 5601244.0, 356052.5, 5601262.75);
  struct Case {
    std::string fragment;
    const char* type;
    double arcs;  // the length of the arcs it holds
  };
  const Case cases[] = {
      {curve(arc(quarter)), "LINESTRING", quarterLength},
      {curve(lineSegment("10 -5 10 0") + arc(quarter)), "LINESTRING", quarterLength},
      {curve(arc("10 0 0 -10 -10 0")), "LINESTRING", halfLength},
      {polygon(ring({curve(arc("10 0 0 10 -10 0") + lineSegment("-10 0 10 0"))})), "POLYGON", halfLength},
      {polygon(ring({curve(lineSegment("-10 0 10 0") + arc("10 0 0 -10 -10 0"))})), "POLYGON", halfLength},
      {surface({patch(ring({curve(lineSegment("356012.125 5601224.5 356040.375 5601230.25") + arc(parcelArc) +
                                  lineSegment("356052.5 5601262.75 356031.125 5601281.5 356004.25 5601260.125 "
                                              "356012.125 5601224.5"))}))}),
       "POLYGON", parcelArcLength},
      {"<gml:MultiCurve>" + member("curveMember", curve(arc(quarter))) +
           member("curveMember", "<gml:LineString>" + posList("20 0 30 0") + "</gml:LineString>") + "</gml:MultiCurve>",
       "MULTILINESTRING", quarterLength},
      {"<gml:MultiSurface>" +
           member("surfaceMember",
                  surface({patch(ring({curve(arc("10 0 0 10 -10 0") + lineSegment("-10 0 10 0"))}))})) +
           "</gml:MultiSurface>",
       "MULTIPOLYGON", halfLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fragment);
    const std::optional<Measures> mine = ours(c.fragment), peer = gdal(c.fragment, true);
    ASSERT_TRUE(mine.has_value()) << c.fragment;
    ASSERT_TRUE(peer.has_value()) << c.fragment;
    // Both sides are held against a written type, so they cannot agree on a wrong one. The point
    // counts are left out, because the two cut their arcs into steps of different size.
    EXPECT_EQ(mine->type, c.type) << c.fragment;
    EXPECT_EQ(peer->type, c.type) << c.fragment;
    // A strip as long as the arcs and as wide as the tolerance holds all the area that chords can
    // cut off. Straight segments add nothing, so only the arcs are counted.
    const double tolerance = c.arcs * NAS::ArcUtil::cTolerance;
    EXPECT_NEAR(mine->area, peer->area, tolerance) << c.fragment;
    EXPECT_NEAR(mine->length, peer->length, tolerance) << c.fragment;
    EXPECT_EQ(mine->valid, peer->valid) << c.fragment;
  }
}

// Each arc begins at the end of the one before, so n arcs take 2n + 1 positions: five make two
// arcs, nine make four.
std::string arcString(const std::string& values) { return "<gml:ArcString>" + posList(values) + "</gml:ArcString>"; }
// Three positions on the circumference are enough. The ring closes without repeating the first
// one.
std::string circle(const std::string& values) { return "<gml:Circle>" + posList(values) + "</gml:Circle>"; }

// Rings of arc strings and circles, holes that are circles: the exchange
// standard allows them. Areas within the chords' departure from the arcs of
// the exact area computed here and of GDAL's (whose steps are far finer).
TEST_F(GdalPeer, ArcStringsAndCirclesInRingsAndHoles) {
  const double pi = 3.14159265358979323846;
  // A square of 10 with half circles of radius 5 on three of its sides.
  const std::string lobes = arcString("0 0 5 -5 10 0 15 5 10 10") + lineSegment("10 10 0 10") +
                            arcString("0 10 -5 5 0 0");
  // An arc string of four quarter arcs: the circle of radius 10 about (0, 0).
  const std::string quarters = arcString("10 0 7.0710678118654755 7.0710678118654755 0 10 -7.0710678118654755 "
                                         "7.0710678118654755 -10 0 -7.0710678118654755 -7.0710678118654755 0 -10 "
                                         "7.0710678118654755 -7.0710678118654755 10 0");
  struct Case {
    std::string fragment;
    double area;       // exact
    double perimeter;  // of the arcs: the chords depart from them by at most the tolerance
  };
  // The areas follow from the radii: the hole through (15, 0), (10, 5) and (5, 0) has radius 5 and
  // leaves 1600 - 78.54. The perimeter counts outer and inner arcs together, so radius 100 with a
  // hole of radius 10 gives 2 * pi * 110, but it leaves out straight sides.
  const Case cases[] = {
      {polygon(ring({curve(lobes)})), 100 + 3 * pi * 25 / 2, 3 * pi * 5},
      {polygon(ring({curve(quarters)})), pi * 100, 2 * pi * 10},
      {polygon(ring({curve(circle("10 0 0 10 -10 0"))})), pi * 100, 2 * pi * 10},
      {polygon(ring({curve(circle("3 0 0 -3 -3 0"))})), pi * 9, 2 * pi * 3},
      {polygon(linearRing("-20 -20 20 -20 20 20 -20 20 -20 -20"), {ring({curve(circle("15 0 10 5 5 0"))})}),
       1600 - pi * 25, 2 * pi * 5},
      {surface({patch(ring({curve(circle("100 0 0 100 -100 0"))}), {ring({curve(circle("50 0 40 10 30 0"))})})}),
       pi * 10000 - pi * 100, 2 * pi * 110},
      {"<gml:MultiSurface>" + member("surfaceMember", polygon(ring({curve(circle("1000 0 0 1000 -1000 0"))}))) +
           "</gml:MultiSurface>",
       pi * 1e6, 2 * pi * 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fragment);
    const std::optional<Measures> mine = ours(c.fragment), peer = gdal(c.fragment, true);
    ASSERT_TRUE(mine.has_value());
    ASSERT_TRUE(peer.has_value());
    // Required outright, not compared with GDAL's answer: chords that cross or a ring left open
    // would fail here.
    EXPECT_TRUE(mine->valid);
    EXPECT_NEAR(mine->area, c.area, c.perimeter * NAS::ArcUtil::cTolerance);
    EXPECT_NEAR(mine->area, peer->area, c.perimeter * NAS::ArcUtil::cTolerance);
  }
  // A curve of an arc string beside GDAL's.
  const std::string line = curve(arcString("10 0 7.0710678118654755 7.0710678118654755 0 10 -7.0710678118654755 "
                                           "7.0710678118654755 -10 0"));
  // Two quarter arcs of radius 10 make half a circle, so the length is 10 * pi.
  EXPECT_NEAR(ours(line)->length, pi * 10, pi * 10 * NAS::ArcUtil::cTolerance);
  EXPECT_NEAR(ours(line)->length, gdal(line, true)->length, pi * 10 * NAS::ArcUtil::cTolerance);
}

// Where the parser differs from GDAL's reader by design.
TEST_F(GdalPeer, DifferencesByDesign) {
  // The parts of a composite curve stay separate lines; GDAL joins them.
  const std::string composite = "<gml:CompositeCurve>" +
                                member("curveMember", "<gml:LineString>" + posList("0 0 1 1") + "</gml:LineString>") +
                                member("curveMember", curve(lineSegment("1 1 2 0"))) + "</gml:CompositeCurve>";
  EXPECT_EQ(ours(composite)->type, "MULTILINESTRING");
  EXPECT_EQ(gdal(composite)->type, "LINESTRING");
  // Joined or not, the two pieces measure 2 * sqrt(2), so only the type tells the results apart.
  EXPECT_DOUBLE_EQ(ours(composite)->length, gdal(composite)->length);

  // A Ring is read only as the boundary of an area.
  const std::string lone = ring({curve(lineSegment(cSquare))});
  EXPECT_FALSE(ours(lone).has_value());
  // The helper ours drops the code of the parse, so the fragment is parsed once more to look at
  // it.
  EXPECT_EQ(gmltest::parse(qorString(lone.c_str()).GetWideText()).code, 5);
  EXPECT_TRUE(gdal(lone).has_value());

  // Repeated positions are dropped.
  const std::string repeated = "<gml:LineString>" + posList("0 0 1 1 1 1 2 0") + "</gml:LineString>";
  // The second "1 1" follows its equal and goes, which leaves three of the four positions.
  EXPECT_EQ(ours(repeated)->points, 3);
  EXPECT_EQ(gdal(repeated)->points, 4);

  // Corners separated by a comma are read; GDAL refuses them.
  const std::string commas =
      "<gml:Envelope><gml:lowerCorner>10,20</gml:lowerCorner><gml:upperCorner>30,45</gml:upperCorner></gml:Envelope>";
  // The corners (10, 20) and (30, 45) span 20 by 25. Had the comma been read as a decimal sign,
  // this area could not come out.
  EXPECT_DOUBLE_EQ(ours(commas)->area, 20 * 25);
  EXPECT_FALSE(gdal(commas).has_value());
}

}  // namespace
