#include "objects/qorProjSetVars.h"

#include "foundation/qorUtils.h"

using namespace acad;

QOR_DEFINE_MEMBERS(qorProjSetVars)

qorString qorProjSetVars::Get_ProjTempDir(qorString key) const {
  assertReadEnabled();
  qorString folder;
  _GetKeyValue(projTempDir_, key, folder);
  return folder;
}

bool qorProjSetVars::Set_ProjTempDir(qorString key, qorString folder) {
  assertWriteEnabled();
  _SetKeyValue(projTempDir_, key, folder, true);
  return true;
}

const qorString& qorProjSetVars::Get_ProjNote() const {
  assertReadEnabled();
  return projNote_;
}

bool qorProjSetVars::Set_ProjNote(qorString note) {
  assertWriteEnabled();
  projNote_ = std::move(note);
  return true;
}

ErrorStatus qorProjSetVars::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const ErrorStatus status = _QorDwgOutBegin(this, filer, kCurrentVersionNumber);
  if (status != eOk) return status;
  _QorWriteString(filer, projTempDir_);
  _QorWriteString(filer, projNote_);
  return filer->filerStatus();
}

ErrorStatus qorProjSetVars::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  const ErrorStatus status = _QorDwgInBegin(this, filer, kCurrentVersionNumber, version);
  if (status != eOk) return status;
  if (version >= 1) _QorReadString(filer, projTempDir_);
  if (version >= 2) _QorReadString(filer, projNote_);
  return filer->filerStatus();
}
