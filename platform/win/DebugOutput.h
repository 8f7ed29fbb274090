// The debugger's output window: OutputDebugStringW hands a text to a debugger
// that watches the process. No debugger watches here; the stand-in keeps the
// texts, in order, for tests to read (its newest kWindow texts).
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace win {

void OutputDebugStringW(const wchar_t* text);

class DebugOutput {
 public:
  static constexpr size_t kWindow = 4096;

  // The texts handed over, oldest first.
  static const std::deque<std::wstring>& texts();
  static void clear();
};

}  // namespace win
