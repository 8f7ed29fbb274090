// The table: here a block reference of its own class only, so that what asks
// for a table can tell one; cells, rows, columns and styles are not kept.
#pragma once

#include "platform/acad/DbEntities.h"

namespace acad {

class AcDbTable : public AcDbBlockReference {
 public:
  ACAD_DECLARE_MEMBERS(AcDbTable)
  AcDbTable() = default;
};

}  // namespace acad
