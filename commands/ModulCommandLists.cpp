#include "commands/ModulCommandLists.h"

#include <array>
#include <utility>

#include "commands/ModulQueries.h"
#include "shell/DataManager.h"
#include "shell/Models.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/HostText.h"

using acad::AcApDocument;

namespace {

// Slot, Start and Stop commands: modal, pick-first, redraw, not in paper space
// or the block editor; the event commands also leave no history or undo mark.
constexpr std::int32_t kCommandFlags = 0x2000046;
constexpr std::int32_t kEventCommandFlags = 0x3800046;

struct TDependent {
  TqorModul kind;
  TqorModul unlessKind;  // 0: none
};

// One row of the module table.
struct TModulCommands {
  TqorModul kind;
  // At least one of these must run before the module starts; none: no need.
  std::array<TqorModul, 3> prerequisites;
  const wchar_t* prerequisiteMessage;
  // Stopped with the module, in this order.
  std::array<TDependent, 4> dependents;
  // Shown by a slot command of the module when it does not run.
  const wchar_t* dispatcherMessage;
  // Kind 17 has no Start and Stop commands, so its slots never start it.
  bool hasStartStop = true;
  // Kind 18 starts without looking at the document.
  bool checksDocument = true;
};

constexpr const wchar_t* kKanal = L"qorKanal muss zuerst gestartet werden!";
constexpr const wchar_t* kLeitung = L"qorLeitung muss zuerst gestartet werden!";

const TModulCommands kModulCommands[] = {
    {1, {}, nullptr, {}, kKanal},
    {2, {}, nullptr, {{{12, 0}}}, kLeitung},
    {3, {}, nullptr, {{{8, 0}, {11, 0}, {6, 0}, {7, 0}}}, kKanal},
    {4, {}, nullptr, {{{5, 20}, {14, 20}, {17, 20}}}, kKanal},
    {5, {4, 16}, L"Es muss zuerst das Modul Kanalkataster/-View gestartet sein.", {}, kKanal},
    {6, {3, 4, 20}, L"Es muss zuerst ein Kanal-Modul gestartet sein.", {}, kKanal},
    {7, {3}, L"Es muss zuerst das Modul Kanalplanung gestartet sein.", {}, kKanal},
    {8, {}, nullptr, {}, kKanal},
    {9, {}, nullptr, {{{6, 0}, {7, 0}}}, kKanal},
    {10, {}, nullptr, {{{12, 21}, {17, 21}}}, kLeitung},
    {11, {3, 4}, L"Es muss zuerst das Modul Kanalplanung oder Kanalkataster gestartet sein.", {}, kKanal},
    {12, {}, nullptr, {}, kLeitung},
    {13, {}, nullptr, {}, L"qorGewässer muss zuerst gestartet werden!"},
    {14, {4}, L"Es muss zuerst das Modul Kanalkataster gestartet sein.", {}, kKanal},
    {15, {}, nullptr, {{{17, 10}}}, kLeitung},
    {16, {}, nullptr, {{{5, 4}, {17, 4}}}, kKanal},
    {17, {}, nullptr, {}, L"qorLeitung oder qorKanal muss zuerst gestartet werden!", false},
    {18, {}, nullptr, {}, L"qorZusatzprogramme muss zuerst gestartet werden!", true, false},
    {20, {}, nullptr, {{{5, 4}, {14, 4}, {17, 4}}}, kKanal},
    {21, {}, nullptr, {{{12, 10}, {17, 10}}}, kLeitung},
    {23, {}, nullptr, {}, L"ALKIS-Modul muss zuerst gestartet werden!"},
    {26, {}, nullptr, {{{6, 0}, {7, 0}}}, L"qorGrundplan muss zuerst gestartet werden!"},
};

// The quick-access commands of the viewer modules, in the order they are
// registered: running one is running the slot command of its number.
struct TQuickAccess {
  TqorModul kind;
  const wchar_t* globalName;
  const wchar_t* localName;
  int slot;
};

const TQuickAccess kQuickAccess[] = {
    {16, L"Mod16Cmd197", L"MOD16Schnellzugriff-Layoutausgeben", 197},
    {16, L"Mod16Cmd192", L"MOD16Schnellzugriff-Themenwahl", 192},
    {16, L"Mod16Cmd191", L"MOD16Schnellzugriff-Suchen", 191},
    {16, L"Mod16Cmd28", L"MOD16Schnellzugriff-InfoElementbeliebig", 28},
    {16, L"Mod16Cmd201", L"MOD16Schnellzugriff-Markierungsetzen/entfernen", 201},
    {16, L"Mod16Cmd24", L"MOD16Schnellzugriff-Filtersetzen/entfernen", 24},
    {16, L"Mod16Cmd194", L"MOD16Schnellzugriff-ZeigeSchachtskizze", 194},
    {16, L"Mod16Cmd193", L"MOD16Schnellzugriff-ZeigeSchadensprotokoll", 193},
    {16, L"Mod16Cmd195", L"MOD16Schnellzugriff-ZeigeBefahrungs-Video", 195},
    {16, L"Mod16Cmd196", L"MOD16Schnellzugriff-ZeigeSanierungsprotokoll", 196},
    {15, L"Mod15Cmd131", L"MOD15Schnellzugriff-AusgabeLayout", 131},
    {15, L"Mod15Cmd129", L"MOD15Schnellzugriff-Themenwahl", 129},
    {15, L"Mod15Cmd128", L"MOD15Schnellzugriff-Suchen", 128},
    {15, L"Mod15Cmd11", L"MOD15Schnellzugriff-InfoElementbeliebig", 11},
    {15, L"Mod15Cmd10", L"MOD15Schnellzugriff-Markierungsetzen/entfernen", 10},
    {15, L"Mod15Cmd137", L"MOD15Schnellzugriff-Filtersetzen/entfernen", 137},
    {15, L"Mod15Cmd130", L"MOD15Schnellzugriff-ZeigeKnotenpunkt", 130},
};

const TModulCommands* rowOf(TqorModul kind) {
  for (const TModulCommands& row : kModulCommands)
    if (row.kind == kind) return &row;
  return nullptr;
}

bool isActive(AcApDocument* document, TqorModul kind) { return document && _ModulQueries().IsRunning(document, kind); }

qorString slotName(TqorModul kind, int slot) {
  qorString name;
  name.Format(L"%s%d", _GetModulCmdGroup(kind).GetWide(), slot);
  return name;
}

AcApDocument* currentDocument() { return acad::acDocManagerPtr()->curDocument(); }

// The row's stop cascade in the document, in table order.
void stopDependents(const TModulCommands& row, AcApDocument* document) {
  for (const TDependent& dependent : row.dependents)
    if (dependent.kind != 0) TCommandList::StopIfRunning(document, dependent.kind, dependent.unlessKind);
}

}  // namespace

TModulCommandList::TModulCommandList(TqorModul kind, const TModulCommandFunctions& functions)
    : TCommandList(kind), functions_(functions) {
  const TModulCommands* row = rowOf(kind);
  const qorString group = _GetModulCmdGroup(kind);
  if (row && row->hasStartStop) {
    AddCommand(group, _GetModulStartName(kind), _GetModulStartName(kind), kCommandFlags, functions_.start);
    AddCommand(group, _GetModulStopName(kind), _GetModulStopName(kind), kCommandFlags, functions_.stop);
  }
  AddCommand(group, _GetModulEventStartName(kind), _GetModulEventStartName(kind), kEventCommandFlags,
             functions_.eventStart);
  AddCommand(group, _GetModulEventStopName(kind), _GetModulEventStopName(kind), kEventCommandFlags,
             functions_.eventStop);
  AddQuickAccess();
}

void TModulCommandList::AddQuickAccess() {
  const qorString group = _GetModulCmdGroup(GetKind());
  for (const TQuickAccess& command : kQuickAccess)
    if (command.kind == GetKind())
      AddCommand(group, command.globalName, command.localName, kCommandFlags, functions_.slots[command.slot]);
}

int TModulCommandList::Add(TCommand* command) {
  const int slot = TCommandList::Add(command);
  RegCommand(slot, command);
  return slot;
}

int TModulCommandList::Remove(TCommand*& command) {
  const int slot = TCommandList::Remove(command);
  // The slot command serves every document: it stays while another
  // document's record in the slot can still be run by it.
  if (slot >= 0 && !command && !SlotHeldElsewhere(slot)) UnregCommand(slot);
  return slot;
}

bool TModulCommandList::SlotHeldElsewhere(int slot) const {
  for (AcApDocument* document : acad::acDocManagerPtr()->documents()) {
    if (!qorDataManager::HasDocData(document)) continue;
    const TCommandList* list = _ModulQueries().CommandList(document, GetKind());
    if (!list || list == this) continue;
    if (_ModulQueries().Command(document, GetKind(), slot)) return true;
  }
  return false;
}

void TModulCommandList::StopDependents(AcApDocument* document) {
  const TModulCommands* row = rowOf(GetKind());
  if (document && row) stopDependents(*row, document);
}

void TModulCommandList::RegCommand(int slot, const TCommand* command) {
  if (slot < 0 || slot > MaxSlot()) {
    qorString text;
    text.Format(L"RegCommand: iFuncNr %d false (max %d)", slot, MaxSlot());
    _Alert(text);
    return;
  }
  const qorString global = slotName(GetKind(), slot);
  acad::AcEdCommandStack* commands = acad::acedRegCmds();
  if (commands->lookupGlobalCmd(global.GetWide())) return;
  const int status =
      AddCommand(_GetModulCmdGroup(GetKind()), global, command->GetLocalName(), kCommandFlags, functions_.slots[slot]);
  if (status != acad::eOk && status != acad::eDuplicateKey) {
    qorString text;
    text.Format(L"unable to register %s (%s)", global.GetWide(),
                acad::acadErrorStatusText(static_cast<acad::ErrorStatus>(status)));
    _PrintMessage(text);
    return;
  }
  commands->popGroupToTop(_GetModulCmdGroup(GetKind()).GetWide());
}

void TModulCommandList::UnregCommand(int slot) {
  const qorString global = slotName(GetKind(), slot);
  const acad::ErrorStatus status =
      acad::acedRegCmds()->removeCmd(_GetModulCmdGroup(GetKind()).GetWide(), global.GetWide());
  if (status != acad::eOk && status != acad::eKeyNotFound) {
    qorString text;
    text.Format(L"unable to unregister %s (%s)", global.GetWide(), acad::acadErrorStatusText(status));
    _PrintMessage(text);
  }
}

void TModulCommandList::Dispatch(TqorModul kind, int slot) {
  const TModulCommands* row = rowOf(kind);
  AcApDocument* document = currentDocument();
  if (!row || !document) return;
  if (!isActive(document, kind) && row->hasStartStop) CmdStart(kind);
  if (isActive(document, kind)) {
    TCommand* command = _ModulQueries().Command(document, kind, slot);
    if (command && command->IsRunnable()) command->Execute();
    return;
  }
  _Alert(row->dispatcherMessage);
}

void TModulCommandList::CmdStart(TqorModul kind) {
  const TModulCommands* row = rowOf(kind);
  AcApDocument* document = currentDocument();
  if (!row) return;
  if (!row->checksDocument) {
    if (document) _ModulQueries().Start(document, kind, qorString());
    return;
  }
  if (!document || _DocumentHasAttachedModel(document)) {
    _Alert(L"Modul in diesem Dokument nicht startbar!");
    return;
  }
  if (row->prerequisiteMessage) {
    bool met = false;
    for (TqorModul needed : row->prerequisites)
      if (needed != 0 && isActive(document, needed)) met = true;
    if (!met) {
      _Alert(row->prerequisiteMessage);
      return;
    }
  }
  _ModulQueries().Start(document, kind, qorString());
}

void TModulCommandList::CmdStop(TqorModul kind) {
  const TModulCommands* row = rowOf(kind);
  AcApDocument* document = currentDocument();
  if (!row || !document) return;
  stopDependents(*row, document);
  _ModulQueries().Stop(document, kind, true);
}

void TModulCommandList::CmdEventStart(TqorModul kind) {
  AcApDocument* document = currentDocument();
  if (isActive(document, kind)) _ModulQueries().EventStart(document, kind);
}

void TModulCommandList::CmdEventStop(TqorModul kind) {
  AcApDocument* document = currentDocument();
  if (isActive(document, kind)) _ModulQueries().EventStop(document, kind);
}
