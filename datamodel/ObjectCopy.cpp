/*
 * Clones one object and returns the id of its copy. The kind of the source selects the owner in
 * the target drawing; a source from another drawing is then cloned by wblockCloneObjects, one from
 * the same drawing by deepCloneObjects, and the id mapping tells which object came out. Data that
 * is handled apart from the clone, a text's banner position and an area's boundary, is gathered
 * before cloning and set on the copy afterwards through the element hooks. Boundary parts are
 * copied by a recursive call.
 */
#include "datamodel/ObjectCopy.h"

#include <string>
#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectElementHooks.h"
#include "datamodel/ObjectKind.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbIdMapping.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/ErrorStatus.h"

using namespace acad;

namespace {

const wchar_t* const kLabel = L"_ObjectCopyObject";

// The id stays null when the block table cannot be opened or has no such entry; groupDictionaryOf
// works the same way.
AcDbObjectId modelSpaceOf(AcDbDatabase* database) {
  AcDbObjectId modelSpace;
  if (TAcadOpenObj* blocks = _OpenAcDbObject(database, database->blockTableId(), kForRead, kLabel)) {
    if (auto* table = AcDbBlockTable::cast(blocks->Object)) table->getAt(ACDB_MODEL_SPACE, modelSpace);
    _CloseAcDbObject(&blocks, false, kLabel);
  }
  return modelSpace;
}

AcDbObjectId groupDictionaryOf(AcDbDatabase* database) {
  AcDbObjectId groups;
  if (TAcadOpenObj* named = _OpenAcDbObject(database, database->namedObjectsDictionaryId(), kForRead, kLabel)) {
    if (auto* dictionary = AcDbDictionary::cast(named->Object)) dictionary->getAt(L"ACAD_GROUP", groups);
    _CloseAcDbObject(&named, false, kLabel);
  }
  return groups;
}

// The label always fills the first placeholder of the format. A format with two placeholders
// leaves the second text unused.
void report(const wchar_t* format, const qorString& first, const qorString& second = qorString()) {
  qorString message;
  message.Format(format, kLabel, first.GetWide(), second.GetWide());
  _PrintMessage(message);
}

// A layer the target hides as "*" and the name would hide the copy: the
// layer is shown again.
void showHiddenLayerOf(AcDbDatabase* target, AcDbDatabase* sourceDatabase, AcDbObjectId source) {
  const TObjectElementHooks& elements = _GetObjectElementHooks();
  // The hook is optional; without it no layer can be shown again, so the lookups are skipped.
  if (!elements.LayerSetHidden) return;
  std::wstring layerName;
  if (TAcadOpenObj* record = _OpenAcDbObject(sourceDatabase, source, kForRead, kLabel)) {
    if (auto* entity = AcDbEntity::cast(record->Object)) layerName = entity->layer();
    _CloseAcDbObject(&record, false, kLabel);
  }
  if (layerName.empty()) return;
  AcDbObjectId hidden;
  if (TAcadOpenObj* layers = _OpenAcDbObject(target, target->layerTableId(), kForRead, kLabel)) {
    // For an entity on layer "Walls" this looks for "*Walls" in the target. When there is none,
    // hidden stays null and nothing is changed.
    if (auto* table = AcDbLayerTable::cast(layers->Object)) table->getAt((L"*" + layerName).c_str(), hidden);
    _CloseAcDbObject(&layers, false, kLabel);
  }
  if (!hidden.isNull()) elements.LayerSetHidden(target, hidden, false);
}

}  // namespace

AcDbObjectId _ObjectCopyObject(AcDbDatabase* target, AcDbObjectId source, AcDbDatabase* sourceDatabase,
                               int duplicateRecordMode) {
  if (!target || source.isNull()) return AcDbObjectId::kNull;
  // The kind is asked in the drawing that holds the source, which is the target itself when no
  // source database is given.
  const TCADObjectKind kind = _ObjectGetKind(sourceDatabase ? sourceDatabase : target, source);
  AcDbObjectId owner;
  switch (kind) {
    case 4:
      owner = target->linetypeTableId();
      break;
    case 12:
    case 28:
      owner = target->textStyleTableId();
      break;
    case 3:
      owner = target->layerTableId();
      break;
    case 10:
    case 29:
      owner = groupDictionaryOf(target);
      break;
    case 19:
      owner = target->blockTableId();
      break;
    case 0:
    // These kinds are refused without a message, while kind 30 is refused with one.
    case 14:
    case 15:
    case 16:
    case 17:
    case 20:
    case 21:
    case 27:
      return AcDbObjectId::kNull;
    case 30:
      report(L"%s: could not copy object type (%s) not implemented", _ObjectGetKindDesc(kind));
      return AcDbObjectId::kNull;
    // Every kind not listed above lands in model space, among them 9 and 11, which get the extra
    // handling below.
    default:
      owner = modelSpaceOf(target);
      break;
  }
  const TObjectElementHooks& elements = _GetObjectElementHooks();
  AcDbDatabase* const from = sourceDatabase ? sourceDatabase : target;
  AcGePoint3d bannerPos;
  bool bannerShown = false;
  // The position and the shown flag are meaningful only when the hook answers true, so both are
  // used later under hasBanner alone.
  const bool hasBanner =
      kind == 11 && elements.TextBannerPos && elements.TextBannerPos(from, source, bannerPos, bannerShown);
  // The boundary of an area from another drawing comes along, so that the
  // copy keeps its association there.
  bool boundaryCopied = false;
  AcDbObjectIdArray boundaryCopies;
  if (kind == 9 && sourceDatabase && elements.AreaBoundary) {
    AcDbObjectIdArray boundary;
    if (elements.AreaBoundary(sourceDatabase, source, boundary) && !boundary.isEmpty()) {
      boundaryCopied = true;
      for (const AcDbObjectId& part : boundary) {
        // Each part passes through the same choice of owner and the same clone mode as the area. A
        // part that gives no copy is left out of the list, which therefore can be shorter than the
        // source's boundary.
        const AcDbObjectId copy = _ObjectCopyObject(target, part, sourceDatabase, duplicateRecordMode);
        if (!copy.isNull()) boundaryCopies.append(copy);
      }
    }
  }
  AcDbIdMapping idMap;
  const std::vector<AcDbObjectId> ids = {source};
  ErrorStatus status = eOk;
  try {
    if (sourceDatabase) {
      // The layer is shown before the clone, while the source's layer name is read from its own
      // drawing.
      if (kind != 14 && kind != 15) showHiddenLayerOf(target, sourceDatabase, source);
      status = target->wblockCloneObjects(ids, owner, idMap,
                                          static_cast<AcDbDatabase::DuplicateRecordCloning>(duplicateRecordMode));
      if (status != eOk) report(L"%s: could not block clone objects (%s)", acadErrorStatusText(status));
    } else {
      // Within one drawing the duplicate-record mode plays no part.
      status = target->deepCloneObjects(ids, owner, idMap);
      if (status != eOk) report(L"%s: could not deep clone database (%s)", acadErrorStatusText(status));
    }
  } catch (...) {
    // The copy is whatever the mapping holds for the source.
  }
  if (status != eOk) {
    report(L"%s: could not copy object type (%s) (%s)", _ObjectGetKindDesc(kind), acadErrorStatusText(status));
    return AcDbObjectId::kNull;
  }
  // The mapping is searched by the source id in the pair. If compute finds it, the pair's value is
  // the copy; otherwise the result is the null id, which also covers a clone that threw.
  AcDbIdPair pair(source, AcDbObjectId::kNull, false);
  const AcDbObjectId copy = idMap.compute(pair) ? pair.value() : AcDbObjectId::kNull;
  // The copy is opened only when there is a banner or a boundary to set; any other copy is
  // returned as the clone left it.
  if (!copy.isNull() && (hasBanner || boundaryCopied))
    if (TAcadOpenObj* record = _OpenAcDbObject(target, copy, kForRead, kLabel)) {
      if (auto* entity = AcDbEntity::cast(record->Object)) {
        if (hasBanner && elements.SetTextBannerPosEnt) elements.SetTextBannerPosEnt(entity, bannerPos, bannerShown);
        if (boundaryCopied && elements.SetAreaBoundaryEnt) elements.SetAreaBoundaryEnt(entity, boundaryCopies);
      }
      _CloseAcDbObject(&record, true, kLabel);
    }
  return copy;
}
