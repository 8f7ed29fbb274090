/*
 * Searches, extends and stores chains of result buffers that carry an object's extended data. A
 * caller takes an existing chain or starts a new one, finds or appends items in it, and hands it
 * to WriteqorXDataChain; until then the edits exist only in memory. Reading and appending share
 * one test for group brackets, so an appended entry is visible to the search outside groups.
 */
#include "datamodel/XDataFormat.h"

#include <cwchar>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/ErrorStatus.h"

using namespace acad;

namespace {

// The code is checked before the text because resval is a union: rstring is a pointer only for
// string codes.
bool isControl(const resbuf* item, const wchar_t* text) {
  return item && item->restype == kXdControlString && item->resval.rstring &&
         std::wcscmp(item->resval.rstring, text) == 0;
}

// The format must take two wide strings, first the name, then the status text.
void report(const wchar_t* format, const qorString& name, ErrorStatus status) {
  qorString message;
  message.Format(format, name.GetWide(), acadErrorStatusText(status));
  _PrintMessage(message);
}

}  // namespace

bool IsXDataGroupBegin(const resbuf* item) { return isControl(item, L"{"); }

bool IsXDataGroupEnd(const resbuf* item) { return isControl(item, L"}"); }

resbuf* SkipXDataGroup(resbuf* item) {
  if (!IsXDataGroupBegin(item)) return item;
  // An unclosed group runs to the end of the chain.
  for (item = item->rbnext; item; item = item->rbnext)
    if (IsXDataGroupEnd(item)) return item->rbnext;
  return nullptr;
}

// In 1001, "{", 1070, "}", 1070 a search for 1070 returns the last item, while FindXDataItem
// returns the one inside the group.
resbuf* FindXDataOutsideGroups(resbuf* chain, short code) {
  for (resbuf* item = chain; item;) {
    if (IsXDataGroupBegin(item)) {
      item = SkipXDataGroup(item);
      // The item after a group is tested afresh, as it may be null or open another group.
      continue;
    }
    if (item->restype == code) return item;
    item = item->rbnext;
  }
  return nullptr;
}

resbuf* FindXDataItem(resbuf* chain, short code) {
  for (resbuf* item = chain; item; item = item->rbnext)
    if (item->restype == code) return item;
  return nullptr;
}

resbuf* GetqorXDataChain(const AcDbObject* object) { return object ? object->xData(cXDataApplication) : nullptr; }

resbuf* NewXDataChain() {
  resbuf* chain = acutNewRb(kXdRegAppName);
  // The name is copied onto the heap because releasing the chain frees its strings.
  acutNewString(cXDataApplication, chain->resval.rstring);
  return chain;
}

resbuf* XDataAppendPosition(resbuf* chain) {
  resbuf* last = chain;
  // A flag, not a depth: one "}" ends the group however many "{" came before.
  bool inside = false;
  for (resbuf* item = chain; item; item = item->rbnext) {
    if (IsXDataGroupBegin(item))
      inside = true;
    else if (IsXDataGroupEnd(item))
      inside = false;
    last = item;
  }
  if (!inside || !last) return last;
  last->rbnext = acutNewRb(kXdControlString);
  acutNewString(L"}", last->rbnext->resval.rstring);
  return last->rbnext;
}

resbuf* AppendXDataItem(resbuf* chain, short code) {
  resbuf* item = acutNewRb(code);
  // The chain must not be null. One ending in "{", 1040 becomes "{", 1040, "}", new item; the
  // caller still has to fill in the value.
  XDataAppendPosition(chain)->rbnext = item;
  return item;
}

void SetXDataItemText(resbuf* item, const wchar_t* text) {
  // The item must have a string code, otherwise these bytes are not a pointer to free.
  delete[] item->resval.rstring;
  item->resval.rstring = nullptr;
  acutNewString(text ? text : L"", item->resval.rstring);
}

bool WriteqorXDataChain(AcDbObject* object, const resbuf* chain, const qorString& writer) {
  if (!object || !chain) return false;
  // The switch lasts until the function returns, so it covers the retry too.
  const TAcadWriteSwitch write(object, writer, writer);
  if (!write.Ok()) return false;
  ErrorStatus status = object->setXData(chain);
  if (status == eRegappIdNotFound) {
    RegisterqorApp(object->database(), cXDataApplication);
    status = object->setXData(chain);
  }
  if (status == eOk) return true;
  report(L"%s: unable to set xData (%s)", writer, status);
  return false;
}

void RegisterqorApp(AcDbDatabase* database, const qorString& name) {
  const qorString label = L"RegisterqorApp";
  if (!database || database->regAppTableId().isNull()) return;
  TAcadOpenObj* record = _OpenAcDbObject(database, database->regAppTableId(), kForRead, label);
  if (!record) return;
  bool changed = false;
  if (auto* table = AcDbRegAppTable::cast(record->Object)) {
    AcDbObjectId id;
    const ErrorStatus found = table->getAt(name.GetWide(), id);
    if (found == eKeyNotFound) {
      auto* application = new AcDbRegAppTableRecord;
      const ErrorStatus named = application->setName(name.GetWide());
      if (named != eOk) report(L"%s: unable to setName (%s)", label, named);
      // The table is open for read and is upgraded only when the name is missing.
      if (_UpgradeOpen(table, label)) {
        const ErrorStatus added = table->add(application);
        if (added != eOk) {
          report(L"%s: unable to add RegApp (%s)", label, added);
          delete application;
        } else {
          // After a successful add the database owns the record, so it is closed; on the other
          // paths it is still ours and is deleted.
          _CloseNewlyAcDbObject(database, &application, label);
          changed = true;
        }
        _DowngradeOpen(table, label);
      } else {
        delete application;
      }
    } else if (found != eOk) {
      report(L"%s: unable to get RegApp (%s)", label, found);
    }
  }
  _CloseAcDbObject(&record, changed, label);
}
