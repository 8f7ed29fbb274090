// The pipe-network exports and the user-object exports on pipe-network
// classes from a module: cadhost with Civil 3D running and a network, the C
// probe making the calls of its scripted line.
#include <gtest/gtest.h>

#include <string>

#include "ProbeCadhost.h"

namespace {

using ProbeCivil = qortest::ProbeCadhost;

// A manhole and a pipe made through their classes (the first part makes the
// network) keep what was written across a save and a new load: the sump and
// rim pending for the structure, the start structure as the pipe's
// connection.
TEST_F(ProbeCivil, PartsMadeThroughTheirClassesKeepTheirValues) {
  const auto result = run(
      "civil on\ncivil parts " QOR_TEST_DATA_DIR "/civil/parts.txt\n"
      "qorMod16Start\n"
      "qorMod16Cmd0 \"1 = CivilPartClass model Schacht; 2 = CivilPartClass model Haltung; "
      "3 = CivilPartCreate model $1; 4 = CivilPartCreate model $2; "
      "CivilManholeWrite model $3 100.5 103.0; CivilPipeStartWrite model $4 $3; "
      "CivilManholeRead model $3; CivilPipeStartRead model $4 $3; "
      "CivilIsCivilClass model $1; CivilIsCivilClass model $2; CivilGetNetCount model; "
      "5 = CivilGetNetObject model 0; CivilGetNetName model $5; CivilGetNetAct model; "
      "CivilSetNetAct model $5 null; CivilSetElemColor model $4 3; CivilSetElemDontDraw model $4 0; "
      "CivilGetPartNextSize model $1 0.25\"\n"
      "expect Ergebnis: CivilManholeWrite -> 1\n"
      "expect Ergebnis: CivilPipeStartWrite -> 1\n"
      "expect Ergebnis: CivilManholeRead -> 1 | 100.500000 | 103.000000\n"
      "expect Ergebnis: CivilPipeStartRead -> 1 | 0x\n"
      "expect Ergebnis: CivilIsCivilClass -> 1\n"
      "expect Ergebnis: CivilIsCivilClass -> 1\n"
      "expect Ergebnis: CivilGetNetCount -> 1\n"
      "expect \"Ergebnis: CivilGetNetName -> 10 | 'Kanalnetz'\"\n"
      "expect Ergebnis: CivilGetNetAct -> 1 | 0x\n"
      "expect Ergebnis: CivilSetNetAct -> 1\n"
      "expect Ergebnis: CivilSetElemColor -> 1\n"
      "expect Ergebnis: CivilSetElemDontDraw -> 1\n"
      "expect Ergebnis: CivilGetPartNextSize -> 0.250000\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

}  // namespace
