// Feeds arbitrary bytes as a menu file to the host's reader, through a file
// as the host reads it (a zip, the XML or the menu source, by content): a
// damaged file must load a named group or fail with a reason, never crash,
// hang or throw.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/com/MenuFiles.h"
#include "platform/win/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/menu.cuix";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  com::detail::MenuFileContents contents;
  std::wstring reason;
  const bool read = com::detail::readMenuFile(win::WideFromUtf8(path), contents, reason);
  std::remove(path.c_str());
  if (read != reason.empty() || read == contents.groupName.empty()) std::abort();
  return 0;
}
