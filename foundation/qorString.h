// The string type of the whole system.
//
// A qorString holds its text twice: narrow, in the ANSI code page (Windows-1252),
// for the exported interface and the file formats, and wide (wchar_t) for the
// host. Only one copy is authoritative after a change; the other is rebuilt from
// it, in one conversion over the whole text, the first time it is asked for. A
// string used in one form only is therefore never converted.
//
// Operations taking a narrow text work on the narrow copy, all others on the wide
// copy. Both code pages used here map one character to one unit (wchar_t is 32
// bits), so indices and lengths are the same in either copy.
//
// A string belongs to one thread at a time: even reading may rebuild a stale copy.
#pragma once

#include <cstdint>
#include <string>

#include "platform/acad/AcString.h"

struct shortstring;

class qorString {
 public:
  qorString();
  qorString(const qorString& other);
  qorString(qorString&& other) noexcept;
  qorString(const wchar_t* text);
  qorString(const char* text);
  virtual ~qorString();

  virtual qorString& Append(const char* text);
  virtual qorString& Append(const wchar_t* text);
  virtual qorString& Append(const acad::AcString& text);
  virtual qorString& Append(const qorString& text);

  // Zero-based index of the first occurrence at or after start; -1 when there is
  // none, start lies outside 0..length or text is null. The empty text is found
  // at start.
  virtual int Find(const char* text, int start = 0) const;
  virtual int Find(const wchar_t* text, int start = 0) const;
  virtual int Find(const acad::AcString& text, int start = 0) const;
  virtual int Find(const qorString& text, int start = 0) const;

  // Index of the first character that occurs in the set; -1 for none.
  virtual int FindOneOf(const char* set) const;
  virtual int FindOneOf(const wchar_t* set) const;
  virtual int FindOneOf(const acad::AcString& set) const;
  virtual int FindOneOf(const qorString& set) const;

  // Index at which the last occurrence begins; the empty text is found at the end.
  virtual int ReverseFind(const char* text) const;
  virtual int ReverseFind(const wchar_t* text) const;
  virtual int ReverseFind(const acad::AcString& text) const;
  virtual int ReverseFind(const qorString& text) const;

  // Copies without white space (the run time's wide classification) at the ends.
  virtual qorString Trim() const;
  virtual qorString TrimLeft() const;
  virtual qorString TrimRight() const;

  virtual bool IsEqual(const char* text, bool caseSensitive) const;
  virtual bool IsEqual(const wchar_t* text, bool caseSensitive) const;
  virtual bool IsEqual(const acad::AcString& text, bool caseSensitive) const;
  virtual bool IsEqual(const qorString& text, bool caseSensitive) const;

  // Always case-sensitive.
  virtual bool operator==(const wchar_t* text) const;
  virtual bool operator==(const char* text) const;
  virtual bool operator==(const acad::AcString& text) const;
  virtual bool operator==(const qorString& text) const;
  virtual bool operator!=(const wchar_t* text) const;
  virtual bool operator!=(const char* text) const;
  virtual bool operator!=(const acad::AcString& text) const;
  virtual bool operator!=(const qorString& text) const;

  // Ordinal orders; the one on two strings orders every map keyed by qorString.
  virtual bool operator<(const wchar_t* text) const;
  virtual bool operator<(const char* text) const;
  virtual bool operator<(const acad::AcString& text) const;
  virtual bool operator<(const qorString& text) const;
  virtual bool operator<=(const wchar_t* text) const;
  virtual bool operator<=(const char* text) const;
  virtual bool operator<=(const acad::AcString& text) const;
  virtual bool operator<=(const qorString& text) const;
  virtual bool operator>(const wchar_t* text) const;
  virtual bool operator>(const char* text) const;
  virtual bool operator>(const acad::AcString& text) const;
  virtual bool operator>(const qorString& text) const;
  virtual bool operator>=(const wchar_t* text) const;
  virtual bool operator>=(const char* text) const;
  virtual bool operator>=(const acad::AcString& text) const;
  virtual bool operator>=(const qorString& text) const;

  // Ordinal comparison of the character codes (bytes of the ANSI text for the
  // narrow overload); a null text compares as the empty text.
  virtual int Compare(const char* text) const;
  virtual int Compare(const wchar_t* text) const;
  virtual int Compare(const acad::AcString& text) const;
  virtual int Compare(const qorString& text) const;
  // The same with the case folding of the run time's current locale (the
  // classic locale folds A to Z only).
  virtual int CompareNoCase(const char* text) const;
  virtual int CompareNoCase(const wchar_t* text) const;
  virtual int CompareNoCase(const acad::AcString& text) const;
  virtual int CompareNoCase(const qorString& text) const;

  // The empty text ends and starts every string.
  virtual bool EndsWith(const char* text, bool caseSensitive) const;
  virtual bool EndsWith(const wchar_t* text, bool caseSensitive) const;
  virtual bool EndsWith(const acad::AcString& text, bool caseSensitive) const;
  virtual bool EndsWith(const qorString& text, bool caseSensitive) const;
  virtual bool StartsWith(const char* text, bool caseSensitive) const;
  virtual bool StartsWith(const wchar_t* text, bool caseSensitive) const;
  virtual bool StartsWith(const acad::AcString& text, bool caseSensitive) const;
  virtual bool StartsWith(const qorString& text, bool caseSensitive) const;

  // Replaces every occurrence, left to right without overlaps; returns how many.
  // The empty search text replaces nothing; a null replacement deletes.
  virtual int Replace(char from, char to);
  virtual int Replace(const char* from, const char* to);
  virtual int Replace(wchar_t from, wchar_t to);
  virtual int Replace(const wchar_t* from, const wchar_t* to);
  virtual int Replace(const qorString& from, const qorString& to);

  // count characters from start; a negative count means up to the end.
  virtual qorString Mid(int start, int count = -1) const;

  // The copies, brought up to date first. They stay valid until the string is
  // next changed (the host string: until it is next asked for).
  virtual operator const std::wstring&() const;
  virtual operator const std::string&() const;
  virtual operator const acad::AcString&() const;
  virtual operator const char*() const;
  virtual operator const wchar_t*() const;

  virtual qorString& operator=(const char* text);
  virtual qorString& operator=(const wchar_t* text);
  virtual qorString& operator=(const acad::AcString& text);
  virtual qorString& operator=(const qorString& other);
  virtual qorString& operator=(const std::wstring& text);
  qorString& operator=(qorString&& other) noexcept;
  // The length characters at text as the wide text, for readers that know the length
  // already (a NUL among them stays part of the text).
  qorString& Assign(const wchar_t* text, std::size_t length);

  virtual qorString& operator+=(const char* text);
  virtual qorString& operator+=(char c);
  virtual qorString& operator+=(const wchar_t* text);
  virtual qorString& operator+=(wchar_t c);
  virtual qorString& operator+=(const acad::AcString& text);
  virtual qorString& operator+=(const qorString& text);

  // The conversions by name, for calls where several would fit.
  const char* GetNarrow() const;
  const wchar_t* GetWide() const;
  const std::string& GetNarrowText() const;
  const std::wstring& GetWideText() const;
  const acad::AcString& GetAcString() const;

  // Replaces the text by the printf-style formatting of the arguments, with the
  // Windows run time's wide conventions (%s a wide text, %hs a narrow one, %ld 32
  // bits, %I64d 64 bits). A null or empty format, or the string's own wide buffer
  // as format, leaves the string unchanged.
  void Format(const wchar_t* format, ...);

  int GetLength() const;
  bool IsEmpty() const;
  void MakeLower();
  void MakeUpper();
  void Delete(int index, int count = 1);
  void Empty();
  qorString ToLowerCopy() const;

  // Texts of numbers and booleans.
  static qorString FromInt(int value);
  static qorString FromLong(std::int32_t value);
  static qorString FromInt64(std::int64_t value);
  static qorString FromUInt(unsigned value);
  static qorString FromULong(std::uint32_t value);
  static qorString FromUInt64(std::uint64_t value);
  static qorString FromBool(bool value);

  // Rewrite the text into its canonical form and tell whether it was valid.
  // The last "," or "." is the decimal separator, the others group thousands.
  // On failure the first two leave the string empty, the third leaves it as it was.
  bool NormalizeDecimal();
  bool NormalizeInteger();
  bool NormalizeNumber();

  // Numbers and booleans read from the text; text that is not acceptable (or out
  // of the result's range) gives the default.
  double ToDouble(double defaultValue = 0.0) const;
  int ToInt(int defaultValue = 0) const;
  std::int32_t ToLong(std::int32_t defaultValue = 0) const;
  unsigned ToUInt(unsigned defaultValue = 0) const;
  std::uint32_t ToULong(std::uint32_t defaultValue = 0) const;
  // "t", "true", "1", "y", "yes", "j", "ja" and "f", "false", "0", "n", "no",
  // "nein" in any case; the text is not trimmed.
  bool ToBool(bool defaultValue = false) const;
  // An optionally signed row of digits (a lone sign counts) after trimming.
  bool IsInteger() const;
  // Every character of the trimmed text is a letter; the empty text is.
  bool IsAlpha() const;

  // The fixed 256-byte text record of the exported interface: the narrow text
  // cut to 255 bytes behind its length byte, the rest zero.
  static shortstring& ToShortString(shortstring& record, const qorString& text);
  // The record's n bytes, one at a time; a zero byte among them adds nothing.
  static qorString FromShortString(const shortstring& record);

 private:
  void UpdateNarrow() const;
  void UpdateWide() const;
  // Brings the copy up to date and marks it as the authoritative one.
  std::string& ChangeNarrow();
  std::wstring& ChangeWide();
  template <class F>
  auto WithText(F&& f) const;

  mutable std::string narrow_;
  mutable std::wstring wide_;
  mutable bool wideNewer_ = false;
  mutable bool narrowNewer_ = false;
  mutable acad::AcString host_;
};

qorString operator+(const qorString& left, const qorString& right);
qorString operator+(const qorString& left, const wchar_t* right);
qorString operator+(const wchar_t* left, const qorString& right);
qorString operator+(const qorString& left, const char* right);
qorString operator+(const char* left, const qorString& right);
