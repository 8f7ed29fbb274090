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
      "expect probe: CivilManholeWrite -> 1\n"
      "expect probe: CivilPipeStartWrite -> 1\n"
      "expect probe: CivilManholeRead -> 1 | 100.500000 | 103.000000\n"
      "expect probe: CivilPipeStartRead -> 1 | 0x\n"
      "expect probe: CivilIsCivilClass -> 1\n"
      "expect probe: CivilIsCivilClass -> 1\n"
      "expect probe: CivilGetNetCount -> 1\n"
      "expect \"probe: CivilGetNetName -> 10 | 'Kanalnetz'\"\n"
      "expect probe: CivilGetNetAct -> 1 | 0x\n"
      "expect probe: CivilSetNetAct -> 1\n"
      "expect probe: CivilSetElemColor -> 1\n"
      "expect probe: CivilSetElemDontDraw -> 1\n"
      "expect probe: CivilGetPartNextSize -> 0.250000\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

}  // namespace
