// A parts list filed as drawings of before the families' material field hold
// it, read back into the list: what opening such a drawing does to it.
#pragma once

#include "platform/acad/DbFiler.h"
#include "platform/civil/CivilObjects.h"

namespace civiltest {

// The read's status.
inline acad::ErrorStatus refileInOlderLayout(acad::AcDbDatabase* database, acad::AcDbObjectId partsList) {
  civil::AeccDbPartsList* list = nullptr;
  if (acad::acdbOpenObject(list, partsList, acad::kForWrite) != acad::eOk) return acad::eNullObjectId;
  acad::MemoryFiler older(database, acad::kFileFiler);
  list->acad::AcDbObject::dwgOutFields(&older);
  civil::PartsListData data = list->data();
  civil::FieldFiler out(&older, false);
  out.field(data.name);
  out.records(data.families, [&](civil::PartFamily& family) {
    out.field(family.name);
    out.field(family.guid);
    out.field(family.identifier);
    out.field(family.domain);
    out.field(family.partType);
    out.field(family.shape);
    out.field(family.style);
    out.field(family.sizes);
  });
  acad::MemoryFiler in(database, older.takeBytes(), acad::kFileFiler);
  const acad::ErrorStatus status = list->dwgInFields(&in);
  list->close();
  return status;
}

}  // namespace civiltest
