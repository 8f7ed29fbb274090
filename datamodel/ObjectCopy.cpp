#include "datamodel/ObjectCopy.h"

#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectKind.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbIdMapping.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/ErrorStatus.h"

using namespace acad;

namespace {

const wchar_t* const kLabel = L"_ObjectCopyObject";

AcDbObjectId modelSpaceOf(AcDbDatabase* database) {
  AcDbObjectId modelSpace;
  if (TAcadOpenObj* blocks = _OpenAcDbObject(database, database->blockTableId(), kForRead, kLabel)) {
    if (auto* table = AcDbBlockTable::cast(blocks->Object)) table->getAt(ACDB_MODEL_SPACE, modelSpace);
    _CloseAcDbObject(&blocks, false, kLabel);
  }
  return modelSpace;
}

AcDbObjectId groupDictionaryOf(AcDbDatabase* database) {
  AcDbObjectId groups;
  if (TAcadOpenObj* named = _OpenAcDbObject(database, database->namedObjectsDictionaryId(), kForRead, kLabel)) {
    if (auto* dictionary = AcDbDictionary::cast(named->Object)) dictionary->getAt(L"ACAD_GROUP", groups);
    _CloseAcDbObject(&named, false, kLabel);
  }
  return groups;
}

void report(const wchar_t* format, const qorString& first, const qorString& second = qorString()) {
  qorString message;
  message.Format(format, kLabel, first.GetWide(), second.GetWide());
  _PrintMessage(message);
}

}  // namespace

AcDbObjectId _ObjectCopyObject(AcDbDatabase* target, AcDbObjectId source, AcDbDatabase* sourceDatabase,
                               int duplicateRecordMode) {
  if (!target || source.isNull()) return AcDbObjectId::kNull;
  const TCADObjectKind kind = _ObjectGetKind(sourceDatabase ? sourceDatabase : target, source);
  AcDbObjectId owner;
  switch (kind) {
    case 4:
      owner = target->linetypeTableId();
      break;
    case 12:
    case 28:
      break;  // the host keeps no text style table of its own here: the clone reports it
    case 3:
      owner = target->layerTableId();
      break;
    case 10:
    case 29:
      owner = groupDictionaryOf(target);
      break;
    case 19:
      owner = target->blockTableId();
      break;
    case 0:
    case 14:
    case 15:
    case 16:
    case 17:
    case 20:
    case 21:
    case 27:
      return AcDbObjectId::kNull;
    case 30:
      report(L"%s: could not copy object type (%s) not implemented", _ObjectGetKindDesc(kind));
      return AcDbObjectId::kNull;
    default:
      owner = modelSpaceOf(target);
      break;
  }
  AcDbIdMapping idMap;
  const std::vector<AcDbObjectId> ids = {source};
  ErrorStatus status = eOk;
  try {
    if (sourceDatabase) {
      status = target->wblockCloneObjects(ids, owner, idMap,
                                          static_cast<AcDbDatabase::DuplicateRecordCloning>(duplicateRecordMode));
      if (status != eOk) report(L"%s: could not block clone objects (%s)", acadErrorStatusText(status));
    } else {
      status = target->deepCloneObjects(ids, owner, idMap);
      if (status != eOk) report(L"%s: could not deep clone database (%s)", acadErrorStatusText(status));
    }
  } catch (...) {
    // The copy is whatever the mapping holds for the source.
  }
  if (status != eOk) {
    report(L"%s: could not copy object type (%s) (%s)", _ObjectGetKindDesc(kind), acadErrorStatusText(status));
    return AcDbObjectId::kNull;
  }
  AcDbIdPair pair(source, AcDbObjectId::kNull, false);
  return idMap.compute(pair) ? pair.value() : AcDbObjectId::kNull;
}
