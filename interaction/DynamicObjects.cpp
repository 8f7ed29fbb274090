#include "interaction/DynamicObjects.h"

bool _ObjectIsDynamic(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcDbEntity*& entity) {
  entity = nullptr;
  if (!document || id.isNull()) return false;
  // Nothing makes an element dynamic yet: a document holds neither backup
  // records nor previews, so no id names one.
  return false;
}
