// The kernel's list of the hatch patterns it knows. Modules select patterns by
// index: an entry's position counted from 1, 0 for no pattern. The list is
// process-wide, only grows and keeps its entries while the kernel is loaded,
// so an index once handed out stays valid.
#pragma once

#include "foundation/qorString.h"

// The form in which the list holds keys and the kernel names pattern files:
// "," made "_", then "/" made "-", then "%" made "Proz".
qorString _HatchKeyToFileName(qorString key);
// The index of the key of category and name (in file-name form), compared
// without regard to case; 0 when absent, unless add is set: then the key is
// appended and its new index returned.
int _HatchFindPattern(qorString category, qorString name, bool add);
int _HatchGetHatchDefCount();
