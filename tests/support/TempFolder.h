// A fresh temporary folder, removed with everything in it when the object goes;
// and a registry store of its own inside one, so that tests never touch the
// user's registry file.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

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

class TempRegistry {
 public:
  TempRegistry() { win::RegistryStore::useFile(folder_.file("registry.txt")); }
  ~TempRegistry() { win::RegistryStore::useFile(folder_.file("gone/registry.txt")); }
  std::string file() const { return folder_.file("registry.txt"); }

 private:
  TempFolder folder_;
};

}  // namespace qortest
