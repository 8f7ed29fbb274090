#include "objects/qorObjClass.h"

#include <string>

#include "datamodel/AcadTypedOpen.h"
#include "datamodel/Dictionaries.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/RxObject.h"

using namespace acad;

namespace {
const wchar_t kRegistrationText[] = L"QOROBJAPP | Brennik Objektmodul | eVOL | www.evol.de";
}

void _QorRxInit(AcRxClass*& descriptor, const wchar_t* className, const wchar_t* dxfName, int proxyFlags,
                AcRxClass::PseudoConstructor constructor) {
  if (descriptor) {
    if (AcRxClass* registered = acrxFindClass(className)) {
      if (registered == descriptor) return;
      acrx_abort(L"Class mismatch");
    }
  }
  descriptor = newAcRxClass(className, kQorObjParentClass, kQorObjDwgVersion, kQorObjMaintenanceVersion, proxyFlags,
                            constructor, dxfName, kRegistrationText);
}

ErrorStatus _QorDwgOutBegin(const AcDbObject* object, AcDbDwgFiler* filer, std::uint32_t version) {
  const ErrorStatus status = object->AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  return filer->writeUInt32(version);
}

ErrorStatus _QorDwgInBegin(AcDbObject* object, AcDbDwgFiler* filer, std::uint32_t currentVersion,
                           std::uint32_t& version) {
  ErrorStatus status = object->AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  version = 0;
  status = filer->readUInt32(&version);
  if (status != eOk) return status;
  return version > currentVersion ? eMakeMeProxy : eOk;
}

void _QorWriteString(AcDbDwgFiler* filer, const qorString& text) { filer->writeString(text.GetWideText()); }

void _QorReadString(AcDbDwgFiler* filer, qorString& text) {
  std::wstring value;
  filer->readString(&value);
  text = value;
}

AcDbObjectId _QorLiveId(const AcDbObject* object, AcDbObjectId id) {
  if (id.isNull() || !id.isValid() || id.isErased() || id.database() != object->database()) return AcDbObjectId::kNull;
  return id;
}

const qorString& _QorGetNameInOwner(AcDbObject* object, qorString& cache, const wchar_t* openLabel,
                                    const wchar_t* closeLabel) {
  if (!cache.IsEmpty()) return cache;
  if (TAcadOpenObj* owner = _OpenDictionary(object->database(), object->ownerId(), kForRead, openLabel)) {
    _nameAtDictionary(AcDbDictionary::cast(owner->Object), object->objectId(), cache);
    _CloseAcDbObject(&owner, false, closeLabel);
  }
  return cache;
}
