/*
 * Examines the program's layers one by one and brings visibility, name twins and use into line.
 * Layers to be removed are not deleted during the walk: they are renamed out of the way, queued,
 * and deleted after the pass. If that deleted anything, a second pass looks at the remaining
 * layers again. CheckRun carries the open layer table, the queue and the change count through both
 * passes, and the table stays open until they are done.
 */
#include "modulehost/LayerHiddenCheck.h"

#include "shell/Notices.h"
#include "shell/StatusPane.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/AcadOpenLayer.h"
#include "elements/LayerProperties.h"
#include "elements/XData.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbLayerTable;
using acad::AcDbLayerTableRecord;
using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;

namespace {

const wchar_t kCheck[] = L"_ModelCheckLayerHiddenState";

// State shared by both passes. The queue is a reference to the caller's array and is never
// shortened, so its length also serves as the number for the next temporary name.
struct CheckRun {
  AcApDocument* document;
  AcDbDatabase* database;
  const AcDbLayerTable* table;
  AcDbObjectIdArray& queue;
  int changed = 0;
};

// The record of the name, the null id when the table has none.
AcDbObjectId recordNamed(const AcDbLayerTable* table, const qorString& name) {
  AcDbObjectId id;
  return table->getAt(name.GetWide(), id) == acad::eOk ? id : AcDbObjectId::kNull;
}

// A twin of another name that exists, is no record already queued and holds
// objects as asked.
bool twinHolds(const CheckRun& run, AcDbObjectId self, AcDbObjectId twin, bool entries) {
  return !twin.isNull() && twin != self && !run.queue.contains(twin) &&
         _LayerHasEntries(run.database, twin) == entries;
}

void checkRecord(CheckRun& run, AcDbObjectId id) {
  TAcadOpenObj* open = _OpenAcDbObject(run.database, id, acad::kForRead, kCheck);
  if (!open) return;
  auto* record = AcDbLayerTableRecord::cast(open->Object);
  // Layers of external references and layers without the program's data are left untouched.
  if (record && !record->isDependent() && HasqorXDataEnt(record)) {
    const qorString name = record->name().c_str();
    qorString visibleName = name;
    visibleName.Replace(L"*", L"");
    const bool inUse = record->isInUse();
    const bool hidden = record->isHidden();
    // Objects on a hidden layer: show it. With "*A" in use and "A" empty, "A" is queued first, and
    // its renaming frees the name before "*A" is made visible.
    if (inUse && hidden) {
      const AcDbObjectId twin = recordNamed(run.table, visibleName);
      if (twinHolds(run, id, twin, false)) _SetLayerToDeleteById(run.document, run.queue, twin, visibleName);
      if (_LayerSetHidden(run.database, id, false)) ++run.changed;
    } else if (!inUse && hidden) {
      // An empty hidden layer goes only if its visible twin holds objects. Without such a twin it
      // simply stays hidden.
      if (twinHolds(run, id, recordNamed(run.table, visibleName), true))
        _SetLayerToDelete(run.document, run.queue, record, name);
    } else if (!inUse && name.CompareNoCase(L"0") != 0 && name.CompareNoCase(L"DefPoints") != 0) {
      const qorString hiddenName = L"*" + name;
      const AcDbObjectId twin = recordNamed(run.table, hiddenName);
      if (twinHolds(run, id, twin, false)) _SetLayerToDeleteById(run.document, run.queue, twin, hiddenName);
      // If hiding is refused, the empty layer is queued for deletion instead. It then counts as
      // changed only once deleteQueued has removed it.
      if (_LayerSetHidden(run.database, id, true))
        ++run.changed;
      else
        _SetLayerToDelete(run.document, run.queue, record, name);
    }
  }
  _CloseAcDbObject(&open, false, kCheck);
}

void pass(CheckRun& run) {
  int position = 0;
  for (auto it = run.table->newIterator(); !it->done(); it->step()) {
    _ProgressSetPos(run.document, ++position);
    const AcDbObjectId id = it->getRecordId();
    // Queued layers still stand in the table under their temporary names; they are skipped so that
    // they are not examined or queued twice.
    if (!run.queue.contains(id)) checkRecord(run, id);
  }
}

// Deletes the layers queued from the index on; the number deleted.
int deleteQueued(CheckRun& run, int from) {
  int deleted = 0;
  for (int i = from; i < run.queue.length(); ++i)
    if (_LayerDelete(run.document, run.queue[i])) ++deleted;
  return deleted;
}

}  // namespace

bool _SetLayerToDelete(AcApDocument* document, AcDbObjectIdArray& queue, AcDbLayerTableRecord* record,
                       const qorString& name) {
  const qorString label = L"_SetLayerToDelete";
  if (!record) return false;
  qorString newName;
  // The number is the place the layer is about to take: the first one queued becomes "qorDelete0",
  // the fourth "qorDelete3".
  newName.Format(L"qorDelete%d", queue.length());
  const TAcadWriteSwitch write(record, label, label);
  if (!write.Ok()) return false;
  if (record->setName(newName.GetWide()) != acad::eOk) {
    _NoticeOut(document, L"Layer nicht umbenannt: " + name, true);
    return false;
  }
  // The id enters the queue only after the rename has succeeded, so the queue holds no layer that
  // kept its old name.
  queue.append(record->objectId());
  return true;
}

bool _SetLayerToDeleteById(AcApDocument* document, AcDbObjectIdArray& queue, AcDbObjectId id, const qorString& name) {
  const qorString label = L"_SetLayerToDeleteById";
  AcDbDatabase* database = document ? document->database() : nullptr;
  // Opened for reading only; _SetLayerToDelete switches the record to writing itself. The close
  // then reports a change only if the layer was really queued.
  TAcadOpenObj* open = database ? _OpenAcDbObject(database, id, acad::kForRead, label) : nullptr;
  if (!open) return false;
  auto* record = AcDbLayerTableRecord::cast(open->Object);
  const bool queued = record && _SetLayerToDelete(document, queue, record, name);
  _CloseAcDbObject(&open, queued, label);
  return queued;
}

void _ModelCheckLayerHiddenState(AcApDocument* document, bool report) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return;
  _LayerSetEntriesData(database);
  if (report) {
    const qorString heading = L"Überprüfung der Layer-Sichtbarkeit:";
    _NoticeOut(document, heading, true);
    _SetStatusText(document, heading);
  }
  _ProgressStart(document, static_cast<int>(_LayerCount(database)));
  TAcadOpenObj* open = _OpenAcDbObject(database, database->layerTableId(), acad::kForRead, kCheck);
  const AcDbLayerTable* table = open ? AcDbLayerTable::cast(open->Object) : nullptr;
  int changed = 0;
  if (table) {
    // The deletion queue; a layer is renamed after its place in it, so names
    // stay unique across both passes.
    AcDbObjectIdArray queue;
    CheckRun run{document, database, table, queue};
    pass(run);
    // Deletions count as changes too: showing "*A" and deleting its empty twin "A" gives 2 in the
    // report.
    const int deletedFirst = deleteQueued(run, 0);
    run.changed += deletedFirst;
    if (deletedFirst > 0) {
      // What the second pass queues is deleted as well; no third pass runs.
      const int from = queue.length();
      // With three layers queued by the first pass, the second one starts naming at "qorDelete3",
      // and only entries from index 3 on are deleted afterwards. The progress position starts
      // again from the beginning.
      pass(run);
      run.changed += deleteQueued(run, from);
    }
    changed = run.changed;
  }
  if (open) _CloseAcDbObject(&open, false, kCheck);
  _ProgressEnd(document);
  if (report) {
    qorString message = L" keine Änderungen vorgenommen.";
    if (changed > 0) message.Format(L" bei %d Layern Status geändert.", changed);
    _NoticeOut(document, message, true);
    _SetStatusText(document, L"");
  }
}
