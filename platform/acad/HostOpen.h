// Inside the host only: how the host's own code reaches an object of the
// drawing it changes for a caller (a layer state written into the layer
// table's extension dictionary, a field's owner taking the field's text). An
// object the caller holds open for write is used as it is; any other is
// opened, and closed again at the end.
#pragma once

#include "platform/acad/DbObject.h"
#include "platform/acad/DbObjectAccess.h"

namespace acad::detail {

class HostOpen {
 public:
  HostOpen(AcDbObjectId id, OpenMode mode) {
    status_ = acdbOpenAcDbObject(object_, id, mode);
    if (status_ == eOk) {
      opened_ = true;
    } else if (status_ == eWasOpenForWrite) {
      object_ = objectOf(id);
      status_ = object_ ? eOk : eNullObjectPointer;
    } else {
      object_ = nullptr;
    }
  }
  ~HostOpen() {
    if (opened_) object_->close();
  }
  HostOpen(const HostOpen&) = delete;
  HostOpen& operator=(const HostOpen&) = delete;

  ErrorStatus status() const { return status_; }
  template <class T>
  T* as() const {
    return object_ ? T::cast(object_) : nullptr;
  }

 private:
  AcDbObject* object_ = nullptr;
  ErrorStatus status_ = eOk;
  bool opened_ = false;
};

}  // namespace acad::detail

namespace acad::detail {

// The entry under the key in the owner's extension dictionary. Without create
// a missing extension dictionary answers eNullId (16) and a missing key
// eKeyNotFound; with create both are made, the entry as a new dictionary.
ErrorStatus extensionEntry(AcDbObjectId owner, const wchar_t* key, bool create, AcDbObjectId& entry);

}  // namespace acad::detail
