/*
 * Rebuilds loops of an associative hatch in three passes. The first only reads, collecting index,
 * type and source ids of the loops that can be rebuilt. The second, under a write switch, removes
 * these loops and inserts them again from their ids. The last compares the associated ids from
 * before and after and detaches the hatch from objects that dropped out.
 */
#include "elements/HatchAssociative.h"

#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/ObjectMeasures.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbHatch.h"

using namespace acad;

namespace {

const wchar_t kReassign[] = L"_HatchReassignAssociative";
const wchar_t kCanUseLoop[] = L"_CanUseLoop";

struct TRebuiltLoop {
  int index;
  int type;
  AcDbObjectIdArray ids;
};

// A loop can be rebuilt when none of its objects that open is a block
// reference.
bool canUseLoop(const AcDbObjectIdArray& ids) {
  for (const AcDbObjectId& id : ids) {
    TAcadOpenObj* record = _OpenAcDbObject(id.database(), id, kForRead, kCanUseLoop);
    if (!record) continue;
    const bool reference = AcRxObject::cast<AcDbBlockReference>(record->Object) != nullptr;
    // Closed before the result is acted on, so the early return leaves no object open.
    _CloseAcDbObject(&record, false, kCanUseLoop);
    if (reference) return false;
  }
  return true;
}

void reportLoop(const wchar_t* format, const AcDbHatch* hatch, int index, ErrorStatus status) {
  qorString message;
  message.Format(format, kReassign, _GetObjectHandleString(hatch).GetWide(), index, acadErrorStatusText(status));
  _PrintMessage(message);
}

}  // namespace

void _HatchReassignAssociative(AcDbHatch* hatch) {
  if (!hatch || !hatch->associative()) return;
  AcDbObjectIdArray before;
  hatch->getAssocObjIds(before);
  std::vector<TRebuiltLoop> loops;
  for (int j = 0; j < hatch->numLoops(); ++j) {
    TRebuiltLoop loop{j, hatch->loopTypeAt(j), {}};
    if (hatch->getAssocObjIdsAt(j, loop.ids) != eOk) continue;
    _RemoveEqualObjIds(loop.ids);
    if (loop.ids.isEmpty() || !canUseLoop(loop.ids)) continue;
    loops.push_back(loop);
  }
  {
    TAcadWriteSwitch write(hatch, kReassign, kReassign);
    if (write.Ok()) {
      bool reported = false;
      // Back to front, because a removal moves the later loops down: with 0 and 2 collected,
      // removing 0 first would turn 2 into 1.
      for (auto loop = loops.rbegin(); loop != loops.rend(); ++loop) {
        const ErrorStatus status = hatch->removeLoopAt(loop->index);
        if (status != eOk && !reported) {
          reportLoop(L"%s: error removeLoop %s (%d %s)", hatch, loop->index, status);
          reported = true;
        }
      }
      reported = false;
      // In rising order each index is valid again when its turn comes: of three loops with 0 and 2
      // removed, the one left sits at 0, moves to 1 when 0 returns, and 2 then goes at the end.
      for (const TRebuiltLoop& loop : loops) {
        ErrorStatus status = hatch->insertLoopAt(loop.index, loop.type & 1, loop.ids);
        // A loop that cannot go back to its old index is appended instead, so its position may
        // change.
        if (status != eOk) status = hatch->appendLoop(loop.type & 1, loop.ids);
        if (status != eOk && !reported) {
          reportLoop(L"%s: error appendLoop %s (%d %s)", hatch, loop.index, status);
          reported = true;
        }
      }
    }
  }
  AcDbObjectIdArray after;
  hatch->getAssocObjIds(after);
  for (const AcDbObjectId& id : before)
    if (!after.contains(id)) _ObjectRemovePersistentReactor(hatch->database(), id, hatch->objectId(), kReassign);
}

bool _RemoveEqualObjIds(AcDbObjectIdArray& ids) {
  bool removed = false;
  for (int i = 1; i < ids.length();) {
    bool equal = false;
    for (int j = 0; j < i && !equal; ++j) equal = _ObjectsEqual(ids[i].database(), ids[j], ids[i]);
    // The first of equal objects stays. After a removal the next id has moved to i, so i does not
    // advance.
    if (equal) {
      ids.removeAt(i);
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}
