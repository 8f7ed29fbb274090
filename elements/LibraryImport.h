// Bringing the records of one symbol table of a library drawing (a drawing
// read beside the document's, never opened as a document) into the document's
// drawing: the walk the block and the line-type libraries share.
#pragma once

#include <string_view>

#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}  // namespace acad

// Reads the drawing into the side database; a read error is reported as
// "<caller>: error opening dwg (<status>)".
bool _ReadLibraryDrawing(acad::AcDbDatabase& side, const qorString& path, const wchar_t* caller);

// Which table of the library is imported, and the texts its import shows.
struct TLibraryTable {
  const wchar_t* caller;                                  // the name in the messages
  acad::AcDbObjectId (acad::AcDbDatabase::*table)() const;  // e.g. &AcDbDatabase::blockTableId
  const wchar_t* recordKind;                              // "<caller>: could not copy <kind> (<name>)"
  const wchar_t* notice;                                  // shown at the end, %s the library's path
  bool (*passOver)(std::wstring_view name) = nullptr;    // records left where they are
};

// Copies every named record of the library's table into the document's
// drawing: one of the same name is replaced with replace, else kept. A record
// that does not copy is reported and the walk goes on. The notice follows once
// the library was read. True when the library's table was walked; an
// unreadable library changes nothing.
bool _ImportLibraryTable(acad::AcApDocument* document, const qorString& libraryPath, bool replace,
                         const TLibraryTable& table);
