// The atlas over the municipality through the export: a sheet file for each
// grid cell whose drawing pass finds a parcel, saved static with its cell as
// the view, and the overview in the temporary folder whatever the prefix.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <tuple>

#include "NasLookupFixture.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/Views.h"
#include "foundation/IniFile.h"
#include "nas/controller/NasAtlas.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/StatusBar.h"
#include "support/TempFolder.h"

namespace nastest {
namespace {

class NasAtlasSheets : public NasLookup {
 protected:
  void SetUp() override {
    NasLookup::SetUp();
    if (HasFatalFailure()) return;
    const char* old = std::getenv("TMPDIR");
    oldTemp = old ? old : "";
    hadTemp = old != nullptr;
    setenv("TMPDIR", folder.file("temp").c_str(), 1);
    std::filesystem::create_directories(folder.file("temp"));
    std::filesystem::create_directories(folder.file("atlas"));
  }
  void TearDown() override {
    if (hadTemp)
      setenv("TMPDIR", oldTemp.c_str(), 1);
    else
      unsetenv("TMPDIR");
    NasLookup::TearDown();
  }
  qortest::TempFolder folder;
  std::string oldTemp;
  bool hadTemp = false;
};

TEST_P(NasAtlasSheets, ASheetForEachCellWithAParcelAndTheOverview) {
  bindCopy();
  // The western parcels go: the cells there show none.
  change("DELETE FROM ax11001_flurstueck WHERE _east_min < 360160;");
  // Sheets 200 x 100, wider than the view's aspect, so that a sheet's view
  // keeps the sheet's width: 3 columns from 359870 and 7 rows from 5619859.5
  // over the data (359900 .. 360440, 5619900 .. 5620519).
  nas()->LoadIniFiles();
  IniFile* tables = nas()->GetTablesIni();
  ASSERT_NE(tables, nullptr);
  tables->SetReadOnly(false);
  tables->SetString(L"rasterize", L"width", L"200");
  tables->SetString(L"rasterize", L"ratio", L"0,5");
  acad::AcGePoint3d min, max;
  ASSERT_TRUE(nas()->GetDatabaseExtents(min, max));
  ASSERT_EQ(std::make_tuple(min.x, min.y, max.x, max.y), std::make_tuple(359900.0, 5619900.0, 360440.0, 5620519.0));

  acad::ProgressMeter::clear();
  const std::string prefix = folder.file("atlas") + "/Blatt ";
  NasCreateAtlas(model, prefix.c_str());
  EXPECT_EQ(_NasAtlasSheetWidth(), 0.0);
  EXPECT_FALSE(nas()->IsStatic());
  EXPECT_FALSE(acad::ProgressMeter::running());
  EXPECT_FALSE(acad::ProgressMeter::events().empty());
  EXPECT_TRUE(std::filesystem::exists(folder.file(
      "temp/Karte_\xC3\x9C"
      "bersicht.dwg")));

  // The view the host gives a cell: the cell heightened to the view's aspect.
  acad::AcDbObjectId viewport;
  _ViewCurrent(viewport, database());
  acad::AcDbExtents2d last;
  _ViewGetExtents(database(), viewport, last);
  const double aspect = (last.maxPoint().x - last.minPoint().x) / (last.maxPoint().y - last.minPoint().y);
  ASSERT_LT(aspect, 2.0);
  const double viewHeight = 200 / aspect;
  // The cell's drawing window, widened by the view's proportions, rounded outward.
  const auto parcelsOf = [&](int column, int row) {
    const double cx = 359870 + 200 * column + 100, cy = 5619859.5 + 100 * row + 50;
    const double hx = 200 / viewHeight * 100, hy = viewHeight / 200 * 100;
    std::ostringstream query;
    query.precision(17);
    query << "SELECT count(*) FROM ax11001_flurstueck WHERE _east_max >= " << std::floor(cx - hx)
          << " AND _east_min <= " << std::ceil(cx + hx) << " AND _north_max >= " << std::floor(cy - hy)
          << " AND _north_min <= " << std::ceil(cy + hy);
    return std::stoi(sql(query.str()));
  };
  std::set<std::string> written, expected;
  for (const auto& entry : std::filesystem::directory_iterator(folder.file("atlas")))
    written.insert(entry.path().filename().string());
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 7; ++row)
      if (parcelsOf(column, row) > 0) expected.insert(_NasAtlasSheetName(L"Blatt ", column, row).GetNarrowText());
  EXPECT_EQ(written, expected);
  EXPECT_FALSE(written.count("Blatt Karte_000_003.dwg")) << "a cell without parcel";
  EXPECT_TRUE(written.count("Blatt Karte_002_003.dwg"));

  // Each sheet carries the static flag and its cell as the view.
  for (const std::string& name : written) {
    const std::string file = folder.file("atlas") + "/" + name;
    const int column = std::stoi(name.substr(12, 3)), row = std::stoi(name.substr(16, 3));
    acad::AcDbDatabase saved(false, true);
    ASSERT_EQ(saved.readDwgFile(win::WideFromUtf8(file).c_str()), acad::eOk) << file;
    TAcadOpenObj* record = _OpenqorDbData(&saved, _GetDbDataObj(&saved, false));
    ASSERT_NE(record, nullptr) << file;
    EXPECT_TRUE(record->GetQorDbData()->Get_NasStatic()) << file;
    _CloseAcDbObject(&record, false, L"test");
    // The view the file keeps for its window.
    const acad::AcDbViewportTableRecord* view = acad::detail::liveView(&saved);
    ASSERT_NE(view, nullptr);
    const acad::AcGePoint3d centre = acad::detail::viewMiddle(*view);
    const double left = 359870 + 200 * column, middle = 5619859.5 + 100 * row + 50;
    EXPECT_NEAR(centre.x, left + 100, 1e-6) << file;
    EXPECT_NEAR(centre.y, middle, 1e-6) << file;
    EXPECT_NEAR(view->width(), 200, 1e-6) << file;
    EXPECT_NEAR(view->height(), viewHeight, 1e-6) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Dialects, NasAtlasSheets, testing::Values(Db::SQLite, Db::PostgreSQL), dialectName);

}  // namespace
}  // namespace nastest
