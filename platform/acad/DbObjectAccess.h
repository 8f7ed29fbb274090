// Inside the host only: the resident object behind an id without opening it, as
// the host's own containers reach their entries.
#pragma once

#include "platform/acad/DbObjectId.h"

namespace acad::detail {

inline IdStub* stubOf(AcDbObjectId id) { return reinterpret_cast<IdStub*>(static_cast<intptr_t>(id.asOldId())); }
inline AcDbObject* objectOf(AcDbObjectId id) {
  IdStub* stub = stubOf(id);
  return stub && stub->database ? stub->object : nullptr;
}

}  // namespace acad::detail
