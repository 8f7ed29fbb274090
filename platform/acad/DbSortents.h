// The draw-order table of a block: an object in the block record's extension
// dictionary under "ACAD_SORTENTS", made on first request.
#pragma once

#include "platform/acad/DbObject.h"

namespace acad {

class AcDbSortentsTable : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbSortentsTable)
  AcDbObjectId blockId() const { return block_; }
  ErrorStatus setBlockId(AcDbObjectId block);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 private:
  AcDbObjectId block_;
};

}  // namespace acad
