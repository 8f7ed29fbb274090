// The application-module host: the program-wide table of loaded module
// libraries, loading and initialising a module for a model, driving it through
// its entry points, checking its interface sizes, and the module events.
//
// Every function works on a ModelHandle (one module kind in one document),
// holds the lock of the model's document for its whole work, and reports an
// exception under its own name instead of passing it on. One library serves
// every document: a module started in three drawings is loaded once and
// counted three times.
#pragma once

#include <cstdint>

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "modulehost/ModulInterface.h"
#include "platform/acad/DbObjectId.h"
#include "platform/win/Types.h"

namespace acad {
class AcApDocument;
}

class TModulInstance;

// One loaded (or once attempted) module library. Records are appended and
// never freed while the kernel is loaded; a record whose library was freed
// keeps a null library and is reused by the next start of its kind (for
// tools: of its module id).
struct TModulLoaded {
  win::HINSTANCE Library = nullptr;
  // Successful initialisations not yet ended by a successful exit.
  std::int32_t RefCount = 0;
  TqorModul Kind = 0;
  // Tool modules (kind 19): the module record id of the model that made the
  // record; 0 for every other kind.
  std::int64_t ModulId = 0;
};

// The first record of the kind (for kind 19: of the module id). Without a
// match: with anyTool, for kind 19 the first tool record whose library is
// loaded, otherwise null; without anyTool a new record is appended, so the
// result is null only when memory runs out.
TModulLoaded* _ModulLoadedFind(TqorModul kind, std::int64_t modulId, bool anyTool);
int _ModulLoadedCount();
TModulLoaded* _ModulLoadedItem(int index);

// Loads the model's library when needed (PATH extended by the base and the
// module folder), loads the kind's menu group at the first reference, and
// calls ModulInit; a true result marks the module started in the document. A
// library without ModulInit is released again. A tool's library name comes
// from the drawing and is taken only as a plain file name.
bool CADApplInit(ModelHandle model);
void CADApplRun(ModelHandle model);
// The result of the module's ModulExit; false when its library is not loaded
// or has no ModulExit (then nothing changes). Unless quiet, the module hears
// event 1014 first. Only a true result releases the reference; the last one
// unloads the menu group and frees the library.
bool CADApplExit(ModelHandle model, bool quiet);
// True when the library reports the kernel's size for every one of the 53
// interface types; otherwise the alert lists each type that differs. False
// without an alert when the library has no CADInterfaceCheck.
bool CADInterfaceCheck(ModelHandle model);
bool CADApplTranslateMsg(ModelHandle model, TMsg* message);
bool CADApplCanTransform(ModelHandle model);
// Sets the program-wide transformation direction (`moduleTransformExport`:
// nonzero during an export run), which the exported point transformation that
// modules call while they transform follows, then calls the library's
// ModulTransform.
void CADApplTransform(ModelHandle model, TGeoTrans* run, std::uint8_t direction, std::uint8_t* stop);
// Delivers one event to the model's module when its instance is active in
// the document; the option byte the module leaves becomes the document's
// event option.
void CADApplEvent(ModelHandle model, TCADMessage* message);

// The event senders; each fills a record (option 1, 0 for the break, the 1.0
// and the payload) and hands it to CADApplEvent.
void CADApplEventModelActivate(ModelHandle model);
void CADApplEventModelDeActivate(ModelHandle model);
void CADApplEventCommand(ModelHandle model, void* data);
void CADApplEventPoint(ModelHandle model, double x, double y, double z, void* data);
void CADApplEventMove(ModelHandle model, double x, double y, double z, void* data);
void CADApplEventSelect(ModelHandle model, acad::AcDbObjectId* ids, std::int32_t count, double x, double y, double z,
                        void* data);
void CADApplEventBreak(ModelHandle model, void* data);
void CADApplEventInitLoop(ModelHandle model, void* data);
void CADApplEventModelWillClose(ModelHandle model);
void CADApplEventSaved(ModelHandle model);
// The text is the operator's entry; modules get the value only.
void CADApplEventValue(ModelHandle model, std::int32_t fieldId, double value, std::uint8_t locked,
                       const qorString& text, void* data);
void CADApplEventWillSave(ModelHandle model);
void CADApplEventFlashEnd(ModelHandle model);
void CADApplEventClassStruChanged(ModelHandle model);
void CADApplEventGeorefChanged(ModelHandle model);
void CADApplEventColorThemeChanged(ModelHandle model);

// Calls the sender for the model of every kind 1..27 whose instance is active
// in the document, in ascending kind order; nothing without document data.
void _ModulSendToActive(acad::AcApDocument* document, void (*sender)(ModelHandle));

// An event record as the kernel fills it: code, data, option, 1.0, no payload.
TCADMessage _ModulMessage(std::int32_t code, void* data, std::uint8_t option);
