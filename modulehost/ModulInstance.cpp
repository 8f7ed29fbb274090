#include "modulehost/ModulInstance.h"

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "commands/ModulCommandLists.h"
#include "foundation/qorMessage.h"
#include "interaction/EventList.h"
#include "platform/acad/Geometry.h"

namespace {

template <class List>
TCommandList* make() {
  return new List;
}

using TMakeCommandList = TCommandList* (*)();

// The command-list class of each kind 0..27; null for the kinds without
// commands, and for the kernel, which is never a module instance.
constexpr TMakeCommandList kCommandListOfKind[kModulCount] = {
    nullptr,                   make<TCommandListMod01>, make<TCommandListMod02>,  make<TCommandListMod03>,
    make<TCommandListMod04>,   make<TCommandListMod05>, make<TCommandListDadoro>, make<TCommandListMod07>,
    make<TCommandListMod08>,   make<TCommandListMod09>, make<TCommandListMod10>,  make<TCommandListVudi>,
    make<TCommandListStanet>,  make<TCommandListMod13>, make<TCommandListWert>,   make<TCommandListMod15>,
    make<TCommandListMod16>,   make<TCommandListMod17>, make<TCommandListMod18>,  nullptr,
    make<TCommandListMod20>,   make<TCommandListMod21>, nullptr,                  make<TCommandListNAS>,
    nullptr,                   nullptr,                 make<TCommandListMod26>,  nullptr,
};

bool isModuleKind(TqorModul kind) { return kind >= 1 && kind < kModulCount; }

}  // namespace

TModulInstance::TModulInstance(TqorModul kind, acad::AcApDocument* document) : kind_(kind), toolNames_(0, 8) {
  if (isModuleKind(kind)) {
    if (kCommandListOfKind[kind]) commands_ = kCommandListOfKind[kind]();
  } else {
    _Alert(L"commandlist missing");
  }
  events_ = new TEventList(document, kind);
}

TModulInstance::~TModulInstance() {
  delete events_;
  events_ = nullptr;
  delete commands_;
  commands_ = nullptr;
}

bool TModulInstance::IsActive(qorString toolName) const {
  if (kind_ != kModulTool || toolName.IsEmpty()) return started_;
  return started_ && toolNames_.Contains(toolName);
}

void TModulInstance::SetStarted(bool started, qorString toolName) {
  started_ = started;
  if (kind_ != kModulTool || toolName.IsEmpty()) return;
  if (started) {
    toolNames_.Add(toolName);
  } else if (const int index = toolNames_.Find(toolName); index >= 0) {
    toolNames_.RemoveAt(index);
  }
}

void TModulInstance::StopDependents(acad::AcApDocument* document) {
  if (commands_) commands_->StopDependents(document);
}

int TModulInstance::FindCommand(qorString key) const { return commands_ ? commands_->IndexOf(key) : -1; }

int TModulInstance::AddCommand(TCommand* command) { return commands_ ? commands_->Add(command) : -1; }

void TModulInstance::RemoveCommand(TCommand*& command) {
  if (commands_) commands_->Remove(command);
}

void TModulInstance::GetCommand(int index, TCommand*& command) const {
  if (commands_) {
    commands_->GetAt(index, command);
  } else {
    command = nullptr;
  }
}

void TModulInstance::ClearCommands() {
  if (commands_) commands_->Clear();
}

int TModulInstance::CommandCount() const { return commands_ ? commands_->Count() : 0; }

bool TModulInstance::AcceptsMenuItem(const qorString& commandName) const {
  // The look-up is made, its answer is not used: no item is taken.
  (void)FindCommand(commandName);
  return false;
}

TEvent* TModulInstance::RegEventHandler(std::int64_t userValue) { return events_->RegEventHandler(userValue); }
void TModulInstance::UnregEventHandler(TEvent* event) { events_->UnregEventHandler(event); }
bool TModulInstance::HasEventHandler(const void* event) const { return events_->Contains(event); }
bool TModulInstance::HasStatusBlock() const { return events_->HasRunningEvent(); }
void TModulInstance::EventStart() { events_->Start(); }
void TModulInstance::EventStop() {
  if (events_->GetCurrent()) events_->BreakCurrent();
}
void TModulInstance::EnablePointEvents() { events_->EnablePointEvents(); }
void TModulInstance::EnableSelectionEvents() { events_->EnableSelectionEvents(); }
void TModulInstance::PutInputPoint(double x, double y, double z) { events_->PutInputPoint(x, y, z); }
acad::AcDbObjectIdArray TModulInstance::SelectionSnapObjects(double x, double y, double z) const {
  return events_->GetObjectsAtPoint(acad::AcGePoint3d{x, y, z});
}
void TModulInstance::FilterAddUsrClass(std::int64_t classHandle) { events_->AddUsrClass(classHandle); }
void TModulInstance::FilterDelUsrClass(std::int64_t classHandle) { events_->DelUsrClass(classHandle); }
void TModulInstance::FilterClrUsrClasses() { events_->ClrUsrClasses(); }
void TModulInstance::FilterAddObjKind(std::uint8_t kind) { events_->AddObjKind(kind); }
void TModulInstance::FilterDelObjKind(std::uint8_t kind) { events_->DelObjKind(kind); }
void TModulInstance::FilterClrObjKinds() { events_->ClrObjKinds(); }
void TModulInstance::FilterClear() { events_->ClearFilter(); }

int TModulInstance::StatusBlockAddField(const qorString& name, double minimum, double maximum, std::uint8_t visible,
                                        std::uint8_t lockState, std::uint8_t kind) {
  return events_->AddField(name, minimum, maximum, visible, lockState, kind);
}
bool TModulInstance::StatusBlockDelField(int id) { return events_->DelField(id); }
bool TModulInstance::StatusBlockSetMinMaxValue(int id, double minimum, double maximum) {
  return events_->SetFieldMinMax(id, minimum, maximum);
}
bool TModulInstance::StatusBlockGetValue(int id, double& value) const { return events_->GetFieldValue(id, value); }
bool TModulInstance::StatusBlockSetValue(int id, double value) { return events_->SetFieldValue(id, value); }
bool TModulInstance::StatusBlockLockField(int id) { return events_->LockField(id); }
bool TModulInstance::StatusBlockUnLockField(int id) { return events_->UnlockField(id); }
bool TModulInstance::StatusBlockFieldLocked(int id) const { return events_->IsFieldLocked(id); }
bool TModulInstance::StatusBlockDisableField(int id) { return events_->DisableField(id); }
bool TModulInstance::StatusBlockEnableField(int id) { return events_->EnableField(id); }
bool TModulInstance::StatusBlockFieldVisible(int id) const { return events_->IsFieldVisible(id); }
bool TModulInstance::StatusBlockHideField(int id) { return events_->HideField(id); }
bool TModulInstance::StatusBlockShowField(int id) { return events_->ShowField(id); }

TCommand* GetDelphiCommand(acad::AcApDocument* document, TqorModul kind, std::int32_t index) {
  CDocData* data = qorDataManager::GetDocData(document);
  TModulInstance* instance = data ? data->GetModulInstance(kind) : nullptr;
  if (!instance || !instance->GetCommandList() || index < 0 || index >= instance->CommandCount()) return nullptr;
  TCommand* command = nullptr;
  instance->GetCommand(index, command);
  return command;
}
