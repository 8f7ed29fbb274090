// The transformation run: construction by system, the engine step and the
// offsets, vectors and angles, names, captions, ids and counters.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "crs/ntv2/CrsNTv2R.h"
#include "crs/ntv2/CrsTguRp.h"
#include "crs/plane/CrsLtkSa.h"
#include "crs/plane/Trans2D6P.h"
#include "geotrans/GeoTrans.h"

namespace {

std::unique_ptr<TGeoTrans> makeRun(int system) {
  return std::unique_ptr<TGeoTrans>(CreateGeoTrans(nullptr, system, qorString()));
}

// A six-parameter run that moves every point by (1, 1).
std::unique_ptr<TGeoTrans> shiftRun() {
  // With both scales 1 and both angles 0 only the shift is left of the six parameters, so (5, 6)
  // becomes (6, 7). The check is an EXPECT because an ASSERT cannot be used in a function that
  // returns a value.
  auto run = makeRun(gtSixParams);
  EXPECT_TRUE(SetSixParams(run.get(), 1.0, 1.0, 1.0, 1.0, 0.0, 0.0));
  return run;
}

// An engine whose step answers a chosen number of values.
class CountedEngine : public CRS::CrsLtkSa {
 public:
  // The count must lie between 0 and 3: answer() reads from an array of three, and a larger count
  // would run past its end.
  explicit CountedEngine(int values) : values_(values) {}
  // Forward adds (10, 20) and the inverse subtracts it, so sign and axis can both be read from the
  // result.
  CRS::DoubleArray doTrans(double x, double y) const override { return answer(x + 10.0, y + 20.0); }
  CRS::DoubleArray doTransInv(double x, double y) const override { return answer(x - 10.0, y - 20.0); }

 private:
  CRS::DoubleArray answer(double x, double y) const {
    CRS::DoubleArray result;
    // The 99 is a marker: it would turn up in a coordinate if the run took the third value for x
    // or y.
    const double values[3] = {x, y, 99.0};
    for (int i = 0; i < values_; ++i) result.Add(values[i]);
    return result;
  }
  int values_;
};

// A run of system 1 whose engine is the given one.
std::unique_ptr<TGeoTrans> runWith(CRS::CrsLtkSa* engine) {
  // Takes ownership of the engine. The one built by makeRun is deleted first, since overwriting
  // the pointer would leak it; the system stays 1, so the steps go to ltkSaEngine.
  auto run = makeRun(gtLtkSa);
  delete run->ltkSaEngine;
  run->ltkSaEngine = engine;
  return run;
}

TEST(GeoTransRun, EachSystemOwnsItsEngineOnly) {
  struct Case {
    int system;
    bool local, ltkSa, ntv2, passPoints, sixParams, projConv;
  } cases[] = {
      {0, true, false, false, false, false, false},
      {1, false, true, false, false, false, false},
      {2, false, false, true, false, false, false},
      {3, false, false, false, true, false, false},
      {4, false, false, false, false, true, false},
      {5, false, false, false, false, false, true},
      {7, false, false, false, false, false, false},
      {0x104, false, false, false, false, true, false},  // only the low byte counts
  };
  for (const Case& c : cases) {
    auto run = makeRun(c.system);
    SCOPED_TRACE(c.system);
    // The stored system is the masked one: 0x104 & 0xFF = 4, so that case must also get the
    // six-parameter engine.
    EXPECT_EQ(run->system, c.system & 0xFF);
    EXPECT_EQ(run->localCrsEngine != nullptr, c.local);
    EXPECT_EQ(run->ltkSaEngine != nullptr, c.ltkSa);
    EXPECT_EQ(run->ntv2Engine != nullptr, c.ntv2);
    // System 2 is the one case with two engines, the NTv2 grid and the state grid; the selected
    // country and part decide between them at the step.
    EXPECT_EQ(run->stateGridEngine != nullptr, c.ntv2);
    EXPECT_EQ(run->passPointEngine != nullptr, c.passPoints);
    EXPECT_EQ(run->sixParamEngine != nullptr, c.sixParams);
    EXPECT_EQ(run->projConvEngine != nullptr, c.projConv);
    EXPECT_EQ(run->passExponent, 3);
    EXPECT_FALSE(run->useOffsets);
    // -1 means that no country is selected yet; 0 would already be the first entry of the list.
    EXPECT_EQ(run->countryIndex, -1);
  }
}

TEST(GeoTransRun, FolderGetsItsSeparatorAndDeleteNullsTheHandle) {
  // A raw pointer here, because DeleteGeoTrans takes its address, destroys the run and sets it to
  // null; a unique_ptr would delete a second time.
  TGeoTrans* run = CreateGeoTrans(nullptr, gtNTv2, qorString("/grids"));
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->ntv2Folder.EndsWith("/", true) || run->ntv2Folder.EndsWith("\\", true));
  EXPECT_EQ(run->GetDocument(), nullptr);
  DeleteGeoTrans(&run);
  EXPECT_EQ(run, nullptr);
  DeleteGeoTrans(&run);     // a null run
  DeleteGeoTrans(nullptr);  // a null address
  auto empty = makeRun(gtNTv2);
  // An empty folder stays empty and gets no separator, unlike "/grids" above.
  EXPECT_TRUE(empty->ntv2Folder.IsEmpty());
}

TEST(GeoTransRun, RunWithoutEngineFailsEveryStepAndLeavesThePoint) {
  auto run = makeRun(7);
  for (bool inverse : {false, true}) {
    acad::AcGePoint3d point(5.0, 6.0, 7.0);
    EXPECT_FALSE(run->TransformPoint(point, inverse));
    EXPECT_EQ(point, acad::AcGePoint3d(5.0, 6.0, 7.0));
    // GetLastError empties the message as it returns it, so the second call gives an empty string.
    // Reading the field lastError, as other tests do, leaves the message in place.
    EXPECT_EQ(run->GetLastError(), "Koordinaten wurden nicht transformiert");
    EXPECT_EQ(run->GetLastError(), "") << "the error is handed out once";
  }
  // A six-parameter run before its parameters fails the same way.
  auto unset = makeRun(gtSixParams);
  // Starts from values other than zero, so that a failed step which cleared its outputs would be
  // noticed.
  double x = 1.0, y = 2.0;
  EXPECT_FALSE(unset->TransformPoint(x, y, false));
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 2.0);
}

TEST(GeoTransRun, EngineResultOfOneValueFailsOfThreeUsesTwo) {
  // One value is too few for a point: the step must fail without writing even the x it did
  // receive.
  auto run = runWith(new CountedEngine(1));
  double x = 1.0, y = 2.0;
  EXPECT_FALSE(run->TransformPoint(x, y, false));
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(run->lastError, "Koordinaten wurden nicht transformiert");

  delete run->ltkSaEngine;
  run->ltkSaEngine = new CountedEngine(3);
  // The message of the failed step is still there, as the field was read directly. Without
  // emptying it the last check would see the old text.
  run->lastError.Empty();
  ASSERT_TRUE(run->TransformPoint(x, y, false));
  EXPECT_EQ(x, 11.0);
  EXPECT_EQ(y, 22.0);
  EXPECT_EQ(run->lastError, "") << "success leaves the error as it was";
}

// Grid engines whose steps move by a known amount, to see which one runs.
template <class Engine>
struct ShiftingEngine : Engine {
  // Moves x alone, by plus shift forward and minus shift inverse; y passes through.
  double shift;
  explicit ShiftingEngine(double s) : shift(s) {}
  CRS::DoubleArray doTrans(double x, double y) const override { return CRS::makeResult(x + shift, y); }
  CRS::DoubleArray doTransInv(double x, double y) const override { return CRS::makeResult(x - shift, y); }
};

// The grid engine's point forms, which the run's steps take, move alike.
struct ShiftingGrid : ShiftingEngine<CRS::CrsNTv2R> {
  using ShiftingEngine::ShiftingEngine;
  // The run's grid steps call this form with its bool and output references, so overriding doTrans
  // alone would not reach them.
  bool doTransPoint(double x, double y, double& outX, double& outY) const override {
    outX = x + shift;
    outY = y;
    return true;
  }
  bool doTransInvPoint(double x, double y, double& outX, double& outY) const override {
    outX = x - shift;
    outY = y;
    return true;
  }
};

TEST(GeoTransRun, GridRunsPickTheirEngineAndItsDirection) {
  auto run = makeRun(gtNTv2);
  delete run->ntv2Engine;
  delete run->stateGridEngine;
  // The shifts 1 and 100 tell the engines apart by size, and the sign of the result tells the
  // direction.
  run->ntv2Engine = new ShiftingGrid(1.0);
  run->stateGridEngine = new ShiftingEngine<CRS::CrsTguRp>(100.0);
  run->countries.Add("DE");
  run->countries.Add("AT");
  run->parts.Add("07_RP");
  // Index 1 is AT, which goes to the NTv2 engine. Index 0 is DE, which together with part 07_RP
  // goes to the state grid engine.
  run->countryIndex = 1;
  run->partIndex = 0;
  struct Case {
    int country;
    bool reverse, inverse;
    double x;
  } cases[] = {
      {1, false, false, 1.0},   {1, false, true, -1.0},   {1, true, false, -1.0},   {1, true, true, 1.0},
      {0, false, false, 100.0}, {0, false, true, -100.0}, {0, true, false, -100.0}, {0, true, true, 100.0},
  };
  for (const Case& c : cases) {
    run->countryIndex = c.country;
    // The reverse flag and the inverse argument cancel each other: the inverse step is taken when
    // exactly one is set. For country 0, reverse alone gives -100, reverse with inverse gives
    // +100.
    run->ntv2Reverse = c.reverse;
    double x = 0.0, y = 0.0;
    ASSERT_TRUE(run->TransformPoint(x, y, c.inverse));
    EXPECT_EQ(x, c.x) << c.country << c.reverse << c.inverse;
  }
}

TEST(GeoTransRun, OffsetsGoAroundTheEngineInBothDirections) {
  auto run = shiftRun();
  // The first pair is added before the engine, the second subtracted after it: x = 0 + 100 + 1 -
  // 10 = 91 and y = 0 + 200 + 1 - 20 = 181.
  run->SetOffsets(100.0, 200.0, 10.0, 20.0);
  acad::AcGePoint3d point(0.0, 0.0, 3.0);
  ASSERT_TRUE(run->TransformPoint(point, false));
  EXPECT_EQ(point, acad::AcGePoint3d(91.0, 181.0, 3.0));
  // Inverse: the same offsets added before and subtracted after the inverse step.
  ASSERT_TRUE(run->TransformPoint(point, true));
  // Not a way back to (0, 0), because the offsets keep their roles: x = 91 + 100 - 1 - 10 = 180
  // and y = 181 + 200 - 1 - 20 = 360.
  EXPECT_EQ(point, acad::AcGePoint3d(180.0, 360.0, 3.0));
  // Sets the offsets to zero but leaves useOffsets on, so the next step yields the bare shift, 180
  // + 1 = 181.
  run->ResetOffsets();
  EXPECT_TRUE(run->useOffsets);
  ASSERT_TRUE(run->TransformPoint(point, false));
  EXPECT_EQ(point, acad::AcGePoint3d(181.0, 361.0, 3.0));
  double x = 0.0, y = 0.0;
  ASSERT_TRUE(run->TransformForward(5.0, 6.0, x, y)) << "the plain step takes no offsets";
  EXPECT_EQ(x, 6.0);
  EXPECT_EQ(y, 7.0);
}

TEST(GeoTransRun, PointsStopAtTheFirstFailure) {
  auto run = runWith(new CountedEngine(2));
  qorArray<acad::AcGePoint2d> points;
  for (int i = 0; i < 4; ++i) points.Add(acad::AcGePoint2d(i, i));
  ASSERT_TRUE(run->TransformPoints(points, false));
  EXPECT_EQ(points[3], acad::AcGePoint2d(13.0, 23.0));
  qorArray<acad::AcGePoint3d> none;
  // An empty array has nothing that could fail and counts as success.
  EXPECT_TRUE(run->TransformPoints(none, false));

  // An engine that fails from the third point on: the rest stays.
  qorArray<acad::AcGePoint3d> three;
  for (int i = 0; i < 4; ++i) three.Add(acad::AcGePoint3d(i, i, i));
  struct FailAfter : CRS::CrsLtkSa {
    // Mutable because doTrans is const and still has to count its calls.
    mutable int calls = 0;
    CRS::DoubleArray doTrans(double x, double y) const override {
      if (++calls > 2) return CRS::DoubleArray();
      return CRS::makeResult(x + 1.0, y + 1.0);
    }
  };
  auto failing = runWith(new FailAfter);
  EXPECT_FALSE(failing->TransformPoints(three, false));
  // There is no rollback: the two points moved before the failure stay moved, so after a false
  // result the array is a mix of old and new coordinates.
  EXPECT_EQ(three[0], acad::AcGePoint3d(1, 1, 0));
  EXPECT_EQ(three[1], acad::AcGePoint3d(2, 2, 1));
  EXPECT_EQ(three[2], acad::AcGePoint3d(2, 2, 2));
  EXPECT_EQ(three[3], acad::AcGePoint3d(3, 3, 3));
}

TEST(GeoTransRun, VectorsAndAnglesFollowTheLinearPart) {
  auto run = makeRun(gtSixParams);
  // A quarter turn, scaled by 2, moved by (100, 200).
  ASSERT_TRUE(SetSixParams(run.get(), 100.0, 200.0, 2.0, 2.0, 90.0, 90.0));
  const acad::AcGePoint3d p(10.0, 20.0, 5.0);
  acad::AcGeVector3d v(1.0, 0.0, 7.0);
  // The vector (1, 0) is doubled and turned to (0, 2). The shift of (100, 200) must not appear in
  // it, and z is passed through.
  ASSERT_TRUE(run->TransformVector(p, v, false));
  EXPECT_NEAR(v.x, 0.0, 1e-9);
  EXPECT_NEAR(v.y, 2.0, 1e-9);
  EXPECT_EQ(v.z, 7.0);
  double dx = 0.0, dy = 1.0;
  ASSERT_TRUE(run->TransformDelta(p.x, p.y, dx, dy, false));
  EXPECT_NEAR(dx, -2.0, 1e-9);
  EXPECT_NEAR(dy, 0.0, 1e-9);

  struct AngleCase {
    // Angles are in degrees and results past 180 wrap to the negative side: 100 + 90 = 190 becomes
    // -170, and 120 + 90 = 210 becomes -150.
    double angle, expected;
  } angles[] = {{0.0, 90.0}, {45.0, 135.0}, {100.0, -170.0}, {-90.0, 0.0}, {120.0, -150.0}};
  for (const AngleCase& c : angles) {
    double angle = c.angle;
    ASSERT_TRUE(run->TransformAngle(p, angle, false));
    EXPECT_NEAR(angle, c.expected, 1e-9) << c.angle;
  }
  // The turn of 90 is added to the z component, 10 + 90 = 100; x and y of the rotation vector play
  // no part in the check.
  acad::AcGeVector3d rotation(0.0, 0.0, 10.0);
  ASSERT_TRUE(run->AddRotation(p, rotation, false));
  EXPECT_NEAR(rotation.z, 100.0, 1e-9);
  // Inverse turns back.
  double angle = 90.0;
  ASSERT_TRUE(run->TransformAngle(p, angle, true));
  EXPECT_NEAR(angle, 0.0, 1e-9);

  auto none = makeRun(7);
  acad::AcGeVector3d kept(1.0, 2.0, 3.0);
  EXPECT_FALSE(none->TransformVector(p, kept, false));
  EXPECT_EQ(kept, acad::AcGeVector3d(1.0, 2.0, 3.0));
  double unchanged = 33.0;
  EXPECT_FALSE(none->TransformAngle(p, unchanged, false));
  EXPECT_EQ(unchanged, 33.0);
}

TEST(GeoTransRun, CoordinateFunctionsCopyTheInputFirst) {
  auto run = shiftRun();
  const TCADVec2 input{3.0, 4.0};
  TCADVec2 output{0.0, 0.0};
  ASSERT_TRUE(ExportCoord(run.get(), input, output));
  EXPECT_EQ(output.x, 4.0);
  EXPECT_EQ(output.y, 5.0);
  // Output still holds (4, 5) from the export. The result (2, 3) is the input minus 1, which shows
  // that the call starts from the input and not from the old output.
  ASSERT_TRUE(ImportCoord(run.get(), input, output));
  EXPECT_EQ(output.x, 2.0);
  EXPECT_EQ(output.y, 3.0);
  // Cleared so that a 3 or 4 found after the failing calls can only come from the copied input.
  output = {0.0, 0.0};
  EXPECT_FALSE(ExportCoord(nullptr, input, output));
  EXPECT_EQ(output.x, 3.0) << "the input is copied also for a null run";
  auto none = makeRun(7);
  output = {0.0, 0.0};
  EXPECT_FALSE(ImportCoord(none.get(), input, output));
  EXPECT_EQ(output.y, 4.0);
}

TEST(GeoTransRun, NamesCaptionsAndIdsBySystem) {
  // An id of -1 stands for none. System 2 has no captions here because neither a grid nor codes
  // are chosen, and system 6 shows the answers for an unknown number.
  struct Case {
    int system;
    const wchar_t *name, *source, *target;
    int sourceId, targetId;
  } cases[] = {
      {0, L"Transformation lokales System", L"", L"Local CRS (lokal)", -1, 3},
      {1, L"Transformation lokales System Sachsen-Anhalt", L"Transformation lokales System Sachsen-Anhalt (Quelle)",
       L"LtkSA (lokal)", -1, 6},
      {2, L"NTv2-basierte Transformation", L"", L"", -1, -1},
      {3, L"Passpunkt-Transformation", L"Passpunkt-Transformation (Quelle)", L"Passpunkt-Transformation (Ziel)", 4, 5},
      {4, L"6-Parameter Transformation", L"6-Parameter Transformation (Quelle)", L"6-Parameter Transformation (Ziel)",
       -1, -1},
      {5, L"Projektionsumformung", L"Projektionsumformung (Quelle)", L"Projektionsumformung (Ziel)", -1, -1},
      {6, L"unbekannt", L"", L"", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    auto run = makeRun(c.system);
    EXPECT_EQ(run->GetSystemName(), c.name);
    EXPECT_EQ(GetCaption(run.get(), false), c.source);
    EXPECT_EQ(GetCaption(run.get(), true), c.target);
    // Starts at 0, which is no expected id, so the call must write both values even when it has
    // none to give.
    int source = 0, target = 0;
    run->GetCrsIds(source, target);
    EXPECT_EQ(source, c.sourceId);
    EXPECT_EQ(target, c.targetId);
  }
  EXPECT_EQ(GetCaption(nullptr, true), "");

  // The state grid of Rheinland-Pfalz, selected in the catalogue, in both directions.
  auto grid = makeRun(gtNTv2);
  // Filling the lists by hand replaces loading a catalogue; the two indices then select DE and
  // 07_RP.
  grid->countries.Add("DE");
  grid->parts.Add("07_RP");
  grid->countryIndex = 0;
  grid->partIndex = 0;
  EXPECT_EQ(grid->GetSystemName(), "bundeslandspezifische Transformation Rheinland-Pfalz");
  EXPECT_EQ(grid->GetSourceCaption(), "Rheinland-Pfalz Quelle (GK)");
  EXPECT_EQ(grid->GetTargetCaption(), "Rheinland-Pfalz Ziel (UTM)");
  int source = 0, target = 0;
  grid->GetCrsIds(source, target);
  EXPECT_EQ(source, 1);
  EXPECT_EQ(target, 2);
  grid->ntv2Reverse = true;
  EXPECT_EQ(grid->GetSourceCaption(), "Rheinland-Pfalz Quelle (UTM)");
  EXPECT_EQ(grid->GetTargetCaption(), "Rheinland-Pfalz Ziel (GK)");

  // An NTv2 grid with its codes: the catalogue names, swapped against the grid's direction.
  auto ntv2 = makeRun(gtNTv2);
  // No country is selected in this run, so the captions are built from the codes, as number, colon
  // and catalogue name.
  ntv2->gridSourceEpsg = 31467;
  ntv2->gridTargetEpsg = 25832;
  EXPECT_EQ(ntv2->GetSourceCaption(), "31467: DHDN / 3-degree Gauss-Kruger zone 3");
  EXPECT_TRUE(ntv2->GetTargetCaption().StartsWith("25832: ", true));
  ntv2->ntv2Reverse = true;
  EXPECT_TRUE(ntv2->GetSourceCaption().StartsWith("25832: ", true));
  // Reverse swaps the captions but not these ids. A caller that pairs ids with captions has to
  // take ntv2Reverse into account.
  ntv2->GetCrsIds(source, target);
  EXPECT_EQ(source, 31467) << "the ids keep the grid's own direction";
  EXPECT_EQ(target, 25832);
}

TEST(GeoTransRun, DistributionExponentAndMeanScale) {
  auto run = makeRun(gtPassPoints);
  // Indexed by the code: 2 gives 1.5, and the default code 3 gives 2.0. Codes from 7 up give 0;
  // the last slot is tried with 255, the largest value the byte holds.
  const double exponents[] = {0.0, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 0.0, 0.0};
  for (int code = 0; code < 9; ++code) {
    run->passExponent = static_cast<std::uint8_t>(code == 8 ? 255 : code);
    EXPECT_EQ(run->GetDistributionExponent(), exponents[code]) << code;
  }
  EXPECT_EQ(run->GetMeanScale(), 1.0) << "no fit yet";

  auto six = makeRun(gtSixParams);
  struct Case {
    double mx, my, scale;
  } scales[] = {{1.02, 1.02, 1.02}, {1.25, 1.0, 1.12}, {1.375, 1.0, 1.19}, {1.0, 1.0001, 1.0}, {2.0, 3.0, 2.5}};
  // The mean of the two scales is rounded to two decimals: (1.375 + 1) / 2 = 1.1875 becomes 1.19,
  // and 1.00005 becomes 1. The tie 1.125 goes to 1.12, not 1.13.
  for (const Case& c : scales) {
    ASSERT_TRUE(SetSixParams(six.get(), 0, 0, c.mx, c.my, 10, 10));
    EXPECT_DOUBLE_EQ(six->GetMeanScale(), c.scale) << c.mx << " " << c.my;
  }
  for (int system : {0, 1, 2, 5, 6, 7}) EXPECT_EQ(makeRun(system)->GetMeanScale(), 1.0) << system;
  auto noEngine = makeRun(gtSixParams);
  delete noEngine->sixParamEngine;
  // Nulled after the delete, or the run's destructor would free the engine again.
  noEngine->sixParamEngine = nullptr;
  EXPECT_EQ(noEngine->GetMeanScale(), 1.0);
}

TEST(GeoTransRun, CountersAndSmallOperations) {
  auto run = makeRun(gtSixParams);
  run->elementCount = 10;
  run->lockedCount = 2;
  run->unhandledClasses["AcDbWipeout"] = 2;
  run->unhandledClasses["AcDbOle2Frame"] = 1;
  // A null element is still counted as faulty, although it has no class to name.
  run->MarkFaulty(nullptr);
  EXPECT_EQ(run->faultyCount, 1);
  EXPECT_EQ(run->GetUnhandledCount(), 3);
  // Of 10 elements, 1 is faulty and 3 are unhandled, so 10 - 1 - 3 = 6 count as done and 1 + 3 = 4
  // as failed. The 2 locked ones enter neither figure.
  EXPECT_EQ(run->GetCount(), 6);
  EXPECT_EQ(run->GetFailedCount(), 4);
  EXPECT_EQ(run->GetLockedCount(), 2);
  // A null id is enough, as only the length of the list is checked after the reset.
  run->handledIds.Add(acad::AcDbObjectId());
  run->ResetCounters();
  EXPECT_EQ(run->GetCount(), 0);
  EXPECT_EQ(run->GetFailedCount(), 0);
  EXPECT_TRUE(run->faultyClasses.empty());
  EXPECT_EQ(run->handledIds.GetCount(), 1) << "the handled leaders are no counter";

  for (int kind = 0; kind < 28; ++kind)
    EXPECT_EQ(TGeoTrans::IsModuleTransformKind(kind), kind == 4 || kind == 10 || kind == 13) << kind;
  EXPECT_EQ(TGeoTrans::GetHalfExtent(10.0, 30.0, true), 10.0);
  EXPECT_EQ(TGeoTrans::GetHalfExtent(10.0, 30.0, false), 50.0);
  EXPECT_EQ(TGeoTrans::GetHalfExtent(0.0, 5.0, false), 5.0);
  EXPECT_TRUE(run->DoTransNothing(nullptr, nullptr, false));

  std::uint8_t circles = 9, ellipses = 9, symbols = 9;
  // The parameters are kept as bytes: 0x101 is stored as 1 and 0x203 as 3. The 9s above make sure
  // that GetParams really writes its outputs.
  run->SetParams(0x101, 2, 0x203);
  run->GetParams(circles, ellipses, symbols);
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(ellipses, 2);
  EXPECT_EQ(symbols, 3);
  // This is a six-parameter run with no NTv2 engine and empty lists, so choosing a grid must be
  // refused.
  EXPECT_FALSE(run->SetNTv2System(0, 0, 0, 31467, 25832));
}

}  // namespace
