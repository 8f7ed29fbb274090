// One record per application module used in the drawing: the entry of
// "qorModuls" under the module's code key.
#pragma once

#include <cstdint>

#include "objects/qorObjClass.h"

// The module's kind of data in this drawing; filed and returned as stored.
enum TqorDataType : std::uint8_t {};

class qorModul : public acad::AcDbObject {
 public:
  static constexpr const wchar_t* kClassName = L"qorModul";
  static constexpr const wchar_t* kDxfName = L"QORMODUL";
  // A drawing from a machine without the module shows no proxy warning for it.
  static constexpr int kProxyFlags = acad::kDisableProxyWarning;
  static constexpr std::uint32_t kCurrentVersionNumber = 3;
  QOR_DECLARE_MEMBERS(qorModul)

  std::int32_t get_ModulVersion() const;
  acad::ErrorStatus put_ModulVersion(std::int32_t version);
  TqorDataType get_DataType() const;
  acad::ErrorStatus put_DataType(TqorDataType type);
  acad::AcDbObjectId get_HauptNetz() const;
  acad::ErrorStatus put_HauptNetz(acad::AcDbObjectId id);
  acad::AcDbObjectId get_AnschlussNetz() const;
  acad::ErrorStatus put_AnschlussNetz(acad::AcDbObjectId id);

  // The record's key in its owner dictionary, looked up once and cached.
  const qorString& Get_Name();
  void Set_Name(qorString name);

 private:
  std::int32_t modulVersion_ = 0;
  TqorDataType dataType_{};
  acad::AcDbObjectId hauptNetz_;
  acad::AcDbObjectId anschlussNetz_;
  qorString name_;
};
