// The draw-order table of a block: an object in the block record's extension
// dictionary under "ACAD_SORTENTS", made on first request.
#pragma once

#include <vector>

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObject.h"

namespace acad {

class AcDbSortentsTable : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbSortentsTable)
  AcDbObjectId blockId() const { return block_; }
  ErrorStatus setBlockId(AcDbObjectId block);

  // The draw order of the block's entities: the ones moved or ordered here
  // first as placed, the others after them in the block's order. Kept while
  // the table lives; not filed with the drawing.
  ErrorStatus getFullDrawOrder(AcDbObjectIdArray& ids, std::uint8_t honorSortentsMask = 0) const;
  // The ids sorted by their draw order, lowest first; eInvalidInput for an id
  // not in the block.
  ErrorStatus getRelativeDrawOrder(AcDbObjectIdArray& ids, std::uint8_t honorSortentsMask = 0) const;
  // The ids, in their order, directly above the target.
  ErrorStatus moveAbove(const AcDbObjectIdArray& ids, AcDbObjectId target);
  // The ids take the places they hold among themselves in the given order.
  ErrorStatus setRelativeDrawOrder(const AcDbObjectIdArray& ids);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 private:
  std::vector<AcDbObjectId> fullOrder() const;
  AcDbObjectId block_;
  std::vector<AcDbObjectId> order_;
};

}  // namespace acad
