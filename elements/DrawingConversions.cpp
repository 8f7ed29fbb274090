#include "elements/DrawingConversions.h"

// The kernel's polygon and text-leader elements are not built yet, so a
// drawing holds none of them and nothing is adapted.
int _ConvertPoly2D3D(acad::AcApDocument*, bool) { return 0; }

int _ConvertLeaderType(acad::AcApDocument*, bool) { return 0; }

int _ConvertLeaderPos(acad::AcApDocument*, bool) { return 0; }
