// A viewport of a layout: its frame in paper space and the view of model space
// it shows (view direction, target, twist, centre and height of the view).
#pragma once

#include <memory>
#include <string>

#include "platform/acad/DbEntity.h"

namespace acad {

class AcDbAnnotationScale;

class AcDbViewport : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbViewport)

  AcGePoint3d centerPoint() const;
  ErrorStatus setCenterPoint(const AcGePoint3d& point);
  double width() const;
  ErrorStatus setWidth(double width);
  double height() const;
  ErrorStatus setHeight(double height);
  // The view of model space, in display coordinates.
  AcGePoint2d viewCenter() const;
  ErrorStatus setViewCenter(const AcGePoint2d& point);
  double viewHeight() const;
  ErrorStatus setViewHeight(double height);
  AcGeVector3d viewDirection() const;
  // eInvalidInput for a zero vector.
  ErrorStatus setViewDirection(const AcGeVector3d& direction);
  AcGePoint3d viewTarget() const;
  ErrorStatus setViewTarget(const AcGePoint3d& target);
  double twistAngle() const;
  ErrorStatus setTwistAngle(double angle);
  double lensLength() const;
  ErrorStatus setLensLength(double length);
  // The viewport's number in its layout (1 for the layout's own).
  int16_t number() const;
  ErrorStatus setNumber(int16_t number);
  bool isOn() const;
  ErrorStatus setOn();
  ErrorStatus setOff();
  bool isLocked() const;
  ErrorStatus setLocked();
  ErrorStatus setUnlocked();
  // Paper units per model unit: the frame's height over the view's height.
  // Setting it changes the view's height; eInvalidInput for a scale that is
  // not above 0 and for a frame of no height.
  double customScale() const;
  ErrorStatus setCustomScale(double scale);
  // The annotation scale of the viewport: a copy the caller deletes, null
  // when none was set. Setting keeps a copy (eInvalidInput for null).
  AcDbAnnotationScale* annotationScale() const;
  ErrorStatus setAnnotationScale(const AcDbAnnotationScale* scale);
  // A clip outline other than the frame: an entity of the same drawing
  // (eInvalidInput otherwise, or for the viewport itself); the null id takes
  // it away. Clipping by it is on or off apart from the entity.
  AcDbObjectId nonRectClipEntityId() const;
  ErrorStatus setNonRectClipEntityId(AcDbObjectId entity);
  bool isNonRectClipOn() const;
  ErrorStatus setNonRectClipOn();
  ErrorStatus setNonRectClipOff();

  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcGePoint3d center_;
  double width_ = 0, height_ = 0, viewHeight_ = 1, twist_ = 0, lens_ = 50;
  AcGePoint2d viewCenter_;
  AcGeVector3d direction_ = AcGeVector3d::kZAxis;
  AcGePoint3d target_;
  int16_t number_ = 2;
  bool on_ = true, locked_ = false;
  // The annotation scale by name and units; no name: none.
  std::wstring annoName_;
  double annoPaper_ = 1, annoDrawing_ = 1;
  AcDbObjectId clipEntity_;
  bool clipOn_ = false;
};

}  // namespace acad
