#include "elements/DrawingConversions.h"

// The kernel's text-leader elements are not built yet, so a drawing holds
// none of them and nothing is adapted. Polygons are converted with their kind
// (elements/Polygon).

int _ConvertLeaderType(acad::AcApDocument*, bool) { return 0; }

int _ConvertLeaderPos(acad::AcApDocument*, bool) { return 0; }
