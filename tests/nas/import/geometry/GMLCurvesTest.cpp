/*
 * Checks how GML curves become NAS geometries. Small builders put together the markup of segments,
 * curves and curve members, and the tests compare what is read with expected point counts,
 * well-known text, error codes and messages. The cases go through gmltest::parse, which hands back
 * geometry, code and messages together, except for the ring, which is read by calling parseRing on
 * the element tree. The code and the geometry's own check are separate results: a curve can be
 * returned and still have an error and write no text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nas/import/GmlTestSupport.h"

namespace {

using gmltest::parse;
using gmltest::posList;

const std::wstring cEmpty = L"empty coordinate list";
// Expected when the points of one curve differ in dimension, as in the three-dimensional arc
// below.
const std::wstring cEmptyed = L"3D and 2D positions in one curve";

std::wstring segment(const wchar_t* kind, const std::wstring& inner) {
  return std::wstring(L"<gml:") + kind + L">" + inner + L"</gml:" + kind + L">";
}
// The attributes are appended straight to the element name, so a non-empty string must begin with
// its own blank, as in L" srsDimension=\"3\"".
std::wstring curve(const std::wstring& segments, const std::wstring& attributes = L"") {
  return L"<gml:Curve" + attributes + L"><gml:segments>" + segments + L"</gml:segments></gml:Curve>";
}
std::wstring member(const std::wstring& geometry) { return L"<gml:curveMember>" + geometry + L"</gml:curveMember>"; }

TEST(GMLCurves, CurvesAndTheirSegments) {
  const double s = std::sqrt(0.5);
  // The point at 45 degrees on the unit circle: 1 0, this point and 0 1 describe a quarter circle
  // about the origin. to_wstring rounds it to six decimals, 0.707107.
  const std::wstring quarter = std::to_wstring(s) + L" " + std::to_wstring(s);
  struct Case {
    const char* what;
    std::wstring fragment;
    // Counts the points after shared ones are merged. For the line then arc, the line gives 2 and
    // the arc 9 with the shared 1 0 among them, so 2 + 9 - 1 = 10. The collinear arc has no circle
    // to follow and stays at its three positions.
    int points;
  };
  const Case cases[] = {
      {"one line segment", curve(segment(L"LineStringSegment", posList(L"0 0 1 0 1 1"))), 3},
      // The point the segments share is there once.
      {"line then arc",
       curve(segment(L"LineStringSegment", posList(L"0 -1 1 0")) +
             segment(L"Arc", posList(L"1 0 " + quarter + L" 0 1"))),
       10},
      {"two segments elements",
       L"<gml:Curve><gml:segments>" + segment(L"LineStringSegment", posList(L"0 0 1 0")) +
           L"</gml:segments><gml:segments>" + segment(L"LineStringSegment", posList(L"1 0 2 0")) +
           L"</gml:segments></gml:Curve>",
       3},
      // Four pos reach the threshold of the linear-ring rules.
      {"segment of four pos",
       curve(segment(L"LineStringSegment", L"<gml:pos>1 0</gml:pos><gml:pos>" + quarter +
                                               L"</gml:pos><gml:pos>0 1</gml:pos><gml:pos>-1 0"
                                               L"</gml:pos>")),
       4},
      {"collinear arc", curve(segment(L"Arc", posList(L"0 0 1 1 2 2"))), 3},
  };
  for (const Case& c : cases) {
    const gmltest::Parsed parsed = parse(c.fragment);
    EXPECT_TRUE(parsed.messages.empty()) << c.what;
    const auto* line = parsed.as<NAS::LineString>();
    ASSERT_NE(line, nullptr) << c.what;
    EXPECT_EQ(line->points.GetCount(), c.points) << c.what;
  }
}

// One faulty arc discards the whole curve, even though the line segment before it is valid.
TEST(GMLCurves, FaultyArcs) {
  struct Case {
    const char* what;
    std::wstring arc;
    std::vector<std::wstring> messages;
  };
  const Case cases[] = {
      {"two positions",
       posList(L"0 0 1 1"),
       {L"NAS::GMLParser::parseSegment: parse ARC => three ARC-Points expected!"}},
      {"four positions",
       posList(L"0 0 1 1 2 0 3 3"),
       {L"NAS::GMLParser::parseSegment: parse ARC => three ARC-Points expected!"}},
      // Three pos are below the four of the linear-ring rules.
      {"three pos",
       L"<gml:pos>0 0</gml:pos><gml:pos>1 1</gml:pos><gml:pos>2 0</gml:pos>",
       {L"NAS::GMLParser::parseLinearRing: invalid line-string-#2", cEmpty,
        L"NAS::GMLParser::parseSegment: parse ARC => three ARC-Points expected!"}},
      // A repeated position leaves two.
      {"repeated position",
       posList(L"0 0 0 0 2 0"),
       {L"NAS::GMLParser::parseSegment: parse ARC => three ARC-Points expected!"}},
  };
  for (const Case& c : cases) {
    // The leading line ends at 0 0, where the arcs begin, and gives the curve points of its own.
    // That is why no closing "empty coordinate list" is expected for the curve; the one in the
    // three-pos case belongs to the arc's own positions.
    const gmltest::Parsed parsed =
        parse(curve(segment(L"LineStringSegment", posList(L"-1 0 0 0")) + segment(L"Arc", c.arc)));
    EXPECT_EQ(parsed.geometry, nullptr) << c.what;
    EXPECT_EQ(parsed.code, 7) << c.what;
    EXPECT_EQ(parsed.messages, c.messages) << c.what;
  }
}

// A three-dimensional arc keeps its ends and makes two-dimensional points, so a
// three-dimensional curve holding one fails its check and writes nothing.
TEST(GMLCurves, ThreeDimensionalArcs) {
  // The positions are (10, 0, 1), (0, 10, 2) and (-10, 0, 3), a half circle of radius 10. It
  // becomes 50 chords and so 51 points, with the given ends at index 0 and 50.
  const gmltest::Parsed parsed =
      parse(curve(segment(L"Arc", posList(L"10 0 1 0 10 2 -10 0 3")), L" srsDimension=\"3\""));
  const auto* line = parsed.as<NAS::LineString>();
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->points.GetCount(), 51);
  EXPECT_EQ(line->points[0].z, 1);
  EXPECT_EQ(line->points[50].z, 3);
  EXPECT_EQ(line->points[1].dimension, 2);
  // The geometry is still returned; the failed check shows in hasError, the message and the empty
  // text.
  EXPECT_TRUE(line->hasError());
  EXPECT_EQ(parsed.messages, std::vector<std::wstring>{cEmptyed});
  EXPECT_EQ(parsed.wkt(), L"");
}

// A segment or ring of dimension 1 makes no points; nothing beyond the values
// is read.
TEST(GMLCurves, DimensionOne) {
  // The dimension is declared on the curve and applies to the segment inside it. The two
  // empty-list messages stand for the segment's points and then the curve's.
  const gmltest::Parsed parsed =
      parse(curve(segment(L"LineStringSegment", posList(L"0 0 1 1")), L" srsDimension=\"1\""));
  EXPECT_EQ(parsed.geometry, nullptr);
  EXPECT_EQ(parsed.code, 8);
  EXPECT_EQ(parsed.messages,
            (std::vector<std::wstring>{L"NAS::GMLParser::parseLinearRing: invalid position", cEmpty, cEmpty}));
}

TEST(GMLCurves, RingsOfCurves) {
  NAS::GMLParser parser;
  PAX_XML::PaxDomParser tree;
  // Two curves, each ending where the next begins: the junctions once.
  tree.parseFile((L"<gml:Ring>" + member(curve(segment(L"LineStringSegment", posList(L"0 0 10 0 10 10")))) +
                  member(curve(segment(L"LineStringSegment", posList(L"10 10 0 10 0 0")))) + L"</gml:Ring>")
                     .c_str(),
                 nullptr);
  gmltest::takeMessages();
  // The curves have three points each and share 10 10, so 3 + 3 - 1 = 5. The closing 0 0 is no
  // neighbour of the first one and must stay, or the ring would not be closed.
  const NAS::LinearRing ring = parser.parseRing(*tree.getDocument(), 1, 2);
  EXPECT_EQ(parser.getErrorCode(), 0);
  EXPECT_EQ(ring.points.GetCount(), 5);
  EXPECT_TRUE(ring.isClosed());
  EXPECT_EQ(ring.dimension, 2);
}

// Both members hold 1 1, the end of one and the start of the other. Unlike the segments of a curve
// or the curves of a ring, they are not joined there, so the point is written twice.
TEST(GMLCurves, MultiAndCompositeCurves) {
  const std::wstring lineMember = member(L"<gml:LineString>" + posList(L"0 0 1 1") + L"</gml:LineString>");
  const std::wstring curveMember = member(curve(segment(L"LineStringSegment", posList(L"1 1 2 0"))));
  struct Case {
    std::wstring fragment;
    const wchar_t* wkt;
  };
  const Case cases[] = {
      {L"<gml:MultiCurve srsName=\"EPSG:25832\">" + lineMember + curveMember + L"</gml:MultiCurve>",
       L"MULTILINESTRING((0.000000 0.000000, 1.000000 1.000000), (1.000000 1.000000, 2.000000 0.000000))"},
      // The parts of a composite stay separate lines.
      {L"<gml:CompositeCurve>" + lineMember + curveMember + L"</gml:CompositeCurve>",
       L"MULTILINESTRING((0.000000 0.000000, 1.000000 1.000000), (1.000000 1.000000, 2.000000 0.000000))"},
  };
  for (const Case& c : cases) {
    const gmltest::Parsed parsed = parse(c.fragment);
    EXPECT_EQ(parsed.code, 0) << c.fragment;
    EXPECT_EQ(parsed.wkt(), c.wkt) << c.fragment;
  }
  // The reference system is taken from the collection's element; the members declare none.
  EXPECT_EQ(std::wstring(parse(cases[0].fragment).geometry->srsName), L"EPSG:25832");
}

// A segment or its position list may declare 3D positions in a curve of no
// dimension of its own: they are read as 2D, the height dropped, without a
// message. An empty position list is named as such.
TEST(GMLCurves, ThreeDimensionalSegmentsInATwoDimensionalCurve) {
  // Both lists hold nine values. Taken in threes they give (0, 0), (1, 1) and (2, 0) with the
  // height 1 dropped; taken in twos they would leave one value over. The declaration nearest the
  // values must therefore set the step even though the result is 2D.
  const std::wstring segments[] = {
      L"<gml:LineStringSegment srsDimension=\"3\">" + posList(L"0 0 1 1 1 1 2 0 1") + L"</gml:LineStringSegment>",
      L"<gml:LineStringSegment><gml:posList srsDimension=\"3\">0 0 1 1 1 1 2 0 1</gml:posList></gml:LineStringSegment>",
  };
  for (const std::wstring& segment : segments) {
    const gmltest::Parsed parsed = parse(L"<gml:Curve><gml:segments>" + segment + L"</gml:segments></gml:Curve>");
    EXPECT_EQ(parsed.code, 0) << segment;
    EXPECT_EQ(parsed.messages, std::vector<std::wstring>()) << segment;
    EXPECT_EQ(parsed.wkt(), L"LINESTRING(0.000000 0.000000, 1.000000 1.000000, 2.000000 0.000000)") << segment;
  }
  const gmltest::Parsed empty = parse(L"<gml:LineString><gml:posList></gml:posList></gml:LineString>");
  EXPECT_EQ(empty.messages,
            (std::vector<std::wstring>{L"NAS::GMLParser::getCoordinates: Node posList: no coordinates?", cEmpty}));
}

}  // namespace
