/*
 * Holds a GUID, a scale list, Nas settings and two groups of numbers, and files them. The setters
 * store what they get without checking it. dwgOutFields writes a single layout, while dwgInFields
 * also follows older ones, taking in more fields as the version rises. The two must stay in step:
 * a field added to the writing needs a higher version number and a matching test in the reading.
 */
#include "objects/qorDbData.h"

#include <algorithm>

#include "platform/win/Guid.h"

using namespace acad;

QOR_DEFINE_MEMBERS(qorDbData)

qorString _MakeProjektGUID() {
  win::GUID guid{};
  wchar_t text[40] = {};
  // The text form has 38 characters and a closing null, which fits in 40. If either call fails,
  // the GUID is an empty string.
  if (win::CoCreateGuid(&guid) != win::kS_OK || win::StringFromGUID2(guid, text, 40) == 0) return qorString();
  // Through the ANSI copy: the text is stored as the interface hands it out.
  return qorString(qorString(text).GetNarrow());
}

// A new object starts with a GUID of its own; dwgInFields replaces it with the filed one from
// version 1 on.
qorDbData::qorDbData() : projektGuid_(_MakeProjektGUID()) {}

const qorString& qorDbData::Get_ProjektGUID() const {
  assertReadEnabled();
  return projektGuid_;
}

bool qorDbData::ResetProjektGUID() {
  assertWriteEnabled();
  projektGuid_ = _MakeProjektGUID();
  return true;
}

const qorString& qorDbData::Get_ScaleList() const {
  assertReadEnabled();
  return scaleList_;
}

bool qorDbData::Set_ScaleList(qorString scaleList) {
  assertWriteEnabled();
  scaleList_ = std::move(scaleList);
  return true;
}

const qorString& qorDbData::Get_NasParams() const {
  assertReadEnabled();
  return nasParams_;
}

bool qorDbData::Set_NasParams(qorString params) {
  assertWriteEnabled();
  nasParams_ = std::move(params);
  return true;
}

bool qorDbData::Get_NasActive() const {
  assertReadEnabled();
  return nasActive_;
}

bool qorDbData::Set_NasActive(bool active) {
  assertWriteEnabled();
  nasActive_ = active;
  return true;
}

bool qorDbData::Get_NasStatic() const {
  assertReadEnabled();
  return nasStatic_;
}

bool qorDbData::Set_NasStatic(bool isStatic) {
  assertWriteEnabled();
  nasStatic_ = isStatic;
  return true;
}

bool qorDbData::Get_LCrsEnvelope(double& value1, double& value2, double& value3, double& value4) const {
  assertReadEnabled();
  value1 = lcsEnvelope_[0];
  value2 = lcsEnvelope_[1];
  value3 = lcsEnvelope_[2];
  value4 = lcsEnvelope_[3];
  return true;
}

bool qorDbData::Set_LCrsEnvelope(double value1, double value2, double value3, double value4) {
  assertWriteEnabled();
  lcsEnvelope_[0] = value1;
  lcsEnvelope_[1] = value2;
  lcsEnvelope_[2] = value3;
  lcsEnvelope_[3] = value4;
  return true;
}

bool qorDbData::Get_LCrsParams(double& value1, double& value2, double& value3, double& value4, double& value5) const {
  assertReadEnabled();
  double* out[5] = {&value1, &value2, &value3, &value4, &value5};
  for (int i = 0; i < 5; ++i) *out[i] = lcsParams_[i];
  return true;
}

bool qorDbData::Set_LCrsParams(double value1, double value2, double value3, double value4, double value5) {
  assertWriteEnabled();
  const double in[5] = {value1, value2, value3, value4, value5};
  std::copy(in, in + 5, lcsParams_);
  return true;
}

ErrorStatus qorDbData::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const ErrorStatus status = _QorDwgOutBegin(this, filer, kCurrentVersionNumber);
  if (status != eOk) return status;
  _QorWriteString(filer, projektGuid_);
  filer->writeUInt8(reservedByte_);
  _QorWriteString(filer, reservedText1_);
  filer->writeBool(nasActive_);
  _QorWriteString(filer, nasParams_);
  filer->writeBool(nasStatic_);
  for (double value : lcsEnvelope_) filer->writeDouble(value);
  // The fifth number is filed last, behind the scale list, because older layouts hold just four
  // here.
  for (int i = 0; i < 4; ++i) filer->writeDouble(lcsParams_[i]);
  for (std::uint32_t value : reservedNumbers_) filer->writeUInt32(value);
  _QorWriteString(filer, reservedText2_);
  _QorWriteString(filer, scaleList_);
  filer->writeDouble(lcsParams_[4]);
  return filer->filerStatus();
}

ErrorStatus qorDbData::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  const ErrorStatus status = _QorDwgInBegin(this, filer, kCurrentVersionNumber, version);
  if (status != eOk) return status;
  if (version == 1) {
    // Version 1 filed the GUID last.
    filer->readUInt8(&reservedByte_);
    _QorReadString(filer, reservedText1_);
    _QorReadString(filer, projektGuid_);
  }
  if (version >= 2) {
    _QorReadString(filer, projektGuid_);
    filer->readUInt8(&reservedByte_);
    _QorReadString(filer, reservedText1_);
    // Versions 2 to 8 carry one more byte here; it is read and dropped so that the fields after it
    // are not shifted.
    if (version <= 8) {
      std::uint8_t dropped = 0;
      filer->readUInt8(&dropped);
    }
    // If the flags cannot be read, nasActive_ falls back to true and nasStatic_ to false.
    if (filer->readBool(&nasActive_) != eOk) nasActive_ = true;
    _QorReadString(filer, nasParams_);
  }
  // Below version 3 the condition ends before the read, and nasStatic_ keeps the value it had.
  if (version >= 3 && filer->readBool(&nasStatic_) != eOk) nasStatic_ = false;
  if (version >= 4)
    for (double& value : lcsEnvelope_) filer->readDouble(&value);
  if (version >= 5)
    for (int i = 0; i < 4; ++i) filer->readDouble(&lcsParams_[i]);
  if (version >= 6)
    for (std::uint32_t& value : reservedNumbers_) filer->readUInt32(&value);
  if (version >= 7) _QorReadString(filer, reservedText2_);
  if (version >= 8) _QorReadString(filer, scaleList_);
  // A version 8 record thus yields the fields up to the scale list and leaves the fifth number as
  // it was; version 9 reads the same, but without the dropped byte.
  if (version >= 10) filer->readDouble(&lcsParams_[4]);
  return filer->filerStatus();
}
