// The host's string type, as host calls take and return it: wide text.
#pragma once

#include <string>

namespace acad {

class AcString {
 public:
  AcString() = default;
  AcString(const wchar_t* text) : text_(text ? text : L"") {}
  AcString(std::wstring text) : text_(std::move(text)) {}

  AcString& operator=(const wchar_t* text) {
    text_.assign(text ? text : L"");
    return *this;
  }

  const wchar_t* kwszPtr() const { return text_.c_str(); }
  const wchar_t* constPtr() const { return text_.c_str(); }
  operator const wchar_t*() const { return text_.c_str(); }
  unsigned length() const { return static_cast<unsigned>(text_.size()); }
  bool isEmpty() const { return text_.empty(); }

  bool operator==(const AcString& other) const { return text_ == other.text_; }

 private:
  std::wstring text_;
};

}  // namespace acad
