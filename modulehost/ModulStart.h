// Starting and stopping an application module in one document, on top of the
// module host and the module instances. Documents that a module opened from
// this one (their models carry it as attached document) are stopped and
// closed with it.
#pragma once

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"

namespace acad {
class AcApDocument;
}

class TModulInstance;

// True when the module runs in the document afterwards. A module that runs
// already only gets its ribbon tab activated. The name is the tool's for kind
// 19 and ignored otherwise.
bool _StartApp(acad::AcApDocument* document, TqorModul kind, qorString name);
// True when a running module was stopped. With close, a document that was
// itself opened from another one closes when its last module has stopped.
bool _StopApp(acad::AcApDocument* document, TqorModul kind, bool close);
// Stops the module of the instance in the document: the attached documents'
// instances of the kind, its dependent modules, its exit, then its commands
// are freed. The result of the exit; false when the instance is not active.
bool _StopModulInstance(acad::AcApDocument* document, TModulInstance* instance);
// Closes the document without a question when its data is save-locked;
// "error closing dwg (%s)" when the host refuses.
void _CloseDocument(acad::AcApDocument* document);
