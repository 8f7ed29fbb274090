// The GeoTrans and GT exports in-process, with the frame they share: module
// state, exception guard, the lock of GeoTransInit, null runs everywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/ExportFrame.h"
#include "records/GeoTransInterface.h"
#include "shell/Models.h"
#include "geotrans/GeoTrans.h"
#include "objects/ObjectModuleFixture.h"
#include "support/KernelShell.h"
#include "support/TempFolder.h"

namespace {

// The tests call the GeoTrans exports the way a host program would: a run is made, given its
// parameters or grid table, used to convert points or to read texts and codes, and released at the
// end. Outputs are filled with odd values beforehand, so that a refused call can be told from one
// that wrote zeros. Failures come back as false, 0 or an empty text, and GTGetLastError hands out
// the reason once. Besides the run itself, the global moduleTransformExport steers the direction
// of CTFTransformPoint and is put back after each test.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class GeoTransExports : public qortest::KernelShell {
 protected:
  // The runs are released while the shell is still up, so the base class comes last.
  void TearDown() override {
    // The loop goes by reference because GeoTransDone takes the address of the handle and sets it
    // to null. Null entries, left by a refused creation, are accepted.
    for (TGeoTransHandle& run : runs) GeoTransDone(&run);
    // The direction is a global, so a test that sets it would otherwise change CTFTransformPoint
    // for the tests after it.
    moduleTransformExport = false;
    KernelShell::TearDown();
  }
  // The handle is also kept in runs, and the caller gets a copy. A test must not release that copy
  // itself, or TearDown would release the same run a second time.
  TGeoTransHandle make(unsigned char system) {
    runs.push_back(GeoTransInit(nullptr, system, ""));
    return runs.back();
  }
  // A run without engine, which the interface does not hand out.
  TGeoTransHandle withoutEngine(int system) {
    runs.push_back(CreateGeoTrans(nullptr, system, qorString()));
    return runs.back();
  }
  // The length decides where the text ends, because a record with 255 characters has no room for a
  // terminator.
  static std::string text(const shortstring& record) { return std::string(record.text, record.length); }
  static std::vector<std::wstring> alerts() { return acad::AlertBox::shown(); }

  std::vector<TGeoTransHandle> runs;
};

TEST_F(GeoTransExports, InitLocksTheModelsDrawingOnlyWhileItMakesTheRun) {
  ModelHandle model = GetBaseModelHandle(document);
  ASSERT_NE(model, nullptr);
  TGeoTransHandle run = GeoTransInit(model, gtSixParams, "/grids");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->GetDocument(), document);
  EXPECT_EQ(run->system, gtSixParams);
  EXPECT_FALSE(run->ntv2Folder.IsEmpty());
  EXPECT_EQ(data()->GetLockCount(), 0) << "the lock ends with the creation";
  EXPECT_STREQ(mfc::AfxGetModuleState()->moduleName, "cadhost");

  // The address of a local integer serves as a handle that belongs to no model. The run is still
  // made, only with a null document.
  int stale = 0;
  TGeoTransHandle without = GeoTransInit(&stale, gtProjConv, nullptr);
  ASSERT_NE(without, nullptr);
  EXPECT_EQ(without->GetDocument(), nullptr) << "a handle that names no drawing";
  EXPECT_EQ(without->system, gtProjConv);
  GeoTransDone(&without);
  EXPECT_EQ(without, nullptr);
  GeoTransDone(&run);
  // The first call set the handle to null, so this one meets a null handle and the next one a null
  // pointer to a handle. Both must pass without an alert.
  GeoTransDone(&run);
  GeoTransDone(nullptr);
  EXPECT_TRUE(alerts().empty());
}

// Only the six systems are handed out; a grid folder that is not there is
// named, and the run is made for the project's grids.
TEST_F(GeoTransExports, InitRefusesAnUnknownSystemAndNamesAMissingGridFolder) {
  // The numbers are kept as int for the printed text and cast for the call; 255 is the largest the
  // parameter can carry.
  for (const int system : {6, 7, 255}) {
    SCOPED_TRACE(system);
    clearPrinted();
    EXPECT_EQ(GeoTransInit(nullptr, static_cast<unsigned char>(system), ""), nullptr);
    EXPECT_EQ(printed(), L"\n qor: GeoTransInit: unbekanntes Transformationssystem " + std::to_wstring(system));
  }
  clearPrinted();
  // The name lies under a fresh temporary folder and is never created, so it cannot exist by
  // chance.
  const std::string missing = qortest::TempFolder().file("keine-gitter");
  TGeoTransHandle grid = make(gtNTv2);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(printed(), L"") << "no folder given";
  // A missing folder is only reported. The caller still gets a run, unlike with an unknown system.
  runs.push_back(GeoTransInit(nullptr, gtNTv2, missing.c_str()));
  ASSERT_NE(runs.back(), nullptr);
  EXPECT_EQ(printed(), L"\n qor: GeoTransInit: NTv2-Verzeichnis nicht gefunden: " + qorString(missing.c_str()).GetWideText());
  clearPrinted();
  runs.push_back(GeoTransInit(nullptr, gtNTv2, NTV2_TREE_DIR));
  EXPECT_EQ(printed(), L"");
}

TEST_F(GeoTransExports, FrameReportsOneAlertAndRestoresStateAndLock) {
  ASSERT_NE(data(), nullptr);
  const char* inside = nullptr;
  // The work replaces the preset -7 by 3 before it throws, so 3 in the answer shows that the
  // stored value wins over the preset.
  const int result = _ExportRun("GTProbeThrow", -7, [&](int& value) {
    inside = mfc::AfxGetModuleState()->moduleName;
    TDocumentLock lock(document);
    value = 3;
    throw 42;
  });
  EXPECT_EQ(result, 3) << "the export answers what its result held";
  EXPECT_STREQ(inside, "qorApp");
  EXPECT_STREQ(mfc::AfxGetModuleState()->moduleName, "cadhost");
  EXPECT_EQ(data()->GetLockCount(), 0);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], L"qor: Exception in (GTProbeThrow): \nunknown reason");
  // The next check looks at the first alert, which would otherwise still be the one of the probe
  // before.
  acad::AlertBox::clear();
  EXPECT_EQ(_ExportRun("GTProbeText", 0, [](int&) { throw "kaputt"; }), 0);
  EXPECT_EQ(alerts().at(0), L"qor: Exception in (GTProbeText): \nkaputt");
}

TEST_F(GeoTransExports, NullRunsGiveTheEmptyResults) {
  // The 9s must be overwritten: without a run the modes are set to 0, and the following call shows
  // that null outputs are accepted too.
  unsigned char modes[3] = {9, 9, 9};
  GTGetParams(nullptr, &modes[0], &modes[1], &modes[2]);
  EXPECT_EQ(modes[0] + modes[1] + modes[2], 0);
  GTGetParams(nullptr, nullptr, nullptr, nullptr);
  GTSetParams(nullptr, 1, 2, 3);
  // These start at 0 because the answer without a run is -1 in all four places.
  int ids[4] = {0, 0, 0, 0};
  GTGetTransSystem(nullptr, false, &ids[0], &ids[1], &ids[2], &ids[3]);
  EXPECT_EQ(std::vector<int>(ids, ids + 4), std::vector<int>(4, -1));
  const TCADVec2 in{1, 2};
  TCADVec2 out{7, 8};
  EXPECT_FALSE(GTExportCoord(nullptr, &in, &out));
  EXPECT_FALSE(GTImportCoord(nullptr, &in, &out));
  EXPECT_EQ(out.x, 7.0) << "unwritten";
  TCADVec2 point{1, 2};
  EXPECT_FALSE(CTFTransformPoint(nullptr, &point));
  EXPECT_EQ(point.x, 1.0);
  shortstring caption;
  // The record is filled first because the refused call must still write it, leaving an empty text
  // and not the old bytes.
  std::memset(&caption, 'x', sizeof caption);
  EXPECT_FALSE(GTShortCaption(nullptr, &caption, true));
  EXPECT_EQ(caption.length, 0);
  EXPECT_EQ(caption.text[0], 0);
  EXPECT_EQ(GTGetLastError(nullptr).length, 0);
  GTDispTransData(nullptr, false);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(GTGetProjUmfTargetCrsIds(nullptr, 31467, nullptr), 0);
  EXPECT_FALSE(GTSetProjUmfParams(nullptr, 31466, 31467));
  EXPECT_EQ(GTGetEPSGCount(nullptr), 0);
  EXPECT_EQ(GTGetEPSGItem(nullptr, 0), 0);
  char name[32];
  // Without a run there is no catalogue name, so the text is built from the code: "EPSG: " has 6
  // characters, the code 5, and the terminator makes 12.
  EXPECT_EQ(GTGetEPSGName(nullptr, 31467, name), 12);
  EXPECT_STREQ(name, "EPSG: 31467");
  double v[6] = {5, 5, 5, 5, 5, 5};
  const double xs[3] = {0, 1, 0};
  EXPECT_FALSE(GTSetPassPPoints(nullptr, 3, xs, xs, xs, xs, 3));
  EXPECT_FALSE(GTGetPassPKlaff(nullptr, 3, v, v));
  EXPECT_FALSE(GTGetPassPParams(nullptr, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
  EXPECT_FALSE(GTSetTransP6Params(nullptr, 1, 2, 3, 4, 5, 6));
  EXPECT_FALSE(GTGetTransP6Params(nullptr, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
  EXPECT_FALSE(GTSetLCrsParams(nullptr, 31467, 0.87, 0.15, 5000, 5000, 0));
  // Three getters were given parts of this array, and each refused without touching it.
  EXPECT_EQ(std::vector<double>(v, v + 6), std::vector<double>(6, 5.0));
}

TEST_F(GeoTransExports, ParamsAndTransSystem) {
  TGeoTransHandle run = make(gtPassPoints);
  // 0x101 is 257, and only its low byte 1 comes back, since the modes are read as unsigned char.
  GTSetParams(run, 0x101, 2, 3);
  unsigned char modes[3] = {9, 9, 9};
  GTGetParams(run, &modes[0], &modes[1], &modes[2]);
  EXPECT_EQ(modes[0], 1);
  EXPECT_EQ(modes[1], 2);
  EXPECT_EQ(modes[2], 3);
  struct Case {
    bool reverse;
    // The first two places belong to the source and the last two to the target, so the reverse
    // direction swaps the pairs.
    int expected[4];
  } cases[] = {{false, {4, 4, 5, 5}}, {true, {5, 5, 4, 4}}};
  for (const Case& c : cases) {
    int ids[4];
    GTGetTransSystem(run, c.reverse, &ids[0], &ids[1], &ids[2], &ids[3]);
    EXPECT_EQ(std::vector<int>(ids, ids + 4), std::vector<int>(c.expected, c.expected + 4)) << c.reverse;
  }
}

TEST_F(GeoTransExports, CoordinatesWriteTheirOutputOnlyOnSuccess) {
  TGeoTransHandle shift = make(gtSixParams);
  // The six values are shift x and y, scale x and y, and two angles. With scale 1 and no rotation
  // the export adds 1 to each coordinate, (10, 20) to (11, 21), and the import takes it off again.
  ASSERT_TRUE(GTSetTransP6Params(shift, 1, 1, 1, 1, 0, 0));
  const TCADVec2 in{10, 20};
  TCADVec2 out{0, 0};
  ASSERT_TRUE(GTExportCoord(shift, &in, &out));
  EXPECT_EQ(out.x, 11.0);
  EXPECT_EQ(out.y, 21.0);
  ASSERT_TRUE(GTImportCoord(shift, &in, &out));
  EXPECT_EQ(out.x, 9.0);

  // System 7 has no engine, so every conversion on this run fails and leaves its reason in the
  // last error.
  TGeoTransHandle none = withoutEngine(7);
  out = {7, 8};
  EXPECT_FALSE(GTExportCoord(none, &in, &out));
  EXPECT_EQ(out.x, 7.0);
  EXPECT_EQ(out.y, 8.0);
  EXPECT_EQ(text(GTGetLastError(none)), "Koordinaten wurden nicht transformiert");
  EXPECT_EQ(text(GTGetLastError(none)), "") << "handed out once";
  EXPECT_FALSE(GTExportCoord(shift, nullptr, &out));
  EXPECT_FALSE(GTExportCoord(shift, &in, nullptr));

  // Before any model run the point goes the inverse way; then the way of the last run.
  TCADVec2 point{10, 20};
  // The point is changed in place: the inverse way makes 10 into 9, and with the flag set the same
  // call brings it back to 10.
  ASSERT_TRUE(CTFTransformPoint(shift, &point));
  EXPECT_EQ(point.x, 9.0);
  moduleTransformExport = true;
  ASSERT_TRUE(CTFTransformPoint(shift, &point));
  EXPECT_EQ(point.x, 10.0);
  point = {3, 4};
  EXPECT_FALSE(CTFTransformPoint(none, &point));
  EXPECT_EQ(point.x, 3.0);
}

TEST_F(GeoTransExports, TextsAsShortStringsAndBuffers) {
  TGeoTransHandle run = make(gtProjConv);
  ASSERT_TRUE(GTSetProjUmfParams(run, 31466, 31467));
  shortstring caption;
  // The flag picks the side: true gives the target 31467, false the source 31466, as set just
  // before.
  ASSERT_TRUE(GTShortCaption(run, &caption, true));
  EXPECT_EQ(text(caption), "31467: DHDN / 3-degree Gauss-Kruger zone 3");
  // This holds because the caption is shorter than 255 characters and the rest of the record is
  // zero.
  EXPECT_EQ(caption.text[caption.length], 0);
  ASSERT_TRUE(GTShortCaption(run, &caption, false));
  EXPECT_EQ(text(caption), "31466: DHDN / 3-degree Gauss-Kruger zone 2");

  // A text longer than a record keeps its first 255 characters.
  std::string longText;
  // The running alphabet, unlike one repeated letter, would also show a text cut out of the wrong
  // place.
  for (int i = 0; i < 300; ++i) longText += static_cast<char>('a' + i % 26);
  run->lastError = longText.c_str();
  const shortstring error = GTGetLastError(run);
  EXPECT_EQ(error.length, 255);
  EXPECT_EQ(text(error), longText.substr(0, 255));
  shortstring empty = _ExportShortString(qorString());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&empty), sizeof empty), std::string(256, '\0'));
  EXPECT_EQ(qorString::FromShortString(error), longText.substr(0, 255).c_str());
  shortstring withZero = _ExportShortString("ab");
  withZero.length = 4;
  // "ab" leaves a zero at index 2, so the length 4 takes in a, b, the zero and c.
  withZero.text[3] = 'c';
  EXPECT_EQ(qorString::FromShortString(withZero), "abc") << "a zero byte adds nothing";

  // The size protocol: null buffer first, then one of that size.
  const int size = GTGetEPSGName(run, 31467, nullptr);
  EXPECT_EQ(size, static_cast<int>(std::strlen("31467: DHDN / 3-degree Gauss-Kruger zone 3")) + 1);
  std::vector<char> buffer(size, 'x');
  EXPECT_EQ(GTGetEPSGName(run, 31467, buffer.data()), size);
  EXPECT_STREQ(buffer.data(), "31467: DHDN / 3-degree Gauss-Kruger zone 3");
  // An unknown code on a run with a catalogue gives "1" and the terminator, without the prefix
  // used when there is no run.
  EXPECT_EQ(GTGetEPSGName(run, 1, nullptr), 2) << "the bare number";

  const int count = GTGetEPSGCount(run);
  ASSERT_GT(count, 0);
  // Valid positions go from 0 to count - 1; one past the end and a negative one both give 0, which
  // callers can take as no code.
  EXPECT_EQ(GTGetEPSGItem(run, count), 0);
  EXPECT_EQ(GTGetEPSGItem(run, -1), 0);
  EXPECT_GT(GTGetEPSGItem(run, count - 1), GTGetEPSGItem(run, 0));

  const int targets = GTGetProjUmfTargetCrsIds(run, 31467, nullptr);
  ASSERT_GT(targets, 0);
  // Code lists follow the same two steps as texts: the null call gives the number of entries, and
  // the caller provides room for that many integers.
  std::vector<int> codes(targets, 0);
  EXPECT_EQ(GTGetProjUmfTargetCrsIds(run, 31467, codes.data()), targets);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 31466), codes.end());
  EXPECT_EQ(GTGetProjUmfTargetCrsIds(make(gtNTv2), 31467, nullptr), 0);
}

TEST_F(GeoTransExports, DispTransDataShowsTheSystemsOrWhyNot) {
  // The three calls differ in engine and direction, and their alerts are kept in the order of the
  // calls, which the checks below rely on.
  GTDispTransData(withoutEngine(6), false);
  GTDispTransData(make(gtPassPoints), false);
  GTDispTransData(make(gtPassPoints), true);
  ASSERT_EQ(alerts().size(), 3u);
  EXPECT_EQ(alerts()[0], L"qor: Es wurde keine gültige Transformation eingestellt!");
  EXPECT_EQ(alerts()[1],
            L"qor: Passpunkt-Transformation\r\n\r\nPasspunkt-Transformation (Quelle) -> Passpunkt-Transformation (Ziel)");
  EXPECT_EQ(alerts()[2],
            L"qor: Passpunkt-Transformation\r\n\r\nPasspunkt-Transformation (Ziel) -> Passpunkt-Transformation (Quelle)");
}

TEST_F(GeoTransExports, PassPointsAndSixParameters) {
  TGeoTransHandle run = make(gtPassPoints);
  const double sx[4] = {0, 10, 0, 10}, sy[4] = {0, 0, 10, 10};
  // The target is the source square moved by (100, 200), with 0.01 and 0.02 added to one
  // coordinate each, so that the points do not fit exactly and leave residuals.
  const double tx[4] = {100, 110.01, 100, 110}, ty[4] = {200, 200, 210.02, 210};
  EXPECT_FALSE(GTSetPassPPoints(run, 2, sx, sy, tx, ty, 3));
  double p[6] = {0, 0, 0, 0, 0, 0};
  // The only attempt so far was refused for having two points, so there is no computation to read
  // from.
  EXPECT_FALSE(GTGetPassPParams(run, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]));
  ASSERT_TRUE(GTSetPassPPoints(run, 4, sx, sy, tx, ty, 3));
  ASSERT_TRUE(GTGetPassPParams(run, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]));
  // The shift and the scale are only met to within 0.01 because of the two disturbed points.
  EXPECT_NEAR(p[0], 100.0, 0.01);
  EXPECT_NEAR(p[2], 1.0, 0.01);

  double rx[4] = {9, 9, 9, 9}, ry[4] = {9, 9, 9, 9};
  // The count must match the 4 points for anything to be written. The answer alone does not tell
  // this, since it is true either way.
  EXPECT_TRUE(GTGetPassPKlaff(run, 3, rx, ry)) << "a wrong count answers the computation";
  EXPECT_EQ(rx[0], 9.0) << "and writes nothing";
  ASSERT_TRUE(GTGetPassPKlaff(run, 4, rx, ry));
  double sum = 0.0;
  // Absolute values are added so that residuals of opposite sign cannot cancel out; points that
  // fitted exactly would give 0.
  for (int i = 0; i < 4; ++i) sum += std::abs(rx[i]) + std::abs(ry[i]);
  EXPECT_GT(sum, 1e-3);
  EXPECT_FALSE(GTSetPassPPoints(run, 4, sx, nullptr, tx, ty, 3)) << "a missing array gives no points";

  // Six parameters on a pass-point run: accepted without effect, nothing to read.
  EXPECT_TRUE(GTSetTransP6Params(run, 1, 2, 3, 4, 5, 6));
  double kept[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_FALSE(GTGetTransP6Params(run, &kept[0], &kept[1], &kept[2], &kept[3], &kept[4], &kept[5]));
  EXPECT_EQ(std::vector<double>(kept, kept + 6), std::vector<double>(6, 7.0));
  double again[6];
  ASSERT_TRUE(GTGetPassPParams(run, &again[0], &again[1], &again[2], &again[3], &again[4], &again[5]));
  // The values are compared exactly: neither the refused call with a missing array nor the six
  // parameters passed in have changed the computation.
  EXPECT_EQ(std::vector<double>(again, again + 6), std::vector<double>(p, p + 6));

  // The Part's row on a six-parameter run, read back.
  TGeoTransHandle six = make(gtSixParams);
  double zeros[6] = {9, 9, 9, 9, 9, 9};
  // A fresh run of this system can already be read and gives six zeros, unlike the pass-point run,
  // which refuses.
  ASSERT_TRUE(GTGetTransP6Params(six, &zeros[0], &zeros[1], &zeros[2], &zeros[3], &zeros[4], &zeros[5]));
  EXPECT_EQ(std::vector<double>(zeros, zeros + 6), std::vector<double>(6, 0.0));
  ASSERT_TRUE(GTSetTransP6Params(six, 100, 200, 1, 1, 30, 30));
  const TCADVec2 unit{1, 0};
  TCADVec2 image{};
  ASSERT_TRUE(GTExportCoord(six, &unit, &image));
  // Both angles are 30 degrees, so the point (1, 0) turns to (cos 30°, sin 30°) and is then
  // shifted to about (100.866, 200.5).
  EXPECT_NEAR(image.x, 100 + std::cos(M_PI / 6), 1e-12);
  EXPECT_NEAR(image.y, 200 + std::sin(M_PI / 6), 1e-12);
  double back[6];
  ASSERT_TRUE(GTGetTransP6Params(six, &back[0], &back[1], &back[2], &back[3], &back[4], &back[5]));
  EXPECT_EQ(back[0], 100.0);
  EXPECT_EQ(back[1], 200.0);
  EXPECT_EQ(back[2], 1.0);
  EXPECT_EQ(back[3], 1.0);
  // Shift and scale come back exactly, while the angles are given a tiny tolerance for rounding.
  EXPECT_NEAR(back[4], 30.0, 1e-12);
  EXPECT_NEAR(back[5], 30.0, 1e-12);
  // A singular set is refused, reported back, and stops the run.
  EXPECT_FALSE(GTSetTransP6Params(six, 100, 200, 0, 1, 30, 30));
  ASSERT_TRUE(GTGetTransP6Params(six, &back[0], &back[1], &back[2], &back[3], &back[4], &back[5]));
  EXPECT_EQ(back[2], 0.0);
  image = {5, 5};
  EXPECT_FALSE(GTExportCoord(six, &unit, &image));
  EXPECT_EQ(image.x, 5.0);
  EXPECT_EQ(text(GTGetLastError(six)), "Koordinaten wurden nicht transformiert");
}

// --- The NTv2 catalogue, on the tree's shipped catalogue -------------------------------

// A text export in the size protocol: the size with a null buffer, then the text.
template <class Export>
std::string sizedText(Export call, int& size) {
  // The size is also handed to the caller, so a test can check it besides the text.
  size = call(nullptr);
  // At least one byte is taken even for an answer of 0, so that back() below has a character to
  // look at. The 'x' makes a missing terminator visible.
  std::string text(size > 0 ? size : 1, 'x');
  const int again = call(text.data());
  EXPECT_EQ(again, size);
  EXPECT_EQ(text.back(), '\0') << "copied with its terminator";
  // The terminator is cut off again, so the result compares equal to a plain literal.
  return text.substr(0, text.size() - 1);
}

// Expected texts with umlauts are written wide and go through the same narrowing as qorString
// uses, so they do not depend on the encoding of the source.
std::string ansi(const wchar_t* text) { return qorString(text).GetNarrowText(); }

TEST_F(GeoTransExports, NTv2CatalogueThroughTheExports) {
  TGeoTransHandle run = GeoTransInit(nullptr, gtNTv2, NTV2_TREE_DIR);
  runs.push_back(run);
  // Countries, parts and tables are reached by position, each within the one before. The test
  // stops here if the count is wrong, since the positions below would then mean something else.
  ASSERT_EQ(GTGetNTv2CountryCount(run), 1);
  int size = 0;
  EXPECT_EQ(sizedText([&](char* b) { return GTGetNTv2CountryItem(run, 0, b); }, size), "DE");
  EXPECT_EQ(size, 3);
  EXPECT_EQ(sizedText([&](char* b) { return GTGetNTv2CountryName(run, 0, b); }, size), "Deutschland");
  ASSERT_EQ(GTGetNTv2CountryPartCount(run, 0), 1);
  EXPECT_EQ(sizedText([&](char* b) { return GTGetNTv2CountryPartItem(run, 0, 0, b); }, size), "BETA2007");
  EXPECT_EQ(sizedText([&](char* b) { return GTGetNTv2CountryPartName(run, 0, 0, b); }, size),
            "Bundeseinheitliches Transformationsgitter BeTA2007");
  EXPECT_TRUE(GTHasNTv2CountryPartData(run, 0, 0));
  ASSERT_EQ(GTGetNTv2CountryPartTableCount(run, 0, 0), 1);
  EXPECT_EQ(sizedText([&](char* b) { return GTGetNTv2CountryPartTableItem(run, 0, 0, 0, b); }, size), "BETA2007");
  // The country's hint, the grid's hint in place of the part's, the part's supplier.
  EXPECT_EQ(sizedText([&](char* b) { return GTGetNTv2CountryPartTableInfo(run, 0, 0, 0, b); }, size),
            ansi(L"Transformationen zwischen DHDN (Gauß-Krüger) und ETRS89 (UTM)\r\n"
                 L"DHDN in den Gauß-Krüger-Streifen 2 bis 5 nach ETRS89 in UTM\r\n"
                 L"Arbeitsgemeinschaft der Vermessungsverwaltungen der Länder der Bundesrepublik Deutschland "
                 L"(AdV)\r\nhttps://www.adv-online.de"));

  struct Case {
    // Source and target lists have the same signature, so one loop can check both through a
    // function pointer.
    int (*list)(TGeoTransHandle, int, int, int, int*);
    std::vector<int> codes;
  } const cases[] = {{GTGetNTv2CountryPartTableParamSource, {31466, 31467, 31468, 31469}},
                     {GTGetNTv2CountryPartTableParamTarget, {25832, 25833, 4647, 5650}}};
  for (const Case& c : cases) {
    // The inner call with a null pointer gives the number of codes and so the length of the
    // vector; the -1 marks entries that the second call would leave out.
    std::vector<int> codes(c.list(run, 0, 0, 0, nullptr), -1);
    EXPECT_EQ(c.list(run, 0, 0, 0, codes.data()), static_cast<int>(c.codes.size()));
    EXPECT_EQ(codes, c.codes);
  }
  EXPECT_EQ(GTGetNTv2CountryPartTableParamSource(run, 0, 0, 9, nullptr), GTGetEPSGCount(run))
      << "a table out of range allows every catalogue code";

  // The table and the pair of codes must be chosen before the run can convert coordinates through
  // the grid.
  ASSERT_TRUE(GTSetNTv2Table(run, 0, 0, 0, 31467, 25832));
  const TCADVec2 gk{3447000, 5538000};
  TCADVec2 utm{};
  ASSERT_TRUE(GTExportCoord(run, &gk, &utm));
  // The tolerance is a millimetre, as the coordinates are in metres.
  EXPECT_NEAR(utm.x, 446946.1459, 0.001);
  EXPECT_NEAR(utm.y, 5536224.7579, 0.001);
  int ids[4];
  GTGetTransSystem(run, false, &ids[0], &ids[1], &ids[2], &ids[3]);
  EXPECT_EQ(std::vector<int>(ids, ids + 4), (std::vector<int>{31467, 31467, 25832, 25832}));
  shortstring caption;
  ASSERT_TRUE(GTShortCaption(run, &caption, false));
  EXPECT_EQ(text(caption), "31467: DHDN / 3-degree Gauss-Kruger zone 3");

  // Table 5 does not exist. The call is refused with a reason to read, and the catalogue stays
  // usable afterwards.
  EXPECT_FALSE(GTSetNTv2Table(run, 0, 0, 5, 31467, 25832));
  EXPECT_EQ(text(GTGetLastError(run)), ansi(L"Initialisierung für CrsNTv2 fehlgeschlagen."));
  EXPECT_EQ(GTGetNTv2CountryCount(run), 1);
  EXPECT_EQ(sizedText([&](char* b) { return GTGetNTv2CountryItem(run, 3, b); }, size), "");
  // A country out of range gives an empty text, which still needs one byte for its terminator.
  EXPECT_EQ(size, 1);
  EXPECT_EQ(GTGetNTv2CountryPartCount(run, -1), 0);
  EXPECT_FALSE(GTHasNTv2CountryPartData(run, 0, 1));
  EXPECT_TRUE(alerts().empty());
}

// Another system keeps the catalogue, but allows no codes and sets up no grid.
TEST_F(GeoTransExports, NTv2ExportsOnOtherRuns) {
  TGeoTransHandle run = GeoTransInit(nullptr, gtProjConv, NTV2_TREE_DIR);
  runs.push_back(run);
  EXPECT_EQ(GTGetNTv2CountryCount(run), 1);
  EXPECT_EQ(GTGetNTv2CountryPartTableCount(run, 0, 0), 1);
  int code = -1;
  EXPECT_EQ(GTGetNTv2CountryPartTableParamTarget(run, 0, 0, 0, &code), 0);
  // With 0 codes answered nothing is written, so the caller's integer keeps its value.
  EXPECT_EQ(code, -1);
  // The reason comes from asking for the codes, so it is read before the next call, which fails
  // too.
  EXPECT_EQ(text(GTGetLastError(run)), "aktuelle Transformation ist kein CrsNTv2");
  EXPECT_FALSE(GTSetNTv2Table(run, 0, 0, 0, 31467, 25832));

  // A null run: 0, false and the empty text, a buffer receiving it.
  char buffer[4] = "xyz";
  const std::vector<int> texts = {GTGetNTv2CountryItem(nullptr, 0, buffer),
                                  GTGetNTv2CountryName(nullptr, 0, buffer),
                                  GTGetNTv2CountryPartItem(nullptr, 0, 0, buffer),
                                  GTGetNTv2CountryPartName(nullptr, 0, 0, buffer),
                                  GTGetNTv2CountryPartTableItem(nullptr, 0, 0, 0, buffer),
                                  GTGetNTv2CountryPartTableInfo(nullptr, 0, 0, 0, buffer)};
  // Each call answers 1, the size of the empty text with its terminator.
  EXPECT_EQ(texts, std::vector<int>(6, 1));
  EXPECT_EQ(buffer[0], '\0');
  const std::vector<int> counts = {GTGetNTv2CountryCount(nullptr), GTGetNTv2CountryPartCount(nullptr, 0),
                                   GTGetNTv2CountryPartTableCount(nullptr, 0, 0),
                                   GTGetNTv2CountryPartTableParamSource(nullptr, 0, 0, 0, &code),
                                   GTGetNTv2CountryPartTableParamTarget(nullptr, 0, 0, 0, &code)};
  EXPECT_EQ(counts, std::vector<int>(5, 0));
  EXPECT_FALSE(GTHasNTv2CountryPartData(nullptr, 0, 0));
  EXPECT_FALSE(GTSetNTv2Table(nullptr, 0, 0, 0, 31467, 25832));
  EXPECT_TRUE(alerts().empty());
}

// The state grid's part holds control-point files only, and has data.
TEST_F(GeoTransExports, StateGridPartHasDataWithoutGridFiles) {
  qortest::TempFolder tree;
  std::filesystem::create_directories(tree.file("DE/07_RP"));
  // The stream is a temporary and closes with this statement, so the file is complete before the
  // run reads the tree.
  std::ofstream(tree.file("DE/07_RP/punkte.txt")) << "x";
  TGeoTransHandle run = GeoTransInit(nullptr, gtNTv2, tree.path().c_str());
  runs.push_back(run);
  EXPECT_TRUE(GTHasNTv2CountryPartData(run, 0, 0));
  // The part counts as one table although the folder holds just a text file.
  EXPECT_EQ(GTGetNTv2CountryPartTableCount(run, 0, 0), 1);
}

}  // namespace
