/*
 * Holds a module's version number, data type and two object ids, and files them with the drawing.
 * The accessors assert the matching open mode before they touch a field. dwgOutFields and
 * dwgInFields must keep the same field order, because DXF filing runs through this pair too. The
 * name is not filed: it is the record's key in the owner dictionary.
 */
#include "objects/qorModul.h"

using namespace acad;

QOR_DEFINE_MEMBERS(qorModul)

std::int32_t qorModul::get_ModulVersion() const {
  assertReadEnabled();
  return modulVersion_;
}
ErrorStatus qorModul::put_ModulVersion(std::int32_t version) {
  assertWriteEnabled();
  modulVersion_ = version;
  return eOk;
}
TqorDataType qorModul::get_DataType() const {
  assertReadEnabled();
  return dataType_;
}
ErrorStatus qorModul::put_DataType(TqorDataType type) {
  assertWriteEnabled();
  dataType_ = type;
  return eOk;
}
AcDbObjectId qorModul::get_HauptNetz() const {
  assertReadEnabled();
  return hauptNetz_;
}
ErrorStatus qorModul::put_HauptNetz(AcDbObjectId id) {
  assertWriteEnabled();
  hauptNetz_ = id;
  return eOk;
}
AcDbObjectId qorModul::get_AnschlussNetz() const {
  assertReadEnabled();
  return anschlussNetz_;
}
ErrorStatus qorModul::put_AnschlussNetz(AcDbObjectId id) {
  assertWriteEnabled();
  anschlussNetz_ = id;
  return eOk;
}

const qorString& qorModul::Get_Name() { return _QorGetNameInOwner(this, name_, L"Modul", L"qorModul::Get_Name"); }

// Replaces only the cached text; the dictionary key stays as it is. An empty name makes the next
// Get_Name look the key up again.
void qorModul::Set_Name(qorString name) { name_ = std::move(name); }

ErrorStatus qorModul::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const ErrorStatus status = _QorDwgOutBegin(this, filer, kCurrentVersionNumber);
  if (status != eOk) return status;
  filer->writeInt32(modulVersion_);
  filer->writeUInt8(dataType_);
  filer->writeSoftPointerId(hauptNetz_);
  filer->writeSoftPointerId(anschlussNetz_);
  return filer->filerStatus();
}

ErrorStatus qorModul::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  const ErrorStatus status = _QorDwgInBegin(this, filer, kCurrentVersionNumber, version);
  if (status != eOk) return status;
  if (version >= 1) filer->readInt32(&modulVersion_);
  // Each format version added fields at the end, so a version 2 record stops after the type and
  // both ids keep their present values.
  if (version >= 2) {
    std::uint8_t type = 0;
    filer->readUInt8(&type);
    dataType_ = static_cast<TqorDataType>(type);
  }
  if (version >= 3) {
    filer->readSoftPointerId(&hauptNetz_);
    filer->readSoftPointerId(&anschlussNetz_);
  }
  return filer->filerStatus();
}
