// The application-module host as the rest of the kernel calls it: exiting a
// module, the module events of document activation, and stopping a module in a
// document.
//
// The table of loaded module libraries is not kept yet: no module library is
// loaded, so an exit finds no library and answers false, and no event reaches
// a module.
#pragma once

using ModelHandle = void*;

namespace acad {
class AcApDocument;
}

class TModulInstance;

// The result of the module's ModulExit; false when its library is not loaded.
// Unless quiet, the module hears event 1014 first.
bool CADApplExit(ModelHandle model, bool quiet);
// Events 1000 and 1001 to the model's module.
void CADApplEventModelActivate(ModelHandle model);
void CADApplEventModelDeActivate(ModelHandle model);

// Stops the module of the instance in the document: its dependent modules, its
// exit, then its commands are freed. The result of the exit; false when the
// instance is not active.
bool _StopModulInstance(acad::AcApDocument* document, TModulInstance* instance);
