// The command list of one application module in one document: its command
// records in the order the module added them. A record's index is its slot
// number; the slot command of that number runs it.
//
// Records are only ever appended: a removed record leaves an empty slot that is
// never filled again, so slot numbers grow until the list is cleared, and a
// cleared list numbers from 0 again. The list owns what it holds.
#pragma once

#include <cstdint>

#include "commands/Command.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"

namespace acad {
class AcApDocument;
}

class TCommandList {
 public:
  TCommandList() = default;
  // The lists of the modules add no fields; they are destroyed through the base.
  virtual ~TCommandList();
  TCommandList(const TCommandList&) = delete;
  TCommandList& operator=(const TCommandList&) = delete;

  // The highest slot number that gets a host command.
  virtual int MaxSlot() const { return 0; }
  // Appends the record and answers its index.
  virtual int Add(TCommand* command);
  // Empties the first slot that holds the record and nulls the caller's
  // pointer; the record is the caller's again. -1 (pointer unchanged) when no
  // slot holds it.
  virtual int Remove(TCommand*& command);
  // Stops the modules that must not run without this list's module.
  virtual void StopDependents(acad::AcApDocument* /*document*/) {}

  // Slots, emptied ones included.
  int Count() const { return records_.length(); }
  // The first slot whose record's display caption is the key (case-sensitive);
  // -1 for none.
  int IndexOf(const qorString& key) const;
  // The caller keeps the index below Count().
  void GetAt(int index, TCommand*& command) const { command = records_[index]; }
  // Frees every record; the count is 0 afterwards.
  void Clear();

  TqorModul GetKind() const { return kind_; }

  // Registers one host command of this list's module (help included); the
  // host's status, duplicate key (23) for a name it has already.
  int AddCommand(const qorString& group, const qorString& globalName, const qorString& localName, std::int32_t flags,
                 void (*function)());
  // Stops the module of the kind in the document when it runs, unless the
  // module unlessKind (0: none) runs there too.
  static void StopIfRunning(acad::AcApDocument* document, TqorModul kind, TqorModul unlessKind);

 protected:
  explicit TCommandList(TqorModul kind) : kind_(kind) {}

 private:
  acad::AcArray<TCommand*> records_;
  TqorModul kind_ = 0;
};
