#include "platform/com/Com.h"

#include "platform/win/Journal.h"

namespace com {

namespace {

thread_local int initialisations = 0;

}  // namespace

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, 0); }

// The journal notes the thread's first initialisation and its last
// uninitialisation, where COM starts and ends for it; nested pairs change
// nothing there.
HRESULT CoInitializeEx(void* /*reserved*/, DWORD /*model*/) {
  if (initialisations++ > 0) return S_FALSE;
  win::Journal::note(L"COM initialised");
  return S_OK;
}

// An unmatched call changes nothing, as the system ignores it.
void CoUninitialize() {
  if (initialisations > 0 && --initialisations == 0) win::Journal::note(L"COM uninitialised");
}

int CoInitializeCount() { return initialisations; }

void ComIssueError(HRESULT result) { throw ComError(result); }

}  // namespace com
