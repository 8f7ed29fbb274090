// Fonts and text styles: the TrueType faces the system makes are records of
// the drawing's text-style table, named by category (CategoryNames.h) after
// the face and made valid by _FontValidName; the same records are the text
// styles whose height, width factor and obliquing angle modules read and set
// through TTextParams.
//
// All functions take the host document and work on its drawing, on the host's
// main thread with the document locked. Look-ups take the category before the
// name; creation takes the face before the category.
#pragma once

#include "elements/TextParams.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
}
struct TItemList;

// "/" by "-", "<" and ">" by "_", "," by "." and "+" by "_", in this order.
qorString _FontValidName(qorString name);

// The text style of the face in the category, made when missing: the face,
// not bold, not italic, character set 1, pitch and family 0 (the current text
// style's font when the host refuses that). Null on failure.
acad::AcDbObjectId _FontAddTrueTypeFont(acad::AcApDocument* document, qorString faceName, qorString kategorie);
// The valid qualified name, then the valid bare name, then the first record
// whose category and name compose the qualified name. Null when none matches.
acad::AcDbObjectId _FontGetFontByName(acad::AcApDocument* document, qorString kategorie, qorString name);
// Of the record name, or of its font file when it has no name; "Standard" and
// the empty text when the record cannot be read.
qorString _FontGetName(acad::AcApDocument* document, acad::AcDbObjectId id);
qorString _FontGetKategorie(acad::AcApDocument* document, acad::AcDbObjectId id);
// The drawing's current text style (TEXTSTYLE).
acad::AcDbObjectId _FontGetDefault(acad::AcApDocument* document);
// Offers no choice: the null id.
acad::AcDbObjectId _FontSelectFont(acad::AcApDocument* document);
// True when the host describes the record's font by a typeface, character set,
// pitch or family.
bool _FontIsTrueTypeFont(acad::AcApDocument* document, acad::AcDbObjectId id);
int _FontGetFontDefCount(acad::AcApDocument* document);
// The index-th record (0-based) in table order, erased ones skipped; null when
// out of range.
acad::AcDbObjectId _FontGetFontDef(acad::AcApDocument* document, int index);

// _FontAddTrueTypeFont, then the parameters' height, width and obliquing
// written into the record (also into one that existed).
acad::AcDbObjectId _TextStyleCreate(acad::AcApDocument* document, qorString faceName, qorString kategorie,
                                    const TTextParams& params);
// The style's id, text size (TEXTSIZE when it is 0), character width (width
// factor x height), obliquing in degrees with the italic flag, left and base
// line; every other field 0. False, and params unchanged, for no text style.
bool _TextStyleGetPara(acad::AcApDocument* document, acad::AcDbObjectId id, TTextParams& params);
// Text size, width factor (character width / height, only for a height that
// is not 0) and obliquing from degrees. False for no text style.
bool _TextStyleSetPara(acad::AcApDocument* document, acad::AcDbObjectId id, const TTextParams& params);
acad::AcDbObjectId _TextStyleGetByName(acad::AcApDocument* document, qorString kategorie, qorString name);
qorString _TextStyleGetName(acad::AcApDocument* document, acad::AcDbObjectId id);
qorString _TextStyleGetKategorie(acad::AcApDocument* document, acad::AcDbObjectId id);
// Appends the id of every text style to the list (items of 8 bytes: the ids).
void _TextStyleGetDef(acad::AcApDocument* document, TItemList* list);
