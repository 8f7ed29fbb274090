/*
 * Keeps one list of hatch ids, created on first use and handed out by reference.
 */
#include "shell/PendingHatches.h"

acad::AcDbObjectIdArray& _ModelChangedHatches() {
  static acad::AcDbObjectIdArray hatches;
  return hatches;
}

void _ModelNoteChangedHatch(acad::AcDbObjectId hatch) {
  acad::AcDbObjectIdArray& hatches = _ModelChangedHatches();
  if (!hatches.contains(hatch)) hatches.append(hatch);
}
