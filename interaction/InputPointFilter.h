// The cursor watch of an application module's input event: every new computed
// point goes to the module instance that waits for input. Made by the input
// event, which registers it with the host and revokes it again.
#pragma once

#include "foundation/qorModulCodes.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/InputPoints.h"

class qorInputPointFilter : public acad::AcEdInputPointFilter {
 public:
  explicit qorInputPointFilter(TqorModul kind) : kind_(kind) {}

  acad::ErrorStatus processInputPoint(const acad::AcEdInputPoint& input,
                                      acad::AcEdInputPointFilterResult& output) override;

  acad::AcGePoint3d GetLastPoint() const { return lastPoint_; }
  acad::AcDbObjectIdArray GetPickedEntities() const { return picked_; }

 private:
  TqorModul kind_;
  acad::AcGePoint3d lastPoint_;
  acad::AcDbObjectIdArray picked_;
};
