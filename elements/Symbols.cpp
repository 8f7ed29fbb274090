/*
 * Reads and changes block definitions and the references that place them. Definitions are found by
 * name in the block table or opened by id, and small helpers open the record, hand it over and
 * close it again. Most work on references comes in two layers: a function taking a document and an
 * id opens the entity through ElementFrame and passes it to its Ent counterpart, which works on an
 * entity that is already open. Rotations are exchanged as degrees in the z component of a vector,
 * while the host keeps radians. Clipping is reached by way of the reference's extension
 * dictionary, whose filter entry holds the spatial filter.
 */
#include "elements/Symbols.h"

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/ObjectOwner.h"
#include "elements/CategoryNames.h"
#include "elements/ElementFrame.h"
#include "elements/ElementReports.h"
#include "elements/GeometryMath.h"
#include "elements/LineStyles.h"
#include "elements/ObjectAnnotative.h"
#include "elements/ObjectParams.h"
#include "elements/ObjectRedraw.h"
#include "foundation/qorMessage.h"
#include "elements/ModelFunctions.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbObjectIterator.h"
#include "platform/acad/DbSpatialFilter.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostServices.h"

using namespace acad;

namespace {

const wchar_t kGetSymbolByName[] = L"_SybGetSymbolByName";
const wchar_t kGetScale[] = L"_SybGetScaleUniformly";
const wchar_t kSetScale[] = L"_SybSetScaleUniformly";
const wchar_t kDefCount[] = L"_SybGetSymbolDefCount";
const wchar_t kRefCount[] = L"_SybGetRefCount";
const wchar_t kDefObjCount[] = L"_SymbolDefObjCount";
const wchar_t kIterate[] = L"_SybIterate";
const wchar_t kCreateSymbol[] = L"_ObjectCreateSymbol";
const wchar_t kStoSymbol[] = L"_ObjectStoSymbol";
const wchar_t kGetSymbol[] = L"_ObjectGetSymbol";
const wchar_t kSetSymbol[] = L"_ObjectSetSymbol";
const wchar_t kSetSybId[] = L"_ObjectSetSybID";
const wchar_t kGetAttributs[] = L"_ObjectGetSymbolAttributs";

// Multiplied with when a rotation is read from the host and divided by when one is written.
constexpr double kDegreesPerRadian = 180 / 3.141592653589793;

// The replacements of _SybMakeValidName, in the order they are made.
const wchar_t* const kInvalidCharacters[][2] = {
    {L"|", L""}, {L"*", L""},   {L"\\", L"_"}, {L":", L"-"}, {L";", L""}, {L">", L""},  {L"<", L""},
    {L"?", L""}, {L"\"", L"-"}, {L",", L"_"},  {L"=", L"_"}, {L"`", L""}, {L"/", L"-"},
};

// The definition's record name, reported under the caller's name and left
// empty when it cannot be read; false when the definition does not open.
bool recordName(AcDbDatabase* database, AcDbObjectId block, const wchar_t* caller, qorString& name) {
  TAcadOpenObj* record = _OpenAcDbObject(database, block, kForRead, caller);
  if (!record) return false;
  const AcDbBlockTableRecord* definition = record->GetBlockRecord();
  if (definition) {
    wchar_t* text = nullptr;
    if (const ErrorStatus status = _SymbolTableRecordGetName(definition, text); status != eOk)
      ElementReports::Report(L"%s: unable to get name (%s)", caller, status);
    else
      name = text;
    // The host allocated the text, so it is freed here whether or not the name could be read.
    acutDelString(text);
  }
  _CloseAcDbObject(&record, false, caller);
  // After the close only the pointer's being null is asked; the object behind it must not be
  // touched any more. True therefore means that the definition opened, even if its name stayed
  // empty.
  return definition != nullptr;
}

// The definition opened for read and handed to use(); false when it does not
// open as a block record.
template <class Use>
bool withDefinition(AcDbDatabase* database, AcDbObjectId block, const wchar_t* caller, Use use) {
  TAcadOpenObj* record = _OpenAcDbObject(database, block, kForRead, caller);
  if (!record) return false;
  const AcDbBlockTableRecord* definition = record->GetBlockRecord();
  // The definition is valid only during this call, so use() has to copy out what it needs and must
  // not keep the reference.
  if (definition) use(*definition);
  _CloseAcDbObject(&record, false, caller);
  return definition != nullptr;
}

// Walks the listed definitions of the document's database in block-table
// order; visit() answers false to stop.
template <class Visit>
void forEachListedDefinition(AcApDocument* document, Visit visit) {
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  if (!database) return;
  TAcadOpenObj* open = _OpenAcDbObject(database, database->blockTableId(), kForRead, kDefCount);
  if (!open) return;
  if (const auto* table = AcDbBlockTable::cast(open->Object)) {
    for (auto it = table->newIterator(); !it->done(); it->step()) {
      const AcDbObjectId id = it->getRecordId();
      bool listed = false;
      withDefinition(database, id, kDefCount, [&](const AcDbBlockTableRecord& definition) {
        // A leading "*" marks the host's own blocks, namely the layouts and the anonymous ones;
        // external references are left out too.
        listed = !definition.name().starts_with(L'*') && !definition.isFromExternalReference() &&
                 definition.database() == database;
      });
      // The definition is closed again by now, so visit() may open it itself; the block table
      // stays open for read during the whole walk.
      if (listed && !visit(id)) break;
    }
  }
  _CloseAcDbObject(&open, false, kDefCount);
}

bool isUniform(const AcGeScale3d& scale) {
  constexpr double kTolerance = 1e-8;
  // Comparing neighbours is enough: (2, 2, 2) is uniform, while (2, 2, 3) fails on the second
  // pair.
  return _ValIsEqualTol(scale.sx, scale.sy, kTolerance) && _ValIsEqualTol(scale.sy, scale.sz, kTolerance);
}

// The scale set on a reference of the definition in the database; a
// non-uniform one first allows any scaling on the definition, which the host
// refuses on a uniform-only one. Refusals are reported with the symbol's name.
ErrorStatus setScale(AcDbBlockReference& reference, AcDbDatabase* database, AcDbObjectId block,
                     const AcGeScale3d& scale, const wchar_t* caller) {
  // The answer is not looked at, because false can also mean that any scaling was allowed already.
  // Whether the scale was accepted shows in the status of setScaleFactors.
  if (!isUniform(scale)) _SybSetScaleUniformly(database, block, 0);
  const ErrorStatus status = reference.setScaleFactors(scale);
  if (status != eOk) {
    qorString message;
    message.Format(L"%s: <%s> error setting block scale (%s) (%f,%f,%f)", caller,
                   _SybGetName(database, block).GetWide(), acadErrorStatusText(status), scale.sx, scale.sy, scale.sz);
    _PrintMessage(message);
  }
  return status;
}

ErrorStatus setRotation(AcDbBlockReference& reference, AcDbDatabase* database, AcDbObjectId block,
                        const AcGeVector3d& rotation, const wchar_t* caller) {
  // Only z counts; x and y of the vector are ignored. 90 degrees are handed to the host as about
  // 1.5708.
  const ErrorStatus status = reference.setRotation(rotation.z / kDegreesPerRadian);
  if (status != eOk) {
    qorString message;
    message.Format(L"%s: <%s> error setting block rotation (%s) (%f)", caller, _SybGetName(database, block).GetWide(),
                   acadErrorStatusText(status), rotation.z);
    _PrintMessage(message);
  }
  return status;
}

// The spatial filter dictionary of the reference ("ACAD_FILTER" of its
// extension dictionary), opened for read; null at any missing step.
TAcadOpenObj* openFilterDictionary(const AcDbEntity* entity) {
  const auto* reference = AcRxObject::cast<AcDbBlockReference>(entity);
  // Looking at the extension dictionary's id first spares an attempt to open one for a reference
  // that has none.
  if (!reference || reference->extensionDictionary().isNull()) return nullptr;
  AcDbDatabase* database = reference->database();
  TAcadOpenObj* extension =
      _OpenDictionary(database, reference->extensionDictionary(), kForRead, L"ACAD-FILTER-ExtDic");
  if (!extension) return nullptr;
  AcDbObjectId filters;
  const bool found = extension->GetDictionary()->getAt(L"ACAD_FILTER", filters) == eOk;
  // The id found is a copy, so the extension dictionary can be closed before the filter dictionary
  // is opened. The caller is left with one record to close.
  _CloseAcDbObject(&extension, false, L"ACAD-FILTER-ExtDic");
  return found ? _OpenDictionary(database, filters, kForRead, L"ACAD_FILTER") : nullptr;
}

}  // namespace

qorString _SybMakeValidName(qorString name) {
  // "A/B:1*" becomes "A-B-1". The replacements "-" and "_" are not in the list themselves, so
  // cleaning a name a second time changes nothing, and callers may pass names that are already
  // clean.
  for (const auto& [from, to] : kInvalidCharacters) name.Replace(from, to);
  return name;
}

void _SybGetSymbolByName(AcDbObjectId& id, AcApDocument* document, qorString kategorie, qorString name) {
  id = AcDbObjectId::kNull;
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  if (!database) return;
  TAcadOpenObj* open = _OpenAcDbObject(database, database->blockTableId(), kForRead, kGetSymbolByName);
  if (!open) return;
  if (const auto* table = AcDbBlockTable::cast(open->Object)) {
    // Cleaning removes "*", so a block such as *Model_Space cannot be found by this composed name;
    // only the System lookup below, which takes the name uncleaned, can reach it.
    const qorString composed = _SybMakeValidName(_ComposeKategorieName(kategorie, name));
    // The id is reset after every failed lookup, so that the null test below and the caller can
    // rely on it.
    if (table->getAt(composed.GetWide(), id) != eOk) id = AcDbObjectId::kNull;
    // A bare name is a symbol of "System": looked up as given.
    if (id.isNull() && kategorie == cSystemKategorie && table->getAt(name.GetWide(), id) != eOk)
      id = AcDbObjectId::kNull;
  }
  _CloseAcDbObject(&open, false, kGetSymbolByName);
}

qorString _SybGetName(AcDbDatabase* database, AcDbObjectId block) {
  qorString name;
  // The record name carries the category in front, and only the part after it is returned. A
  // definition that does not open gives an empty name.
  return recordName(database, block, L"_SybGetName", name) ? _KategorieNameGetName(name) : name;
}

qorString _SybGetKategorie(AcDbDatabase* database, AcDbObjectId block) {
  qorString name;
  return recordName(database, block, L"_SybGetKategorie", name) ? _KategorieNameGetKategorie(name) : name;
}

int _SybGetScaleUniformly(AcDbDatabase* database, AcDbObjectId block) {
  // Also the answer for a definition that does not open, so 0 alone does not prove that the record
  // was read.
  int scaling = 0;
  withDefinition(database, block, kGetScale,
                 [&](const AcDbBlockTableRecord& definition) { scaling = definition.blockScaling(); });
  return scaling;
}

bool _SybSetScaleUniformly(AcDbDatabase* database, AcDbObjectId block, int scaling) {
  // Opened for read and switched to write only when the value differs, so a definition that
  // already has the scaling is not marked as changed. False thus covers both a failure and nothing
  // to do.
  TAcadOpenObj* record = _OpenAcDbObject(database, block, kForRead, kSetScale);
  if (!record) return false;
  bool changed = false;
  if (AcDbBlockTableRecord* definition = record->GetBlockRecord();
      definition && definition->blockScaling() != scaling) {
    // The switch ends with this block, before the record is closed below.
    TAcadWriteSwitch write(definition, kSetScale, kSetScale);
    changed =
        write.Ok() && definition->setBlockScaling(static_cast<AcDbBlockTableRecord::BlockScaling>(scaling)) == eOk;
  }
  _CloseAcDbObject(&record, changed, kSetScale);
  return changed;
}

int _SybGetSymbolDefCount(AcApDocument* document) {
  int count = 0;
  // Uses the same walk as _SybGetSymbolDef, so the valid indices there run from 0 to this count
  // less one, as long as no definition is added or removed in between.
  forEachListedDefinition(document, [&](AcDbObjectId) {
    ++count;
    return true;
  });
  return count;
}

void _SybGetSymbolDef(AcDbObjectId& id, AcApDocument* document, int index) {
  id = AcDbObjectId::kNull;
  // Starts at -1 because the visit counts up before it compares: the first listed definition is
  // index 0. A negative index or one past the end matches nothing and leaves the null id. Each
  // call walks from the beginning, so fetching all definitions by index costs a walk for each.
  int at = -1;
  forEachListedDefinition(document, [&](AcDbObjectId listed) {
    if (++at != index) return true;
    id = listed;
    return false;
  });
}

int _SybGetRefCount(AcDbDatabase* database, AcDbObjectId block) {
  int count = 0;
  withDefinition(database, block, kRefCount, [&](const AcDbBlockTableRecord& definition) {
    AcDbObjectIdArray references;
    // With direct-only switched off, references to blocks that contain this one are counted as
    // well, not just those that name it themselves. A failed query leaves 0.
    if (definition.getBlockReferenceIds(references, false, true) == eOk) count = references.length();
  });
  return count;
}

int _SymbolDefObjCount(AcDbDatabase* database, AcDbObjectId block) {
  int count = 0;
  withDefinition(database, block, kDefObjCount, [&](const AcDbBlockTableRecord& definition) {
    // Counts whatever the definition holds, attribute definitions included; a nested reference is
    // one object, whatever its own block contains.
    for (auto it = definition.newIterator(); !it->done(); it->step()) ++count;
  });
  return count;
}

bool _SybIterate(AcApDocument* document, AcDbObjectId id, TSybIterateCallback callback, void* userData) {
  TAcadOpenObj* record = _OpenAcDbObject(ElementFrame::DatabaseOf(document), id, kForRead, kIterate);
  if (!record) return false;
  // The object stays open for read while the callbacks run, which matters to a callback that wants
  // to change it.
  const bool result = _SybIterateEnt(record->Object, callback, userData);
  _CloseAcDbObject(&record, false, kIterate);
  return result;
}

bool _SybIterateEnt(AcDbObject* object, TSybIterateCallback callback, void* userData) {
  if (!object) return false;
  AcDbDatabase* database = object->database();
  // One walk serves both kinds of object: a reference is followed to its definition, a block
  // record is walked itself, and anything else calls nothing. A nested reference is handed over as
  // a single entity and not entered; a callback that wants its contents has to iterate it in turn.
  // The callback ends the walk by answering false.
  auto walk = [&](const AcDbBlockTableRecord& definition) {
    AcApDocument* document = acDocManagerPtr()->document(definition.database());
    for (auto it = definition.newIterator(); !it->done(); it->step()) {
      const AcDbObjectId entity = it->getEntityId();
      if (callback && !callback(document, entity, _ObjectGetKind(database, entity), userData)) break;
    }
  };
  if (const auto* reference = AcRxObject::cast<AcDbBlockReference>(object))
    withDefinition(database, reference->blockTableRecord(), kIterate, walk);
  else if (const auto* definition = AcRxObject::cast<AcDbBlockTableRecord>(object))
    walk(*definition);
  return false;
}

AcDbBlockReference* _ObjectCreateSymbol(AcApDocument* document, AcDbObjectId block, const AcGePoint3d& position,
                                        const AcGeScale3d& scale, const AcGeVector3d& rotation,
                                        const TObjectParams* params) {
  // A null answer means that nothing was allocated. Otherwise the caller owns the new reference
  // until it is added to a database, and gets it even when scale or rotation was refused, since
  // those refusals are only reported.
  if (block.isNull()) return nullptr;
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  auto* reference = new AcDbBlockReference(position, block);
  // An entity built with new does not pick up the drawing's current line-type scale by itself, so
  // it is set here when there is a database to ask.
  if (database) reference->setLinetypeScale(database->celtscale(), true);
  // The reference is in no database yet: its definition's is the one to use.
  setScale(*reference, block.database(), block, scale, kCreateSymbol);
  setRotation(*reference, block.database(), block, rotation, kCreateSymbol);
  _ObjectSetParamsEnt(reference, params, database);
  return reference;
}

void _ObjectStoSymbol(AcDbObjectId& id, TqorModul owner, AcApDocument* document, AcDbObjectId block,
                      const AcGePoint3d& position, const AcGeScale3d& scale, const AcGeVector3d& rotation,
                      const TObjectParams* params) {
  id = AcDbObjectId::kNull;
  // Checked before the storing starts, because _ObjectCreateSymbol would have no entity to give
  // for a null block.
  if (block.isNull() || !ElementFrame::DatabaseOf(document)) return;
  // The reference brings its own line-type scale and parameters.
  ElementFrame::TStoDepartures departures;
  departures.lineTypeScale = false;
  id = ElementFrame::StoreEntity(owner, document, nullptr, kStoSymbol, departures, [&] {
    return _ObjectCreateSymbol(document, block, position, scale, rotation, params);
  });
}

bool _ObjectGetSymbol(AcApDocument* document, AcDbObjectId id, AcGePoint3d& position, AcGeScale3d& scale,
                      AcGeVector3d& rotation, AcDbObjectId& block) {
  return ElementFrame::ReadById(document, id, kGetSymbol, [&](const AcDbEntity* entity) {
    return _ObjectGetSymbolEnt(entity, position, scale, rotation, block);
  });
}

bool _ObjectGetSymbolEnt(const AcDbEntity* entity, AcGePoint3d& position, AcGeScale3d& scale, AcGeVector3d& rotation,
                         AcDbObjectId& block) {
  return ElementFrame::ReadEnt<AcDbBlockReference>(entity, [&](const AcDbBlockReference& reference) {
    position = reference.position();
    scale = reference.scaleFactors();
    // A reference scaled for annotation has the drawing's factor in its stored scale, and it is
    // divided out here: with a factor of 50 a stored 100 is handed out as 2. A factor of 0 would
    // divide by zero, and one of 1 would change nothing, so both are passed over.
    const double factor = _GetAnnoScaleFactor(reference.database());
    if (!_ValIsZero(factor) && !_ValIsEqual(factor, 1) &&
        _ObjectIsScaled(const_cast<AcDbBlockReference*>(&reference))) {
      scale.sx /= factor;
      scale.sy /= factor;
      scale.sz /= factor;
    }
    // A zero factor is handed out as 1, so callers do not get a scale that flattens the symbol or
    // that they cannot divide by: (2, 2, 0) reads as (2, 2, 1).
    for (double* factorOf : {&scale.sx, &scale.sy, &scale.sz})
      if (_ValIsZero(*factorOf)) *factorOf = 1.0;
    rotation = AcGeVector3d(0, 0, reference.rotation() * kDegreesPerRadian);
    block = reference.blockTableRecord();
  });
}

bool _ObjectSetSymbol(AcApDocument* document, AcDbObjectId id, const AcGePoint3d& position, const AcGeScale3d& scale,
                      const AcGeVector3d& rotation) {
  ElementFrame::TSetDepartures departures;
  departures.redraw = ElementFrame::TSetDepartures::kAlways;
  return ElementFrame::ChangeById(document, id, kSetSymbol, departures, [&](AcDbEntity* entity) {
    return _ObjectSetSymbolEnt(entity, position, scale, rotation);
  });
}

// Each step is tried whatever the one before gave, so ChangeEnt's stop at the
// first refusal does not fit: the write switch is taken here.
bool _ObjectSetSymbolEnt(AcDbEntity* entity, const AcGePoint3d& position, const AcGeScale3d& scale,
                         const AcGeVector3d& rotation) {
  auto* reference = AcRxObject::cast<AcDbBlockReference>(entity);
  if (!reference) return false;
  TAcadWriteSwitch write(reference, kSetSymbol, kSetSymbol);
  if (!write.Ok()) return false;
  // Becomes true as soon as one of the three steps succeeds, so true does not say that all of them
  // did; a refused step shows only in its report.
  bool any = false;
  if (const ErrorStatus status = reference->setPosition(position); status != eOk) {
    ElementReports::ReportNamed(L"%s: <%s> error setting block position (%s)", kSetSymbol,
                                _SybGetName(reference->database(), reference->blockTableRecord()), status);
  } else {
    any = true;
  }
  AcDbDatabase* database = reference->database();
  const AcDbObjectId block = reference->blockTableRecord();
  // The call has to stand left of the ||: the other way round, a position that was set would
  // short-circuit it and the scale would never be tried. The rotation below follows the same rule.
  any = setScale(*reference, database, block, scale, kSetSymbol) == eOk || any;
  any = setRotation(*reference, database, block, rotation, kSetSymbol) == eOk || any;
  return any;
}

bool _ObjectSetSybID(AcApDocument* document, AcDbObjectId id, AcDbObjectId block) {
  ElementFrame::TSetDepartures departures;
  departures.redraw = ElementFrame::TSetDepartures::kAlways;
  return ElementFrame::ChangeById(document, id, kSetSybId, departures,
                                  [&](AcDbEntity* entity) { return _ObjectSetSybIDEnt(entity, block); });
}

bool _ObjectSetSybIDEnt(AcDbEntity* entity, AcDbObjectId block) {
  auto* reference = AcRxObject::cast<AcDbBlockReference>(entity);
  // Setting the block the reference already has is answered with false before anything is opened
  // for write, so false does not always mean an error.
  if (block.isNull() || !reference || reference->blockTableRecord() == block) return false;
  return ElementFrame::ChangeEnt<AcDbBlockReference>(reference, kSetSybId, [&](AcDbBlockReference& changed) {
    const ErrorStatus status = changed.setBlockTableRecord(block);
    if (status != eOk) ElementReports::Report(L"%s: error setting block id (%s)", kSetSybId, status);
    // ChangeEnt receives the host's status, so a refusal reported here also decides its result.
    return status;
  });
}

bool _ObjectGetSymbolAttributs(AcApDocument* document, AcDbObjectId id, AcDbObjectIdArray& ids) {
  return ElementFrame::ReadById(document, id, kGetAttributs,
                                [&](const AcDbEntity* entity) { return _ObjectGetSymbolAttributsEnt(entity, ids); });
}

bool _ObjectGetSymbolAttributsEnt(const AcDbEntity* entity, AcDbObjectIdArray& ids) {
  const auto* reference = AcRxObject::cast<AcDbBlockReference>(entity);
  if (!reference) return false;
  // These are the attributes attached to this one reference, with their own values, not the
  // attribute definitions in its block.
  auto attributes = reference->attributeIterator();
  if (!attributes) return false;
  bool appended = false;
  for (attributes->start(); !attributes->done(); attributes->step())
    if (const AcDbObjectId attribute = attributes->objectId(); !attribute.isNull()) {
      // Ids are added to what the array already holds; a caller that wants only this reference's
      // attributes has to pass an empty one. The result tells whether this call added any.
      ids.append(attribute);
      appended = true;
    }
  return appended;
}

// The reference's spatial filter opened in the mode and handed to the visit,
// whose answer is the result (also the changed flag of the close); false
// without one.
template <class Visit>
static bool withSpatialFilter(const AcDbEntity* entity, OpenMode mode, Visit visit) {
  TAcadOpenObj* filters = openFilterDictionary(entity);
  if (!filters) return false;
  bool answer = false;
  AcDbObjectId spatial;
  if (filters->GetDictionary()->getAt(L"SPATIAL", spatial) == eOk) {
    if (TAcadOpenObj* filter = _OpenAcDbObject(entity->database(), spatial, mode, L"FIELD")) {
      // An entry under this name that is of another class is not handed to the visit and gives
      // false like a missing one.
      if (auto* clip = AcRxObject::cast<AcDbSpatialFilter>(filter->Object)) answer = visit(*clip);
      // A filter opened for read is closed as unchanged whatever the visit answers; one opened for
      // write counts as changed only when the visit succeeded.
      _CloseAcDbObject(&filter, mode == kForWrite && answer, L"FIELD");
    }
  }
  _CloseAcDbObject(&filters, false, L"ACAD_FILTER");
  return answer;
}

bool _SymbolGetClipEnt(const AcDbEntity* entity, AcGePoint2dArray& boundary, AcGeVector3d& normal, double& elevation,
                       double& frontClip, double& backClip, bool& enabled) {
  // False stands for every case without a readable clip, be it no block reference, no filter or a
  // refused query, so the output values count only after true.
  return withSpatialFilter(entity, kForRead, [&](AcDbSpatialFilter& clip) {
    return clip.getDefinition(boundary, normal, elevation, frontClip, backClip, enabled) == eOk;
  });
}

// Writes into the filter the reference has; a reference without one is
// refused rather than given a new clip.
bool _ObjectSetSymbolClip(const AcDbEntity* entity, const AcGePoint2dArray& boundary, const AcGeVector3d& normal,
                          double elevation, double frontClip, double backClip, bool enabled) {
  // The entity can be const although this writes: the change goes into the filter, which is a
  // database object of its own.
  return withSpatialFilter(entity, kForWrite, [&](AcDbSpatialFilter& clip) {
    const ErrorStatus status = clip.setDefinition(boundary, normal, elevation, frontClip, backClip, enabled);
    if (status != eOk) _PrintAcadError(L"_ObjectSetSymbolClip: error setDefinition", &clip, status);
    return status == eOk;
  });
}

bool _SymbolRemoveClipEnt(const AcDbEntity* entity) {
  TAcadOpenObj* filters = openFilterDictionary(entity);
  if (!filters) return false;
  bool removed = false;
  AcDbObjectId spatial;
  // The dictionary entry is removed by the filter's id, hence the lookup first. Only the spatial
  // entry goes; the filter dictionary itself and its other entries stay.
  if (filters->GetDictionary()->getAt(L"SPATIAL", spatial) == eOk)
    removed = _removeFromDictionary(filters->GetDictionary(), spatial);
  // The close is told of a change only when the entry was really removed.
  _CloseAcDbObject(&filters, removed, L"ACAD_FILTER");
  return removed;
}
