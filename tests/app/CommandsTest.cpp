// The registration of host commands with their help, and the table of the
// kernel's built-in commands.
#include "app/Commands.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/acad/CommandStack.h"
#include "platform/acad/HostServices.h"
#include "platform/win/Registry.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

void setHelpFolder(const std::wstring& folder) {
  win::HKEY key = nullptr;
  ASSERT_EQ(win::RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", 0, nullptr, 0,
                                 win::KEY_WRITE | win::KEY_WOW64_32KEY, nullptr, &key, nullptr),
            win::ERROR_SUCCESS);
  win::RegSetValueExW(key, L"qorHelpHost", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(folder.c_str()),
                      static_cast<win::DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  win::RegCloseKey(key);
}

const HelpBinding* helpOf(const wchar_t* name) {
  auto it = FunctionHelp::bindings().find(name);
  return it == FunctionHelp::bindings().end() ? nullptr : &it->second;
}

class Commands : public testing::Test {
 protected:
  void SetUp() override {
    FunctionHelp::clear();
    setHelpFolder(L"/srv/hilfe");
  }
  void TearDown() override {
    for (const wchar_t* group : {L"qorCmd", L"qorTestCmd"}) acedRegCmds()->removeGroup(group);
    FunctionHelp::clear();
  }
  qortest::TempRegistry registry;
};

TEST_F(Commands, TheBuiltinCommandsInTheirOrderWithTheirFlags) {
  struct Row {
    const wchar_t *global, *local;
    int flags;
  } const rows[] = {
      {L"qorDBremove", L"qorDBremove", 0x3800046},         {L"qorCloseModel", L"qorCloseModel", 0x3800046},
      {L"qorStartAppModel", L"qorStartAppModel", 0x3800046}, {L"qorStopAppModel", L"qorStopAppModel", 0x3800046},
      {L"qorDBcheck", L"qorDBcheck", 0x3800046},           {L"qorJigEvent", L"qorJigEvent", 0x2000046},
      {L"qorMainDlg", L"qorMainDlg", 0x2000046},           {L"qorOO", L"qorOO", 0x2000046},
      {L"qorOPMExt", L"qorOPMExt", 0x2000046},             {L"qorSounds", L"qorSounds", 0x2000046},
      {L"qorcatreport", L"qorcatreport", 0x2000046},       {L"qorUpdateNow", L"qorUpdateNow", 0x3800046},
      {L"qorUpdateCfg", L"qorUpdateCfg", 0x3800046},       {L"_qorpcvisit", L"_qorpcvisit", 0x3800046},
      {L"qorSupport", L"qorSupport", 0x3800046},           {L"qorIFCExport", L"qorIFCExport", 0x2000046},
      {L"qorTransact", L"qorTransact", 0x2000046},         {L"qorSchutz", L"qorProtect", 0x2000046},
      {L"qorPolygonTyp", L"qorPolygonType", 0x2000046},    {L"qorFahnenTyp", L"qorLeaderType", 0x2000046},
      {L"qorFahnenPos", L"qorLeaderPos", 0x2000046},       {L"qor3dAutoRedraw", L"qor3dAutoRedraw", 0x2000046},
      {L"qorToolStop", L"qorToolStop", 0x3800046},         {L"qorToolEventStart", L"qorToolEventStart", 0x3800046},
      {L"qorToolEventStop", L"qorToolEventStop", 0x3800046}, {L"qorEbenwartStart", L"qorEbenwartStart", 0x3800046},
      {L"qorQuellImpStart", L"qorQuellImpStart", 0x3800046}, {L"qorLotwerk", L"qorLotwerk", 0x3800046},
      {L"qorSHPExpStart", L"qorSHPExpStart", 0x3800046},   {L"qorLwScale", L"qorLinWidthScale", 0x2000046},
      {L"qorSetDrawOrder", L"qorSetDrawOrder", 0x2000046}, {L"qorColorTheme", L"qorColorTheme", 0x2000046},
      {L"qorLayerHiddenCheck", L"qorLayerHiddenCheck", 0x2000046}, {L"qorRegen", L"qorRegen", 0x3800046},
      {L"qorFlushChanges", L"qorFlushChanges", 0x3800046}, {L"qorUpdateField", L"qorUpdateField", 0x1800000},
      {L"qorProjSet", L"qorProjSet", 0x3800046},           {L"crsHelp", L"crsHelp", 0x2000046},
      {L"qorNASImportLog", L"qorNASImportLog", 0x2000046}, {L"qorNasPrepareDB", L"qorNasPrepareDB", 0x2000046},
      {L"qorNASList", L"qorNASList", 0x2000046},           {L"qorConvertToLCRS", L"qorConvertToLCRS", 0x2000046},
      {L"qorConvertFromLCRS", L"qorConvertFromLCRS", 0x2000046}, {L"qorInfoDlg", L"qorInfoDlg", 0x2000046},
      {L"qorAlkisInfoDlg", L"qorAlkisInfoDlg", 0x2000046}, {L"qorContextMenu", L"qorContextMenu", 0x2000046},
      {L"qorSybsCheck", L"qorSybsCheck", 0x3800046},
  };
  _RegisterBuiltinCommands();
  const auto commands = acedRegCmds()->commands(L"qorCmd");
  ASSERT_EQ(commands.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(commands[i]->globalName, rows[i].global);
    EXPECT_EQ(commands[i]->localName, rows[i].local);
    EXPECT_EQ(commands[i]->flags, rows[i].flags) << rows[i].global;
    // Each runs without a document of the kernel's.
    ASSERT_NE(commands[i]->function, nullptr);
  }
}

TEST_F(Commands, HelpOfTheKernelsIndexAndOfTheLocalCoordinateSystemsContents) {
  _RegisterBuiltinCommands();
  ASSERT_EQ(FunctionHelp::bindings().size(), 47u);
  // The help name is the upper-case global name; the search is the local name.
  const HelpBinding* schutz = helpOf(L"QORSCHUTZ");
  ASSERT_NE(schutz, nullptr);
  EXPECT_EQ(schutz->file, L"file:///srv/hilfe/index.html");
  EXPECT_EQ(schutz->topic, L"?module=HOST&tab=index#?keyword=Brennik Befehle/ qorProtect");
  EXPECT_EQ(schutz->command, 0);
  for (const wchar_t* name : {L"QORCONVERTTOLCRS", L"QORCONVERTFROMLCRS"}) {
    const HelpBinding* help = helpOf(name);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->file, L"file:///srv/hilfe/index.html");
    EXPECT_EQ(help->topic, L"?module=LCRS&tab=toc");
  }
}

TEST_F(Commands, AKnownCommandIsLeftAloneAndARefusalBindsNoHelp) {
  _RegisterBuiltinCommands();
  FunctionHelp::clear();
  for (const TBuiltinCommand& command : _BuiltinCommands())
    EXPECT_EQ(_RegisterCommand(L"qorCmd", command.globalName, command.globalName, command.helpKind, command.flags,
                               command.handler),
              kCommandExists)
        << command.globalName;
  EXPECT_TRUE(FunctionHelp::bindings().empty());
  EXPECT_EQ(_RegisterCommand(L"qorTestCmd", L"qorschutz", L"qorAnderes", kModulHost, 0, [] {}), kCommandExists)
      << "global names compare without case";

  // The group has the local name already: the host refuses.
  EXPECT_EQ(_RegisterCommand(L"qorCmd", L"qorNeu", L"qorProtect", kModulHost, 0, [] {}), eDuplicateKey);
  EXPECT_EQ(_RegisterCommand(L"qorTestCmd", L"qorOhne", L"qorOhne", kModulHost, 0, nullptr), eInvalidInput);
  EXPECT_TRUE(FunctionHelp::bindings().empty());
  EXPECT_EQ(_RegisterCommand(L"qorTestCmd", L"qorNeu", L"qorNeu", 5, 0, [] {}), eOk);
  ASSERT_NE(helpOf(L"QORNEU"), nullptr);
  EXPECT_EQ(helpOf(L"QORNEU")->topic, L"?module=MOD05&tab=toc");
}

TEST_F(Commands, HelpAddressesSplitIntoFileAndTopic) {
  struct Case {
    const wchar_t *address, *file, *topic;
  } const cases[] = {
      {L"file:///h/index.html?module=HOST&tab=index", L"file:///h/index.html", L"?module=HOST&tab=index"},
      {L"FILE:///h/index.html?a?b", L"FILE:///h/index.html", L"?a?b"},
      {L"File:///h/index.html", L"File:///h/index.html", L""},
      {L"https://hilfe.example.org/index.html?module=HOST", L"https://hilfe.example.org/index.html?module=HOST", L""},
      {L"", L"", L""},
  };
  for (const Case& test : cases) {
    qorString file = L"old", topic = L"old";
    _SplitHelpAddress(test.address, file, topic);
    EXPECT_EQ(file, test.file) << file.GetNarrow();
    EXPECT_EQ(topic, test.topic) << topic.GetNarrow();
  }
}

}  // namespace
