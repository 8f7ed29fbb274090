// Notices of a document: the notice log of its data, the command line and the
// warning sound. A notice with the command-line flag is informational (shown,
// no sound); one without it is a warning (logged, then the warning sound when
// sounds are on, also when the log dropped it as a repetition).
#pragma once

#include "foundation/qorString.h"

namespace acad {
class AcApDocument;
}

// Into the document's data when it has data already; otherwise a time-stamped
// trace on the command line, and no data is made for it.
void _NoticeOut(acad::AcApDocument* document, const qorString& message, bool commandLine);
void _NoticeListClear(acad::AcApDocument* document);
// A copy of the document's notice log; empty for a null document.
qorString _NoticeListGet(acad::AcApDocument* document);
