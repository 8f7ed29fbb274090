/*
 * Keeps one process-wide working copy of the host's pick-first set and runs polygon picks against
 * the host. A service opens a bracket; the outermost one loads the copy, edits go to the copy and
 * raise a changed flag, and closing that bracket writes a changed copy back and frees it. Nested
 * brackets just move the counter, so a caller that wraps several edits in its own bracket pays for
 * one load and one write. The forms taking an object id look up the host's entity name and pass on
 * to the forms taking a name. The polygon pick does not touch this shared state.
 */
#include "interaction/ProgramSelection.h"

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/ShellUtils.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorArray.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "interaction/DynamicObjects.h"
#include "shell/DocForwarders.h"
#include "platform/acad/AdsResult.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/SelectionSets.h"

using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;
using acad::ads_name;

namespace {

// The working copy is meaningful only while the counter is above 0.
struct TProgramSelection {
  // Both parts 0 mean that no set is held; freeSet tests for this and restores it.
  ads_name set{0, 0};
  // Open brackets. The step from 0 to 1 loads the copy, the step from 1 to 0 applies and frees it.
  int counter = 0;
  // Raised by a successful add or remove, lowered by loading and by clearing all.
  bool changed = false;
};

// Built on first use, so it is ready whatever the order in which static objects are constructed.
TProgramSelection& state() {
  static TProgramSelection selection;
  return selection;
}

void freeSet() {
  TProgramSelection& s = state();
  if (s.set[0] != 0 || s.set[1] != 0) acad::acedSSFree(s.set);
  // Zeroed after the release, so that a second call does not free the same set twice.
  s.set[0] = s.set[1] = 0;
}

// The format must take two strings: the caller's name, then the host's text for RTERROR.
void reportGeneralError(const wchar_t* format, const wchar_t* caller) {
  qorString message;
  message.Format(format, caller, _AdsErrorText(acad::RTERROR).GetWide());
  _PrintMessage(message);
}

// The working copy made anew from the host's pick-first set.
void loadSelectionSet() {
  TProgramSelection& s = state();
  freeSet();
  // With neither an entity nor a source set the host creates an empty set, so later adds have one
  // to work on even when nothing is picked.
  acad::acedSSAdd(nullptr, nullptr, s.set);
  acad::resbuf* grips = nullptr;
  acad::resbuf* picked = nullptr;
  if (acad::acedSSGetFirst(&grips, &picked) != acad::RTNORM || !picked) {
    acad::acutRelRb(grips);
    return;
  }
  std::int32_t length = 0;
  acad::acedSSLength(picked->resval.rlname, &length);
  for (std::int32_t i = 0; i < length; ++i) {
    ads_name entity{};
    if (acad::acedSSName(picked->resval.rlname, i, entity) != acad::RTNORM) continue;
    // The same set as source and as result makes the host extend it in place.
    if (acad::acedSSAdd(entity, s.set, s.set) == acad::RTERROR)
      reportGeneralError(L"%s: Object not added! (%s)", L"_GetSelectionSet");
  }
  // Freed while the buffer still holds the set's name; after the buffer's release the name could
  // not be read.
  acad::acedSSFree(picked->resval.rlname);
  acad::acutRelRb(picked);
  acad::acutRelRb(grips);
}

// One level of the bracket for the length of a service.
class TSelectionBracket {
 public:
  TSelectionBracket() { _SelectionBeginUpdate(nullptr); }
  ~TSelectionBracket() { _SelectionEndUpdate(nullptr); }
  // A copy's destructor would close a level that no constructor opened.
  TSelectionBracket(const TSelectionBracket&) = delete;
  TSelectionBracket& operator=(const TSelectionBracket&) = delete;
};

// Called under a service's bracket, this one is nested and costs a counter step, not a reload.
bool isMember(const ads_name entity) {
  TSelectionBracket inner;
  return acad::acedSSMemb(entity, state().set) == acad::RTNORM;
}

}  // namespace

bool _SelectionBeginUpdate(acad::AcDbDatabase*) {
  TProgramSelection& s = state();
  // A nested begin must not load, as that would discard edits not yet applied.
  if (s.counter == 0) {
    loadSelectionSet();
    s.changed = false;
  }
  return ++s.counter > 0;
}

bool _SelectionEndUpdate(acad::AcDbDatabase*) {
  TProgramSelection& s = state();
  // An unmatched end would leave the counter below 0, and from then on the
  // services' own brackets would neither load nor apply the set.
  if (s.counter <= 0) return false;
  if (--s.counter == 0) {
    // Applied before freeing, because the call needs the set's name to be valid.
    if (s.changed) acad::acedSSSetFirst(s.set, nullptr);
    freeSet();
  }
  return s.counter >= 0;
}

bool _Get_ads_name(ads_name& name, AcDbObjectId id) {
  if (id.isNull()) return false;
  const acad::ErrorStatus status = acad::acdbGetAdsName(name, id);
  if (status == acad::eOk) return true;
  qorString message;
  message.Format(L"%s: Object not in database! (%s)", L"_Get_ads_name", acad::acadErrorStatusText(status));
  _PrintMessage(message);
  return false;
}

void _SelectionListGet(AcDbObjectIdArray& ids, acad::AcDbDatabase*) {
  ids.setLogicalLength(0);
  TSelectionBracket bracket;
  // The length is asked anew in each pass, so the loop ends correctly if the set shrinks
  // meanwhile; a failed query leaves 0 and ends it too. With three members i runs 0, 1, 2 and
  // stops at 3.
  for (std::int32_t i = 0;; ++i) {
    std::int32_t length = 0;
    {
      TSelectionBracket inner;
      acad::acedSSLength(state().set, &length);
    }
    if (i >= length) break;
    ads_name entity{};
    AcDbObjectId id;
    // A member without a name or an id is left out, so the array can be shorter than the set.
    if (acad::acedSSName(state().set, i, entity) != acad::RTNORM) continue;
    if (acad::acdbGetObjectId(id, entity) == acad::eOk) ids.append(id);
  }
}

int _SelectionCount() {
  TSelectionBracket bracket;
  std::int32_t length = 0;
  return acad::acedSSLength(state().set, &length) == acad::RTNORM ? length : 0;
}

void _SelectionClearAll(acad::AcDbDatabase* database) {
  TSelectionBracket bracket;
  // The host's set is emptied at once, not at the close. Lowering the flag afterwards drops edits
  // made earlier under an outer bracket; later edits raise it again and are applied as usual.
  acad::acedSSSetFirst(nullptr, nullptr);
  state().changed = false;
  freeSet();
  acad::acedSSAdd(nullptr, nullptr, state().set);
  if (CDocData* data = qorDataManager::GetDocDataByDb(database)) data->ClearPickList();
}

void _SelectionAddObj(acad::AcDbDatabase* database, AcDbObjectId id) {
  ads_name entity{};
  // A failed lookup ends here and has already been reported, unless the id was null.
  if (_Get_ads_name(entity, id)) _SelectionAddObj(database, entity);
}

void _SelectionAddObj(acad::AcDbDatabase*, const ads_name entity) {
  TSelectionBracket bracket;
  // Returning before the flag is raised keeps a repeated add from rewriting the host's set.
  if (isMember(entity)) return;
  if (acad::acedSSAdd(entity, state().set, state().set) == acad::RTNORM) {
    state().changed = true;
  } else {
    reportGeneralError(L"%s: Object not added! (%s)", L"_SelectionAddObj");
  }
}

void _SelectionRemoveObj(acad::AcDbDatabase* database, AcDbObjectId id) {
  ads_name entity{};
  if (_Get_ads_name(entity, id)) _SelectionRemoveObj(database, entity);
}

void _SelectionRemoveObj(acad::AcDbDatabase*, const ads_name entity) {
  TSelectionBracket bracket;
  // Removing a non-member likewise leaves the flag as it was.
  if (!isMember(entity)) return;
  if (acad::acedSSDel(entity, state().set) == acad::RTNORM) {
    state().changed = true;
  } else {
    reportGeneralError(L"%s: Object not removed! (%s)", L"_SelectionRemoveObj");
  }
}

bool _SelectionHasObj(acad::AcDbDatabase* database, AcDbObjectId id) {
  ads_name entity{};
  return _Get_ads_name(entity, id) && _SelectionHasObj(database, entity);
}

bool _SelectionHasObj(acad::AcDbDatabase*, const ads_name entity) {
  TSelectionBracket bracket;
  return acad::acedSSMemb(entity, state().set) == acad::RTNORM;
}

namespace {

const wchar_t kPickCaller[] = L"_SelectionPickSection";

void reportPick(const wchar_t* format) {
  qorString message;
  message.Format(format, kPickCaller);
  _PrintMessage(message);
}

acad::resbuf* textEntry(int code, const wchar_t* text) {
  acad::resbuf* entry = acad::acutNewRb(code);
  // The text is copied into host memory, so releasing the chain releases it as well.
  acad::acutNewString(text, entry->resval.rstring);
  return entry;
}

// The chain "<or", one entity type per DXF name of the kinds' host classes,
// "or>"; null when the kinds name no class the host knows.
acad::resbuf* kindFilter(std::uint32_t kinds) {
  if (kinds == 0) return nullptr;
  qorArray<qorString> dxfNames;
  // Bit n stands for kind n: a set of 5 takes kinds 0 and 2.
  for (int kind = 0; kind <= 30; ++kind) {
    if (!(kinds & (std::uint32_t{1} << kind))) continue;
    qorArray<qorString> classNames;
    _GetObjectKindClassNames(static_cast<std::uint8_t>(kind), classNames);
    for (int i = 0; i < classNames.GetCount(); ++i) {
      const qorString dxfName = _GetClassDxfName(classNames[i]);
      // Several classes may share a DXF name; it enters the filter once.
      if (!dxfName.IsEmpty() && dxfNames.Find(dxfName) < 0) dxfNames.Add(dxfName);
    }
  }
  if (dxfNames.GetCount() == 0) return nullptr;
  acad::resbuf* head = textEntry(-4, L"<or");
  acad::resbuf* tail = head;
  // Read from right to left: the new entry is linked behind the tail, then becomes the tail. Two
  // names give four entries: "<or", name, name, "or>".
  for (int i = 0; i < dxfNames.GetCount(); ++i) tail = tail->rbnext = textEntry(0, dxfNames[i].GetWide());
  tail->rbnext = textEntry(-4, L"or>");
  return head;
}

// The members of a host selection that may be picked: no dynamic objects, no
// leaders, nothing that cannot be opened. A selection that found nothing is
// silent; other failures are reported under the caller text.
AcDbObjectIdArray pickMembers(acad::AcApDocument* document, const wchar_t* mode, const acad::resbuf* points,
                              const acad::resbuf* filter, const wchar_t* callText) {
  AcDbObjectIdArray found;
  ads_name set{};
  const int answer = acad::acedSSGet(mode, points, nullptr, filter, set);
  if (answer != acad::RTNORM) {
    if (answer != acad::RTERROR) _PrintCallError(answer, callText);
    return found;
  }
  acad::AcDbDatabase* database = document->database();
  std::int32_t length = 0;
  acad::acedSSLength(set, &length);
  for (std::int32_t i = 0; i < length; ++i) {
    ads_name entity{};
    AcDbObjectId id;
    if (acad::acedSSName(set, i, entity) != acad::RTNORM || acad::acdbGetObjectId(id, entity) != acad::eOk) continue;
    TDynObjHandle dynamic = nullptr;
    // Asked before the open, so that a dynamic object is not opened here at all.
    if (_ObjectIsDynamic(document, id, dynamic)) continue;
    TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, kPickCaller);
    if (!record) continue;
    if (!acad::AcRxObject::cast<acad::AcDbLeader>(record->Object)) found.append(id);
    _CloseAcDbObject(&record, false, kPickCaller);
  }
  acad::acedSSFree(set);
  return found;
}

}  // namespace

// Checks the corners, lets the host pick and combines the lists. Mode 1 yields what lies inside,
// mode 9 what crosses the boundary, mode 13 both.
int _SelectionPickSection(acad::AcApDocument* document, const acad::AcGePoint3dArray& points, std::uint8_t mode,
                          AcDbObjectIdArray& result, std::uint32_t kinds) {
  if (!document) return 0;
  acad::AcGePoint3dArray corners = points;
  if (mode & optCrossing) {
    if (corners.length() < 2) return reportPick(L"%s: polygon must have 2 points at least"), 0;
    // A line gets its midpoint, so that the host takes it as a polygon.
    if (corners.length() == 2) {
      // Both ends are read before the insertion shifts the second one. (0,0,0) and (10,4,0) get
      // (5,2,0) between them.
      const acad::AcGePoint3d p0 = corners[0], p1 = corners[1];
      corners.insertAt(1, acad::AcGePoint3d((p0.x + p1.x) / 2, (p0.y + p1.y) / 2, (p0.z + p1.z) / 2));
    }
  } else if ((mode & optInside) && corners.length() < 3) {
    return reportPick(L"%s: polygon must have 3 points at least"), 0;
  }
  if (!(mode & optInside)) {
    if (mode & optOutside) reportPick(L"%s: PickMode optOutside not implemented");
    return 0;
  }
  acad::resbuf* chain = nullptr;
  // Points at the link to fill next, at first the chain's own head, so the first corner needs no
  // special case.
  acad::resbuf** tail = &chain;
  for (int i = 0; i < corners.length(); ++i) {
    *tail = acad::acutNewRb(acad::RTPOINT);
    (*tail)->resval.rpoint[0] = corners[i].x;
    (*tail)->resval.rpoint[1] = corners[i].y;
    (*tail)->resval.rpoint[2] = corners[i].z;
    tail = &(*tail)->rbnext;
  }
  acad::resbuf* filter = kindFilter(kinds);
  AcDbObjectIdArray crossing;
  // The host's crossing polygon also returns enclosed entities. That is why optAll can take this
  // list whole, while optCrossing without it must subtract the inside list.
  if (mode & optCrossing) crossing = pickMembers(document, L"_CP", chain, filter, L"acedSSGet(CP)");
  if ((mode & optCrossing) && (mode & optAll)) {
    result = crossing;
  } else {
    _DocUpdateDisplay(document, false, kPickCaller);
    const AcDbObjectIdArray inside = pickMembers(document, L"_WP", chain, filter, L"acedSSGet(WP)");
    if (!(mode & optCrossing)) {
      result = inside;
    } else {
      // Crossing {A, B, C} less inside {B} appends A and C.
      for (const AcDbObjectId& id : crossing)
        if (!inside.contains(id)) result.append(id);
    }
  }
  // Released only now, since both picks share the two chains.
  acad::acutRelRb(chain);
  acad::acutRelRb(filter);
  return result.length();
}
