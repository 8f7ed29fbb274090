// The host's line-type dialog. The stand-in shows nothing: it answers from the
// scripted input (Editor.h), one answer per choice.
#pragma once

#include "platform/acad/DbObjectId.h"

namespace acad {

// Lets the operator choose a line type of the current document's drawing,
// the one of oldLinetype preselected. An answer names a record of its
// line-type table (without case); "ByLayer" and "ByBlock" only when
// includeByBlockByLayer is set. A name the dialog does not offer asks again;
// a cancel or no answer closes it without a choice (false, newLinetype null).
// On a choice newName is a new text the caller frees with acutDelString.
bool acedLinetypeDialog(AcDbObjectId oldLinetype, bool includeByBlockByLayer, wchar_t*& newName,
                        AcDbObjectId& newLinetype);

// What the dialog was opened with last (for tests).
struct LinetypeDialogCall {
  AcDbObjectId oldLinetype;
  bool includeByBlockByLayer = false;
  int calls = 0;
};
const LinetypeDialogCall& acadLastLinetypeDialogCall();

}  // namespace acad
