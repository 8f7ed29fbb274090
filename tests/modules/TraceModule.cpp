// A module that reports the messages it receives on the command line. With
// TRACE_MODULE_FAIL_INIT set its init fails, as a module that refuses to load.
#include <cstdlib>

#include "platform/acad/AppMessages.h"
#include "platform/acad/CommandLine.h"

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void*) {
  auto& commandLine = acad::CommandLine::instance();
  switch (message) {
    case acad::kInitAppMsg:
      if (std::getenv("TRACE_MODULE_FAIL_INIT")) return acad::kRetError;
      commandLine.print(L"\ntrace: init");
      return acad::kRetOK;
    case acad::kUnloadAppMsg:
      commandLine.print(L"\ntrace: unload");
      return acad::kRetOK;
    default:
      return acad::kRetOK;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return acad::kApiVersion; }
