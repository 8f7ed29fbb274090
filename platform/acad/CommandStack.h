// The host's command stack: command groups with commands under a global and a
// local name. Names compare without case (umlauts too); the group added last is
// searched first, as the host searches its stack.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/acad/ErrorStatus.h"
#include "platform/acad/RxObject.h"

namespace acad {

using AcRxFunctionPtr = void (*)();

enum CommandFlags : int {
  ACRX_CMD_MODAL = 0x0,
  ACRX_CMD_TRANSPARENT = 0x1,
  // The command works on the pick-first set; any other command clears it
  // when it starts.
  ACRX_CMD_USEPICKSET = 0x2,
  ACRX_CMD_REDRAW = 0x4,
  ACRX_CMD_NOPAPERSPACE = 0x40,
  ACRX_CMD_NOINTERNALLOCK = 0x1000,
  // The command holds its document exclusively: every other lock is refused.
  ACRX_CMD_DOCEXCLUSIVELOCK = 0x00100000,
  ACRX_CMD_SESSION = 0x00200000,
  ACRX_CMD_NOHISTORY = 0x00800000,
  ACRX_CMD_NO_UNDO_MARKER = 0x01000000,
  ACRX_CMD_NOBEDIT = 0x02000000,
};

struct AcEdCommand {
  std::wstring groupName, globalName, localName;
  int flags = 0;
  AcRxFunctionPtr function = nullptr;
};

// How a command ends: the editor hears commandEnded, commandCancelled or
// commandFailed accordingly.
enum class CommandEnd { kEnded, kCancelled, kFailed };

// The host's one stack, entry "ACAD_REGISTERED_COMMANDS" of the system registry.
class AcEdCommandStack : public AcRxObject {
 public:
  ACAD_DECLARE_MEMBERS(AcEdCommandStack)
  // eDuplicateKey, changing nothing, when the group already has a command of
  // that global or local name; eInvalidInput for an empty name or no function.
  ErrorStatus addCommand(const wchar_t* groupName, const wchar_t* globalName, const wchar_t* localName, int flags,
                         AcRxFunctionPtr function);
  // The next addCommand answers the status and adds nothing, as a host does
  // that refuses a command for reasons of its own (tests script it).
  void refuseNextAdd(ErrorStatus status) { refuseNext_ = status; }
  // eKeyNotFound when the group has no such command.
  ErrorStatus removeCmd(const wchar_t* groupName, const wchar_t* globalName);
  ErrorStatus removeGroup(const wchar_t* groupName);
  // Moves the group to the top of the search order; eKeyNotFound for a group
  // that does not exist.
  ErrorStatus popGroupToTop(const wchar_t* groupName);

  const AcEdCommand* lookupGlobalCmd(const wchar_t* name) const;
  const AcEdCommand* lookupLocalCmd(const wchar_t* name) const;
  // By global name, then by local name.
  const AcEdCommand* lookupCmd(const wchar_t* name) const;
  // The group names, the last added first; the commands of a group in order of
  // adding.
  std::vector<std::wstring> groupNames() const;
  std::vector<const AcEdCommand*> commands(const wchar_t* groupName) const;

  // Runs a command by name ("_" before a name asks for the global name only) in
  // the current document: the document is locked for the command unless its
  // flags say otherwise, the pick-first set is cleared unless the command uses
  // it, the editor hears commandWillStart and commandEnded, and when the
  // command returns to the top level a posted cancel that no input took is
  // dropped and the queued strings run.
  // eKeyNotFound for an unknown name, eNoDocument without a current document.
  ErrorStatus runCommand(const wchar_t* name);
  // The global name of the innermost running command, empty when none runs.
  const std::wstring& activeCommand() const;
  // Called by the innermost running command: it ends cancelled or failed
  // instead of ended. Nothing when no command runs.
  void endActiveCommandAs(CommandEnd end);

 private:
  struct Group {
    std::wstring name;
    std::vector<std::unique_ptr<AcEdCommand>> commands;
  };
  Group* findGroup(const wchar_t* name);
  const AcEdCommand* lookup(const wchar_t* name, bool global) const;
  friend AcEdCommandStack* acedRegCmds();
  std::vector<Group> groups_;  // the last added last
  // The host's own commands are in the stack before anyone asks; the journal
  // records what the modules add.
  bool journal_ = true;
  std::vector<std::wstring> running_;
  std::vector<CommandEnd> ends_;  // of the running commands, in step with running_
  ErrorStatus refuseNext_ = eOk;
};

AcEdCommandStack* acedRegCmds();

}  // namespace acad
