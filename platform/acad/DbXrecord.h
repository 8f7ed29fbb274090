// The host's xrecord: a chain of group codes and values kept in a dictionary,
// the form in which the host keeps data of its own that has no class (layer
// states, the layer filter tree).
#pragma once

#include "platform/acad/DbObject.h"
#include "platform/acad/ResBuf.h"

namespace acad {

class AcDbXrecord : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbXrecord)
  AcDbXrecord() = default;
  ~AcDbXrecord() override;

  // A copy of the chain (null when empty); the caller frees it with acutRelRb.
  ErrorStatus rbChain(resbuf** chain, AcDbDatabase* database = nullptr) const;
  // Replaces the chain by a copy of the given one (null empties it). Items
  // whose code has no value kind (RTENAME, ids) are refused: eInvalidInput,
  // nothing changes.
  ErrorStatus setFromRbChain(const resbuf* chain, AcDbDatabase* database = nullptr);
  // The chain itself, for the host's own readers; valid until it is set anew.
  const resbuf* items() const;

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // "AcDbXrecord", the cloning flag (280, 1: keep existing) and the items.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  resbuf* chain_ = nullptr;
};

}  // namespace acad
