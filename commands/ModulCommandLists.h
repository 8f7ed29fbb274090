// The command lists of the application modules, one class per module kind that
// has commands. They share one design: a host command group per module
// ("qor" + code + "Cmd") with 251 slot commands (the group name and the slot
// number) that run the records of the current document's list, and the four
// fixed commands Start, Stop, EventStart and EventStop; the classes differ
// only in their row of the module table (what must run before the module
// starts, which modules stop with it, the message of a slot command of a
// module that does not run). Kinds 19, 22, 24, 25 and 27 have no commands and
// no class.
//
// The host commands are program-wide while the lists are per document: slot N
// always runs record N of the current document's list of its module.
#pragma once

#include "commands/CommandList.h"

namespace acad {
class AcApDocument;
}

class TModulCommandList : public TCommandList {
 public:
  int MaxSlot() const override { return 250; }
  // The base's append, then the slot command of the new index.
  int Add(TCommand* command) override;
  // The base's removal, then the slot command of the emptied index goes.
  int Remove(TCommand*& command) override;
  void StopDependents(acad::AcApDocument* document) override;

  // The host command of slot N with the record's local name; "RegCommand:
  // iFuncNr %d false (max %d)" above 250, nothing when the host has the name.
  void RegCommand(int slot, const TCommand* command);
  void UnregCommand(int slot);

  // What the slot and fixed commands do, in the current document.
  static void Dispatch(TqorModul kind, int slot);
  static void CmdStart(TqorModul kind);
  static void CmdStop(TqorModul kind);
  static void CmdEventStart(TqorModul kind);
  static void CmdEventStop(TqorModul kind);

 protected:
  // Registers the fixed commands of the kind; from the second document on the
  // host has them already.
  explicit TModulCommandList(TqorModul kind);
};

#define QOR_MODUL_COMMAND_LIST(NAME, KIND)      \
  class NAME : public TModulCommandList {       \
   public:                                      \
    NAME() : TModulCommandList(KIND) {}         \
  };

QOR_MODUL_COMMAND_LIST(TCommandListMod01, 1)
QOR_MODUL_COMMAND_LIST(TCommandListMod02, 2)
QOR_MODUL_COMMAND_LIST(TCommandListMod03, 3)
QOR_MODUL_COMMAND_LIST(TCommandListMod04, 4)
QOR_MODUL_COMMAND_LIST(TCommandListMod05, 5)
QOR_MODUL_COMMAND_LIST(TCommandListDadoro, 6)
QOR_MODUL_COMMAND_LIST(TCommandListMod07, 7)
QOR_MODUL_COMMAND_LIST(TCommandListMod08, 8)
QOR_MODUL_COMMAND_LIST(TCommandListMod09, 9)
QOR_MODUL_COMMAND_LIST(TCommandListMod10, 10)
QOR_MODUL_COMMAND_LIST(TCommandListVudi, 11)
QOR_MODUL_COMMAND_LIST(TCommandListStanet, 12)
QOR_MODUL_COMMAND_LIST(TCommandListMod13, 13)
QOR_MODUL_COMMAND_LIST(TCommandListWert, 14)
QOR_MODUL_COMMAND_LIST(TCommandListMod15, 15)
QOR_MODUL_COMMAND_LIST(TCommandListMod16, 16)
QOR_MODUL_COMMAND_LIST(TCommandListMod17, 17)
QOR_MODUL_COMMAND_LIST(TCommandListMod18, 18)
QOR_MODUL_COMMAND_LIST(TCommandListMod20, 20)
QOR_MODUL_COMMAND_LIST(TCommandListMod21, 21)
QOR_MODUL_COMMAND_LIST(TCommandListNAS, 23)
QOR_MODUL_COMMAND_LIST(TCommandListMod26, 26)

#undef QOR_MODUL_COMMAND_LIST
