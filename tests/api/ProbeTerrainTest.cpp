// The terrain-model exports from a module in cadhost: the probe builds a
// horizon of a hill from an XYZ file on a new layer and reads back its name,
// its height on the top and its contour at 105 m, one closed ring.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ProbeCadhost.h"

namespace {

using ProbeTerrain = qortest::ProbeCadhost;

TEST_F(ProbeTerrain, HorizonOfAHillFromAnXyzFileWithItsContour) {
  // 201 x 201 points of one-unit spacing, a hill of 10 m on 100 m.
  const std::string hill = folder.file("hill.xyz");
  FILE* file = std::fopen(hill.c_str(), "w");
  ASSERT_NE(file, nullptr);
  for (int x = 0; x <= 200; ++x)
    for (int y = 0; y <= 200; ++y)
      std::fprintf(file, "%d %d %.3f\n", x, y,
                   100 + 10 * std::exp(-((x - 100.0) * (x - 100.0) + (y - 100.0) * (y - 100.0)) / 2500));
  std::fclose(file);

  const std::string script =
      std::string() + "qorMod16Start\n"
      "qorMod16Cmd0 \"1 = LayerCreate model DGM-H\xC3\xBCgel 7 1 1 0 0 0 0 null null; 2 = LayerGetID $1; "
      "DgmHorizonFromXYZ model $2 '" +
      hill +
      "' null 0 1 1; DgmModelInit model; DgmHorizonNameGet model $2; DgmHorizonHeightGet model $2 100 100 0; "
      "3 = DgmHorizonContourCreate model $2 105; DgmHorizonContourPartsCount $3; DgmHorizonContourPartPoints $3 0; "
      "DgmHorizonContourFree $3\"\n"
      "expect Ergebnis: DgmHorizonFromXYZ -> 1\n"
      "expect Ergebnis: DgmModelInit -> 0\n"
      "expect \"Ergebnis: DgmHorizonNameGet -> 10 | 'DGM-H\xC3\xBCgel'\"\n"
      "expect \"Ergebnis: DgmHorizonHeightGet -> 0 | 110.000000\"\n"
      "expect Ergebnis: DgmHorizonContourCreate -> 0x\n"
      "expect Ergebnis: DgmHorizonContourPartsCount -> 1\n"
      "expect \"Ergebnis: DgmHorizonContourPartPoints -> \"\n"
      "expect \" | 1 | 105.000000\"\n"
      "expect \"Ergebnis: DgmHorizonContourFree -> - | null\"\n"
      "alerts\n"
      "expect \"alert: qor: Horizont aus 40401 Punkten erzeugt.\"\n";
  const auto result = run(script);
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// The inverted pyramid of 101 x 101 points, z = 100 + 0.1 |x - 48| +
// 0.13 |y - 45|: the flow path from (20.5, 30.25) runs in two straight legs
// into the pit (35.092), the sink's capacity is 2 h^3 / (3 * 0.1 * 0.13) with
// h = 4.8 (5671.385).
TEST_F(ProbeTerrain, FlowPathAndSinkOfAnInvertedPyramid) {
  const std::string pyramid = folder.file("pyramid.xyz");
  FILE* file = std::fopen(pyramid.c_str(), "w");
  ASSERT_NE(file, nullptr);
  for (int x = 0; x <= 100; ++x)
    for (int y = 0; y <= 100; ++y)
      std::fprintf(file, "%d %d %.3f\n", x, y, 100 + 0.1 * std::abs(x - 48) + 0.13 * std::abs(y - 45));
  std::fclose(file);

  const std::string script =
      std::string() + "qorMod16Start\n"
      "qorMod16Cmd0 \"1 = LayerCreate model DGM 7 1 1 0 0 0 0 null null; 2 = LayerGetID $1; "
      "DgmHorizonFromXYZ model $2 '" +
      pyramid +
      "' null 0 0 1; DgmModelInit model; 3 = FlowPathCreate model $2 20.5 30.25 104.6675; FlowPathValid $3; "
      "FlowPathGetLength $3; FlowPathDestroy $3; 4 = SinkCalculationCreate model $2; "
      "SinkCalculationCreate model $2; SinkCalculationFillMaxVolume $4; SinkCalculationAddVolumeAt null 1 1 1 5; "
      "SinkCalculationDestroy $4\"\n"
      "expect Ergebnis: DgmHorizonFromXYZ -> 1\n"
      "expect Ergebnis: FlowPathCreate -> 0x\n"
      "expect Ergebnis: FlowPathValid -> 1\n"
      "expect \"Ergebnis: FlowPathGetLength -> 35.092\"\n"
      "expect \"Ergebnis: FlowPathDestroy -> - | null\"\n"
      "expect Ergebnis: SinkCalculationCreate -> 0x\n"
      "expect \"Ergebnis: SinkCalculationCreate -> null\"\n"
      "expect \"Ergebnis: SinkCalculationFillMaxVolume -> 5671.38\"\n"
      "expect \"Ergebnis: SinkCalculationAddVolumeAt -> 0 | 5.000000\"\n"
      "expect \"Ergebnis: SinkCalculationDestroy -> - | null\"\n";
  const auto result = run(script);
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

}  // namespace
