/*
 * Steps through a class's objects by position: forwards, backwards, by index and from object to
 * index. Each public function gives walk two callbacks, one that asks the bridge and one that
 * works on a list of ids, and walk runs the one that fits the class. Nothing is kept between
 * calls: a step through a class's own dictionary collects the ids again and searches for the
 * current one from the front, so a full traversal takes time quadratic in the count.
 */
#include "datamodel/UsrObjectEnum.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "platform/acad/DbDictionary.h"

using namespace acad;

namespace {

using Objects = std::vector<AcDbObjectId>;

// One walk: the class from the document's cache; a pipe-network class asks the
// bridge, any other walks its "qorObjects" while it is open.
template <class Result>
Result walk(AcDbDatabase* database, AcDbObjectId classId, const wchar_t* label, Result none,
            const std::function<Result(TKanalSeam*, std::uint8_t)>& civil,
            const std::function<Result(const Objects&)>& own) {
  TAcadOpenClass* item = _GetDbOpenClass(database, classId);
  if (!item) return none;
  if (item->IsCivilClass()) {
    TKanalSeam* kanal = _GetDbKanal(database);
    // Without a bridge the caller gets the same answer as for an empty class.
    return kanal ? civil(kanal, item->GetCivilKind(nullptr)) : none;
  }
  TAcadOpenObj* record = _OpenClass(database, classId);
  if (!record) return none;
  Result result = none;
  if (TAcadOpenObj* dictionary = record->GetObjDictionary()) {
    // The callback runs while the class record is still open; without a dictionary it is not
    // called and none stands.
    result = own(_dictionaryEntryIds(AcDbDictionary::cast(dictionary->Object)));
  }
  _CloseAcDbObject(&record, false, label);
  return result;
}

// The position of the object, or -1.
int positionOf(const Objects& objects, AcDbObjectId object) {
  const auto found = std::find(objects.begin(), objects.end(), object);
  return found == objects.end() ? -1 : static_cast<int>(found - objects.begin());
}

// Accepts positions past either end, so callers step without checking: with 3 objects, 3 and -1
// both give the null id.
AcDbObjectId at(const Objects& objects, int position) {
  return position >= 0 && position < static_cast<int>(objects.size()) ? objects[position] : AcDbObjectId::kNull;
}

}  // namespace

AcDbObjectId _UsrObjectNext(AcDbDatabase* database, AcDbObjectId classId, AcDbObjectId current) {
  return walk<AcDbObjectId>(
      database, classId, L"_UsrObjectNext", AcDbObjectId::kNull,
      [&](TKanalSeam* kanal, std::uint8_t kind) { return kanal->UsrObjectNext(database, kind, current); },
      [&](const Objects& objects) {
        if (current.isNull()) return at(objects, 0);
        const int position = positionOf(objects, current);
        // The test must come before the addition: for an unknown object -1 + 1 is 0, which would
        // restart a caller's loop at the first object.
        return position < 0 ? AcDbObjectId::kNull : at(objects, position + 1);
      });
}

AcDbObjectId _UsrObjectPrev(AcDbDatabase* database, AcDbObjectId classId, AcDbObjectId current) {
  return walk<AcDbObjectId>(
      database, classId, L"_UsrObjectPrev", AcDbObjectId::kNull,
      [&](TKanalSeam* kanal, std::uint8_t kind) { return kanal->UsrObjectPrev(database, kind, current); },
      [&](const Objects& objects) {
        // An empty class gives 0 - 1 = -1, hence the null id.
        if (current.isNull()) return at(objects, static_cast<int>(objects.size()) - 1);
        const int position = positionOf(objects, current);
        return position < 0 ? AcDbObjectId::kNull : at(objects, position - 1);
      });
}

AcDbObjectId _UsrObjectGet(AcDbDatabase* database, AcDbObjectId classId, int position) {
  return walk<AcDbObjectId>(
      database, classId, L"_UsrObjectGet", AcDbObjectId::kNull,
      [&](TKanalSeam* kanal, std::uint8_t kind) { return kanal->UsrObjectGet(database, kind, position); },
      [&](const Objects& objects) { return at(objects, position); });
}

int _UsrObjectGetIndex(AcDbDatabase* database, AcDbObjectId classId, AcDbObjectId object) {
  // max lifts the -1 of an absent object to 0, so a caller must compare with the object at
  // position 0 to tell absent from first.
  return walk<int>(
      database, classId, L"_UsrObjectGetIndex", 0,
      [&](TKanalSeam* kanal, std::uint8_t kind) { return kanal->UsrObjectGetIndex(database, kind, object); },
      [&](const Objects& objects) { return std::max(positionOf(objects, object), 0); });
}
