// The kernel's start-up and unload as the host records them, step by step; the
// drawings it finds and gets; a start-up refused for want of the object
// module; the loader's commands and the kernel path they build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostRegistry.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/RxObject.h"
#include "platform/acad/StatusBar.h"
#include "platform/acad/SummaryInfo.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/Variant.h"
#include "platform/com/HostApplication.h"
#include "platform/win/CodePage.h"
#include "platform/win/Journal.h"
#include "platform/win/Registry.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count; gcc ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace acad;
using Entries = std::vector<std::wstring>;

const std::string kKernel = KERNEL_MODULE_PATH;
const std::string kObjectModule = OBJECT_MODULE_PATH;
const std::string kLoader = LOADER_MODULE_PATH;

// The built-in commands in the order of their registration.
const wchar_t* const kBuiltinCommands[] = {
    L"qorDBremove", L"qorCloseModel", L"qorStartAppModel", L"qorStopAppModel", L"qorDBcheck", L"qorJigEvent",
    L"qorMainDlg", L"qorOO", L"qorOPMExt", L"qorSounds", L"qorcatreport", L"qorUpdateNow", L"qorUpdateCfg",
    L"_qorpcvisit", L"qorSupport", L"qorIFCExport", L"qorTransact", L"qorSchutz", L"qorPolygonTyp",
    L"qorFahnenTyp", L"qorFahnenPos", L"qor3dAutoRedraw", L"qorToolStop", L"qorToolEventStart",
    L"qorToolEventStop", L"qorEbenwartStart", L"qorQuellImpStart", L"qorLotwerk", L"qorSHPExpStart",
    L"qorLwScale", L"qorSetDrawOrder", L"qorColorTheme", L"qorLayerHiddenCheck", L"qorRegen", L"qorFlushChanges",
    L"qorUpdateField", L"qorProjSet", L"crsHelp", L"qorNASImportLog", L"qorNasPrepareDB", L"qorNASList",
    L"qorConvertToLCRS", L"qorConvertFromLCRS", L"qorInfoDlg", L"qorAlkisInfoDlg", L"qorContextMenu",
    L"qorSybsCheck"};

// The sixteen host classes of the protection that the stand-in host has.
const wchar_t* const kProtectedClasses[] = {L"AcDbMText", L"AcDbCircle", L"AcDbArc", L"AcDbBlockReference",
                                            L"AcDbPoint", L"AcDbHatch", L"AcDbPolyline", L"AcDb2dPolyline",
                                            L"AcDb3dPolyline", L"AcDbMPolygon", L"AcDbEllipse", L"AcDbLine",
                                            L"AcDbGroup", L"AcDb3dSolid", L"AcDbLayerTableRecord",
                                            L"AcDbRasterImage"};

std::wstring wide(const std::string& text) { return win::WideFromUtf8(text); }

std::wstring canonical(const std::string& path) { return wide(fs::weakly_canonical(path).string()); }

// The kernel's machine key lies in the 32-bit view, the host's keys do not.
void setString(win::HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value,
               win::REGSAM view = 0) {
  win::HKEY handle = nullptr;
  ASSERT_EQ(win::RegCreateKeyExW(root, key, 0, nullptr, 0, win::KEY_WRITE | view, nullptr, &handle, nullptr),
            win::ERROR_SUCCESS);
  win::RegSetValueExW(handle, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(value.c_str()),
                      static_cast<win::DWORD>((value.size() + 1) * sizeof(wchar_t)));
  win::RegCloseKey(handle);
}

// A value of the kernel's settings below the host's user key; empty when missing.
std::wstring kernelSetting(const wchar_t* name) {
  const std::wstring key = std::wstring(AcUiRootKey()) + L"\\Applications";
  wchar_t value[128] = {};
  win::DWORD bytes = sizeof(value);
  if (win::RegGetValueW(win::HKEY_CURRENT_USER, key.c_str(), name, win::RRF_RT_REG_SZ, nullptr, value, &bytes) !=
      win::ERROR_SUCCESS)
    return {};
  return value;
}

void deleteKernelSetting(const wchar_t* name) {
  const std::wstring key = std::wstring(AcUiRootKey()) + L"\\Applications";
  win::HKEY handle = nullptr;
  ASSERT_EQ(win::RegOpenKeyExW(win::HKEY_CURRENT_USER, key.c_str(), 0, win::KEY_SET_VALUE, &handle),
            win::ERROR_SUCCESS);
  win::RegDeleteValueW(handle, name);
  win::RegCloseKey(handle);
}

bool hasApplicationName(AcDbDatabase* database, const wchar_t* name) {
  AcDbRegAppTable* table = nullptr;
  if (acdbOpenObject(table, database->regAppTableId(), kForRead) != eOk) return false;
  const bool has = table->has(name);
  table->close();
  return has;
}

int customInfoCount(AcDbDatabase* database) {
  AcDbDatabaseSummaryInfo* info = nullptr;
  if (acdbGetSummaryInfo(database, info) != eOk) return -1;
  const int count = info->numCustomInfo();
  delete info;
  return count;
}

// The journal from the entry on, one entry a line, without what the command
// line received and without the short uses of COM inside a step (the
// automation calls of the host's preferences and menus).
std::string journalFrom(size_t first) {
  Entries entries;
  const Entries all = win::Journal::since(first);
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].rfind(L"print ", 0) == 0) continue;
    if (all[i] == L"COM uninitialised" && !entries.empty() && entries.back() == L"COM initialised") {
      entries.pop_back();
      continue;
    }
    entries.push_back(all[i]);
  }
  std::string text;
  for (const std::wstring& entry : entries) text += win::Utf8FromWide(entry) + "\n";
  return text;
}

std::string lines(const Entries& entries) {
  std::string text;
  for (const std::wstring& entry : entries) text += win::Utf8FromWide(entry) + "\n";
  return text;
}

Entries concat(std::initializer_list<Entries> parts) {
  Entries all;
  for (const Entries& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class KernelStart : public testing::Test {
 protected:
  void SetUp() override {
    com::HostApplication::instance().reset();
    setString(win::HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", L"qorInstallPath", wide(installation.path()),
              win::KEY_WOW64_32KEY);
    resbuf value{};
    value.restype = RTSTR;
    const std::wstring localRoot = wide(user.path());
    value.resval.rstring = const_cast<wchar_t*>(localRoot.c_str());
    acadSetHostVariable(L"LOCALROOTPREFIX", &value);
    // The kernel's menu, that of the local coordinate system and one left from
    // an earlier run of the host by module 5.
    writeMenu("qorHost", "&Brennik");
    writeMenu("qorLCrs", "&LCRS");
    writeMenu("qorMod05", "&Sanierung");
    loadMenuGroup("qorMod05");
    CommandLine::instance().clearTranscript();
    FunctionHelp::clear();
  }
  void TearDown() override {
    DynamicLinker& linker = DynamicLinker::instance();
    for (const std::string& module : {kKernel, kLoader, kObjectModule})
      if (linker.isLoaded(module)) linker.unloadModule(module);
    acDocManagerPtr()->closeAll();
    com::HostApplication::instance().reset();
  }

  void writeMenu(const std::string& group, const std::string& menu) {
    const std::string path = installation.file("gemeinsame Dateien/" + group + ".cuix");
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "***MENUGROUP=" << group << "\n***POP1\n**ID\n[" << menu << "]\n";
  }
  void loadMenuGroup(const std::string& group) {
    com::IAcadMenuGroups* groups = nullptr;
    ASSERT_EQ(com::HostApplication::instance().application()->get_MenuGroups(&groups), com::S_OK);
    com::BSTR file = com::SysAllocString(menuFile(group).c_str());
    com::VARIANT baseMenu;
    com::VariantInit(&baseMenu);
    com::IAcadMenuGroup* loaded = nullptr;
    EXPECT_EQ(groups->Load(file, baseMenu, &loaded), com::S_OK);
    if (loaded) loaded->Release();
    com::SysFreeString(file);
    groups->Release();
  }
  std::wstring menuFile(const std::string& group) {
    return wide(installation.file("gemeinsame Dateien/" + group + ".cuix"));
  }
  // The kernel loads the copies it makes in the user's menu folder.
  std::wstring usersCopy(const std::string& group) { return wide(user.file("QOR/cui/" + group + ".cuix")); }
  static bool commandKnown(const wchar_t* name) { return acedRegCmds()->lookupGlobalCmd(name) != nullptr; }

  qortest::TempRegistry registry;
  qortest::TempFolder installation, user;
};

TEST_F(KernelStart, StartUpAndUnloadKeepTheirOrder) {
  DynamicLinker& linker = DynamicLinker::instance();
  AcApDocument* document = acDocManagerPtr()->newDocument();
  ASSERT_TRUE(linker.loadModule(kObjectModule)) << linker.lastError();
  const int comBefore = com::CoInitializeCount();

  size_t mark = win::Journal::position();
  ASSERT_TRUE(linker.loadModule(kKernel)) << linker.lastError();
  Entries commands;
  for (const wchar_t* name : kBuiltinCommands) commands.push_back(std::wstring(L"command qorCmd ") + name);
  Entries overrules;
  for (const wchar_t* name : kProtectedClasses)
    if (acrxFindClass(name)) overrules.push_back(std::wstring(L"overrule add ") + name);
  // The fixed commands of the modules' command lists, registered as the open
  // drawing's data makes its module instances; module 17 has no Start and Stop,
  // the viewer modules 15 and 16 add their quick-access commands.
  Entries moduleCommands;
  for (const std::wstring code : {L"Mod01", L"Mod02", L"Mod03", L"Mod04", L"Mod05", L"Mod06", L"Mod07", L"Mod08",
                                  L"Mod09", L"Mod10", L"Mod11", L"Stanet", L"Mod13", L"Wert", L"Mod15", L"Mod16",
                                  L"Mod17", L"Mod18", L"Mod20", L"Mod21", L"Mod23", L"Mod26"}) {
    for (const wchar_t* fixed : {L"Start", L"Stop", L"EventStart", L"EventStop"})
      if (code != L"Mod17" || fixed[0] == L'E')
        moduleCommands.push_back(L"command qor" + code + L"Cmd qor" + code + fixed);
    const std::vector<int> quickAccess = code == L"Mod15"   ? std::vector<int>{131, 129, 128, 11, 10, 137, 130}
                                         : code == L"Mod16" ? std::vector<int>{197, 192, 191, 28, 201, 24, 194, 193,
                                                                               195, 196}
                                                            : std::vector<int>{};
    for (int slot : quickAccess)
      moduleCommands.push_back(L"command qor" + code + L"Cmd " + code + L"Cmd" + std::to_wstring(slot));
  }
  const Entries startUp = concat({
      {L"load " + wide(kKernel),
       L"reactor add document manager",  // the documents' data, made as the kernel is loaded
       L"service look-up QOROBJECT_DBXSERVICE",
       L"unlock application", L"MDI-aware", L"class qorDocManReactor", L"class hierarchy"},
      commands,
      {L"COM initialised", L"load AcMPolygonObj26.dbx", L"class qorObjOverrule", L"class hierarchy"},
      overrules,
      {L"overruling on", L"reactor add document manager", L"reactor add editor", L"reactor add layout manager",
       L"reactor add long transactions", L"ribbon lock 1", L"menu unload qorMod05", L"ribbon unlock 1",
       L"ribbon lock 1", L"menu load " + usersCopy("qorHost"), L"ribbon unlock 1", L"menu insert &Brennik",
       L"ribbon lock 1", L"menu load " + usersCopy("qorLCrs"), L"ribbon unlock 1", L"menu insert &LCRS"},
      moduleCommands,
      // the load-drawing message of the open drawing
      {L"reactor add database"},
  });
  EXPECT_EQ(journalFrom(mark), lines(startUp));
  EXPECT_EQ(com::CoInitializeCount(), comBefore + 1);
  EXPECT_EQ(acedRegCmds()->commands(L"qorCmd").size(), std::size(kBuiltinCommands));

  // A module's slot command goes with its module's group.
  ASSERT_EQ(acedRegCmds()->addCommand(L"qorMod05Cmd", L"qorMod05Slot001", L"qorMod05Slot001", 0, [] {}), eOk);
  mark = win::Journal::position();
  ASSERT_TRUE(linker.unloadModule(kKernel)) << linker.lastError();
  Entries groups;
  for (const wchar_t* group : {L"qorCmd",     L"qorMod01Cmd", L"qorMod02Cmd", L"qorMod03Cmd", L"qorMod04Cmd",
                               L"qorMod05Cmd", L"qorMod06Cmd", L"qorMod07Cmd", L"qorMod08Cmd", L"qorMod09Cmd",
                               L"qorMod10Cmd", L"qorMod11Cmd", L"qorStanetCmd", L"qorMod13Cmd", L"qorWertCmd",
                               L"qorMod15Cmd", L"qorMod16Cmd", L"qorMod17Cmd", L"qorMod18Cmd", L"qorToolCmd",
                               L"qorMod20Cmd", L"qorMod21Cmd", L"qorGeoTransCmd", L"qorMod23Cmd", L"qorSQLDBCmd",
                               L"qorMod25Cmd", L"qorMod26Cmd", L"qorLCrsCmd"})
    groups.push_back(std::wstring(L"remove group ") + group);
  Entries overrulesRemoved;
  for (const wchar_t* name : kProtectedClasses)
    if (acrxFindClass(name)) overrulesRemoved.push_back(std::wstring(L"overrule remove ") + name);
  const Entries unload = concat({
      {L"unload " + wide(kKernel), L"reactor remove long transactions", L"reactor remove layout manager",
       // the open drawing was never told to unload: its database loses the reactor here
       L"reactor remove database", L"reactor remove editor", L"reactor remove document manager",
       L"overruling off"},
      overrulesRemoved,
      {L"delete class qorObjOverrule", L"COM uninitialised"},
      groups,
      {L"delete class qorDocManReactor", L"reactor remove document manager"},
  });
  EXPECT_EQ(journalFrom(mark), lines(unload));
  EXPECT_EQ(com::CoInitializeCount(), comBefore);
  EXPECT_FALSE(commandKnown(L"qorMod05Slot001"));
  EXPECT_FALSE(commandKnown(L"qorDBremove"));
  EXPECT_TRUE(document->database()->reactors().empty());
  EXPECT_EQ(acrxFindClass(L"qorDocManReactor"), nullptr);
  EXPECT_TRUE(linker.isLoaded(kObjectModule)) << "the object module stays";
}

TEST_F(KernelStart, MessagesWithoutWorkAnswerOk) {
  DynamicLinker& linker = DynamicLinker::instance();
  ASSERT_TRUE(linker.loadModule(kKernel)) << linker.lastError();
  EXPECT_TRUE(linker.invokeSubroutine(kKernel, 7));
  const size_t mark = win::Journal::position();
  for (AppMsgCode message : {kNullMsg, kCfgMsg, kEndMsg, kQuitMsg, kSaveMsg, kDependencyMsg, kNoDependencyMsg,
                             kOleUnloadAppMsg, kPreQuitMsg, kInitDialogMsg, kEndDialogMsg})
    linker.broadcast(message, nullptr);
  EXPECT_EQ(journalFrom(mark), "");
}

TEST_F(KernelStart, TheStartNoticeIsATraceBeforeTheDrawingsHaveTheirData) {
  DynamicLinker& linker = DynamicLinker::instance();
  ASSERT_TRUE(linker.loadModule(kKernel)) << linker.lastError();
  const std::wstring printed = CommandLine::instance().transcript();
  const size_t at = printed.find(L"Brennik für Civil 3D gestartet");
  ASSERT_NE(at, std::wstring::npos) << win::Utf8FromWide(printed);
  // A trace: on a line of its own behind the time of day.
  const size_t line = printed.rfind(L'\n', at);
  ASSERT_NE(line, std::wstring::npos);
  EXPECT_NE(printed.substr(line + 1, at - line - 1).find(L':'), std::wstring::npos);

  // Each drawing loaded afterwards is made ready as it comes.
  AcApDocument* document = acDocManagerPtr()->newDocument();
  EXPECT_TRUE(hasApplicationName(document->database(), L"qor"));
  EXPECT_EQ(customInfoCount(document->database()), 38);
  EXPECT_EQ(document->drawingStatusBar()->GetPaneCount(), 1) << "the drawing got its data";
}

TEST_F(KernelStart, EveryOpenDrawingGetsItsDataAtTheStart) {
  AcApDocManager* documents = acDocManagerPtr();
  AcApDocument* first = documents->newDocument();
  AcApDocument* second = documents->newDocument();
  ASSERT_TRUE(DynamicLinker::instance().loadModule(kKernel)) << DynamicLinker::instance().lastError();
  for (AcApDocument* document : {first, second}) {
    EXPECT_TRUE(hasApplicationName(document->database(), L"qor"));
    EXPECT_EQ(customInfoCount(document->database()), 38);
    EXPECT_EQ(document->drawingStatusBar()->GetPaneCount(), 1);
    EXPECT_EQ(document->database()->reactors().size(), 1u);
  }
  EXPECT_EQ(documents->curDocument(), second) << "the current document is given back";
}

TEST_F(KernelStart, TheFirstStartStampsItsTimeAndEveryUnloadItsChange) {
  DynamicLinker& linker = DynamicLinker::instance();
  ASSERT_TRUE(linker.loadModule(kKernel)) << linker.lastError();
  const std::wstring appInit = kernelSetting(L"AppInit");
  EXPECT_FALSE(appInit.empty());
  EXPECT_EQ(kernelSetting(L"AppChange"), L"");
  ASSERT_TRUE(linker.unloadModule(kKernel));
  EXPECT_FALSE(kernelSetting(L"AppChange").empty());

  deleteKernelSetting(L"AppChange");
  setString(win::HKEY_CURRENT_USER, (std::wstring(AcUiRootKey()) + L"\\Applications").c_str(), L"AppInit",
            L"the first start");
  ASSERT_TRUE(linker.loadModule(kKernel));
  ASSERT_TRUE(linker.unloadModule(kKernel));
  EXPECT_EQ(kernelSetting(L"AppInit"), L"the first start");
  EXPECT_FALSE(kernelSetting(L"AppChange").empty());
}

// Each entry of the kernel's named-object dictionaries, open for read, with
// the class name its dictionary holds.
void forEachKernelRecord(AcDbDatabase* database, const std::function<void(const wchar_t*, AcDbObject*)>& visit) {
  AcDbDictionary* named = nullptr;
  if (acdbOpenObject(named, database->namedObjectsDictionaryId(), kForRead) != eOk) return;
  for (const auto& [key, className] : {std::pair{L"qorModuls", L"qorModul"}, {L"qorClasses", L"qorClass"},
                                       {L"qorVars", L"qorVar"}, {L"qorDbData", L"qorDbData"},
                                       {L"qorProjSetVars", L"qorProjSetVars"}}) {
    AcDbDictionary* dictionary = nullptr;
    AcDbObjectId id;
    if (named->getAt(key, id) != eOk || acdbOpenObject(dictionary, id, kForRead) != eOk) continue;
    for (auto it = dictionary->newIterator(); !it->done(); it->next()) {
      AcDbObject* record = nullptr;
      if (it->getObject(record, kForRead) != eOk) continue;
      visit(className, record);
      record->close();
    }
    dictionary->close();
  }
  named->close();
}

// The entries of the kernel's named-object dictionaries: whether each is a
// proxy, and what it files.
std::vector<std::pair<bool, std::vector<uint8_t>>> kernelRecords(AcDbDatabase* database) {
  std::vector<std::pair<bool, std::vector<uint8_t>>> records;
  forEachKernelRecord(database, [&](const wchar_t*, AcDbObject* record) {
    MemoryFiler filer(database, kFileFiler);
    record->dwgOutFields(&filer);
    records.emplace_back(record->isAProxy(), filer.takeBytes());
  });
  return records;
}

// The kernel stays mapped after its unload, and with it what it cached of
// the object module's classes. Loaded again beside a new object module, it
// makes its records of the classes registered now: decoy classes take the
// places the old descriptors left, so a stale one shows as the wrong class.
TEST_F(KernelStart, LoadedAgainTheKernelKnowsTheObjectModulesNewClasses) {
  DynamicLinker& linker = DynamicLinker::instance();
  AcApDocManager* documents = acDocManagerPtr();
  ASSERT_TRUE(linker.loadModule(kKernel)) << linker.lastError();
  ASSERT_EQ(documents->closeDocument(documents->newDocument()), eOk);
  ASSERT_TRUE(linker.unloadModule(kKernel));
  ASSERT_TRUE(linker.unloadModule(kObjectModule));
  std::vector<AcRxClass*> decoys;
  for (int i = 0; i < 8; ++i)
    decoys.push_back(newAcRxClass((L"Decoy" + std::to_wstring(i)).c_str(), L"AcDbObject", 0, 0, 0, nullptr, nullptr, nullptr));

  ASSERT_TRUE(linker.loadModule(kKernel)) << linker.lastError();
  AcApDocument* document = documents->newDocument();
  int checked = 0;
  forEachKernelRecord(document->database(), [&](const wchar_t* className, AcDbObject* record) {
    EXPECT_EQ(record->isA(), acrxFindClass(className)) << win::Utf8FromWide(className);
    ++checked;
  });
  EXPECT_GT(checked, 0);
  ASSERT_EQ(documents->closeDocument(document), eOk);
  for (AcRxClass* decoy : decoys) deleteAcRxClass(decoy);
}

// A drawing opened before the object module was loaded holds the kernel's
// records as proxies: the start says so once and leaves them as they are,
// reading none of them as its class. Opened again, the records are there.
TEST_F(KernelStart, ADrawingOpenedBeforeTheObjectModuleIsToldToBeOpenedAgain) {
  DynamicLinker& linker = DynamicLinker::instance();
  AcApDocManager* documents = acDocManagerPtr();
  qortest::TempFolder folder;
  const std::wstring path = wide(folder.file("Bestand.qdwg"));
  ASSERT_TRUE(linker.loadModule(kKernel)) << linker.lastError();
  AcApDocument* made = documents->newDocument();
  ASSERT_EQ(documents->saveDocument(made, path.c_str()), eOk) << win::Utf8FromWide(documents->lastError());
  ASSERT_EQ(documents->closeDocument(made), eOk);
  ASSERT_TRUE(linker.unloadModule(kKernel));
  ASSERT_TRUE(linker.unloadModule(kObjectModule));

  AcApDocument* opened = documents->openDocument(path.c_str());
  ASSERT_NE(opened, nullptr) << win::Utf8FromWide(documents->lastError());
  const auto before = kernelRecords(opened->database());
  ASSERT_FALSE(before.empty());
  for (const auto& [proxy, image] : before) EXPECT_TRUE(proxy);
  CommandLine::instance().clearTranscript();
  ASSERT_TRUE(linker.loadModule(kKernel)) << linker.lastError();
  const std::wstring printed = CommandLine::instance().transcript();
  EXPECT_EQ(printed.find(L"type mismatch"), std::wstring::npos) << win::Utf8FromWide(printed);
  const std::wstring told = L"Die Zeichnung " + path + L" wurde vor dem Laden des Objektmoduls geöffnet; bitte neu öffnen";
  const size_t at = printed.find(told);
  EXPECT_NE(at, std::wstring::npos) << win::Utf8FromWide(printed);
  EXPECT_EQ(printed.find(told, at + 1), std::wstring::npos) << "once: " << win::Utf8FromWide(printed);
  EXPECT_EQ(kernelRecords(opened->database()), before);

  ASSERT_EQ(documents->closeDocument(opened), eOk);
  CommandLine::instance().clearTranscript();
  AcApDocument* again = documents->openDocument(path.c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(CommandLine::instance().transcript().find(L"Objektmodul"), std::wstring::npos);
  const auto records = kernelRecords(again->database());
  ASSERT_GE(records.size(), before.size());
  for (const auto& [proxy, image] : records) EXPECT_FALSE(proxy);
}

// The bytes the process holds from its allocator: what a module forgets to
// free at its unload stays in here, whatever the allocator keeps cached.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

std::size_t residentKilobytes() {
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<std::size_t>(resident) * 4;
}

// The kernel loaded and unloaded a hundred times beside an open drawing: each
// unload gives back what its start-up and the drawing's data took. The first
// cycles fill the host's own caches, so the heap is compared from the tenth on.
TEST_F(KernelStart, LoadsAndUnloadsLeaveNothingBehind) {
  DynamicLinker& linker = DynamicLinker::instance();
  acDocManagerPtr()->newDocument();
  ASSERT_TRUE(linker.loadModule(kObjectModule)) << linker.lastError();
  std::size_t heapAt10 = 0;
  for (int cycle = 1; cycle <= 100; ++cycle) {
    ASSERT_TRUE(linker.loadModule(kKernel)) << linker.lastError();
    ASSERT_TRUE(linker.unloadModule(kKernel)) << linker.lastError();
    // What the host records of each cycle is the test's, not the kernel's.
    win::Journal::clear();
    CommandLine::instance().clearTranscript();
    if (cycle == 10) heapAt10 = heapInUse();
    if (cycle == 5 || cycle == 10 || cycle == 50 || cycle == 100)
      RecordProperty("rss_kb_after_" + std::to_string(cycle), std::to_string(residentKilobytes()));
  }
  const std::size_t heapAt100 = heapInUse();
  const std::size_t grown = heapAt100 > heapAt10 ? heapAt100 - heapAt10 : 0;
  // Ninety cycles that kept a few hundred bytes each would stay below this.
  EXPECT_LT(grown, 256u * 1024) << "bytes kept per cycle: " << grown / 90;
}

// A kernel whose folder has no object module beside it, in a tree of its own.
class KernelWithoutObjectModule : public KernelStart {
 protected:
  void SetUp() override {
    KernelStart::SetUp();
    fs::create_directories(tree.file("C3D/qorApp"));
    fs::copy_file(kKernel, kernel);
  }
  void TearDown() override {
    if (DynamicLinker::instance().isLoaded(kernel)) DynamicLinker::instance().unloadModule(kernel);
    KernelStart::TearDown();
  }
  qortest::TempFolder tree;
  const std::string kernel = tree.file("C3D/qorApp/qorApp_64.arx");
};

TEST_F(KernelWithoutObjectModule, RefusesToStartAndLeavesNothingBehind) {
  DynamicLinker& linker = DynamicLinker::instance();
  if (linker.isLoaded(kObjectModule)) {
    ASSERT_TRUE(linker.unloadModule(kObjectModule));
  }
  AcApDocument* document = acDocManagerPtr()->newDocument();
  const int comBefore = com::CoInitializeCount();
  const size_t mark = win::Journal::position();

  EXPECT_FALSE(linker.loadModule(kernel));
  const std::wstring objectModule = canonical(tree.file("C3D")) + L"/qorObj_64.dbx";
  EXPECT_NE(CommandLine::instance().transcript().find(objectModule + L" not loaded"), std::wstring::npos)
      << win::Utf8FromWide(CommandLine::instance().transcript());
  EXPECT_EQ(journalFrom(mark), lines({L"load " + wide(kernel), L"reactor add document manager",
                                        L"service look-up QOROBJECT_DBXSERVICE", L"load " + objectModule,
                                        L"reactor remove document manager"}));
  EXPECT_FALSE(linker.isLoaded(kernel));
  EXPECT_TRUE(acedRegCmds()->commands(L"qorCmd").empty());
  EXPECT_EQ(acrxFindClass(L"qorDocManReactor"), nullptr);
  EXPECT_EQ(com::CoInitializeCount(), comBefore);
  EXPECT_TRUE(document->database()->reactors().empty());
  EXPECT_FALSE(kernelSetting(L"AppInit").empty()) << "the start was tried";
  EXPECT_EQ(kernelSetting(L"AppChange"), L"") << "a kernel that never started changed nothing";
}

// The loader's commands, run as the operator runs them.
class Loader : public KernelStart {
 protected:
  void SetUp() override {
    KernelStart::SetUp();
    setLocation(wide(QOR_TREE_DIR));
    ASSERT_TRUE(DynamicLinker::instance().loadModule(kLoader)) << DynamicLinker::instance().lastError();
    acDocManagerPtr()->newDocument();
  }
  static void setLocation(const std::wstring& folder) {
    setString(win::HKEY_LOCAL_MACHINE, acadMachineProductRootKey(), L"AcadLocation", folder);
  }
  std::wstring run(const wchar_t* command) {
    CommandLine::instance().clearTranscript();
    mark = win::Journal::position();
    EXPECT_EQ(acedRegCmds()->runCommand(command), eOk);
    return CommandLine::instance().transcript();
  }
  // The module that the last command asked the linker for first.
  std::wstring asked() const {
    for (const std::wstring& entry : win::Journal::since(mark))
      if (entry.rfind(L"load ", 0) == 0 || entry.rfind(L"unload ", 0) == 0) return entry;
    return {};
  }
  size_t mark = 0;
};

TEST_F(Loader, StartsAndStopsTheKernel) {
  EXPECT_EQ(acedRegCmds()->commands(L"qor").size(), 2u);
  DynamicLinker& linker = DynamicLinker::instance();
  EXPECT_NE(run(L"qorStart").find(L"Brennik für Civil 3D gestartet"), std::wstring::npos);
  EXPECT_TRUE(linker.isLoaded(kKernel));
  EXPECT_TRUE(linker.isLoaded(kObjectModule));
  EXPECT_EQ(run(L"qorStop"), L"qor: application unloaded.");
  EXPECT_FALSE(linker.isLoaded(kKernel));
  EXPECT_TRUE(linker.isLoaded(kObjectModule));
  EXPECT_EQ(run(L"qorStop"), L"qorApp_64 not unloaded!");
}

// Every drawing holds the application name of the kernel's extended data: the
// one open at the start and one made after it, as ezdxf reads them from the
// saved files.
TEST_F(Loader, DrawingsRegisterTheApplicationName) {
  ASSERT_NE(run(L"qorStart").find(L"Brennik für Civil 3D gestartet"), std::wstring::npos);
  AcApDocument* first = acDocManagerPtr()->curDocument();
  AcApDocument* made = acDocManagerPtr()->newDocument();
  ASSERT_NE(made, nullptr);
  qortest::TempFolder folder;
  for (AcApDocument* document : {first, made}) {
    const std::string path = folder.file(document == first ? "first.dxf" : "t.dxf");
    ASSERT_EQ(acDocManagerPtr()->saveDocument(document, fromUtf8(path).c_str()), eOk);
    const qortest::ProgramResult result = qortest::runProgram(
        "/usr/bin/python3 -c \"import sys, ezdxf; print(ezdxf.readfile(sys.argv[1]).appids.has_entry('qor'))\" '" +
        path + "'");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, "True\n") << path;
  }
  run(L"qorStop");
}

TEST_F(Loader, ItsCommandsGoWithIt) {
  ASSERT_TRUE(DynamicLinker::instance().unloadModule(kLoader));
  EXPECT_TRUE(acedRegCmds()->commands(L"qor").empty());
  EXPECT_EQ(acedRegCmds()->runCommand(L"qorStart"), eKeyNotFound);

  // A command of the name that the host knows already stays as it is.
  ASSERT_EQ(acedRegCmds()->addCommand(L"qor", L"qorStart", L"qorStart", 0, [] {}), eOk);
  CommandLine::instance().clearTranscript();
  ASSERT_TRUE(DynamicLinker::instance().loadModule(kLoader));
  EXPECT_EQ(CommandLine::instance().transcript(), L"cmd <qorStart> not registered");
  EXPECT_EQ(acedRegCmds()->commands(L"qor").size(), 2u);
}

TEST_F(Loader, BuildsTheKernelPathFromTheHostsFolder) {
  const std::wstring tree = wide(QOR_TREE_DIR);
  struct Case {
    std::wstring location;
    std::wstring asked;
  } const cases[] = {
      {tree, L"load " + tree + L"/C3D/qorApp/qorApp_64.arx"},
      {tree + L"/", L"load " + tree + L"/C3D/qorApp/qorApp_64.arx"},
      {L"/nowhere\\", L"load /nowhere\\C3D/qorApp/qorApp_64.arx"},
      {L"", L"load C3D/qorApp/qorApp_64.arx"},
  };
  for (const Case& test : cases) {
    setLocation(test.location);
    const std::wstring printed = run(L"qorStart");
    EXPECT_EQ(asked(), test.asked) << win::Utf8FromWide(test.location);
    if (test.location.empty()) {
      EXPECT_EQ(printed, L"qorApp_64 not loaded!");
    }
    run(L"qorStop");
  }
}

TEST_F(Loader, WithoutTheHostsFolderTheKernelIsLookedForBelowTheWorkingFolder) {
  win::HKEY key = nullptr;
  ASSERT_EQ(win::RegOpenKeyExW(win::HKEY_LOCAL_MACHINE, acadMachineProductRootKey(), 0, win::KEY_SET_VALUE, &key),
            win::ERROR_SUCCESS);
  win::RegDeleteValueW(key, L"AcadLocation");
  win::RegCloseKey(key);
  EXPECT_EQ(run(L"qorStart"), L"qorApp_64 not loaded!");
  EXPECT_EQ(asked(), L"load C3D/qorApp/qorApp_64.arx");
}

}  // namespace
