// The trace hook at the end of the kernel's operations. It does nothing: it is
// the one place a trace of every call could be switched on.
#pragma once

namespace acad {
class AcApDocument;
}

void _ApiTraceInt(acad::AcApDocument* document, const char* name, const void* value, int result);
