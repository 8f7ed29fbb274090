// Reading NTv2 grids: the real grids of proj-data against PROJ's hgridshift, the
// sub-grid choice and the interpolation on small built grids, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "NTv2TestSupport.h"
#include "ProjReference.h"
#include "crs/ntv2/GridNTv2.h"

namespace {

using crstest::RawGrid;
using crstest::RawSubGrid;
using K = CRS::NTv2Constants;

// Radians in one degree. PROJ takes and returns angles in radians, so the sweep multiplies by this
// on the way in and divides by it on the way out.
constexpr double DEG = M_PI / 180.0;

// Forward within 1e-8 degrees and the inverse within 1e-9 degrees of PROJ, on a
// sweep strictly inside the grid.
TEST(GridNTv2Test, RealGridsAgreeWithProj) {
  struct Case {
    const char* file;
    double latSouth, latNorth, lonWest, lonEast;  // degrees, east positive
  };
  // The sweeps stay a little inside the grids' own bounds. BETA2007 runs from 169200 to 199080
  // seconds, which is 47.0 to 55.3 degrees north, so 47.05 to 55.25 leaves a margin and no swept
  // point can fall outside and come back without a shift.
  const Case cases[] = {
      {crstest::BETA2007, 47.05, 55.25, 5.55, 15.65},
      {crstest::CHENYX06, 45.5, 48.0, 5.6, 10.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CRS::GridNTv2 grid(K::MODE_READ);
    ASSERT_TRUE(grid.load(c.file));
    crstest::ProjReference proj(std::string("+proj=hgridshift +grids=") + c.file);
    ASSERT_TRUE(proj.valid());
    double worst = 0.0, worstInverse = 0.0;
    constexpr int N = 30;
    for (int i = 0; i <= N; ++i)
      for (int j = 0; j <= N; ++j) {
        // Both ends are included, so the sweep has 31 x 31 points. The difference is multiplied by
        // i before the division by N; it is a double, so no integer division takes place.
        const double lat = c.latSouth + (c.latNorth - c.latSouth) * i / N;
        const double lon = c.lonWest + (c.lonEast - c.lonWest) * j / N;
        // The grid works in seconds of arc with longitude positive to the west, while the cases
        // and PROJ use degrees positive to the east. That is why the longitude changes sign along
        // with the factor 3600.
        const CRS::DoubleArray s = grid.getShiftVals(lat * 3600, -lon * 3600);
        ASSERT_EQ(s.GetCount(), 2) << lat << " " << lon;
        // The second shift is also positive to the west, so it is subtracted from an east-positive
        // longitude: a shift of +3.6 seconds moves the point 0.001 degrees west.
        const double shiftedLat = lat + s[0] / 3600, shiftedLon = lon - s[1] / 3600;
        // PROJ takes longitude first and latitude second, the reverse of getShiftVals. Swapped
        // arguments would still compile and would put the point somewhere else.
        const PJ_COORD expected = proj.trans(proj_coord(lon * DEG, lat * DEG, 0, 0));
        worst = std::fmax(worst, std::fmax(std::fabs(shiftedLat - expected.lp.phi / DEG),
                                           std::fabs(shiftedLon - expected.lp.lam / DEG)));
        // The inverse returns the source position itself in seconds, not a shift to be added, so
        // the result is compared directly after dividing by 3600 and turning the longitude's sign
        // back.
        const CRS::DoubleArray back = grid.getShiftReverseVals(shiftedLat * 3600, -shiftedLon * 3600);
        ASSERT_EQ(back.GetCount(), 2);
        // PROJ inverts the same shifted point that the grid was given. The inverse is therefore
        // measured against PROJ's inverse alone, and a small error in the forward step does not
        // count against it.
        const PJ_COORD expectedBack = proj.trans(proj_coord(shiftedLon * DEG, shiftedLat * DEG, 0, 0), PJ_INV);
        worstInverse = std::fmax(worstInverse, std::fmax(std::fabs(back[0] / 3600 - expectedBack.lp.phi / DEG),
                                                         std::fabs(-back[1] / 3600 - expectedBack.lp.lam / DEG)));
      }
    // On the ground 1e-8 degrees of latitude is about 1 mm and 1e-9 degrees about 0.1 mm. Only the
    // worst values are checked, after the whole sweep, so a failure reports one figure for each
    // grid.
    EXPECT_LE(worst, 1e-8);
    EXPECT_LE(worstInverse, 1e-9);
  }
}

TEST(GridNTv2Test, HeadersOfRealGrids) {
  struct Case {
    const char* file;
    const char* version;
    const char* systemF;
    const char* systemT;
    const char* subGrid;
  };
  // ntf_r93 and nzgd2kgrid0005 carry their producers' version texts; CHENYX06a
  // names its systems with DATUM_F and DATUM_T.
  const Case cases[] = {
      {crstest::BETA2007, "NTv2.0", "DHDN90", "ETRS89", "DHDN90"},
      {"/usr/share/proj/ntf_r93.gsb", "IGN07_01", "NTF", "RGF93", "FRANCE"},
      {"/usr/share/proj/nzgd2kgrid0005.gsb", "NZV1.0", "NZGD49", "NZGD2000", "NZNAT"},
      {"/usr/share/proj/CHENYX06a.gsb", "NTv2.0", "CH1903", "CH1903+", "CHENyx06"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CRS::GridNTv2 grid(K::MODE_READ);
    ASSERT_TRUE(grid.load(c.file));
    EXPECT_EQ(grid.getHdrVersion(), c.version);
    EXPECT_EQ(grid.getHdrSystemF(), c.systemF);
    EXPECT_EQ(grid.getHdrSystemT(), c.systemT);
    EXPECT_EQ(grid.getHdrGsType(), "SECONDS");
    EXPECT_EQ(grid.getNumberOfGrids(), 1);
    ASSERT_EQ(grid.getSubGridNameList().GetCount(), 1);
    EXPECT_EQ(grid.getSubGridNameList()[0], c.subGrid);
    // The axis is in metres, about 6.38 million for the Earth, so this bound tells a value that
    // was really read from a field left at zero or decoded in the wrong byte order.
    EXPECT_GT(grid.getHdrMajorF(), 6e6);
  }
  // A name with lower-case letters is stored as written and not found by name.
  CRS::GridNTv2 swiss(K::MODE_READ);
  ASSERT_TRUE(swiss.load(crstest::CHENYX06));
  // A query by name is put into upper case before the search, so it looks for CHENYX06 and misses
  // the stored CHENyx06. Getters answer a miss with a neutral value: 0 for a count, -1 for an
  // offset, since 0 would be a real position in the file.
  EXPECT_EQ(swiss.getSubGridHdrGsCnt("CHENyx06"), 0);
  EXPECT_EQ(swiss.getSubGridFileOffset("CHENyx06"), -1);

  CRS::GridNTv2 beta(K::MODE_READ);
  ASSERT_TRUE(beta.load(crstest::BETA2007));
  // Blanks around the name and its case do not matter to the lookup, as long as the stored name is
  // in upper case.
  EXPECT_EQ(beta.getSubGridHdrParent(" dhdn90 "), "NONE");
  EXPECT_EQ(beta.getSubGridHdrSLat("DHDN90"), 169200.0);
  EXPECT_EQ(beta.getSubGridHdrNLat("DHDN90"), 199080.0);
  // Longitudes count positive to the west, so the eastern bound is the smaller number: -56400
  // seconds is 15.67 degrees east and -19800 seconds is 5.5 degrees east.
  EXPECT_EQ(beta.getSubGridHdrELong("DHDN90"), -56400.0);
  EXPECT_EQ(beta.getSubGridHdrWLong("DHDN90"), -19800.0);
  EXPECT_EQ(beta.getSubGridHdrLatInc("DHDN90"), 360.0);
  EXPECT_EQ(beta.getSubGridHdrLongInc("DHDN90"), 600.0);
  // The count follows from the bounds: (199080 - 169200) / 360 + 1 = 84 rows and (-19800 + 56400)
  // / 600 + 1 = 62 columns, and 84 x 62 = 5208 nodes.
  EXPECT_EQ(beta.getSubGridHdrGsCnt("DHDN90"), 5208);
  // The first sub-grid header starts right after the overview header, whose 11 records of 16 bytes
  // take 176 bytes.
  EXPECT_EQ(beta.getSubGridFileOffset("DHDN90"), 176);
  EXPECT_EQ(beta.getSubGridHdrGsCnt(""), 0);
  EXPECT_EQ(beta.getSubGridHdrCreated("NOPE"), "");
}

// A 3 x 4 grid with a 2 x 2 child in its middle and a grandchild inside that.
std::vector<RawSubGrid> family() {
  // The numbers are the southern, northern, eastern and western bounds, then the latitude and
  // longitude increments. Latitudes 0 to 20 and longitudes 0 to 30 in steps of 10 give the 3 rows
  // and 4 columns. Tests pick sub-grids out of this list by position, so TOP has to stay first and
  // CHILD second.
  RawSubGrid top{"TOP", "NONE", 0, 20, 0, 30, 10, 10};
  RawSubGrid child{"CHILD", "TOP", 5, 15, 5, 15, 10, 10};
  // A constant shift marks the sub-grid: a result of 2 can only come from CHILD, 3 from GRAND, 7
  // from ZTOP and 8 from ZCHILD, whatever the position inside the cell.
  child.node = [](int, int, float v[4]) { v[0] = 2, v[1] = 2, v[2] = v[3] = 0; };
  RawSubGrid grandchild{"GRAND", "CHILD", 8, 12, 8, 12, 4, 4};
  grandchild.node = [](int, int, float v[4]) { v[0] = 3, v[1] = 3, v[2] = v[3] = 0; };
  // A second top-level grid over the same area with a larger name, and its child.
  RawSubGrid other{"ZTOP", "NONE", 0, 20, 0, 30, 10, 10};
  other.node = [](int, int, float v[4]) { v[0] = 7, v[1] = 7, v[2] = v[3] = 0; };
  // ZCHILD covers longitudes 20 to 30, where TOP has no child of its own. A search that looked for
  // the finest sub-grid across both trees would return 8 there instead of TOP's interpolated
  // value.
  RawSubGrid otherChild{"ZCHILD", "ZTOP", 0, 20, 20, 30, 10, 10};
  otherChild.node = [](int, int, float v[4]) { v[0] = 8, v[1] = 8, v[2] = v[3] = 0; };
  return {top, child, grandchild, other, otherChild};
}

TEST(GridNTv2Test, FinestSubGridAndBilinearShift) {
  crstest::TempFolder folder;
  const RawSubGrid top = family()[0];
  const qorString path = folder.write("family.gsb", RawGrid(family()).bytes);
  CRS::GridNTv2 grid(K::MODE_READ);
  ASSERT_TRUE(grid.load(path));
  EXPECT_EQ(grid.getNumberOfGrids(), 5);

  float n[4];
  // Each call overwrites the shared buffer but returns one field by value, so several calls can
  // stand in one expression. Widening the floats to double before weighting keeps the expected
  // values within the tolerance of 1e-12.
  auto node = [&](int r, int c, int field) {
    top.node(r, c, n);
    return static_cast<double>(n[field]);
  };
  struct Case {
    double lat, lon, latShift, lonShift;
  };
  // At (2.5, 2.5) the point lies a quarter of the way along both sides of the cell, which gives
  // the weights 0.75 x 0.75 = 0.5625, 0.75 x 0.25 = 0.1875 twice and 0.25 x 0.25 = 0.0625. At (10,
  // 25) the point is on row 1, halfway between columns 2 and 3, so two nodes count one half each.
  const Case cases[] = {
      // Node (0, 0) and the middle of the first cell.
      {0, 0, node(0, 0, 0), node(0, 0, 1)},
      {2.5, 2.5, 0.5625 * node(0, 0, 0) + 0.1875 * node(0, 1, 0) + 0.1875 * node(1, 0, 0) + 0.0625 * node(1, 1, 0),
       0.5625 * node(0, 0, 1) + 0.1875 * node(0, 1, 1) + 0.1875 * node(1, 0, 1) + 0.0625 * node(1, 1, 1)},
      // Western and northern edges use the edge column and row twice.
      {20, 30, node(2, 3, 0), node(2, 3, 1)},
      {15, 30, 0.5 * node(1, 3, 0) + 0.5 * node(2, 3, 0), 0.5 * node(1, 3, 1) + 0.5 * node(2, 3, 1)},
      // Inside the child and inside the grandchild; the other top-level grid's child is never used.
      {6, 6, 2, 2},
      {10, 10, 3, 3},
      {10, 25, 0.5 * node(1, 2, 0) + 0.5 * node(1, 3, 0), 0.5 * node(1, 2, 1) + 0.5 * node(1, 3, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
    const CRS::DoubleArray s = grid.getShiftVals(c.lat, c.lon);
    ASSERT_EQ(s.GetCount(), 2);
    EXPECT_NEAR(s[0], c.latShift, 1e-12);
    EXPECT_NEAR(s[1], c.lonShift, 1e-12);
  }
  // The bounds belong to the grid, but a thousandth of a second beyond them does not. Outside
  // points and NaN give an empty array rather than zeros, so callers must check the count before
  // they read a shift.
  for (double outside : {-0.001, 30.001}) EXPECT_EQ(grid.getShiftVals(10, outside).GetCount(), 0);
  EXPECT_EQ(grid.getShiftVals(NAN, 10).GetCount(), 0);
  EXPECT_EQ(grid.getShiftReverseVals(-5, 10).GetCount(), 0);

  // The inverse: q + shift(q) is the point again.
  const CRS::DoubleArray q = grid.getShiftReverseVals(4.0, 22.0);
  ASSERT_EQ(q.GetCount(), 2);
  const CRS::DoubleArray s = grid.getShiftVals(q[0], q[1]);
  EXPECT_NEAR(q[0] + s[0], 4.0, 1e-9);
  EXPECT_NEAR(q[1] + s[1], 22.0, 1e-9);
}

TEST(GridNTv2Test, SharedEdgeOfTopLevelGridsGoesToTheSmallerName) {
  crstest::TempFolder folder;
  // The two grids meet at longitude 10. B is put into the file first, so a choice by file order
  // would give 1 on the shared edge and the expected 4 shows that the name decides.
  RawSubGrid west{"B", "NONE", 0, 10, 10, 20, 10, 10};
  west.node = [](int, int, float v[4]) { v[0] = 1, v[1] = 1, v[2] = v[3] = 0; };
  RawSubGrid east{"A", "NONE", 0, 10, 0, 10, 10, 10};
  east.node = [](int, int, float v[4]) { v[0] = 4, v[1] = 4, v[2] = v[3] = 0; };
  CRS::GridNTv2 grid(K::MODE_READ);
  ASSERT_TRUE(grid.load(folder.write("edge.gsb", RawGrid({west, east}).bytes)));
  EXPECT_EQ(grid.getShiftVals(5, 10)[0], 4.0);
  EXPECT_EQ(grid.getShiftVals(5, 15)[0], 1.0);
}

TEST(GridNTv2Test, HeaderVariantsThatLoad) {
  crstest::TempFolder folder;
  const std::vector<RawSubGrid> one = {family()[0]};
  // One grid object takes all the loads of this test, so each load must also replace what the one
  // before it left behind.
  CRS::GridNTv2 grid(K::MODE_READ);
  EXPECT_TRUE(grid.load(folder.write("lower.gsb", RawGrid(one, "ntv2.0").bytes)));
  EXPECT_TRUE(grid.load(folder.write("datum.gsb", RawGrid(one, "NTv2.0", true).bytes)));
  EXPECT_EQ(grid.getHdrSystemF(), "DHDN90");
  EXPECT_EQ(grid.getHdrSystemT(), "ETRS89");

  // A count that disagrees with the bounds loads, but its nodes cannot be placed.
  RawGrid mismatch(one);
  // GS_COUNT is the eleventh record of the sub-grid header, so it starts 10 x 16 = 160 bytes after
  // the header does.
  const std::size_t count = mismatch.subGrid(0) + 160;
  mismatch.putInt(count, 11);
  // The bounds call for 3 x 4 = 12 nodes while the count now says 11. The file is cut right behind
  // the eleventh node, because the reader steps over the nodes by the count and would otherwise
  // take the twelfth for the next record.
  mismatch.bytes.resize(mismatch.subGrid(0) + 176 + 11 * 16);
  ASSERT_TRUE(grid.load(folder.write("mismatch.gsb", mismatch.bytes)));
  EXPECT_EQ(grid.getShiftVals(10, 10).GetCount(), 0);
}

// Every damaged file fails to load and says why; none crashes, allocates beyond
// the file or reads missing nodes as zero shifts.
TEST(GridNTv2Test, DamagedFilesDoNotLoad) {
  crstest::TempFolder folder;
  const std::vector<RawSubGrid> subGrids = {family()[0], family()[1]};
  const RawGrid good(subGrids);
  // TOP's header starts at 176. It takes 176 bytes and its 12 nodes 192, so CHILD's header starts
  // at 544; its PARENT record is one record later, at the offset 560 named in the expected reason.
  const std::size_t first = good.subGrid(0), second = good.subGrid(1);
  // The END record is the last 16 bytes of the file, so this is also the offset just past CHILD's
  // nodes.
  const std::size_t end = good.bytes.size() - 16;
  struct Case {
    const char* what;
    std::function<void(RawGrid&)> damage;
    const char* reason;
  };
  // Each case breaks one thing, so that the reason can be compared as exact text. Cutting 40 bytes
  // removes the END record and 24 bytes of nodes. A GS_COUNT of -11 would step back 11 x 16 = 176
  // bytes, just the length of the header, and a walk over the file would find the same sub-grid
  // again without end. An increment of 1e-300 gives a row count far beyond any integer.
  const Case cases[] = {
      {"truncated inside the nodes", [](RawGrid& g) { g.bytes.resize(g.bytes.size() - 40); },
       "sub-grid CHILD: its nodes run past the end of the file"},
      {"shorter than the overview header", [](RawGrid& g) { g.bytes.resize(100); },
       "the file is shorter than the overview header"},
      {"no sub-grid header", [](RawGrid& g) { g.bytes.resize(176); }, "NUM_FILE is larger than the file's sub-grids"},
      {"NUM_OREC 12", [](RawGrid& g) { g.putInt(0, 12); }, "NUM_OREC is 12, not 11"},
      {"NUM_SREC 0", [](RawGrid& g) { g.putInt(16, 0); }, "NUM_SREC is 0, not 11"},
      {"NUM_FILE larger than the file", [](RawGrid& g) { g.putInt(32, 3); },
       "NUM_FILE is larger than the file's sub-grids"},
      {"NUM_FILE huge", [](RawGrid& g) { g.putInt(32, 0x7fffffff); }, "NUM_FILE is larger than the file's sub-grids"},
      {"NUM_FILE 0", [](RawGrid& g) { g.putInt(32, 0); }, "NUM_FILE is 0"},
      {"NUM_FILE negative", [](RawGrid& g) { g.putInt(32, -1); }, "NUM_FILE is -1"},
      {"NUM_FILE smaller than the file", [](RawGrid& g) { g.putInt(32, 1); },
       "NUM_FILE is smaller than the file's sub-grids"},
      {"wrong overview key", [](RawGrid& g) { g.bytes[50] = 'X'; }, "the record at offset 48 is not GS_TYPE"},
      {"wrong sub-grid key", [&](RawGrid& g) { g.bytes[second + 16] = 'X'; }, "the record at offset 560 is not PARENT"},
      {"neither END nor a sub-grid after the last one", [&](RawGrid& g) { g.bytes[end] = 'X'; },
       "the record after the last sub-grid is not END"},
      {"file ends inside the END key", [&](RawGrid& g) { g.bytes.resize(end + 5); },
       "the record after the last sub-grid is not END"},
      {"GS_COUNT huge", [&](RawGrid& g) { g.putInt(first + 160, 0x7fffffff); },
       "sub-grid TOP: its nodes run past the end of the file"},
      {"GS_COUNT negative, pointing back at itself", [&](RawGrid& g) { g.putInt(first + 160, -11); },
       "sub-grid TOP: GS_COUNT is -11"},
      {"NaN southern bound", [&](RawGrid& g) { g.putDouble(first + 64, NAN); },
       "sub-grid TOP: its bounds and increments describe no grid"},
      {"infinite western bound", [&](RawGrid& g) { g.putDouble(first + 112, INFINITY); },
       "sub-grid TOP: its bounds and increments describe no grid"},
      {"zero latitude increment", [&](RawGrid& g) { g.putDouble(first + 128, 0.0); },
       "sub-grid TOP: its bounds and increments describe no grid"},
      {"negative longitude increment", [&](RawGrid& g) { g.putDouble(first + 144, -10.0); },
       "sub-grid TOP: its bounds and increments describe no grid"},
      {"north below south", [&](RawGrid& g) { g.putDouble(first + 80, -20.0); },
       "sub-grid TOP: its bounds and increments describe no grid"},
      {"tiny increment, a vast grid", [&](RawGrid& g) { g.putDouble(first + 128, 1e-300); },
       "sub-grid TOP: its bounds and increments describe no grid"},
      {"its own parent", [&](RawGrid& g) { g.putText(second + 16, "child"); }, "sub-grid CHILD is its own parent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The damage is done to a fresh copy, since the cases change and shorten the bytes in place
    // and must not build on each other.
    RawGrid bad = good;
    c.damage(bad);
    CRS::GridNTv2 grid(K::MODE_READ);
    EXPECT_FALSE(grid.load(folder.write("bad.gsb", bad.bytes)));
    EXPECT_EQ(grid.getLastError().GetNarrowText(), c.reason);
    // A failed load must leave nothing half filled: not loaded, no sub-grids, and no shift at a
    // point that the undamaged file covers.
    EXPECT_FALSE(grid.isLoaded());
    EXPECT_EQ(grid.getNumberOfGrids(), 0);
    EXPECT_EQ(grid.getShiftVals(10, 10).GetCount(), 0);
  }
  CRS::GridNTv2 grid(K::MODE_READ);
  EXPECT_FALSE(grid.load(""));
  EXPECT_EQ(grid.getLastError().GetNarrowText(), "no file named");
  const qorString missing = folder.file("missing.gsb");
  EXPECT_FALSE(grid.load(missing));
  EXPECT_EQ(grid.getLastError().GetNarrowText(), missing.GetNarrowText() + " cannot be opened");
  // A good load forgets the reason of the failed one before it.
  EXPECT_TRUE(grid.load(folder.write("good.gsb", good.bytes)));
  EXPECT_EQ(grid.getLastError().GetNarrowText(), "");
  CRS::GridNTv2 writing(K::MODE_WRITE);
  // The file itself is valid, so the refusal comes from the mode alone.
  EXPECT_FALSE(writing.load(crstest::BETA2007));
  EXPECT_EQ(writing.getLastError().GetNarrowText(), "the grid is not made for reading");
}

// The sub-grid tree must hold together: a name twice or parents that lead in a
// circle would leave sub-grids that replace each other or are never reached.
TEST(GridNTv2Test, SubGridTreesThatDoNotHoldTogether) {
  crstest::TempFolder folder;
  RawSubGrid top{"TOP", "NONE", 0, 20, 0, 30, 10, 10};
  // The sub-grids made here share bounds that lie inside TOP and inside each other. The bounds
  // check has nothing to object to, and only names and parents can cause the refusal.
  auto inside = [&](const char* name, const char* parent) { return RawSubGrid{name, parent, 5, 15, 5, 15, 10, 10}; };
  struct Case {
    const char* what;
    std::vector<RawSubGrid> subGrids;
    const char* reason;
  };
  // In the longer circle B leads to D, D to C and C back to B, while A hangs properly under TOP;
  // one good branch must not hide the others. In the last case B reaches longitude 20 but A ends
  // at 15, although B is still inside TOP, so a child is held against its direct parent.
  const Case cases[] = {
      {"one name twice", {top, inside("CHILD", "TOP"), inside("CHILD", "TOP")}, "the sub-grid name CHILD occurs twice"},
      {"a top-level name twice", {top, top}, "the sub-grid name TOP occurs twice"},
      {"each other's parent", {top, inside("A", "B"), inside("B", "A")}, "the parents of sub-grid A lead back to it"},
      {"a longer circle below a real child",
       {top, inside("A", "TOP"), inside("B", "D"), inside("C", "B"), inside("D", "C")},
       "the parents of sub-grid B lead back to it"},
      // Parents are matched ignoring case, so the circle is one.
      {"a circle in other case",
       {top, inside("A", "b"), inside("B", "a")},
       "the parents of sub-grid A lead back to it"},
      // An orphan would never be reached from the top level.
      {"a parent that names no sub-grid", {top, inside("A", "NOWHERE")}, "sub-grid A: its parent NOWHERE is missing"},
      {"a missing parent below a real child",
       {top, inside("A", "TOP"), RawSubGrid{"B", "GONE", 8, 12, 8, 12, 4, 4}},
       "sub-grid B: its parent GONE is missing"},
      // The parts of a child outside its parent are never searched.
      {"a child beside its parent", {top, RawSubGrid{"A", "TOP", 30, 40, 5, 15, 10, 10}},
       "sub-grid A lies outside its parent TOP"},
      {"a child across its parent's northern edge", {top, RawSubGrid{"A", "TOP", 10, 30, 5, 15, 10, 10}},
       "sub-grid A lies outside its parent TOP"},
      {"a grandchild across its parent's western edge",
       {top, inside("A", "TOP"), RawSubGrid{"B", "A", 6, 14, 10, 20, 4, 5}},
       "sub-grid B lies outside its parent A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRS::GridNTv2 grid(K::MODE_READ);
    EXPECT_FALSE(grid.load(folder.write("tree.gsb", RawGrid(c.subGrids).bytes)));
    EXPECT_EQ(grid.getLastError().GetNarrowText(), c.reason);
    EXPECT_EQ(grid.getNumberOfGrids(), 0);
  }
  CRS::GridNTv2 grid(K::MODE_READ);
  // A file that ends right after its last sub-grid, without the END record, loads.
  RawGrid noEnd({top});
  noEnd.bytes.resize(noEnd.bytes.size() - 16);
  EXPECT_TRUE(grid.load(folder.write("noend.gsb", noEnd.bytes)));
}

// Rows are read on demand; a file cut short after loading gives no shift, and
// the inverse stays off until the next load.
TEST(GridNTv2Test, FileTruncatedAfterLoading) {
  crstest::TempFolder folder;
  const RawGrid raw({family()[0]});
  const qorString path = folder.write("cut.gsb", raw.bytes);
  CRS::GridNTv2 grid(K::MODE_READ);
  ASSERT_TRUE(grid.load(path));
  ASSERT_EQ(grid.getShiftVals(0, 0).GetCount(), 2);  // rows 0 and 1 are now cached
  // What remains is the header, row 0 with its 4 nodes of 16 bytes, and half of the first node of
  // row 1. Row 2 is gone entirely.
  std::filesystem::resize_file(path.GetNarrowText(), raw.subGrid(0) + 176 + 4 * 16 + 8);
  // Latitude 0 needs only rows 0 and 1. Row 1 is no longer complete in the file, so this shift
  // shows that the cached rows are used.
  EXPECT_EQ(grid.getShiftVals(0, 5).GetCount(), 2);
  EXPECT_FALSE(grid.hasFailed());
  // Latitude 20 needs row 2, which was not read before the cut. The failed read gives an empty
  // result and sets the failure flag, which tells it apart from a point outside the grid.
  EXPECT_EQ(grid.getShiftVals(20, 5).GetCount(), 0);
  EXPECT_TRUE(grid.hasFailed());
  // The forward shift at this same point worked from the cache above, so it is the failure flag
  // and not a missing row that turns the inverse away.
  EXPECT_EQ(grid.getShiftReverseVals(0, 5).GetCount(), 0);
}

// The fuzz target's start corpus: valid grids that load, damaged ones refused for
// the reason their names give, so that the corpus keeps reaching past the headers.
TEST(GridNTv2Test, FuzzCorpusGridsAreWhatTheyAreNamed) {
  struct Case {
    const char* file;
    const char* reason;  // empty: loads
  };
  const Case cases[] = {
      {"one-grid.gsb", ""},
      {"parent-child-grandchild.gsb", ""},
      {"two-trees.gsb", ""},
      {"datum-keys-lower-version.gsb", ""},
      {"no-end-record.gsb", ""},
      {"gs-count-disagrees.gsb", ""},
      {"num-file-smaller.gsb", "NUM_FILE is smaller than the file's sub-grids"},
      {"num-file-larger.gsb", "NUM_FILE is larger than the file's sub-grids"},
      {"name-twice.gsb", "the sub-grid name CHILD occurs twice"},
      {"parents-in-a-circle.gsb", "the parents of sub-grid A lead back to it"},
      {"own-parent.gsb", "sub-grid CHILD is its own parent"},
      {"nodes-cut-short.gsb", "sub-grid CHILD: its nodes run past the end of the file"},
      {"parent-missing.gsb", "sub-grid CHILD: its parent NOWHERE is missing"},
      {"child-outside-parent.gsb", "sub-grid CHILD lies outside its parent TOP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CRS::GridNTv2 grid(K::MODE_READ);
    const std::string path = std::string(QOR_TEST_DATA_DIR) + "/fuzz/ntv2/" + c.file;
    // An empty reason stands for a file that must load, so the expected result is derived from the
    // text. The comparison below then serves both kinds, because a good load leaves the error text
    // empty.
    EXPECT_EQ(grid.load(path.c_str()), *c.reason == 0);
    EXPECT_EQ(grid.getLastError().GetNarrowText(), c.reason);
  }
}

TEST(GridNTv2Test, HeaderSetters) {
  CRS::GridNTv2 grid(K::MODE_WRITE);
  EXPECT_EQ(grid.getHdrNumOrec(), 11);
  EXPECT_EQ(grid.getHdrVersion(), "NTv2.0");
  EXPECT_TRUE(grid.setHdrSystemF("  dhdn90 "));
  EXPECT_EQ(grid.getHdrSystemF(), "DHDN90");
  // A text of blanks only has nothing left after trimming and is refused.
  EXPECT_FALSE(grid.setHdrSystemT("   "));
  EXPECT_TRUE(grid.setHdrMajorF(6378137.0));
  // The return value is a verdict and does not hold the value back: 1000000 is reported as out of
  // range and still replaces 6378137, as the next line shows.
  EXPECT_FALSE(grid.setHdrMajorF(1000000.0));
  EXPECT_EQ(grid.getHdrMajorF(), 1000000.0);
  EXPECT_FALSE(grid.setHdrMinorT(10000000.0));
  // A mode number that is not known does not stay as passed but becomes MODE_UNDEF.
  CRS::GridNTv2 undefined(7);
  EXPECT_EQ(undefined.getMode(), K::MODE_UNDEF);
}

}  // namespace
