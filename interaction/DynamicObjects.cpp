/*
 * Lets callers create, read and change drawing elements during an interaction, in one of two modes
 * chosen by the document's jig event number. In persistent mode a handle stands for an element id,
 * changes go to the database, and a backup taken at the start can put the old geometry back. In
 * jig mode a handle is a preview entity in the document's list, and a record beside it holds what
 * the preview cannot show until writeBack carries both to the element. A handle fits only the mode
 * it was obtained in, so the mode must not change while handles are held.
 */
#include "interaction/DynamicObjects.h"

#include <cmath>

#include "interaction/ObjectIdHandles.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/Models.h"
#include "shell/Notices.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectBox.h"
#include "datamodel/ObjectDelete.h"
#include "datamodel/ObjectKind.h"
#include "elements/AcadOpenLayer.h"
#include "elements/Arc.h"
#include "elements/Layouts.h"
#include "elements/Line.h"
#include "elements/ObjectAnnotative.h"
#include "elements/ObjectParams.h"
#include "elements/ObjectTransform.h"
#include "elements/Point.h"
#include "elements/Polygon.h"
#include "elements/Symbols.h"
#include "elements/Text.h"
#include "elements/TextLeader.h"
#include "elements/TextParams.h"
#include "elements/XData.h"
#include "interaction/DynDbEntityList.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/Documents.h"

using namespace acad;

namespace {

// These numbers and kTextObjectKind select the cases in the backup's constructor, its destructor
// and writeBack. A kind added to one of the three needs its counterpart in the others, or it is
// saved without being restored or written back.
constexpr TCADObjectKind kPointKind = 5;
constexpr TCADObjectKind kLineKind = 6;
constexpr TCADObjectKind kArcKind = 7;
constexpr TCADObjectKind kSymbolKind = 8;
constexpr TCADObjectKind kPolygonKind = 18;

// Angles closer than this are one sweep.
constexpr double kSweepTolerance = 1e-8;

// An open and its matching close pass the same string. kInitDynamic also heads the notice shown
// for a refused kind.
const wchar_t kInitDynamic[] = L"_ObjectInitDynamic";
const wchar_t kStruCreate[] = L"TDynObjStru::TDynObjStru";
const wchar_t kWriteBack[] = L"TDynObjStru::writeBack";

// The kinds a preview cannot stand for, with the names the notice gives.
struct RefusedKind {
  TCADObjectKind kind;
  const wchar_t* name;
};
// Consulted only when an existing element enters jig mode; persistent mode does not look here. An
// element of kind 13, for example, gets no preview and is reported as Ellipse.
constexpr RefusedKind kRefusedKinds[] = {
    {1, L"FillPolygon"}, {9, L"Area"}, {13, L"Ellipse"}, {23, L"Ray"}, {24, L"Straight"}, {26, L"Clothoid"},
};

// Null means the kind is not refused, which lets the caller test and fetch the name in a single
// condition.
const wchar_t* refusedKindName(TCADObjectKind kind) {
  for (const RefusedKind& refused : kRefusedKinds)
    if (refused.kind == kind) return refused.name;
  return nullptr;
}

// Null passes through here and through dataOf, so an entry point given a null database ends in the
// failure value of serve instead of dereferencing it.
AcApDocument* documentOf(AcDbDatabase* database) { return database ? acDocManagerPtr()->document(database) : nullptr; }

AcDbDatabase* databaseOf(AcApDocument* document) { return document ? document->database() : nullptr; }

// Null for a null document; the data is made on first use.
CDocData* dataOf(AcApDocument* document) { return document ? qorDataManager::GetDocData(document) : nullptr; }

// Zero and negative event numbers both count as persistent: 0 and -1 do, 1 means jig mode. The
// data must not be null.
bool persistent(CDocData* data) { return data->GetJigEvent() <= 0; }

// Hands out a reference to the document's own array, so appending and removing here changes what
// the next call sees.
AcArray<TDynObjBackup*>& backupsOf(CDocData* data) { return data->GetDynBackups(); }

// A linear search by id. The index holds only until the array next changes, and -1 stands for an
// element without a backup.
int findBackup(CDocData* data, AcDbObjectId object) {
  AcArray<TDynObjBackup*>& backups = backupsOf(data);
  for (int i = 0; i < backups.length(); ++i)
    if (backups[i]->object == object) return i;
  return -1;
}

// The record at the index ends with the exit mode and leaves the array.
void endBackup(CDocData* data, int index, std::uint8_t exitMode) {
  AcArray<TDynObjBackup*>& backups = backupsOf(data);
  TDynObjBackup* backup = backups[index];
  // The record leaves the array before it is deleted, because its destructor may write to the
  // database. Code reached from that write can then no longer find the record and end it a second
  // time.
  backups.removeAt(index);
  // Must be set before the delete: the destructor reads it to decide between restoring and simply
  // going away.
  backup->exitMode = exitMode;
  delete backup;
}

// One operation in both modes: by id in persistent mode, on the preview the
// handle names otherwise; the failure value without data or preview.
template <class Result, class ById, class OnPreview>
Result serve(AcApDocument* document, TDynObjHandle handle, Result failure, ById&& byId, OnPreview&& onPreview) {
  // The mode is looked up on every call, and exactly one of the two callables runs. Both must
  // return something convertible to Result, whose type comes from the failure argument.
  CDocData* data = dataOf(document);
  if (!data) return failure;
  // No backup is required here: an id that was never made dynamic is still read or changed, only
  // without a restore at the end.
  if (persistent(data)) return byId(_HandleObjectId(handle));
  qorDynDbEntityList* list = data->GetJigList();
  // The handle is looked up in the list before use, so one the list does not resolve yields the
  // failure value.
  AcDbEntity* preview = list ? list->getPreview(handle) : nullptr;
  return preview ? onPreview(preview, *list) : failure;
}

// A new preview joins the document's list with its record; without a list
// (data made before the interaction registered) the preview goes again.
TDynObjHandle addPreview(TqorModul kind, AcApDocument* document, CDocData* data, AcDbEntity* entity,
                         const TObjectParams* params) {
  qorDynDbEntityList* list = data->GetJigList();
  // This function owns the entity from the call on. Callers must not touch it after a null result,
  // since it has been deleted by then; deleting a null entity does nothing.
  if (!entity || !list) {
    delete entity;
    return nullptr;
  }
  // The null element id marks a preview with nothing stored behind it. For such a record writeBack
  // returns at once and _ObjectExitDynamic passes over it.
  auto* record = new TDynObjStru(document, kind, entity, AcDbObjectId::kNull);
  // Replaces the parameters the constructor read for the null element with those the caller gave.
  if (params) record->storeParams(*params);
  list->addDynObj(entity, record);
  // In jig mode the preview pointer itself is the handle.
  return entity;
}

// Persistent mode: the new element becomes dynamic at once.
TDynObjHandle initStored(TqorModul kind, AcApDocument* document, AcDbObjectId id) {
  // A failed store arrives as a null id and leaves as a null handle, so creators need no check of
  // their own.
  if (id.isNull()) return nullptr;
  // The backup is taken from the element as just stored. Ending with exit mode 0 therefore returns
  // it to its creation geometry and does not remove it.
  _ObjectInitDynamic(kind, document, id);
  return _ObjectIdHandle(id);
}

// Compares position by position, so order counts: A, B, C and B, C, A differ although they
// describe the same closed outline. Each pair is compared within the library's point tolerance.
bool samePoints(const AcGePoint3dArray& a, const AcGePoint3dArray& b) {
  if (a.length() != b.length()) return false;
  for (int i = 0; i < a.length(); ++i)
    if (!a[i].isEqualTo(b[i])) return false;
  return true;
}

// Treats the three factors as point coordinates to get the library's tolerant point comparison
// instead of an exact one.
bool sameScale(const AcGeScale3d& a, const AcGeScale3d& b) {
  return AcGePoint3d(a.sx, a.sy, a.sz).isEqualTo(AcGePoint3d(b.sx, b.sy, b.sz));
}

}  // namespace

// --- records -----------------------------------------------------------------

TDynObjBackup::TDynObjBackup(AcApDocument* document, AcDbObjectId object) : document(document), object(object) {
  AcDbDatabase* database = databaseOf(document);
  kind = _ObjectGetKind(database, object);
  // The saved fields are shared between kinds and mean different things in each. secondPoint is a
  // line's end or a text's banner point, and flag is a text's banner visibility or a polygon's
  // closed state. The destructor must read them back with the same meaning.
  switch (kind) {
    case kPointKind:
      _ObjectGetPoint(document, object, firstPoint);
      break;
    case kLineKind:
      _ObjectGetLine(document, object, firstPoint, secondPoint);
      break;
    case kArcKind:
      // For an arc firstPoint is the center, firstVector the normal and secondVector the start
      // vector.
      _ObjectGetArc(document, object, firstPoint, firstVector, secondVector, sweep);
      break;
    case kSymbolKind:
      _ObjectGetSymbol(document, object, firstPoint, scale, firstVector, block);
      break;
    case kTextObjectKind: {
      // For a text firstVector is the direction and secondVector the normal, unlike the arc, where
      // firstVector is the normal.
      _ObjectGetTextPos(document, object, firstPoint, firstVector, secondVector, alignment);
      bool shown = false;
      _ObjectGetTextBannerPos(document, object, secondPoint, shown);
      flag = shown ? 1 : 0;
      break;
    }
    case kPolygonKind: {
      bool closed = false;
      _ObjectGetPolygon(database, object, polygonType, vertices, closed);
      flag = closed ? 1 : 0;
      break;
    }
    // Other kinds keep nothing but their kind number, and the destructor has no geometry to put
    // back for them.
    default:
      break;
  }
}

TDynObjBackup::~TDynObjBackup() {
  // Only exit mode 0 restores. Any other value leaves the element as the interaction changed it.
  if (exitMode != 0) return;
  switch (kind) {
    case kPointKind:
      _ObjectSetPoint(document, object, firstPoint);
      break;
    case kLineKind:
      _ObjectSetLine(document, object, firstPoint, secondPoint);
      break;
    case kArcKind:
      _ObjectSetArc(document, object, firstPoint, firstVector, secondVector, sweep);
      break;
    case kSymbolKind:
      _ObjectSetSymbol(document, object, firstPoint, scale, firstVector);
      // The block needs its own call, because the placement setter above does not take one.
      _ObjectSetSybID(document, object, block);
      break;
    case kTextObjectKind:
      _ObjectSetTextPos(document, object, firstPoint, firstVector, secondVector, alignment);
      _ObjectSetTextBannerPos(document, object, secondPoint, flag != 0);
      break;
    case kPolygonKind: {
      AcGePoint3dArray copy = vertices;
      _ObjectSetPolygon(databaseOf(document), object, polygonType, copy, flag != 0);
      break;
    }
    default:
      break;
  }
}

// Ties a preview to the stored element it stands for, or to none when the element id is null. The
// parameters come from the element and the kind from the preview.
TDynObjStru::TDynObjStru(AcApDocument* document, TqorModul kind, AcDbEntity* preview, AcDbObjectId element)
    : document(document), modulKind(kind), preview(preview), element(element) {
  // Starts zeroed, so a field the read does not fill holds zero rather than garbage.
  TObjectParams read{};
  _ObjectGetParams(document, element, &read);
  storeParams(read);
  objectKind = _GetAcDbObjectKind(preview);
  // The rest concerns text, whose placement and banner live in the record rather than being taken
  // from the preview.
  if (objectKind != kTextObjectKind) return;
  // The jig draws the preview at its own size, whatever the annotation scale.
  _ObjectSetScaleable(preview, false);
  // A new text has no element to read from. _DynObjectStoText supplies its placement once the
  // record is in the list.
  if (element.isNull()) return;
  TAcadOpenObj* open = _OpenAcDbObject(databaseOf(document), element, kForRead, kStruCreate);
  // If the element cannot be opened, the banner and placement fields keep their initial values.
  if (!open) return;
  bool shown = false;
  _ObjectGetTextBannerPosEnt(open->Object, bannerPoint, shown);
  bannerShown = shown ? 1 : 0;
  // Read only because the getter delivers it. The record keeps no normal, and both writeBack and
  // _DynObjectGetTextPos take it from the preview.
  AcGeVector3d normal;
  if (auto* text = AcDbEntity::cast(open->Object))
    _ObjectGetTextPosEnt(text, textPosition, textDirection, normal, textAlignment);
  _CloseAcDbObject(&open, false, kStruCreate);
}

// Splits the parameters into plain values and two ids. Layer and line style handles are turned
// into object ids, so the record does not hold on to handles belonging to the caller.
void TDynObjStru::storeParams(const TObjectParams& given) {
  params = given;
  layer = AcDbObjectId::kNull;
  lineStyle = AcDbObjectId::kNull;
  // A layer handle that leads to no layer leaves the id null, the same as when no layer was given.
  if (given.Layer)
    if (TAcadOpenLayer* open = _LayerFromHandle(document, given.Layer)) layer = open->GetId();
  if (given.LineStyle) lineStyle = _LineStyleHandleGetId(given.LineStyle);
  // The handles are cleared in the copy; getParams builds new ones from the ids when they are
  // needed.
  params.Layer = nullptr;
  params.LineStyle = nullptr;
}

// The reverse of storeParams. A null id leaves the matching handle null, because the stored copy
// holds null there.
void TDynObjStru::getParams(TObjectParams& out) const {
  out = params;
  if (!layer.isNull()) out.Layer = _LayerGetById(document, layer);
  if (!lineStyle.isNull()) out.LineStyle = _LineStyleHandleGet(document, lineStyle, true);
}

// Carries the record's parameters and the preview's geometry to the stored element. It opens the
// element once for writing and hands that open object to the Ent setters.
void TDynObjStru::writeBack() {
  // A record with write-back switched off, or one for a newly created preview, has nothing to
  // update.
  if (writeBackMode == 0 || element.isNull()) return;
  TAcadOpenObj* open = _OpenAcDbObject(databaseOf(document), element, kForWrite, kWriteBack);
  if (!open) return;
  TObjectParams current{};
  getParams(current);
  // Parameters are written whether or not a preview exists; the geometry below needs both the
  // preview and an entity as target.
  _ObjectSetParamsEnt(open->Object, &current, nullptr);
  auto* target = AcDbEntity::cast(open->Object);
  if (target && preview) {
    switch (objectKind) {
      case kPointKind: {
        AcGePoint3d shown, stored;
        // The element is written only when both reads succeed and the points differ, so an unmoved
        // point gets no geometry write.
        if (_ObjectGetPointEnt(preview, shown) && _ObjectGetPointEnt(target, stored) && !shown.isEqualTo(stored))
          _ObjectSetPointEnt(target, shown);
        break;
      }
      case kLineKind: {
        AcGePoint3d start, end, storedStart, storedEnd;
        // Ends are compared in order: a line from (0,0) to (5,0) and its reverse differ, so a
        // swapped direction is written back.
        if (_ObjectGetLineEnt(preview, start, end) && _ObjectGetLineEnt(target, storedStart, storedEnd) &&
            (!start.isEqualTo(storedStart) || !end.isEqualTo(storedEnd)))
          _ObjectSetLineEnt(target, start, end);
        break;
      }
      case kArcKind: {
        AcGePoint3d center, storedCenter;
        AcGeVector3d normal, startVector, storedNormal, storedStart;
        double sweep = 0, storedSweep = 0;
        // Points and vectors use the library tolerance, the sweep its own. Sweeps of 1.0 and
        // 1.000000001 differ by 1e-9 and count as equal, while 1.0 and 1.0000001 differ by 1e-7
        // and cause a write.
        if (_ObjectGetArcEnt(preview, center, normal, startVector, sweep) &&
            _ObjectGetArcEnt(target, storedCenter, storedNormal, storedStart, storedSweep) &&
            (!center.isEqualTo(storedCenter) || !normal.isEqualTo(storedNormal) ||
             !startVector.isEqualTo(storedStart) || std::fabs(sweep - storedSweep) >= kSweepTolerance))
          _ObjectSetArcEnt(target, center, normal, startVector, sweep);
        break;
      }
      case kSymbolKind: {
        AcGePoint3d position, storedPosition;
        AcGeScale3d scale, storedScale;
        AcGeVector3d direction, storedDirection;
        AcDbObjectId block, storedBlock;
        // The break leaves only the switch, so the element is still closed below.
        if (!_ObjectGetSymbolEnt(preview, position, scale, direction, block) ||
            !_ObjectGetSymbolEnt(target, storedPosition, storedScale, storedDirection, storedBlock))
          break;
        // Placement and block are compared separately: exchanging the block alone leaves the
        // placement unwritten, and moving the symbol leaves the block alone.
        if (!position.isEqualTo(storedPosition) || !sameScale(scale, storedScale) ||
            !direction.isEqualTo(storedDirection))
          _ObjectSetSymbolEnt(target, position, scale, direction);
        if (block != storedBlock) _ObjectSetSybIDEnt(target, block);
        break;
      }
      case kTextObjectKind: {
        const qorString text = _ObjectGetTextTextEnt(preview);
        if (!(text == _ObjectGetTextTextEnt(target))) _ObjectSetTextTextEnt(target, text);
        // The placement and the banner are the record's, written every time.
        AcGePoint3d position;
        AcGeVector3d direction, normal, alignment;
        // Of these four values only the normal is used. The other three would be the preview's own
        // placement, which the record's values replace in the next call.
        _ObjectGetTextPosEnt(preview, position, direction, normal, alignment);
        _ObjectSetTextPosEnt(target, textPosition, textDirection, normal, textAlignment, false);
        _ObjectSetTextBannerPosEnt(target, bannerPoint, bannerShown != 0);
        break;
      }
      case kPolygonKind: {
        std::uint8_t type = 0, storedType = 0;
        bool closed = false, storedClosed = false;
        AcGePoint3dArray points, storedPoints;
        _ObjectGetPolygonEnt(preview, type, points, closed);
        _ObjectGetPolygonEnt(target, storedType, storedPoints, storedClosed);
        // Type, closed state and vertices are written together as soon as one of them differs.
        if (type != storedType || closed != storedClosed || !samePoints(points, storedPoints))
          _ObjectSetPolygonEnt(target, type, points, closed);
        break;
      }
      default:
        break;
    }
  }
  // Every path after a successful open ends here. The flag is true, while the two places that open
  // for reading close with false.
  _CloseAcDbObject(&open, true, kWriteBack);
}

// --- mode-independent entry points -------------------------------------------

bool _DynIsPersistentMode(AcApDocument* document) {
  // A null document gives false as well, so false alone does not prove that jig mode is running.
  CDocData* data = dataOf(document);
  return data && persistent(data);
}

// Makes an existing element dynamic: a backup in persistent mode, a cloned preview in jig mode. It
// reports no result; callers ask _ObjectIsDynamic for the handle.
void _ObjectInitDynamic(TqorModul kind, AcApDocument* document, AcDbObjectId object) {
  if (object.isNull()) return;
  CDocData* data = dataOf(document);
  if (!data) return;
  TDynObjHandle known = nullptr;
  // A second call for the same element changes nothing. The first backup stays, so a restore goes
  // back to the state before the first change and not to one in between.
  if (_ObjectIsDynamic(document, object, known)) return;
  if (persistent(data)) {
    // The constructor reads the geometry at this moment, so the call has to come before the first
    // change to the element.
    backupsOf(data).append(new TDynObjBackup(document, object));
    return;
  }
  AcDbDatabase* database = databaseOf(document);
  if (const wchar_t* name = refusedKindName(_ObjectGetKind(database, object))) {
    qorString notice;
    notice.Format(L"%s: <%s> nicht implementiert f\u00fcr Jig", kInitDynamic, name);
    _NoticeOut(document, notice, false);
    return;
  }
  TAcadOpenObj* open = _OpenAcDbObject(database, object, kForRead, kInitDynamic);
  if (!open) return;
  // The clone is separate from the stored element, so changes to it leave the drawing alone. It
  // belongs to this function until the list takes it.
  AcDbObject* copy = open->Object->clone();
  // Only entities are drawn by the jig: anything else becomes no preview.
  qorDynDbEntityList* list = data->GetJigList();
  if (auto* preview = AcDbEntity::cast(copy); preview && list) {
    // The element id in the record lets findByElement lead from the stored element to this
    // preview.
    list->addDynObj(preview, new TDynObjStru(document, kind, preview, object));
  } else {
    // Reached when the clone is not an entity or when no list exists; nobody else owns the clone
    // in either case.
    delete copy;
  }
  _CloseAcDbObject(&open, false, kInitDynamic);
}

bool _ObjectIsDynamic(AcApDocument* document, AcDbObjectId id, TDynObjHandle& handle) {
  handle = nullptr;
  // Asks whether data exists before fetching it, so a mere query does not create data for the
  // document.
  if (id.isNull() || !qorDataManager::HasDocData(document)) return false;
  CDocData* data = qorDataManager::GetDocData(document);
  if (persistent(data)) {
    if (findBackup(data, id) < 0) return false;
    // The handle is made from the id itself; the backup found above only proves that the element
    // is dynamic.
    handle = _ObjectIdHandle(id);
    return true;
  }
  TDynObjStru* record = data->GetJigList() ? data->GetJigList()->findByElement(id) : nullptr;
  if (!record) return false;
  handle = record->preview;
  return true;
}

void _ObjectExitDynamic(AcApDocument* document, std::uint8_t exitMode) {
  CDocData* data = dataOf(document);
  if (!data) return;
  if (persistent(data)) {
    // From the start each time: a restore may end further records.
    while (!backupsOf(data).isEmpty()) endBackup(data, 0, exitMode);
    return;
  }
  qorDynDbEntityList* list = data->GetJigList();
  // Runs from the end so that a removal does not shift the records still to be visited. Without a
  // list it starts at -1 and the body is skipped.
  for (int i = list ? list->GetRecordCount() - 1 : -1; i >= 0; --i) {
    // The count is read again in case one removal took several records. If five records shrink to
    // two after index 4, indexes 3 and 2 are skipped and the loop goes on at 1.
    if (i >= list->GetRecordCount()) continue;
    TDynObjStru* record = list->GetRecord(i);
    // Previews without a stored element stay in the list, as do records that belong to another
    // document.
    if (record->element.isNull() || record->document != document) continue;
    list->removeDynObj(record->preview, exitMode);
  }
}

void _ObjectExitDynamicObj(AcApDocument* document, AcDbObjectId object, std::uint8_t exitMode) {
  // The same ending as _ObjectExitDynamic for one element. An element that is not dynamic is
  // passed over silently.
  if (object.isNull()) return;
  CDocData* data = dataOf(document);
  if (!data) return;
  if (persistent(data)) {
    const int index = findBackup(data, object);
    if (index >= 0) endBackup(data, index, exitMode);
    return;
  }
  qorDynDbEntityList* list = data->GetJigList();
  // The record must also belong to the document given, otherwise it stays in the list.
  if (TDynObjStru* record = list ? list->findByElement(object) : nullptr; record && record->document == document)
    list->removeDynObj(record->preview, exitMode);
}

bool _DynObjectDelete(AcApDocument* document, TDynObjHandle& handle, bool withChildren) {
  CDocData* data = dataOf(document);
  if (!data) return false;
  if (persistent(data)) {
    AcDbObjectId id = _HandleObjectId(handle);
    // Exit mode 1 drops the backup without a restore, since writing old geometry to an element
    // about to be deleted would be pointless. The backup is gone even if the delete then fails.
    if (const int index = findBackup(data, id); index >= 0) endBackup(data, index, 1);
    const bool deleted = _ObjectDelete(databaseOf(document), id, withChildren);
    // A failed delete leaves the caller's handle usable, because the element still exists.
    if (deleted) handle = nullptr;
    return deleted;
  }
  qorDynDbEntityList* list = data->GetJigList();
  AcDbEntity* preview = list ? list->getPreview(handle) : nullptr;
  if (!preview) return false;
  // Jig mode takes the preview out of the list with exit mode 0; withChildren matters only in
  // persistent mode.
  list->removeDynObj(preview, 0);
  // Cleared so that the caller does not keep a pointer to a preview that has left the list.
  handle = nullptr;
  return true;
}

// --- creation ----------------------------------------------------------------

TDynObjHandle _DynObjectStoLine(TqorModul kind, AcApDocument* document, const AcGePoint3d& start,
                                const AcGePoint3d& end, const TObjectParams* params) {
  CDocData* data = dataOf(document);
  if (!data) return nullptr;
  // The pattern of the creators: persistent mode stores the element and registers its id, jig mode
  // creates an entity and hands it to addPreview.
  if (persistent(data)) return initStored(kind, document, _ObjectStoLine(kind, document, start, end, params));
  return addPreview(kind, document, data, _ObjectCreateLine(document, start, end, params), params);
}

TDynObjHandle _DynObjectStoPolygon(TqorModul kind, AcApDocument* document, int type, AcGePoint3dArray& points,
                                   bool closed, const TObjectParams* params) {
  // The points are copied and the caller's array is emptied before anything can fail, so it comes
  // back empty on every path, including those returning null.
  const AcGePoint3dArray given = points;
  points.removeAll();
  CDocData* data = dataOf(document);
  if (!data) return nullptr;
  if (persistent(data)) {
    // Starts as a null id. If the store leaves it so, initStored answers with a null handle.
    AcDbObjectId id;
    _ObjectStoPolygon(id, kind, document, type, given, closed, params);
    return initStored(kind, document, id);
  }
  return addPreview(kind, document, data, _ObjectCreatePolygon(kind, document, type, given, closed, params), params);
}

TDynObjHandle _DynObjectStoArc(TqorModul kind, AcApDocument* document, const AcGePoint3d& center,
                               const AcGeVector3d& normal, double radius, double startAngle, double endAngle,
                               const TObjectParams* params) {
  // Creation takes a radius and two angles, whereas reading and changing an arc work with a start
  // vector and a sweep.
  CDocData* data = dataOf(document);
  if (!data) return nullptr;
  if (persistent(data))
    return initStored(kind, document,
                      _ObjectStoArc(kind, document, center, normal, radius, startAngle, endAngle, params));
  return addPreview(kind, document, data,
                    _ObjectCreateArc(document, center, normal, radius, startAngle, endAngle, params), params);
}

TDynObjHandle _DynObjectStoSymbol(TqorModul kind, AcApDocument* document, AcDbObjectId block,
                                  const AcGePoint3d& position, const AcGeScale3d& scale, const AcGeVector3d& direction,
                                  const TObjectParams* params) {
  CDocData* data = dataOf(document);
  if (!data) return nullptr;
  if (persistent(data)) {
    // As with polygons, the store returns the id through its first argument, and an id left null
    // becomes a null handle.
    AcDbObjectId id;
    _ObjectStoSymbol(id, kind, document, block, position, scale, direction, params);
    return initStored(kind, document, id);
  }
  return addPreview(kind, document, data, _ObjectCreateSymbol(document, block, position, scale, direction, params),
                    params);
}

TDynObjHandle _DynObjectStoText(TqorModul kind, AcApDocument* document, qorString text, const AcGePoint3d& position,
                                const AcGeVector3d& direction, const AcGeVector3d& normal,
                                const AcGeVector3d& alignment, const TTextParams& textParams,
                                const TObjectParams* params) {
  CDocData* data = dataOf(document);
  if (!data) return nullptr;
  if (persistent(data))
    return initStored(kind, document,
                      _ObjectStoText(kind, document, text, position, direction, normal, alignment, textParams, params));
  AcDbMText* entity = _ObjectCreateText(document, text, position, direction, normal, alignment, textParams, params);
  if (!entity) return nullptr;
  // Has to come before addPreview: the record made there switches annotation scaling off for the
  // text, and applying the parameters afterwards could switch it on again.
  _ObjectSetParamsEnt(entity, params, databaseOf(document));
  TDynObjHandle handle = addPreview(kind, document, data, entity, params);
  // A null handle means addPreview has already deleted the entity, so it must not be used.
  // Otherwise the placement goes into the record, which could not read one for lack of a stored
  // element.
  if (handle) data->GetJigList()->setTextPos(entity, position, direction, alignment);
  return handle;
}

// --- reading and changing ----------------------------------------------------

bool _DynObjectGetLine(AcApDocument* document, TDynObjHandle handle, AcGePoint3d& start, AcGePoint3d& end) {
  // Both callables write straight into the caller's variables. When there is no data or no
  // preview, neither runs and the variables stay unchanged.
  return serve(
      document, handle, false, [&](AcDbObjectId id) { return _ObjectGetLine(document, id, start, end); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) { return _ObjectGetLineEnt(preview, start, end); });
}

bool _DynObjectSetLine(AcApDocument* document, TDynObjHandle handle, const AcGePoint3d& start, const AcGePoint3d& end) {
  return serve(
      document, handle, false, [&](AcDbObjectId id) { return _ObjectSetLine(document, id, start, end); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) { return _ObjectSetLineEnt(preview, start, end); });
}

int _DynObjectGetPolygon(AcDbDatabase* database, TDynObjHandle handle, std::uint8_t& type, AcGePoint3dArray& points,
                         bool& closed) {
  // The integer 0 makes the result type int, so here a failure is reported as 0 and not as false.
  return serve(
      documentOf(database), handle, 0,
      [&](AcDbObjectId id) { return _ObjectGetPolygon(database, id, type, points, closed); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) { return _ObjectGetPolygonEnt(preview, type, points, closed); });
}

bool _DynObjectSetPolygon(AcDbDatabase* database, TDynObjHandle handle, int type, AcGePoint3dArray& points,
                          bool closed) {
  // As in creation, the caller's array is emptied at once, and both callables work on the copy.
  AcGePoint3dArray given = points;
  points.removeAll();
  return serve(
      documentOf(database), handle, false,
      [&](AcDbObjectId id) { return _ObjectSetPolygon(database, id, type, given, closed); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) { return _ObjectSetPolygonEnt(preview, type, given, closed); });
}

bool _DynObjectSetPolygonWidth(AcDbDatabase* database, TDynObjHandle handle, double width) {
  return serve(
      documentOf(database), handle, false, [&](AcDbObjectId id) { return _ObjectSetPolygonWidth(database, id, width); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) { return _ObjectSetPolygonWidthEnt(preview, width); });
}

bool _DynObjectGetArc(AcApDocument* document, TDynObjHandle handle, AcGePoint3d& center, AcGeVector3d& normal,
                      AcGeVector3d& startVector, double& sweep) {
  return serve(
      document, handle, false,
      [&](AcDbObjectId id) { return _ObjectGetArc(document, id, center, normal, startVector, sweep); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) {
        return _ObjectGetArcEnt(preview, center, normal, startVector, sweep);
      });
}

bool _DynObjectSetArc(AcApDocument* document, TDynObjHandle handle, const AcGePoint3d& center,
                      const AcGeVector3d& normal, const AcGeVector3d& startVector, double sweep) {
  return serve(
      document, handle, false,
      [&](AcDbObjectId id) { return _ObjectSetArc(document, id, center, normal, startVector, sweep); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) {
        return _ObjectSetArcEnt(preview, center, normal, startVector, sweep);
      });
}

bool _DynObjectGetSymbol(AcApDocument* document, TDynObjHandle handle, AcGePoint3d& position, AcGeScale3d& scale,
                         AcGeVector3d& direction, AcDbObjectId& block) {
  return serve(
      document, handle, false,
      [&](AcDbObjectId id) { return _ObjectGetSymbol(document, id, position, scale, direction, block); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) {
        return _ObjectGetSymbolEnt(preview, position, scale, direction, block);
      });
}

bool _DynObjectSetSymbol(AcApDocument* document, TDynObjHandle handle, const AcGePoint3d& position,
                         const AcGeScale3d& scale, const AcGeVector3d& direction) {
  return serve(
      document, handle, false,
      [&](AcDbObjectId id) { return _ObjectSetSymbol(document, id, position, scale, direction); },
      [&](AcDbEntity* preview, qorDynDbEntityList& list) {
        // The setter's result is kept aside because the group refresh follows whether or not it
        // succeeded.
        const bool set = _ObjectSetSymbolEnt(preview, position, scale, direction);
        list.refreshGroup(preview);
        return set;
      });
}

bool _DynObjectSetSybID(AcApDocument* document, TDynObjHandle handle, AcDbObjectId block) {
  return serve(
      document, handle, false, [&](AcDbObjectId id) { return _ObjectSetSybID(document, id, block); },
      [&](AcDbEntity* preview, qorDynDbEntityList& list) {
        // Exchanging the block is followed by the same group refresh as moving the symbol.
        const bool set = _ObjectSetSybIDEnt(preview, block);
        list.refreshGroup(preview);
        return set;
      });
}

bool _DynObjectSetTextText(AcApDocument* document, TDynObjHandle handle, qorString text) {
  return serve(
      document, handle, false, [&](AcDbObjectId id) { return _ObjectSetTextText(document, id, text); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) { return _ObjectSetTextTextEnt(preview, text); });
}

bool _DynObjectGetTextPos(AcApDocument* document, TDynObjHandle handle, AcGePoint3d& position, AcGeVector3d& direction,
                          AcGeVector3d& normal, AcGeVector3d& alignment) {
  return serve(
      document, handle, false,
      [&](AcDbObjectId id) { return _ObjectGetTextPos(document, id, position, direction, normal, alignment); },
      [&](AcDbEntity* preview, qorDynDbEntityList& list) {
        // The host's placement moves with the attachment: the record keeps the
        // placement the module gave; only the normal is the preview's.
        AcGePoint3d hostPosition;
        AcGeVector3d hostDirection, hostAlignment;
        _ObjectGetTextPosEnt(preview, hostPosition, hostDirection, normal, hostAlignment);
        return list.getTextPos(preview, position, direction, alignment);
      });
}

bool _DynObjectSetTextPos(AcApDocument* document, TDynObjHandle handle, const AcGePoint3d& position,
                          const AcGeVector3d& direction, const AcGeVector3d& normal, const AcGeVector3d& alignment) {
  return serve(
      document, handle, false,
      [&](AcDbObjectId id) { return _ObjectSetTextPos(document, id, position, direction, normal, alignment); },
      [&](AcDbEntity* preview, qorDynDbEntityList& list) {
        // The record is updated only after the preview has accepted the placement, so a refused
        // change does not leave the two apart.
        return _ObjectSetTextPosEnt(preview, position, direction, normal, alignment, false) &&
               list.setTextPos(preview, position, direction, alignment);
      });
}

bool _DynObjectGetTextBannerPos(AcApDocument* document, TDynObjHandle handle, AcGePoint3d& point, bool& shown) {
  // In jig mode the answer comes through the list, not from the extended data on the preview.
  return serve(
      document, handle, false, [&](AcDbObjectId id) { return _ObjectGetTextBannerPos(document, id, point, shown); },
      [&](AcDbEntity* preview, qorDynDbEntityList& list) { return list.getBannerPos(preview, point, shown); });
}

bool _DynObjectSetTextBannerPos(AcApDocument* document, TDynObjHandle handle, const AcGePoint3d& point, bool show) {
  return serve(
      document, handle, false, [&](AcDbObjectId id) { return _ObjectSetTextBannerPos(document, id, point, show); },
      [&](AcDbEntity* preview, qorDynDbEntityList& list) {
        // The banner is put in two places, on the preview as extended data and in the list's
        // record; the result reports only the second.
        SetXDataTextBanner(preview, point, show);
        return list.setBannerPos(preview, point, show);
      });
}

bool _DynObjectGetRatPoint(AcDbDatabase* database, TDynObjHandle handle, double ratio, AcGePoint3d& point) {
  return serve(
      documentOf(database), handle, false,
      [&](AcDbObjectId id) { return _ObjectGetRatPoint(database, id, ratio, point); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) { return _ObjectGetRatPointEnt(preview, ratio, point); });
}

std::uint8_t _DynObjectGetKind(AcDbDatabase* database, TDynObjHandle handle) {
  // Zero doubles as the answer for missing data or an unknown preview. The typed zero keeps the
  // result a byte.
  return serve(
      documentOf(database), handle, std::uint8_t{0}, [&](AcDbObjectId id) { return _ObjectGetKind(database, id); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) { return _GetAcDbObjectKind(preview); });
}

bool _DynObjectGetParams(AcApDocument* document, TDynObjHandle handle, TObjectParams* params) {
  return serve(
      document, handle, false, [&](AcDbObjectId id) { return _ObjectGetParams(document, id, params); },
      [&](AcDbEntity* preview, qorDynDbEntityList& list) {
        // The parameters come from the record because a text preview has its scaling switched off.
        // Reading the preview would report that instead of the value the caller set.
        TDynObjStru* record = list.findByPreview(preview);
        if (!params || !record) return false;
        record->getParams(*params);
        return true;
      });
}

bool _DynObjectSetParams(AcApDocument* document, TDynObjHandle handle, const TObjectParams* params) {
  return serve(
      document, handle, false, [&](AcDbObjectId id) { return _ObjectSetParams(document, id, params); },
      [&](AcDbEntity* preview, qorDynDbEntityList& list) {
        TDynObjStru* record = list.findByPreview(preview);
        if (!params || !record || !record->preview) return false;
        // The record keeps the parameters as given, and only the copy made next is adjusted for
        // display. A text given with Scaleable true thus shows unscaled but still reports true and
        // is written back with it.
        record->storeParams(*params);
        TObjectParams shown = *params;
        if (record->objectKind == kTextObjectKind) shown.Scaleable = false;
        return _ObjectSetParamsEnt(record->preview, &shown, databaseOf(record->document));
      });
}

bool _DynObjectGetPoint(AcApDocument* document, TDynObjHandle handle, AcGePoint3d& position) {
  // A null handle is turned away before the mode is looked at, so it is never converted to an id.
  // The point setter and the box query do the same.
  if (!handle) return false;
  return serve(
      document, handle, false, [&](AcDbObjectId id) { return _ObjectGetPoint(document, id, position); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) { return _ObjectGetPointEnt(preview, position); });
}

bool _DynObjectSetPoint(AcApDocument* document, TDynObjHandle handle, const AcGePoint3d& position) {
  if (!handle) return false;
  return serve(
      document, handle, false, [&](AcDbObjectId id) { return _ObjectSetPoint(document, id, position); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) { return _ObjectSetPointEnt(preview, position); });
}

bool _DynObjectGetBox(AcApDocument* document, TDynObjHandle handle, AcGePoint3d& minimum, AcGePoint3d& maximum) {
  if (!handle) return false;
  // Persistent mode measures the stored element by id, jig mode the preview as it currently
  // stands, including changes not yet written back.
  return serve(
      document, handle, false,
      [&](AcDbObjectId id) { return _ObjectGetBox(databaseOf(document), id, minimum, maximum); },
      [&](AcDbEntity* preview, qorDynDbEntityList&) { return _ObjectGetGeomExtents(preview, minimum, maximum); });
}
