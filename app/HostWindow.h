// The host's windows as the kernel's parts reach them.
#pragma once

#include "platform/win/Types.h"

// The host's application frame window, found once and kept; the owner of the
// kernel's message boxes. Null while the host has no frame object.
win::HWND _GetAppFrameWindow();
