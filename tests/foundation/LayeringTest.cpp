// The foundation is the lowest layer: its sources include only themselves and the
// stand-in platform below them, never a folder of the product built on top.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Layering, FoundationIncludesNothingOfAHigherFolder) {
  const fs::path root = QOR_SOURCE_DIR;
  // Every top-level folder of the repository is a candidate for a wrong include;
  // system headers (<sys/stat.h>) name no such folder.
  std::set<std::string> projectFolders;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.is_directory() && entry.path().filename().string()[0] != '.')
      projectFolders.insert(entry.path().filename().string());
  const std::set<std::string> allowed = {"foundation", "platform"};

  const std::regex include(R"(^\s*#\s*include\s*[<"]([^/">]+)/[^">]*[">])");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "foundation")) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, include)) continue;
      const std::string folder = match[1];
      EXPECT_TRUE(!projectFolders.count(folder) || allowed.count(folder))
          << entry.path().lexically_relative(root).string() << ":" << number << " includes " << folder << "/";
    }
  }
  EXPECT_GT(files, 10);  // the scan found the folder
}

}  // namespace
