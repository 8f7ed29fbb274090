/*
 * Records whether the entity's graphics changed, asserting write access first.
 */
#include "platform/acad/DbEntity.h"

namespace acad {

void AcDbEntity::recordGraphicsModified(bool setModified) {
  assertWriteEnabled(false, setModified);
  modifiedGraphics_ = setModified;
}

}  // namespace acad
