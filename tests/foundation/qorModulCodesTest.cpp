/*
 * Checks the texts that belong to a module number and the way back from a code to its number.
 * Command group, start, stop and event names are the code with a suffix, apart from the host's
 * command group. The number 200 gets the host's code and long name.
 */
#include "foundation/qorModulCodes.h"

#include <gtest/gtest.h>

namespace {

TEST(ModulCodes, TextsOfAKind) {
  struct Case {
    int kind;
    const wchar_t *code, *longName, *cmdGroup, *start, *help;
  };
  // The rows include departures from the pattern. Kind 0 has the group qorCmd, while 200 with the
  // same code has qorHostCmd. Help files drop the "qor" of the code, but kind 1 keeps it and kind
  // 27 has a name of its own.
  const Case cases[] = {
      {0, L"qorHost", L"qor Hostanwendung", L"qorCmd", L"qorHostStart", L"Host.chm"},
      {1, L"qorMod01", L"Brennik Kanal (Civil3D)", L"qorMod01Cmd", L"qorMod01Start", L"qorMod01.chm"},
      {2, L"qorMod02", L"Brennik Leitung", L"qorMod02Cmd", L"qorMod02Start", L"Mod02.chm"},
      {13, L"qorMod13", L"Brennik Fließgewässer", L"qorMod13Cmd", L"qorMod13Start", L"Mod13.chm"},
      {22, L"qorGeoTrans", L"Brennik Koordinatentransformation", L"qorGeoTransCmd", L"qorGeoTransStart",
       L"GeoTrans.chm"},
      {26, L"qorMod26", L"Brennik Grundplan", L"qorMod26Cmd", L"qorMod26Start", L"Mod26.chm"},
      {27, L"qorLCrs", L"Pelvane LCRS", L"qorLCrsCmd", L"qorLCrsStart", L"Local Crs.chm"},
      {200, L"qorHost", L"qor Hostanwendung", L"qorHostCmd", L"qorHostStart", L"Host.chm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto kind = static_cast<TqorModul>(c.kind);
    EXPECT_EQ(_GetModulCode(kind, true), c.code);
    EXPECT_EQ(_GetModulLongName(kind, true), c.longName);
    EXPECT_EQ(_GetModulCmdGroup(kind), c.cmdGroup);
    EXPECT_EQ(_GetModulStartName(kind), c.start);
    EXPECT_EQ(_GetModulHelpFileName(kind), c.help);
  }
  // With false the leading part is dropped: "qorHost" becomes "Host", and a long name loses its
  // first word.
  EXPECT_EQ(_GetModulCode(200, false), L"Host");
  EXPECT_EQ(_GetModulLongName(1, false), L"Kanal (Civil3D)");
  EXPECT_EQ(_GetModulStopName(24), L"qorSQLDBStop");
  EXPECT_EQ(_GetModulEventStartName(12), L"qorStanetEventStart");
  EXPECT_EQ(_GetModulEventStopName(14), L"qorWertEventStop");
}

TEST(ModulCodes, KindFromCode) {
  struct Case {
    const char* code;
    int kind;
  };
  // Case and prefix count: "qorsqldb" and "Mod01" end at 19 just as the unknown "qorTool" does,
  // while the empty text and "Kernel" give 0.
  const Case cases[] = {{"", 0},          {"Kernel", 0},   {"qorHost", 0},   {"qorSQLDB", 24},
                        {"qorsqldb", 19}, {"Mod01", 19},   {"qorMod01", 1},  {"qorGeoTrans", 22},
                        {"qorLCrs", 27},  {"qorTool", 19}, {"qorMod26", 26}, {"qorStanet", 12}};
  for (const auto& c : cases) EXPECT_EQ(_GetModulIdFromCode(c.code), c.kind) << c.code;
  // Fails as soon as two kinds share a code, since one code can lead back to one number only.
  for (int kind = 0; kind < kModulCount; ++kind)
    EXPECT_EQ(_GetModulIdFromCode(_GetModulCode(static_cast<TqorModul>(kind), true)), kind) << "round trip";
}

}  // namespace
