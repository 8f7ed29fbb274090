// The host's selection sets: sets of entities named by two 64-bit words, the
// entity names of objects, the pick-first set of each document, the selection
// prompt (acedSSGet) and its keyword callback.
//
// Calls answer RTNORM, or RTERROR for a name that is no open set or no entity,
// and for a set more than kMaxSelectionSets would be open at once, so that a
// leak shows as on the host (acadOpenSelectionSets counts them for tests).
#pragma once

#include <vector>

#include "platform/acad/AdsResult.h"
#include "platform/acad/AdsTypes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/ResBuf.h"

namespace acad {

class AcApDocument;

inline constexpr int kMaxSelectionSets = 128;

// No entity and no set: a new empty set in result. An entity and no set: a
// new set of that entity. An entity and a set: the entity joins the set (once)
// and result names the set.
int acedSSAdd(const ads_name ename, const ads_name sname, ads_name result);
int acedSSDel(const ads_name ename, const ads_name ss);
// RTNORM when the entity is a member, RTERROR when not.
int acedSSMemb(const ads_name ename, const ads_name ss);
// The member at the index (from 0); RTERROR beyond the end.
int acedSSName(const ads_name ss, int32_t index, ads_name entity);
int acedSSLength(const ads_name ss, int32_t* length);
int acedSSFree(const ads_name ss);
int acadOpenSelectionSets();

// Entity names of objects and back: eNullObjectId for the null id,
// eNotInDatabase for an id whose database is gone, eWasErased for an erased
// object; eInvalidInput for a name that names no object.
ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id);
ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);

// The current document's pick-first set. acedSSGetFirst answers no grip set
// and, when something is selected, a new set in an RTPICKS item of pset (the
// caller frees both); pset is null when nothing is selected. acedSSSetFirst
// makes the members of the set the pick-first set (null: none), highlighted,
// and tells the editor's reactors (pickfirstModified).
int acedSSGetFirst(resbuf** gset, resbuf** pset);
int acedSSSetFirst(const ads_name pset, const ads_name unused);

// Selection. Modes:
//   "W"                two corners (pt1, pt2: ads_point)
//   "CP", "WP"         a polygon: pt1 a chain of RTPOINT (or RT3DPOINT)
//                      entries, three at least; crossing or window
//   ":E"               everything under the aperture at the point pt1
//   ":S", ":E", ":$", ":K", "+." and "+W" in any combination, or no mode:
//                      the selection prompt; ":$": pt1 is an array of two
//                      prompts (select, remove), ":K": pt2 the keyword list,
//                      ":S": the first answer that finds something ends it,
//                      ":E": a pick takes everything under the aperture
// A leading "_" (the global form) changes nothing. The filter: entity types
// (group 0, DXF names, without case), all of which must match, and groups
// -4 "<or" ... "or>" of which one must. Answers RTNORM with a new set in ss,
// RTERROR when nothing was found or the mode, points or filter are bad,
// RTCAN when cancelled, RTREJ for ":E" while the aperture is rejected.
int acedSSGet(const wchar_t* mode, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss);

// The callback that the selection prompt calls with the global word of a
// keyword typed at it; a string at the head of its answer is printed, and the
// answer is released (acutRelRb). The prompt goes on.
using SelectionKeywordCallback = resbuf* (*)(const wchar_t* keyword);
int acedSSSetKwordCallbackPtr(SelectionKeywordCallback callback);
int acedSSGetKwordCallbackPtr(SelectionKeywordCallback* callback);

// The host refuses ":E" selections (RTREJ) while this is on: the graphics
// cannot tell what lies under the aperture.
void acadSetApertureReject(bool reject);

namespace detail {

// A new open set of the entities in result; RTERROR at the limit.
int newSelectionSet(const std::vector<AcDbObjectId>& members, ads_name result);
// Sets the document's pick-first set, highlighting the new members and
// unhighlighting the old ones; reactors hear of a change.
void setPickFirst(AcApDocument* document, const std::vector<AcDbObjectId>& members);

}  // namespace detail
}  // namespace acad
