// The command lists of the application modules, one class per module kind that
// has commands. They share one design: 251 slots (0..250), the module kind fixed
// by the class. Kinds 19, 22, 24, 25 and 27 have no commands and no class.
#pragma once

#include "commands/CommandList.h"

class TModulCommandList : public TCommandList {
 public:
  int MaxSlot() const override { return 250; }

 protected:
  explicit TModulCommandList(TqorModul kind) : TCommandList(kind) {}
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
