#pragma once
// Array texts of the two dialects.
//
// PostgreSQL arrays are written as ARRAY [...] of dollar-quoted elements and
// come back in PostgreSQL's own text form ({a,"b c"}). SQLite keeps an array
// as a brace text "{e1, e2}": an element that holds a comma, a quote, a
// backslash, a brace, blanks at an end, is empty or reads NULL is written in
// double quotes with a backslash before each quote, backslash and comma. So
// every element comes back as it went in, and ", e, " (with e written the same
// way) occurs in the brace text of a list exactly when e is one of its elements.

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

namespace NAS {

qorString sqliteArrayElement(const qorString& element);
// Every text form the layer writes or a database delivers: {...}, ARRAY [...]
// with its cast, or a plain comma-separated list.
void parseArrayText(const qorString& text, qorArray<qorString>& elements);

}  // namespace NAS
