#include "platform/acad/CommandLineC.h"

#include "platform/acad/CommandLine.h"
#include "platform/win/CodePage.h"

extern "C" void acadPrintAnsi(const char* text) {
  if (text) acad::CommandLine::instance().print(win::WideFromAnsi(text));
}
