// The virtual slots for the 2D curves of hatch boundaries. Until the hatch
// transforms are part of the kernel, a run answers that it transformed
// nothing, and changes nothing.
#include "geotrans/GeoTrans.h"

bool TGeoTrans::DoTransLine(acad::AcGeLineSeg2d&, bool) { return false; }
bool TGeoTrans::DoTransCircle(acad::AcGeCircArc2d&, bool) { return false; }
bool TGeoTrans::DoTransEllipse(acad::AcGeEllipArc2d&, bool) { return false; }
