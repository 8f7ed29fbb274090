// The drawing's project settings: the entry "QORPROJSETVARS" of the dictionary
// "qorProjSetVars". The project folders are lines "key=folder" separated by
// "\r\n".
#pragma once

#include <cstdint>

#include "objects/qorObjClass.h"

class qorProjSetVars : public acad::AcDbObject {
 public:
  static constexpr const wchar_t* kClassName = L"qorProjSetVars";
  // Mixed case, unlike the other classes.
  static constexpr const wchar_t* kDxfName = L"qorProjSetVars";
  static constexpr int kProxyFlags = acad::kNoOperation;
  static constexpr std::uint32_t kCurrentVersionNumber = 2;
  QOR_DECLARE_MEMBERS(qorProjSetVars)

  // The folder of the first line whose key equals the key exactly; empty for none.
  qorString Get_ProjTempDir(qorString key) const;
  // Replaces the folder of the key's line, or appends a line key=folder.
  bool Set_ProjTempDir(qorString key, qorString folder);
  const qorString& Get_ProjNote() const;
  bool Set_ProjNote(qorString note);

 private:
  qorString projTempDir_;
  qorString projNote_;
};
