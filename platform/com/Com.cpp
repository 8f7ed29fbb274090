#include "platform/com/Com.h"

namespace com {

namespace {

thread_local int initialisations = 0;

}  // namespace

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, 0); }

HRESULT CoInitializeEx(void* /*reserved*/, DWORD /*model*/) { return initialisations++ == 0 ? S_OK : S_FALSE; }

// An unmatched call changes nothing, as the system ignores it.
void CoUninitialize() {
  if (initialisations > 0) --initialisations;
}

int CoInitializeCount() { return initialisations; }

void ComIssueError(HRESULT result) { throw ComError(result); }

}  // namespace com
