// The drawing's annotation scales, as the host variables need them.
#pragma once

namespace acad {
class AcDbDatabase;
class AcDbAnnotationScale;
}  // namespace acad

// A new copy of the first annotation scale of the drawing whose factor (paper
// units / drawing units) equals the given one within 1e-8; null when there is
// none. The caller deletes it.
acad::AcDbAnnotationScale* _GetAnnotationScaleByCustomScale(acad::AcDbDatabase* database, double factor);
