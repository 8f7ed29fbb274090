// The dynamic objects of a document: drawing elements and new elements that a
// module changes repeatedly while an input event runs.
#pragma once

#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbEntity;
}  // namespace acad

// True when the id names one of the document's dynamic objects; entity is
// first set to null and then, when found, to what stands for the object.
// False for a null id.
bool _ObjectIsDynamic(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcDbEntity*& entity);
