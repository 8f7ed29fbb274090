/*
 * Fills a drawing's block table with symbols in three ways: a whole library table goes to the
 * shared library import, a single file is cloned into a new definition, and elements already in
 * the drawing are moved into one. The file import builds on the last way: it creates an empty
 * definition under a temporary name, clones the file's entities into it, deletes the definition it
 * replaces and then renames the copy. Moving elements first flattens groups and filters out what
 * cannot change owner, then rewrites colour, line width and line style. Nothing is kept between
 * calls; records are passed on as ids and closed by the function that opened them.
 */
#include "elements/SymbolImport.h"

#include <exception>

#include "records/InterfaceRecords.h"
#include "shell/Models.h"
#include "shell/Notices.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ObjectCopy.h"
#include "datamodel/ObjectDelete.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/ObjectLinks.h"
#include "elements/CategoryNames.h"
#include "elements/DrawOrder.h"
#include "elements/ElementFrame.h"
#include "elements/ElementReports.h"
#include "elements/GeometryMath.h"
#include "elements/LibraryImport.h"
#include "elements/LineStyles.h"
#include "elements/ObjectGroup.h"
#include "elements/ObjectParams.h"
#include "elements/Symbols.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbIdMapping.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostServices.h"

using namespace acad;

namespace {

const wchar_t kImportLib[] = L"_SybImportLibOpt";
const wchar_t kImportFile[] = L"_SybImportFile";
const wchar_t kCreateDirectly[] = L"_SybCreateSymbolDirectly";
const wchar_t kCollect[] = L"_CollectAllChilds";
constexpr TCADObjectKind kGroupKind = 10, kNamedGroupKind = 29;
constexpr int16_t kMetres = 6;

// An element can be reached twice, directly and as the child of another; it keeps the place where
// it first appeared.
void appendUnique(AcDbObjectIdArray& ids, AcDbObjectId id) {
  if (!ids.contains(id)) ids.append(id);
}

// The ids of the entities of the side database's model space; false when it
// does not open.
bool modelSpaceEntities(AcDbDatabase& side, std::vector<AcDbObjectId>& ids) {
  TAcadOpenObj* model = _OpenModelSpace(&side, kForRead);
  if (!model) return false;
  // A record that opens but yields no block leaves ids empty and still counts as read.
  if (const AcDbBlockTableRecord* block = model->GetBlockRecord())
    for (auto it = block->newIterator(); !it->done(); it->step()) ids.push_back(it->getEntityId());
  _CloseAcDbObject(&model, false, kImportFile);
  return true;
}

// A name no definition of the document has: where the copy is made before it
// takes the block's name.
qorString temporaryName(AcApDocument* document) {
  // Counts upwards until the lookup finds nothing: with numbers 1 and 2 taken it answers
  // $qorImport$3. No character of the pattern is replaced by _SybMakeValidName, so the cleaning
  // inside the lookup leaves it alone.
  for (int n = 1;; ++n) {
    qorString name;
    name.Format(L"$qorImport$%d", n);
    AcDbObjectId id;
    _SybGetSymbolByName(id, document, L"", name);
    if (id.isNull()) return name;
  }
}

bool renameDefinition(AcDbDatabase* database, AcDbObjectId block, const qorString& name) {
  TAcadOpenObj* record = _OpenAcDbObject(database, block, kForWrite, kImportFile);
  if (!record) return false;
  AcDbBlockTableRecord* definition = record->GetBlockRecord();
  // A record that is no block definition becomes an error status, so the close and the result
  // below treat it like a refused name, only without a report.
  const ErrorStatus status = definition ? definition->setName(name.GetWide()) : eNotThatKindOfClass;
  if (status != eOk && definition)
    ElementReports::ReportNamed(L"%s: unable to set name <%s> (%s)", kImportFile, name, status);
  _CloseAcDbObject(&record, status == eOk, kImportFile);
  return status == eOk;
}

// Copies the side database's entities into the definition; false, reported,
// when the host answers a status other than eOk or throws.
bool cloneInto(AcDbDatabase* database, const std::vector<AcDbObjectId>& ids, AcDbObjectId block) {
  qorString why;
  // Nothing may be thrown past this point: _SybImportFile still has to delete its temporary
  // definition when the clone fails. All three ways of failing put their reason into why and share
  // the one message below.
  try {
    AcDbIdMapping mapping;
    // With kDrcReplace, named records the entities depend on, such as layers, take the side
    // drawing's version where the target has the same name. The mapping is needed for the call
    // only and is not read afterwards.
    const ErrorStatus status = database->wblockCloneObjects(ids, block, mapping, AcDbDatabase::kDrcReplace);
    if (status == eOk) return true;
    why = acadErrorStatusText(status);
  } catch (const std::exception& error) {
    why = qorString(error.what());
  } catch (...) {
    why = L"unknown reason";
  }
  qorString message;
  message.Format(L"%s: could not block clone objects (%s)", kImportFile, why.GetWide());
  _PrintMessage(message);
  return false;
}

// Colour 0, line width 0 and a missing line style become by block, so that
// the moved elements take the reference's; by-layer ones stay by layer.
void setByBlock(AcApDocument* document, const AcDbObjectIdArray& moved) {
  for (const AcDbObjectId& id : moved) {
    TObjectParams params;
    _ObjectParamsInit(&params);
    // An element whose parameters cannot be read keeps what it has; the others are still treated.
    if (!_ObjectGetParams(document, id, &params)) continue;
    if (params.Color == 0) params.Color = -1;
    if (_ValIsZero(params.LineWidth)) params.LineWidth = -1.0;
    if (!params.LineStyle) params.LineStyle = _LineStyleHandleGet2(document, -1, false);
    _ObjectSetParams(document, id, &params);
  }
}

}  // namespace

qorString _SybBlockNameOfPath(const qorString& path) {
  std::wstring part = path.GetWideText();
  // Folders go first, so that a dot in a folder name cannot be taken for the start of the
  // extension.
  if (const size_t separator = part.find_last_of(L"\\/"); separator != std::wstring::npos) part.erase(0, separator + 1);
  // Only the last dot cuts: "lib/door.v2.dwg" gives "door.v2". A dot in first place is part of the
  // name, so ".dwg" stays as it is.
  if (const size_t dot = part.rfind(L'.'); dot != std::wstring::npos && dot != 0) part.erase(dot);
  return qorString(part.c_str());
}

bool _SybImportLibOpt(AcApDocument* document, qorString libraryPath, bool replace) {
  // The walk, the replacing and the messages are shared with other library tables; only the block
  // table, its wording and the test that recognises model and paper space are given here.
  return _ImportLibraryTable(document, libraryPath, replace,
                             {kImportLib, &AcDbDatabase::blockTableId, L"block", L"Bl\u00f6cke aus <%s> importiert.",
                              [](std::wstring_view name) { return name == ACDB_MODEL_SPACE || name == ACDB_PAPER_SPACE; }});
}

bool _SybImportFile(AcApDocument* document, qorString path, bool replace) {
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  if (!database) return false;
  const qorString blockName = _SybBlockNameOfPath(path);
  AcDbObjectId existing;
  // The lookup cleans the name with _SybMakeValidName, as the rename at the end does, so both mean
  // the same record.
  _SybGetSymbolByName(existing, document, L"", blockName);
  if (!existing.isNull() && !replace) return false;

  // Read and copied before the existing definition is touched: it goes only
  // once its replacement is whole.
  AcDbDatabase side(false, true);
  if (!_ReadLibraryDrawing(side, path, kImportFile)) return false;
  // These ids belong to the side database and hold only as long as it lives, which is until this
  // function returns.
  std::vector<AcDbObjectId> ids;
  if (!modelSpaceEntities(side, ids)) return false;
  AcDbObjectId copy;
  // The definition starts empty, with the origin as base point. It needs a name of its own because
  // the existing block may still hold the final one, and creating under a taken name would hand
  // back that block instead of a new one.
  _SybCreateSymbolDirectly(copy, document, L"", temporaryName(document), {}, AcGePoint3d::kOrigin);
  if (copy.isNull()) return false;
  bool made = cloneInto(database, ids, copy);
  // The old definition has to go before the rename, since a block table holds a name once. Each
  // step runs only if the one before succeeded.
  if (made && !existing.isNull()) made = _ObjectDelete(database, existing, false);
  if (made) made = renameDefinition(database, copy, _SybMakeValidName(blockName));
  if (!made) {
    // Takes the temporary definition away again, so that a failed import does not leave a
    // $qorImport$ block behind.
    _ObjectDelete(database, copy, false);
    return false;
  }
  qorString notice;
  notice.Format(L"Block <%s> erstellt.", blockName.GetWide());
  _NoticeOut(document, notice, true);
  return true;
}

void _SybCreateSymbolDirectly(AcDbObjectId& id, AcApDocument* document, qorString kategorie, qorString name,
                              AcDbObjectIdArray ids, const AcGePoint3d& basePoint) {
  id = AcDbObjectId::kNull;
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  if (!database) return;
  TAcadOpenObj* open = _OpenAcDbObject(database, database->blockTableId(), kForRead, kCreateDirectly);
  if (!open) return;
  auto* table = AcDbBlockTable::cast(open->Object);
  const qorString blockName = _SybMakeValidName(_ComposeKategorieName(kategorie, name));
  // When the name exists, getAt has already put that definition's id into id, and the caller gets
  // it with none of the elements moved.
  if (!table || table->getAt(blockName.GetWide(), id) != eKeyNotFound) {
    if (!table) id = AcDbObjectId::kNull;
    _CloseAcDbObject(&open, false, kCreateDirectly);
    return;
  }
  id = AcDbObjectId::kNull;
  auto* definition = new AcDbBlockTableRecord;
  definition->setName(blockName.GetWide());
  definition->setOrigin(basePoint);
  definition->setExplodable(true);
  definition->setBlockScaling(AcDbBlockTableRecord::kAny);
  definition->setBlockInsertUnits(kMetres);
  bool added = false;
  // The table was opened for read and is writable only around the add.
  if (_UpgradeOpen(table, kCreateDirectly)) {
    added = table->add(id, definition) == eOk;
    _DowngradeOpen(table, kCreateDirectly);
  }
  // Until the table has accepted it the definition belongs to this function and must be deleted
  // here; afterwards the database owns it and it is closed instead.
  if (!added) {
    delete definition;
    id = AcDbObjectId::kNull;
    _CloseAcDbObject(&open, false, kCreateDirectly);
    return;
  }
  if (!ids.isEmpty()) {
    // The definition must be in the database by now: _CollectAllChilds compares each element's
    // database and owner with its id.
    const AcDbObjectIdArray moved = _ObjectSortByOrder(database, _CollectAllChilds(document, id, ids));
    const ErrorStatus status = moved.isEmpty() ? eOk : definition->assumeOwnershipOf(moved);
    // With nothing to move the transfer is skipped and counts as eOk. eInvalidIndex is let through
    // as well, so the elements still get their by-block values.
    if (status != eOk && status != eInvalidIndex)
      ElementReports::Report(L"%s: error setting ownership (%s)", kCreateDirectly, status);
    else
      setByBlock(document, moved);
  }
  _CloseNewlyAcDbObject(database, &definition, kCreateDirectly);
  _CloseAcDbObject(&open, true, kCreateDirectly);
}

AcDbObjectIdArray _CollectAllChilds(AcApDocument* document, AcDbObjectId target, AcDbObjectIdArray ids) {
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  // Groups give way to their members, appended at the end so that nested
  // groups are met again.
  for (int i = 0; i < ids.length();) {
    const TCADObjectKind kind = _ObjectGetKind(database, ids[i]);
    if (kind != kGroupKind && kind != kNamedGroupKind) {
      ++i;
      continue;
    }
    // The index stays put after the removal because the next id has slid into this place. With G
    // holding B and C, the list G, A becomes A and then A, B, C.
    const AcDbObjectId group = ids[i];
    ids.removeAt(i);
    _ObjectGetGroup(database, group, ids);
  }
  AcDbObjectIdArray result;
  for (const AcDbObjectId& id : ids) {
    bool taken = false;
    // Opening for write is only a test of whether the element can be moved; nothing is changed and
    // the record is closed unchanged.
    if (TAcadOpenObj* record = _OpenAcDbObject(database, id, kForWrite, kCollect)) {
      AcDbObject* object = record->Object;
      const AcDbObjectId owner = object->ownerId();
      // An element that already lies in the target is left out, as is one from another database or
      // one without an owner.
      taken = object->isWriteEnabled() && object->database() == target.database() && AcDbEntity::cast(object) &&
              !owner.isNull() && owner != target;
      if (taken) {
        // The owner must be a block record: an attribute, for example, is owned by its block
        // reference and cannot be moved on its own.
        TAcadOpenObj* ownerRecord = _OpenAcDbObject(database, owner, kForRead, L"ownerId");
        taken = ownerRecord && AcDbBlockTableRecord::cast(ownerRecord->Object) != nullptr;
        _CloseAcDbObject(&ownerRecord, false, L"ownerId");
      }
      _CloseAcDbObject(&record, false, kCollect);
    }
    if (!taken) continue;
    appendUnique(result, id);
    AcDbObjectIdArray children;
    // Children pass through the same group expansion and the same tests by recursion. Those of an
    // element that was not taken are not looked at.
    if (_ObjectGetChildList(database, id, &children) > 0) {
      AcDbObjectIdArray given;
      for (const AcDbObjectId& child : children)
        if (!child.isNull()) given.append(child);
      for (const AcDbObjectId& child : _CollectAllChilds(document, target, given)) appendUnique(result, child);
    }
  }
  return result;
}
