/*
 * Looks up, creates, reads and writes the text styles of a drawing, passing only object ids to
 * callers, so no record stays open between calls. Category and face are composed into one name and
 * made valid, and both creation and look-up search the table by that name. Creation adds a record
 * only when the search fails, and style creation then writes height, width and slant into
 * whichever record came back. The listing functions share one table walk that a visitor can stop
 * early.
 */
#include "elements/TextStyles.h"

#include <string>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/CategoryNames.h"
#include "elements/GeometryMath.h"
#include "foundation/qorMessage.h"
#include "elements/ItemListRecord.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

using namespace acad;

namespace {

// Slants are degrees in TTextParams and radians in the record; this converts both ways.
constexpr double kPi = 3.141592653589793;
const wchar_t* const kAddLabel = L"_FontAddTrueTypeFont";
const wchar_t* const kSetParaLabel = L"_TextStyleSetPara";

// A missing document yields a null database, so callers need to test only the database.
AcDbDatabase* databaseOf(AcApDocument* document) { return document ? document->database() : nullptr; }

// The format must hold three string places, filled in order with the creation label, the subject
// and the host's status text.
void report(const wchar_t* format, const qorString& subject, ErrorStatus status) {
  qorString message;
  message.Format(format, kAddLabel, subject.GetWide(), acadErrorStatusText(status));
  _PrintMessage(message);
}

// The record name a font is known by: its name, or its font file without one.
// False when the record is none or the text is empty.
bool fontRecordName(AcDbDatabase* database, AcDbObjectId id, qorString& name, const wchar_t* caller) {
  // On this early return the caller's name stays untouched, whereas a record that opens but yields
  // no text sets it to empty.
  if (!database || id.isNull()) return false;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, caller);
  if (!open) return false;
  std::wstring text;
  // An object of another class casts to null, which leaves the text empty and makes the result
  // false.
  if (const auto* record = AcDbTextStyleTableRecord::cast(open->Object)) {
    record->getName(text);
    if (text.empty()) record->fileName(text);
  }
  _CloseAcDbObject(&open, false, caller);
  name = text.c_str();
  return !text.empty();
}

// Sets the face with the system's font description; when the host refuses it,
// the description of the drawing's current text style.
void setFont(AcDbDatabase* database, AcDbTextStyleTableRecord* record, const qorString& faceName) {
  // Status holds the outcome of the latest setFont call. A fallback that succeeds therefore
  // silences the message, and one that never gets that far leaves the first refusal to be
  // reported. The record keeps the name of the requested face either way.
  ErrorStatus status = record->setFont(faceName.GetWide(), false, false, 1, 0, 0);
  if (status == eOk) return;
  if (TAcadOpenObj* open = _OpenAcDbObject(database, database->textstyle(), kForRead, kAddLabel)) {
    if (const auto* current = AcDbTextStyleTableRecord::cast(open->Object)) {
      std::wstring typeface;
      bool bold = false, italic = false;
      int charset = 0, pitch = 0, family = 0;
      if (current->font(typeface, bold, italic, charset, pitch, family) == eOk)
        status = record->setFont(typeface.c_str(), bold, italic, charset, pitch, family);
    }
    _CloseAcDbObject(&open, false, kAddLabel);
  }
  if (status != eOk) report(L"%s: unable to setFont-%s (%s)", faceName, status);
}

// The visitor returns true to go on and false to stop. The table stays open for reading during the
// visits, so a visitor may open records for reading too.
template <class Visit>
void walkTextStyles(AcDbDatabase* database, const wchar_t* caller, Visit visit) {
  if (!database) return;
  TAcadOpenObj* open = _OpenAcDbObject(database, database->textStyleTableId(), kForRead, caller);
  if (const AcDbTextStyleTable* table = open ? open->GetTextStyleTable() : nullptr)
    for (auto it = table->newIterator(); !it->done(); it->step())
      if (!visit(it->getRecordId())) break;
  _CloseAcDbObject(&open, false, caller);
}

}  // namespace

// For example, "A/B,1+2" becomes "A-B.1_2". No replacement is itself a replaced character, so a
// second pass changes nothing. Different names can meet: "A<B" and "A+B" both give "A_B".
qorString _FontValidName(qorString name) {
  name.Replace(L"/", L"-");
  name.Replace(L"<", L"_");
  name.Replace(L">", L"_");
  name.Replace(L",", L".");
  name.Replace(L"+", L"_");
  return name;
}

AcDbObjectId _FontAddTrueTypeFont(AcApDocument* document, qorString faceName, qorString kategorie) {
  AcDbDatabase* database = databaseOf(document);
  if (!database) return AcDbObjectId::kNull;
  // Opened for reading first, since a style that already exists needs no write access.
  TAcadOpenObj* open = _OpenAcDbObject(database, database->textStyleTableId(), kForRead, kAddLabel);
  AcDbTextStyleTable* table = open ? open->GetTextStyleTable() : nullptr;
  if (!table) {
    _CloseAcDbObject(&open, false, kAddLabel);
    return AcDbObjectId::kNull;
  }
  const qorString recordName = _FontValidName(_ComposeKategorieName(kategorie, faceName));
  AcDbObjectId id;
  // An existing record is returned as it is; its font is not compared with the requested face or
  // set again.
  if (table->getAt(recordName.GetWide(), id) == eOk) {
    _CloseAcDbObject(&open, false, kAddLabel);
    return id;
  }
  // Clears whatever the failed look-up may have left, so a refused upgrade below returns null.
  id = AcDbObjectId::kNull;
  if (_UpgradeOpen(table, kAddLabel)) {
    auto* record = new AcDbTextStyleTableRecord;
    // A refused name is reported; the table has the last word.
    if (const ErrorStatus status = record->setName(recordName.GetWide()); status != eOk)
      report(L"%s: unable to setName-%s (%s)", recordName, status);
    setFont(database, record, faceName);
    // Until the table accepts the record it belongs to this function and must be deleted on
    // failure. Once added it belongs to the database and must be closed, never deleted.
    if (table->add(id, record) == eOk) {
      _CloseNewlyAcDbObject(database, &record, kAddLabel);
    } else {
      id = AcDbObjectId::kNull;
      delete record;
    }
    _DowngradeOpen(table, kAddLabel);
  }
  // The flag is true only when a record was added; the other closes here pass false.
  _CloseAcDbObject(&open, !id.isNull(), kAddLabel);
  return id;
}

AcDbObjectId _FontGetFontByName(AcApDocument* document, qorString kategorie, qorString name) {
  const wchar_t* const label = L"_FontGetFontByName";
  AcDbDatabase* database = databaseOf(document);
  if (!database) return AcDbObjectId::kNull;
  const qorString validName = _FontValidName(_ComposeKategorieName(kategorie, name));
  AcDbObjectId found;
  TAcadOpenObj* open = _OpenAcDbObject(database, database->textStyleTableId(), kForRead, label);
  if (const AcDbTextStyleTable* table = open ? open->GetTextStyleTable() : nullptr) {
    // The bare name is tried only after the qualified one fails, and the id is cleared only when
    // both fail.
    if (table->getAt(validName.GetWide(), found) != eOk && table->getAt(_FontValidName(name).GetWide(), found) != eOk)
      found = AcDbObjectId::kNull;
  }
  // Closed before the slower search below, which opens the table again itself.
  _CloseAcDbObject(&open, false, label);
  if (!found.isNull()) return found;
  // Records named by their font file alone, and names whose letter case the
  // host's look-up would not tell apart.
  walkTextStyles(database, label, [&](AcDbObjectId id) {
    // Only the wanted name went through _FontValidName; the record's own name is split, composed
    // again and compared without that step.
    if (_ComposeKategorieName(_FontGetKategorie(document, id), _FontGetName(document, id)) != validName) return true;
    found = id;
    return false;
  });
  return found;
}

qorString _FontGetName(AcApDocument* document, AcDbObjectId id) {
  qorString name;
  return fontRecordName(databaseOf(document), id, name, L"_FontGetName") ? _KategorieNameGetName(name)
                                                                          : qorString(L"Standard");
}

qorString _FontGetKategorie(AcApDocument* document, AcDbObjectId id) {
  qorString name;
  return fontRecordName(databaseOf(document), id, name, L"_FontGetKategorie") ? _KategorieNameGetKategorie(name)
                                                                               : qorString();
}

AcDbObjectId _FontGetDefault(AcApDocument* document) {
  AcDbDatabase* database = databaseOf(document);
  return database ? database->textstyle() : AcDbObjectId::kNull;
}

AcDbObjectId _FontSelectFont(AcApDocument*) { return AcDbObjectId::kNull; }

bool _FontIsTrueTypeFont(AcApDocument* document, AcDbObjectId id) {
  const wchar_t* const label = L"_FontIsTrueTypeFont";
  AcDbDatabase* database = databaseOf(document);
  if (!database || id.isNull()) return false;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, label);
  if (!open) return false;
  bool trueType = false;
  if (const auto* record = AcDbTextStyleTableRecord::cast(open->Object)) {
    std::wstring typeface;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0, family = 0;
    // Bold and italic do not count. The character set 1 that _FontAddTrueTypeFont requests is
    // enough by itself to give true.
    if (record->font(typeface, bold, italic, charset, pitch, family) == eOk)
      trueType = !typeface.empty() || charset != 0 || pitch != 0 || family != 0;
  }
  _CloseAcDbObject(&open, false, label);
  return trueType;
}

int _FontGetFontDefCount(AcApDocument* document) {
  int count = 0;
  // The comma expression counts the record and then returns true, so the walk reaches the end.
  walkTextStyles(databaseOf(document), L"_FontGetFontDefCount", [&](AcDbObjectId) { return ++count, true; });
  return count;
}

AcDbObjectId _FontGetFontDef(AcApDocument* document, int index) {
  AcDbObjectId found;
  // Without this test a negative index would pick the first record, because position 0 is already
  // not below it.
  if (index < 0) return found;
  int position = 0;
  walkTextStyles(databaseOf(document), L"_FontGetFontDef", [&](AcDbObjectId id) {
    // With index 2, positions 0 and 1 are passed over and the third record is taken.
    if (position++ < index) return true;
    found = id;
    return false;
  });
  return found;
}

AcDbObjectId _TextStyleCreate(AcApDocument* document, qorString faceName, qorString kategorie,
                              const TTextParams& params) {
  const AcDbObjectId id = _FontAddTrueTypeFont(document, faceName, kategorie);
  // The result is not passed on: a returned id means that the style exists, not that the
  // parameters were written.
  if (!id.isNull()) _TextStyleSetPara(document, id, params);
  return id;
}

bool _TextStyleGetPara(AcApDocument* document, AcDbObjectId id, TTextParams& params) {
  const wchar_t* const label = L"_TextStyleGetPara";
  AcDbDatabase* database = databaseOf(document);
  if (!database || id.isNull()) return false;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, label);
  if (!open) return false;
  const auto* record = AcDbTextStyleTableRecord::cast(open->Object);
  if (record) {
    TTextParams read{};
    read.style = reinterpret_cast<TObjectHandle>(id.asOldId());
    // A text size of 0 means the style fixes no height. Passing the result back to
    // _TextStyleSetPara would store the drawing's current size as a fixed height.
    read.height = _ValIsZero(record->textSize()) ? database->textsize() : record->textSize();
    // A factor of 0.8 at height 2.5 gives a width of 2; with text size 0 and TEXTSIZE 5 it gives
    // 4.
    read.charWidth = record->xScale() * read.height;
    // Taken from the obliquing angle alone; the italic flag of the font is not consulted.
    read.italic = record->obliquingAngle() != 0 ? 1 : 0;
    read.slant = record->obliquingAngle() * 180 / kPi;
    read.vertAlign = 3;  // the base line; horizontally left
    params = read;
  }
  _CloseAcDbObject(&open, false, label);
  return record != nullptr;
}

bool _TextStyleSetPara(AcApDocument* document, AcDbObjectId id, const TTextParams& params) {
  AcDbDatabase* database = databaseOf(document);
  if (!database || id.isNull()) return false;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForWrite, kSetParaLabel);
  if (!open) return false;
  auto* record = AcDbTextStyleTableRecord::cast(open->Object);
  if (record) {
    record->setTextSize(params.height);
    // Width 2 at height 2.5 gives the factor 0.8. A zero height would divide by zero, so the
    // record then keeps its old factor.
    if (!_ValIsZero(params.height)) record->setXScale(params.charWidth / params.height);
    // 15 degrees become about 0.2618 radians. The italic flag is not read, so the slant alone
    // decides.
    record->setObliquingAngle(params.slant * kPi / 180);
  }
  _CloseAcDbObject(&open, record != nullptr, kSetParaLabel);
  return record != nullptr;
}

AcDbObjectId _TextStyleGetByName(AcApDocument* document, qorString kategorie, qorString name) {
  return _FontGetFontByName(document, kategorie, name);
}

qorString _TextStyleGetName(AcApDocument* document, AcDbObjectId id) { return _FontGetName(document, id); }

qorString _TextStyleGetKategorie(AcApDocument* document, AcDbObjectId id) { return _FontGetKategorie(document, id); }

void _TextStyleGetDef(AcApDocument* document, TItemList* list) {
  // The count and each indexed look-up walk the table anew, so the work grows with the square of
  // the number of styles.
  for (int i = 0; i < _FontGetFontDefCount(document); ++i) {
    const AcDbObjectId id = _FontGetFontDef(document, i);
    if (id.isNull()) continue;
    // Held in 64 bits so that the list receives 8-byte items whatever the width of the host's id.
    const std::int64_t handle = id.asOldId();
    _ListAdd(list, &handle);
  }
}
