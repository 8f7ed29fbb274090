/*
 * Keeps a list of parent ids and files it as hard pointers behind a count. The list may hold the
 * same id several times, so each add_ParentObj needs its own del_ParentObj. Dead ids are screened
 * out on reading and again when handed out.
 */
#include "objects/qorObject.h"

using namespace acad;

QOR_DEFINE_MEMBERS(qorObject)

bool qorObject::has_ParentObj(AcDbObjectId id) const {
  assertReadEnabled();
  return parents_.Contains(id);
}

ErrorStatus qorObject::add_ParentObj(AcDbObjectId id) {
  assertWriteEnabled();
  parents_.Add(id);
  return eOk;
}

ErrorStatus qorObject::del_ParentObj(AcDbObjectId id) {
  assertWriteEnabled();
  const int index = parents_.Find(id);
  // From the list A, B, A, deleting A leaves B, A, and has_ParentObj still finds it.
  if (index >= 0) parents_.RemoveAt(index);
  return eOk;
}

int qorObject::get_ParentCount() const { return parents_.GetCount(); }

AcDbObjectId qorObject::get_ParentObj(int index) const {
  assertReadEnabled();
  if (index < 0 || index >= parents_.GetCount()) return AcDbObjectId::kNull;
  // A dead id keeps its place, so loops up to get_ParentCount must expect null.
  return _QorLiveId(this, parents_[index]);
}

ErrorStatus qorObject::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const ErrorStatus status = _QorDwgOutBegin(this, filer, kCurrentVersionNumber);
  if (status != eOk) return status;
  filer->writeInt32(parents_.GetCount());
  for (const AcDbObjectId& id : parents_) filer->writeHardPointerId(id);
  filer->writeUInt32(reserved_);
  return filer->filerStatus();
}

ErrorStatus qorObject::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  const ErrorStatus status = _QorDwgInBegin(this, filer, kCurrentVersionNumber, version);
  if (status != eOk) return status;
  parents_.RemoveAll();
  int32_t count = 0;
  // Version 2 filed a single parent without a count; older records have none.
  if (version == 2) {
    count = 1;
  } else if (version >= 3) {
    filer->readInt32(&count);
  }
  for (int32_t i = 0; i < count; ++i) {
    AcDbObjectId id;
    // Stops at the first failure, so a damaged count cannot keep the loop running past the data.
    if (filer->readHardPointerId(&id) != eOk) break;
    if (!_QorLiveId(this, id).isNull()) parents_.Add(id);
  }
  if (version >= 4) filer->readUInt32(&reserved_);
  return filer->filerStatus();
}
