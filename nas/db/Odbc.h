#pragma once
// The ODBC headers, without the BOOL macro unixODBC defines in passing: it
// would rename the platform layer's own BOOL type in every file after it.

#include <sql.h>
#include <sqlext.h>

#undef BOOL
