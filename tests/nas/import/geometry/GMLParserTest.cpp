#include "nas/import/geometry/GMLParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/PaxEventParser.h"
#include "foundation/qorNumberText.h"
#include "nas/import/GmlTestSupport.h"

namespace {

using gmltest::parse;
using gmltest::posList;

std::wstring point(const std::wstring& inner, const std::wstring& attributes = L"") {
  return L"<gml:Point" + attributes + L">" + inner + L"</gml:Point>";
}
std::wstring line(const std::wstring& inner, const std::wstring& attributes = L"") {
  return L"<gml:LineString" + attributes + L">" + inner + L"</gml:LineString>";
}

TEST(GMLParser, Points) {
  struct Case {
    std::wstring fragment;
    int axisOrder;
    const wchar_t* wkt;
    int dimension;
    const wchar_t* srsName;
  };
  const Case cases[] = {
      {point(L"<gml:pos>1 2</gml:pos>"), 1, L"POINT(1.000000 2.000000)", 2, L""},
      {point(L"<gml:pos>1 2</gml:pos>"), 2, L"POINT(2.000000 1.000000)", 2, L""},
      {point(L"<gml:pos>1 2 3</gml:pos>", L" srsDimension=\"3\""), 1, L"POINT Z(1.000000 2.000000 3.000000)", 3, L""},
      {point(L"<gml:coordinates>1,2</gml:coordinates>"), 1, L"POINT(1.000000 2.000000)", 2, L""},
      // The pos's srsName and srsDimension serve a point that has none of its own.
      {point(L"<gml:pos srsName=\"EPSG:25832\" srsDimension=\"3\">1 2 3</gml:pos>"), 1,
       L"POINT Z(1.000000 2.000000 3.000000)", 3, L"EPSG:25832"},
      {point(L"<gml:pos srsName=\"EPSG:25832\">1 2</gml:pos>", L" srsName=\"EPSG:31467\""), 1,
       L"POINT(1.000000 2.000000)", 2, L"EPSG:31467"},
      // Three values in a point of dimension 2 are written in two.
      {point(L"<gml:pos>1 2 3</gml:pos>"), 1, L"POINT(1.000000 2.000000)", 2, L""},
      // A single value makes the point of dimension 1, which writes no text.
      {point(L"<gml:pos>7</gml:pos>", L" srsDimension=\"1\""), 1, L"", 1, L""},
      // X, Y, Z of a coord; under axis order 2 the coord gives Y, X and the point
      // exchanges them once more.
      {point(L"<gml:coord><gml:X>1</gml:X><gml:Y>2</gml:Y><gml:Z>3</gml:Z></gml:coord>", L" srsDimension=\"3\""), 1,
       L"POINT Z(1.000000 2.000000 3.000000)", 3, L""},
      {point(L"<gml:coord><gml:X>1</gml:X><gml:Y>2</gml:Y></gml:coord>"), 2, L"POINT(1.000000 2.000000)", 2, L""},
      {point(L"<gml:coord><gml:X>9</gml:X><gml:Y>2</gml:Y><gml:X>1</gml:X></gml:coord>"), 1,
       L"POINT(1.000000 2.000000)", 2, L""},
  };
  for (const Case& c : cases) {
    const gmltest::Parsed parsed = parse(c.fragment, c.axisOrder);
    ASSERT_NE(parsed.geometry, nullptr) << c.fragment;
    EXPECT_EQ(parsed.code, 0) << c.fragment;
    EXPECT_TRUE(parsed.messages.empty()) << c.fragment;
    EXPECT_EQ(parsed.wkt(), c.wkt) << c.fragment;
    EXPECT_EQ(parsed.geometry->dimension, c.dimension) << c.fragment;
    EXPECT_EQ(std::wstring(parsed.geometry->srsName), c.srsName) << c.fragment;
  }
}

// A single value in a point of dimension 2 or 3 is refused: recorded with that
// dimension the point would stand at the origin.
TEST(GMLParser, ASingleValueOnlyMakesAPointOfDimensionOne) {
  for (const std::wstring& fragment :
       {point(L"<gml:pos>7</gml:pos>"), point(L"<gml:pos>7</gml:pos>", L" srsDimension=\"3\"")}) {
    const gmltest::Parsed parsed = parse(fragment);
    EXPECT_EQ(parsed.geometry, nullptr) << fragment;
    EXPECT_EQ(parsed.code, 8) << fragment;
    EXPECT_EQ(parsed.messages, std::vector<std::wstring>{L"NAS::GMLParser::parsePoint: invalid point"});
  }
}

TEST(GMLParser, LineStrings) {
  struct Case {
    std::wstring fragment;
    const wchar_t* wkt;  // null: no geometry
    int code;
    std::vector<std::wstring> messages;
  };
  const Case cases[] = {
      {line(posList(L"0 0 1 1 2 0")), L"LINESTRING(0.000000 0.000000, 1.000000 1.000000, 2.000000 0.000000)", 0, {}},
      // Commas between the values of a position read as blanks do.
      {line(posList(L"0,0 1,1 2,0")), L"LINESTRING(0.000000 0.000000, 1.000000 1.000000, 2.000000 0.000000)", 0, {}},
      {line(L"<gml:coordinates>0,0\n\t1,1\r\n2,0</gml:coordinates>"),
       L"LINESTRING(0.000000 0.000000, 1.000000 1.000000, 2.000000 0.000000)",
       0,
       {}},
      // A repeated neighbour goes (within 0.00001), a repeat elsewhere stays.
      {line(posList(L"0 0 0.000009 0 1 1 0 0")),
       L"LINESTRING(0.000000 0.000000, 1.000000 1.000000, 0.000000 0.000000)",
       0,
       {}},
      // One pos is below the threshold of two: the posList counts.
      {line(L"<gml:pos>9 9</gml:pos>" + posList(L"0 0 1 1")),
       L"LINESTRING(0.000000 0.000000, 1.000000 1.000000)",
       0,
       {}},
      // Two pos reach it: the posList is not read, and every pos comes first.
      {line(L"<gml:pos>0 0</gml:pos>" + posList(L"5 5 6 6") + L"<gml:pos>1 1</gml:pos>"),
       L"LINESTRING(0.000000 0.000000, 1.000000 1.000000)",
       0,
       {}},
      {line(L"<gml:coord><gml:X>1</gml:X><gml:Y>2</gml:Y></gml:coord>"), L"LINESTRING(1.000000 2.000000)", 0, {}},
      {line(posList(L"0 0 1 1 2 2"), L" srsDimension=\"3\""),
       L"LINESTRING Z(0.000000 0.000000 1.000000, 1.000000 2.000000 2.000000)",
       0,
       {}},
      // A pointRep wraps a point and has no text of its own.
      {line(L"<gml:pointRep><gml:Point/></gml:pointRep><gml:pos>0 0</gml:pos>"),
       nullptr,
       6,
       {L"NAS::GMLParser::getCoordinates: Node pointRep: no coordinates?"}},
      // Complete positions only.
      {line(posList(L"0 0 1 1 2 2 3 3"), L" srsDimension=\"3\""),
       nullptr,
       8,
       {L"NAS::GMLParser::parseLineString: Invalid position"}},
      // A dimension of 1 makes no points: a position needs two values.
      {line(posList(L"0 0 1 1"), L" srsDimension=\"1\""),
       nullptr,
       8,
       {L"NAS::GMLParser::parseLineString: Invalid position", L"empty coordinate list"}},
  };
  for (const Case& c : cases) {
    const gmltest::Parsed parsed = parse(c.fragment);
    EXPECT_EQ(parsed.wkt(), c.wkt ? c.wkt : L"(none)") << c.fragment;
    EXPECT_EQ(parsed.code, c.code) << c.fragment;
    EXPECT_EQ(parsed.messages, c.messages) << c.fragment;
  }
}

// Coordinates are read as the system's number reading reads them, bit for bit:
// the usual short decimals in place, every other form by the general reading.
TEST(GMLParser, CoordinatesAreTheNumberReadingsValues) {
  const char* const numbers[] = {"356123.123",
                                 "5600000.001",
                                 "-0",
                                 "+3",
                                 ".5",
                                 "5.",
                                 "00012.50",
                                 "-0.000001",
                                 "123456789012345",
                                 "1234567890.12345",
                                 "12345678",
                                 "1234567.8",
                                 "12345678.9012345",
                                 "1234567890123456",
                                 "9007199254740993",
                                 "12345678901234567890",
                                 "0.1234567890123456789012345",
                                 "1e3",
                                 "-2.5E-3",
                                 "1.7976931348623157e308",
                                 "4.9e-324",
                                 "1,5",
                                 "7"};
  std::wstring values;
  std::vector<double> expected;
  for (const char* number : numbers) {
    values += std::wstring(number, number + std::strlen(number)) + L" ";
    // A comma separates values as a blank does.
    for (const char* piece = number;;) {
      const char* comma = std::strchr(piece, ',');
      expected.push_back(_TextToDouble(comma ? std::string_view(piece, comma - piece) : std::string_view(piece), 0));
      if (!comma) break;
      piece = comma + 1;
    }
  }
  NAS::GMLParser parser;
  PAX_XML::PaxDomParser tree;
  tree.parseFile((L"<gml:posList>" + values + L"</gml:posList>").c_str(), nullptr);
  const qorArray<double> read = parser.getCoordinates(*tree.getDocument());
  ASSERT_EQ(read.GetCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < read.GetCount(); ++i)
    EXPECT_EQ(std::memcmp(&read[i], &expected[i], sizeof(double)), 0) << i << ": " << read[i] << " " << expected[i];
  EXPECT_EQ(parser.getErrorCode(), 0);
}

// A reader called on the element tree directly: what it builds before parse
// would discard it.
TEST(GMLParser, AMalformedSrsDimensionReadsTheLineInTwoDimensions) {
  NAS::GMLParser parser;
  PAX_XML::PaxDomParser tree;
  tree.parseFile(line(posList(L"0 0 1 1"), L" srsDimension=\"4\"").c_str(), nullptr);
  gmltest::takeMessages();
  const NAS::LineString read = parser.parseLineString(*tree.getDocument(), 1);
  EXPECT_EQ(parser.getErrorCode(), 7);
  EXPECT_EQ(read.dimension, 2);
  EXPECT_EQ(read.points.GetCount(), 2);
  for (const wchar_t* bad : {L"0", L"4", L"x", L"-1"}) {
    parser.setErrorCode(0);
    tree.reset();
    tree.parseFile((L"<gml:Point srsDimension=\"" + std::wstring(bad) + L"\"/>").c_str(), nullptr);
    EXPECT_EQ(parser.getDimensions(*tree.getDocument()), 2) << bad;
    EXPECT_EQ(parser.getErrorCode(), 7) << bad;
  }
  gmltest::takeMessages();
}

TEST(GMLParser, Envelopes) {
  struct Case {
    const wchar_t* lower;
    const wchar_t* upper;
    int axisOrder;
    double x1, y1, x2, y2;
    int code;
  };
  const Case cases[] = {
      {L"10,20", L"30,40", 1, 10, 20, 30, 40, 0},
      // GML 3 separates the values by blanks, as NAS writes them.
      {L"10 20", L"30 40", 1, 10, 20, 30, 40, 0},
      {L" 350000.5\t5600000 ", L"351000 5601000.25", 1, 350000.5, 5600000, 351000, 5601000.25, 0},
      {L"10 20", L"30 40", 2, 20, 10, 40, 30, 0},
      {L"10 20 0", L"30 40", 1, 0, 0, 0, 0, 9},
      {L"10", L"30 40", 1, 0, 0, 0, 0, 9},
      {L"10 x", L"30 40", 1, 0, 0, 0, 0, 9},
  };
  NAS::GMLParser parser;
  PAX_XML::PaxDomParser tree;
  for (const Case& c : cases) {
    const std::wstring text = std::wstring(L"<gml:Envelope><gml:lowerCorner>") + c.lower +
                              L"</gml:lowerCorner><gml:upperCorner>" + c.upper + L"</gml:upperCorner></gml:Envelope>";
    const gmltest::Parsed parsed = parse(text, c.axisOrder);
    EXPECT_EQ(parsed.code, c.code) << text;
    tree.reset();
    tree.parseFile(text.c_str(), nullptr);
    const NAS::Envelope read = parser.parseEnvelope(*tree.getDocument(), c.axisOrder);
    EXPECT_EQ(read.lowerX, c.x1) << text;
    EXPECT_EQ(read.lowerY, c.y1) << text;
    EXPECT_EQ(read.upperX, c.x2) << text;
    EXPECT_EQ(read.upperY, c.y2) << text;
    if (c.code == 0) {
      ASSERT_NE(parsed.as<NAS::Envelope>(), nullptr);
      EXPECT_EQ(parsed.geometry->minX, std::min(c.x1, c.x2));
    }
  }
  gmltest::takeMessages();
}

TEST(GMLParser, BadInputGivesNoGeometry) {
  std::wstring nested;
  for (int i = 0; i <= PAX_XML::PaxEventParser::cMaxDepth; ++i) nested += L"<gml:MultiPoint>";
  const std::wstring longValue(PAX_XML::PaxEventParser::cMaxValueLength + 1, L'x');
  const std::wstring longName(PAX_XML::PaxEventParser::cMaxNameLength + 1, L'p');
  struct Case {
    const char* what;
    std::wstring fragment;
    const wchar_t* message;  // the XML parser's part of it
  };
  const Case cases[] = {
      {"truncated", point(L"<gml:pos>1 2</gml:pos>").substr(0, 20), L"Premature EOF in line 2 on position 21"},
      {"mismatched tags", L"<gml:Point><gml:pos>1 2</gml:posList></gml:Point>",
       L"Unexpected Tag: gml:posList, expected: gml:pos in line 2 on position 37"},
      {"nested too deep", nested, L"Nesting too deep in line 2 on position 16400"},
      {"an attribute value over the limit", point(L"<gml:pos>1 2</gml:pos>", L" srsName=\"" + longValue + L"\""),
       nullptr},
      {"a name over the limit", L"<gml:" + longName + L"/>", nullptr},
      {"an entity", point(L"<gml:pos>1 &two;</gml:pos>"), L"Unknown entity: two in line 2 on position 27"},
      {"no element", L"", L"Premature EOF in line 2 on position 1"},
  };
  NAS::GMLParser parser;
  for (const Case& c : cases) {
    const gmltest::Parsed parsed = parse(parser, c.fragment);
    EXPECT_EQ(parsed.geometry, nullptr) << c.what;
    EXPECT_EQ(parsed.code, 7) << c.what;
    ASSERT_EQ(parsed.messages.size(), 1u) << c.what;
    EXPECT_TRUE(parsed.messages[0].starts_with(L"NAS::GMLParser::parse: ")) << c.what;
    if (c.message) {
      EXPECT_EQ(parsed.messages[0], std::wstring(L"NAS::GMLParser::parse: ") + c.message) << c.what;
    }
  }
  // The document ends with its element: of two side by side the first is read.
  const gmltest::Parsed two = parse(parser, point(L"<gml:pos>1 2</gml:pos>") + point(L"<gml:pos>3 4</gml:pos>"));
  EXPECT_EQ(two.wkt(), L"POINT(1.000000 2.000000)");
  EXPECT_EQ(two.code, 0);
  // Each failure leaves the parser fit for the next text.
  const gmltest::Parsed after = parse(parser, point(L"<gml:pos>1 2</gml:pos>"));
  EXPECT_EQ(after.wkt(), L"POINT(1.000000 2.000000)");
}

// One parser reads a whole import: a text cut at any depth must not leave its
// open elements to the texts after it.
TEST(GMLParser, AFailedTextLeavesNothingToTheNext) {
  NAS::GMLParser parser;
  std::wstring nested;
  for (int i = 0; i < PAX_XML::PaxEventParser::cMaxDepth - 3; ++i) nested += L"<gml:a>";
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(parse(parser, nested).code, 7);
    const gmltest::Parsed next = parse(parser, line(posList(L"0 0 1 1")));
    EXPECT_EQ(next.code, 0) << round;
    EXPECT_EQ(next.wkt(), L"LINESTRING(0.000000 0.000000, 1.000000 1.000000)") << round;
  }
}

// A million positions are read whole: every list grows by doubling, never by
// the array's capped step.
TEST(GMLParser, AMillionPositions) {
  constexpr int cPositions = 1000000;
  std::wstring text = L"<gml:LineString><gml:posList>";
  text.reserve(cPositions * 16);
  for (int i = 0; i < cPositions; ++i) {
    text += std::to_wstring(i);
    text += L".5 ";
    text += std::to_wstring(i % 1000);
    text += L' ';
  }
  text += L"</gml:posList></gml:LineString>";
  const gmltest::Parsed parsed = parse(text);
  ASSERT_EQ(parsed.code, 0);
  const auto* read = parsed.as<NAS::LineString>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->points.GetCount(), cPositions);
  EXPECT_EQ(read->points[cPositions - 1].x, cPositions - 0.5);
  EXPECT_EQ(read->maxX, cPositions - 0.5);
  EXPECT_LE(read->points.GetCapacity(), 2 * cPositions);
}

}  // namespace
