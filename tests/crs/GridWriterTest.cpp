// Building and writing NTv2 grids: sub-grid checks, the createFile codes, nodes
// written through writers and read back by the grid, by readers, by iterators
// and by GDAL's NTv2 driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "NTv2TestSupport.h"
#include "crs/ntv2/GridItem.h"
#include "crs/ntv2/GridNTv2.h"
#include "crs/ntv2/GridReader.h"
#include "crs/ntv2/GridWriter.h"

namespace {

using K = CRS::NTv2Constants;
using G = CRS::GridNTv2;

// A parent of 3 rows x 4 columns and a child of 3 x 3 inside it, in seconds.
void addFamily(G& grid) {
  // The numbers are the southern, northern, eastern and western bounds and the two increments,
  // longitudes positive to the west. 720 / 360 + 1 gives 3 rows and 1080 / 360 + 1 gives 4
  // columns. CHILD halves the increments and shares PARENT's northern edge.
  ASSERT_TRUE(grid.addSubGrid("PARENT", "NONE", "20240101", "20240102", 180000, 180720, -36000, -34920, 360, 360));
  ASSERT_TRUE(grid.addSubGrid("CHILD", "PARENT", "20240101", "20240102", 180360, 180720, -35640, -35280, 180, 180));
}

// A distinct value for every node of every sub-grid.
float nodeValue(int subGrid, int index, int field) { return 0.25f * subGrid + 0.001f * index + 0.1f * field; }

// Binary mode keeps the bytes as they are, so the length of the string is the size of the file.
std::string readAll(const qorString& path) {
  std::ifstream in(path.GetNarrowText(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GridWriterTest, AddSubGrid) {
  G grid(K::MODE_WRITE);
  // Name and parent are trimmed and put into upper case on the way in, which is why the later
  // checks find ABC and NONE.
  EXPECT_TRUE(grid.addSubGrid("  abc ", "none", "a", "b", 0, 10, 0, 10, 5, 5));
  EXPECT_EQ(grid.getNumberOfGrids(), 1);
  EXPECT_EQ(grid.getHdrNumFile(), 1);
  EXPECT_EQ(grid.getSubGridNameList()[0], "ABC");
  EXPECT_EQ(grid.getSubGridHdrParent("abc"), "NONE");
  EXPECT_EQ(grid.getSubGridHdrGsCnt("ABC"), 9);
  struct Case {
    const char* what;
    const char* name;
    const char* parent;
    double nLat, latInc;
  };
  // Each row breaks one rule and leaves the rest valid. Nine characters do not fit the 8-byte text
  // of an NTv2 record, and "new" counts as its own parent because the names are compared after the
  // change to upper case.
  const Case refused[] = {
      {"same name again", "ABC", "NONE", 10, 5}, {"nine characters", "ABCDEFGHI", "NONE", 10, 5},
      {"empty name", "  ", "NONE", 10, 5},       {"north equal to south", "NEW", "NONE", 0, 5},
      {"its own parent", "NEW", "new", 10, 5},   {"no increment", "NEW", "NONE", 10, 0},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(grid.addSubGrid(c.name, c.parent, "a", "b", 0, c.nLat, 0, 10, c.latInc, 5));
  }
  EXPECT_EQ(grid.getNumberOfGrids(), 1);
  EXPECT_FALSE(grid.addSubGrid(nullptr));
  // A sub-grid whose header was not set is refused, and a refused object stays with the caller,
  // who has to delete it. The accepted one below is not deleted here, because the grid has taken
  // it over.
  auto* invalid = new CRS::SubGrid;
  EXPECT_FALSE(grid.addSubGrid(invalid));
  delete invalid;
  auto* valid = new CRS::SubGrid;
  ASSERT_TRUE(valid->setHdr("other", "abc", "a", "b", 0, 10, 0, 10, 5, 5));
  EXPECT_EQ(valid->toString(), " [SubGrid: ABC/OTHER ] ");
  EXPECT_TRUE(grid.addSubGrid(valid));
  EXPECT_EQ(grid.getHdrNumFile(), 2);

  G reading(K::MODE_READ);
  ASSERT_TRUE(reading.addSubGrid("ABC", "NONE", "a", "b", 0, 10, 0, 10, 5, 5));
  reading.clearSubGrids();  // only a grid being written is emptied
  EXPECT_EQ(reading.getNumberOfGrids(), 1);
  grid.clearSubGrids();
  EXPECT_EQ(grid.getNumberOfGrids(), 0);
  EXPECT_EQ(grid.getHdrNumFile(), 0);
}

TEST(GridWriterTest, CreateFileCodes) {
  crstest::TempFolder folder;
  const qorString path = folder.file("codes.gsb");
  struct Case {
    const char* what;
    std::function<void(G&)> build;
    int code;
  };
  const Case cases[] = {
      {"no sub-grids", [](G&) {}, G::CREATE_NO_SUBGRIDS},
      {"two top-level sub-grids",
       [](G& g) {
         // addSubGrid takes a second top-level sub-grid and, in the next case, an unknown parent
         // without complaint. The tree as a whole is checked only when createFile runs.
         g.addSubGrid("A", "NONE", "a", "b", 0, 10, 0, 10, 5, 5);
         g.addSubGrid("B", "NONE", "a", "b", 0, 10, 0, 10, 5, 5);
       },
       G::CREATE_SECOND_ROOT},
      {"a parent that is not held",
       [](G& g) {
         g.addSubGrid("A", "NONE", "a", "b", 0, 10, 0, 10, 5, 5);
         g.addSubGrid("B", "LOST", "a", "b", 0, 10, 0, 10, 5, 5);
       },
       G::CREATE_PARENT_MISSING},
      {"a sub-grid without nodes",
       [](G& g) {
         // The grid holds this very object, so its header can still be changed through the pointer
         // after it was added. That gets a latitude increment of 0 past the check in addSubGrid
         // and leaves createFile to find a sub-grid without nodes.
         auto* s = new CRS::SubGrid;
         s->setHdr("A", "NONE", "a", "b", 0, 10, 0, 10, 5, 5);
         g.addSubGrid(s);
         s->setHdr("A", "NONE", "a", "b", 0, 10, 0, 10, 0, 5);
       },
       G::CREATE_EMPTY_SUBGRID},
      {"a name repeated",
       [](G& g) {
         g.addSubGrid("A", "NONE", "a", "b", 0, 10, 0, 10, 5, 5);
         // The object is added as B and then renamed to A through the pointer, so two sub-grids
         // carry one name although addSubGrid refuses a repeated name.
         auto* s = new CRS::SubGrid;
         s->setHdr("B", "A", "a", "b", 0, 10, 0, 10, 5, 5);
         g.addSubGrid(s);
         s->setHdr("A", "B", "a", "b", 0, 10, 0, 10, 5, 5);
       },
       G::CREATE_NAME_REPEATED},
      {"eleven overview records required",
       [](G& g) {
         g.addSubGrid("A", "NONE", "a", "b", 0, 10, 0, 10, 5, 5);
         g.setHdrNumOrec(12);
       },
       G::CREATE_HEADER_UNSUPPORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    G grid(K::MODE_WRITE);
    c.build(grid);
    EXPECT_EQ(grid.createFile(path, 0, 0), c.code);
    // A refusal must come before anything is created at the path. The cases share one path, so a
    // file left by one of them would also show up in the next.
    EXPECT_FALSE(std::filesystem::exists(path.GetNarrowText()));
  }

  // A grid read with another shift unit cannot be written out again.
  crstest::RawGrid minutes({{"A", "NONE", 0, 10, 0, 10, 5, 5}});
  // GS_TYPE is the third record of the overview header and starts at byte 48. Such a file still
  // loads; only writing it out again is refused.
  minutes.putText(48, "MINUTES");
  G read(K::MODE_READ);
  ASSERT_TRUE(read.load(folder.write("minutes.gsb", minutes.bytes)));
  EXPECT_EQ(read.createFile(path, 0, 0), G::CREATE_HEADER_UNSUPPORTED);

  G grid(K::MODE_WRITE);
  addFamily(grid);
  EXPECT_EQ(grid.createFile(folder.file("no/such/folder.gsb"), 0, 0), G::CREATE_WRITE_FAILED);
}

// A grid that fails its checks leaves a file already at the path as it was; one
// that passes replaces it.
TEST(GridWriterTest, ExistingFileReplacedOnlyByACheckedGrid) {
  crstest::TempFolder folder;
  const qorString path = folder.write("keep.gsb", {'o', 'l', 'd'});
  G bad(K::MODE_WRITE);
  bad.addSubGrid("A", "NONE", "a", "b", 0, 10, 0, 10, 5, 5);
  bad.addSubGrid("B", "NONE", "a", "b", 0, 10, 0, 10, 5, 5);
  EXPECT_EQ(bad.createFile(path, 0, 0), G::CREATE_SECOND_ROOT);
  EXPECT_EQ(readAll(path), "old");
  G good(K::MODE_WRITE);
  addFamily(good);
  EXPECT_EQ(good.createFile(path, 1.5, 0.5), G::CREATE_OK);
  // The sum is the overview header, CHILD and PARENT each with a header of 176 bytes and 16 bytes
  // for every node, and the END record: 880 bytes in all.
  EXPECT_EQ(readAll(path).size(), 176u + 176 + 12 * 16 + 176 + 9 * 16 + 16);
  EXPECT_FALSE(std::filesystem::exists((path + ".part").GetNarrowText()));
}

// What a command prints on its standard output.
std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    // The loop runs until a read returns no bytes, and appends just the n bytes received, since a
    // pipe may deliver less than a full buffer. If the command cannot be started the result is an
    // empty string.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Bands 1..4 of every node of a sub-grid as GDAL's NTv2 driver reads them, in
// file order, through one run of gdallocationinfo; GDAL counts pixels from the
// north-west corner.
std::vector<double> gdalNodes(const qorString& path, int subGrid, int rows, int columns) {
  std::ostringstream command;
  command << "printf '";
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) command << columns - 1 - c << " " << rows - 1 - r << "\\n";
  // The name NTv2:index:path selects one sub-grid by its position in the file. With -valonly the
  // tool prints just the band values, four for each node.
  command << "' | gdallocationinfo -valonly NTv2:" << subGrid << ":" << path.GetNarrowText() << " 2>/dev/null";
  std::istringstream out(commandOutput(command.str()));
  std::vector<double> values;
  // Reading stops at the first text that is not a number. If the tool is missing or fails, the
  // list comes out short, and the caller's check of its size catches that before any value is
  // indexed.
  for (double v; out >> v;) values.push_back(v);
  return values;
}

TEST(GridWriterTest, WrittenNodesReadBackByGridReaderIteratorAndGdal) {
  crstest::TempFolder folder;
  const qorString path = folder.file("family.gsb");
  {
    // The inner block ends the life of the writing grid before the file is opened again, so what
    // is read below comes from the file and not from objects still in memory.
    G grid(K::MODE_WRITE);
    EXPECT_TRUE(grid.setHdrSystemF("dhdn90"));
    EXPECT_TRUE(grid.setHdrSystemT("etrs89"));
    grid.setHdrMajorF(6377397.155);
    grid.setHdrMinorF(6356078.963);
    grid.setHdrMajorT(6378137.0);
    grid.setHdrMinorT(6356752.314);
    addFamily(grid);
    ASSERT_EQ(grid.createFile(path, 0, 0), G::CREATE_OK);
    int s = 0;
    // The names stand in file order, so s equals the position of the sub-grid in the file and
    // nodeValue gives the same numbers here as with fileIndex below.
    for (const char* name : {"CHILD", "PARENT"}) {
      std::unique_ptr<CRS::GridWriter> writer(grid.getGridWriter(name));
      ASSERT_TRUE(writer);
      for (int i = 0; i < grid.getSubGridHdrGsCnt(name); ++i) {
        // put places the node by its index, so the item's position is not used and -1 stands in
        // for it. An NTv2 node stores just two shifts and two accuracies.
        const CRS::GridItem item(-1, -1, nodeValue(s, i, 0), nodeValue(s, i, 1), nodeValue(s, i, 2),
                                 nodeValue(s, i, 3));
        writer->put(i, &item);
      }
      writer->close();
      ++s;
    }
    EXPECT_EQ(grid.getGridWriter("NOPE"), nullptr);
  }

  G grid(K::MODE_READ);
  ASSERT_TRUE(grid.load(path));
  EXPECT_EQ(grid.getHdrSystemF(), "DHDN90");
  EXPECT_EQ(grid.getHdrMinorT(), 6356752.314);
  EXPECT_EQ(grid.getSubGridHdrCreated("CHILD"), "20240101");
  // Map order: CHILD (sub-grid 0 in the file), then PARENT.
  EXPECT_EQ(grid.getSubGridFileOffset("CHILD"), 176);
  // PARENT follows the overview header, CHILD's header and CHILD's 9 nodes: 176 + 176 + 144 = 496.
  EXPECT_EQ(grid.getSubGridFileOffset("PARENT"), 176 + 176 + 9 * 16);
  struct Node {
    const char* name;
    int fileIndex, rows, columns;
    double sLat, eLong, inc;
  };
  const Node subGrids[] = {{"CHILD", 0, 3, 3, 180360, -35640, 180}, {"PARENT", 1, 3, 4, 180000, -36000, 360}};
  const std::string overview = commandOutput("gdalinfo " + path.GetNarrowText() + " 2>/dev/null");
  for (const char* field : {"SYSTEM_F=DHDN90", "SYSTEM_T=ETRS89", "MAJOR_F=6377397.155", "MINOR_T=6356752.314",
                            "VERSION=NTv2.0", "GS_TYPE=SECONDS"})
    EXPECT_NE(overview.find(field), std::string::npos) << field << " in\n" << overview;
  for (const Node& n : subGrids) {
    SCOPED_TRACE(n.name);
    CRS::GridReader reader;
    std::unique_ptr<CRS::SubGrid> header(reader.open(path, grid.getSubGridFileOffset(n.name)));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->getName(), n.name);
    // Indices run from 0 to one less than the number of nodes, so the count itself is the first
    // that must give null; for PARENT that is 12.
    EXPECT_EQ(reader.getGridItem(n.rows * n.columns), nullptr);
    auto it = grid.begin(n.name);
    const std::string info =
        commandOutput("gdalinfo NTv2:" + std::to_string(n.fileIndex) + ":" + path.GetNarrowText() + " 2>/dev/null");
    EXPECT_NE(info.find("Size is " + std::to_string(n.columns) + ", " + std::to_string(n.rows)), std::string::npos);
    EXPECT_NE(info.find(std::string("SUB_NAME=") + n.name), std::string::npos);
    const std::vector<double> gdal = gdalNodes(path, n.fileIndex, n.rows, n.columns);
    ASSERT_EQ(gdal.size(), 4u * n.rows * n.columns) << "gdallocationinfo";
    for (int r = 0; r < n.rows; ++r)
      for (int c = 0; c < n.columns; ++c) {
        const int i = r * n.columns + c;
        // The grid's own lookup at the node (inside the child only where the child is the finest).
        if (n.fileIndex == 0 || r == 0 || c == 0) {
          // CHILD covers PARENT's nodes from row 1 and column 1 onwards up to column 2, and would
          // answer there with its own values. Row 0 and column 0 lie outside it, so PARENT can be
          // checked on those.
          const CRS::DoubleArray shift = grid.getShiftVals(n.sLat + r * n.inc, n.eLong + c * n.inc);
          ASSERT_EQ(shift.GetCount(), 2);
          EXPECT_FLOAT_EQ(shift[0], nodeValue(n.fileIndex, i, 0));
          EXPECT_FLOAT_EQ(shift[1], nodeValue(n.fileIndex, i, 1));
        }
        std::unique_ptr<CRS::GridItem> item(reader.getGridItem(i));
        ASSERT_TRUE(item);
        // The reader knows a node by its index only and leaves the position at -1, but fills in
        // the accuracies. The iterator below does the opposite: it works out latitude and
        // longitude from the bounds and increments and leaves the accuracies at 0.
        EXPECT_EQ(item->getLatSec(), -1);
        EXPECT_FLOAT_EQ(item->getLonAcc(), nodeValue(n.fileIndex, i, 3));
        ASSERT_NE(it, grid.end(n.name));
        EXPECT_EQ(it->getLatSec(), n.sLat + r * n.inc);
        EXPECT_EQ(it->getLonSec(), n.eLong + c * n.inc);
        EXPECT_FLOAT_EQ(it->getLatShift(), nodeValue(n.fileIndex, i, 0));
        EXPECT_EQ(it->getLatAcc(), 0.0);
        ++it;
        // GDAL's values come as four bands for each node in file order, so field f of node i is at
        // 4 * i + f.
        for (int f = 0; f < 4; ++f) EXPECT_FLOAT_EQ(gdal[4 * i + f], nodeValue(n.fileIndex, i, f));
      }
    EXPECT_EQ(it, grid.end(n.name));
    EXPECT_FALSE(it.more());
  }
}

TEST(GridWriterTest, WriteItemPlacesTheNodeOfThePoint) {
  crstest::TempFolder folder;
  const qorString path = folder.file("items.gsb");
  G grid(K::MODE_WRITE);
  addFamily(grid);
  ASSERT_EQ(grid.createFile(path, 0, 0), G::CREATE_OK);
  // The name is given in lower case here; getGridWriter finds the sub-grid all the same, unlike
  // begin, which takes names exactly.
  std::unique_ptr<CRS::GridWriter> writer(grid.getGridWriter("parent"));
  ASSERT_TRUE(writer);
  EXPECT_TRUE(writer->writeItem(180000, -36000, 1, 2, 3, 4));
  // Latitude 180360 is one increment north of the southern edge and the longitude is the eastern
  // edge, so the node is row 1, column 0, index 1 * 4 + 0 = 4.
  const CRS::GridItem north(180360, -36000, 5, 6, 7, 8);
  EXPECT_TRUE(writer->writeItem(&north));
  struct Outside {
    double lat, lon;
  };
  // The points lie past the western edge, one row too far north, one second too far south, and at
  // no longitude at all. Without a range check the first would run on into the next row and the
  // last would turn into an arbitrary index.
  for (const Outside& o :
       {Outside{180000, -34919 + 360}, Outside{180720 + 360, -36000}, Outside{179999, -36000}, Outside{180000, NAN}})
    EXPECT_FALSE(writer->writeItem(o.lat, o.lon, 9, 9, 9, 9));
  writer->close();
  // A closed writer refuses even a point it accepted before.
  EXPECT_FALSE(writer->writeItem(180000, -36000, 1, 2, 3, 4));

  CRS::GridReader reader;
  std::unique_ptr<CRS::SubGrid> header(reader.open(path, grid.getSubGridFileOffset("PARENT")));
  ASSERT_TRUE(header);
  // Nodes 1 to 3 still hold the zeros that createFile laid down, which shows that the two items
  // went to their own places and the refused ones did not land among them.
  const float expected[][4] = {{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {5, 6, 7, 8}};
  for (int i = 0; i < 5; ++i) {
    std::unique_ptr<CRS::GridItem> item(reader.getGridItem(i));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getLatShift(), expected[i][0]) << i;
    EXPECT_EQ(item->getLonAcc(), expected[i][3]) << i;
  }
  // An offset that does not start a sub-grid header.
  CRS::GridReader elsewhere;
  // Offset 0 is the overview header and 200 lies inside the first sub-grid header, which starts at
  // 176. After a failed open the reader has no sub-grid, so even index 0 gives null.
  EXPECT_EQ(elsewhere.open(path, 0), nullptr);
  EXPECT_EQ(elsewhere.open(path, 200), nullptr);
  EXPECT_EQ(elsewhere.getGridItem(0), nullptr);

  // A file made by createFile loads, and its uniform shift is found inside it.
  G uniform(K::MODE_WRITE);
  // The point asked for below lies between the nodes. With equal values on all four corners the
  // interpolation must return that value, and 0.75 has an exact float form, so nothing is lost in
  // the file. createFile puts the one shift into both latitude and longitude.
  ASSERT_TRUE(uniform.addSubGrid("ONE", "NONE", "a", "b", 0, 3600, 0, 3600, 600, 600));
  ASSERT_EQ(uniform.createFile(path, 0.75, 0.01), G::CREATE_OK);
  G read(K::MODE_READ);
  ASSERT_TRUE(read.load(path));
  const CRS::DoubleArray s = read.getShiftVals(1234, 2345);
  ASSERT_EQ(s.GetCount(), 2);
  EXPECT_DOUBLE_EQ(s[0], 0.75);
  EXPECT_DOUBLE_EQ(s[1], 0.75);
}

// A sub-grid added after the file was laid out has no place in it: its writer
// would overwrite the overview header.
TEST(GridWriterTest, NoWriterForASubGridOutsideTheFile) {
  crstest::TempFolder folder;
  const qorString path = folder.file("late.gsb");
  G grid(K::MODE_WRITE);
  addFamily(grid);
  ASSERT_EQ(grid.createFile(path, 0, 0), G::CREATE_OK);
  // The sub-grid is valid and fits inside PARENT, so adding it succeeds. Only the request for a
  // writer is turned down, because LATE has no offset in the file already written.
  ASSERT_TRUE(grid.addSubGrid("LATE", "PARENT", "a", "b", 180000, 180360, -36000, -35640, 360, 360));
  EXPECT_EQ(grid.getGridWriter("LATE"), nullptr);
  G read(K::MODE_READ);
  EXPECT_TRUE(read.load(path));
}

TEST(GridWriterTest, IteratorOverTwoRowsOfThree) {
  crstest::TempFolder folder;
  const qorString path = folder.file("small.gsb");
  G grid(K::MODE_WRITE);
  // Latitudes 100 and 110 make two rows, and longitudes 200, 220 and 240 three columns. The
  // unequal increments and counts would show rows and columns being mixed up.
  ASSERT_TRUE(grid.addSubGrid("S", "NONE", "a", "b", 100, 110, 200, 240, 10, 20));
  ASSERT_EQ(grid.createFile(path, 0.5, 0), G::CREATE_OK);
  const int lat[] = {100, 100, 100, 110, 110, 110}, lon[] = {200, 220, 240, 200, 220, 240};
  int n = 0;
  for (auto it = grid.begin("S"); it != grid.end("S"); ++it, ++n) {
    // This ends the test if the iterator runs past the last node, before n can index beyond the
    // six expected values.
    ASSERT_LT(n, 6);
    EXPECT_EQ(it->getLatSec(), lat[n]);
    EXPECT_EQ(it->getLonSec(), lon[n]);
    EXPECT_EQ(it->getLonShift(), 0.5);
    // The node at index 2 ends the first row, so advancing the copy also checks the step to the
    // next row: from (100, 240) to (110, 200). The loop then goes on with the original, which must
    // not have moved with the copy.
    if (n == 2) {
      // A copy stands on the same node, on a stream of its own.
      G::iterator copy(it);
      EXPECT_EQ(copy->getLonSec(), 240);
      ++copy;
      EXPECT_EQ(copy->getLatSec(), 110);
    }
  }
  EXPECT_EQ(n, 6);
  // Names are taken exactly as passed.
  EXPECT_EQ(grid.begin("s"), grid.end("s"));
  // An unknown name gives an iterator that is already at its end, and reading through it yields
  // null, so a caller must compare with end before using the item.
  EXPECT_EQ(*grid.begin("s"), nullptr);
}

TEST(GridWriterTest, ItemText) {
  // The arguments are position, shifts and accuracies, each with latitude first. The text shows
  // the position without decimals and the other values with six.
  const CRS::GridItem item(1, -2, 0.5, -0.25, 0.125, 1);
  EXPECT_EQ(item.toString(),
            " [ GridItem : latSec          1 / lonSec         -2 / latShift   0.500000 / lonShift  -0.250000 / latAcc "
            "  0.125000 / lonAcc   1.000000 ] ");
}

}  // namespace
