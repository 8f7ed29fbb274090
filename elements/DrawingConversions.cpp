#include "elements/DrawingConversions.h"

// The kernel's polygon elements are not built yet, so a drawing holds none
// of them and nothing is adapted. The text leaders' conversions live with the
// leaders (TextLeader.cpp).
int _ConvertPoly2D3D(acad::AcApDocument*, bool) { return 0; }
