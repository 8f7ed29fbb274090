// Every message and error code of the GML readers, each produced by a fragment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nas/import/GmlTestSupport.h"

namespace {

using gmltest::parse;
using gmltest::posList;

// Expected from collections of lines or surfaces, both when a member has another dimension and
// when the only member could not be read.
const std::wstring cMix = L"Can not mix 2d and 3d points";
const std::wstring cEmpty = L"empty coordinate list";
// The counterpart for a single list of positions, which is how the points of a MultiPoint are
// checked.
const std::wstring cMixed = L"3D and 2D positions in one curve";

// The values are used as given: a caller that wants a closed ring has to repeat the first position
// at the end.
std::wstring ring(const std::wstring& values) { return L"<gml:LinearRing>" + posList(values) + L"</gml:LinearRing>"; }
std::wstring polygon(const std::wstring& inner) { return L"<gml:Polygon>" + inner + L"</gml:Polygon>"; }
std::wstring exterior(const std::wstring& inner) { return L"<gml:exterior>" + inner + L"</gml:exterior>"; }
std::wstring curve(const std::wstring& segments) {
  return L"<gml:Curve><gml:segments>" + segments + L"</gml:segments></gml:Curve>";
}
// Makes a surface of exactly one patch; the argument is the patch's content, so exterior or
// interior must already be wrapped around the ring.
std::wstring surface(const std::wstring& patch) {
  return L"<gml:Surface><gml:patches><gml:PolygonPatch>" + patch + L"</gml:PolygonPatch></gml:patches></gml:Surface>";
}
// A valid closed ring. It serves as the interior in the cases without an exterior, so that the
// missing exterior is the only thing wrong with them.
const std::wstring cSquare = ring(L"0 0 1 0 1 1 0 1 0 0");

// Runs each fragment on its own and expects no geometry, one code and the complete list of
// messages. A single fault can be reported at several levels: a Ring without members first names
// the missing curveMember, then its empty list, and at last the surface finds too few points for a
// polygon.
TEST(GMLMessages, EveryMessageAndCode) {
  struct Case {
    const char* what;
    std::wstring fragment;
    // In this table 4 goes with too few positions, 5 with an unsupported root, 6 with missing
    // coordinate text, 8 with a count of values or a dimension that does not fit, 9 with envelope
    // corners and 10 with members of point, line string, polygon and surface collections. The
    // remaining faults give 7, among them those of MultiCurve and CompositeCurve, which do not use
    // 10.
    int code;
    // Compared as a whole, so number and order count. A trailing cEmpty means that a list or curve
    // was left without points: an odd count such as 0 0 1 has none, because the position 0 0 is
    // complete, whereas an arc that fails as the curve's only segment adds one.
    std::vector<std::wstring> messages;
  };
  const Case cases[] = {
      // The parser and its node readers.
      {"unsupported root",
       L"<gml:OrientableCurve/>",
       5,
       {L"NAS::GMLParser::parseNode: Geometry OrientableCurve is not supported"}},
      {"not well-formed",
       L"<gml:Point><gml:pos>1 2</gml:pos>",
       7,
       {L"NAS::GMLParser::parse: Premature EOF in line 2 on position 34"}},
      {"srsDimension 4",
       L"<gml:LineString srsDimension=\"4\">" + posList(L"0 0 1 1") + L"</gml:LineString>",
       7,
       {L"NAS::GMLParser::getDimensions: Node LineString: malformed srsDimension?"}},
      {"no coordinate text",
       L"<gml:LineString>" + posList(L" ") + L"</gml:LineString>",
       6,
       {L"NAS::GMLParser::getCoordinates: Node posList: no coordinates?", cEmpty}},
      {"NaN and Inf",
       L"<gml:LineString>" + posList(L"0 0 NaN 1 1 Inf") + L"</gml:LineString>",
       7,
       {L"NAS::GMLParser::getCoordinates: Node posList: malformed coordinates?",
        L"NAS::GMLParser::getCoordinates: Node posList: malformed coordinates?"}},
      {"coord with W",
       L"<gml:Point><gml:coord><gml:X>1</gml:X><gml:Y>2</gml:Y><gml:W>3</gml:W></gml:coord></gml:Point>",
       7,
       {L"NAS::GMLParser::parseCoord: invalid coord"}},
      {"line string without positions",
       L"<gml:LineString><gml:pos>1 2</gml:pos></gml:LineString>",
       4,
       {L"NAS::GMLParser::parseLineString: Invalid line-string-#1", cEmpty}},
      {"odd value count",
       L"<gml:LineString>" + posList(L"0 0 1") + L"</gml:LineString>",
       8,
       {L"NAS::GMLParser::parseLineString: Invalid position"}},
      {"segment without positions",
       curve(L"<gml:LineStringSegment><gml:pos>0 0</gml:pos></gml:LineStringSegment>"),
       4,
       {L"NAS::GMLParser::parseLinearRing: invalid line-string-#2", cEmpty, cEmpty}},
      {"segment with an odd value count",
       curve(L"<gml:LineStringSegment>" + posList(L"0 0 1") + L"</gml:LineStringSegment>"),
       8,
       {L"NAS::GMLParser::parseLinearRing: invalid position"}},
      {"point without coordinates", L"<gml:Point/>", 7, {L"NAS::GMLParser::parsePoint: invalid point"}},
      {"point of four values",
       L"<gml:Point><gml:pos>1 2 3 4</gml:pos></gml:Point>",
       8,
       {L"NAS::GMLParser::parsePoint: invalid point"}},
      {"envelope in 3d",
       L"<gml:Envelope srsDimension=\"3\"><gml:lowerCorner>0 0</gml:lowerCorner><gml:upperCorner>1 1</gml:upperCorner>"
       L"</gml:Envelope>",
       8,
       {L"NAS::GMLParser::parseEnvelope: Only 2 dimensions are supported for envelope"}},
      {"envelope without upper corner",
       L"<gml:Envelope><gml:lowerCorner>0 0</gml:lowerCorner></gml:Envelope>",
       9,
       {L"NAS::GMLParser::parseEnvelope: Invalid envelope (null)"}},
      {"envelope with an empty corner",
       L"<gml:Envelope><gml:lowerCorner>0 0</gml:lowerCorner><gml:upperCorner> </gml:upperCorner></gml:Envelope>",
       9,
       {L"NAS::GMLParser::parseEnvelope: Invalid envelope (empty)"}},
      {"envelope corner of three values",
       L"<gml:Envelope><gml:lowerCorner>0 0 0</gml:lowerCorner><gml:upperCorner>1 1</gml:upperCorner></gml:Envelope>",
       9,
       {L"NAS::GMLParser::parseEnvelope: Invalid envelope (dims)"}},

      // Curves and arcs.
      {"arc of two positions",
       curve(L"<gml:Arc>" + posList(L"0 0 1 1") + L"</gml:Arc>"),
       7,
       {L"NAS::GMLParser::parseSegment: parse ARC => three ARC-Points expected!", cEmpty}},
      {"a segment kind not read",
       curve(L"<gml:CubicSpline>" + posList(L"0 0 1 1 2 0") + L"</gml:CubicSpline>"),
       7,
       {L"NAS::GMLParser::parseSegment: parseRing => LineStringSegment expected (ONLY), not CubicSpline", cEmpty}},
      {"arc string of an even point count",
       curve(L"<gml:ArcString>" + posList(L"0 0 1 1 2 0 3 1") + L"</gml:ArcString>"),
       7,
       {L"NAS::GMLParser::parseSegment: parse ARCSTRING => an odd number of three or more points expected!", cEmpty}},
      {"circle of two points",
       curve(L"<gml:Circle>" + posList(L"0 0 1 1") + L"</gml:Circle>"),
       7,
       {L"NAS::GMLParser::parseSegment: parse CIRCLE => three CIRCLE-Points expected!", cEmpty}},
      {"circle through points on a line",
       curve(L"<gml:Circle>" + posList(L"0 0 1 1 2 2") + L"</gml:Circle>"),
       7,
       {L"NAS::GMLParser::parseSegment: parse CIRCLE => no circle through the points", cEmpty}},
      {"arc of a huge radius",
       curve(L"<gml:Arc>" + posList(L"1e12 0 0 1e12 -1e12 0") + L"</gml:Arc>"),
       7,
       {L"NAS::GMLParser::parseSegment: parse ARC => radius too large", cEmpty}},
      {"ring without curveMember",
       surface(exterior(L"<gml:Ring/>")),
       7,
       {L"NAS::GMLParser::parseRing: parseRing => curveMember expected", cEmpty,
        L"NAS::GMLParser::parseSurface: Polygon needs more then two points!"}},
      {"ring of a line string",
       surface(exterior(L"<gml:Ring><gml:curveMember><gml:LineString>" + posList(L"0 0 1 1") +
                        L"</gml:LineString></gml:curveMember></gml:Ring>")),
       7,
       {L"NAS::GMLParser::parseRing: parseRing => Curve expected (ONLY!)", cEmpty,
        L"NAS::GMLParser::parseSurface: Polygon needs more then two points!"}},
      {"multi-curve of a point",
       L"<gml:MultiCurve><gml:curveMember><gml:Point><gml:pos>1 2</gml:pos></gml:Point></gml:curveMember>"
       L"</gml:MultiCurve>",
       7,
       {L"NAS::GMLParser::parseMultiCurve: MultiCurve: 'curveMember' > 'LineString,Curve' expected only", cMix}},
      {"multi-curve with curveMembers",
       L"<gml:MultiCurve><gml:curveMember><gml:LineString>" + posList(L"0 0 1 1") +
           L"</gml:LineString></gml:curveMember><gml:curveMembers/></gml:MultiCurve>",
       7,
       {L"NAS::GMLParser::parseMultiCurve: MultiCurve: 'curveMembers' > not realized"}},
      {"composite curve of a point",
       L"<gml:CompositeCurve><gml:curveMember><gml:Point><gml:pos>1 2</gml:pos></gml:Point></gml:curveMember>"
       L"</gml:CompositeCurve>",
       7,
       {L"NAS::GMLParser::parseCompositeCurve: MultiCurve: 'curveMembers' > not realized", cMix}},

      // Polygons, surfaces and collections.
      {"polygon of two positions",
       polygon(exterior(ring(L"0 0 1 1"))),
       7,
       {L"NAS::GMLParser::parsePolygon: Polygon needs more then two points!"}},
      {"polygon without exterior",
       polygon(L"<gml:interior>" + cSquare + L"</gml:interior>"),
       7,
       {L"NAS::GMLParser::parsePolygon: Polygon with no exterior: no use"}},
      {"patch of two positions",
       surface(exterior(ring(L"0 0 1 1"))),
       7,
       {L"NAS::GMLParser::parseSurface: Polygon needs more then two points!"}},
      {"patch exterior of a curve",
       surface(exterior(curve(L""))),
       7,
       {L"NAS::GMLParser::parseSurface: PolygonPatch-Exterior with no Ring or LinearRing"}},
      {"patch without exterior",
       surface(L"<gml:interior>" + cSquare + L"</gml:interior>"),
       7,
       {L"NAS::GMLParser::parseSurface: Polygon with no exterior: no use"}},
      {"surface without patches",
       L"<gml:Surface/>",
       7,
       {L"NAS::GMLParser::parseSurface: Polygon with no exterior: no use"}},
      {"point member of two points",
       L"<gml:MultiPoint><gml:pointMember><gml:Point><gml:pos>1 2</gml:pos></gml:Point><gml:Point><gml:pos>3 4"
       L"</gml:pos></gml:Point></gml:pointMember></gml:MultiPoint>",
       10,
       {L"NAS::GMLParser::parseMultiPoint: unhandled MultiPoint format", cEmpty}},
      {"empty line string member",
       L"<gml:MultiLineString><gml:lineStringMember/></gml:MultiLineString>",
       10,
       {L"NAS::GMLParser::parseMultiLineString: unhandled MultiLineString format", cMix}},
      {"polygon member of a line string",
       L"<gml:MultiPolygon><gml:polygonMember><gml:LineString>" + posList(L"0 0 1 1") +
           L"</gml:LineString></gml:polygonMember></gml:MultiPolygon>",
       10,
       {L"NAS::GMLParser::parseMultiPolygon: invalid polygon member", cMix}},
      {"surface member by reference",
       L"<gml:MultiSurface><gml:surfaceMember xlink:href=\"#a\"/></gml:MultiSurface>",
       10,
       {L"NAS::GMLParser::parseMultiSurface: MultiSurface: 'surfaceMember' > 'Polygon,Surface' expected only", cMix}},
  };
  for (const Case& c : cases) {
    // Parsed without a parser of the test's own, so no case depends on the code that an earlier
    // one left behind.
    const gmltest::Parsed parsed = parse(c.fragment);
    EXPECT_EQ(parsed.geometry, nullptr) << c.what;
    EXPECT_EQ(parsed.code, c.code) << c.what;
    EXPECT_EQ(parsed.messages, c.messages) << c.what;
  }
}

// "%s: invalid dimension" of the collections cannot be reached: their
// constructors keep the dimension they are given, and a member of another
// dimension fails the collection's check instead.
TEST(GMLMessages, MembersOfAnotherDimensionFailTheCollectionsCheck) {
  // The curve collections declare no dimension and count as 2D, while their line has two 3D
  // positions. The MultiPoint is the reverse, a 3D collection with a 2D point.
  const std::wstring fragments[] = {
      L"<gml:MultiCurve><gml:curveMember><gml:LineString srsDimension=\"3\">" + posList(L"0 0 0 1 1 1") +
          L"</gml:LineString></gml:curveMember></gml:MultiCurve>",
      L"<gml:CompositeCurve><gml:curveMember><gml:LineString srsDimension=\"3\">" + posList(L"0 0 0 1 1 1") +
          L"</gml:LineString></gml:curveMember></gml:CompositeCurve>",
      L"<gml:MultiPoint srsDimension=\"3\"><gml:pointMember><gml:Point><gml:pos>1 2</gml:pos></gml:Point>"
      L"</gml:pointMember></gml:MultiPoint>",
  };
  for (const std::wstring& fragment : fragments) {
    const gmltest::Parsed parsed = parse(fragment);
    // The readers find nothing malformed, so the code stays 0 and a geometry comes back. A caller
    // that looks at the code alone would miss the mismatch; it has to ask hasError as well.
    EXPECT_EQ(parsed.code, 0) << fragment;
    // Points are checked as one list of positions, the curves as members.
    const bool points = fragment.find(L"MultiPoint") != std::wstring::npos;
    EXPECT_EQ(parsed.messages, std::vector<std::wstring>{points ? cMixed : cMix}) << fragment;
    // Must stop the test here when it fails, since the next line dereferences the geometry.
    ASSERT_NE(parsed.geometry, nullptr) << fragment;
    EXPECT_TRUE(parsed.geometry->hasError());
    // A geometry that failed its check writes an empty text rather than a partial one.
    EXPECT_EQ(parsed.wkt(), L"");
  }
}

// A code other than 0 blocks the parser: later texts are refused, however valid, until the code is
// set back to 0. Whoever reads several texts with one parser has to do that between them.
TEST(GMLMessages, TheCodeStaysUntilTheCallerResetsIt) {
  NAS::GMLParser parser;
  const std::wstring valid = L"<gml:Point><gml:pos>1 2</gml:pos></gml:Point>";
  EXPECT_EQ(parse(parser, L"<gml:Point><gml:pos>1 2 3 4</gml:pos></gml:Point>").code, 8);
  // Empties the record, so that the check for no messages below speaks of the second text alone.
  gmltest::takeMessages();
  // Calls the parser's own parse, which leaves the earlier code in place. The text is valid and is
  // refused only because of the 8 from the text before it.
  EXPECT_EQ(parser.parse(valid.c_str(), 1), nullptr);
  EXPECT_EQ(parser.getErrorCode(), 8);
  // The refusal is silent. Null together with an old code is the only sign of it, and no message
  // tells it from a fault in the text itself.
  EXPECT_TRUE(gmltest::takeMessages().empty());
  parser.setErrorCode(0);
  // The same text as before is now read, which shows that the code alone had held it back.
  EXPECT_NE(parser.parse(valid.c_str(), 1), nullptr);
}

}  // namespace
