// The atlas's sheet grid, its file names and its overview drawing.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "NasFixture.h"
#include "datamodel/CustomObjectOpen.h"
#include "datamodel/ProjectSettings.h"
#include "dbopen/AcadTypedOpen.h"
#include "nas/controller/NasAtlas.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/TempFolder.h"

namespace nastest {
namespace {

// The grid takes as many whole sheets as cover the extents and spreads the surplus evenly on both
// sides. A width of 2500 in sheets of 1000 needs 3 columns, or 3000, so the grid starts 500 / 2 =
// 250 left of the extents. A height of 1200 in sheets of 707 needs 2 rows, or 1414, and starts 107
// below. An exact fit of 2000 stays at 2 columns, while 2000.5 takes a third.
TEST(NasAtlasGrid, TheGridIsCentredOnTheExtents) {
  struct Case {
    double width, height, sheet, ratio;
    bool valid;
    int columns, rows;
    double left, below;  // of the extents' minimum corner
  } cases[] = {
      {2500, 1200, 1000, 0.707, true, 3, 2, 250, 107},
      {2000, 1200, 1000, 0.707, true, 2, 2, 0, 107},
      {2000.5, 1, 1000, 0.5, true, 3, 1, 499.75, 249.5},
      {2500, 1200, 0, 0.707, false, 0, 0, 0, 0},
      {2500, 1200, -10, 0.707, false, 0, 0, 0, 0},
      {2500, 1200, 1000, 0, false, 0, 0, 0, 0},
      {2500, 1200, std::nan(""), 0.707, false, 0, 0, 0, 0},
      {0, 1200, 1000, 0.707, false, 0, 0, 0, 0},
      {2500, 0, 1000, 0.707, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TNasAtlasGrid grid;
    // Sizes of zero or below must be refused, and so must NaN, which a plain "<= 0" would let pass
    // because comparisons with NaN are false.
    ASSERT_EQ(_NasAtlasGrid(100, 200, 100 + c.width, 200 + c.height, c.sheet, c.ratio, grid), c.valid)
        << c.width << " x " << c.height << " in " << c.sheet;
    if (!c.valid) continue;
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_NEAR(grid.x0, 100 - c.left, 1e-9);
    EXPECT_NEAR(grid.y0, 200 - c.below, 1e-9);
    EXPECT_NEAR(grid.height, c.sheet * c.ratio, 1e-12);
  }
}

TEST(NasAtlasGrid, SheetsAreNamedByColumnAndRowAfterThePrefix) {
  EXPECT_EQ(_NasAtlasSheetName(L"C:\\Atlas\\", 0, 0).GetWideText(), L"C:\\Atlas\\Karte_000_000.dwg");
  EXPECT_EQ(_NasAtlasSheetName(L"", 1, 0).GetWideText(), L"Karte_001_000.dwg");
  // Three digits are the least width, not the limit: row 1234 is written in full. The prefix is
  // put in front as it is, so a folder must bring its own separator.
  EXPECT_EQ(_NasAtlasSheetName(L"/x/Blatt ", 12, 1234).GetWideText(), L"/x/Blatt Karte_012_1234.dwg");
}

class NasAtlas : public NasShell {
 protected:
  // The project folder is set first because the path asked for next depends on it. That directory
  // is then created, as the tests write NasTables.ini into it and a file stream makes no folders.
  void SetUp() override {
    NasShell::SetUp();
    ASSERT_TRUE(_SetProjTempDir(database(), L"PatternPath", win::WideFromUtf8(folder.file("projekt")).c_str()));
    project = win::Utf8FromWide(_GetProjectModulBinDir(database(), 23).GetWideText());
    std::filesystem::create_directories(project);
    // The overview goes to the temporary folder: the test's own.
    const char* old = std::getenv("TMPDIR");
    // The text is copied before setenv, which may invalidate the pointer getenv returned. An unset
    // variable is kept as an empty string, which TearDown takes as the sign to unset it again.
    oldTemp = old ? old : "";
    setenv("TMPDIR", folder.file("temp").c_str(), 1);
    std::filesystem::create_directories(folder.file("temp"));
  }
  void TearDown() override {
    if (oldTemp.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", oldTemp.c_str(), 1);
    NasShell::TearDown();
  }
  // Steps through the model space and counts its entities. The -1 for a space that does not open
  // keeps that failure apart from an empty drawing, which the tests expect as 0.
  static int modelEntities(acad::AcDbDatabase* db) {
    TAcadOpenObj* space = _OpenModelSpace(db, acad::kForRead);
    if (!space) return -1;
    int count = 0;
    for (auto it = space->GetBlockRecord()->newIterator(); !it->done(); it->step()) ++count;
    _CloseAcDbObject(&space, false, L"test");
    return count;
  }
  qortest::TempFolder folder;
  std::string project, oldTemp;
};

TEST_F(NasAtlas, ASheetSizeThatGivesNoGridIsReported) {
  std::ofstream(project + "NasTables.ini") << "[rasterize]\nwidth=0\nratio=0.707\n";
  TNasAtlasGrid grid;
  EXPECT_FALSE(nas()->GetAtlasGrid(0, 0, 2500, 1200, grid));
  EXPECT_TRUE(messaged(L"TNas::CreateAtlas: Blattgröße ungültig"));
  // The failed call leaves the grid at its initial values.
  EXPECT_EQ(grid.columns, 0);
}

TEST_F(NasAtlas, TheSheetSizeComesFromTheTablesFileWithADecimalComma) {
  // With the comma read as the decimal sign, the sheet is 500.5 wide and 500.5 * 0.5 = 250.25
  // high. Extents of 1000 by 200 then take 2 columns and 1 row.
  std::ofstream(project + "NasTables.ini") << "[rasterize]\nwidth=500,5\nratio=0,5\n";
  TNasAtlasGrid grid;
  ASSERT_TRUE(nas()->GetAtlasGrid(0, 0, 1000, 200, grid));
  EXPECT_EQ(grid.width, 500.5);
  EXPECT_EQ(grid.height, 250.25);
  EXPECT_EQ(grid.columns, 2);
  EXPECT_EQ(grid.rows, 1);
}

// The overview holds the grid's lines and the static flag; the working
// drawing keeps neither.
TEST_F(NasAtlas, TheOverviewIsSavedStaticWithItsGridIntoTheTemporaryFolder) {
  // Starting from an empty model space, a count of 0 after the call shows that the grid lines were
  // taken out again.
  ASSERT_EQ(modelEntities(database()), 0);
  // The origin, counts and sheet size are those of the grid for extents of 2500 by 1200 from the
  // zero point, in sheets of 1000 by 707.
  nas()->CreateAtlasOverview(acad::AcDbObjectId(), -250, -107, 3, 2, 1000, 707);
  EXPECT_EQ(modelEntities(database()), 0) << "the grid lines are erased";
  EXPECT_FALSE(nas()->IsStatic());
  // The literal is split after the escape because the "b" that follows is a hexadecimal digit and
  // would be read as part of it.
  const std::string overview = folder.file(
      "temp/Karte_\xC3\x9C"
      "bersicht.dwg");
  ASSERT_TRUE(std::filesystem::exists(overview));
  // The database is created without default contents and without a document, as reading a drawing
  // file into it requires.
  acad::AcDbDatabase saved(false, true);
  ASSERT_EQ(saved.readDwgFile(win::WideFromUtf8(overview).c_str()), acad::eOk);
  // Three columns are bounded by 4 vertical lines and two rows by 3 horizontal ones.
  EXPECT_EQ(modelEntities(&saved), 4 + 3);
  TAcadOpenObj* record = _OpenqorDbData(&saved, _GetDbDataObj(&saved, false));
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->GetQorDbData()->Get_NasStatic());
  _CloseAcDbObject(&record, false, L"test");
}

}  // namespace
}  // namespace nastest
