// Inside the host only: the resident object behind an id without opening it, as
// the host's own containers reach their entries.
#pragma once

#include "platform/acad/DbObject.h"
#include "platform/acad/DbObjectId.h"

namespace acad::detail {

inline IdStub* stubOf(AcDbObjectId id) { return liveStub(static_cast<uint64_t>(id.asOldId())); }
inline AcDbObject* objectOf(AcDbObjectId id) {
  IdStub* stub = stubOf(id);
  return stub && stub->database ? stub->object : nullptr;
}

// Reads the object as the host's own parts reach it: in place when it is open
// already (a transaction may hold it for write), else opened for read for the
// moment. False when it is no T or cannot be read.
template <class T, class Read>
bool readResident(AcDbObjectId id, Read read) {
  T* object = T::cast(objectOf(id));
  T* opened = nullptr;
  if (object && !object->isReadEnabled() && acdbOpenObject(opened, id, kForRead) != eOk) return false;
  if (object) read(*object);
  if (opened) opened->close();
  return object != nullptr;
}

}  // namespace acad::detail
