// cadhost's civil directive: a surface from an XYZ file listed with its
// points and triangles and the corners of one triangle, a network from the
// parts catalogue, Civil 3D off.
#include <gtest/gtest.h>

#include <string>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

// Runs cadhost on scripts of civil directives and judges them by the exit code and standard error.
// The scripts check much of this themselves: an expect line that finds no match in the host's
// output makes the run fail. The host starts in the source folder because the scripts name their
// test data by relative paths, and its registry store lies in the folder of the calling test,
// which has to outlive the run. One test builds a drawing and reads it back; the other gives a
// fresh host one faulty line at a time.
qortest::ProgramResult runCadhost(const qortest::TempFolder& folder, const std::string& script) {
  // With && the host does not start if the change of folder fails, so a wrong folder shows as a
  // failed run and not as missing data.
  return qortest::runProgram(
      "cd '" QOR_SOURCE_DIR "' && QOR_REGISTRY_FILE='" + folder.file("registry.txt") + "' '" CADHOST_PATH "'", script);
}

TEST(CadhostCivil, SurfacesNetworksAndTheListing) {
  qortest::TempFolder folder;
  // The numbers fit a full grid: 51 x 51 points are 2601, and 50 x 50 squares with two triangles
  // each are 5000. The point (25, 25) lies on the edge from (24, 26) to (26, 24), where x + y is
  // 50, so both triangles touch it and the answer depends on which comes first. Since expect goes
  // on behind its last match, the expect lines follow the order of the listing, and the final one
  // needs the listing printed after open.
  const qortest::ProgramResult result = runCadhost(folder,
                                                   "new\n"
                                                   "civil on\n"
                                                   "civil surface Gelände tests/data/civil/bowl.xyz\n"
                                                   "civil parts tests/data/civil/parts.txt\n"
                                                   "civil network Kanalnetz\n"
                                                   "civil structure Kanalnetz S1 10,10,100 101 98\n"
                                                   "civil pipe Kanalnetz H1 10,10,99 50,10,98.5\n"
                                                   "civil alignment Achse 0 0,0 100,0 100,100\n"
                                                   "civil list\n"
                                                   "expect \"Gelände: 2601 Punkte, 5000 Dreiecke\"\n"
                                                   "expect \"Achsen: 1\"\n"
                                                   "expect \"Netze: 1\"\n"
                                                   // (25, 25) lies on the diagonal of a grid square:
                                                   // the first of its two triangles.
                                                   "civil triangles Gelände 25 25\n"
                                                   "expect \"Dreieck: 26.000,26.000,102.304 24.000,26.000,102.504 "
                                                   "26.000,24.000,102.504\"\n"
                                                   "save " +
                                                       folder.file("civil.dwg") +
                                                       "\n"
                                                       "open " +
                                                       folder.file("civil.dwg") +
                                                       "\n"
                                                       "civil list\n"
                                                       "expect \"Gelände: 2601 Punkte, 5000 Dreiecke\"\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
}

TEST(CadhostCivil, ContentNeedsValidInput) {
  qortest::TempFolder folder;
  // Each line runs in an empty drawing. The pipe therefore has no network Kanalnetz to join, and
  // no surface Gelände exists for the first triangle query, while the second fails earlier because
  // x is no number.
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"civil surface X /nonexistent.xyz", "cannot read /nonexistent.xyz"},
      {"civil pipe Kanalnetz H1 0,0,0 1,1,1", "the drawing took nothing"},
      {"civil alignment A 0 0,0 x,1", "not a point: x,1"},
      {"civil frobnicate", "usage: civil"},
      {"civil triangles Gelände 25 25", "no triangle of Gelände under 25 25"},
      {"civil triangles Gelände x 25", "usage: civil"},
  };
  for (const auto& c : cases) {
    // The two lines in front succeed by themselves, as the test above shows, so a failure belongs
    // to the line under test.
    const qortest::ProgramResult result = runCadhost(folder, std::string("new\ncivil on\n") + c.line + "\n");
    EXPECT_NE(result.exitCode, 0) << c.line;
    // Looks for the reason alone and leaves the prefix with the line number open.
    EXPECT_NE(result.errors.find(c.error), std::string::npos) << c.line << ": " << result.errors;
  }
}

}  // namespace
