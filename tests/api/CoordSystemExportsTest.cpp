// The drawing's coordinate system through the interface: the code with its
// fallback to the geographic location, the four descriptions against the
// coordinate library and PROJ's reading of the WKT texts, the unknown codes,
// and the grid-file choice; then units, angles and the user coordinate system.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "api/qorInterface.h"
#include "shell/HostVariables.h"
#include "crs/catalogue/CrsDef.h"
#include "modulehost/ModulHostFixture.h"
#include "modulehost/ModulStart.h"
#include "modules/ModuleJournal.h"
#include "platform/acad/Documents.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbDatabase.h"
#include "support/GeoLocation.h"
#include "support/KernelShell.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class CoordSystemExports : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    model = GetBaseModelHandle(document);
  }
  using Describe = int (*)(ModelHandle, int32_t, char*);
  // Asks for the size first and then for the text, the way a module does. A size of 0 would leave
  // an empty string and skip the copy.
  std::string described(Describe describe, int32_t code) {
    const int size = describe(model, code, nullptr);
    std::string text(size > 0 ? size : 1, '\0');
    if (size > 0) EXPECT_EQ(describe(model, code, text.data()), size);
    // The size includes the terminator; going through c_str() drops it, so the result compares
    // equal to plain texts.
    return std::string(text.c_str());
  }
  // PROJ's string of a WKT text, through its command-line program.
  std::string projString(const std::string& wkt) {
    // The WKT goes through a file because it contains double quotes. The shell doesn't parse the
    // output of cat again, so inside the quoted substitution the text reaches projinfo as one
    // argument.
    const std::string file = folder.file("crs.wkt");
    std::ofstream(file) << wkt;
    const auto result = qortest::runProgram("projinfo -o PROJ -q \"$(cat '" + file + "')\"");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    std::string line = result.output;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // The trailing line end is gone by now, so two results can be compared as they are.
    return line;
  }
  ModelHandle model = nullptr;
  qortest::TempFolder folder;
};

TEST_F(CoordSystemExports, TheDescriptionsAreTheCoordinateLibrarysAndProjReadsBothWktAlike) {
  const CRS::CrsDefs catalogue;
  // Each code comes with the part of PROJ's string that names its projection and fixed parameters;
  // the rest of the string is not pinned down.
  const std::pair<int32_t, const char*> systems[] = {{25832, "+proj=utm +zone=32 +ellps=GRS80"},
                                                     {31467, "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000"}};
  for (const auto& [code, projection] : systems) {
    SCOPED_TRACE(code);
    const CRS::CrsDef* definition = catalogue.get(code);
    ASSERT_NE(definition, nullptr);
    // Expected values come straight from the catalogue, so these checks cover the way through the
    // interface and not the wording of the library.
    EXPECT_EQ(described(ModelGetCoordSystemDesc, code), definition->getDesc().GetNarrowText());
    const std::string ogc = described(ModelGetCoordSystemOGCWkt, code);
    const std::string esri = described(ModelGetCoordSystemESRIWkt, code);
    EXPECT_EQ(ogc, definition->toOGCWkt(qorString()).GetNarrowText());
    EXPECT_EQ(esri, definition->toESRIWkt(qorString()).GetNarrowText());
    EXPECT_EQ(described(ModelGetCoordSystemADVDesc, code), definition->toAdvString().GetNarrowText());
    const std::string fromOgc = projString(ogc);
    EXPECT_NE(fromOgc.find(projection), std::string::npos) << fromOgc;
    // The two WKT dialects differ as texts, so they are compared by what PROJ makes of them.
    EXPECT_EQ(projString(esri), fromOgc);
  }
  EXPECT_EQ(described(ModelGetCoordSystemADVDesc, 25832), "ETRS89_UTM32");
}

TEST_F(CoordSystemExports, CodeZeroFallsBackSilentlyAndAnUnknownCodeIsReportedOncePerCall) {
  clearPrinted();
  // Nine characters of "unbekannt" and the terminator give 10. The WKT export has no such
  // placeholder: its size 1 below is an empty text.
  EXPECT_EQ(ModelGetCoordSystemDesc(model, 0, nullptr), 10);
  EXPECT_EQ(described(ModelGetCoordSystemDesc, 0), "unbekannt");
  EXPECT_EQ(ModelGetCoordSystemOGCWkt(model, 0, nullptr), 1);
  EXPECT_EQ(printed(), L"");
  char text[16];
  // Called with a buffer at once, without asking for the size before; that too prints a single
  // message.
  EXPECT_EQ(ModelGetCoordSystemADVDesc(model, 424242, text), 10);
  EXPECT_STREQ(text, "unbekannt");
  EXPECT_EQ(printed(), L"\nqor-ERR: _ModelGetCoordSystemADVDesc: undefined type 424242") << "one message for the call";
}

// A module asks for the size, then for the text: one message for the pair.
TEST_F(CoordSystemExports, AnUnknownCodeIsReportedOncePerSizeAndCopyPair) {
  clearPrinted();
  const int size = ModelGetCoordSystemDesc(model, 4711, nullptr);
  ASSERT_EQ(size, 10);
  std::vector<char> text(size);
  // The size call above has already printed the message, so this copy for the same code must stay
  // silent.
  EXPECT_EQ(ModelGetCoordSystemDesc(model, 4711, text.data()), 10);
  EXPECT_STREQ(text.data(), "unbekannt");
  EXPECT_EQ(printed(), L"\nqor-ERR: _ModelGetCoordSystemDesc: undefined type 4711");
  // The next pair is a call of its own.
  clearPrinted();
  EXPECT_EQ(ModelGetCoordSystemDesc(model, 4711, nullptr), 10);
  // The first pair must not silence the code for good: the message appears again, and once more
  // just for one of the two calls.
  EXPECT_EQ(ModelGetCoordSystemDesc(model, 4711, text.data()), 10);
  EXPECT_EQ(printed(), L"\nqor-ERR: _ModelGetCoordSystemDesc: undefined type 4711");
}

// Only a code something describes is stored; the drawing keeps its code.
TEST_F(CoordSystemExports, UnknownAndNegativeCodesAreRefused) {
  // A valid code is stored first, so that a refused one has something it could wrongly overwrite.
  ASSERT_TRUE(ModelSetCoordSystem(model, 25832));
  for (const int code : {99999, -5}) {
    SCOPED_TRACE(code);
    clearPrinted();
    EXPECT_FALSE(ModelSetCoordSystem(model, code));
    EXPECT_EQ(printed(), L"\nqor-ERR: _ModelSetCoordSystem: undefined type " + std::to_wstring(code));
    EXPECT_EQ(ModelGetCoordSystem(model), 25832);
  }
  // 0 is accepted although no definition stands behind it: it removes the stored code.
  EXPECT_TRUE(ModelSetCoordSystem(model, 0)) << "no system at all";
  EXPECT_EQ(ModelGetCoordSystem(model), 0);
}

TEST_F(CoordSystemExports, TheGeographicLocationAnswersUntilTheDrawingHasACode) {
  EXPECT_EQ(ModelGetCoordSystem(model), 0);
  qortest::addGeoLocation(document->database(), L"ETRS89.UTM-32N");
  // Nothing is stored yet; the code is derived from the coordinate system name in the geographic
  // location.
  EXPECT_EQ(ModelGetCoordSystem(model), 25832);
  EXPECT_TRUE(ModelSetCoordSystem(model, 25832)) << "the same code changes nothing";
  // A stored code takes precedence over the location, which still names the other system.
  EXPECT_TRUE(ModelSetCoordSystem(model, 31467));
  EXPECT_EQ(ModelGetCoordSystem(model), 31467);
}

TEST_F(CoordSystemExports, AGridChoiceThatDoesNotFitTheNewCodeIsCleared) {
  // Country, region and grid file are taken without a check while the drawing has no code; these
  // names are invented.
  EXPECT_TRUE(ModelSetCoordCountry(model, "Nirgendland"));
  EXPECT_TRUE(ModelSetCoordRegion(model, "Mitte"));
  EXPECT_TRUE(ModelSetCoordGridFile(model, "kein.gsb"));
  char text[32];
  EXPECT_EQ(ModelGetCoordGridFile(model, text), 9) << "stored as given";
  EXPECT_STREQ(text, "kein.gsb");
  // Changing the code from 0 to 25832 tests the stored choice against the new system. Size 1 in
  // the checks below means that each text is empty again.
  ASSERT_TRUE(ModelSetCoordSystem(model, 25832));
  EXPECT_EQ(ModelGetCoordCountry(model, nullptr), 1);
  EXPECT_EQ(ModelGetCoordRegion(model, nullptr), 1);
  EXPECT_EQ(ModelGetCoordGridFile(model, nullptr), 1);
  int unknown = 0;
  // The address of a local variable is no model: the call must fail and also leave no lock behind.
  EXPECT_FALSE(ModelSetCoordSystem(&unknown, 25832));
  EXPECT_EQ(data()->GetLockCount(), 0);
}

using CoordSystemModules = qortest::ModulHostShell;

// Each running module of the drawing hears of a new code once; the modules of
// another drawing hear nothing, and the same code tells no one.
TEST_F(CoordSystemModules, ANewCodeTellsTheRunningModulesOfTheDrawing) {
  acad::AcApDocument* other = acad::acDocManagerPtr()->newDocument();
  // Module 8 is started before module 3, yet the events are expected for 3 first, so the order of
  // notification is not the order of starting.
  ASSERT_TRUE(_StartApp(document, 8, L""));
  ASSERT_TRUE(_StartApp(document, 3, L""));
  ASSERT_TRUE(_StartApp(other, 3, L""));
  const ModelHandle model = GetBaseModelHandle(document);
  // Collects the module name and model of each event 1050. The code is in the first four bytes of
  // the message, so shorter ones are passed over before the cast.
  const auto heard = [] {
    std::vector<std::pair<std::string, void*>> events;
    for (const modjournal::Call& call : modjournal::calls())
      if (call.entry == "ModulEvent" && call.message.size() >= 4 && *reinterpret_cast<const int32_t*>(call.message.data()) == 1050)
        events.emplace_back(call.module, call.model);
    return events;
  };
  // The journal also holds the calls from starting the modules, so it is emptied before each step
  // that is counted.
  modjournal::calls().clear();
  ASSERT_TRUE(ModelSetCoordSystem(model, 25832));
  const auto events = heard();
  ASSERT_EQ(events.size(), 2u);
  // The model is compared as well as the name, because qorMod03 runs in both drawings and just the
  // model tells them apart.
  EXPECT_EQ(events[0], std::make_pair(std::string("qorMod03"), _ModelFind(document, 3, false)));
  EXPECT_EQ(events[1], std::make_pair(std::string("qorMod08"), _ModelFind(document, 8, false)));
  modjournal::calls().clear();
  ASSERT_TRUE(ModelSetCoordSystem(model, 25832));
  // ModelSetWindParams takes a code too; the same code stays silent on this path as well.
  ASSERT_TRUE(ModelSetWindParams(model, 0, 25832, 2, 0, false));
  EXPECT_TRUE(heard().empty());
  ASSERT_TRUE(ModelSetWindParams(model, 0, 31467, 2, 0, false));
  EXPECT_EQ(heard().size(), 2u) << "the units' call tells them as well";
  // The modules are stopped while their documents are still there, the one in the second drawing
  // included.
  _StopApp(document, 3, false);
  _StopApp(document, 8, false);
  _StopApp(other, 3, false);
}

using UnitsExports = CoordSystemExports;

TEST_F(UnitsExports, WindParamsSetTheUnitsAndTheyReadBackInInterfaceCodes) {
  // The unit passed in, the host's insertion unit it becomes, and the interface code read back
  // from that.
  struct Case {
    uint8_t unit;
    int insUnits;
    uint8_t readBack;
  };
  // 3 and 9 are not supported: the call still succeeds and stores 0, and 0 reads back as code 2,
  // so these two do not survive the way there and back.
  const Case cases[] = {{0, 4, 0}, {1, 5, 1}, {2, 6, 2}, {4, 7, 4}, {3, 0, 2}, {9, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.unit));
    EXPECT_TRUE(ModelSetWindParams(model, 0, 0, c.unit, 0, false));
    EXPECT_EQ(document->database()->insunits(), c.insUnits);
    EXPECT_EQ(ModelGetConstructionUnits(model), c.readBack);
  }
  struct Mode {
    uint8_t mode;
    uint8_t readBack;
  };
  // An unknown mode such as 5 falls back to 0.
  for (const Mode& m : {Mode{0, 0}, Mode{1, 1}, Mode{2, 2}, Mode{5, 0}}) {
    SCOPED_TRACE(int(m.mode));
    EXPECT_TRUE(ModelSetWindParams(model, 0, 0, 2, m.mode, true));
    EXPECT_EQ(ModelGetAngleMode(model), m.readBack);
    EXPECT_TRUE(ModelGetAngleClockwise(model));
  }
  // With unit code 2 a scale of 500 is stored as 1000 / 500 = 2; ModelGetScale turns it back into
  // 500.
  ModelSetWindParams(model, 500, 0, 2, 0, false);
  EXPECT_DOUBLE_EQ(acadGetVarAsDouble(document->database(), L"CANNOSCALEVALUE"), 2);
  EXPECT_FALSE(ModelGetAngleClockwise(model));
  ModelSetWindParams(model, 0, 0, 2, 0, false);
  EXPECT_DOUBLE_EQ(ModelGetScale(model), 500) << "scale 0 leaves the annotation scale";
  // A code of 0 in the calls before left the system alone; 25832 is stored as ModelSetCoordSystem
  // would do it.
  ModelSetWindParams(model, 0, 25832, 2, 0, false);
  EXPECT_EQ(ModelGetCoordSystem(model), 25832);
}

// The Rel functions just change the unit. The Abs functions also change direction and zero: in
// mode 2, 0 degrees shows as 100 and 180 degrees as 90 - 180 = -90, which is 270 degrees or 300
// units of a circle of 400.
TEST_F(UnitsExports, AnglesConvertBetweenDegreesAndTheDrawingsUnit) {
  constexpr double kPi = 3.141592653589793;
  struct Case {
    uint8_t mode;
    double (*convert)(ModelHandle, double);
    double value, expected;
  };
  // In mode 0 the two Abs functions differ: -30 is displayed unchanged, but read back it is
  // brought into one turn and gives 330. In mode 1 a full turn of 2 pi reads as 0.
  const Case cases[] = {
      {2, AngleGradToDisplayRel, 90, 100},   {2, AngleDisplayToGradRel, 100, 90},
      {2, AngleGradToDisplayAbs, 90, 0},     {2, AngleGradToDisplayAbs, 0, 100},
      {2, AngleGradToDisplayAbs, 180, 300},  {2, AngleGradToDisplayAbs, 450, 0},
      {2, AngleDisplayToGradAbs, 100, 0},    {2, AngleDisplayToGradAbs, 0, 90},
      {2, AngleDisplayToGradAbs, 300, 180},  {0, AngleGradToDisplayAbs, -30, -30},
      {0, AngleDisplayToGradAbs, -30, 330},  {1, AngleDisplayToGradAbs, 2 * kPi, 0},
      {1, AngleGradToDisplayRel, 180, kPi},  {1, AngleDisplayToGradRel, kPi / 2, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " value " << c.value);
    // The conversions take the mode from the drawing, so it is set before each case.
    ASSERT_TRUE(ModelSetWindParams(model, 0, 0, 2, c.mode, false));
    EXPECT_NEAR(c.convert(model, c.value), c.expected, 1e-9);
  }
  int unknown = 0;
  EXPECT_DOUBLE_EQ(AngleGradToDisplayAbs(&unknown, 90), 90) << "an unknown model reads degrees";
}

TEST_F(UnitsExports, TheUserCoordinateSystemWrittenBackIsUnchanged) {
  // Turned by 90 degrees and moved off the origin, so that swapped axes or a lost offset would
  // show.
  const TCADVec3 origin{100, 200, 0}, xAxis{0, 1, 0}, yAxis{-1, 0, 0};
  ASSERT_TRUE(ModelSetADKS(model, &origin, &xAxis, &yAxis));
  TCADVec3 o, x, y;
  ASSERT_TRUE(ModelGetADKS(model, &o, &x, &y));
  // Writes back exactly what was read; a conversion done on one side alone would shift or turn the
  // system at this second pass.
  ASSERT_TRUE(ModelSetADKS(model, &o, &x, &y));
  TCADVec3 o2, x2, y2;
  ASSERT_TRUE(ModelGetADKS(model, &o2, &x2, &y2));
  for (const auto& [read, expected] : {std::pair{o2, origin}, {x2, xAxis}, {y2, yAxis}}) {
    EXPECT_DOUBLE_EQ(read.x, expected.x);
    EXPECT_DOUBLE_EQ(read.y, expected.y);
    EXPECT_DOUBLE_EQ(read.z, expected.z);
  }
  // Its dot product with the x axis {0, 1, 0} is 1 and not 0, so the axes are not perpendicular
  // and the system is refused with a printed message.
  const TCADVec3 skew{1, 1, 0};
  clearPrinted();
  EXPECT_FALSE(ModelSetADKS(model, &origin, &xAxis, &skew));
  EXPECT_NE(printed().find(L"ModelSetADKS: error set Ucs ("), std::wstring::npos) << printed();
  int unknown = 0;
  EXPECT_FALSE(ModelGetADKS(&unknown, &o, &x, &y));
  EXPECT_EQ(data()->GetLockCount(), 0);
}

}  // namespace
