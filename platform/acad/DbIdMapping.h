// The id mapping of a deep clone: every source id with the id of its copy, and
// the context the copy is made in (what the editor's reactors decide on).
#pragma once

#include <vector>

#include "platform/acad/DbObjectId.h"

namespace acad {

class AcDbDatabase;

// Contexts as the host numbers them.
enum DeepCloneType : int { kDcCopy = 0, kDcInsert = 6, kDcWblock = 7, kDcInsertCopy = 10 };

class AcDbIdPair {
 public:
  AcDbIdPair() = default;
  AcDbIdPair(AcDbObjectId key, AcDbObjectId value, bool isCloned, bool isPrimary = false)
      : key_(key), value_(value), cloned_(isCloned), primary_(isPrimary) {}
  // The source's id and its copy's.
  AcDbObjectId key() const { return key_; }
  AcDbObjectId value() const { return value_; }
  bool isCloned() const { return cloned_; }
  // One of the objects the operation was asked to copy, not one copied with it.
  bool isPrimary() const { return primary_; }

 private:
  AcDbObjectId key_, value_;
  bool cloned_ = false, primary_ = false;
};

class AcDbIdMapping {
 public:
  explicit AcDbIdMapping(DeepCloneType context = kDcCopy) : context_(context) {}
  DeepCloneType deepCloneContext() const { return context_; }
  // The host's operation sets it (a copy, an insert ...).
  void setDeepCloneContext(DeepCloneType context) { context_ = context; }
  AcDbDatabase* origDb() const { return origin_; }
  AcDbDatabase* destDb() const { return destination_; }
  void setDatabases(AcDbDatabase* origin, AcDbDatabase* destination) {
    origin_ = origin;
    destination_ = destination;
  }

  // How a copy into another database treats a symbol table record whose name
  // the target holds (AcDbDatabase::DuplicateRecordCloning; wblockCloneObjects
  // sets it).
  int duplicateRecordCloning() const { return duplicateRecordCloning_; }
  void setDuplicateRecordCloning(int drc) { duplicateRecordCloning_ = drc; }
  // Another rule for the copies made while it lives (a layer an entity takes
  // along is found by name whatever the caller asked).
  class ScopedDrc {
   public:
    ScopedDrc(AcDbIdMapping& idMap, int drc) : idMap_(idMap), saved_(idMap.duplicateRecordCloning_) {
      idMap.duplicateRecordCloning_ = drc;
    }
    ~ScopedDrc() { idMap_.duplicateRecordCloning_ = saved_; }
    ScopedDrc(const ScopedDrc&) = delete;
    ScopedDrc& operator=(const ScopedDrc&) = delete;

   private:
    AcDbIdMapping& idMap_;
    int saved_;
  };

  // Adds the pair, or replaces the one with its key.
  void assign(const AcDbIdPair& pair);
  // Fills in the pair of the key pair.key(); false when the mapping has none.
  bool compute(AcDbIdPair& pair) const;
  // The pairs in order of assigning.
  const std::vector<AcDbIdPair>& pairs() const { return pairs_; }
  // Inside the host: a record of the target that a copy replaced in place
  // (duplicate-record rule kDrcReplace); a failed clone leaves it standing.
  void noteReplaced(AcDbObjectId id) { replaced_.push_back(id); }
  bool wasReplaced(AcDbObjectId id) const {
    for (const AcDbObjectId& replaced : replaced_)
      if (replaced == id) return true;
    return false;
  }

 private:
  DeepCloneType context_;
  AcDbDatabase *origin_ = nullptr, *destination_ = nullptr;
  int duplicateRecordCloning_ = 0;
  std::vector<AcDbIdPair> pairs_;
  std::vector<AcDbObjectId> replaced_;
};

}  // namespace acad
