// The command exports: a module's commands, kept as records in its command
// list of the document and run through its slot commands, and its input-event
// registrations. Command handles are resolved through the registry of live
// records, event handles among the registrations of the model's module.
#include "api/ExportFrame.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "commands/Command.h"
#include "interaction/ProgramSelection.h"
#include "modulehost/ModulInstance.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;

namespace {

TModulInstance* instanceOf(AcApDocument* document, ModelHandle model) {
  if (!document) return nullptr;
  CDocData* data = qorDataManager::GetDocData(document);
  return data ? data->GetModulInstance(_ModelGetKind(model)) : nullptr;
}

qorString textOf(const char* text) { return qorString(text ? text : ""); }

// A setter's frame: the owner's document locked, the change, the module's
// menus refreshed; nothing for a handle that is no live record.
template <class Change>
void changeCommand(TExportName name, TCommandHandle handle, Change change) {
  _ExportRunVoid(name, [&] {
    TCommand* command = TCommand::FindLive(handle);
    if (!command) return;
    AcApDocument* document = command->GetDocument();
    TDocumentLock lock(document);
    change(*command);
    if (TModulInstance* instance = instanceOf(document, command->GetModel())) instance->MenuRefresh();
  });
}

}  // namespace

TCommandHandle CommandAdd(ModelHandle model, const char* caption, const char* hint, int32_t value,
                          int16_t shortValue, void* data) {
  return _ExportRun("CommandAdd", TCommandHandle{nullptr}, [&](TCommandHandle& result) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    const bool attached = _DocumentHasAttachedModel(document);
    TModulInstance* instance = instanceOf(document, model);
    if (!instance) return;
    const qorString captionText = textOf(caption), hintText = textOf(hint);
    const int found = instance->FindCommand(TCommand::BuildDisplayCaption(captionText, hintText));
    if (found >= 0) {
      TCommand* existing = nullptr;
      instance->GetCommand(found, existing);
      result = existing;
      return;
    }
    auto* command = new TCommand(model, attached, captionText, hintText, value, shortValue, data);
    // A module kind without command list cannot hold the record: it would be
    // an orphan no export could free.
    if (instance->AddCommand(command) < 0) {
      delete command;
      return;
    }
    result = command;
  });
}

void CommandDelete(TCommandHandle* handle) {
  _ExportRunVoid("CommandDelete", [&] {
    TCommand* command = handle ? TCommand::FindLive(*handle) : nullptr;
    if (!command) return;
    AcApDocument* document = command->GetDocument();
    TDocumentLock lock(document);
    TModulInstance* instance = instanceOf(document, command->GetModel());
    if (!instance) return;
    TCommand* removed = command;
    instance->RemoveCommand(removed);
    // Only a record its list gave up is freed.
    if (removed) return;
    delete command;
    *handle = nullptr;
  });
}

ModelHandle CommandGetModel(TCommandHandle handle) {
  return _ExportRun("CommandGetModel", ModelHandle{nullptr}, [&](ModelHandle& model) {
    if (const TCommand* command = TCommand::FindLive(handle)) model = command->GetModel();
  });
}

int CommandGetCaption(TCommandHandle handle, char* dst) {
  return _ExportRun("CommandGetCaption", 0, [&](int& size) {
    const TCommand* command = TCommand::FindLive(handle);
    if (!command) return;
    AcApDocument* document = command->GetDocument();
    TDocumentLock lock(document);
    size = _ExportString(TExportResultKey("CommandGetCaption", document).Add(handle), command->GetActionCaption(),
                         dst);
  });
}

shortstring CommandGetActionName(TCommandHandle handle) {
  return _ExportRun("CommandGetActionName", _ExportShortString(qorString()), [&](shortstring& name) {
    if (const TCommand* command = TCommand::FindLive(handle)) name = _ExportShortString(command->GetActionCaption());
  });
}

void CommandSetCaption(TCommandHandle handle, const char* caption) {
  changeCommand("CommandSetCaption", handle, [&](TCommand& command) { command.SetActionCaption(textOf(caption)); });
}

void CommandSetHint(TCommandHandle handle, const char* hint) {
  changeCommand("CommandSetHint", handle, [&](TCommand& command) { command.SetName(textOf(hint)); });
}

void CommandSetEnable(TCommandHandle handle, int enabled) {
  changeCommand("CommandSetEnable", handle,
                [&](TCommand& command) { command.SetEnabled(static_cast<std::uint8_t>(enabled) != 0); });
}

void CommandSetChecked(TCommandHandle handle, int checked) {
  changeCommand("CommandSetChecked", handle,
                [&](TCommand& command) { command.SetChecked(static_cast<std::uint8_t>(checked) != 0); });
}

void CommandSetIcon(TCommandHandle, const char*) {
  _ExportRunVoid("CommandSetIcon", [] {});
}

TEventProcHandle CommandRegEventHandler(ModelHandle model, int64_t userValue) {
  return _ExportRun("CommandRegEventHandler", TEventProcHandle{nullptr}, [&](TEventProcHandle& result) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    TModulInstance* instance = instanceOf(document, model);
    if (!instance) return;
    acad::AcDbObjectIdArray picked;
    _SelectionListGet(picked, document->database());
    qorDataManager::GetDocData(document)->SetPickList(picked);
    acadRunCommand(document, L"qorBreak", false);
    result = instance->RegEventHandler(userValue);
    // The input runs inside the module's event command, once the host is idle.
    acadRunCommand(document, _GetModulEventStartName(_ModelGetKind(model)), false);
  });
}

void CommandUnregEventHandler(ModelHandle model, TEventProcHandle handler) {
  _ExportRunVoid("CommandUnregEventHandler", [&] {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    TModulInstance* instance = instanceOf(document, model);
    if (instance && instance->HasEventHandler(handler)) instance->UnregEventHandler(handler);
  });
}
