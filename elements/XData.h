// The kernel's extended data on drawing objects, under the registered
// application name "qor".
#pragma once

#include "foundation/qorString.h"

namespace acad {
class AcDbDatabase;
}

// Adds the application name to the drawing's application-name table unless it
// is there; a refusal of the host is reported ("%s: unable to add RegApp (%s)").
void RegisterqorApp(acad::AcDbDatabase* database, const qorString& name);
