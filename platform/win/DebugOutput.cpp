#include "platform/win/DebugOutput.h"

namespace win {

namespace {

std::deque<std::wstring>& store() {
  static std::deque<std::wstring> texts;
  return texts;
}

}  // namespace

void OutputDebugStringW(const wchar_t* text) {
  std::deque<std::wstring>& texts = store();
  texts.emplace_back(text ? text : L"");
  if (texts.size() > DebugOutput::kWindow) texts.pop_front();
}

const std::deque<std::wstring>& DebugOutput::texts() { return store(); }

void DebugOutput::clear() { store().clear(); }

}  // namespace win
