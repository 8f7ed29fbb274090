// The kernel's program selection set: one working copy of the host's
// pick-first set for the whole process, read and changed by the modules and
// the kernel inside counted update brackets. The outermost bracket loads the
// copy from the pick-first set of the document current then; when it closes,
// a changed copy becomes the pick-first set, so many changes redraw once.
//
// Also the polygon pick behind SelectionPickSection.
#pragma once

#include <cstdint>

#include "platform/acad/AcArray.h"
#include "platform/acad/AdsTypes.h"
#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}  // namespace acad

// Every service opens its own bracket around its work, so a caller without a
// bracket still works on the current pick-first set. The begin answers whether
// a bracket is open now; an end with none open does nothing and answers false.
bool _SelectionBeginUpdate(acad::AcDbDatabase* database);
bool _SelectionEndUpdate(acad::AcDbDatabase* database);
// The ids of the members in the set's order; the array is emptied first.
void _SelectionListGet(acad::AcDbObjectIdArray& ids, acad::AcDbDatabase* database);
// The number of members; 0 when the host cannot tell.
int _SelectionCount();
// Empties the host's pick-first set, the working copy and the pick list of the
// database's document.
void _SelectionClearAll(acad::AcDbDatabase* database);
// The entity joins the set unless it is a member / leaves it when it is one.
void _SelectionAddObj(acad::AcDbDatabase* database, acad::AcDbObjectId id);
void _SelectionRemoveObj(acad::AcDbDatabase* database, acad::AcDbObjectId id);
bool _SelectionHasObj(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// The same by the host's entity name, without the lookup.
void _SelectionAddObj(acad::AcDbDatabase* database, const acad::ads_name entity);
void _SelectionRemoveObj(acad::AcDbDatabase* database, const acad::ads_name entity);
bool _SelectionHasObj(acad::AcDbDatabase* database, const acad::ads_name entity);
// The host's entity name of the id; false (reported unless the id is null)
// when the host has none.
bool _Get_ads_name(acad::ads_name& name, acad::AcDbObjectId id);

// Pick-mode bits of the polygon pick.
enum : std::uint8_t {
  optInside = 1,
  optOutside = 2,
  optAll = 4,
  optCrossing = 8,
};

// The pick of everything a polygon encloses or crosses.
inline constexpr std::uint8_t kPickSectionCrossing = optInside | optAll | optCrossing;

// The polygon pick: with optInside alone the entities wholly inside the
// polygon (three corners at least) replace the result; with optCrossing the
// entities crossing the polygon's boundary (a line of two points will do) that
// are not inside are appended behind what the result held; with optAll as well
// everything inside or crossing replaces the result. A kind set that is not
// 0 limits the pick to the host classes of its kinds (bit n: kind n). Leaders
// and dynamic objects never enter the result. The number of ids in the result;
// 0, and the result untouched, when the pick is refused.
int _SelectionPickSection(acad::AcApDocument* document, const acad::AcGePoint3dArray& points, std::uint8_t mode,
                          acad::AcDbObjectIdArray& result, std::uint32_t kinds);
