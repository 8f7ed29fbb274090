#pragma once
// Text at the ODBC boundary. unixODBC's wide functions take UTF-16 (SQLWCHAR),
// the system's wide text is wchar_t: they meet here and nowhere else.

#include "foundation/qorString.h"

#include "nas/db/Odbc.h"

#include <locale.h>
#include <string>
#include <string_view>

namespace NAS {

std::u16string toOdbcText(const qorString& text);
std::u16string toOdbcText(std::wstring_view text);
// The same appended to out, whose capacity a caller may keep from text to text.
void appendOdbcText(std::u16string& out, std::wstring_view text);
// One statement of a joined series text: as it is, ended by ";" and a line break.
void appendJoinedStatement(std::u16string& out, std::wstring_view statement);
// len < 0: up to the terminating zero.
qorString fromOdbcText(const SQLWCHAR* text, long len = -1);
std::string toUtf8(const qorString& text);
std::string toUtf8(std::wstring_view text);
// The same appended to out, whose capacity a caller may keep from text to text.
void appendUtf8(std::string& out, std::wstring_view text);

// The driver manager converts between its wide calls and an ANSI driver (the
// SQLite driver is one) with the character set of the locale that is current
// when the handles are allocated. Holding a UTF-8 LC_CTYPE for this thread
// while they are allocated makes that conversion lossless (umlauts, euro sign)
// without touching the process-wide locale of the host.
class OdbcCharsetScope {
 public:
  OdbcCharsetScope();
  ~OdbcCharsetScope();
  OdbcCharsetScope(const OdbcCharsetScope&) = delete;
  OdbcCharsetScope& operator=(const OdbcCharsetScope&) = delete;

 private:
  locale_t previous = nullptr;
};

}  // namespace NAS
