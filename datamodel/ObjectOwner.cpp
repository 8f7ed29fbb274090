/*
 * Keeps the owning module of an object as a text code in its extended data. Reading turns the code
 * into a number; writing changes the entry in the object's chain, or adds one, and writes the
 * whole chain back. Both find the entry through the same search, so a write replaces exactly what
 * a read would return. The recursive walk opens an object, marks it and then follows its child
 * list, with one set of visited ids shared by all levels.
 */
#include "datamodel/ObjectOwner.h"

#include <array>
#include <set>
#include <string>

#include "dbopen/AcadOpenObj.h"
#include "datamodel/ModulRecords.h"
#include "datamodel/ObjectLinks.h"
#include "datamodel/XDataFormat.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/ResBuf.h"

using namespace acad;

namespace {

// The owner entry: the first text outside groups that holds a text. A scan
// that goes on after an item outside groups is still outside them.
resbuf* ownerItem(resbuf* chain) {
  resbuf* item = FindXDataOutsideGroups(chain, kXdAsciiString);
  while (item && !item->resval.rstring) item = FindXDataOutsideGroups(item->rbnext, kXdAsciiString);
  return item;
}

// The owner entry's text of a module kind: written for every entity a module
// makes, so made once per kind.
const wchar_t* ownerCode(TqorModul modul) {
  // Filled on the first call and not changed afterwards, so the returned pointer stays valid for
  // the callers.
  static const std::array<std::wstring, 256> codes = [] {
    std::array<std::wstring, 256> made;
    for (std::size_t kind = 0; kind < made.size(); ++kind)
      made[kind] = _GetModulCode(static_cast<TqorModul>(kind), true).GetWideText();
    return made;
  }();
  return codes[modul].c_str();
}

}  // namespace

TqorModul GetXDataOwner(const AcDbObject* object) {
  resbuf* chain = GetqorXDataChain(object);
  const resbuf* item = ownerItem(chain);
  const TqorModul modul = item ? _GetModulIdFromCode(item->resval.rstring) : 0;
  // The item points into the chain, so the chain may go only after the code has been turned into a
  // number.
  acutRelRb(chain);
  return modul;
}

void SetXDataOwnerItem(resbuf* chain, TqorModul modul) {
  if (!chain) return;
  // An existing entry is overwritten in place and the other items stay as they are. Module 0 takes
  // the same path: its text is written, the entry is not removed.
  resbuf* item = ownerItem(chain);
  if (!item) item = AppendXDataItem(chain, kXdAsciiString);
  SetXDataItemText(item, ownerCode(modul));
}

bool SetXDataOwner(AcDbObject* object, TqorModul modul) {
  if (!object) return false;
  resbuf* chain = GetqorXDataChain(object);
  // An object without data of the application starts with a new chain, to which the owner entry is
  // then appended.
  if (!chain) chain = NewXDataChain();
  SetXDataOwnerItem(chain, modul);
  const bool written = WriteqorXDataChain(object, chain, L"SetXDataOwner");
  acutRelRb(chain);
  return written;
}

TqorModul _AcDbObjectGetOwnerKind(const AcDbObject* object) { return object ? GetXDataOwner(object) : 0; }

TqorModul _ObjectGetOwnerModulKind(AcDbDatabase* database, AcDbObjectId object) {
  const qorString label = L"_ObjectGetOwnerModul";
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForRead, label);
  if (!record) return 0;
  const TqorModul modul = GetXDataOwner(record->Object);
  _CloseAcDbObject(&record, false, label);
  return modul;
}

AcDbObjectId _ObjectGetOwnerModul(AcDbDatabase* database, AcDbObjectId object) {
  const TqorModul modul = _ObjectGetOwnerModulKind(database, object);
  // The number is turned back into the prefixed code, by which the record is looked up.
  return modul == 0 ? AcDbObjectId::kNull : _UsrModulGet(database, _GetModulCode(modul, true), false);
}

namespace {

bool occupy(AcDbDatabase* database, TqorModul modul, AcDbObjectId object, bool recursive,
            std::set<AcDbObjectId>& done) {
  const qorString label = L"_ObjectOccupyOwner";
  // Marked before the children are visited, which ends cycles: if A points to B and B back to A,
  // the walk from B finds A in the set and passes over it.
  done.insert(object);
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForRead, label);
  if (!record) return false;
  // The object itself is marked before its children; if that fails, none of them is visited.
  bool result = SetXDataOwner(record->Object, modul);
  if (result && recursive) {
    AcDbObjectIdArray children;
    _ObjectGetChildList(database, object, &children);
    for (const AcDbObjectId& child : children) {
      // An empty reference attribute arrives as a null id, and a reference may lead into another
      // drawing. Neither counts as a failure.
      if (child.isNull() || child.database() != database || done.count(child)) continue;
      if (!occupy(database, modul, child, true, done)) {
        result = false;
        break;
      }
    }
  }
  // Closed only after the walk below it, so every object on the path from the start stays open
  // meanwhile.
  _CloseAcDbObject(&record, true, label);
  return result;
}

}  // namespace

bool _ObjectOccupyOwner(AcDbDatabase* database, TqorModul modul, AcDbObjectId object, bool recursive) {
  std::set<AcDbObjectId> done;
  return occupy(database, modul, object, recursive, done);
}

bool _ObjectReleaseOwner(AcDbDatabase* database, AcDbObjectId object, bool recursive) {
  // The present owner is not compared with anything: the object, and with the flag its children,
  // lose their owner whichever module it was.
  return _ObjectOccupyOwner(database, 0, object, recursive);
}
