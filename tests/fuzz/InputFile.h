// The fuzz input as a file of the given name in a folder of the process's own,
// removed at exit, for readers that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/TempFolder.h"

namespace fuzztest {

inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
  static const qortest::TempFolder folder;
  if (folder.path().empty()) std::abort();
  const std::string path = folder.file(name);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  return path;
}

}  // namespace fuzztest
