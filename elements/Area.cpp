/*
 * Builds hatches from boundary entities, changes their loops, and reads outlines, areas and
 * perimeters from hatches and other shapes. Both creators set up a new AcDbHatch and pass it to
 * _EvaluateAreaHatch, which attaches the boundary, evaluates the hatch and appends it to model
 * space; replacing a whole boundary runs through the same function without a model space. The
 * boundary lists given to the creating and setting functions are used up and come back empty.
 * _EvaluateReactorHatch starts from a boundary curve instead and renews the hatches among its
 * reactors. Point readers build on _GetAreaLoopPoints, whose loops _GetAreaPointsEnt joins into
 * one outline.
 */
#include "elements/Area.h"

#include <cmath>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/PendingHatches.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ObjectOwner.h"
#include "elements/AreaFill.h"
#include "elements/CurveSampling.h"
#include "elements/DrawOrder.h"
#include "elements/ElementFrame.h"
#include "elements/ElementReports.h"
#include "elements/GeometryMath.h"
#include "elements/HatchAssociative.h"
#include "elements/LandQueries.h"
#include "elements/ObjectProperties.h"
#include "elements/ObjectRedraw.h"
#include "elements/Polygon.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbSurface.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ge/GeCurve2d.h"

using namespace acad;
using namespace ElementReports;

namespace {

const wchar_t kStoFilled[] = L"_ObjectStoFilledArea";
const wchar_t kStoHatched[] = L"_ObjectStoHatchedArea";
const wchar_t kSetLoop[] = L"_ObjectSetAreaLoop";
const wchar_t kAddLoop[] = L"_ObjectAddAreaLoop";
const wchar_t kGetLoop[] = L"_ObjectGetAreaLoop";
const wchar_t kGetLoopCount[] = L"_ObjectGetAreaLoopCount";
const wchar_t kReactor[] = L"_EvaluateReactorHatch";
const wchar_t kLoopPoints[] = L"_GetAreaLoopPoints";
const wchar_t kProperties[] = L"_ObjectGetAreaProperties";
const wchar_t kAreaPoints[] = L"_GetAreaPoints";
const wchar_t kAppendPoints[] = L"_AppendAreaLoopPoints";

// Statuses of an evaluation that leave the area as good as evaluated: a
// hatch not yet in a drawing at creation, and a pattern too dense to draw.
constexpr ErrorStatus kNotInDrawingYet = eInvalidObject;
// Accepted only in _EvaluateReactorHatch; _EvaluateAreaHatch accepts only the status above.
constexpr ErrorStatus kTooDense = eOutOfMemory;

// The handles of the ids that open, "/" between them.
qorString associatedHandles(const AcDbObjectIdArray& ids) {
  qorString handles;
  for (int i = 0; i < ids.length(); ++i) {
    TAcadOpenObj* record = _OpenAcDbObject(ids[i].database(), ids[i], kForRead, kSetLoop);
    if (!record) continue;
    if (i > 0) handles += L"/";
    handles += _GetObjectHandleString(record->Object);
    _CloseAcDbObject(&record, false, kSetLoop);
  }
  return handles;
}

// False for null as well, which _EvaluateReactorHatch relies on before it uses the object.
bool isBoundaryCurve(const AcDbObject* object) {
  return AcRxObject::cast<AcDbLine>(object) || AcRxObject::cast<AcDbPolyline>(object);
}

// Model space opened for write; without it the boundary list is dropped.
TAcadOpenObj* openModelSpace(AcDbDatabase* database, AcDbObjectIdArray& ids) {
  TAcadOpenObj* modelSpace = database ? _OpenModelSpace(database, kForWrite) : nullptr;
  if (!modelSpace) ids.setLogicalLength(0);
  return modelSpace;
}

// A new hatch with the drawing's line-type scale.
AcDbHatch* newHatch(AcDbDatabase* database, const qorString& caller) {
  // The hatch belongs to no database yet. _EvaluateAreaHatch takes it over and either appends or
  // deletes it, so a creator must not leave between the two calls. A refused scale is reported but
  // does not stop the creation.
  auto* hatch = new AcDbHatch;
  const ErrorStatus status = hatch->setLinetypeScale(database->celtscale(), true);
  if (status != eOk) Report(L"%s: unable to setLinetypeScale (%s)", caller, status);
  return hatch;
}

// Also runs after a failed creation, with a null id, because model space has to be closed on that
// path too.
void finishCreation(AcApDocument* document, TAcadOpenObj*& modelSpace, const AcDbObjectId& id,
                    const qorString& caller) {
  _CloseAcDbObject(&modelSpace, true, caller);
  _ObjectRedraw(document, id);
}

}  // namespace

// The result is written to id, and the returned reference is that same variable; it is null on
// failure. A setter the host refuses is reported and the creation goes on with what the hatch has.
AcDbObjectId& _ObjectStoFilledArea(AcDbObjectId& id, TqorModul owner, AcApDocument* document, AcDbObjectIdArray& ids,
                                   TCADAreaFillMode mode, std::uint8_t drawOrder, const qorString& caller,
                                   const TObjectParams* params) {
  id = AcDbObjectId();
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  TAcadOpenObj* modelSpace = openModelSpace(database, ids);
  if (!modelSpace) return id;
  AcDbHatch* hatch = newHatch(database, caller);
  ErrorStatus status = hatch->setNormal(AcGeVector3d::kZAxis);
  if (status != eOk) Report(L"%s: unable to setNormal (%s)", kStoFilled, status);
  status = hatch->setElevation(0.0);
  if (status != eOk) Report(L"%s: unable to setElevation (%s)", kStoFilled, status);
  status = hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
  if (status != eOk) ReportNamed(L"%s: unable to setpattern <%s> (%s)", caller, L"SOLID", status);
  _SetAreaFillMode(owner, hatch, mode);
  _EvaluateAreaHatch(id, owner, database, modelSpace, hatch, ids, drawOrder, params, caller);
  finishCreation(document, modelSpace, id, kStoFilled);
  return id;
}

// Follows the same steps as the filled area, but takes plane, pattern and angle from the caller.
// The origin is split: x and y place the pattern, z becomes the elevation of the hatch.
AcDbObjectId& _ObjectStoHatchedArea(AcDbObjectId& id, TqorModul owner, AcApDocument* document, AcDbObjectIdArray& ids,
                                    const AcGePoint3d& origin, const AcGeVector3d& direction,
                                    const AcGeVector3d& normal, const qorString& patternName,
                                    const qorString& patternCategory, std::uint8_t drawOrder,
                                    const TObjectParams* params, int mode) {
  id = AcDbObjectId();
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  TAcadOpenObj* modelSpace = openModelSpace(database, ids);
  if (!modelSpace) return id;
  AcDbHatch* hatch = newHatch(database, kStoHatched);
  ErrorStatus status = hatch->setOriginPoint({origin.x, origin.y});
  if (status != eOk) ReportNamed(L"%s: unable to OriginPoint <%s> (%s)", kStoHatched, patternName, status);
  // A normal without length has no plane, so the hatch falls back to the xy plane.
  status = hatch->setNormal(_ValIsZero(_Vec3Length(normal)) ? AcGeVector3d::kZAxis : normal);
  if (status != eOk) ReportNamed(L"%s: unable to setNormal <%s> (%s)", kStoHatched, patternName, status);
  status = hatch->setElevation(origin.z);
  if (status != eOk) ReportNamed(L"%s: unable to setElevation <%s> (%s)", kStoHatched, patternName, status);
  // A direction without length in the plane has no angle; the pattern keeps 0.
  if (!_ValIsZero(std::hypot(direction.x, direction.y))) {
    // _DirectionAngle2d is taken as degrees while the host wants radians: 45 becomes about 0.785.
    status = hatch->setPatternAngle(_DirectionAngle2d({0, 0}, {direction.x, direction.y}) * M_PI / 180.0);
    if (status != eOk) ReportNamed(L"%s: unable to setPatternAngle <%s> (%s)", kStoHatched, patternName, status);
  }
  _SetHatchPattern(hatch, patternCategory, patternName, kStoHatched);
  _SetAreaFillMode(owner, hatch, static_cast<TCADAreaFillMode>(mode));
  _EvaluateAreaHatch(id, owner, database, modelSpace, hatch, ids, drawOrder, params, kStoHatched);
  finishCreation(document, modelSpace, id, kStoHatched);
  return id;
}

// Serves two cases, told apart by modelSpace. With it, the hatch is new, and this function appends
// it or deletes it, so the caller must not touch the pointer afterwards. Without it, the hatch is
// already in the drawing and is rebuilt in place; owner and params are then not used. The list ids
// is input for the new loop and then working storage for what the hatch reports, and it is empty
// on return.
AcDbObjectId& _EvaluateAreaHatch(AcDbObjectId& id, TqorModul owner, AcDbDatabase* database,
                                 TAcadOpenObj* modelSpace, AcDbHatch* hatch, AcDbObjectIdArray& ids,
                                 std::uint8_t drawOrder, const TObjectParams* params, const qorString& caller) {
  id = AcDbObjectId();
  // Ends at the first refused removal as well; otherwise a loop that cannot be removed would keep
  // this running forever.
  while (hatch->numLoops() > 0 && hatch->removeLoopAt(0) == eOk) {
  }
  // The index 0 makes the new loop the external one, since the hatch was just emptied.
  const bool appended = _AppendAreaLoopAssoc(hatch, 0, true, ids, caller);
  bool failed = !appended;
  // Evaluated even when the loop was refused, but an error is then not reported, because
  // _AppendAreaLoopAssoc has already printed its own message.
  const ErrorStatus evaluated = hatch->evaluateHatch(false);
  if (evaluated != eOk && evaluated != kNotInDrawingYet && appended) {
    ReportWithHandle(L"%s: error evaluating hatch %s (%s)", caller, hatch, evaluated);
    failed = true;
  }
  // From here on the list holds the boundary as the hatch knows it, not as the caller gave it. The
  // checks and the draw order below depend on that.
  ids.setLogicalLength(0);
  const ErrorStatus associated = hatch->getAssocObjIds(ids);
  if (associated != eOk && !failed) {
    ReportWithHandle(L"%s: error getting assocObj %s (%s)", caller, hatch, associated);
    failed = true;
  }
  if (modelSpace) {
    AcDbObjectId appendedId;
    // A hatch that reports no boundary objects is not stored. The flag failed does not matter
    // here: a hatch whose evaluation went wrong is still appended if it has its boundary.
    if (!ids.isEmpty() && _AppendEntity(modelSpace, appendedId, hatch) == eOk) {
      // Properties and owner are set while the new hatch is still open; the close comes last, and
      // after it only the id is used.
      _ObjectSetParamsEnt(hatch, params, nullptr);
      _ObjectOccupyOwnerNewEnt(hatch, owner);
      _CloseNewlyAcDbObject(database, &hatch, L"");
      id = appendedId;
    } else {
      // Nothing else owns a hatch that did not get into the drawing.
      delete hatch;
    }
  } else {
    id = hatch->objectId();
  }
  if (!id.isNull()) {
    // The reactor call gets its own copy, so that whatever it does to its list, ids stays whole
    // for the draw order below.
    AcDbObjectIdArray reactorIds = ids;
    _ObjectAddPersistentReactorList(database, reactorIds, id, !failed, caller);
    // Zero leaves the draw order alone; here, other values only switch the step on.
    if (drawOrder) _SetDrawOrderAbove(database, ids, id);
  }
  ids.setLogicalLength(0);
  return id;
}

// Both steps are tried even if the first is refused, but true needs both. On failure the messages
// name the hatch and then the handles of the boundary objects, so that the drawing can be searched
// for them.
bool _AppendAreaLoopAssoc(AcDbHatch* hatch, int firstLoop, bool associative, const AcDbObjectIdArray& ids,
                          const qorString& caller) {
  if (!hatch) return false;
  TAcadWriteSwitch write(hatch, kSetLoop, kSetLoop);
  if (!write.Ok()) return false;
  const ErrorStatus set = hatch->setAssociative(associative);
  if (set != eOk) ReportWithHandle(L"%s: unable to set associative %s (%s)", caller, hatch, set);
  const ErrorStatus appended =
      hatch->appendLoop(firstLoop == 0 ? AcDbHatch::kExternal : AcDbHatch::kDefault, ids);
  if (set == eOk && appended == eOk) return true;
  ReportWithHandle(L"%s: unable to append loop %s (%s)", caller, hatch, appended);
  qorString associated;
  associated.Format(L"%s:   associated ", caller.GetWide());
  _PrintMessage(associated + associatedHandles(ids));
  return false;
}

// A face or trace counts as one loop made of its corners, which lets _GetAreaLoopPoints check the
// index alike for all three types. Other entities and null have none.
int _AreaGetLoopCount(const AcDbEntity* entity) {
  if (const auto* hatch = AcRxObject::cast<AcDbHatch>(entity)) return hatch->numLoops();
  if (AcRxObject::cast<AcDbFace>(entity) || AcRxObject::cast<AcDbTrace>(entity)) return 1;
  return 0;
}

// -1 means that the object could not be opened; 0 is a valid answer, for a hatch without loops or
// an entity that is no area.
int _ObjectGetAreaLoopCount(AcDbDatabase* database, AcDbObjectId id) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kGetLoopCount);
  if (!record) return -1;
  const int count = _AreaGetLoopCount(AcDbEntity::cast(record->Object));
  _CloseAcDbObject(&record, false, kGetLoopCount);
  return count;
}

// The loop -1 asks for the boundary objects of the whole hatch, other values for those of one
// loop. The list is emptied first, so an entity that is no hatch leaves it empty.
bool _ObjectGetAreaLoopEnt(const AcDbEntity* entity, int loop, AcDbObjectIdArray& ids) {
  ids.setLogicalLength(0);
  const auto* hatch = AcRxObject::cast<AcDbHatch>(entity);
  if (!hatch) return false;
  return (loop == -1 ? hatch->getAssocObjIds(ids) : hatch->getAssocObjIdsAt(loop, ids)) == eOk;
}

bool _ObjectGetAreaLoop(AcDbDatabase* database, AcDbObjectId id, int loop, AcDbObjectIdArray& ids) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kGetLoop);
  // On this path the list keeps what the caller had in it; only an opened object gets it emptied.
  if (!record) return false;
  const bool read = _ObjectGetAreaLoopEnt(AcDbEntity::cast(record->Object), loop, ids);
  _CloseAcDbObject(&record, false, kGetLoop);
  return read;
}

// Does not ask for write access itself, unlike _AppendAreaLoopAssoc; the caller must hold it. An
// empty list is refused before the host is asked.
bool _AppendAreaLoopObjs(AcDbHatch* hatch, const AcDbObjectIdArray& ids) {
  if (!hatch || ids.isEmpty()) return false;
  const ErrorStatus status =
      hatch->appendLoop(hatch->numLoops() == 0 ? AcDbHatch::kExternal : AcDbHatch::kDefault, ids);
  if (status == eOk) return true;
  ReportWithHandle(L"%s: unable to AcDbHatch:appendLoop %s (%s)", L"_AppendAreaLoopObjs", hatch, status);
  return false;
}

// Returns the index of the new loop, or -1. Loops are added at the end, so a hatch that had two
// loops answers 3 - 1 = 2.
int _ObjectAddAreaLoop(AcDbDatabase* database, AcDbObjectId id, AcDbObjectIdArray& ids) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kAddLoop);
  if (!record) {
    ids.setLogicalLength(0);
    return -1;
  }
  int index = -1;
  {
    // The block makes the write switch end before the record is closed below.
    TAcadWriteSwitch write(record->Object, kAddLoop, kAddLoop);
    auto* hatch = AcRxObject::cast<AcDbHatch>(record->Object);
    if (write.Ok() && _AppendAreaLoopObjs(hatch, ids)) index = _AreaGetLoopCount(hatch) - 1;
  }
  _CloseAcDbObject(&record, index >= 0, kAddLoop);
  ids.setLogicalLength(0);
  return index;
}

bool _ResetAreaLoopObjs(AcDbHatch* hatch, int loop, const AcDbObjectIdArray& ids) {
  if (!hatch || ids.isEmpty() || loop < 0 || loop >= hatch->numLoops()) return false;
  // The new loop goes in first, so that a refused one leaves the old in place.
  const ErrorStatus status = hatch->insertLoopAt(loop, loop == 0 ? AcDbHatch::kExternal : AcDbHatch::kDefault, ids);
  if (status != eOk) {
    ReportWithHandle(L"%s: unable to AcDbHatch:appendLoop %s (%s)", L"_ResetAreaLoopObjs", hatch, status);
    return false;
  }
  // The insertion moved the old loop up by one. Replacing loop 1 of A, B, C gives A, N, B, C, and
  // removing index 2 leaves A, N, C.
  hatch->removeLoopAt(loop + 1);
  return true;
}

// An entity that is no hatch has no loops to remove and counts as done. Removal is from the front
// and stops at the first refusal, leaving the remaining loops.
bool _AreaRemoveAllLoops(AcDbEntity* entity) {
  auto* hatch = AcRxObject::cast<AcDbHatch>(entity);
  if (!hatch) return true;
  while (hatch->numLoops() > 0)
    if (hatch->removeLoopAt(0) != eOk) return false;
  return true;
}

// With loop -1 the whole boundary is replaced, otherwise the one loop of that index. True also
// covers a boundary that already was as asked. Whatever the outcome, ids is empty on return, so a
// caller who needs the list afterwards must keep a copy.
bool _ObjectSetAreaLoopEnt(AcDbEntity* entity, int loop, AcDbObjectIdArray& ids, std::uint8_t drawOrder) {
  auto* hatch = AcRxObject::cast<AcDbHatch>(entity);
  if (!hatch) {
    ids.setLogicalLength(0);
    return false;
  }
  if (!hatch->associative()) {
    // Only the replacement of all loops starts from none; a single index of a
    // hatch without loops would have nothing to replace.
    if (loop != -1) {
      ids.setLogicalLength(0);
      return false;
    }
    // This switch lives only inside the block; the one further down asks again for the actual
    // change.
    TAcadWriteSwitch write(hatch, kSetLoop, kSetLoop);
    if (write.Ok()) _AreaRemoveAllLoops(hatch);
  }
  AcDbObjectIdArray current;
  _ObjectGetAreaLoopEnt(hatch, loop, current);
  // The order of the objects does not matter: A, B against B, A counts as the same, and the hatch
  // is left as it is, draw order included. This spares the rebuild when nothing would change.
  bool same = ids.length() == current.length();
  for (int i = 0; same && i < ids.length(); ++i) same = current.contains(ids[i]);
  if (same) {
    ids.setLogicalLength(0);
    return true;
  }
  bool result = false;
  TAcadWriteSwitch write(hatch, kSetLoop, kSetLoop);
  if (write.Ok()) {
    AcDbDatabase* database = hatch->database();
    if (loop == -1) {
      // The old boundary objects are detached before the rebuild attaches the new ones.
      hatch->removeAssocObjIds();
      AcDbObjectId id;
      // The null model space selects the rebuild in place, so this hatch is neither appended again
      // nor deleted.
      result = !_EvaluateAreaHatch(id, _AcDbObjectGetOwnerKind(hatch), database, nullptr, hatch, ids, drawOrder,
                                   nullptr, kSetLoop)
                    .isNull();
    } else {
      result = _ResetAreaLoopObjs(hatch, loop, ids);
      // Has to come before the list is emptied below; the whole-boundary branch does this step
      // inside _EvaluateAreaHatch.
      if (result && drawOrder) _SetDrawOrderAbove(database, ids, hatch->objectId());
    }
  }
  ids.setLogicalLength(0);
  return result;
}

// Opens for read only, since _ObjectSetAreaLoopEnt asks for write access once it knows that
// something has to change. The close is told the result.
bool _ObjectSetAreaLoop(AcDbDatabase* database, AcDbObjectId id, int loop, AcDbObjectIdArray& ids,
                        std::uint8_t drawOrder) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kSetLoop);
  if (!record) {
    ids.setLogicalLength(0);
    return false;
  }
  const bool changed = _ObjectSetAreaLoopEnt(AcDbEntity::cast(record->Object), loop, ids, drawOrder);
  _CloseAcDbObject(&record, changed, kSetLoop);
  return changed;
}

// Goes through the reactors of the boundary curve and renews the associative hatches among them.
// True when at least one of them was evaluated or was too dense to draw; a failing hatch is
// reported and the loop goes on to the next.
bool _EvaluateReactorHatch(AcDbDatabase* database, AcDbObject* object, const qorString& /*caller*/) {
  if (!isBoundaryCurve(object) || object->persistentReactors().empty()) return false;
  bool result = false;
  // A copy: rebuilding a hatch may change the object's reactors.
  const std::vector<AcDbObjectId> reactors = object->persistentReactors();
  for (const AcDbObjectId& reactor : reactors) {
    // A reactor id can outlive its object, and reactors need not be hatches; both kinds are passed
    // over.
    if (reactor.isNull() || reactor.isErased()) continue;
    TAcadOpenObj* record = _OpenAcDbObject(database, reactor, kForRead, kReactor);
    if (!record) continue;
    auto* hatch = AcRxObject::cast<AcDbHatch>(record->Object);
    if (hatch && hatch->associative()) {
      AcDbObjectIdArray associated;
      // Only a hatch bounded by this one object is reassigned, and before the write switch below
      // is taken. With two or more boundary objects the association is left as it stands.
      if (hatch->getAssocObjIds(associated) == eOk && associated.length() == 1 &&
          associated[0] == object->objectId())
        _HatchReassignAssociative(hatch);
      TAcadWriteSwitch write(hatch, kReactor, kReactor);
      if (write.Ok()) {
        // Set again, so that the host draws the pattern anew.
        const AcDbHatch::HatchPatternType type = hatch->patternType();
        const qorString name = hatch->patternName();
        ErrorStatus status = hatch->setPattern(type, name);
        // A user-defined pattern that is refused gets a second try as a predefined one of the same
        // name. Only if that fails too is the error reported, and the evaluation still follows.
        if (status != eOk && type == AcDbHatch::kUserDefined) status = hatch->setPattern(AcDbHatch::kPreDefined, name);
        if (status != eOk) ReportWithHandle(L"%s: error setting pattern %s (%s)", kReactor, hatch, status);
        // Evaluated while writable: the host evaluates only such a hatch.
        status = hatch->evaluateHatch(true);
        if (status == eOk || status == kTooDense)
          result = true;
        else
          ReportWithHandle(L"%s: error evaluating hatch %s (%s)", kReactor, hatch, status);
      }
      // Noted even if the evaluation above failed, but only while the host runs in the application
      // context.
      if (acDocManagerPtr()->isApplicationContext()) _ModelNoteChangedHatch(reactor);
    }
    _CloseAcDbObject(&record, true, kReactor);
  }
  return result;
}

// Appends to points without clearing them and returns how many were added, so that a caller can
// collect several loops in one array. An index out of range adds nothing and returns 0.
int _GetAreaLoopPoints(AcGePoint3dArray& points, const AcDbEntity* entity, int loop) {
  const int before = points.length();
  if (loop < 0 || loop >= _AreaGetLoopCount(entity)) return 0;
  // The four corners of a face or trace; a corner the host refuses is left out.
  const auto corners = [&](const AcDbEntity* corned, const wchar_t* message, auto corner) {
    for (std::uint16_t i = 0; i < 4; ++i) {
      AcGePoint3d point;
      const ErrorStatus status = corner(i, point);
      if (status == eOk)
        points.append(point);
      else
        ReportWithHandle(message, kLoopPoints, corned, status);
    }
    return points.length() - before;
  };
  if (const auto* face = AcRxObject::cast<AcDbFace>(entity))
    return corners(face, L"%s: unable to Face:getVertexAt %s (%s)",
                   [face](std::uint16_t i, AcGePoint3d& p) { return face->getVertexAt(i, p); });
  if (const auto* trace = AcRxObject::cast<AcDbTrace>(entity))
    return corners(trace, L"%s: unable to Trace:getVertexAt %s (%s)",
                   [trace](std::uint16_t i, AcGePoint3d& p) { return trace->getPointAt(i, p); });
  // Needs no null check: the loop count was above zero, and faces and traces have already
  // returned, so only a hatch gets here.
  const auto* hatch = AcRxObject::cast<AcDbHatch>(entity);
  int loopType = 0;
  // The loop is chained on its own, so that it never turns the loops before it.
  AcGePoint3dArray chain;
  // The loop type is a set of flags, so the polyline flag is tested by itself. It decides which
  // getLoopAt can be used: vertices with bulges, or separate edges.
  if (hatch->loopTypeAt(loop) & AcDbHatch::kPolyline) {
    AcGePoint2dArray vertices;
    AcGeDoubleArray bulges;
    const ErrorStatus status = hatch->getLoopAt(loop, loopType, vertices, bulges);
    if (status != eOk) {
      ReportWithHandle(L"%s: unable to Area:getLoopAt %s (%s)", kLoopPoints, hatch, status);
      return 0;
    }
    // The last segment returns to the first vertex.
    _GetBulgeLoopPoints(vertices, bulges, chain);
  } else {
    AcGeVoidPointerArray edges;
    AcGeIntArray edgeTypes;
    const ErrorStatus status = hatch->getLoopAt(loop, loopType, edges, edgeTypes);
    if (status != eOk) {
      ReportWithHandle(L"%s: unable to Area:getLoopAt %s (%s)", kLoopPoints, hatch, status);
      return 0;
    }
    for (int i = 0; i < edges.length(); ++i) {
      auto* curve = static_cast<AcGeCurve2d*>(edges[i]);
      _GetCurve2dPoints(curve, i < edgeTypes.length() ? edgeTypes[i] : 0, chain);
      // The edge curves returned by getLoopAt belong to the caller, so each is deleted once its
      // points are in the chain.
      delete curve;
    }
  }
  for (const AcGePoint3d& point : chain) points.append(point);
  return points.length() - before;
}

// Joins the loops into one run of points and drops a point equal to the one just before it, also
// where two loops meet. A, B, B, C, A becomes A, B, C, A: a return to the start is kept. No mark
// is left of where one loop ends and the next begins.
AcGePoint3dArray _GetAreaPointsEnt(const AcDbEntity* entity) {
  AcGePoint3dArray loops, outline;
  for (int loop = 0; loop < _AreaGetLoopCount(entity); ++loop) _GetAreaLoopPoints(loops, entity, loop);
  for (const AcGePoint3d& point : loops)
    if (outline.isEmpty() || !point.isEqualTo(outline.last())) outline.append(point);
  return outline;
}

AcGePoint3dArray _GetAreaPoints(AcDbDatabase* database, AcDbObjectId id) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kAreaPoints);
  if (!record) return {};
  AcGePoint3dArray outline = _GetAreaPointsEnt(AcDbEntity::cast(record->Object));
  _CloseAcDbObject(&record, false, kAreaPoints);
  return outline;
}

// Meant for two calls: without a buffer it returns the number of points, then it fills a buffer of
// at least that size. The size is not checked, and the outline is read anew each time, so the area
// must not change in between.
int _ObjectGetAreaPoints(AcApDocument* document, AcDbObjectId id, TCADVec3* buffer) {
  const AcGePoint3dArray outline = _GetAreaPoints(ElementFrame::DatabaseOf(document), id);
  if (buffer)
    for (int i = 0; i < outline.length(); ++i) buffer[i] = {outline[i].x, outline[i].y, outline[i].z};
  return outline.length();
}

// Calls back in a fixed order: the normal, a begin, the points, an end. With fewer than two
// points, or an object that cannot be opened, there is no call at all. The coordinates sit in a
// local array that is gone after each call, so the callback must copy what it keeps.
void _ObjectAreaPolygonize(AcApDocument* document, AcDbObjectId id, TPolygonizeCallback callback, int /*ignored*/,
                           void* userData) {
  if (!callback) return;
  const AcGePoint3dArray outline = _GetAreaPoints(ElementFrame::DatabaseOf(document), id);
  if (outline.length() < 2) return;
  // Only the normal is wanted: a hatch's, a face's plane's, none for the rest.
  qorString category, name;
  AcGePoint3d origin;
  // Starts at zero, which is what the callback receives when the entity has no normal to give.
  AcGeVector3d direction, normal(0, 0, 0);
  _ObjectGetAreaHatchStyle(document, id, category, name, origin, direction, normal);
  const auto call = [&](double x, double y, double z, TPolygonizingStatus status) {
    const double point[3] = {x, y, z};
    callback(point, static_cast<std::uint8_t>(status), userData);
  };
  call(normal.x, normal.y, normal.z, kPolygonizeNormal);
  call(0, 0, 0, kPolygonizeBegin);
  const AcGePoint3d& last = outline.last();
  for (int i = 0; i < outline.length(); ++i) {
    const AcGePoint3d& p = outline[i];
    // The first point is never marked as last, although it equals the last in a closed outline. A,
    // B, C, A gives three plain points and then a last point. A point in the middle that equals
    // the last one is marked too.
    call(p.x, p.y, p.z, i > 0 && p.isEqualTo(last) ? kPolygonizeLastPoint : kPolygonizePoint);
  }
  call(0, 0, 0, kPolygonizeEnd);
}

namespace {

// The xy length of the points, closed back to the first.
double closedPlanLength(const AcGePoint3dArray& points) {
  double length = 0.0;
  for (int i = 0; i < points.length(); ++i) {
    const AcGePoint3d& a = points[i];
    // The remainder leads from the last point back to the first. The four corners of a square with
    // side 10 give 40; if the first corner is repeated at the end, the closing step adds 0.
    const AcGePoint3d& b = points[(i + 1) % points.length()];
    length += _Vec2Dist(AcGePoint2d(a.x, a.y), AcGePoint2d(b.x, b.y));
  }
  return length;
}

// A closed curve's outline as the sampling gives it: a polyline's points as
// the polygon reader has them, a circle, ellipse or spline at evenly spaced
// parameters with the sampler's counts; empty for other curves.
AcGePoint3dArray closedCurveOutline(const AcDbCurve* curve) {
  AcGePoint3dArray points;
  std::uint8_t type = 0;
  bool closed = false;
  if (_ObjectGetPolygonEnt(curve, type, points, closed) > 0) return points;
  // The polygon reader may have left something behind before it gave up, and sampling starts from
  // an empty list.
  points.removeAll();
  int count = 0;
  if (const auto* circle = AcRxObject::cast<AcDbCircle>(curve))
    count = _GetArcSampleCount(circle->radius(), 360.0);
  else if (const auto* ellipse = AcRxObject::cast<AcDbEllipse>(curve))
    count = _GetArcSampleCount(ellipse->majorAxis().length(),
                               std::fabs(ellipse->endAngle() - ellipse->startAngle()) * 180.0 / M_PI);
  else if (AcRxObject::cast<AcDbSpline>(curve))
    count = _GetSplineSampleCount();
  double start = 0.0, end = 0.0;
  // Other curve types still have the count 0 here and leave with no points. The limit of 2 also
  // keeps the division by count - 1 below from dividing by zero.
  if (count < 2 || curve->getStartParam(start) != eOk || curve->getEndParam(end) != eOk) return points;
  for (int i = 0; i < count; ++i) {
    AcGePoint3d point;
    // Both ends of the parameter range are included. Five samples of a range from 0 to 4 lie at 0,
    // 1, 2, 3 and 4, so on a closed curve the last falls on the first.
    if (curve->getPointAtParam(start + (end - start) * i / (count - 1), point) == eOk) points.append(point);
  }
  return points;
}

// A catchment area's curves, two levels down (block references opened up),
// asked for their area until one has an area; true when the last answer was
// eOk.
bool catchmentArea(const AcDbEntity* entity, double& area) {
  // The area must be zero on entry, because a curve is asked only while it still is;
  // _ObjectGetAreaProperties clears it. Curves count only when they come out of a block reference;
  // other pieces of the first level are just deleted. Exploding creates new entities owned by the
  // caller, hence the deletes on both levels.
  bool result = false;
  AcDbVoidPtrArray pieces;
  if (entity->explode(pieces) != eOk) return false;
  for (void* piece : pieces) {
    auto* first = static_cast<AcDbEntity*>(piece);
    if (AcRxObject::cast<AcDbBlockReference>(first)) {
      AcDbVoidPtrArray inner;
      if (first->explode(inner) == eOk)
        for (void* second : inner) {
          auto* entity2 = static_cast<AcDbEntity*>(second);
          if (const auto* curve = AcRxObject::cast<AcDbCurve>(entity2); curve && _ValIsZero(area))
            result = curve->getArea(area) == eOk;
          delete entity2;
        }
    }
    delete first;
  }
  return result;
}

}  // namespace

// The perimeter is first measured along the outline and then replaced where the type of the object
// offers a better one. The result speaks for the area only: a failed perimeter is reported but
// does not turn it false.
bool _ObjectGetAreaProperties(AcApDocument* document, AcDbObjectId id, double& area, double& perimeter,
                              AcGePoint3d& point) {
  area = perimeter = 0.0;
  point.set(0, 0, 0);
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  // Read before the object is opened below, since _GetAreaPoints opens and closes it on its own.
  // Objects that are neither hatch, face nor trace give no points and start with a perimeter of 0.
  const AcGePoint3dArray outline = _GetAreaPoints(database, id);
  // The outline as it runs, from loop to loop; not closed back to its start.
  for (int i = 1; i < outline.length(); ++i)
    perimeter += _Vec2Dist(AcGePoint2d(outline[i - 1].x, outline[i - 1].y), AcGePoint2d(outline[i].x, outline[i].y));
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kProperties);
  if (!record) return false;
  const AcDbObject* object = record->Object;
  const auto* curve = AcRxObject::cast<AcDbCurve>(object);
  const int landClass = _LandQueries().GetObjectLandClass(object);
  bool result = false;
  // Measured by a temporary region: the host's own region or one of the hatch's loops.
  const auto measureRegion = [&](const AcDbRegion* region, const AcDbObject* reported) {
    ErrorStatus status = region->getArea(area);
    result = status == eOk;
    if (!result) ReportWithHandle(L"%s: Region unable to getArea %s (%s)", kProperties, reported, status);
    status = region->getPerimeter(perimeter);
    if (status != eOk) ReportWithHandle(L"%s: Region unable to getPerimeter %s (%s)", kProperties, reported, status);
  };
  if (AcRxObject::cast<AcDbTrace>(object)) {
    result = true;
  } else if (const auto* region = AcRxObject::cast<AcDbRegion>(object)) {
    measureRegion(region, region);
  } else if (const auto* hatch = AcRxObject::cast<AcDbHatch>(object)) {
    // The region is a temporary one that this function has to delete. If the host makes none, the
    // area comes from the hatch itself and the perimeter stays the one of the outline.
    if (AcDbRegion* loops = hatch->getRegionArea()) {
      measureRegion(loops, hatch);
      delete loops;
    } else {
      const ErrorStatus status = hatch->getArea(area);
      result = status == eOk;
      if (!result) ReportWithHandle(L"%s: Hatch unable to getArea %s (%s)", kProperties, hatch, status);
    }
  } else if (AcRxObject::cast<AcDbFace>(object)) {
    result = false;
  } else if (const auto* surface = AcRxObject::cast<AcDbSurface>(object)) {
    ErrorStatus status = surface->getArea(area);
    result = status == eOk;
    if (!result) ReportWithHandle(L"%s: Surface unable to getArea %s (%s)", kProperties, surface, status);
    status = surface->getPerimeter(perimeter);
    if (status != eOk) ReportWithHandle(L"%s: Surface unable to getPerimeter %s (%s)", kProperties, surface, status);
  } else if (curve && curve->isClosed()) {
    // Only closed curves are measured here; an open one goes on to the land classes below.
    const ErrorStatus status = curve->getArea(area);
    result = status == eOk;
    if (!result) ReportWithHandle(L"%s: Curve unable to getArea %s (%s)", kProperties, curve, status);
    // A curve has no loops: its perimeter runs along its sampled outline.
    perimeter = closedPlanLength(closedCurveOutline(curve));
  } else if (landClass == 2) {
    CDocData* data = qorDataManager::GetDocData(document);
    // The document may have no data and the data no land bridge; both cases answer false with the
    // values found so far.
    TLandBridge* land = data ? data->GetLand() : nullptr;
    result = land && land->GetAreaProperties(id, area, perimeter);
  } else if (landClass == 3) {
    if (const auto* entity = AcRxObject::cast<AcDbEntity>(object)) result = catchmentArea(entity, area);
  }
  _CloseAcDbObject(&record, false, kProperties);
  return result;
}

// Takes plain points instead of boundary objects, so the new loop is not tied to other entities. A
// hatch gets one more loop, while a face or trace has its existing corners moved. The entity must
// already be open for write. The points are used up, except when the call is refused at once for a
// null entity or an empty list.
bool _AppendAreaLoopPoints(AcDbEntity* entity, AcGePoint3dArray& points) {
  if (!entity || points.isEmpty()) return false;
  bool result = false;
  // The first four points as corners; a refused corner fails the call but
  // the rest are still set.
  const auto corners = [&](const wchar_t* message, auto setCorner) {
    result = true;
    // With fewer than four points the remaining corners keep their old place; points beyond the
    // fourth are not used.
    for (std::uint16_t i = 0; i < 4 && i < points.length(); ++i)
      if (const ErrorStatus status = setCorner(i, points[i]); status != eOk) {
        ReportWithHandle(message, kAppendPoints, entity, status);
        result = false;
      }
  };
  if (auto* hatch = AcRxObject::cast<AcDbHatch>(entity)) {
    AcGePoint2dArray vertices;
    for (const AcGePoint3d& p : points) vertices.append(AcGePoint2d(p.x, p.y));
    const int type = hatch->numLoops() == 0 ? AcDbHatch::kExternal : AcDbHatch::kDefault;
    // The z values are dropped, because the loop lies in the plane of the hatch, and the empty
    // bulge list stands for straight segments.
    const ErrorStatus status = hatch->appendLoop(type, vertices, AcGeDoubleArray());
    result = status == eOk;
    if (!result) ReportWithHandle(L"%s: unable to AcDbHatch:appendLoop %s (%s)", kAppendPoints, hatch, status);
  } else if (auto* face = AcRxObject::cast<AcDbFace>(entity)) {
    corners(L"%s: unable to Face:setVertexAt %s (%s)",
            [face](std::uint16_t i, const AcGePoint3d& p) { return face->setVertexAt(i, p); });
  } else if (auto* trace = AcRxObject::cast<AcDbTrace>(entity)) {
    corners(L"%s: unable to Trace:setVertexAt %s (%s)",
            [trace](std::uint16_t i, const AcGePoint3d& p) { return trace->setPointAt(i, p); });
  }
  points.removeAll();
  return result;
}
