#include "datamodel/ObjectOwner.h"

#include <set>
#include <string>

#include "datamodel/AcadOpenObj.h"
#include "datamodel/ModulRecords.h"
#include "datamodel/ObjectLinks.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/ResBuf.h"

using namespace acad;

namespace {

const wchar_t* const kApplication = L"qor";

// The first text item of the chain outside brace groups; null when none.
resbuf* ownerItem(resbuf* chain) {
  int depth = 0;
  for (resbuf* item = chain; item; item = item->rbnext) {
    if (item->restype == kXdControlString && item->resval.rstring) {
      depth += std::wstring(item->resval.rstring) == L"{" ? 1 : -1;
    } else if (item->restype == kXdAsciiString && depth <= 0) {
      return item;
    }
  }
  return nullptr;
}

bool registerApplication(AcDbDatabase* database) {
  AcDbRegAppTable* table = nullptr;
  if (!database || acdbOpenObject(table, database->regAppTableId(), kForWrite) != eOk) return false;
  auto* record = new AcDbRegAppTableRecord;
  record->setName(kApplication);
  const bool added = table->add(record) == eOk;
  if (added)
    record->close();
  else
    delete record;
  table->close();
  return added;
}

}  // namespace

TqorModul GetXDataOwner(const AcDbObject* object) {
  if (!object) return 0;
  resbuf* chain = object->xData(kApplication);
  const resbuf* item = ownerItem(chain);
  const TqorModul modul = item && item->resval.rstring ? _GetModulIdFromCode(item->resval.rstring) : 0;
  acutRelRb(chain);
  return modul;
}

bool SetXDataOwner(AcDbObject* object, TqorModul modul) {
  const qorString label = L"SetXDataOwner";
  if (!object) return false;
  const qorString code = _GetModulCode(modul, true);
  resbuf* chain = object->xData(kApplication);
  if (!chain) {
    chain = acutNewRb(kXdRegAppName);
    acutNewString(kApplication, chain->resval.rstring);
  }
  resbuf* item = ownerItem(chain);
  if (!item) {
    item = acutNewRb(kXdAsciiString);
    acutLastRb(chain)->rbnext = item;
  } else {
    delete[] item->resval.rstring;
    item->resval.rstring = nullptr;
  }
  acutNewString(code.GetWide(), item->resval.rstring);
  const TAcadWriteSwitch write(object, label, label);
  if (write.Ok()) {
    ErrorStatus status = object->setXData(chain);
    if (status == eRegappIdNotFound && registerApplication(object->database())) status = object->setXData(chain);
    if (status != eOk) {
      qorString message;
      message.Format(L"%s: unable to set xData (%s)", label.GetWide(), acadErrorStatusText(status));
      _PrintMessage(message);
    }
  }
  acutRelRb(chain);
  return true;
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
  return modul == 0 ? AcDbObjectId::kNull : _UsrModulGet(database, _GetModulCode(modul, true), false);
}

namespace {

bool occupy(AcDbDatabase* database, TqorModul modul, AcDbObjectId object, bool recursive,
            std::set<AcDbObjectId>& done) {
  const qorString label = L"_ObjectOccupyOwner";
  done.insert(object);
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForRead, label);
  if (!record) return false;
  bool result = SetXDataOwner(record->Object, modul);
  if (result && recursive) {
    AcDbObjectIdArray children;
    _ObjectGetChildList(database, object, &children);
    for (const AcDbObjectId& child : children) {
      if (child.isNull() || child.database() != database || done.count(child)) continue;
      if (!occupy(database, modul, child, true, done)) {
        result = false;
        break;
      }
    }
  }
  _CloseAcDbObject(&record, true, label);
  return result;
}

}  // namespace

bool _ObjectOccupyOwner(AcDbDatabase* database, TqorModul modul, AcDbObjectId object, bool recursive) {
  std::set<AcDbObjectId> done;
  return occupy(database, modul, object, recursive, done);
}

bool _ObjectReleaseOwner(AcDbDatabase* database, AcDbObjectId object, bool recursive) {
  return _ObjectOccupyOwner(database, 0, object, recursive);
}
