// The module host with the test application modules: one library for every
// drawing with its reference count and menu group, the event records byte for
// byte, the interface check, the entry points a module may lack, PATH, and
// tool names that would leave the shared folder.
#include "modulehost/ModulHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/MenuGroups.h"
#include "geotrans/GeoTrans.h"
#include "modulehost/ModulHostFixture.h"
#include "modulehost/ModulStart.h"
#include "platform/acad/Alert.h"
#include "platform/acad/Documents.h"
#include "platform/win/Environment.h"

namespace {

using acad::AcApDocument;
using ModulHost = qortest::ModulHostShell;

template <class T>
T at(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

bool zeros(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

const modjournal::Call* lastEvent(const std::string& module) {
  for (auto it = modjournal::calls().rbegin(); it != modjournal::calls().rend(); ++it)
    if (it->module == module && it->entry == "ModulEvent") return &*it;
  return nullptr;
}

TEST_F(ModulHost, OneLibraryServesTwoDrawings) {
  ASSERT_TRUE(_StartApp(document, 3, L""));
  const TModulLoaded* record = loaded(3);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->Library, nullptr);
  EXPECT_EQ(record->RefCount, 1);
  EXPECT_TRUE(instanceOf(document, 3)->IsActive(L""));
  EXPECT_TRUE(_IsModulMenuGroupLoaded(3));
  EXPECT_EQ(menuLoads(L"load"), 1);
  EXPECT_NE(printed().find(L"Anwendung wird gestartet <Brennik Kanal>."), std::wstring::npos);

  AcApDocument* second = acad::acDocManagerPtr()->newDocument();
  ASSERT_TRUE(_StartApp(second, 3, L""));
  EXPECT_EQ(loaded(3), record) << "the same record";
  EXPECT_EQ(record->RefCount, 2);
  EXPECT_EQ(modjournal::count("qorMod03", "ModulInit"), 2);
  EXPECT_EQ(modjournal::count("qorMod03", "ModulRun"), 2);
  EXPECT_EQ(menuLoads(L"load"), 1) << "the group is loaded once";
  // The second model is the second document's.
  EXPECT_EQ(modjournal::calls().back().model, _ModelFind(second, 3, false));

  // A module that runs only gets its ribbon tab activated.
  EXPECT_TRUE(_StartApp(second, 3, L""));
  EXPECT_EQ(modjournal::count("qorMod03", "ModulInit"), 2);

  modjournal::calls().clear();
  ASSERT_TRUE(_StopApp(document, 3, false));
  EXPECT_EQ(modjournal::entries("qorMod03"),
            (std::vector<std::string>{"ModulTranslateMsg", "ModulEvent 1014", "ModulExit"}));
  EXPECT_NE(record->Library, nullptr) << "the second drawing still uses it";
  EXPECT_EQ(record->RefCount, 1);
  EXPECT_FALSE(instanceOf(document, 3)->IsActive(L""));
  EXPECT_TRUE(_IsModulMenuGroupLoaded(3));
  EXPECT_FALSE(_StopApp(document, 3, false)) << "stopped already";

  ASSERT_TRUE(_StopApp(second, 3, false));
  EXPECT_EQ(record->Library, nullptr);
  EXPECT_EQ(record->RefCount, 0);
  EXPECT_FALSE(_IsModulMenuGroupLoaded(3));
  EXPECT_EQ(_ModulLoadedFind(3, 0, false), record) << "the record stays for the next start";
}

TEST_F(ModulHost, EventRecordsCarryTheirFieldsAtTheirOffsets) {
  ASSERT_TRUE(_StartApp(document, 3, L""));
  ModelHandle model = _ModelFind(document, 3, false);
  int marker = 0;
  void* data = &marker;
  acad::AcDbObjectId ids[2] = {acad::AcDbObjectId::fromOldId(41), acad::AcDbObjectId::fromOldId(42)};

  struct Case {
    const char* name;
    std::function<void()> send;
    std::int32_t code;
    void* data;
    std::uint8_t option;
  };
  const Case cases[] = {
      {"activate", [&] { CADApplEventModelActivate(model); }, 1000, nullptr, 1},
      {"deactivate", [&] { CADApplEventModelDeActivate(model); }, 1001, nullptr, 1},
      {"command", [&] { CADApplEventCommand(model, data); }, 1003, data, 1},
      {"point", [&] { CADApplEventPoint(model, 1.5, 2.5, 3.5, data); }, 1005, data, 1},
      {"move", [&] { CADApplEventMove(model, 1.5, 2.5, 3.5, data); }, 1006, data, 1},
      {"select", [&] { CADApplEventSelect(model, ids, 2, 1.5, 2.5, 3.5, data); }, 1007, data, 1},
      {"break", [&] { CADApplEventBreak(model, data); }, 1008, data, 0},
      {"init loop", [&] { CADApplEventInitLoop(model, data); }, 1010, data, 1},
      {"will close", [&] { CADApplEventModelWillClose(model); }, 1014, nullptr, 1},
      {"saved", [&] { CADApplEventSaved(model); }, 1015, nullptr, 1},
      {"value", [&] { CADApplEventValue(model, 7, 12.25, 1, L"12,25", data); }, 1016, data, 1},
      {"will save", [&] { CADApplEventWillSave(model); }, 1024, nullptr, 1},
      {"flash end", [&] { CADApplEventFlashEnd(model); }, 1039, nullptr, 1},
      {"class structure", [&] { CADApplEventClassStruChanged(model); }, 1049, nullptr, 1},
      {"georeference", [&] { CADApplEventGeorefChanged(model); }, 1050, nullptr, 1},
      {"colour theme", [&] { CADApplEventColorThemeChanged(model); }, 1051, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modjournal::calls().clear();
    c.send();
    const modjournal::Call* event = lastEvent("qorMod03");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->model, model);
    const std::vector<std::uint8_t>& bytes = event->message;
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(at<std::int32_t>(bytes, 0), c.code);
    EXPECT_TRUE(zeros(bytes, 4, 16));
    EXPECT_EQ(at<void*>(bytes, 16), c.data);
    EXPECT_TRUE(zeros(bytes, 24, 28));
    EXPECT_EQ(bytes[28], c.option);
    EXPECT_TRUE(zeros(bytes, 29, 45));
    EXPECT_EQ(at<double>(bytes, 45), 1.0);
    EXPECT_TRUE(zeros(bytes, 53, 56));
    switch (c.code) {
      case 1005:
      case 1006:
        EXPECT_EQ(at<double>(bytes, 56), 1.5);
        EXPECT_EQ(at<double>(bytes, 64), 2.5);
        EXPECT_EQ(at<double>(bytes, 72), 3.5);
        EXPECT_TRUE(zeros(bytes, 80, 96));
        break;
      case 1007:
        EXPECT_EQ(at<double>(bytes, 72), 3.5);
        EXPECT_EQ(at<void*>(bytes, 80), static_cast<void*>(ids));
        EXPECT_EQ(at<std::int32_t>(bytes, 88), 2);
        EXPECT_TRUE(zeros(bytes, 92, 96));
        EXPECT_EQ(event->ids, (std::vector<std::int64_t>{41, 42}));
        break;
      case 1016:
        EXPECT_EQ(at<std::int32_t>(bytes, 56), 7);
        EXPECT_TRUE(zeros(bytes, 60, 64));
        EXPECT_EQ(at<double>(bytes, 64), 12.25);
        EXPECT_EQ(bytes[72], 1);
        EXPECT_TRUE(zeros(bytes, 73, 96));
        break;
      default:
        EXPECT_TRUE(zeros(bytes, 56, 96));
    }
    // Every event is preceded by the message translation with zeros.
    ASSERT_GE(modjournal::calls().size(), 2u);
    EXPECT_EQ(modjournal::calls()[modjournal::calls().size() - 2].entry, "ModulTranslateMsg");
  }
  _StopApp(document, 3, false);
}

TEST_F(ModulHost, TheOptionTheModuleLeavesBecomesTheEventOption) {
  ASSERT_TRUE(_StartApp(document, 3, L""));
  ModelHandle model = _ModelFind(document, 3, false);
  data()->SetEventOption(5);
  CADApplEventCommand(model, nullptr);
  EXPECT_EQ(data()->GetEventOption(), 1) << "as sent";
  modjournal::behaviour().leaveOption = 0;
  CADApplEventCommand(model, nullptr);
  EXPECT_EQ(data()->GetEventOption(), 0);

  // An instance that is not active hears nothing, and the option stays.
  ASSERT_TRUE(_StopApp(document, 3, false));
  data()->SetEventOption(9);
  modjournal::calls().clear();
  CADApplEventCommand(model, nullptr);
  CADApplEventModelActivate(model);
  EXPECT_TRUE(modjournal::calls().empty());
  EXPECT_EQ(data()->GetEventOption(), 9);
}

TEST_F(ModulHost, ActiveModulesHearDocumentEventsInKindOrder) {
  ASSERT_TRUE(_StartApp(document, 8, L""));
  ASSERT_TRUE(_StartApp(document, 3, L""));
  modjournal::calls().clear();
  _ModulSendToActive(document, CADApplEventSaved);
  std::vector<std::string> order;
  for (const modjournal::Call& call : modjournal::calls())
    if (call.entry == "ModulEvent") order.push_back(call.module);
  EXPECT_EQ(order, (std::vector<std::string>{"qorMod03", "qorMod08"}));
  _StopApp(document, 3, false);
}

TEST_F(ModulHost, TheInterfaceCheckListsEveryTypeOfAnotherSize) {
  ASSERT_FALSE(_StartApp(document, 4, L""));
  ASSERT_EQ(acad::AlertBox::shown().size(), 1u);
  EXPECT_EQ(acad::AlertBox::shown()[0],
            L"qor: Fehler im Interface festgestellt!\nTStyleIgnoreMask C:2!=D:4\nTCADMessage C:96!=D:88\n")
      << "-1 for TDGMPoints and TDGMPoint passes";
  EXPECT_EQ(modjournal::entries("qorMod04"),
            (std::vector<std::string>{"ModulInit", "ModulTranslateMsg", "ModulEvent 1014", "ModulExit"}));
  EXPECT_FALSE(instanceOf(document, 4)->IsActive(L""));
  EXPECT_EQ(loaded(4)->Library, nullptr) << "freed again";

  // The good module answers the kernel's sizes.
  acad::AlertBox::clear();
  ASSERT_TRUE(_StartApp(document, 3, L""));
  EXPECT_TRUE(CADInterfaceCheck(_ModelFind(document, 3, false)));
  EXPECT_TRUE(acad::AlertBox::shown().empty());
  _StopApp(document, 3, false);
}

TEST_F(ModulHost, MissingEntryPoints) {
  // No library: the system's word on it, and the record stays without one.
  ASSERT_FALSE(_StartApp(document, 9, L""));
  EXPECT_NE(printed().find(L"CADApplInit\n error 126"), std::wstring::npos) << win::Utf8FromWide(printed());
  EXPECT_NE(printed().find(L"qorMod09_64.dll: cannot open shared object file"), std::wstring::npos)
      << "the dynamic linker's reason follows the system's text";
  EXPECT_NE(printed().find(L"unable to load application: qorMod09"), std::wstring::npos);
  EXPECT_EQ(_ModulLoadedFind(9, 0, false)->Library, nullptr);
  clearPrinted();

  // A library that is there but lacks a kernel symbol: the linker's reason
  // names the symbol.
  ASSERT_FALSE(_StartApp(document, 6, L""));
  EXPECT_NE(printed().find(L"CADApplInit\n error 126"), std::wstring::npos);
  EXPECT_NE(printed().find(L"undefined symbol: ObjectStoNothing"), std::wstring::npos) << win::Utf8FromWide(printed());
  EXPECT_EQ(_ModulLoadedFind(6, 0, false)->Library, nullptr);
  clearPrinted();

  // Without ModulInit the reference is taken back and the library freed.
  ASSERT_FALSE(_StartApp(document, 5, L""));
  EXPECT_NE(printed().find(L"unable to load application: qorMod05"), std::wstring::npos);
  const TModulLoaded* withoutInit = _ModulLoadedFind(5, 0, false);
  EXPECT_EQ(withoutInit->RefCount, 0);
  EXPECT_EQ(withoutInit->Library, nullptr);
  EXPECT_FALSE(instanceOf(document, 5)->IsActive(L""));

  // Without CADInterfaceCheck the check fails without an alert, with one
  // notice on the command line, and the module is exited again.
  ASSERT_FALSE(_StartApp(document, 7, L""));
  EXPECT_TRUE(acad::AlertBox::shown().empty());
  EXPECT_NE(printed().find(L"Fehler im Interface festgestellt: das Modul exportiert CADInterfaceCheck nicht."),
            std::wstring::npos)
      << win::Utf8FromWide(printed());
  EXPECT_EQ(modjournal::count("qorMod07", "ModulExit"), 1);
  EXPECT_FALSE(instanceOf(document, 7)->IsActive(L""));
  EXPECT_EQ(loaded(7)->Library, nullptr);

  // Without ModulExit the exit changes nothing: count and started flag stay.
  ASSERT_TRUE(_StartApp(document, 8, L""));
  ModelHandle model = _ModelFind(document, 8, false);
  const int count = loaded(8)->RefCount;
  EXPECT_FALSE(CADApplExit(model, true));
  EXPECT_EQ(loaded(8)->RefCount, count);
  EXPECT_TRUE(instanceOf(document, 8)->IsActive(L""));
  EXPECT_FALSE(CADApplExit(nullptr, true)) << "an unregistered model";
}

TEST_F(ModulHost, AnInitialisationThatFailsKeepsItsReference) {
  ASSERT_TRUE(_ModulLoadedFind(8, 0, false));
  const int count = _ModulLoadedFind(8, 0, false)->RefCount;
  modjournal::behaviour().initResult = false;
  EXPECT_FALSE(_StartApp(document, 8, L""));
  EXPECT_NE(printed().find(L"unable to load application: qorMod08"), std::wstring::npos);
  EXPECT_EQ(loaded(8)->RefCount, count + 1);
  EXPECT_NE(loaded(8)->Library, nullptr);
  EXPECT_FALSE(instanceOf(document, 8)->IsActive(L""));
}

TEST_F(ModulHost, AnExitThatFailsKeepsTheLibraryButEndsTheInstance) {
  ASSERT_TRUE(_StartApp(document, 3, L""));
  modjournal::behaviour().exitResult = false;
  EXPECT_FALSE(CADApplExit(_ModelFind(document, 3, false), true));
  EXPECT_NE(loaded(3)->Library, nullptr);
  EXPECT_EQ(loaded(3)->RefCount, 1);
  EXPECT_FALSE(instanceOf(document, 3)->IsActive(L""));
  modjournal::behaviour().exitResult = true;
  // Quiet: no event 1014 (the instance is not active, so none would arrive).
  modjournal::calls().clear();
  instanceOf(document, 3)->SetStarted(true, L"");
  EXPECT_TRUE(CADApplExit(_ModelFind(document, 3, false), true));
  EXPECT_EQ(modjournal::entries("qorMod03"), (std::vector<std::string>{"ModulExit"}));
  EXPECT_EQ(loaded(3)->Library, nullptr);
}

TEST_F(ModulHost, TransformEntryPoints) {
  ASSERT_TRUE(_StartApp(document, 3, L""));
  ModelHandle model = _ModelFind(document, 3, false);
  EXPECT_FALSE(CADApplCanTransform(model));
  modjournal::behaviour().canTransform = true;
  EXPECT_TRUE(CADApplCanTransform(model));

  auto* run = reinterpret_cast<TGeoTrans*>(0x1234);
  std::uint8_t stop = 0;
  modjournal::behaviour().stopByte = 1;
  CADApplTransform(model, run, 1, &stop);
  EXPECT_EQ(stop, 1);
  EXPECT_TRUE(moduleTransformExport);
  EXPECT_EQ(modjournal::calls().back().run, static_cast<void*>(run));
  CADApplTransform(model, run, 0, &stop);
  EXPECT_FALSE(moduleTransformExport);

  TMsg message{};
  EXPECT_FALSE(CADApplTranslateMsg(model, &message));
  modjournal::behaviour().translateResult = true;
  EXPECT_TRUE(CADApplTranslateMsg(model, &message));
  _StopApp(document, 3, false);
  EXPECT_FALSE(CADApplCanTransform(model)) << "no library";
}

std::wstring environmentPath() {
  std::vector<wchar_t> buffer(70000, L'\0');
  win::GetEnvironmentVariableW(L"PATH", buffer.data(), 70000);
  return buffer.data();
}

TEST_F(ModulHost, PathGetsTheBaseAndTheModuleFolder) {
  const std::wstring tree = win::WideFromUtf8(QOR_TEST_INSTALL_TREE "/");
  const std::wstring base = tree + L"Base/", module = tree + L"qorMod03/";
  const std::wstring longPath(40000, L'p');
  struct Case {
    const char* name;
    std::wstring before, after;
  };
  const Case cases[] = {
      {"both present", L"/bin;" + module + L";" + base, L"/bin;" + module + L";" + base},
      {"base present", L"/bin;" + base, L"/bin;" + base + L";" + module},
      {"neither", L"/bin", L"/bin;" + base + L";" + module},
      {"too long for the buffer", longPath, longPath + L";" + base + L";" + module},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(win::SetEnvironmentVariableW(L"PATH", c.before.c_str()));
    clearPrinted();
    ASSERT_TRUE(_StartApp(document, 3, L""));
    EXPECT_EQ(environmentPath(), c.after);
    EXPECT_EQ(printed().find(L"CADApplInit getenv") != std::wstring::npos, c.before.size() >= 37767);
    ASSERT_TRUE(_StopApp(document, 3, false));
  }
}

TEST_F(ModulHost, ToolsLoadOnlyPlainFileNamesFromTheSharedFolder) {
  ASSERT_TRUE(_StartApp(document, 19, L"qorTestTool"));
  EXPECT_TRUE(instanceOf(document, 19)->IsActive(L"qorTestTool"));
  EXPECT_EQ(modjournal::count("qorTestTool", "ModulInit"), 1);
  EXPECT_NE(printed().find(L"Anwendung wird gestartet <qorTestTool>."), std::wstring::npos);
  // An event for the document's tool model reaches the loaded tool with the
  // tool's own model.
  ModelHandle tool = modjournal::calls().front().model;
  _ModulSendToActive(document, CADApplEventSaved);
  const modjournal::Call* saved = lastEvent("qorTestTool");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->model, tool);
  EXPECT_EQ(at<std::int32_t>(saved->message, 0), 1015);
  ASSERT_TRUE(_StopApp(document, 19, false));

  for (const wchar_t* name : {L"..\\..\\x", L"../qorMod03/qorMod03", L"sub/tool", L"c:tool", L"..", L"a..b"}) {
    SCOPED_TRACE(win::Utf8FromWide(name));
    ASSERT_TRUE(win::SetEnvironmentVariableW(L"PATH", L"/bin"));
    const int records = _ModulLoadedCount();
    clearPrinted();
    modjournal::calls().clear();
    EXPECT_FALSE(_StartApp(document, 19, name));
    EXPECT_EQ(environmentPath(), L"/bin");
    EXPECT_EQ(_ModulLoadedCount(), records);
    EXPECT_TRUE(modjournal::calls().empty());
    // Only the start's own message: the host loads nothing and says nothing.
    EXPECT_NE(printed().find(L"unable to load application: " + std::wstring(name)), std::wstring::npos);
    EXPECT_EQ(printed().find(L"Anwendung"), std::wstring::npos);
  }
}

}  // namespace
