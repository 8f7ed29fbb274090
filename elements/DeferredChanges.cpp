/*
 * Remembers database objects whose redraw or rebuild has to wait, and works them off on request. A
 * list is a vector in order of arrival plus a hash table of positions in that vector; a removed
 * entry leaves a hole with a null database until Compact closes the gaps. The flushes copy the ids
 * first, treat them one by one and then take them off. Changed hatches are kept apart, in the
 * array of _ModelChangedHatches. Entries hold plain database pointers and do not notice a drawing
 * closing, so _ModelDropDeferredChanges must be called for it.
 */
#include "elements/DeferredChanges.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "shell/Notices.h"
#include "shell/PendingHatches.h"
#include "dbopen/AcadOpenObj.h"
#include "elements/HatchAssociative.h"
#include "elements/TextLeader.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/Documents.h"

using namespace acad;

// Two entries may share a hash: slotOf compares the entries themselves as well. The hash is stored
// in the slot, so growing and erasing need not compute it again.
std::uint32_t qorDeferredList::hashOf(const Entry& entry) {
  // The ids of one drawing are close together: a full mix spreads them over
  // the low bits the mask keeps.
  std::uint64_t x = static_cast<std::uint64_t>(entry.second.asOldId()) ^
                    (reinterpret_cast<std::uintptr_t>(entry.first) * 0x9E3779B97F4A7C15ull);
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(x ^ (x >> 31));
}

// Gives the slot that holds the entry or, if it is not listed, the free slot where it would go.
// The table must not be empty, its size must be a power of two for the mask, and one slot must be
// free or the search would not end; Add sees to this by growing in time. With 16 slots a hash of
// 35 starts at slot 3.
size_t qorDeferredList::slotOf(const Entry& entry, std::uint32_t hash) const {
  const size_t mask = slots_.size() - 1;
  size_t slot = hash & mask;
  for (; slots_[slot].position != kFree; slot = (slot + 1) & mask)
    if (slots_[slot].hash == hash && entries_[slots_[slot].position] == entry) break;
  return slot;
}

// Closes the gap by moving later slots of the same run back, so no marker for deleted slots is
// needed. Positions in entries_ stay as they are.
void qorDeferredList::eraseSlot(size_t hole) {
  const size_t mask = slots_.size() - 1;
  for (size_t next = (hole + 1) & mask; slots_[next].position != kFree; next = (next + 1) & mask) {
    // An entry may fill the hole when the hole lies between its home slot and
    // where it stands; otherwise a lookup from its home would stop at the hole.
    const size_t home = slots_[next].hash & mask;
    // The mask makes the distances right across the table's end. With 16 slots, the hole at 14 and
    // next at 0, a home of 13 gives 3 >= 2 and the slot moves; a home of 15 gives 1 >= 2 and it
    // stays.
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot{};
}

// Doubles the table, starting at 16, which keeps the size a power of two. The entries are distinct
// already, so a slot just takes the first free place from its new home.
void qorDeferredList::grow() {
  std::vector<Slot> old(std::max<size_t>(16, 2 * slots_.size()));
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.position == kFree) continue;
    size_t at = slot.hash & mask;
    while (slots_[at].position != kFree) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

bool qorDeferredList::Add(AcDbDatabase* database, AcDbObjectId id) {
  if (!database) return false;
  // Keeps the table at most half full: with 16 slots the ninth entry makes 18 > 16 and doubles it.
  // This has to come before slotOf, because growing moves the slots.
  if (2 * (count_ + 1) > slots_.size()) grow();
  const Entry entry{database, id};
  const std::uint32_t hash = hashOf(entry);
  Slot& slot = slots_[slotOf(entry, hash)];
  // An entry listed already keeps its place in the order.
  if (slot.position != kFree) return false;
  slot = Slot{static_cast<std::uint32_t>(entries_.size()), hash};
  entries_.push_back(entry);
  ++count_;
  return true;
}

bool qorDeferredList::Remove(AcDbDatabase* database, AcDbObjectId id) {
  if (!database || count_ == 0) return false;
  const size_t slot = slotOf(Entry{database, id});
  if (slots_[slot].position == kFree) return false;
  entries_[slots_[slot].position] = Entry{nullptr, AcDbObjectId()};
  eraseSlot(slot);
  // With the last entry gone, all slots are free again, so the table can stay for later use while
  // the vector starts afresh.
  if (--count_ == 0) {
    entries_.clear();
    head_ = 0;
    return true;
  }
  // A flush takes the entries off in list order: the holes at the front are
  // passed over instead of compacted away.
  while (!entries_[head_].first) ++head_;
  // With 10 live entries this compacts once the span from head_ exceeds 36, when more than half of
  // it is holes. The cost is thereby spread over many removals.
  if (entries_.size() - head_ > 2 * count_ + 16) Compact();
  return true;
}

bool qorDeferredList::Contains(AcDbDatabase* database, AcDbObjectId id) const {
  return database && count_ > 0 && slots_[slotOf(Entry{database, id})].position != kFree;
}

void qorDeferredList::RemoveDatabase(const AcDbDatabase* database) {
  if (!database) return;
  for (size_t at = head_; at < entries_.size(); ++at)
    if (Entry& entry = entries_[at]; entry.first == database) {
      // The slot must be found while the entry is still whole, since slotOf compares against it.
      eraseSlot(slotOf(entry));
      --count_;
      entry = Entry{nullptr, AcDbObjectId()};
    }
  Compact();
}

void qorDeferredList::Clear() {
  entries_.clear();
  slots_.clear();
  count_ = 0;
  head_ = 0;
}

AcDbObjectIdArray qorDeferredList::Ids(const AcDbDatabase* database) const {
  AcDbObjectIdArray ids;
  for (size_t at = head_; at < entries_.size(); ++at)
    if (entries_[at].first && entries_[at].first == database) ids.append(entries_[at].second);
  return ids;
}

void qorDeferredList::Compact() {
  // The entries move first, then every slot takes its entry's new place.
  std::vector<std::uint32_t> moved(entries_.size(), kFree);
  size_t kept = 0;
  for (size_t at = head_; at < entries_.size(); ++at) {
    if (!entries_[at].first) continue;
    moved[at] = static_cast<std::uint32_t>(kept);
    // Moving in place works because kept does not run ahead of at. With head_ at 2 and hole, hole,
    // A, hole, B, A goes to 0 and B to 1, and moved notes 2 to 0 and 4 to 1. Hashes do not change,
    // so the slots stay put and take new positions.
    entries_[kept++] = entries_[at];
  }
  entries_.resize(kept);
  head_ = 0;
  for (Slot& slot : slots_)
    if (slot.position != kFree) slot.position = moved[slot.position];
}

// One list serves all open drawings, created at the first call and kept until the program ends;
// the same holds for the two lists below.
qorDeferredList& _ModelExternalChanges() {
  static qorDeferredList list;
  return list;
}

qorDeferredList& _ModelJigChanges() {
  static qorDeferredList list;
  return list;
}

qorDeferredList& _ModelTextLeaderChanges() {
  static qorDeferredList list;
  return list;
}

namespace {

// The format must take a single int. Callers name their flag reportCount, as a parameter called
// report would hide this function.
void report(AcDbDatabase* database, const wchar_t* format, int count) {
  qorString message;
  message.Format(format, count);
  _NoticeOut(acDocManagerPtr()->document(database), message, true);
}

}  // namespace

void _ModelFlushChangesListe(AcDbDatabase* database, qorDeferredList& list, bool reportCount, const wchar_t* format) {
  static const qorString caller(L"_ModelFlushChangesListe");
  int count = 0;
  if (database && !list.IsEmpty()) {
    // The ids are taken first: a redraw notifies the reactor, which may list
    // the entity again while it is being handled.
    const AcDbObjectIdArray ids = list.Ids(database);
    for (const AcDbObjectId id : ids) {
      if (!id.isErased()) {
        if (TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, caller)) {
          bool touched = false;
          auto* entity = AcDbEntity::cast(record->Object);
          // An entity whose graphics are marked as modified already needs no second mark; it is
          // taken off without being counted. The others are open for write only while they are
          // marked.
          if (entity && !entity->isModifiedGraphics() && _UpgradeOpen(entity, caller)) {
            entity->recordGraphicsModified(true);
            touched = true;
            ++count;
            _DowngradeOpen(entity, caller);
          }
          _CloseAcDbObject(&record, touched, caller);
        }
      }
      // Runs after the close and whatever the outcome: while the id is still listed, Add refuses
      // it, so a note made during the redraw does not survive. Erased ids and objects that could
      // not be opened go too and are not tried again.
      list.Remove(database, id);
    }
    if (count > 0) acdbSetDbmod(database, 1);
  }
  // Reports a count of 0 as well, unlike the flushes for text leaders and hatches.
  if (reportCount) report(database, format, count);
}

void _ModelFlushChangesExternal(AcDbDatabase* database, bool report) {
  _ModelFlushChangesListe(database, _ModelExternalChanges(), report, L"Es wurden <%d> externe Entites neu gezeichnet!");
}

void _ModelFlushChangesJig(AcDbDatabase* database, bool report) {
  _ModelFlushChangesListe(database, _ModelJigChanges(), report,
                          L"Es wurden <%d> Entites nach dem Tippen neu gezeichnet!");
}

void _ModelFlushChangesTextLeader(AcDbDatabase* database, bool reportCount) {
  static const qorString caller(L"_ModelFlushChangesTextLeader");
  qorDeferredList& list = _ModelTextLeaderChanges();
  if (!database || list.IsEmpty()) return;
  int count = 0;
  const AcDbObjectIdArray ids = list.Ids(database);
  for (const AcDbObjectId id : ids) {
    if (!id.isErased())
      if (TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, caller)) {
        // The record is closed as unchanged whatever the evaluation answers; the answer only feeds
        // the count.
        if (_EvaluateTextLeader(record->Object)) ++count;
        _CloseAcDbObject(&record, false, caller);
      }
    list.Remove(database, id);
  }
  if (reportCount && count > 0) report(database, L"Es wurden <%d> Textfahnen aktualisiert!", count);
}

void _ModelFlushChangesHatch(AcDbDatabase* database, bool reportCount) {
  static const qorString caller(L"_ModelFlushChangesHatch");
  AcDbObjectIdArray& hatches = _ModelChangedHatches();
  if (!database || hatches.isEmpty()) return;
  int count = 0;
  // The ids are not filtered by database: hatches of other drawings are handled too, each opened
  // in its own database. The database passed in serves for the null test and the report.
  const AcDbObjectIdArray ids = hatches;
  std::unordered_set<AcDbObjectId> processed;
  for (const AcDbObjectId id : ids) {
    if (!id.isErased())
      if (TAcadOpenObj* record = _OpenAcDbObject(id.database(), id, kForRead, caller)) {
        auto* hatch = AcDbHatch::cast(record->Object);
        if (hatch) {
          _HatchReassignAssociative(hatch);
          ++count;
        }
        _CloseAcDbObject(&record, hatch != nullptr, caller);
      }
    // Erased hatches and those that could not be opened count as handled and leave the array as
    // well.
    processed.insert(id);
  }
  // A rebuild may note a hatch again; only what was handled leaves.
  AcDbObjectIdArray left;
  for (const AcDbObjectId id : hatches)
    if (!processed.count(id)) left.append(id);
  hatches = left;
  if (reportCount && count > 0) report(database, L"Es wurden <%d> Hatches aktualisiert!", count);
}

// Forgets the drawing's pending work without doing it. Hatches carry no database pointer of their
// own here, so the id is asked for it.
void _ModelDropDeferredChanges(const AcDbDatabase* database) {
  if (!database) return;
  _ModelExternalChanges().RemoveDatabase(database);
  _ModelJigChanges().RemoveDatabase(database);
  _ModelTextLeaderChanges().RemoveDatabase(database);
  AcDbObjectIdArray& hatches = _ModelChangedHatches();
  AcDbObjectIdArray left;
  for (const AcDbObjectId id : hatches)
    if (id.database() != database) left.append(id);
  hatches = left;
}

void cmdFlushChanges() {
  if (AcApDocument* document = acDocManagerPtr()->curDocument()) _ModelFlushChangesExternal(document->database(), true);
}

// A flush takes its ids when it starts, so whatever an earlier step notes on a later list is still
// handled by the same command.
void cmdRegen() {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document) return;
  AcDbDatabase* database = document->database();
  _ModelFlushChangesExternal(database, true);
  _ModelFlushChangesJig(database, true);
  _ModelFlushChangesTextLeader(database, true);
  _ModelFlushChangesHatch(database, true);
}
