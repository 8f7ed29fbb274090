#pragma once
// The quoting rules every SQL text of the layer is written with.

#include "foundation/qorString.h"

#include <string>
#include <string_view>

namespace NAS {

class ConnectionIF;

// Table and column names: each part between points in quotes, a quote inside
// a part doubled, the parts joined by points ("s.t" -> "s"."t").
qorString quoteIdentifier(const qorString& name, const qorString& quote = qorString(L"\""));
// One name in quotes, points included (database names, drop targets).
qorString quoteWholeIdentifier(const qorString& name);
// A PostgreSQL dollar-quoted constant whose closing delimiter cannot occur in the
// text: bare "$$" where that is safe, else "$q$", "$qq$", ...
qorString dollarQuote(const qorString& text);
// A standard SQL string literal (SQLite; PostgreSQL with standard-conforming
// strings): the text between apostrophes, apostrophes doubled.
qorString stringLiteral(const qorString& text);

// The text without white space at both ends, as qorString's Trim sees it, in place.
std::wstring_view trimmedText(const qorString& text);
// name.Trim().ToLowerCopy() in one copy: every statement and record of an import
// names its table and columns through here.
std::wstring lowerTrimmedText(const qorString& name);
qorString lowerTrimmed(const qorString& name);

// The same rules appending to a statement text that is assembled in one buffer.
void appendQuotedIdentifier(std::wstring& out, std::wstring_view name, std::wstring_view quote = L"\"");
void appendDollarQuoted(std::wstring& out, std::wstring_view text);
void appendStringLiteral(std::wstring& out, std::wstring_view text);

}  // namespace NAS
