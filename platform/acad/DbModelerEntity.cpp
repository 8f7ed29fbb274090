#include "platform/acad/DbModelerEntity.h"

#include "platform/acad/ModelerBody.h"

namespace acad::detail {

ModelerEntity::ModelerEntity() : body_(std::make_unique<ModelerBody>()) {}
ModelerEntity::~ModelerEntity() = default;

bool ModelerEntity::isNull() const {
  assertReadEnabled();
  return body_->isNull();
}

std::string ModelerEntity::shapeText() const {
  assertReadEnabled();
  return body_->text();
}

ErrorStatus ModelerEntity::setShapeText(const std::string& text) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  ModelerBody read;
  const ErrorStatus status = read.setText(text, true);
  if (status != eOk) return status;
  if (!read.isNull() && !isBodyOfClass(read)) return eInvalidInput;
  assertWriteEnabled();
  body_->shape = read.shape;
  return eOk;
}

ErrorStatus ModelerEntity::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  return body_->extents(extents);
}

ErrorStatus ModelerEntity::transformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  return body_->transform(transform);
}

ErrorStatus ModelerEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  return body_->fileOut(filer);
}

ErrorStatus ModelerEntity::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  const ErrorStatus read = body_->fileIn(filer);
  if (read != eOk) return read;
  return body_->isNull() || isBodyOfClass(*body_) ? eOk : eInvalidDwgFile;
}

ErrorStatus ModelerEntity::combineWith(BoolOperType operation, ModelerEntity* other, OperandCheck check) {
  if (!other || other == this) return eInvalidInput;
  if (!isWriteEnabled() || !other->isWriteEnabled()) return eNotOpenForWrite;
  if (body_->isNull() || other->body_->isNull()) return eInvalidInput;
  ErrorStatus status = check ? check(*body_, *other->body_) : eOk;
  if (status != eOk) return status;
  TopoDS_Shape result;
  status = combined(body_->shape, other->body_->shape, operation, result);
  if (status != eOk) return status;
  assertWriteEnabled();
  other->assertWriteEnabled();
  body_->shape = result;
  other->body_->clear();
  return eOk;
}

}  // namespace acad::detail
