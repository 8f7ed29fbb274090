// What the input tests share: the fields of a module-event record as the
// recording module kept it, and the operator's scripted answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/acad/Editor.h"

namespace qortest {

// The value at the offset of an event record.
template <typename T>
T at(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// "cancel" cancels, "" is an empty answer, anything else is typed.
inline void answer(std::initializer_list<const wchar_t*> answers) {
  for (const wchar_t* text : answers) {
    if (std::wstring(text) == L"cancel")
      acad::ScriptedInput::instance().push(acad::ScriptedInput::Kind::kCancel);
    else if (!*text)
      acad::ScriptedInput::instance().push(acad::ScriptedInput::Kind::kNone);
    else
      acad::ScriptedInput::instance().push(acad::ScriptedInput::Kind::kValue, text);
  }
}

}  // namespace qortest
