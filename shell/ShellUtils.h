// Small utilities that several parts of the kernel share: the program-wide wait
// cursor, the upper-case copy of a text and the text of a host input result.
#pragma once

#include "foundation/qorString.h"
#include "platform/win/Cursor.h"

// Shows the wait cursor and keeps the one it replaced. Begin and end come in
// pairs; nested pairs put the cursors back in reverse order.
void _BeginWaitCursor();
// Shows the cursor kept last and answers the one it replaced; without a begin,
// null and no change.
win::HCURSOR _EndWaitCursor();

qorString _MakeUpper(qorString text);

// "Error: Ok!" for RTNORM, the C run time's text of the current error number for
// RTERROR (when it is set), and so on; "Error: Unknown error!" for other codes.
qorString _AdsErrorText(int code);
