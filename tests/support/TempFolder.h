// A fresh temporary folder, removed with everything in it when the object goes;
// paths of what is no regular file; and a registry store of its own inside a
// temporary folder, so that tests never touch the user's registry file.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/Registry.h"

namespace qortest {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qortest-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // The folder, without a trailing "/".
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Paths that name no regular file: a folder, a device that never ends and a
// named pipe without a writer.
class NonRegularFiles {
 public:
  NonRegularFiles() {
    const std::string pipe = folder_.file("pipe");
    paths_ = {folder_.path(), "/dev/zero"};
    if (::mkfifo(pipe.c_str(), 0600) == 0) paths_.push_back(pipe);
  }
  // All three, unless the pipe could not be made.
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  TempFolder folder_;
  std::vector<std::string> paths_;
};

class TempRegistry {
 public:
  TempRegistry() { win::RegistryStore::useFile(folder_.file("registry.txt")); }
  ~TempRegistry() { win::RegistryStore::useFile(folder_.file("gone/registry.txt")); }
  std::string file() const { return folder_.file("registry.txt"); }

 private:
  TempFolder folder_;
};

}  // namespace qortest
