#include "platform/acad/DbScale.h"

#include <cmath>

#include "platform/acad/EntityFields.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbScale, L"AcDbScale")

namespace {
bool soundUnits(double units) { return std::isfinite(units) && units >= 0; }
}  // namespace

ErrorStatus AcDbScale::getScaleName(AcString& name) const {
  assertReadEnabled();
  name = name_.c_str();
  return eOk;
}

ErrorStatus AcDbScale::setScaleName(const wchar_t* name) { return detail::setField(this, name_, name ? name : L""); }

ErrorStatus AcDbScale::getPaperUnits(double& units) const {
  units = detail::readField(this, paperUnits_);
  return eOk;
}

ErrorStatus AcDbScale::setPaperUnits(double units) {
  if (!soundUnits(units)) return eInvalidInput;
  return detail::setField(this, paperUnits_, units);
}

ErrorStatus AcDbScale::getDrawingUnits(double& units) const {
  units = detail::readField(this, drawingUnits_);
  return eOk;
}

ErrorStatus AcDbScale::setDrawingUnits(double units) {
  if (!soundUnits(units)) return eInvalidInput;
  return detail::setField(this, drawingUnits_, units);
}

ErrorStatus AcDbScale::getScale(double& scale) const {
  assertReadEnabled();
  if (drawingUnits_ == 0) return eInvalidInput;
  scale = paperUnits_ / drawingUnits_;
  return eOk;
}

ErrorStatus AcDbScale::isTemporaryScale(bool& temporary) const {
  temporary = detail::readField(this, temporary_);
  return eOk;
}

ErrorStatus AcDbScale::setIsTemporaryScale(bool temporary) { return detail::setField(this, temporary_, temporary); }

ErrorStatus AcDbScale::isUnitScale(bool& unit) const {
  unit = detail::readField(this, unit_);
  return eOk;
}

ErrorStatus AcDbScale::setIsUnitScale(bool unit) { return detail::setField(this, unit_, unit); }

ErrorStatus AcDbScale::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeString(name_);
  filer->writeDouble(paperUnits_);
  filer->writeDouble(drawingUnits_);
  filer->writeBool(temporary_);
  filer->writeBool(unit_);
  return filer->filerStatus();
}

ErrorStatus AcDbScale::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readString(&name_);
  paperUnits_ = detail::readReal(filer);
  drawingUnits_ = detail::readReal(filer);
  temporary_ = detail::readFlag(filer);
  unit_ = detail::readFlag(filer);
  if (filer->filerStatus() == eOk && (!soundUnits(paperUnits_) || !soundUnits(drawingUnits_)))
    filer->setFilerStatus(eInvalidDwgFile);
  return filer->filerStatus();
}

ErrorStatus AcDbScale::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbScale");
  filer->writeInt16(70, 0);
  filer->writeString(300, name_);
  filer->writeDouble(140, paperUnits_);
  filer->writeDouble(141, drawingUnits_);
  filer->writeBool(290, unit_);
  return filer->filerStatus();
}

ErrorStatus AcDbScale::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbScale")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 300) name_ = item.text;
    if (item.code == 140) paperUnits_ = item.real;
    if (item.code == 141) drawingUnits_ = item.real;
    if (item.code == 290) unit_ = item.integer != 0;
  }
  if (filer->filerStatus() == eOk && (!soundUnits(paperUnits_) || !soundUnits(drawingUnits_))) return eInvalidDxfCode;
  return filer->filerStatus();
}

}  // namespace acad
