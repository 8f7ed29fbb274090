// What the command lists and menus ask of the application-module host, which
// sits above them: whether a module runs in a document, its command list and
// records there, and its start, stop and input events. The module host answers
// through the queries it registers at kernel start-up. Until then no module
// runs, no list or record is found, and starting, stopping and the input
// events do nothing.
#pragma once

#include <cstdint>

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"

namespace acad {
class AcApDocument;
}

class TCommand;
class TCommandList;

class TModulQueries {
 public:
  virtual ~TModulQueries() = default;

  // Whether the document's instance of the kind is started (for tools: any).
  virtual bool IsRunning(acad::AcApDocument* /*document*/, TqorModul /*kind*/) const { return false; }
  // The command list of the document's instance of the kind; null without one.
  virtual TCommandList* CommandList(acad::AcApDocument* /*document*/, TqorModul /*kind*/) const { return nullptr; }
  // The record in the slot of that list; null as GetDelphiCommand answers it.
  virtual TCommand* Command(acad::AcApDocument* /*document*/, TqorModul /*kind*/, std::int32_t /*slot*/) const {
    return nullptr;
  }
  // As _StartApp and _StopApp.
  virtual bool Start(acad::AcApDocument* /*document*/, TqorModul /*kind*/, const qorString& /*name*/) { return false; }
  virtual bool Stop(acad::AcApDocument* /*document*/, TqorModul /*kind*/, bool /*close*/) { return false; }
  // The module's input event starts, or its current one breaks.
  virtual void EventStart(acad::AcApDocument* /*document*/, TqorModul /*kind*/) {}
  virtual void EventStop(acad::AcApDocument* /*document*/, TqorModul /*kind*/) {}
};

// The registered queries, or the ones that find nothing.
TModulQueries& _ModulQueries();
// The queries stay the caller's and must outlive every use; null goes back to
// finding nothing.
void _SetModulQueries(TModulQueries* queries);
