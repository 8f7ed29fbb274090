// What both readers check of a drawing once its objects are read: that it has
// a model space, that every entity lies in the one list that its owner field
// names, and that no block references itself. Each walk after a read trusts
// these (a block that holds itself makes every walk over nested references
// endless; an entity listed twice is saved twice and another one lost).
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"

namespace acad {

namespace {

std::wstring handleOf(AcDbObjectId id) { return id.handle().getIntoAsciiBuffer(); }

}  // namespace

std::wstring AcDbDatabase::damageOfRead() const {
  // In handle order, so that a file gives the same message every time. The
  // fields are read as they are, opened by nobody.
  std::map<uint64_t, const AcDbObject*> objects;
  for (const auto& [handle, stub] : stubs_)
    if (stub->object && !stub->erased) objects[handle] = stub->object;

  if (detail::findRecord(blockTable_, ACDB_MODEL_SPACE).isNull())
    return L"block table " + handleOf(blockTable_) + L" has no model space";

  // The entities an object lists as its own: a block's, or those an entity
  // owns (vertices, attributes); false for an object that lists none.
  auto listedEntities = [](const AcDbObject* object, std::vector<AcDbObjectId>& ids, std::wstring& holder) {
    ids.clear();
    if (const auto* block = AcRxObject::cast<AcDbBlockTableRecord>(static_cast<const AcRxObject*>(object))) {
      for (const AcDbObjectId& id : block->entities_)
        if (!id.isErased()) ids.push_back(id);
      holder = L"block " + block->name();
      return true;
    }
    const auto* entity = AcRxObject::cast<AcDbEntity>(static_cast<const AcRxObject*>(object));
    const detail::OwnedEntities* owned = entity ? entity->ownedEntities() : nullptr;
    if (!owned) return false;
    for (const AcDbObjectIterator::Entry& entry : owned->entries())
      if (!entry.id.isNull()) ids.push_back(entry.id);
    holder = L"entity " + handleOf(object->objectId());
    return true;
  };
  // Every listed entity is listed once and names its list's holder as owner.
  // (An entity may name a holder that does not list it: an append cancelled
  // leaves one behind, saved with the rest, and no walk reaches it.)
  std::unordered_map<uint64_t, std::wstring> listedBy;
  std::vector<AcDbObjectId> ids;
  std::wstring holder;
  for (const auto& [handle, object] : objects) {
    if (!listedEntities(object, ids, holder)) continue;
    for (const AcDbObjectId& id : ids) {
      const auto* entity = AcDbEntity::cast(detail::objectOf(id));
      if (!entity) return holder + L" lists " + handleOf(id) + L", which is no entity";
      const auto [at, first] = listedBy.emplace(id.handle().value(), holder);
      if (!first)
        return at->second == holder ? holder + L" lists entity " + handleOf(id) + L" twice"
                                    : L"entity " + handleOf(id) + L" is listed by " + at->second + L" and by " + holder;
      if (entity->ownerId() != object->objectId())
        return holder + L" lists entity " + handleOf(id) + L", whose owner is " + handleOf(entity->ownerId());
    }
  }

  // No block references itself, through any number of others: a walk in
  // depth over the references of each block, with the path kept, so that the
  // message names the blocks of the cycle. Without recursion, so that a deep
  // chain of blocks cannot run the stack out here either.
  // Every block record of the file counts, in the table or not.
  std::vector<AcDbObjectId> blocks;
  std::unordered_map<uint64_t, std::vector<AcDbObjectId>> referenced;  // block -> blocks it references
  for (const auto& [handle, object] : objects) {
    const auto* block = AcRxObject::cast<AcDbBlockTableRecord>(static_cast<const AcRxObject*>(object));
    if (!block) continue;
    blocks.push_back(object->objectId());
    std::vector<AcDbObjectId>& targets = referenced[handle];
    for (const AcDbObjectId& id : block->entities_)
      if (const auto* reference = AcDbBlockReference::cast(detail::objectOf(id));
          reference && AcDbBlockTableRecord::cast(detail::objectOf(reference->block_)))
        targets.push_back(reference->block_);
  }
  enum class Visit { kNew, kOnPath, kDone };
  std::unordered_map<uint64_t, Visit> visits;
  auto nameOf = [](AcDbObjectId block) { return AcDbBlockTableRecord::cast(detail::objectOf(block))->name(); };
  struct Step {
    AcDbObjectId block;
    size_t next = 0;  // the next of its references to follow
  };
  for (const AcDbObjectId& root : blocks) {
    if (visits[root.handle().value()] != Visit::kNew) continue;
    std::vector<Step> path{{root}};
    visits[root.handle().value()] = Visit::kOnPath;
    while (!path.empty()) {
      Step& step = path.back();
      const std::vector<AcDbObjectId>& targets = referenced[step.block.handle().value()];
      if (step.next == targets.size()) {
        visits[step.block.handle().value()] = Visit::kDone;
        path.pop_back();
        continue;
      }
      const AcDbObjectId target = targets[step.next++];
      Visit& visit = visits[target.handle().value()];
      if (visit == Visit::kNew) {
        visit = Visit::kOnPath;
        path.push_back({target});
        continue;
      }
      if (visit == Visit::kDone) continue;
      // The cycle runs from the target's place on the path to here.
      size_t from = 0;
      while (path[from].block != target) ++from;
      std::wstring why = L"block " + nameOf(target) + L" references itself";
      for (size_t i = from + 1; i < path.size(); ++i) why += (i == from + 1 ? L" through " : L", ") + nameOf(path[i].block);
      return why;
    }
  }
  return {};
}

}  // namespace acad
