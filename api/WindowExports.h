// The end of an object flash, which the application shell installs as the
// flash timer's end procedure at start-up.
#pragma once

#include "platform/acad/AcArray.h"

// Unhighlights the objects in the flashing model's drawing and sends event
// 1039 to every running module of that drawing; nothing for a model that is
// gone by now.
void _FlashObjectEnd(void* model, const acad::AcDbObjectIdArray& ids);
