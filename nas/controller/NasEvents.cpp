#include "nas/controller/NasEvents.h"

void _NasOnViewportAppended(acad::AcApDocument*, acad::AcDbObjectId) {}
void _NasOnViewportErased(acad::AcApDocument*, acad::AcDbObjectId) {}
void _NasOnEntityEvent(acad::AcApDocument*, acad::AcDbObjectId) {}
void _NasOnUndoRedo(acad::AcApDocument*, bool) {}
void _NasSuspend(acad::AcApDocument*) {}
void _NasResume(acad::AcApDocument*) {}
