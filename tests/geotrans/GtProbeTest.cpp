// The geo-transformation exports as a module reaches them: cadhost loads the
// kernel and the probe module, whose command calls the exports by name.
#include <gtest/gtest.h>

#include <string>

#include "ProjPeers.h"

namespace {

using gttest::runCadhost;

// Commands run in a drawing: the script opens one before the probe runs.
TEST(GtProbe, ProjectionConversionAndARunWithoutEngine) {
  // The probe keeps its handle between commands, so the lines build on one another. The forward
  // result 3341842.4267 5540028.5751 goes back through the import and must give the starting
  // point. System 7 yields a null handle, and the export after it must answer 0 instead of reusing
  // the run that init has just released. In the six-parameter case the point 1 0, turned by 30
  // degrees and shifted by 100 200, lands at 100 + cos 30° = 100.8660 and 200 + sin 30° =
  // 200.5000.
  const std::string script = std::string("load ") + KERNEL_PATH + "\nnew\nload " + GTPROBE_PATH +
                             "\n"
                             "gtProbe init 5 \"\"\nexpect GeoTransInit ok\n"
                             "gtProbe projumf 31466 31467\nexpect GTSetProjUmfParams 1\n"
                             "gtProbe export 2557000 5538000\nexpect GTExportCoord 1 3341842.4267 5540028.5751\n"
                             "gtProbe import 3341842.4267 5540028.5751\nexpect GTImportCoord 1 2557000.0000 5538000.0000\n"
                             "gtProbe caption 1\nexpect 31467: DHDN / 3-degree Gauss-Kruger zone 3\n"
                             "gtProbe caption 0\nexpect 31466: DHDN / 3-degree Gauss-Kruger zone 2\n"
                             "gtProbe init 7 \"\"\nexpect GeoTransInit null\n"
                             "gtProbe export 1 1\nexpect GTExportCoord 0\n"
                             "gtProbe init 4 \"\"\nexpect GeoTransInit ok\n"
                             "gtProbe six 100 200 1 1 30 30\nexpect GTSetTransP6Params 1\n"
                             "gtProbe export 1 0\nexpect GTExportCoord 1 100.8660 200.5000\n"
                             "gtProbe done\nexpect GeoTransDone ok\n";
  const qortest::ProgramResult result = runCadhost(script);
  // The exit code is the verdict; the streamed errors and output show which request gave another
  // answer.
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// The second set-up mixes 25832 with 31467 and is refused. The caption asked for afterwards still
// starts with 25833, the target of the set-up that worked, so a failed call must leave the earlier
// one in place.
TEST(GtProbe, FailedSetUpIsReportedOnce) {
  const std::string script = std::string("load ") + KERNEL_PATH + "\nnew\nload " + GTPROBE_PATH +
                             "\n"
                             "gtProbe init 5 \"\"\nexpect GeoTransInit ok\n"
                             "gtProbe projumf 25832 25833\nexpect GTSetProjUmfParams 1\n"
                             "gtProbe projumf 25832 31467\nexpect GTSetProjUmfParams 0\n"
                             "gtProbe error\nexpect Initialisierung für ProjUmf fehlgeschlagen.\n"
                             "gtProbe caption 1\nexpect 25833: \n";
  const qortest::ProgramResult result = runCadhost(script);
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// The shipped catalogue of the tree: DE holds the one part BETA2007.
TEST(GtProbe, TheNTv2CatalogueOfTheInstallation) {
  // NTV2_TREE_DIR is joined to its neighbours as a string literal, so it has to be defined as one,
  // quotes included. Country 0, part 0 and table 0 are indexes into the catalogue just listed;
  // table 5 is refused, and the error text then names the set-up that failed.
  const std::string script =
      std::string("load ") + KERNEL_PATH + "\nnew\nload " + GTPROBE_PATH +
      "\n"
      "gtProbe init 2 \"" NTV2_TREE_DIR
      "\"\nexpect GeoTransInit ok\n"
      "gtProbe ntv2countries\nexpect 1 DE\n"
      "gtProbe ntv2set 0 0 0 31467 25832\nexpect GTSetNTv2Table 1\n"
      "gtProbe export 3447000 5538000\nexpect GTExportCoord 1 446946.1459 5536224.7579\n"
      "gtProbe import 446946.1459 5536224.7579\nexpect GTImportCoord 1 3447000.0000 5538000.0000\n"
      "gtProbe caption 0\nexpect 31467: DHDN / 3-degree Gauss-Kruger zone 3\n"
      "gtProbe ntv2set 0 0 5 31467 25832\nexpect GTSetNTv2Table 0\n"
      "gtProbe error\nexpect Initialisierung für CrsNTv2 fehlgeschlagen.\n"
      "gtProbe done\nexpect GeoTransDone ok\n";
  const qortest::ProgramResult result = runCadhost(script);
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

}  // namespace
