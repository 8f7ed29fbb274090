// Object ids carried in the handles that modules hold: the id's old value is
// the handle's address value, so a handle names an object without a record
// behind it.
#pragma once

#include <cstdint>

#include "platform/acad/DbObjectId.h"

inline acad::AcDbObjectId _HandleObjectId(const void* handle) {
  return acad::AcDbObjectId::fromOldId(reinterpret_cast<std::intptr_t>(handle));
}
inline void* _ObjectIdHandle(acad::AcDbObjectId id) {
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(id.asOldId()));
}
