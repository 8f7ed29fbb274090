#include "nas/import/sfa/SfaUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "nas/import/sfa/ItemEnv.h"

namespace {

using NAS::SfaParseError;
using NAS::SfaUtil;

qorMemBuf bytes(const std::string& raw) {
  qorMemBuf buffer(raw.size());
  std::copy(raw.begin(), raw.end(), buffer.GetData());
  return buffer;
}

TEST(SfaUtil, ExtendedWkt) {
  EXPECT_EQ(std::wstring(SfaUtil::makeEwkt("POINT(1 2)", 25832)), L"SRID=25832; POINT(1 2)");
  EXPECT_EQ(std::wstring(SfaUtil::makeEwkt("POINT(1 2)", 0)), L"POINT(1 2)");

  struct Case {
    const char* text;
    const wchar_t* wkt;
    int srid;  // starts at -7
  };
  const Case cases[] = {
      {"SRID=25832; POINT(1 2)", L"POINT(1 2)", 25832},
      {"POINT(1 2)", L"POINT(1 2)", -7},                        // one piece: unchanged
      {"SRID=1; POINT(1 2); x", L"SRID=1; POINT(1 2); x", -7},  // three pieces: unchanged
      {"SRID=-12x; P", L"P", -12},
      {"SRID=; P", L"P", 0},
      {"31467; POINT(3 4)", L"POINT(3 4)", 31467},
      {"; POINT(1 2)", L"; POINT(1 2)", -7},  // a separator at the start yields no piece
      {"SRID=4; ", L"", 4},
  };
  for (const Case& c : cases) {
    qorString text(c.text);
    int srid = -7;
    SfaUtil::splitEwkt(text, srid);
    EXPECT_EQ(std::wstring(text), c.wkt) << c.text;
    EXPECT_EQ(srid, c.srid) << c.text;
  }
}

TEST(SfaUtil, WkbSizes) {
  struct Case {
    const char* wkt;
    std::size_t size;
  };
  const Case cases[] = {
      {"POINT(1 2)", 21},
      {"POINT Z(1 2 3)", 21},  // the third coordinate is not carried
      {"LINESTRING(0 0, 1 1, 2 0)", 57},
      {"POLYGON((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))", 177},
      {"MULTIPOINT(1 2, 3 4)", 9 + 2 * 21},
      {"MULTILINESTRING((0 0, 1 1), (2 2, 3 3, 4 4))", 9 + 41 + 57},
      {"MULTIPOLYGON(((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))", 9 + 2 * 77},
      {"GEOMETRYCOLLECTION(POINT(1 2), LINESTRING(0 0, 1 1))", 9 + 21 + 41},
      // Empty members are written all the same; only an empty whole gives none.
      {"GEOMETRYCOLLECTION(POINT EMPTY, LINESTRING EMPTY, POLYGON EMPTY, POINT(1 2))", 9 + 21 + 9 + 9 + 21},
      {"POINT EMPTY", 0},
      {"GEOMETRYCOLLECTION EMPTY", 0},
  };
  for (const Case& c : cases) {
    const qorMemBuf wkb = SfaUtil::wktToWkb(c.wkt);
    EXPECT_EQ(wkb.GetSize(), c.size) << c.wkt;
    if (c.size == 0) continue;
    // The size rule is the writer's: its own output has that length.
    GeosContext& geos = GeosContext::instance();
    const GeosGeometryPtr geometry(GEOSWKTReader_read_r(geos.handle(), geos.wktReader(), c.wkt));
    EXPECT_EQ(SfaUtil::wkbSize(geometry.get()), c.size) << c.wkt;
    std::size_t written = 0;
    unsigned char* raw = GEOSWKBWriter_write_r(geos.handle(), geos.wkbWriter(), geometry.get(), &written);
    EXPECT_EQ(written, c.size) << c.wkt;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), written), std::string(wkb.GetData(), wkb.GetSize()));
    GEOSFree_r(geos.handle(), raw);
    EXPECT_EQ(wkb.GetData()[0], 1) << "little-endian";
  }
  EXPECT_TRUE(SfaUtil::wktToWkb("").IsEmpty());
  EXPECT_EQ(SfaUtil::wkbSize(nullptr), 0u);
  EXPECT_TRUE(SfaUtil::writeWkb(nullptr).IsEmpty());
}

TEST(SfaUtil, StoredGeometriesAndTheirMeasures) {
  const qorMemBuf square = SfaUtil::wktToWkb("POLYGON((0 0, 10 0, 10 10, 0 10, 0 0))");
  EXPECT_EQ(SfaUtil::wkbNumPoints(square), 5);
  EXPECT_EQ(SfaUtil::wktNumPoints("LINESTRING(0 0, 1 1, 2 2)"), 3);
  EXPECT_EQ(SfaUtil::wktNumPoints(""), 0);
  EXPECT_DOUBLE_EQ(SfaUtil::wkbArea(square), 100);
  EXPECT_EQ(std::string(SfaUtil::wkbToWkt(SfaUtil::wktToWkb("POINT(1.5 2)"))),
            "POINT (1.5000000000000000 2.0000000000000000)");

  // A bow tie is no valid geometry: no measure, no text.
  const qorMemBuf bowTie = SfaUtil::wktToWkb("POLYGON((0 0, 10 10, 10 0, 0 10, 0 0))");
  ASSERT_FALSE(bowTie.IsEmpty());
  EXPECT_EQ(NAS::readWkbGeometry(bowTie), nullptr);
  EXPECT_EQ(SfaUtil::wkbArea(bowTie), 0);
  EXPECT_EQ(SfaUtil::wkbNumPoints(bowTie), 0);
  EXPECT_EQ(std::wstring(SfaUtil::wkbToWkt(bowTie)), L"");

  const qorMemBuf empty;
  EXPECT_EQ(SfaUtil::wkbArea(empty), 0);
  EXPECT_EQ(SfaUtil::wkbNumPoints(empty), 0);
  EXPECT_EQ(std::wstring(SfaUtil::wkbToWkt(empty)), L"");
  EXPECT_EQ(SfaUtil::wkbArea(SfaUtil::wktToWkb("LINESTRING(0 0, 5 5)")), 0);

  // Areas rounded half to even.
  struct Rounded {
    const char* wkt;
    unsigned area;
  };
  const Rounded rounded[] = {{"POLYGON((0 0, 5 0, 0 1, 0 0))", 2},  // 2.5
                             {"POLYGON((0 0, 7 0, 0 1, 0 0))", 4},  // 3.5
                             {"POLYGON((0 0, 5.02 0, 0 1, 0 0))", 3},
                             {"POLYGON((0 0, 10 0, 10 10, 0 10, 0 0))", 100},
                             // A damaged geometry's area beyond the count: the largest count, not a wrapped one.
                             {"POLYGON((0 0, 1e200 0, 1e200 1e200, 0 1e200, 0 0))", 4294967295u},
                             {"POLYGON((0 0, 100000 0, 100000 100000, 0 100000, 0 0))", 4294967295u}};
  for (const Rounded& r : rounded) EXPECT_EQ(SfaUtil::wkbAreaRounded(SfaUtil::wktToWkb(r.wkt)), r.area) << r.wkt;
}

TEST(SfaUtil, UnreadableInputRaisesTheEnginesText) {
  try {
    SfaUtil::wktToWkb("POLYGON((0 0, 1");
    FAIL() << "no error";
  } catch (const SfaParseError& error) {
    EXPECT_NE(std::string(error.what()).find("ParseException"), std::string::npos) << error.what();
  }
  EXPECT_THROW(SfaUtil::wktNumPoints("CIRCLE(1)"), SfaParseError);
  EXPECT_THROW(NAS::readWkbGeometry(bytes("\x01\x02\x00\x00\x00\xff\xff\xff\x7f")), SfaParseError);
  EXPECT_THROW(NAS::readWkbGeometry(qorMemBuf()), SfaParseError);
  EXPECT_THROW(SfaUtil::wkbArea(bytes("garbage")), SfaParseError);
  // The engine's state is sound after a failure.
  EXPECT_EQ(SfaUtil::wktToWkb("POINT(1 2)").GetSize(), 21u);
}

TEST(SfaUtil, Intersections) {
  const qorMemBuf left = SfaUtil::wktToWkb("POLYGON((0 0, 10 0, 10 10, 0 10, 0 0))");
  const qorMemBuf touching = SfaUtil::wktToWkb("POLYGON((10 0, 20 0, 20 10, 10 10, 10 0))");
  const qorMemBuf overlapping = SfaUtil::wktToWkb("POLYGON((5 5, 15 5, 15 15, 5 15, 5 5))");
  const qorMemBuf bowTie = SfaUtil::wktToWkb("POLYGON((0 0, 10 10, 10 0, 0 10, 0 0))");

  const qorMemBuf shared = SfaUtil::intersectWkb(left, touching);
  EXPECT_TRUE(shared.IsEmpty());
  EXPECT_EQ(SfaUtil::wkbArea(shared), 0);

  const qorMemBuf common = SfaUtil::intersectWkb(left, overlapping);
  ASSERT_FALSE(common.IsEmpty());
  EXPECT_DOUBLE_EQ(SfaUtil::wkbArea(common), 25);
  const NAS::ItemEnv envelope(common);
  EXPECT_EQ(envelope.minX, 5);
  EXPECT_EQ(envelope.maxY, 10);

  EXPECT_TRUE(SfaUtil::intersectWkb(left, bowTie).IsEmpty());
  EXPECT_TRUE(SfaUtil::intersects(nullptr, nullptr).IsEmpty());
  // No stored geometry on one side intersects nothing; unreadable bytes are an error.
  EXPECT_TRUE(SfaUtil::intersectWkb(left, qorMemBuf()).IsEmpty());
  EXPECT_TRUE(SfaUtil::intersectWkb(qorMemBuf(), left).IsEmpty());
  EXPECT_THROW(SfaUtil::intersectWkb(left, bytes("garbage")), SfaParseError);
}

}  // namespace
