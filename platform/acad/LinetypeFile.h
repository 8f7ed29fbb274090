// Inside the host only: loading line types from the text of a line-type file,
// shared by AcDbDatabase::loadLineTypeFile and the reader's fuzz target.
#pragma once

#include <string>
#include <string_view>

#include "platform/acad/ErrorStatus.h"

namespace acad {
class AcDbDatabase;
}

namespace acad::detail {

// Loads the entry of that name ("*": every entry) from the file's bytes into
// the drawing; why says what kept an entry out. The statuses are those of
// AcDbDatabase::loadLineTypeFile.
ErrorStatus loadLinetypes(AcDbDatabase& db, std::string_view text, std::wstring_view name, std::wstring& why);

}  // namespace acad::detail
