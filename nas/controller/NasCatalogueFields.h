// The quoted text field of the parcel and owner catalogues.
#pragma once

#include "foundation/qorString.h"

// The value in double quotes with inner quotes doubled. A value a spreadsheet
// would run as a formula ("=", "@", or a sign not followed by a plain number
// of digits, blanks, ",", "." and "/") gets an apostrophe inside the quotes.
qorString _NasCatalogueQuoted(const qorString& value);
