#include "objects/qorVar.h"

using namespace acad;

QOR_DEFINE_MEMBERS(qorVar)

std::int32_t qorVar::get_Int() const {
  assertReadEnabled();
  return int_;
}

ErrorStatus qorVar::put_Int(std::int32_t value) {
  assertWriteEnabled();
  int_ = value;
  return eOk;
}

const qorString& qorVar::get_String() const {
  assertReadEnabled();
  return string_;
}

ErrorStatus qorVar::put_String(qorString value) {
  assertWriteEnabled();
  string_ = std::move(value);
  return eOk;
}

ErrorStatus qorVar::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const ErrorStatus status = _QorDwgOutBegin(this, filer, kCurrentVersionNumber);
  if (status != eOk) return status;
  filer->writeInt32(int_);
  _QorWriteString(filer, string_);
  return filer->filerStatus();
}

ErrorStatus qorVar::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  const ErrorStatus status = _QorDwgInBegin(this, filer, kCurrentVersionNumber, version);
  if (status != eOk) return status;
  if (version >= 1) filer->readInt32(&int_);
  if (version >= 2) _QorReadString(filer, string_);
  return filer->filerStatus();
}
