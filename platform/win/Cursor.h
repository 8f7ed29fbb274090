// The mouse cursor: the system's cursors by identifier and the one shown. The
// arrow is shown at start; nothing is drawn.
#pragma once

#include "platform/win/Types.h"

namespace win {

struct HICON__;
using HCURSOR = HICON__*;

// The system cursors' identifiers, as Windows numbers them.
inline const wchar_t* const IDC_ARROW = reinterpret_cast<const wchar_t*>(32512);
inline const wchar_t* const IDC_WAIT = reinterpret_cast<const wchar_t*>(32514);

// A system cursor for a null instance and a known identifier; null otherwise
// (the stand-in has no cursor resources of modules).
HCURSOR LoadCursorW(HINSTANCE instance, const wchar_t* name);
// Shows the cursor (null hides it) and answers the one shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

}  // namespace win
