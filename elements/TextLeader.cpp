/*
 * Keeps the leader that joins a text to its banner point in step with the text. The banner setter
 * writes point and flag to the text's extended data, then moves, hides or creates the leader,
 * which is found among the text's persistent reactors. _EvaluateLeader places the leader's end:
 * the host does it for a leader with an annotation, otherwise the nearest attachment point around
 * the text's box is chosen. It passes over hidden leaders, so a leader has to be visible before it
 * is evaluated. The conversions walk the kernel's texts in model space with undo recording off and
 * restore the former undo state.
 */
#include "elements/TextLeader.h"

#include <cmath>
#include <memory>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostVariables.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/DrawingConversions.h"
#include "elements/GeometryMath.h"
#include "elements/ObjectAnnotative.h"
#include "elements/ObjectParams.h"
#include "elements/ObjectRedraw.h"
#include "elements/Text.h"
#include "elements/TextParams.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "shell/DocForwarders.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/AnnotativeObjects.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostApplicationServices.h"

using namespace acad;

namespace {

const wchar_t kGetBannerPos[] = L"_ObjectGetTextBannerPos";
const wchar_t kSetBannerPos[] = L"_ObjectSetTextBannerPos";
const wchar_t kGetBannerLine[] = L"_ObjectGetTextBannerLine";
const wchar_t kEvaluateLeader[] = L"_EvaluateLeader";
const wchar_t kSetFirstPoint[] = L"_LeaderSetFirstPoint";
const wchar_t kSetLeader[] = L"_ObjectSetLeader";
const wchar_t kConvertType[] = L"_ConvertLeaderType";
const wchar_t kConvertPos[] = L"_ConvertLeaderPos";
const wchar_t kShowBanner[] = L"_SetTextShowBannerInXData";

void report(const wchar_t* function, const wchar_t* what, ErrorStatus status) {
  _PrintAcadError(qorString(function) + L": " + what, nullptr, status);
}
void say(const wchar_t* function, const wchar_t* what) { _PrintMessage(qorString(function) + L": " + what); }

AcApDocument* documentOf(AcDbDatabase* database) {
  return database ? acDocManagerPtr()->document(database) : nullptr;
}

bool visible(const AcDbEntity& entity) { return entity.visibility() == kVisible; }

// The drawing's data where its document has some; never made here.
CDocData* existingDataOf(AcDbDatabase* database) {
  AcApDocument* document = documentOf(database);
  return qorDataManager::HasDocData(document) ? qorDataManager::GetDocData(document) : nullptr;
}

// The project's scale list of the drawing's data; empty without data.
qorString scaleListOf(AcDbDatabase* database) {
  qorString scales;
  if (CDocData* data = existingDataOf(database)) data->GetScaleList(scales);
  return scales;
}

// The kernel's own leaders unless the drawing's data asks for the host's.
bool systemLeaders(AcDbDatabase* database) {
  CDocData* data = existingDataOf(database);
  return data && data->GetLeaderSys() == 0;
}

// Eight attachment points unless the drawing asks for the four corners.
bool cornersOnly(AcDbDatabase* database) {
  CDocData* data = existingDataOf(database);
  return data && data->GetLeaderType() != 0;
}

// The host's attachment of the annotation, or the kernel's reactor link when
// the host refuses it.
void linkAsSystemLeader(AcDbObject* text, AcDbLeader* leader, const wchar_t* caller) {
  // _EvaluateLeader goes by the leader's annotation id and not by the drawing's setting, so a
  // leader that ends up with the reactor link is moved by the kernel even in a drawing set to host
  // leaders.
  if (leader->attachAnnotation(text->objectId()) != eOk)
    _ObjectAddPersistentReactorEnt(text, leader->objectId(), true, caller);
}

}  // namespace

// --- Banner point -------------------------------------------------------------------

bool _ObjectGetTextBannerPos(AcApDocument* document, AcDbObjectId text, AcGePoint3d& point, bool& shown) {
  TAcadOpenObj* record = _OpenAcDbObject(document ? document->database() : nullptr, text, kForRead, kGetBannerPos);
  if (!record) return false;
  const bool read = _ObjectGetTextBannerPosEnt(record->Object, point, shown);
  _CloseAcDbObject(&record, false, kGetBannerPos);
  return read;
}

bool _ObjectGetTextBannerPosEnt(AcDbObject* text, AcGePoint3d& point, bool& shown) {
  if (!text) return false;
  // Read into copies, so that a failed read of the entry leaves the caller's values as they were
  // for the fallbacks below.
  AcGePoint3d banner = point;
  bool flag = shown;
  if (GetXDataTextBanner(text, banner, flag)) {
    point = banner;
    shown = flag;
    return true;
  }
  const AcDbObjectId leaderId = _TextGetLeader(text);
  if (!leaderId.isNull() && text->database()) {
    TAcadOpenObj* record = _OpenAcDbObject(text->database(), leaderId, kForRead, kGetBannerPos);
    // A leader that does not open leaves point and shown as the caller passed them, so a caller
    // should give them starting values.
    if (!record) return true;
    shown = false;
    if (const AcDbLeader* leader = AcDbLeader::cast(record->Object)) {
      if (leader->numVertices() > 0) point = leader->firstVertex();
      shown = visible(*leader);
    }
    _CloseAcDbObject(&record, false, kGetBannerPos);
    return true;
  }
  AcGeVector3d direction, normal, offset;
  _ObjectGetTextPosEnt(AcDbEntity::cast(text), point, direction, normal, offset);
  shown = false;
  return true;
}

bool _ObjectSetTextBannerPos(AcApDocument* document, AcDbObjectId text, const AcGePoint3d& point, bool show) {
  TAcadOpenObj* record = _OpenAcDbObject(document ? document->database() : nullptr, text, kForRead, kSetBannerPos);
  if (!record) return false;
  const bool set = _ObjectSetTextBannerPosEnt(record->Object, point, show);
  _CloseAcDbObject(&record, true, kSetBannerPos);
  return set;
}

namespace {

// The banner's leader made, linked to its text and evaluated; false when the
// host refuses the first vertex or the append.
bool createLeader(AcDbObject* text, const AcGePoint3d& point, AcDbObjectId& leaderId) {
  // Until the append succeeds the leader belongs to this function and is deleted on the ways out;
  // afterwards it belongs to the database and is closed instead. Without a database or an open
  // model space nothing is made and the result is true, the extended data having been written by
  // the caller already.
  AcDbDatabase* database = text->database();
  TAcadOpenObj* modelSpace = database ? _OpenModelSpace(database, kForWrite) : nullptr;
  if (!modelSpace) return true;
  auto* leader = new AcDbLeader;
  if (!leader->appendVertex(point)) {
    say(kSetBannerPos, L"unable to set pBanner");
    delete leader;
    _CloseAcDbObject(&modelSpace, false, kSetBannerPos);
    return false;
  }
  AcGePoint3d base;
  AcGeVector3d along, up;
  _ObjectGetTextRectEnt(AcDbEntity::cast(text), base, along, up);
  // A provisional end at the box's base point; the evaluation below moves it to its proper place
  // once the link to the text exists.
  if (!leader->appendVertex(base)) say(kSetBannerPos, L"unable to append vertex");
  // A leader is planar, so the host may store a vertex off its plane at another height than given;
  // the whole leader is shifted until vertex 0 is the point.
  _ValidateCoordinateHoehe(point, leader);
  leader->setDatabaseDefaults(database);
  ErrorStatus status = eOk;
  if ((status = leader->setDimtad(acadGetVarAsInt(database, L"DIMTAD"))) != eOk)
    report(kSetBannerPos, L"unable to set Dimtad ", status);
  // The same tenth of the box's up vector that _EvaluateLeader leaves as margin: a box 5 high
  // gives a gap of 0.5.
  if ((status = leader->setDimgap((up * 0.1).length())) != eOk) report(kSetBannerPos, L"unable to set Dimgap", status);
  if ((status = leader->setDimasz(1.0)) != eOk) report(kSetBannerPos, L"unable to set Dimasz", status);
  if ((status = leader->setDimldrblk(acadGetVarAsString(database, L"DIMLDRBLK"))) != eOk)
    report(kSetBannerPos, L"unable to set Dimldrblk", status);
  if ((status = leader->setVisibility(kVisible)) != eOk) report(kSetBannerPos, L"unable to set visibility", status);
  leader->enableArrowHead();

  if (_AppendEntity(modelSpace, leaderId, leader) != eOk) {
    delete leader;
    leaderId = AcDbObjectId();
    _CloseAcDbObject(&modelSpace, false, kSetBannerPos);
    return false;
  }
  // The host attaches its annotation whatever the text's open state, so the
  // text stays as the caller holds it.
  if (systemLeaders(database))
    linkAsSystemLeader(text, leader, kSetBannerPos);
  else
    _ObjectAddPersistentReactorEnt(text, leaderId, true, kSetBannerPos);
  // Comes after the link, whose kind decides who places the end, and after setVisibility, since a
  // hidden leader is not evaluated.
  _EvaluateLeader(text, leader);
  TObjectParams params;
  _ObjectGetParamsEnt(text, &params, nullptr);
  params.Visible = params.Visible ? 1 : 0;
  params.Reserved1 = false;
  _ObjectSetParamsEnt(leader, &params, nullptr);
  if (const qorString scales = scaleListOf(database); !scales.IsEmpty()) _ObjectSetScales(leader, scales, qorString());
  _CloseNewlyAcDbObject(database, &leader, L"");
  _CloseAcDbObject(&modelSpace, true, kSetBannerPos);
  return true;
}

}  // namespace

// The entry in the extended data is written whether or not a leader exists, so a hidden banner
// keeps its point. An existing leader is opened for read and upgraded when its first vertex or
// visibility differs from what is wanted, which spares unchanged leaders the write. Without a
// leader, show makes one and hiding does nothing more.
bool _ObjectSetTextBannerPosEnt(AcDbObject* text, AcGePoint3d point, bool show) {
  if (!text) return false;
  bool result = true;
  SetXDataTextBanner(text, point, show);
  AcDbObjectId leaderId = _TextGetLeader(text);
  if (!leaderId.isNull()) {
    TAcadOpenObj* record = _OpenAcDbObject(text->database(), leaderId, kForRead, kSetBannerPos);
    if (record) {
      if (AcDbLeader* leader = AcDbLeader::cast(record->Object)) {
        const auto* entity = AcDbEntity::cast(text);
        // The leader of an invisible text stays hidden even with show set; the entry still records
        // show, so the wish is not lost.
        const bool want = show && entity && visible(*entity);
        if (!leader->firstVertex().isEqualTo(point) || visible(*leader) != want) {
          if (_UpgradeOpen(leader, kSetBannerPos)) {
            result = _LeaderSetFirstPoint(leader, point);
            // Visible first: _EvaluateLeader returns at once for a hidden leader, and the end
            // would stay at the old place. When hiding, vertex 0 is still moved but the end is
            // not; the evaluation makes up for that when the banner is shown again.
            if (want) {
              leader->setVisibility(kVisible);
              _EvaluateLeader(text, leader);
            } else {
              leader->setVisibility(kInvisible);
            }
            _ValidateCoordinateHoehe(point, leader);
            _DowngradeOpen(leader, kSetBannerPos);
          }
        }
      }
      _CloseAcDbObject(&record, result, kSetBannerPos);
    }
  } else if (show) {
    result = createLeader(text, point, leaderId);
  }
  if (!leaderId.isNull() && text->database()) _ObjectRedraw(documentOf(text->database()), leaderId);
  return result;
}

bool _ObjectGetTextBannerLine(AcApDocument* document, AcDbObjectId text, AcGePoint3d& first, AcGePoint3d& middle,
                              AcGePoint3d& last) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  TAcadOpenObj* record = _OpenAcDbObject(database, text, kForRead, kGetBannerLine);
  if (!record) return false;
  const AcDbObjectId leaderId = _TextGetLeader(record->Object);
  TAcadOpenObj* leaderRecord =
      leaderId.isNull() ? nullptr : _OpenAcDbObject(database, leaderId, kForRead, kGetBannerLine);
  const AcDbLeader* leader = leaderRecord ? AcDbLeader::cast(leaderRecord->Object) : nullptr;
  if (leader) {
    const int count = leader->numVertices();
    first = leader->firstVertex();
    last = leader->lastVertex();
    // Vertices A, B, C, D give A, B, D; just two, A and B, give A, B, B.
    middle = count > 2 ? leader->vertexAt(1) : last;
  } else {
    AcGeVector3d direction, normal, offset;
    _ObjectGetTextPosEnt(AcDbEntity::cast(record->Object), first, direction, normal, offset);
    middle = last = first;
  }
  if (leaderRecord) _CloseAcDbObject(&leaderRecord, false, kGetBannerLine);
  _CloseAcDbObject(&record, false, kGetBannerLine);
  return true;
}

// --- Evaluation -----------------------------------------------------------------------

bool _EvaluateTextLeader(AcDbObject* text) {
  if (!text) return false;
  AcDbDatabase* database = text->database();
  // Takes the first live reactor that opens as a leader and stops there; other kinds of reactor
  // are closed and passed over.
  for (const AcDbObjectId& reactor : text->persistentReactors()) {
    if (reactor.isNull() || reactor.isErased()) continue;
    TAcadOpenObj* record = _OpenAcDbObject(database ? database : reactor.database(), reactor, kForRead, kEvaluateLeader);
    if (!record) continue;
    auto* leader = AcDbLeader::cast(record->Object);
    if (!leader) {
      _CloseAcDbObject(&record, false, kEvaluateLeader);
      continue;
    }
    bool evaluated = false;
    if (_UpgradeOpen(leader, kEvaluateLeader)) {
      // Hides the leader of a hidden multi-line text, after which _EvaluateLeader returns false.
      // The way back is _ObjectSetTextBannerPosEnt with show set.
      if (const auto* mtext = AcDbMText::cast(text); mtext && !visible(*mtext)) leader->setVisibility(kInvisible);
      evaluated = _EvaluateLeader(text, leader);
      _DowngradeOpen(leader, kEvaluateLeader);
    }
    _CloseAcDbObject(&record, true, kEvaluateLeader);
    return evaluated;
  }
  return false;
}

bool _EvaluateLeader(AcDbObject* text, AcDbLeader* leader) {
  if (!leader || !visible(*leader)) return false;
  if (!leader->annotationObjId().isNull()) {
    const ErrorStatus status = leader->evaluateLeader();
    if (status != eOk) report(kEvaluateLeader, L"unable to evaluateLeader", status);
    return status == eOk;
  }
  const AcGePoint3d first = leader->firstVertex();
  AcGePoint3d b;
  AcGeVector3d a, u;
  _ObjectGetTextRectEnt(AcDbEntity::cast(text), b, a, u);
  // With b (0,0), a (10,0) and u (0,2) the margins are v (0,0.2) and g (0.2,0), so bottom-left
  // lies at (-0.2,-0.2), top-right at (10.2,2.2) and the right middle at (10.2,1). From a first
  // vertex at (20,1) the right middle wins; with corners only, bottom-right and top-right are
  // equally far and bottom-right is taken, being earlier.
  const AcGeVector3d v = u * 0.1;
  // A box without length has no direction to normalise; the margin along the text is then zero.
  const AcGeVector3d g = a.isZeroLength() ? AcGeVector3d() : a.normal() * v.length();
  // Corners and, with eight points, the mid points between them, in order
  // around the box from bottom-left; the earlier wins a tie.
  const bool corners = cornersOnly(text->database());
  const struct {
    AcGePoint3d point;
    bool middle;
  } candidates[] = {
      {b - v - g, false},
      {b + a / 2 - v, true},
      {b + a + g - v, false},
      {b + a + u / 2 + g, true},
      {b + a + u + v + g, false},
      {b + u + a / 2 + v, true},
      {b + u + v - g, false},
      {b + u / 2 - g, true},
  };
  const AcGePoint3d* chosen = nullptr;
  double nearest = 0;
  for (const auto& candidate : candidates) {
    if (corners && candidate.middle) continue;
    const double distance = candidate.point.distanceTo(first);
    if (!chosen || distance < nearest) {
      chosen = &candidate.point;
      nearest = distance;
    }
  }
  const AcGePoint3d last = leader->lastVertex();
  const AcGeVector3d change = last - *chosen;
  // An end already in place within 1e-8 per axis is left untouched, bends included. Otherwise
  // vertices go from the end back to the first before the new end is appended, so bends are
  // dropped and the banner runs straight.
  if (std::fabs(change.x) >= 1e-8 || std::fabs(change.y) >= 1e-8 || std::fabs(change.z) >= 1e-8) {
    while (leader->numVertices() > 1 && !leader->lastVertex().isEqualTo(first)) leader->removeLastVertex();
    if (!leader->appendVertex(*chosen)) say(kEvaluateLeader, L"unable to append vertex");
  }
  return true;
}

// An annotative leader keeps its own vertices for each scale and setVertexAt reaches the current
// one, so each scale the leader carries is made current in turn. Failures in this loop are
// reported and skipped; the result speaks for the last write alone.
bool _LeaderSetFirstPoint(AcDbLeader* leader, const AcGePoint3d& point) {
  if (!leader) return false;
  auto* contexts = AcDbObjectContextInterface::cast(leader->queryX(AcDbObjectContextPE::desc()));
  if (_ObjectIsAnnotative(leader) && contexts) {
    AcDbDatabase* database = leader->database() ? leader->database() : acdbHostApplicationServices()->workingDatabase();
    AcDbObjectContextManager* manager = database ? database->objectContextManager() : nullptr;
    AcDbObjectContextCollection* scales =
        manager ? manager->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION) : nullptr;
    const std::unique_ptr<AcDbObjectContextCollectionIterator> it(scales ? scales->newIterator() : nullptr);
    if (!manager) {
      say(kSetFirstPoint, L"no contextManager");
    } else if (!scales) {
      say(kSetFirstPoint, L"no contextCollection");
    } else if (!it) {
      say(kSetFirstPoint, L"no AcDbObjectContextCollectionIterator");
    } else {
      // The drawing's current scale, put back after the loop because setCurrentContext changes it
      // for the whole drawing. The restore has to precede the last setVertexAt, which would
      // otherwise write to whichever scale the loop left current.
      const std::unique_ptr<AcDbObjectContext> saved(scales->currentContext());
      for (it->start(); !it->done(); it->next()) {
        AcDbObjectContext* context = nullptr;
        const ErrorStatus status = it->getContext(context);
        if (status != eOk || !context) {
          report(kSetFirstPoint, L"unable to getContext", status);
          continue;
        }
        const std::unique_ptr<AcDbObjectContext> scale(context);
        if (!contexts->hasContext(leader, *scale)) continue;
        AcString name;
        scale->getName(name);
        const qorString label(name);
        if (const ErrorStatus made = scales->setCurrentContext(scale.get()); made != eOk) {
          report(kSetFirstPoint, qorString(L"unable to setCurrentContext-") + label, made);
          continue;
        }
        if (!leader->setVertexAt(0, point))
          report(kSetFirstPoint, qorString(L"unable to setVertexAt-") + label, eInvalidInput);
      }
      if (saved) scales->setCurrentContext(saved.get());
    }
  }
  return leader->setVertexAt(0, point);
}

void _ValidateCoordinateHoehe(const AcGePoint3d& point, AcDbLeader* leader) {
  if (!leader || leader->firstVertex().isEqualTo(point)) return;
  // A point (0,0,5) against a first vertex (0,0,0) lifts an end at (4,3,0) to (4,3,5): direction
  // and length of the leader stay.
  const ErrorStatus status = leader->transformBy(AcGeMatrix3d::translation(point - leader->firstVertex()));
  if (status != eOk) report(L"_ValidateCoordinateHoehe", L"unable to set hight", status);
}

// --- Leader vertices ---------------------------------------------------------------------

int _ObjectGetLeaderPoints(const AcDbEntity* entity, AcGePoint3dArray& points, bool& shown) {
  shown = false;
  if (const AcDbLeader* leader = AcRxObject::cast<AcDbLeader>(entity)) {
    // The list is not emptied first: two points already there and a leader of three give 5.
    for (int i = 0; i < leader->numVertices(); ++i) points.append(leader->vertexAt(i));
    shown = visible(*leader);
  }
  return points.length();
}

bool _ObjectSetLeader(AcDbEntity* entity, AcGePoint3dArray points, bool shown) {
  AcDbLeader* leader = AcDbLeader::cast(entity);
  if (!leader) return false;
  TAcadWriteSwitch write(leader, kSetLeader, kSetLeader);
  if (!write.Ok()) return false;
  // numVertices is asked anew each time because appending raises it. Three points on a leader of
  // two overwrite two and append one; three on a leader of four overwrite three, and the loop
  // after this removes the fourth.
  for (int i = 0; i < points.length(); ++i) {
    if (i < leader->numVertices())
      leader->setVertexAt(i, points[i]);
    else
      leader->appendVertex(points[i]);
  }
  while (leader->numVertices() > points.length()) leader->removeLastVertex();
  return leader->setVisibility(shown ? kVisible : kInvisible) == eOk;
}

// --- The drawing's leaders -----------------------------------------------------------------

namespace {

// Calls back with every multi-line text of model space that carries the
// kernel's data, open for read; false when model space does not open.
template <class Visit>
bool forEachKernelText(AcDbDatabase* database, const wchar_t* caller, Visit visit) {
  TAcadOpenObj* modelSpace = database ? _OpenModelSpace(database, kForRead) : nullptr;
  if (!modelSpace) return false;
  // The ids are gathered and model space closed before a text is visited, because a visitor may
  // open model space for write itself: createLeader does when _SetTextShowBannerInXData meets a
  // shown banner that has no leader. Leaders appended that way are not walked into either.
  AcDbObjectIdArray ids;
  if (auto* block = AcDbBlockTableRecord::cast(modelSpace->Object))
    for (auto it = block->newIterator(); !it->done(); it->step()) ids.append(it->getEntityId());
  _CloseAcDbObject(&modelSpace, false, caller);
  for (const AcDbObjectId& id : ids) {
    TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, caller);
    if (!record) continue;
    // Tested in this order, so visit meets nothing but multi-line texts with the kernel's data;
    // what it returns is passed to the close as the changed flag.
    const bool changed = AcDbMText::cast(record->Object) && HasqorXDataEnt(record->Object) && visit(record->Object);
    _CloseAcDbObject(&record, changed, caller);
  }
  return true;
}

// The work inside the document's transaction bracket, with undo recording off.
template <class Work>
int convertAll(AcApDocument* document, const wchar_t* caller, Work work) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return 0;
  _DocStartTransaction(document, 0, caller, 0);
  // The former state is kept and its inverse handed to disableUndoRecording at the end, so a
  // drawing that had recording off stays that way.
  const bool undo = database->undoRecording();
  database->disableUndoRecording(true);
  int count = 0;
  forEachKernelText(database, caller, [&](AcDbObject* text) {
    if (work(text)) ++count;
    return true;
  });
  database->disableUndoRecording(!undo);
  _DocEndTransaction(document);
  return count;
}

// One banner leader moved to the other system; true when its link changed.
bool convertLeader(AcDbObject* text, AcDbLeader* leader, bool toSystem) {
  const bool attached = !leader->annotationObjId().isNull();
  if (toSystem && !attached) {
    // The kernel's link goes before the host's is made, so that the text is not tied to the leader
    // twice; a refused attachment brings the reactor back through linkAsSystemLeader and still
    // counts as a change.
    _ObjectRemovePersistentReactorEnt(text, leader->objectId(), kConvertType);
    linkAsSystemLeader(text, leader, kConvertType);
    return true;
  }
  if (!toSystem && attached && leader->detachAnnotation() == eOk) {
    _ObjectAddPersistentReactorEnt(text, leader->objectId(), true, kConvertType);
    return true;
  }
  return false;
}

}  // namespace

int _ConvertLeaderType(AcApDocument* document, bool toSystem) {
  return convertAll(document, kConvertType, [&](AcDbObject* text) {
    const AcDbObjectId leaderId = _TextGetLeader(text);
    if (leaderId.isNull()) return false;
    TAcadOpenObj* record = _OpenAcDbObject(text->database(), leaderId, kForWrite, kConvertType);
    if (!record) return false;
    bool counted = false;
    auto* leader = AcDbLeader::cast(record->Object);
    // Counted when the link changed and the evaluation after it succeeded; a hidden leader is
    // converted but not counted, as _EvaluateLeader returns false for it.
    if (leader && leader->isWriteEnabled() && convertLeader(text, leader, toSystem)) counted = _EvaluateTextLeader(text);
    _CloseAcDbObject(&record, true, kConvertType);
    return counted;
  });
}

// The second parameter plays no part. The count is of texts whose leader was evaluated, moved or
// not.
int _ConvertLeaderPos(AcApDocument* document, bool) {
  return convertAll(document, kConvertPos, [](AcDbObject* text) { return _EvaluateTextLeader(text); });
}

bool _SetTextShowBannerInXData(AcApDocument* document) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return false;
  const bool undo = database->undoRecording();
  database->disableUndoRecording(true);
  const bool walked = forEachKernelText(database, kShowBanner, [](AcDbObject* text) {
    AcGePoint3d point;
    bool shown = false;
    // A text with neither entry nor leader reads as its placement point, not shown, and the setter
    // then writes just that entry without making a leader.
    _ObjectGetTextBannerPosEnt(text, point, shown);
    _ObjectSetTextBannerPosEnt(text, point, shown);
    return true;
  });
  database->disableUndoRecording(!undo);
  return walked;
}
