#include "app/ApiTrace.h"

void _ApiTraceInt(acad::AcApDocument*, const char*, const void*, int) {}
