#include "platform/acad/InputPoints.h"

#include <memory>

#include "platform/acad/Documents.h"
#include "platform/acad/SelectionGeometry.h"

namespace acad {

ErrorStatus AcEdInputPointManager::registerPointFilter(AcEdInputPointFilter* filter) {
  if (!filter) return eInvalidInput;
  if (filter_) return eDuplicateKey;
  filter_ = filter;
  return eOk;
}

ErrorStatus AcEdInputPointManager::revokePointFilter() {
  if (!filter_) return eNotApplicable;
  filter_ = nullptr;
  return eOk;
}

ErrorStatus AcEdInputPointManager::turnOnForcedPick() {
  ++forcedPicks_;
  return eOk;
}

ErrorStatus AcEdInputPointManager::turnOffForcedPick() {
  if (forcedPicks_ == 0) return eNotApplicable;
  --forcedPicks_;
  return eOk;
}

void AcEdInputPointManager::moveCursor(const AcGePoint3d& point) {
  AcEdInputPoint input;
  input.document_ = document_;
  input.computed_ = true;
  input.computedPoint_ = input.rawPoint_ = point;
  if (forcedPicks_ > 0 && document_) input.picked_ = detail::entitiesUnderAperture(document_->database(), point);
  AcEdInputPointFilterResult result;
  result.newPoint_ = point;
  if (filter_) filter_->processInputPoint(input, result);
  cursor_ = result.newPoint_;
}

AcEdInputPointManager* AcApDocument::inputPointManager() {
  if (!inputPoints_) inputPoints_ = std::make_shared<AcEdInputPointManager>(this);
  return inputPoints_.get();
}

}  // namespace acad
