// Feeds arbitrary bytes to the readers of hatch pattern files: the kernel's
// list of the patterns a folder's files hold, and the host's reading of one
// pattern's line families (each pattern the file names, and one it does not).
// A damaged file must give patterns or none within the bounds a pattern may
// hold, never crash, hang or grow beyond the file. The file lives in a folder
// of the process's own, removed at exit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "elements/HatchPatterns.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbHatch.h"
#include "platform/com/HostApplication.h"
#include "platform/win/CodePage.h"
#include "tests/fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzztest::writeInput("fuzz.pat", data, size);
  const std::string folder = path.substr(0, path.rfind('/'));
  com::HostApplication::instance().preferences().supportPath = win::WideFromUtf8(folder);
  _HatchReadPatternFolder(qorString(folder.c_str()), L"");
  (void)_HatchGetHatchDefCount();
  _HatchPatternsFree();

  std::vector<std::wstring> names{L"NONE"};
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(lines, line) && names.size() < 8;)
    if (!line.empty() && line[0] == '*') names.push_back(win::WideFromAnsi(line.substr(1, line.find(',') - 1)));
  for (const std::wstring& name : names) {
    std::vector<acad::detail::PatternLine> families;
    if (!acad::detail::readPattern(L"fuzz", name, families)) continue;
    if (families.size() > acad::detail::kMaxPatternFamilies) std::abort();
    for (const acad::detail::PatternLine& family : families)
      if (family.dashes.size() > acad::detail::kMaxPatternDashes) std::abort();
  }
  acad::CommandLine::instance().clearTranscript();
  return 0;
}
