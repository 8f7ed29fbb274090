// Buffers of the text-valued columns, shared by the scalar and the array fields.
#pragma once

#include "nas/db/Odbc.h"

#include <cstdint>
#include <vector>

namespace NAS {

// A buffer of `bytes` zero bytes (at least one).
char* newZeroed(SQLLEN bytes);

// The narrow text of a fetched wide value, cut to the buffer of `length` characters.
void narrowFetched(const std::vector<SQLWCHAR>& wide, bool isNull, char* buffer, SQLLEN length);

// Gives `buffer` room for `newLength` characters, keeping what fits; false, and
// nothing changed, for a negative length.
bool resizeNarrowText(char*& buffer, SQLLEN& length, int64_t newLength);

// Copies `text` (null gives the empty text) into `buffer`, growing it and `length`
// when the text is longer than the buffer holds.
void storeNarrowText(char*& buffer, SQLLEN& length, const char* text);

}  // namespace NAS
