// The project-settings library: remembers what the kernel tells it.
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>

namespace {

std::wstring& journal() {
  static std::wstring text;
  return text;
}

void note(const wchar_t* format, ...) {
  wchar_t line[160];
  va_list arguments;
  va_start(arguments, format);
  std::vswprintf(line, std::size(line), format, arguments);
  va_end(arguments);
  journal() += line;
  journal() += L'\n';
}

}  // namespace

#define QOR_EXPORT extern "C" __attribute__((visibility("default")))

QOR_EXPORT bool ProjSettings_Create(void* model, void* window, std::uint8_t flag) {
  note(L"Create %p %p %d", model, window, flag);
  return true;
}

QOR_EXPORT bool ProjSettings_Destroy(void* model) {
  note(L"Destroy %p", model);
  return true;
}

// The event record's first four bytes are its code.
QOR_EXPORT bool ProjSettings_CADEvent(void* model, const void* event) {
  std::int32_t code = 0;
  if (event) std::memcpy(&code, event, sizeof code);
  note(L"CADEvent %p %d", model, code);
  return true;
}

// For tests: every call so far, one line each, and forgetting them.
QOR_EXPORT const wchar_t* ProjSettings_Journal() { return journal().c_str(); }
QOR_EXPORT void ProjSettings_ClearJournal() { journal().clear(); }
