#include "elements/ObjectContent.h"

#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"

bool _ObjectHasContent(const acad::AcDbEntity* entity) {
  if (!entity) return false;
  if (const auto* attribute = acad::AcRxObject::cast<acad::AcDbAttribute>(entity)) return !attribute->isInvisible();
  if (const auto* definition = acad::AcRxObject::cast<acad::AcDbAttributeDefinition>(entity))
    return !definition->isInvisible();
  if (const auto* text = acad::AcRxObject::cast<acad::AcDbText>(entity)) return !text->textString().empty();
  if (const auto* text = acad::AcRxObject::cast<acad::AcDbMText>(entity)) return !text->contents().empty();
  return true;
}
