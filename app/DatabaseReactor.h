// The kernel's reactor on the databases of the open drawings: each drawing's
// load adds it to its database and its unload removes it. One instance while
// the kernel is loaded.
#pragma once

#include "platform/acad/DbDatabase.h"

class qorDatabaseReactor : public acad::AcDbDatabaseReactor {};
