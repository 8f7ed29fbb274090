// Entities that another entity owns (the vertices of a polyline, the
// attributes of an insertion) and the host's iterator over them.
#pragma once

#include <memory>
#include <vector>

#include "platform/acad/DbObject.h"

namespace acad {

class AcDbEntity;

// Walks owned entities in order, erased ones left out. objectId() is null for
// an entity whose owner is in no database; entity() is the object itself,
// not opened (read it directly only outside a database).
class AcDbObjectIterator {
 public:
  struct Entry {
    AcDbObjectId id;
    AcDbEntity* entity = nullptr;
  };
  explicit AcDbObjectIterator(std::vector<Entry> entries) : entries_(std::move(entries)) {}
  void start(bool atEnd = false) { at_ = atEnd ? entries_.size() - (entries_.empty() ? 0 : 1) : 0; }
  bool done() const { return at_ >= entries_.size(); }
  void step(bool backwards = false) {
    if (backwards)
      at_ = at_ == 0 ? entries_.size() : at_ - 1;
    else
      ++at_;
  }
  AcDbObjectId objectId() const { return done() ? AcDbObjectId::kNull : entries_[at_].id; }
  AcDbEntity* entity() const { return done() ? nullptr : entries_[at_].entity; }

 private:
  std::vector<Entry> entries_;
  size_t at_ = 0;
};

namespace detail {

// The owned entities of one owner: ids once the owner is resident, the objects
// themselves before. The owner files the ids; a copy owns copies of them.
class OwnedEntities {
 public:
  // Vertices take their polyline's properties when they become resident;
  // attributes keep their own.
  explicit OwnedEntities(bool takeOwnerProperties) : takeOwnerProperties_(takeOwnerProperties) {}
  ~OwnedEntities();
  OwnedEntities(const OwnedEntities&) = delete;
  OwnedEntities& operator=(const OwnedEntities&) = delete;

  // Takes the entity over. A resident owner (open for write) makes it
  // resident too, open for write for the caller to close, and answers its id.
  ErrorStatus append(AcDbObject& owner, AcDbEntity* entity, AcDbObjectId& id);
  // The owner became resident: the entities kept so far follow, closed.
  void becameResident(AcDbObject& owner);
  // Erases or un-erases the resident ones with their owner.
  void erase(bool erasing);
  // The entities not erased, in order.
  std::vector<AcDbObjectIterator::Entry> entries() const;
  std::unique_ptr<AcDbObjectIterator> newIterator() const { return std::make_unique<AcDbObjectIterator>(entries()); }
  size_t count() const { return entries().size(); }
  // Copies of the entities, not resident, for a copy of the owner.
  void copyFrom(const OwnedEntities& other);
  // A copy's entities are its own: id translation of a copy leaves them.
  void dwgOutFields(AcDbDwgFiler* filer) const;
  void dwgInFields(AcDbDwgFiler* filer);
  void clear();
  // An entity that is resident already and names the owner (a DXF reader's).
  void adoptResident(AcDbObjectId id) { ids_.push_back(id); }

 private:
  std::vector<AcDbObjectId> ids_;
  std::vector<AcDbEntity*> pending_;
  bool takeOwnerProperties_;
};

}  // namespace detail

}  // namespace acad
