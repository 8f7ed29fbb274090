// A module that reports the messages it receives on the command line: the
// drawing messages with the current drawing, the invoke-subroutine message with
// the host's function code. With TRACE_MODULE_FAIL_INIT set its init fails, as
// a module that refuses to load; with TRACE_MODULE_STAY_LOCKED it does not
// unlock itself; with TRACE_MODULE_NOT_MDI_AWARE it does not register as
// MDI-aware.
#include <cstdlib>
#include <string>

#include "platform/acad/AppMessages.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/HostServices.h"

namespace {

std::wstring currentDrawing() {
  const acad::AcApDocument* document = acad::AcApDocManager::instance().curDocument();
  return document ? document->fileName() : L"(none)";
}

}  // namespace

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  auto& commandLine = acad::CommandLine::instance();
  switch (message) {
    case acad::kInitAppMsg:
      if (std::getenv("TRACE_MODULE_FAIL_INIT")) return acad::kRetError;
      if (!std::getenv("TRACE_MODULE_STAY_LOCKED")) acad::DynamicLinker::instance().unlockApplication(packet);
      if (!std::getenv("TRACE_MODULE_NOT_MDI_AWARE")) acad::DynamicLinker::instance().registerAppMDIAware(packet);
      commandLine.print(L"\ntrace: init");
      return acad::kRetOK;
    case acad::kUnloadAppMsg:
      commandLine.print(L"\ntrace: unload");
      return acad::kRetOK;
    case acad::kLoadDwgMsg:
      commandLine.print(L"\ntrace: load drawing " + currentDrawing());
      return acad::kRetOK;
    case acad::kUnloadDwgMsg:
      commandLine.print(L"\ntrace: unload drawing " + currentDrawing());
      return acad::kRetOK;
    case acad::kInvkSubrMsg:
      commandLine.print(L"\ntrace: invoke " + std::to_wstring(acad::acedGetFunCode()));
      return acad::kRetOK;
    default:
      return acad::kRetOK;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return acad::kApiVersion; }
