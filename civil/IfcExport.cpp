#include "civil/IfcExport.h"

void _BimCleanupExport(acad::AcApDocument*) {}
