#include "foundation/qorString.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string_view>

#include "platform/win/CodePage.h"
#include "platform/win/CrtFormat.h"

namespace {

inline const char* OrEmpty(const char* text) { return text ? text : ""; }
inline const wchar_t* OrEmpty(const wchar_t* text) { return text ? text : L""; }

// Case folding of the run time's current locale, per character kind.
inline unsigned FoldLower(char c) { return static_cast<unsigned>(std::tolower(static_cast<unsigned char>(c))); }
inline unsigned FoldLower(wchar_t c) { return static_cast<unsigned>(std::towlower(static_cast<wint_t>(c))); }
inline unsigned Code(char c) { return static_cast<unsigned char>(c); }
inline unsigned Code(wchar_t c) { return static_cast<unsigned>(c); }

template <class C>
int CompareFolded(std::basic_string_view<C> a, std::basic_string_view<C> b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned x = FoldLower(a[i]), y = FoldLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

template <class C>
int CompareOrdinal(std::basic_string_view<C> a, std::basic_string_view<C> b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return Code(a[i]) < Code(b[i]) ? -1 : 1;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

template <class C>
bool SameText(std::basic_string_view<C> a, std::basic_string_view<C> b, bool caseSensitive) {
  if (a.size() != b.size()) return false;
  return caseSensitive ? a == b : CompareFolded(a, b) == 0;
}

template <class C>
int FindIn(const std::basic_string<C>& text, const C* part, int start) {
  if (!part || start < 0 || start > static_cast<int>(text.size())) return -1;
  const auto at = text.find(part, static_cast<std::size_t>(start));
  return at == std::basic_string<C>::npos ? -1 : static_cast<int>(at);
}

template <class C>
int FindOneOfIn(const std::basic_string<C>& text, const C* set) {
  if (!set || !*set) return -1;
  const auto at = text.find_first_of(set);
  return at == std::basic_string<C>::npos ? -1 : static_cast<int>(at);
}

template <class C>
int ReverseFindIn(const std::basic_string<C>& text, const C* part) {
  if (!part) return -1;
  const auto at = text.rfind(part);
  return at == std::basic_string<C>::npos ? -1 : static_cast<int>(at);
}

template <class C>
bool EndsWithIn(const std::basic_string<C>& text, const C* part, bool caseSensitive) {
  const std::basic_string_view<C> tail(OrEmpty(part));
  if (tail.size() > text.size()) return false;
  return SameText(std::basic_string_view<C>(text).substr(text.size() - tail.size()), tail, caseSensitive);
}

template <class C>
bool StartsWithIn(const std::basic_string<C>& text, const C* part, bool caseSensitive) {
  const std::basic_string_view<C> head(OrEmpty(part));
  if (head.size() > text.size()) return false;
  return SameText(std::basic_string_view<C>(text).substr(0, head.size()), head, caseSensitive);
}

template <class C>
int CountOf(const std::basic_string<C>& text, std::basic_string_view<C> part) {
  int count = 0;
  for (auto at = text.find(part); at != std::basic_string<C>::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Builds the replaced text in one pass; the caller has checked that from occurs.
template <class C>
void ReplaceIn(std::basic_string<C>& text, std::basic_string_view<C> from, std::basic_string_view<C> to) {
  std::basic_string<C> result;
  result.reserve(text.size());
  std::size_t done = 0;
  for (auto at = text.find(from); at != std::basic_string<C>::npos; at = text.find(from, done)) {
    result.append(text, done, at - done);
    result.append(to);
    done = at + from.size();
  }
  result.append(text, done);
  text.swap(result);
}

inline bool IsWhite(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

}  // namespace

// ---- bringing the copies up to date ----

void qorString::UpdateNarrow() const {
  if (!wideNewer_) return;
  wideNewer_ = false;
  if (wide_.empty()) {
    narrow_.clear();
    return;
  }
  // ASCII is the same in every ANSI code page: the usual text (names, numbers)
  // is copied without the code page's tables.
  if (std::all_of(wide_.begin(), wide_.end(), [](wchar_t c) { return static_cast<std::uint32_t>(c) < 0x80; })) {
    narrow_.assign(wide_.begin(), wide_.end());
    return;
  }
  const int length = static_cast<int>(wide_.size());
  const int size = win::WideCharToMultiByte(win::CP_ACP, 0, wide_.data(), length, nullptr, 0, nullptr, nullptr);
  narrow_.resize(size);
  win::WideCharToMultiByte(win::CP_ACP, 0, wide_.data(), length, narrow_.data(), size, nullptr, nullptr);
}

void qorString::UpdateWide() const {
  if (!narrowNewer_) return;
  narrowNewer_ = false;
  if (narrow_.empty()) {
    wide_.clear();
    return;
  }
  if (std::all_of(narrow_.begin(), narrow_.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    wide_.assign(narrow_.begin(), narrow_.end());
    return;
  }
  const int length = static_cast<int>(narrow_.size());
  const int size = win::MultiByteToWideChar(win::CP_ACP, 0, narrow_.data(), length, nullptr, 0);
  wide_.resize(size);
  win::MultiByteToWideChar(win::CP_ACP, 0, narrow_.data(), length, wide_.data(), size);
}

std::string& qorString::ChangeNarrow() {
  UpdateNarrow();
  narrowNewer_ = true;
  return narrow_;
}

std::wstring& qorString::ChangeWide() {
  UpdateWide();
  wideNewer_ = true;
  return wide_;
}

// ---- construction ----

qorString::qorString() = default;

// Copies take the source's state as it is: no conversion on copying.
qorString::qorString(const qorString& other)
    : narrow_(other.wideNewer_ ? std::string() : other.narrow_),
      wide_(other.narrowNewer_ ? std::wstring() : other.wide_),
      wideNewer_(other.wideNewer_),
      narrowNewer_(other.narrowNewer_) {}

qorString::qorString(qorString&& other) noexcept
    : narrow_(std::move(other.narrow_)),
      wide_(std::move(other.wide_)),
      wideNewer_(other.wideNewer_),
      narrowNewer_(other.narrowNewer_) {
  other.wideNewer_ = other.narrowNewer_ = false;
  other.narrow_.clear();
  other.wide_.clear();
}

qorString::qorString(const wchar_t* text) : wide_(OrEmpty(text)), wideNewer_(true) {}

qorString::qorString(const char* text) : narrow_(OrEmpty(text)), narrowNewer_(true) {}

qorString::~qorString() = default;

// ---- Append ----

qorString& qorString::Append(const char* text) {
  ChangeNarrow().append(OrEmpty(text));
  return *this;
}

qorString& qorString::Append(const wchar_t* text) {
  ChangeWide().append(OrEmpty(text));
  return *this;
}

qorString& qorString::Append(const acad::AcString& text) { return Append(text.kwszPtr()); }

qorString& qorString::Append(const qorString& text) {
  if (&text == this) {
    UpdateWide();
    const std::wstring copy = wide_;
    return Append(copy.c_str());
  }
  return Append(text.GetWide());
}

// ---- searching ----

int qorString::Find(const char* text, int start) const {
  UpdateNarrow();
  return FindIn(narrow_, text, start);
}

int qorString::Find(const wchar_t* text, int start) const {
  UpdateWide();
  return FindIn(wide_, text, start);
}

int qorString::Find(const acad::AcString& text, int start) const { return Find(text.kwszPtr(), start); }
int qorString::Find(const qorString& text, int start) const { return Find(text.GetWide(), start); }

int qorString::FindOneOf(const char* set) const {
  UpdateNarrow();
  return FindOneOfIn(narrow_, set);
}

int qorString::FindOneOf(const wchar_t* set) const {
  UpdateWide();
  return FindOneOfIn(wide_, set);
}

int qorString::FindOneOf(const acad::AcString& set) const { return FindOneOf(set.kwszPtr()); }
int qorString::FindOneOf(const qorString& set) const { return FindOneOf(set.GetWide()); }

int qorString::ReverseFind(const char* text) const {
  UpdateNarrow();
  return ReverseFindIn(narrow_, text);
}

int qorString::ReverseFind(const wchar_t* text) const {
  UpdateWide();
  return ReverseFindIn(wide_, text);
}

int qorString::ReverseFind(const acad::AcString& text) const { return ReverseFind(text.kwszPtr()); }
int qorString::ReverseFind(const qorString& text) const { return ReverseFind(text.GetWide()); }

// ---- trimming ----

qorString qorString::Trim() const {
  UpdateWide();
  std::size_t first = 0, last = wide_.size();
  while (first < last && IsWhite(wide_[first])) ++first;
  while (last > first && IsWhite(wide_[last - 1])) --last;
  return qorString(wide_.substr(first, last - first).c_str());
}

qorString qorString::TrimLeft() const {
  UpdateWide();
  std::size_t first = 0;
  while (first < wide_.size() && IsWhite(wide_[first])) ++first;
  return qorString(wide_.c_str() + first);
}

qorString qorString::TrimRight() const {
  UpdateWide();
  std::size_t last = wide_.size();
  while (last > 0 && IsWhite(wide_[last - 1])) --last;
  return qorString(wide_.substr(0, last).c_str());
}

// ---- comparing ----

bool qorString::IsEqual(const char* text, bool caseSensitive) const {
  return caseSensitive ? Compare(text) == 0 : CompareNoCase(text) == 0;
}
bool qorString::IsEqual(const wchar_t* text, bool caseSensitive) const {
  return caseSensitive ? Compare(text) == 0 : CompareNoCase(text) == 0;
}
bool qorString::IsEqual(const acad::AcString& text, bool caseSensitive) const {
  return IsEqual(text.kwszPtr(), caseSensitive);
}
bool qorString::IsEqual(const qorString& text, bool caseSensitive) const {
  return IsEqual(text.GetWide(), caseSensitive);
}

bool qorString::operator==(const wchar_t* text) const { return IsEqual(text, true); }
bool qorString::operator==(const char* text) const { return IsEqual(text, true); }
bool qorString::operator==(const acad::AcString& text) const { return IsEqual(text, true); }
bool qorString::operator==(const qorString& text) const { return IsEqual(text, true); }
bool qorString::operator!=(const wchar_t* text) const { return !(*this == text); }
bool qorString::operator!=(const char* text) const { return !(*this == text); }
bool qorString::operator!=(const acad::AcString& text) const { return !(*this == text); }
bool qorString::operator!=(const qorString& text) const { return !(*this == text); }

bool qorString::operator<(const wchar_t* text) const { return Compare(text) < 0; }
bool qorString::operator<(const char* text) const { return Compare(text) < 0; }
bool qorString::operator<(const acad::AcString& text) const { return Compare(text) < 0; }
bool qorString::operator<(const qorString& text) const { return Compare(text) < 0; }
bool qorString::operator<=(const wchar_t* text) const { return Compare(text) < 1; }
bool qorString::operator<=(const char* text) const { return Compare(text) < 1; }
bool qorString::operator<=(const acad::AcString& text) const { return Compare(text) < 1; }
bool qorString::operator<=(const qorString& text) const { return Compare(text) < 1; }
bool qorString::operator>(const wchar_t* text) const { return Compare(text) > 0; }
bool qorString::operator>(const char* text) const { return Compare(text) > 0; }
bool qorString::operator>(const acad::AcString& text) const { return Compare(text) > 0; }
bool qorString::operator>(const qorString& text) const { return Compare(text) > 0; }
bool qorString::operator>=(const wchar_t* text) const { return Compare(text) >= 0; }
bool qorString::operator>=(const char* text) const { return Compare(text) >= 0; }
bool qorString::operator>=(const acad::AcString& text) const { return Compare(text) >= 0; }
bool qorString::operator>=(const qorString& text) const { return Compare(text) >= 0; }

int qorString::Compare(const char* text) const {
  UpdateNarrow();
  return CompareOrdinal<char>(narrow_, OrEmpty(text));
}

int qorString::Compare(const wchar_t* text) const {
  UpdateWide();
  return CompareOrdinal<wchar_t>(wide_, OrEmpty(text));
}

int qorString::Compare(const acad::AcString& text) const { return Compare(text.kwszPtr()); }
int qorString::Compare(const qorString& text) const { return Compare(text.GetWide()); }

int qorString::CompareNoCase(const char* text) const {
  UpdateNarrow();
  return CompareFolded<char>(narrow_, OrEmpty(text));
}

int qorString::CompareNoCase(const wchar_t* text) const {
  UpdateWide();
  return CompareFolded<wchar_t>(wide_, OrEmpty(text));
}

int qorString::CompareNoCase(const acad::AcString& text) const { return CompareNoCase(text.kwszPtr()); }
int qorString::CompareNoCase(const qorString& text) const { return CompareNoCase(text.GetWide()); }

bool qorString::EndsWith(const char* text, bool caseSensitive) const {
  UpdateNarrow();
  return EndsWithIn(narrow_, text, caseSensitive);
}

bool qorString::EndsWith(const wchar_t* text, bool caseSensitive) const {
  UpdateWide();
  return EndsWithIn(wide_, text, caseSensitive);
}

bool qorString::EndsWith(const acad::AcString& text, bool caseSensitive) const {
  return EndsWith(text.kwszPtr(), caseSensitive);
}
bool qorString::EndsWith(const qorString& text, bool caseSensitive) const {
  return EndsWith(text.GetWide(), caseSensitive);
}

bool qorString::StartsWith(const char* text, bool caseSensitive) const {
  UpdateNarrow();
  return StartsWithIn(narrow_, text, caseSensitive);
}

bool qorString::StartsWith(const wchar_t* text, bool caseSensitive) const {
  UpdateWide();
  return StartsWithIn(wide_, text, caseSensitive);
}

bool qorString::StartsWith(const acad::AcString& text, bool caseSensitive) const {
  return StartsWith(text.kwszPtr(), caseSensitive);
}
bool qorString::StartsWith(const qorString& text, bool caseSensitive) const {
  return StartsWith(text.GetWide(), caseSensitive);
}

// ---- replacing ----
// A replacement that finds nothing leaves the flags alone, so an unchanged text
// is never marked as changed.

int qorString::Replace(char from, char to) {
  UpdateNarrow();
  if (from == to) return 0;
  const int count = static_cast<int>(std::count(narrow_.begin(), narrow_.end(), from));
  if (count) {
    std::string& text = ChangeNarrow();
    std::replace(text.begin(), text.end(), from, to);
  }
  return count;
}

int qorString::Replace(const char* from, const char* to) {
  if (!from || !*from) return 0;
  UpdateNarrow();
  const int count = CountOf<char>(narrow_, from);
  if (count) ReplaceIn<char>(ChangeNarrow(), from, OrEmpty(to));
  return count;
}

int qorString::Replace(wchar_t from, wchar_t to) {
  UpdateWide();
  if (from == to) return 0;
  const int count = static_cast<int>(std::count(wide_.begin(), wide_.end(), from));
  if (count) {
    std::wstring& text = ChangeWide();
    std::replace(text.begin(), text.end(), from, to);
  }
  return count;
}

int qorString::Replace(const wchar_t* from, const wchar_t* to) {
  if (!from || !*from) return 0;
  UpdateWide();
  const int count = CountOf<wchar_t>(wide_, from);
  if (count) {
    // The arguments may point into this string's own text.
    const std::wstring search(from), replacement(OrEmpty(to));
    ReplaceIn<wchar_t>(ChangeWide(), search, replacement);
  }
  return count;
}

int qorString::Replace(const qorString& from, const qorString& to) {
  const std::wstring search = from.GetWideText(), replacement = to.GetWideText();
  return Replace(search.c_str(), replacement.c_str());
}

qorString qorString::Mid(int start, int count) const {
  UpdateWide();
  if (start < 0) start = 0;
  const int length = static_cast<int>(wide_.size());
  if (start >= length) return qorString(L"");
  const std::size_t n = count < 0 ? std::wstring::npos : static_cast<std::size_t>(count);
  return qorString(wide_.substr(start, n).c_str());
}

// ---- accessors ----

qorString::operator const std::wstring&() const { return GetWideText(); }
qorString::operator const std::string&() const { return GetNarrowText(); }
qorString::operator const acad::AcString&() const { return GetAcString(); }
qorString::operator const char*() const { return GetNarrow(); }
qorString::operator const wchar_t*() const { return GetWide(); }

const char* qorString::GetNarrow() const {
  UpdateNarrow();
  return narrow_.c_str();
}

const wchar_t* qorString::GetWide() const {
  UpdateWide();
  return wide_.c_str();
}

const std::string& qorString::GetNarrowText() const {
  UpdateNarrow();
  return narrow_;
}

const std::wstring& qorString::GetWideText() const {
  UpdateWide();
  return wide_;
}

const acad::AcString& qorString::GetAcString() const {
  host_ = GetWide();
  return host_;
}

// ---- assignment ----

qorString& qorString::operator=(const char* text) {
  narrow_.assign(OrEmpty(text));
  narrowNewer_ = true;
  wideNewer_ = false;
  return *this;
}

qorString& qorString::operator=(const wchar_t* text) {
  wide_.assign(OrEmpty(text));
  wideNewer_ = true;
  narrowNewer_ = false;
  return *this;
}

qorString& qorString::operator=(const acad::AcString& text) { return *this = text.kwszPtr(); }

qorString& qorString::Assign(const wchar_t* text, std::size_t length) {
  wide_.assign(text, length);
  wideNewer_ = true;
  narrowNewer_ = false;
  return *this;
}

qorString& qorString::operator=(const qorString& other) {
  if (&other == this) return *this;
  // As the copy constructor: the source's state as it is, no conversion.
  if (other.wideNewer_)
    narrow_.clear();
  else
    narrow_ = other.narrow_;
  if (other.narrowNewer_)
    wide_.clear();
  else
    wide_ = other.wide_;
  wideNewer_ = other.wideNewer_;
  narrowNewer_ = other.narrowNewer_;
  return *this;
}

qorString& qorString::operator=(const std::wstring& text) { return *this = text.c_str(); }

qorString& qorString::operator=(qorString&& other) noexcept {
  if (&other == this) return *this;
  narrow_.swap(other.narrow_);
  wide_.swap(other.wide_);
  wideNewer_ = other.wideNewer_;
  narrowNewer_ = other.narrowNewer_;
  other.wideNewer_ = other.narrowNewer_ = false;
  other.narrow_.clear();
  other.wide_.clear();
  return *this;
}

qorString& qorString::operator+=(const char* text) { return Append(text); }

qorString& qorString::operator+=(char c) {
  const char text[2] = {c, 0};
  return Append(text);
}

qorString& qorString::operator+=(const wchar_t* text) { return Append(text); }

qorString& qorString::operator+=(wchar_t c) {
  const wchar_t text[2] = {c, 0};
  return Append(text);
}

qorString& qorString::operator+=(const acad::AcString& text) { return Append(text); }
qorString& qorString::operator+=(const qorString& text) { return Append(text); }

// ---- non-virtual members ----

void qorString::Format(const wchar_t* format, ...) {
  if (!format || !*format || format == wide_.c_str()) return;
  va_list args;
  va_start(args, format);
  std::wstring text = win::FormatWideV(format, args);
  va_end(args);
  wide_.swap(text);
  wideNewer_ = true;
  narrowNewer_ = false;
}

// Either copy gives the same count (one unit per character in both code pages),
// so the authoritative one is measured and nothing is converted.
int qorString::GetLength() const { return static_cast<int>(narrowNewer_ ? narrow_.size() : wide_.size()); }

bool qorString::IsEmpty() const { return GetLength() == 0; }

void qorString::MakeLower() {
  for (wchar_t& c : ChangeWide()) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

void qorString::MakeUpper() {
  for (wchar_t& c : ChangeWide()) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

void qorString::Delete(int index, int count) {
  UpdateWide();
  const int length = static_cast<int>(wide_.size());
  if (index < 0) index = 0;
  if (count <= 0 || index >= length) return;
  ChangeWide().erase(index, std::min(count, length - index));
}

void qorString::Empty() {
  narrow_.clear();
  wide_.clear();
  wideNewer_ = narrowNewer_ = false;
}

qorString qorString::ToLowerCopy() const {
  qorString lower(GetWide());
  lower.MakeLower();
  return lower;
}

// ---- concatenation ----

qorString operator+(const qorString& left, const qorString& right) {
  qorString result(left);
  result.Append(right);
  return result;
}

qorString operator+(const qorString& left, const wchar_t* right) {
  qorString result(left);
  result.Append(right);
  return result;
}

qorString operator+(const wchar_t* left, const qorString& right) {
  qorString result(left);
  result.Append(right);
  return result;
}

qorString operator+(const qorString& left, const char* right) {
  qorString result(left);
  result.Append(right);
  return result;
}

qorString operator+(const char* left, const qorString& right) {
  qorString result(left);
  result.Append(right);
  return result;
}
