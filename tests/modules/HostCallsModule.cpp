// A module whose commands make the host calls the kernel makes and print what
// the host answered, for cadhost scripts. Each command prints one line that
// begins with "h: ".
#include <cstdio>
#include <memory>
#include <string>

#include "platform/acad/AppMessages.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostApplicationServices.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/HostWindows.h"
#include "platform/acad/InputPoints.h"
#include "platform/acad/Overrule.h"
#include "platform/acad/StatusBar.h"
#include "platform/acad/SummaryInfo.h"
#include "platform/acad/TransientGraphics.h"
#include "platform/civil/EventList.h"
#include "platform/com/Automation.h"
#include "platform/com/HostApplication.h"
#include "platform/mfc/Application.h"
#include "platform/mfc/Exceptions.h"
#include "platform/win/Modules.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"
#include "platform/win/Sound.h"
#include "platform/win/Window.h"

namespace {

using namespace acad;

void say(const std::wstring& text) { CommandLine::instance().print(L"\nh: " + text); }

std::wstring ask(const wchar_t* prompt) {
  wchar_t text[512] = {};
  return acedGetString(1, prompt, text, 512) == RTNORM ? std::wstring(text) : std::wstring();
}

std::wstring currentName() {
  AcApDocument* document = AcApDocManager::instance().curDocument();
  return document ? document->fileName() : L"(none)";
}

AcDbBlockTableRecord* modelSpace(OpenMode mode) {
  AcDbBlockTable* table = nullptr;
  if (acdbOpenObject(table, acdbHostApplicationServices()->workingDatabase()->blockTableId(), kForRead) != eOk)
    return nullptr;
  AcDbSymbolTableRecord* record = nullptr;
  table->getAt(ACDB_MODEL_SPACE, record, mode);
  table->close();
  return AcDbBlockTableRecord::cast(record);
}

// Reactors that print what the host tells them.
struct Listener : AcEditorReactor, AcDbLayoutManagerReactor {
  void modelessOperationWillStart(const wchar_t* context) override { say(std::wstring(L"modeless ") + context); }
  void pickfirstModified() override { say(L"pickfirst"); }
  void sysVarChanged(const wchar_t* name, bool success) override {
    if (std::wstring(name) == L"COLORTHEME") say(std::wstring(L"colortheme ") + (success ? L"changed" : L"refused"));
  }
  void layoutSwitched(const wchar_t* name, const AcDbObjectId&) override { say(std::wstring(L"layout ") + name); }
} listener;

// Refuses erasing lines while it is on.
struct Protection : AcDbObjectOverrule {
  ErrorStatus erase(AcDbObject* subject, bool erasing) override {
    return subject->isA() == AcDbLine::desc() ? eNotApplicable : AcDbObjectOverrule::erase(subject, erasing);
  }
} protection;

struct CursorFilter : AcEdInputPointFilter {
  ErrorStatus processInputPoint(const AcEdInputPoint& input, AcEdInputPointFilterResult&) override {
    wchar_t text[128];
    std::swprintf(text, 128, L"cursor %g,%g picked %d", input.computedPoint().x, input.computedPoint().y,
                  input.pickedEntities().length());
    say(text);
    return eOk;
  }
} cursorFilter;

AcPane pane;

void statusPane() {
  AcApStatusBar* bar = AcApDocManager::instance().curDocument()->drawingStatusBar();
  const int index = bar->Add(&pane);
  pane.SetText(ask(L"\nText: ").c_str());
  pane.SetToolTipText(pane.GetText());
  pane.SetMinWidth(200);
  pane.SetMaxWidth(200);
  const int again = bar->Add(&pane);
  const bool removed = bar->Remove(&pane, false);
  say(L"pane " + std::to_wstring(index) + L" " + pane.GetText().kwszPtr() + L" again " + std::to_wstring(again) +
      L" removed " + (removed ? L"yes" : L"no"));
}

void progress() {
  acedSetStatusBarProgressMeter(L"Import", 0, 3);
  for (int position = 1; position <= 3; ++position) acedSetStatusBarProgressMeterPos(position);
  acedRestoreStatusBar();
  say(L"progress " + std::to_wstring(ProgressMeter::position()) + L" running " +
      (ProgressMeter::running() ? L"yes" : L"no"));
}

// A meter over as many steps as asked, one position a step.
void meter() {
  const int steps = std::stoi(ask(L"\nSteps: "));
  acedSetStatusBarProgressMeter(L"Import", 0, steps);
  for (int position = 1; position <= steps; ++position) acedSetStatusBarProgressMeterPos(position);
  acedRestoreStatusBar();
  say(L"meter done");
}

void underscored() { say(L"underscored"); }

void summary() {
  const std::wstring key = ask(L"\nKey: "), value = ask(L"\nValue: ");
  AcDbDatabaseSummaryInfo* raw = nullptr;
  acdbGetSummaryInfo(acdbHostApplicationServices()->workingDatabase(), raw);
  std::unique_ptr<AcDbDatabaseSummaryInfo> info(raw);
  const ErrorStatus added = info->addCustomSummaryInfo(key.c_str(), value.c_str());
  const ErrorStatus missing = info->setCustomSummaryInfo(L"AG-Fehlt", L"x");
  info->setAuthor(L"Bearbeiter");
  acdbPutSummaryInfo(info.get());
  say(std::wstring(L"custom ") + acadErrorStatusText(added) + L" " + std::to_wstring(info->numCustomInfo()) + L" " +
      acadErrorStatusText(missing));
}

void summaryRead() {
  const std::wstring key = ask(L"\nKey: ");
  AcDbDatabaseSummaryInfo* raw = nullptr;
  acdbGetSummaryInfo(acdbHostApplicationServices()->workingDatabase(), raw);
  std::unique_ptr<AcDbDatabaseSummaryInfo> info(raw);
  AcString value, author;
  const ErrorStatus status = info->getCustomSummaryInfo(key.c_str(), value);
  info->getAuthor(author);
  say(L"value " + (status == eOk ? std::wstring(value.kwszPtr()) : acadErrorStatusText(status)) + L" author " +
      author.kwszPtr());
}

void line() {
  AcDbBlockTableRecord* model = modelSpace(kForWrite);
  auto* entity = new AcDbLine({0, 0, 0}, {10, 10, 0});
  AcDbObjectId id;
  model->appendAcDbEntity(id, entity);
  entity->close();
  model->close();
  say(L"line");
}

void protect() {
  acedInitGet(0, L"Ein Aus");
  wchar_t choice[16] = {};
  if (acedGetKword(L"\nSchutz [Ein/Aus]: ", choice, 16) != RTNORM) return;
  const bool on = choice[0] == L'E';
  if (on) {
    AcRxOverrule::addOverrule(AcDbEntity::desc(), &protection, true);
  } else {
    AcRxOverrule::removeOverrule(AcDbEntity::desc(), &protection);
  }
  AcRxOverrule::setIsOverruling(on);
  say(std::wstring(L"protection ") + (on ? L"on" : L"off"));
}

void eraseLines() {
  AcDbBlockTableRecord* model = modelSpace(kForRead);
  int erased = 0, kept = 0;
  for (auto it = model->newIterator(); !it->done(); it->step()) {
    AcDbObject* object = nullptr;
    if (acdbOpenAcDbObject(object, it->getEntityId(), kForWrite) != eOk) continue;
    (object->erase() == eOk ? erased : kept)++;
    object->close();
  }
  model->close();
  say(L"erased " + std::to_wstring(erased) + L" kept " + std::to_wstring(kept));
}

void filter() {
  AcEdInputPointManager* manager = AcApDocManager::instance().curDocument()->inputPointManager();
  const bool on = manager->currentPointFilter() != &cursorFilter;
  if (on) {
    manager->registerPointFilter(&cursorFilter);
    manager->turnOnForcedPick();
  } else {
    manager->revokePointFilter();
    manager->turnOffForcedPick();
  }
  say(std::wstring(L"filter ") + (on ? L"on" : L"off"));
}

void boxes() {
  win::HWND frame = acedGetApplicationFrame()->m_hWnd;
  const int question = win::MessageBoxW(frame, L"Soll wirklich gespeichert werden?", L"Daten im Local CRS",
                                        win::MB_YESNO | win::MB_ICONQUESTION | win::MB_TASKMODAL);
  const int information = mfc::AfxMessageBox(L"Build: 1");
  say(std::wstring(L"box ") + (question == win::IDYES ? L"yes" : L"no") + L" afx " +
      (information == win::IDOK ? L"ok" : L"other"));
}

void host() {
  wchar_t location[600] = {};
  win::DWORD bytes = sizeof location;
  const bool found =
      win::RegGetValueW(win::HKEY_LOCAL_MACHINE, acdbHostApplicationServices()->getMachineRegistryProductRootKey(),
                        L"AcadLocation", win::RRF_RT_REG_SZ, nullptr, location, &bytes) == win::ERROR_SUCCESS;
  com::CoInitialize(nullptr);
  com::IDispatch* dispatch = acedGetAcadWinApp()->GetIDispatch(win::TRUE);
  com::ComPtr<com::IAcadApplication> application(dispatch);
  dispatch->Release();
  com::BSTR progId = com::SysAllocString(L"AeccXUiLand.AeccApplication.13.9");
  com::IDispatch* civil = nullptr;
  const com::HRESULT result = application->GetInterfaceObject(progId, &civil);
  com::SysFreeString(progId);
  if (civil) civil->Release();
  com::ComPtr<com::IAcadPreferences> preferences;
  application->get_Preferences(&preferences);
  com::ComPtr<com::IAcadPreferencesFiles> files;
  preferences->get_Files(&files);
  com::BSTR support = nullptr;
  files->get_SupportPath(&support);
  say(L"location " + (found ? std::wstring(location) : L"(missing)") + L" civil " +
      (result == com::CO_E_CLASSSTRING ? L"absent" : L"present") + L" service " +
      (acrxServiceIsRegistered(L"AecBaseServices") ? L"yes" : L"no") + L" support " + com::fromBstr(support) +
      L" view " + (acedGetAcadDwgView() ? L"yes" : L"no") + L" com " + std::to_wstring(com::CoInitializeCount()));
  com::SysFreeString(support);
  com::CoUninitialize();
}

void menu() {
  com::ComPtr<com::IAcadMenuGroups> groups;
  com::HostApplication::instance().application()->get_MenuGroups(&groups);
  com::BSTR file = com::toBstr(ask(L"\nMenu file: "));
  com::VARIANT base;
  base.vt = com::VT_BOOL;
  base.boolVal = com::VARIANT_FALSE;
  com::ComPtr<com::IAcadMenuGroup> group;
  const com::HRESULT loaded = groups->Load(file, base, &group);
  com::SysFreeString(file);
  if (com::SUCCEEDED(loaded)) {
    com::ComPtr<com::IAcadPopupMenus> menus;
    group->get_Menus(&menus);
    com::LONG count = 0;
    menus->get_Count(&count);
    for (com::LONG i = 0; i < count; ++i) {
      com::VARIANT index;
      index.vt = com::VT_I4;
      index.lVal = i;
      com::ComPtr<com::IAcadPopupMenu> popup;
      menus->Item(index, &popup);
      com::BSTR name = nullptr;
      popup->get_Name(&name);
      com::VARIANT at;
      at.vt = com::VT_INT;
      at.intVal = 99;
      menus->InsertMenuInMenuBar(name, at);
      com::SysFreeString(name);
    }
  }
  com::LONG groupCount = 0;
  groups->get_Count(&groupCount);
  say(L"menus " + std::to_wstring(groupCount) + L" bar " +
      std::to_wstring(com::HostApplication::instance().menuBar().size()));
}

void prompts() {
  short value = 0;
  const int shortResult = acedGetShort(L"\nZahl <0>: ", &value);
  resbuf file;
  const int fileResult = acedGetFileD(L"Name der Ziel-Datei: ", nullptr, L"csv", 1, &file);
  std::wstring name = fileResult == RTNORM ? file.resval.rstring : L"(none)";
  if (fileResult == RTNORM) delete[] file.resval.rstring;
  acedPostCommand(L"CANCELCMD");
  const int cancelled = acedGetShort(L"\nnach dem Abbruch: ", &value);
  AcApDocument* document = AcApDocManager::instance().curDocument();
  say(L"short " + std::to_wstring(shortResult == RTNORM ? value : -1) + L" file " + name + L" after cancel " +
      (cancelled == RTCAN ? L"cancelled" : L"answered") + L" quiescent " +
      (document->isQuiescent() ? L"yes" : L"no") + L" funcode " + std::to_wstring(acedGetFunCode()));
}

void small() {
  wchar_t* pattern = nullptr;
  const bool chosen = acedHatchPalletteDialog(L"SOLID", true, pattern);
  const std::wstring patternName = chosen ? pattern : L"(none)";
  acutDelString(pattern);
  acedSetFunHelp(L"HSMALL", L"file://C:/Help/index.html", L"?module=Host", 0);
  acedUpdateDisplay();
  ads_regen();
  AcColorSettings colours;
  acedGetCurrentColors(&colours);
  AcGiDrawable drawable;
  AcArray<int> viewports;
  AcGiTransientManager* transients = acgiGetTransientManager();
  const bool shown = transients->addTransient(&drawable, kAcGiDirectShortTerm, 128, viewports);
  transients->eraseTransient(&drawable, viewports);
  civil::EventList* events = civil::EventList::of(AcApDocManager::instance().curDocument());
  events->add(3, L"qor", L"Fehler");
  wchar_t colour[16];
  std::swprintf(colour, 16, L"%06X", colours.dwGfxModelBkColor);
  say(L"hatch " + patternName + L" help " + std::to_wstring(FunctionHelp::bindings().size()) + L" display " +
      std::to_wstring(DisplayRecord::updates()) + L"/" + std::to_wstring(DisplayRecord::regens()) +
      L" background " + colour + L" transient " + (shown ? L"yes" : L"no") + L" events " +
      std::to_wstring(events->entries().size()));
}

void saveCopy() {
  const std::wstring path = ask(L"\nFile: ");
  const ErrorStatus status = acdbHostApplicationServices()->workingDatabase()->saveAs(path.c_str(), true, kDHL_1027);
  say(std::wstring(L"saveas ") + acadErrorStatusText(status));
}

void programs() {
  std::wstring line = L"\"" + ask(L"\nProgram: ") + L"\" /configure";
  win::STARTUPINFOW startup;
  win::PROCESS_INFORMATION process;
  const bool started = win::CreateProcessW(nullptr, line.data(), nullptr, nullptr, win::FALSE, 0, nullptr, nullptr,
                                           &startup, &process);
  if (started) {
    win::CloseHandle(process.hThread);
    win::CloseHandle(process.hProcess);
  }
  wchar_t browser[300] = {};
  win::DWORD size = 300;
  const bool associated = win::AssocQueryStringW(win::ASSOCF_IS_PROTOCOL, win::ASSOCSTR_EXECUTABLE, L"http",
                                                 nullptr, browser, &size) == 0;
  if (associated) win::ShellExecuteW(nullptr, L"open", browser, L"https://help/index.html", nullptr, 0);
  win::HWND main = AcUiMainWindow()->m_hWnd;
  win::PostMessageW(main, win::WM_SETFOCUS, 0, 0);
  win::SetForegroundWindow(main);
  say(std::wstring(L"started ") + (started ? L"yes" : L"no") + L" browser " + (associated ? browser : L"(none)") +
      L" foreground " + (win::GetForegroundWindow() == main ? L"main" : L"other"));
}

void library() {
  const size_t before = mfc::AfxExtensionLibraries().size();
  const std::wstring name = ask(L"\nLibrary: ");
  win::HMODULE module = win::LoadLibraryW(name.c_str());
  const size_t loaded = mfc::AfxExtensionLibraries().size();
  if (module) win::FreeLibrary(module);
  say(std::wstring(L"library ") + (module ? L"loaded" : L"missing") + L" links " + std::to_wstring(loaded - before) +
      L" after " + std::to_wstring(mfc::AfxExtensionLibraries().size() - before));
}

void notices() {
  acedSendModelessOperationStart(L"RT_DISPLAY_OP");
  acedSendModelessOperationEnded(L"RT_DISPLAY_OP");
  acedEditor()->pickfirstModified();
  acdbHostApplicationServices()->layoutManager()->layoutSwitched(L"Layout1", AcDbObjectId::kNull);
  resbuf theme;
  theme.restype = RTSHORT;
  theme.resval.rint = 1;
  acedSetVar(L"COLORTHEME", &theme);
}

struct Command {
  const wchar_t* name;
  AcRxFunctionPtr function;
};
const Command kCommands[] = {
    {L"HPANE", statusPane}, {L"HPROGRESS", progress}, {L"HSUMMARY", summary}, {L"HSUMMARYREAD", summaryRead},
    {L"HLINE", line},       {L"HPROTECT", protect},   {L"HERASE", eraseLines}, {L"HFILTER", filter},
    {L"HBOXES", boxes},     {L"HHOST", host},         {L"HMENU", menu},       {L"HPROMPTS", prompts},
    {L"HSMALL", small},     {L"HSAVEAS", saveCopy},   {L"HPROGRAMS", programs}, {L"HLIBRARY", library},
    {L"HNOTICES", notices}, {L"HMETER", meter},       {L"_HUNDERSCORED", underscored},
};

}  // namespace

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  switch (message) {
    case kInitAppMsg:
      DynamicLinker::instance().unlockApplication(packet);
      DynamicLinker::instance().registerAppMDIAware(packet);
      for (const Command& command : kCommands)
        acedRegCmds()->addCommand(L"HOSTCALLS", command.name, command.name, ACRX_CMD_MODAL, command.function);
      acedEditor()->addReactor(&listener);
      acdbHostApplicationServices()->layoutManager()->addReactor(&listener);
      say(L"init");
      return kRetOK;
    case kUnloadAppMsg:
      acedRegCmds()->removeGroup(L"HOSTCALLS");
      acedEditor()->removeReactor(&listener);
      acdbHostApplicationServices()->layoutManager()->removeReactor(&listener);
      AcRxOverrule::removeOverrule(AcDbEntity::desc(), &protection);
      say(L"unload");
      return kRetOK;
    case kLoadDwgMsg:
      say(L"load drawing " + currentName());
      return kRetOK;
    case kUnloadDwgMsg:
      say(L"unload drawing " + currentName());
      return kRetOK;
    default:
      return kRetOK;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return kApiVersion; }
