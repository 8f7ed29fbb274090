// Feeds arbitrary bytes to cadhost's script reader as a script: lines split
// into arguments (quotes, ${NAME}), its own directives (echo, expect, strict,
// help) and every other line handed to a fallback that only looks at it. The
// directives that load and unload modules are made to do nothing: what a
// fuzzed path names is no module of ours. A damaged script must fail its
// lines, never crash, hang or grow beyond the script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/cadhost/ScriptRunner.h"

namespace {

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: the streams flush into it at exit, after the statics of
  // this function are gone.
  static NullBuffer* const silent = new NullBuffer;
  static bool quiet = [] {
    std::cout.rdbuf(silent);
    std::cerr.rdbuf(silent);
    return true;
  }();
  (void)quiet;
  cadhost::ScriptRunner runner;
  for (const char* name : {"load", "unload"})
    runner.addDirective(name, std::string(name) + " <module file>",
                        [](cadhost::ScriptRunner&, const cadhost::ScriptRunner::Arguments&) { return true; });
  runner.setFallback([](cadhost::ScriptRunner&, const cadhost::ScriptRunner::Arguments& args) {
    double value = 0;
    for (const std::string& arg : args) (void)cadhost::ScriptRunner::number(arg, value);
    return !args.empty();
  });
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  const int code = runner.run(script, "fuzz.scr");
  if (code != 0 && code != 1) std::abort();
  acad::CommandLine::instance().clearTranscript();
  return 0;
}
