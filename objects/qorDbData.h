// The one record of per-drawing project data: the entry "QORDBDATA" of the
// dictionary "qorDbData". It has grown over ten format versions; reading takes
// every one of them, writing always gives the current one.
#pragma once

#include <cstdint>

#include "objects/qorObjClass.h"

class qorDbData : public acad::AcDbObject {
 public:
  static constexpr const wchar_t* kClassName = L"qorDbData";
  static constexpr const wchar_t* kDxfName = L"QORDBDATA";
  static constexpr int kProxyFlags = acad::kNoOperation;
  static constexpr std::uint32_t kCurrentVersionNumber = 10;
  QOR_DECLARE_MEMBERS(qorDbData)

  // A new record carries a new project GUID (empty when none can be made).
  qorDbData();

  const qorString& Get_ProjektGUID() const;
  bool ResetProjektGUID();
  const qorString& Get_ScaleList() const;
  bool Set_ScaleList(qorString scaleList);

  // The cadastral import's settings and the local coordinate system's envelope
  // and parameters, in record order; setters record the change for undo.
  const qorString& Get_NasParams() const;
  bool Set_NasParams(qorString params);
  bool Get_NasActive() const;
  bool Set_NasActive(bool active);
  bool Get_NasStatic() const;
  bool Set_NasStatic(bool isStatic);
  bool Get_LCrsEnvelope(double& value1, double& value2, double& value3, double& value4) const;
  bool Set_LCrsEnvelope(double value1, double value2, double value3, double value4);
  bool Get_LCrsParams(double& value1, double& value2, double& value3, double& value4, double& value5) const;
  bool Set_LCrsParams(double value1, double value2, double value3, double value4, double value5);

 private:
  qorString projektGuid_;
  qorString reservedText1_;
  qorString reservedText2_;
  std::uint8_t reservedByte_ = 0;
  std::uint32_t reservedNumbers_[3] = {300000, 1000000, 300000};
  bool nasActive_ = true;
  bool nasStatic_ = false;
  qorString nasParams_;
  double lcsEnvelope_[4] = {};
  double lcsParams_[5] = {};
  qorString scaleList_;
};

// A new GUID's braced text in the ANSI code page; empty when none can be made.
qorString _MakeProjektGUID();
