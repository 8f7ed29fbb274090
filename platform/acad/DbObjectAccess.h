// Inside the host only: the resident object behind an id without opening it, as
// the host's own containers reach their entries.
#pragma once

#include "platform/acad/DbObjectId.h"

namespace acad::detail {

inline IdStub* stubOf(AcDbObjectId id) { return liveStub(static_cast<uint64_t>(id.asOldId())); }
inline AcDbObject* objectOf(AcDbObjectId id) {
  IdStub* stub = stubOf(id);
  return stub && stub->database ? stub->object : nullptr;
}

}  // namespace acad::detail
