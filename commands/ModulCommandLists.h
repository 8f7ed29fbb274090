// The command lists of the application modules, one class per module kind that
// has commands. They share one design: a host command group per module
// ("qor" + code + "Cmd") with 251 slot commands (the group name and the slot
// number) that run the records of the current document's list, the four fixed
// commands Start, Stop, EventStart and EventStop, and for the two viewer
// modules quick-access commands under readable local names. The classes differ
// only in their row of the module table (what must run before the module
// starts, which modules stop with it, the message of a slot command of a
// module that does not run). Kinds 19, 22, 24, 25 and 27 have no commands and
// no class.
//
// The host commands are program-wide while the lists are per document: slot N
// always runs record N of the current document's list of its module.
#pragma once

#include <array>
#include <utility>

#include "commands/CommandList.h"

namespace acad {
class AcApDocument;
}

// The host calls a command without arguments, so every class has a function
// of its own for each slot and fixed command.
struct TModulCommandFunctions {
  static constexpr int kSlotCount = 251;
  std::array<void (*)(), kSlotCount> slots;
  void (*start)();
  void (*stop)();
  void (*eventStart)();
  void (*eventStop)();
};

class TModulCommandList : public TCommandList {
 public:
  int MaxSlot() const override { return TModulCommandFunctions::kSlotCount - 1; }
  // The base's append, then the slot command of the new index.
  int Add(TCommand* command) override;
  // The base's removal; the slot command of the emptied index goes unless
  // another document's list of the kind still holds a record in that slot.
  int Remove(TCommand*& command) override;
  void StopDependents(acad::AcApDocument* document) override;

  // The host command of slot N with the record's local name; "RegCommand:
  // iFuncNr %d false (max %d)" above 250, nothing when the host has the name.
  void RegCommand(int slot, const TCommand* command);
  void UnregCommand(int slot);

  // What the slot and fixed commands of a kind do, in the current document.
  static void Dispatch(TqorModul kind, int slot);
  static void CmdStart(TqorModul kind);
  static void CmdStop(TqorModul kind);
  static void CmdEventStart(TqorModul kind);
  static void CmdEventStop(TqorModul kind);

 protected:
  // Registers the fixed and quick-access commands of the kind; from the second
  // document on the host has them already.
  TModulCommandList(TqorModul kind, const TModulCommandFunctions& functions);

 private:
  void AddQuickAccess();
  // Another document's list of this kind holds a record in the slot.
  bool SlotHeldElsewhere(int slot) const;

  const TModulCommandFunctions& functions_;
};

// The functions of one kind's commands, made by the compiler for every slot.
template <TqorModul Kind>
class TModulCommandListOf : public TModulCommandList {
 public:
  static constexpr TqorModul kKind = Kind;
  static void Dispatch(int slot) { TModulCommandList::Dispatch(Kind, slot); }
  static void CmdStart() { TModulCommandList::CmdStart(Kind); }
  static void CmdStop() { TModulCommandList::CmdStop(Kind); }
  static void CmdEventStart() { TModulCommandList::CmdEventStart(Kind); }
  static void CmdEventStop() { TModulCommandList::CmdEventStop(Kind); }

 protected:
  TModulCommandListOf() : TModulCommandList(Kind, kFunctions) {}

 private:
  template <int N>
  static void Slot() {
    Dispatch(N);
  }
  template <int... N>
  static constexpr TModulCommandFunctions Functions(std::integer_sequence<int, N...>) {
    return {{&Slot<N>...}, &CmdStart, &CmdStop, &CmdEventStart, &CmdEventStop};
  }
  static constexpr TModulCommandFunctions kFunctions =
      Functions(std::make_integer_sequence<int, TModulCommandFunctions::kSlotCount>());
};

class TCommandListMod01 final : public TModulCommandListOf<1> {};
class TCommandListMod02 final : public TModulCommandListOf<2> {};
class TCommandListMod03 final : public TModulCommandListOf<3> {};
class TCommandListMod04 final : public TModulCommandListOf<4> {};
class TCommandListMod05 final : public TModulCommandListOf<5> {};
class TCommandListDadoro final : public TModulCommandListOf<6> {};
class TCommandListMod07 final : public TModulCommandListOf<7> {};
class TCommandListMod08 final : public TModulCommandListOf<8> {};
class TCommandListMod09 final : public TModulCommandListOf<9> {};
class TCommandListMod10 final : public TModulCommandListOf<10> {};
class TCommandListVudi final : public TModulCommandListOf<11> {};
class TCommandListStanet final : public TModulCommandListOf<12> {};
class TCommandListMod13 final : public TModulCommandListOf<13> {};
class TCommandListWert final : public TModulCommandListOf<14> {};
class TCommandListMod15 final : public TModulCommandListOf<15> {};
class TCommandListMod16 final : public TModulCommandListOf<16> {};
class TCommandListMod17 final : public TModulCommandListOf<17> {};
class TCommandListMod18 final : public TModulCommandListOf<18> {};
class TCommandListMod20 final : public TModulCommandListOf<20> {};
class TCommandListMod21 final : public TModulCommandListOf<21> {};
class TCommandListNAS final : public TModulCommandListOf<23> {};
class TCommandListMod26 final : public TModulCommandListOf<26> {};
