/*
 * Small shell helpers: a stack of replaced cursors, upper-casing and texts for host result codes.
 */
#include "shell/ShellUtils.h"

#include <cerrno>
#include <cstring>
#include <deque>

namespace {

// The cursors the wait cursor replaced, the latest last.
std::deque<win::HCURSOR> replacedCursors;

}  // namespace

// SetCursor returns the cursor it replaces; pushing that one lets begin and end calls nest.
void _BeginWaitCursor() { replacedCursors.push_back(win::SetCursor(win::LoadCursorW(nullptr, win::IDC_WAIT))); }

win::HCURSOR _EndWaitCursor() {
  // An end without a begin leaves the cursor alone.
  if (replacedCursors.empty()) return nullptr;
  // The result is the cursor shown until now, not the restored one.
  const win::HCURSOR replaced = win::SetCursor(replacedCursors.back());
  replacedCursors.pop_back();
  return replaced;
}

qorString _MakeUpper(qorString text) {
  text.MakeUpper();
  return text;
}

qorString _AdsErrorText(int code) {
  switch (code) {
    case 5100:
      return L"Error: Ok!";
    // errno is read at the time of this call.
    case -5001:
      // The run time's texts are plain ASCII.
      return errno > 0 ? qorString(std::strerror(errno)) : qorString(L"Error: Unknown error! (RTERROR)");
    case -5002:
      return L"Error: Command canceled!";
    case -5003:
      return L"Error: Request is invalid!";
    case -5004:
      return L"Error: AutoLISP communication failed!";
    case -5005:
      return L"Error: Keyword or arbitrary text entered!";
    case -5008:
      return L"Error: Input too large for buffer!";
    default:
      return L"Error: Unknown error!";
  }
}
