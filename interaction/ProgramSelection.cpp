#include "interaction/ProgramSelection.h"

void _SelectionListGet(acad::AcDbObjectIdArray& ids, acad::AcDbDatabase*) { ids.setLogicalLength(0); }
