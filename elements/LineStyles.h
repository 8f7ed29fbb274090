// Line styles: records of the drawing's line-type table, named by category
// (CategoryNames.h) and made valid for the host. The seven German line styles
// of the category "System" are made on demand, further ones come from the
// system's line-style file "Brennik.lin" or from a library drawing. The
// kernel keeps no line-style object of its own: a line style is its record id.
//
// Record name: the category-qualified name, made valid by _LineStyleValidName.
// Record comment: the bare name as the caller gave it. The category "System"
// also answers to the bare record name, as the file's entries of that category
// are named.
//
// All functions run on the host's main thread; the caller holds the document
// lock. Messages name the function that writes them.
#pragma once

#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbLinetypeTable;
class AcDbSymbolTableRecord;
}  // namespace acad

// "," by "_", "/" by "-", "=" by "_" and "&" by "_", in this order.
qorString _LineStyleValidName(qorString name);

// Look-up only: the valid qualified name, then for "System" the valid bare
// name. The null id when absent.
acad::AcDbObjectId _LineStyleGetByName(acad::AcDbDatabase* database, qorString kategorie, qorString name);
acad::AcDbObjectId _LineStyleTableGetByName(acad::AcDbLinetypeTable* table, qorString kategorie, qorString name);

// The look-up, then the line-style file, then the built-ins; null for an empty
// name or when none of them knows the name.
acad::AcDbObjectId _LineStyleFindByName(acad::AcDbDatabase* database, qorString kategorie, qorString name);
// As the find; a name nobody knows gets a new record without dashes
// (continuous). Null for an empty name or when the host refuses the record.
acad::AcDbObjectId _LineStyleCreate(acad::AcDbDatabase* database, qorString kategorie, qorString name);

// Loads the entry ("*": every entry) from "Brennik.lin": first from the
// template folder's "gemeinsame Dateien", with that folder on the host's
// support path while the host loads (for the shape files the entries name),
// then from the installation's common files. The host's status; eFileNotFound
// when neither file exists.
acad::ErrorStatus _LineStyleLoadFromFile(acad::AcDbDatabase* database, qorString kategorie, qorString name);

// True for "System" and one of the seven built-in names (both case-sensitive).
bool _IsSystemLineStyle(qorString kategorie, qorString name);
// The built-in line style, made when missing; null for any other name.
acad::AcDbObjectId _CreateSystemLineStyle(acad::AcDbDatabase* database, qorString kategorie, qorString name);
// Finds each built-in in turn, so the line-style file may supply them.
void _EnsureSystemLineStyles(acad::AcDbDatabase* database);

// Every record of the table (the host's own too), after the built-ins are made.
int _LineStyleCount(acad::AcDbDatabase* database);
// The index-th record (0-based) in table order, erased ones skipped; null when
// out of range. Makes nothing.
acad::AcDbObjectId _LineStyleGet(acad::AcDbDatabase* database, int index);
// "durchgezogen" and the empty text when the record cannot be read.
qorString _LineStyleGetName(acad::AcDbDatabase* database, acad::AcDbObjectId id);
qorString _LineStyleGetKategorie(acad::AcDbDatabase* database, acad::AcDbObjectId id);

// The host's line-type dialog on the current document's drawing. A null id
// first becomes the drawing's current line style (CELTYPE), after every entry
// of the file is loaded. A line style of another drawing is found or copied in
// the current one for the preselection, and the choice is found (or made) in
// the given drawing again. True when a line style was chosen; id is then the
// choice.
bool _LineStyleSelect(acad::AcDbDatabase* database, acad::AcDbObjectId& id);

// Copies every line type of the library drawing into the document's drawing:
// one the drawing has already stays unless replace is set. True when the
// library's table was walked.
bool _LineStyleImportLibOpt(acad::AcApDocument* document, const qorString& libraryPath, bool replace);

// The host's status of reading the name; on eOk name is a new text the
// caller frees with acutDelString.
acad::ErrorStatus _SymbolTableRecordGetName(const acad::AcDbSymbolTableRecord* record, wchar_t*& name);
