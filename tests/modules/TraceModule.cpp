// A module that reports the messages it receives on the command line. With
// TRACE_MODULE_FAIL_INIT set its init fails, as a module that refuses to load;
// with TRACE_MODULE_STAY_LOCKED it does not unlock itself.
#include <cstdlib>

#include "platform/acad/AppMessages.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DynamicLinker.h"

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  auto& commandLine = acad::CommandLine::instance();
  switch (message) {
    case acad::kInitAppMsg:
      if (std::getenv("TRACE_MODULE_FAIL_INIT")) return acad::kRetError;
      if (!std::getenv("TRACE_MODULE_STAY_LOCKED")) acad::DynamicLinker::instance().unlockApplication(packet);
      acad::DynamicLinker::instance().registerAppMDIAware(packet);
      commandLine.print(L"\ntrace: init");
      return acad::kRetOK;
    case acad::kUnloadAppMsg:
      commandLine.print(L"\ntrace: unload");
      return acad::kRetOK;
    case acad::kLoadDwgMsg:
      commandLine.print(L"\ntrace: load drawing");
      return acad::kRetOK;
    case acad::kUnloadDwgMsg:
      commandLine.print(L"\ntrace: unload drawing");
      return acad::kRetOK;
    default:
      return acad::kRetOK;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return acad::kApiVersion; }
