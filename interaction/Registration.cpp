#include "interaction/Registration.h"

#include "elements/ObjectRedraw.h"
#include "interaction/DynamicObjects.h"

void _RegisterInteraction() {
  _SetObjectDynamicQuery([](acad::AcApDocument* document, acad::AcDbObjectId id) {
    TDynObjHandle handle = nullptr;
    return _ObjectIsDynamic(document, id, handle);
  });
}
