#include "elements/AnnotationScales.h"

#include <memory>

#include "elements/GeometryMath.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbDatabase.h"

using acad::AcDbAnnotationScale;

AcDbAnnotationScale* _GetAnnotationScaleByCustomScale(acad::AcDbDatabase* database, double factor) {
  acad::AcDbObjectContextManager* manager = database ? database->objectContextManager() : nullptr;
  acad::AcDbObjectContextCollection* scales =
      manager ? manager->contextCollection(acad::ACDB_ANNOTATIONSCALES_COLLECTION) : nullptr;
  if (!scales) return nullptr;
  const std::unique_ptr<acad::AcDbObjectContextCollectionIterator> it(scales->newIterator());
  for (it->start(); !it->done(); it->next()) {
    acad::AcDbObjectContext* context = nullptr;
    if (it->getContext(context) != acad::eOk) continue;
    std::unique_ptr<AcDbAnnotationScale> scale(AcDbAnnotationScale::cast(context));
    if (!scale) {
      delete context;
      continue;
    }
    double drawingUnits = 0, paperUnits = 0;
    if (scale->getDrawingUnits(drawingUnits) != acad::eOk || scale->getPaperUnits(paperUnits) != acad::eOk) continue;
    // Drawing units of zero give the factor 1.
    const double own = _ValIsZero(drawingUnits) ? 1 : paperUnits / drawingUnits;
    if (_ValIsEqual(own, factor)) return scale.release();
  }
  return nullptr;
}
