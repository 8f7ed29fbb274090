// What qorApp_64.arx exports, as the host's linker sees it: every function the
// interface header declares, unmangled, and beside them only the host entry
// points, the coordinate class library and the standard library's template
// instances; nothing of the kernel's internals.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/RunProgram.h"

namespace {

// The headers installed beside the kernel that declare exports.
const char* const kInterfaceHeaders[] = {"include/api/qorInterface.h", "include/api/NasInterface.h",
                                         "include/records/GeoTransInterface.h", "include/records/UserDataInterface.h"};

std::set<std::string> declaredExports() {
  std::set<std::string> names;
  const std::regex declaration(R"(QOR_INTERFACE\s+[^;(]*?\b(\w+)\s*\()");
  for (const char* header : kInterfaceHeaders) {
    std::ifstream file(std::string(KERNEL_DIR) + "/" + header);
    EXPECT_TRUE(file) << header << " lies beside the kernel";
    std::stringstream text;
    text << file.rdbuf();
    const std::string content = text.str();
    for (std::sregex_iterator it(content.begin(), content.end(), declaration), end; it != end; ++it)
      names.insert((*it)[1]);
  }
  return names;
}

// The mangled names that may leave the kernel: the coordinate library's
// namespaces with their classes' type information, and the standard library.
bool allowedMangled(const std::string& name) {
  static const std::regex allowed(
      R"(^_Z(N|NK|TV|TI|TS|TT|Th|Tv|GV|ZN|ZNK)*(3CRS|7CrsMath|7MapMath|N3CRS|St|NSt|NKSt|9__gnu_cxx|N9__gnu_cxx|NK9__gnu_cxx|S)\w*)");
  return std::regex_search(name, allowed);
}

TEST(KernelSymbols, ExportsTheInterfaceUnmangledAndNothingOfItsInternals) {
  const std::set<std::string> declared = declaredExports();
  ASSERT_GT(declared.size(), 20u) << "the header is read";
  const auto result = qortest::runProgram(std::string("nm -D --defined-only '") + KERNEL_PATH + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;

  std::set<std::string> exported;
  std::string unexpected;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    fields >> address >> type >> name;
    // The sanitizers' builds add their own symbols beside every global.
    if (name.empty() || name.rfind("__odr_asan", 0) == 0) continue;
    if (name.rfind("_Z", 0) == 0) {
      if (!allowedMangled(name)) unexpected += name + "\n";
      continue;
    }
    exported.insert(name);
    if (!declared.count(name) && name != "acrxEntryPoint" && name != "acrxGetApiVersion")
      unexpected += name + "\n";
  }
  EXPECT_EQ(unexpected, "") << "exported, but no part of the interface";
  for (const std::string& name : declared) EXPECT_TRUE(exported.count(name)) << name << " is declared, not exported";
}

}  // namespace
