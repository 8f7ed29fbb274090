// Hatch-pattern keys: a pattern's category travels with its name as
// category + "--" + name (the name alone for no category), not in brackets as
// the categories of fonts, line styles and symbols do. A key splits at its last
// "--"; one at the very start is part of the name.
#pragma once

#include "foundation/qorString.h"

qorString _HatchMakeKey(qorString category, qorString name);
qorString _HatchKeyGetName(qorString key);
// A key without a category part belongs to "System" when the kernel's pattern
// list holds it under "System", else to "benutzerdefiniert".
qorString _HatchKeyGetKategorie(qorString key);
