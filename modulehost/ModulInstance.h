// One module kind's presence in one document: whether the module is started
// there (for tool modules, which tools), its command list and its input events.
// A document's data holds one instance per kind 1..27, made and deleted with it.
//
// The exported command, menu, status-block, event and filter functions reach a
// module's lists through the instance of the model's kind; each forward answers
// as shown where the instance has no command list.
#pragma once

#include <cstdint>

#include "commands/CommandList.h"
#include "foundation/qorArray.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"

namespace acad {
class AcApDocument;
struct AcGePoint3d;
}  // namespace acad

class TEventList;
struct TEvent;

class TModulInstance {
 public:
  // Makes the command list of the kind and its event list; not started. A
  // kind outside 1..27 gets no list and the alert "commandlist missing".
  TModulInstance(TqorModul kind, acad::AcApDocument* document);
  // The event list, then the command list with its records, then the tool names.
  ~TModulInstance();
  TModulInstance(const TModulInstance&) = delete;
  TModulInstance& operator=(const TModulInstance&) = delete;

  TqorModul GetKind() const { return kind_; }
  // Kind 19 with a tool name: whether that tool runs; the started flag, which
  // all tools share, otherwise.
  bool IsActive(qorString toolName) const;
  // Kind 19 with a tool name also lists the tool (true; a tool may stand there
  // twice) or drops its first occurrence (false).
  void SetStarted(bool started, qorString toolName);
  const qorArray<qorString>& GetToolNames() const { return toolNames_; }

  TCommandList* GetCommandList() const { return commands_; }
  TEventList* GetEventList() const { return events_; }

  // Command-list forwards.
  void StopDependents(acad::AcApDocument* document);
  int FindCommand(qorString key) const;
  // The record's slot; -1 (the record stays the caller's) without a list.
  int AddCommand(TCommand* command);
  void RemoveCommand(TCommand*& command);
  // No range check: callers keep the index below CommandCount().
  void GetCommand(int index, TCommand*& command) const;
  void ClearCommands();
  int CommandCount() const;

  // The module's menus are not built by the kernel: refreshing and the main
  // caption change nothing, and a menu item is never taken, neither as the
  // module's main menu nor for its command.
  void MenuRefresh() {}
  void MenuSetMainCaption(const qorString& /*caption*/) {}
  bool IsMainMenu(const void* /*menu*/) const { return false; }
  bool AcceptsMenuItem(const qorString& commandName) const;

  // Event forwards.
  TEvent* RegEventHandler(std::int64_t userValue);
  void UnregEventHandler(TEvent* event);
  // Whether the address is one of the instance's input registrations.
  bool HasEventHandler(const void* event) const;
  bool HasStatusBlock() const;
  void EventStart();
  void EventStop();
  void EnablePointEvents();
  void EnableSelectionEvents();
  void PutInputPoint(double x, double y, double z);
  acad::AcDbObjectIdArray SelectionSnapObjects(double x, double y, double z) const;
  void FilterAddUsrClass(std::int64_t classHandle);
  void FilterDelUsrClass(std::int64_t classHandle);
  void FilterClrUsrClasses();
  void FilterAddObjKind(std::uint8_t kind);
  void FilterDelObjKind(std::uint8_t kind);
  void FilterClrObjKinds();
  void FilterClear();

  // Status-block forwards.
  int StatusBlockAddField(const qorString& name, double minimum, double maximum, std::uint8_t visible,
                          std::uint8_t lockState, std::uint8_t kind);
  bool StatusBlockDelField(int id);
  bool StatusBlockSetMinMaxValue(int id, double minimum, double maximum);
  bool StatusBlockGetValue(int id, double& value) const;
  bool StatusBlockSetValue(int id, double value);
  bool StatusBlockLockField(int id);
  bool StatusBlockUnLockField(int id);
  bool StatusBlockFieldLocked(int id) const;
  bool StatusBlockDisableField(int id);
  bool StatusBlockEnableField(int id);
  bool StatusBlockFieldVisible(int id) const;
  bool StatusBlockHideField(int id);
  bool StatusBlockShowField(int id);

 private:
  TqorModul kind_;
  bool started_ = false;
  TCommandList* commands_ = nullptr;
  TEventList* events_ = nullptr;
  qorArray<qorString> toolNames_;
};

// The command record at the index of the document's instance of the kind; null
// without an instance or command list, or for an index not below the count.
// The slot commands of the command lists run their records through it.
TCommand* GetDelphiCommand(acad::AcApDocument* document, TqorModul kind, std::int32_t index);
