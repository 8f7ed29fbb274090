// Horizons from XYZ files: reading (files, size texts, decimal commas, short
// and non-number lines, duplicates across files, the area), the order of the
// records, grid detection on regular, irregular and sparse data, the thinning
// of flat grid points, and the whole import with its texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <string>
#include <tuple>

#include <sys/stat.h>

#include "platform/acad/Alert.h"
#include "platform/win/Cursor.h"
#include "shell/StatusPane.h"
#include "shell/Notices.h"
#include "support/TempFolder.h"
#include "terrain/GdalXyz.h"
#include "terrain/Dgm.h"
#include "terrain/MeshFixture.h"
#include "terrain/XyzPoints.h"

namespace {

using acad::AcGePoint3d;

// A plane with two bumps over the grid, to the millimetre.
double bumps(int x, int y) {
  const double z = 10 + 0.05 * x + 0.02 * y + 3 * std::exp(-((x - 50.0) * (x - 50) + (y - 60.0) * (y - 60)) / 200) +
                   2 * std::exp(-((x - 150.0) * (x - 150) + (y - 140.0) * (y - 140)) / 300);
  return std::round(z * 1000) / 1000;
}

class XyzTest : public qortest::MeshTest {
 protected:
  void SetUp() override {
    MeshTest::SetUp();
    acad::AlertBox::clear();
    _NoticeListClear(document);
  }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = folder.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Rows y0..y1 of the 201-column grid.
  std::string grid(const std::string& name, int y0, int y1, int columns = 201) {
    std::string text;
    char line[80];
    for (int y = y0; y <= y1; ++y)
      for (int x = 0; x < columns; ++x) {
        std::snprintf(line, sizeof line, "%d %d %.3f\n", x, y, bumps(x, y));
        text += line;
      }
    return write(name, text);
  }
  std::vector<AcGePoint3d> read(const std::string& names, const acad::AcGePoint2dArray& area = {}) {
    std::vector<AcGePoint3d> points;
    _XyzReadFiles(document, qorString(names.c_str()), area, points);
    return points;
  }
  std::wstring notices() { return _NoticeListGet(document).GetWideText(); }
  // A checked-in file of tests/data/terrain (tests/tools/xyzgen).
  static std::string data(const std::string& name) { return std::string(QOR_TEST_DATA_DIR) + "/terrain/" + name; }
  static std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

  qortest::TempFolder folder;
};

TEST_F(XyzTest, GridOverTwoFilesWithSharedRowReadsEveryPointOnce) {
  const std::string lower = data("lower.xyz"), upper = data("upper.xyz");
  const std::vector<AcGePoint3d> points = read(lower + ";;" + upper);
  ASSERT_EQ(points.size(), 201u * 201u);
  for (const AcGePoint3d& p : points) ASSERT_EQ(p.z, bumps(static_cast<int>(p.x), static_cast<int>(p.y)));
  EXPECT_NE(notices().find(L"Datei <" + wide(lower) + L">: "), std::wstring::npos);
  EXPECT_NE(notices().find(L"Datei <" + wide(upper) + L">: "), std::wstring::npos);

  std::vector<TXyzPoint> records;
  for (const AcGePoint3d& p : points) records.push_back({p.x, p.y, p.z, 1});
  _XyzSortPoints(records);
  int rows = 0, columns = 0;
  ASSERT_TRUE(CAD_DetectXyzGrid(records, rows, columns));
  EXPECT_EQ(rows, 201);
  EXPECT_EQ(columns, 201);
  EXPECT_EQ(double(records[201 * 7 + 5].x), 5);
  EXPECT_EQ(double(records[201 * 7 + 5].y), 7);
}

// GDAL's XYZ driver reads each grid file to the points our reader gives.
TEST_F(XyzTest, GdalReadsEachGridFileToTheSamePoints) {
  for (const char* name : {"grid.xyz", "lower.xyz", "upper.xyz"}) {
    const std::string path = data(name);
    using Point = std::tuple<double, double, double>;
    std::vector<Point> ours;
    for (const AcGePoint3d& p : read(path)) ours.emplace_back(p.x, p.y, p.z);
    std::vector<Point> theirs;
    std::string driver, why;
    ASSERT_TRUE(qortest::gdalXyzPoints(path, theirs, driver, why)) << name << ": " << why;
    EXPECT_EQ(driver, "XYZ");
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    ASSERT_EQ(ours.size(), theirs.size()) << name;
    // The driver keeps the file's heights of three decimals as 32-bit floats.
    for (size_t i = 0; i < ours.size(); ++i) {
      const auto [x, y, z] = ours[i];
      const auto [gx, gy, gz] = theirs[i];
      ASSERT_EQ(x, gx) << name << " " << i;
      ASSERT_EQ(y, gy) << name << " " << i;
      ASSERT_NEAR(z, gz, 1e-5) << name << " " << x << " " << y;
    }
  }
}

TEST_F(XyzTest, SizeTexts) {
  const struct {
    size_t bytes;
    const wchar_t* text;
  } cases[] = {{500, L"1 KB"},  {1000, L"1 KB"},    {1001, L"1 KB"},
               {2500, L"2 KB"}, {1000001, L"1 MB"}, {2500000, L"2 MB"}};
  for (const auto& c : cases) {
    _NoticeListClear(document);
    std::string text = "1 2 3\n";
    text.resize(c.bytes, ' ');
    // A file name of its own: the notice log drops a repeated notice.
    const std::string path = write("size" + std::to_string(c.bytes) + ".xyz", text);
    read(path);
    EXPECT_NE(notices().find(L"Datei <" + wide(path) + L">: " + c.text + L" werden gelesen .."), std::wstring::npos)
        << c.bytes << ": " << notices();
  }
}

// Lines whose fields are no numbers count for the file but give no point.
TEST_F(XyzTest, DecimalCommasShortAndNonNumberLines) {
  const std::string path = data("mixed.xyz");
  const std::vector<AcGePoint3d> points = read(path, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(points, (std::vector<AcGePoint3d>{{1.5, 2.5, 3.5}, {7, 8, 9}}));
  EXPECT_NE(notices().find(L"Datei <" + wide(path) + L">: 2 Punkte im vorgegebenen Bereich gefunden (von 4 Punkten)."),
            std::wstring::npos)
      << notices();
  for (const AcGePoint3d& p : read(path)) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_EQ(read(path).size(), 2u);
}

TEST_F(XyzTest, AreaFilterAndDuplicatesAcrossFiles) {
  const std::string a = write("a.xyz", "0 0 1\n5 5 2\n20 20 3\n"), b = write("b.xyz", "5 5 2\n5 5 7\n30 30 4\n");
  // Two area points: no filter.
  EXPECT_EQ(read(a + ";" + b, {{0, 0}, {1, 1}}).size(), 5u);
  const std::vector<AcGePoint3d> inside = read(a + ";" + b, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(inside, (std::vector<AcGePoint3d>{{0, 0, 1}, {5, 5, 2}, {5, 5, 7}})) << "the boundary counts";
  EXPECT_NE(notices().find(L"Datei <" + wide(b) + L">: 1 Punkte im vorgegebenen Bereich gefunden (von 3 Punkten)."),
            std::wstring::npos);
  const std::string c = write("c.xyz", "50 50 1\n");
  read(c, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_NE(notices().find(L"Datei <" + wide(c) + L">: Keine Punkte im vorgegebenen Bereich gefunden (von 1 Punkten)."),
            std::wstring::npos);

  // Equal within the host's tolerance across a border of the duplicate test's
  // cells (at least 1e-6 wide, centred on its multiples), and a point just
  // beyond the tolerance.
  const std::string near = write("near.xyz",
                                 "0.00000099999999999 2 3\n0.00000100000000001 2 3\n0.000001001 2 3\n"
                                 "0.00000099999999999 2 3.00000000000001\n"
                                 "0.00000149999999999 5 3\n0.00000150000000001 5 3\n");
  EXPECT_EQ(read(near).size(), 3u);

  // The same plan position twice: one record stays, a valid one over an invalid one.
  std::vector<TXyzPoint> records = {{5, 5, 0, 0}, {5, 5, 7, 1}, {0, 0, 1, 1}, {5, 5, 2, 1}};
  _XyzSortPoints(records);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(double(records[0].x), 0);
  EXPECT_EQ(records[1].valid, 0);
  EXPECT_EQ(records[2].valid, 1);
}

// Only regular files are read, none grows memory without bound, and the
// duplicate test stays linear on repeated and crowded points.
TEST_F(XyzTest, ReadingIsBoundedAndRefusesWhatIsNoFile) {
  const std::string fifo = folder.file("pipe.xyz");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string sub = folder.file("sub.xyz");
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  for (const std::string& path : {fifo, sub, std::string("/dev/zero")}) {
    EXPECT_TRUE(read(path).empty()) << path;
    EXPECT_NE(printed().find(L"TDgm::HorizonFromXYZ: <" + wide(path) + L"> is not a regular file"), std::wstring::npos)
        << path;
  }

  // A line far longer than any point line is skipped, the next one read.
  EXPECT_EQ(read(write("long.xyz", std::string(100000, '7') + "\n1 2 3\n")), (std::vector<AcGePoint3d>{{1, 2, 3}}));

  // The bound is checked before the list grows past it.
  std::vector<AcGePoint3d> points;
  EXPECT_FALSE(_XyzReadFiles(document, qorString(grid("bound.xyz", 0, 1, 5).c_str()), {}, points, 9));
  EXPECT_TRUE(points.empty());
  EXPECT_NE(printed().find(L"holds more than 9 points"), std::wstring::npos) << printed();
  EXPECT_TRUE(_XyzReadFiles(document, qorString(folder.file("bound.xyz").c_str()), {}, points, 10));
  EXPECT_EQ(points.size(), 10u);

  // 20,000 equal lines give one point; points 3e-11 apart are dropped while
  // within the tolerance (1e-10) of the last point kept, in reading order.
  std::string same, crowded;
  for (int i = 0; i < 20000; ++i) {
    same += "360000.5 5620000.25 100.5\n";
    crowded += "0 0 " + std::to_string(3 * i) + "e-11\n";
  }
  EXPECT_EQ(read(write("same.xyz", same)), (std::vector<AcGePoint3d>{{360000.5, 5620000.25, 100.5}}));
  const std::vector<AcGePoint3d> kept = read(write("crowded.xyz", crowded));
  ASSERT_EQ(kept.size(), 5000u);
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_NEAR(kept[i].z, 12e-11 * static_cast<double>(i), 1e-20) << i;
}

// A decimal comma is read as one whatever the other fields look like.
TEST_F(XyzTest, DecimalCommaBesideWholeCoordinates) {
  EXPECT_EQ(read(write("comma.xyz", "360000 5620000 100,25\n1 2 3,5\n")),
            (std::vector<AcGePoint3d>{{360000, 5620000, 100.25}, {1, 2, 3.5}}));
}

// Coordinates less than 0.5 apart are ordered too: the rows are the runs of
// equal y, each sorted by x.
TEST_F(XyzTest, SortingOrdersCloseCoordinates) {
  std::vector<TXyzPoint> records = {{1, 0.3, 1, 1}, {0, 0.1, 1, 1}, {0, 0.3, 1, 1}, {0.4, 0.1, 1, 1}};
  _XyzSortPoints(records);
  const std::vector<std::pair<double, double>> expected = {{0, 0.1}, {0.4, 0.1}, {0, 0.3}, {1, 0.3}};
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(std::make_pair(double(records[i].x), double(records[i].y)), expected[i]) << i;
}

TEST_F(XyzTest, GridDetection) {
  int rows = 0, columns = 0;
  // Rows of unequal length on whole coordinates: the bounding box's grid, gaps invalid.
  std::vector<TXyzPoint> gaps = {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {0, 1, 1, 1}, {2, 1, 1, 1}};
  ASSERT_TRUE(CAD_DetectXyzGrid(gaps, rows, columns));
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(columns, 3);
  ASSERT_EQ(gaps.size(), 6u);
  EXPECT_EQ(gaps[4].valid, 0);
  EXPECT_EQ(double(gaps[5].x), 2);

  // Two points in one cell: no grid, nothing lost.
  const std::vector<TXyzPoint> crowded = {{0.2, 0, 1, 1}, {0.7, 0, 2, 1}, {3, 0, 1, 1}, {0, 1, 1, 1}};
  std::vector<TXyzPoint> records = crowded;
  EXPECT_FALSE(CAD_DetectXyzGrid(records, rows, columns));
  EXPECT_EQ(records.size(), crowded.size());

  // Points far apart would need far more cells than points: no grid.
  std::vector<TXyzPoint> sparse = {{0, 0, 1, 1}, {100000, 0, 1, 1}, {0, 100000, 1, 1}};
  EXPECT_FALSE(CAD_DetectXyzGrid(sparse, rows, columns));
  EXPECT_EQ(sparse.size(), 3u);

  // One column only: no grid.
  std::vector<TXyzPoint> column = {{0.2, 0, 1, 1}, {0.7, 0, 1, 1}, {0.5, 1, 1, 1}};
  EXPECT_FALSE(CAD_DetectXyzGrid(column, rows, columns));
}

std::vector<TXyzPoint> flatGrid(int rows, int columns, double z = 4) {
  std::vector<TXyzPoint> records;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) records.push_back({double(c), double(r), z, 1});
  return records;
}

TEST_F(XyzTest, ThinningTolerance) {
  // The centre of 3 x 3 raised by h: its normals differ by 2h.
  const struct {
    int level;
    double h;
    bool removed;
  } cases[] = {{1, 0, false},      {2, 0.0035, true},   {2, 0.0036, false},
               {3, 0.00706, true}, {3, 0.00708, false}, {5, 0.014, true}};
  for (const auto& c : cases) {
    std::vector<TXyzPoint> records = flatGrid(3, 3);
    records[4].z += c.h;
    EXPECT_EQ(CAD_OptimizePoints(document, records, 3, 3, c.level), c.removed ? 1 : 0) << c.level << " " << c.h;
    EXPECT_EQ(records[4].valid, c.removed ? 0 : 1);
  }
  EXPECT_EQ(_GetStatusText(document).GetWideText(), L"Punkte optimieren");
}

TEST_F(XyzTest, FlatGridLosesInteriorPointsAndKeepsItsBorder) {
  std::vector<TXyzPoint> records = flatGrid(21, 21);
  EXPECT_EQ(CAD_OptimizePoints(document, records, 21, 21, 1), 0) << "level 1 removes nothing";
  const int removed = CAD_OptimizePoints(document, records, 21, 21, 10);
  EXPECT_GT(removed, 150);
  int valid = 0;
  for (int r = 0; r < 21; ++r)
    for (int c = 0; c < 21; ++c) {
      valid += records[c + 21 * r].valid;
      if (r == 0 || c == 0 || r == 20 || c == 20) EXPECT_EQ(records[c + 21 * r].valid, 1) << r << " " << c;
    }
  EXPECT_EQ(valid + removed, 21 * 21);
}

TEST_F(XyzTest, SmallGridsAreNotThinned) {
  const struct {
    int rows, columns;
    bool thinned;
  } cases[] = {{10, 10, false}, {10, 11, true}};
  for (const auto& c : cases) {
    std::string text;
    for (const TXyzPoint& p : flatGrid(c.rows, c.columns))
      text += std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) + " 4\n";
    const std::string path = write("flat.xyz", text);
    horizon = addLayer(c.thinned ? L"B" : L"A", false);
    acad::AlertBox::clear();
    ASSERT_TRUE(TDgm::HorizonFromXYZ(document, horizon, path.c_str(), {}, false, 10));
    ASSERT_EQ(acad::AlertBox::shown().size(), 1u);
    const std::wstring all = L"qor: Horizont aus " + std::to_wstring(c.rows * c.columns) + L" Punkten erzeugt.";
    EXPECT_EQ(acad::AlertBox::shown()[0] == all, !c.thinned) << acad::AlertBox::shown()[0];
  }
}

TEST_F(XyzTest, WholeImportAndItsFailures) {
  // Every import, drawn or refused, ends with the cursor it found.
  const win::HCURSOR arrow = win::LoadCursorW(nullptr, win::IDC_ARROW);
  struct CursorBack {
    win::HCURSOR arrow;
    ~CursorBack() { EXPECT_EQ(win::GetCursor(), arrow); }
  };
  auto import = [&](acad::AcDbObjectId layer, const std::string& names, bool zeroHeightsInvalid) {
    win::SetCursor(arrow);
    const CursorBack check{arrow};
    return TDgm::HorizonFromXYZ(document, layer, names.c_str(), {}, zeroHeightsInvalid, 1);
  };
  const std::string lower = grid("lower.xyz", 0, 20, 21), missing = folder.file("missing.xyz");
  ASSERT_TRUE(import(horizon, missing + ";" + lower, false));
  EXPECT_NE(printed().find(L"TDgm::HorizonFromXYZ: error opening file <" + wide(missing) + L">"), std::wstring::npos);
  EXPECT_EQ(acad::AlertBox::shown(), (std::vector<std::wstring>{L"qor: Horizont aus 441 Punkten erzeugt."}));
  TMesh mesh = readHorizon();
  EXPECT_EQ(mesh.getTriangles().GetCount(), 2 * 20 * 20);

  // The layer holds faces now.
  EXPECT_FALSE(import(horizon, lower, false));
  EXPECT_NE(printed().find(L"TDgm::HorizonFromXYZ: the selected layer has faces, not allowed"), std::wstring::npos);
  EXPECT_FALSE(import(acad::AcDbObjectId(), lower, false));
  EXPECT_NE(printed().find(L"TDgm::HorizonFromXYZ: no valid layer"), std::wstring::npos);

  const acad::AcDbObjectId empty = addLayer(L"LEER", false);
  acad::AlertBox::clear();
  EXPECT_FALSE(import(empty, write("none.xyz", "a b\n"), false));
  EXPECT_EQ(acad::AlertBox::shown(),
            (std::vector<std::wstring>{
                L"qor: Keine Punkte im vorgegebenen Bereich gefunden.\r\nEinlesen wird abgebrochen!"}));
  EXPECT_EQ(_GetStatusText(document).GetWideText(), L"relevante Punkte bestimmen");
  acad::AlertBox::clear();
  EXPECT_FALSE(import(empty, write("two.xyz", "1 1 1\n2 2 0\n3 3 3\n"), true));
  EXPECT_EQ(acad::AlertBox::shown(),
            (std::vector<std::wstring>{
                L"qor: Zu wenig Punkte (2) im vorgegebenen Bereich gefunden.\r\nEinlesen wird abgebrochen!"}));
  // Points that give no triangle are refused with the reason.
  const struct {
    const char* name;
    const char* text;
  } flat[] = {{"line.xyz", "0 0 1\n1 1 2\n2 2 3\n3 3 4\n"},
              {"close.xyz", "0 0 1\n0.0000001 0 1\n0 0.0000001 1\n"},
              {"far.xyz", "1e308 1e308 1\n-1e308 1e308 2\n1e308 -1e308 3\n-1e308 -1e308 4\n"}};
  for (const auto& c : flat) {
    acad::AlertBox::clear();
    EXPECT_FALSE(import(empty, write(c.name, c.text), false)) << c.name;
    ASSERT_EQ(acad::AlertBox::shown().size(), 1u) << c.name;
    EXPECT_NE(acad::AlertBox::shown()[0].find(L"entsteht kein Dreieck"), std::wstring::npos)
        << c.name << ": " << acad::AlertBox::shown()[0];
  }
  TMesh nothing(document, L"LEER", L"*Model_Space");
  nothing.init();
  EXPECT_EQ(nothing.getTriangles().GetCount(), 0);
}

}  // namespace
