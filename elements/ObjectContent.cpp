/*
 * Decides whether an entity shows something: invisible attributes, empty texts and hatches without
 * loop points do not, other entities do.
 */
#include "elements/ObjectContent.h"

#include "elements/Area.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbMText.h"

using namespace acad;

namespace {

bool hasLoopPoints(const AcDbEntity* hatch) {
  for (int loop = 0; loop < _AreaGetLoopCount(hatch); ++loop) {
    AcGePoint3dArray points;
    // One loop with points is enough, so the search ends there.
    if (_GetAreaLoopPoints(points, hatch, loop) > 0) return true;
  }
  return false;
}

}  // namespace

bool _ObjectHasContent(const AcDbEntity* entity) {
  if (!entity) return false;
  bool shows = true;
  // Visibility is settled before the text tests because attributes and their definitions are texts
  // too, and must pass both.
  if (const auto* attribute = AcRxObject::cast<AcDbAttribute>(entity)) shows = !attribute->isInvisible();
  if (const auto* definition = AcRxObject::cast<AcDbAttributeDefinition>(entity)) shows = !definition->isInvisible();
  if (const auto* text = AcRxObject::cast<AcDbMText>(entity)) return shows && !text->contents().empty();
  if (const auto* text = AcRxObject::cast<AcDbText>(entity)) return shows && !text->textString().empty();
  if (AcRxObject::cast<AcDbHatch>(entity)) return shows && hasLoopPoints(entity);
  return shows;
}
