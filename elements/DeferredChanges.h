// The deferred change lists: objects whose update cannot run inside the host's
// change notification, completed later by the flush functions (command end,
// jig events, document activation, "qorFlushChanges", "qorRegen").
// Process-wide, host main thread only, never stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}

// (database, object id) pairs in the order they were noted, each held once.
// A hash index beside the entries keeps the at-most-once rule and the removal
// of one entry constant-time, so a command that moves 10^5 listed objects
// does not scan the list for every notification. The database is never null.
class qorDeferredList {
 public:
  using Entry = std::pair<acad::AcDbDatabase*, acad::AcDbObjectId>;

  // False when the pair is listed already, and for a null database.
  bool Add(acad::AcDbDatabase* database, acad::AcDbObjectId id);
  bool Remove(acad::AcDbDatabase* database, acad::AcDbObjectId id);
  bool Contains(acad::AcDbDatabase* database, acad::AcDbObjectId id) const;
  // Every entry of the database, so that no id of a closed drawing stays.
  void RemoveDatabase(const acad::AcDbDatabase* database);
  void Clear();
  int Count() const { return static_cast<int>(count_); }
  bool IsEmpty() const { return count_ == 0; }
  // The ids of the database, in list order.
  acad::AcDbObjectIdArray Ids(const acad::AcDbDatabase* database) const;

 private:
  // The index: open addressing with linear probing in one array, at most half
  // full. A slot holds the entry's position and its hash, 8 bytes, so that the
  // index of 10^6 entries stays within a processor's cache; the entry itself
  // is compared only when the hashes agree. Removal shifts the slots behind it
  // back, so no marker is left. Fewer than 2^32 - 1 entries are held.
  static constexpr std::uint32_t kFree = UINT32_MAX;
  struct Slot {
    std::uint32_t position = kFree;  // in entries_
    std::uint32_t hash = 0;
  };
  static std::uint32_t hashOf(const Entry& entry);
  // The slot holding the entry, or the free slot where it would go.
  size_t slotOf(const Entry& entry, std::uint32_t hash) const;
  size_t slotOf(const Entry& entry) const { return slotOf(entry, hashOf(entry)); }
  void eraseSlot(size_t slot);
  void grow();
  void Compact();

  // Removed entries leave a hole (null database) until the holes after the
  // first entry outnumber the entries; the order of the others is kept.
  std::vector<Entry> entries_;
  size_t head_ = 0;          // the first entry; only holes before it
  std::vector<Slot> slots_;  // a power of two in size, or empty
  size_t count_ = 0;
};

// The three entity lists: changed in a drawing that was not the current one,
// changed during a jig drag, texts whose banner leader must follow.
qorDeferredList& _ModelExternalChanges();
qorDeferredList& _ModelJigChanges();
qorDeferredList& _ModelTextLeaderChanges();

// Redraws the listed entities of the database whose graphics are not marked
// modified yet and takes every entry of the database met off the list. With
// report the count goes to the database's document, also when it is 0. The
// format takes one integer.
void _ModelFlushChangesListe(acad::AcDbDatabase* database, qorDeferredList& list, bool report, const wchar_t* format);
void _ModelFlushChangesExternal(acad::AcDbDatabase* database, bool report);
void _ModelFlushChangesJig(acad::AcDbDatabase* database, bool report);
// Re-evaluates the leaders of the listed texts of the database.
void _ModelFlushChangesTextLeader(acad::AcDbDatabase* database, bool report);
// Rebuilds every listed associative hatch (the hatch list holds no database).
void _ModelFlushChangesHatch(acad::AcDbDatabase* database, bool report);

// A drawing being unloaded: its entries leave the three entity lists and its
// ids the hatch list.
void _ModelDropDeferredChanges(const acad::AcDbDatabase* database);

// The handlers of the built-in commands "qorFlushChanges" (the external list of
// the current drawing) and "qorRegen" (all four lists of it, each reported);
// the command table of the application lists them.
void cmdFlushChanges();
void cmdRegen();
