// The virtual slots that the element transforms of the drawing walk fill.
// Until those are part of the kernel, a run answers that it transformed
// nothing, and changes nothing.
#include "geotrans/GeoTrans.h"

bool TGeoTrans::DoTransLine(acad::AcApDocument*, acad::AcDbEntity*, bool) { return false; }
bool TGeoTrans::DoTransLine(acad::AcGeLineSeg2d&, bool) { return false; }
bool TGeoTrans::DoTransCircle(acad::AcApDocument*, acad::AcDbEntity*, bool) { return false; }
bool TGeoTrans::DoTransCircle(acad::AcGeCircArc2d&, bool) { return false; }
bool TGeoTrans::DoTransEllipse(acad::AcApDocument*, acad::AcDbEntity*, bool) { return false; }
bool TGeoTrans::DoTransEllipse(acad::AcGeEllipArc2d&, bool) { return false; }
