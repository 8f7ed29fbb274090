// The draw-order table of a block: an object in the block record's extension
// dictionary under "ACAD_SORTENTS", made on first request.
//
// As the host keeps it: pairs of an entity and its sort handle. Entities are
// drawn in ascending order of their sort handles; an entity without a pair
// sorts by its own handle, so a new entity (the highest handle so far) lies on
// top. A change hands the sort handles of the entities concerned round among
// them, so the table only ever holds the handles the block's entities bring.
// The block itself is iterated in database order; draw order is read here.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObject.h"

namespace acad {

class AcDbSortentsTable : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbSortentsTable)
  AcDbObjectId blockId() const { return block_; }
  ErrorStatus setBlockId(AcDbObjectId block);

  // With a sort-ents mask that names a bit the drawing's SORTENTS lacks, the
  // host does not sort for that purpose: the answers are in database order.

  // Every entity of the block, lowest first.
  ErrorStatus getFullDrawOrder(AcDbObjectIdArray& ids, std::uint8_t honorSortentsMask = 0) const;
  // The ids sorted by their draw order, lowest first.
  ErrorStatus getRelativeDrawOrder(AcDbObjectIdArray& ids, std::uint8_t honorSortentsMask = 0) const;
  // The ids, in their order, directly above the target (which does not move).
  ErrorStatus moveAbove(const AcDbObjectIdArray& ids, AcDbObjectId target);
  // The ids take the places they hold among themselves in the given order.
  ErrorStatus setRelativeDrawOrder(const AcDbObjectIdArray& ids);
  // Ids not in the block (another block's, erased ones, no entity) answer
  // eInvalidInput, an id given twice eDuplicateKey; nothing changes then.

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  // An entity of the block and its sort handle.
  struct Slot {
    AcDbObjectId entity;
    std::uint64_t sortHandle;
  };

 private:
  // The block's entities with their sort handles, in draw order.
  std::vector<Slot> drawOrder() const;
  // The entities in database order.
  std::vector<AcDbObjectId> blockEntities() const;
  // Gives the entities of the new order (a permutation of the slots' entities)
  // the slots' sort handles in turn.
  void assign(const std::vector<Slot>& slots, const std::vector<AcDbObjectId>& order);
  bool sortsFor(std::uint8_t honorSortentsMask) const;

  AcDbObjectId block_;
  std::vector<std::pair<AcDbObjectId, std::uint64_t>> sortHandles_;  // only entities off their own handle
};

}  // namespace acad
