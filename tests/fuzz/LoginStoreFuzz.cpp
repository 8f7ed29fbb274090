// Feeds arbitrary bytes to the login store as its file: looks logins up, stores
// one and must read it back whatever else the file holds, as every export
// relies on. The store lies beside a registry file in a folder of the
// process's own, removed at exit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "nas/controller/LoginStore.h"
#include "platform/acad/CommandLine.h"
#include "platform/win/CodePage.h"
#include "tests/support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qortest::TempRegistry registry;
  static const std::string path = win::Utf8FromWide(_LoginStoreFile().GetWideText());
  if (path.empty()) std::abort();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  (void)_LoginStoreGet(L"host", L"5432", L"muni", L"ich");
  (void)_LoginStoreGet(L"", L"", L"", L"");
  if (_LoginStorePut(L"host", L"5432", L"muni", L"fuzz", L"ge heim\t%1") &&
      _LoginStoreGet(L"host", L"5432", L"muni", L"fuzz") != L"ge heim\t%1")
    std::abort();
  acad::CommandLine::instance().clearTranscript();
  return 0;
}
