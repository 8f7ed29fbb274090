// The reference system of the cadastral data against the drawing's: equal
// systems without transformation, the Gauss-Krueger strip offset, the NTv2
// grid BETA2007 of the installation against cs2cs with the same grid in both
// directions, and the message with its once-per-process box when no grid can
// be set up.
#include <cmath>
#include <string>
#include <vector>

#include "NasFixture.h"
#include "elements/ModelFunctions.h"
#include "geotrans/GeoTrans.h"
#include "geotrans/ModelCoordSystem.h"
#include "geotrans/ProjPeers.h"
#include "foundation/qorPaths.h"

namespace {

using namespace nastest;
using NasCrs = NasShell;

// Sets the drawing's coordinate system, lets CheckAlkisCrs compare it with the name of the data's
// system, and then reads the outcome from the two transforms, the strip flag, the codes and the
// messages. TransformPoint is run in both directions: true leads from the drawing to the cadastral
// data, false back to the drawing. The document, the stored transforms and the recorded messages
// are shared state, so the system is set before the check and old messages are cleared before it.
constexpr const char* kGk3Grid =
    "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m +nadgrids=BETA2007.gsb";
// Only a part of the message about a display that is not possible, enough to find it whatever the
// codes in it are.
constexpr const wchar_t* kNoDisplay = L"ALKIS-Koordinatensystem";

TEST_F(NasCrs, EqualSystemsNeedNoTransformationOnlyTheStripOffset) {
  struct Case {
    // With 0 in place of a code no transformation is expected either, and the strip offset then
    // follows from the data's system alone.
    int project;
    const wchar_t* alkis;
    bool gk;
    // The same point on both sides. In strip 3 the drawing's easting 3456789 less 3000000 gives
    // the cadastral 456789; without a strip both are equal.
    double drawingX, alkisX;
  } cases[] = {
      {25832, L"ETRS89_UTM32", false, 456789.0, 456789.0},
      {31467, L"DE_DHDN_3GK3_BW100", true, 3456789.0, 456789.0},
      {0, L"DE_DHDN_3GK3_BW100", true, 3456789.0, 456789.0},
      {0, L"ETRS89_UTM32", false, 456789.0, 456789.0},
  };
  // All cases run on one document, so the last one also shows that the strip flag left by the
  // Gauss-Krueger case before it is taken back.
  for (const Case& c : cases) {
    ASSERT_TRUE(_ModelSetCoordSystem(document, c.project)) << c.project;
    clearMessages();
    nas()->CheckAlkisCrs(c.alkis);
    EXPECT_EQ(nas()->GetDataTransform(), nullptr) << c.alkis;
    EXPECT_EQ(nas()->GetLocalCrsTransform(), nullptr) << c.alkis;
    EXPECT_EQ(nas()->GetDataCrsIsGk(), c.gk) << c.alkis;
    EXPECT_FALSE(messaged(kNoDisplay)) << c.alkis;
    // The values are whole numbers that a double holds exactly, which is why the results are
    // compared without a tolerance.
    double x = c.drawingX, y = 5400000.0;
    EXPECT_TRUE(nas()->TransformPoint(x, y, true));
    EXPECT_EQ(x, c.alkisX) << c.alkis;
    EXPECT_EQ(y, 5400000.0);
    EXPECT_TRUE(nas()->TransformPoint(x, y, false));
    EXPECT_EQ(x, c.drawingX) << c.alkis;
  }
  nas()->ResetCrsTransformation();
  EXPECT_FALSE(nas()->GetDataCrsIsGk());
  EXPECT_EQ(nas()->GetProjectCrsCode(), -1);
  EXPECT_EQ(nas()->GetDataCrsCode(), -1);
}

// Gauss-Krueger data in a UTM drawing: the strip number is put before the
// easting ahead of the grid and taken off after the way back, so window,
// envelope and picked point reach the cadastral data in its own coordinates.
TEST_F(NasCrs, GaussKruegerDataInAUtmDrawingGoThroughTheGrid) {
  // System, country, region and grid file all have to be in place before CheckAlkisCrs, which gets
  // nothing but the name of the data's system.
  ASSERT_TRUE(_ModelSetCoordSystem(document, 25832));
  ASSERT_TRUE(_ModelSetCoordCountry(database(), L"DE"));
  ASSERT_TRUE(_ModelSetCoordRegion(database(), L"Bundeseinheitliches Transformationsgitter BeTA2007"));
  ASSERT_TRUE(_ModelSetCoordGridFile(database(), L"BETA2007"));
  clearMessages();
  nas()->CheckAlkisCrs(L"DE_DHDN_3GK3_BW100");
  ASSERT_NE(nas()->GetDataTransform(), nullptr) << win::Utf8FromWide(_GetNTv2Dir().GetWideText());
  EXPECT_EQ(nas()->GetDataTransform()->GetSystem(), gtNTv2);
  EXPECT_EQ(nas()->GetDataCrsCode(), 31467);
  EXPECT_FALSE(messaged(kNoDisplay));

  // Cadastral eastings without the strip number, near 8.3 E, 50 N.
  const std::vector<gttest::XY> alkis = {{447000.0, 5538000.0}, {452345.6, 5541234.5}, {438765.4, 5529876.5}};
  // The projection text has a false easting of 3500000, so cs2cs needs the strip number that
  // TransformPoint adds by itself: 447000 becomes 3447000, which is 53 km west of the 9 degree
  // meridian.
  std::vector<gttest::XY> prefixed;
  for (const gttest::XY& p : alkis) prefixed.push_back({p.x + 3000000.0, p.y});
  const std::vector<gttest::XY> expected = gttest::cs2cs(kGk3Grid, "EPSG:25832", prefixed);
  // Fatal, because the loop indexes both lists with the same counter.
  ASSERT_EQ(expected.size(), alkis.size());
  for (std::size_t i = 0; i < alkis.size(); ++i) {
    double x = alkis[i].x, y = alkis[i].y;
    ASSERT_TRUE(nas()->TransformPoint(x, y, false));
    EXPECT_NEAR(x, expected[i].x, 0.001) << i;
    EXPECT_NEAR(y, expected[i].y, 0.001) << i;
    // x and y now hold the UTM result, so the way back starts from the module's own output and has
    // to end within a millimetre of the start.
    ASSERT_TRUE(nas()->TransformPoint(x, y, true));
    EXPECT_NEAR(x, alkis[i].x, 0.001) << i << ": back to the cadastral easting";
    EXPECT_NEAR(y, alkis[i].y, 0.001) << i;
  }
}

TEST_F(NasCrs, ADrawingInALocalSystemGetsOnlyTheLocalTransformation) {
  ASSERT_TRUE(_ModelSetCoordSystem(document, 25832));
  _ModelSetLocalCrs(database(), true);
  // The base code equals the code of the data's system, so no grid is needed and the local step is
  // the only one left.
  data()->SetTransLCrsParams(25832, 0.87, 0.16, 1000.0, 2000.0, 0.0);
  clearMessages();
  nas()->CheckAlkisCrs(L"ETRS89_UTM32");
  EXPECT_EQ(nas()->GetDataTransform(), nullptr);
  ASSERT_NE(nas()->GetLocalCrsTransform(), nullptr);
  EXPECT_EQ(nas()->GetProjectCrsCode(), 25832) << "the local system's base code";
  EXPECT_FALSE(messaged(kNoDisplay));
  double x = 456789.0, y = 5400000.0;
  ASSERT_TRUE(nas()->TransformPoint(x, y, false));
  // Without a real shift the round trip below would also succeed with a transform that does
  // nothing.
  EXPECT_GT(std::abs(x - 456789.0) + std::abs(y - 5400000.0), 1.0) << "into the local system";
  ASSERT_TRUE(nas()->TransformPoint(x, y, true));
  EXPECT_NEAR(x, 456789.0, 0.001);
  EXPECT_NEAR(y, 5400000.0, 0.001);
}

TEST_F(NasCrs, WithoutAGridTheOperatorIsToldOncePerProcess) {
  ASSERT_TRUE(_ModelSetCoordSystem(document, 31467));
  // Both passes belong in one test because the box appears once per process, while the message is
  // expected each time. Pass 0 needs to be the first failure of this kind in the process.
  for (int pass = 0; pass < 2; ++pass) {
    clearMessages();
    // Drops the boxes recorded so far, so that boxes() below holds only those of this call.
    win::Recorder::clear();
    nas()->CheckAlkisCrs(L"ETRS89_UTM32");
    EXPECT_EQ(nas()->GetDataTransform(), nullptr);
    EXPECT_TRUE(messaged(L"Mit dem ALKIS-Koordinatensystem <EPSG: 25832> ist eine korrekte Darstellung im "
                         L"Projektkoordinatensystem <EPSG: 31467> nicht möglich."));
    const std::vector<std::wstring> shown = boxes();
    if (pass == 0)
      EXPECT_EQ(shown, std::vector<std::wstring>{L"[Information] Das Koordinatensystem des Projektes muß mit Hilfe "
                                                 L"der \"Projekteigenschaften\" vollständig festgelegt werden."});
    else
      EXPECT_TRUE(shown.empty()) << "the box only the first time";
    double x = 456789.0, y = 5400000.0;
    EXPECT_TRUE(nas()->TransformPoint(x, y, false));
    EXPECT_EQ(x, 456789.0) << "no transformation, no strip";
  }
}

}  // namespace
