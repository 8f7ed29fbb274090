/*
 * Holds the version number of a user class's definition and files it as the record's one field.
 */
#include "objects/qorClass.h"

using namespace acad;

QOR_DEFINE_MEMBERS(qorClass)

std::int32_t qorClass::get_Version() const {
  assertReadEnabled();
  return version_;
}

ErrorStatus qorClass::put_Version(std::int32_t version) {
  assertWriteEnabled();
  version_ = version;
  return eOk;
}

ErrorStatus qorClass::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const ErrorStatus status = _QorDwgOutBegin(this, filer, kCurrentVersionNumber);
  if (status != eOk) return status;
  filer->writeInt32(version_);
  return filer->filerStatus();
}

ErrorStatus qorClass::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  const ErrorStatus status = _QorDwgInBegin(this, filer, kCurrentVersionNumber, version);
  if (status != eOk) return status;
  // Here version is the layout of the filed record and version_ the number it carries; layout 0
  // carries none and leaves version_ as it was.
  if (version >= 1) filer->readInt32(&version_);
  return filer->filerStatus();
}
