#include "app/DeferredChanges.h"

#include <unordered_set>

#include "app/CommandHandlers.h"

#include "app/Notices.h"
#include "app/PendingHatches.h"
#include "datamodel/AcadOpenObj.h"
#include "elements/HatchAssociative.h"
#include "elements/TextLeader.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/Documents.h"

using namespace acad;

bool qorDeferredList::Add(AcDbDatabase* database, AcDbObjectId id) {
  if (!index_.emplace(Entry{database, id}, entries_.size()).second) return false;
  entries_.emplace_back(database, id);
  return true;
}

bool qorDeferredList::Remove(AcDbDatabase* database, AcDbObjectId id) {
  const auto found = index_.find(Entry{database, id});
  if (found == index_.end()) return false;
  entries_[found->second] = Entry{nullptr, AcDbObjectId()};
  index_.erase(found);
  if (entries_.size() > 2 * index_.size() + 16) Compact();
  return true;
}

bool qorDeferredList::Contains(AcDbDatabase* database, AcDbObjectId id) const {
  return index_.count(Entry{database, id}) > 0;
}

void qorDeferredList::RemoveDatabase(const AcDbDatabase* database) {
  for (Entry& entry : entries_)
    if (entry.first && entry.first == database) {
      index_.erase(entry);
      entry = Entry{nullptr, AcDbObjectId()};
    }
  Compact();
}

void qorDeferredList::Clear() {
  entries_.clear();
  index_.clear();
}

AcDbObjectIdArray qorDeferredList::Ids(const AcDbDatabase* database) const {
  AcDbObjectIdArray ids;
  for (const Entry& entry : entries_)
    if (entry.first && entry.first == database) ids.append(entry.second);
  return ids;
}

void qorDeferredList::Compact() {
  size_t kept = 0;
  for (const Entry& entry : entries_) {
    if (!entry.first) continue;
    index_[entry] = kept;
    entries_[kept++] = entry;
  }
  entries_.resize(kept);
}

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
          if (entity && !entity->isModifiedGraphics() && _UpgradeOpen(entity, caller)) {
            entity->recordGraphicsModified(true);
            touched = true;
            ++count;
            _DowngradeOpen(entity, caller);
          }
          _CloseAcDbObject(&record, touched, caller);
        }
      }
      list.Remove(database, id);
    }
    if (count > 0) acdbSetDbmod(database, 1);
  }
  if (reportCount) report(database, format, count);
}

void _ModelFlushChangesExternal(AcDbDatabase* database, bool report) {
  _ModelFlushChangesListe(database, _ModelExternalChanges(), report,
                          L"Es wurden <%d> externe Entites neu gezeichnet!");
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
    processed.insert(id);
  }
  // A rebuild may note a hatch again; only what was handled leaves.
  AcDbObjectIdArray left;
  for (const AcDbObjectId id : hatches)
    if (!processed.count(id)) left.append(id);
  hatches = left;
  if (reportCount && count > 0) report(database, L"Es wurden <%d> Hatches aktualisiert!", count);
}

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
  if (AcApDocument* document = acDocManagerPtr()->curDocument())
    _ModelFlushChangesExternal(document->database(), true);
}

void cmdRegen() {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document) return;
  AcDbDatabase* database = document->database();
  _ModelFlushChangesExternal(database, true);
  _ModelFlushChangesJig(database, true);
  _ModelFlushChangesTextLeader(database, true);
  _ModelFlushChangesHatch(database, true);
}
