#include "platform/acad/HostOpen.h"

#include "platform/acad/DbDictionary.h"

namespace acad::detail {

ErrorStatus extensionEntry(AcDbObjectId owner, const wchar_t* key, bool create, AcDbObjectId& entry) {
  entry = AcDbObjectId::kNull;
  AcDbObjectId extension;
  {
    HostOpen object(owner, create ? kForWrite : kForRead);
    if (object.status() != eOk) return object.status();
    AcDbObject* opened = object.as<AcDbObject>();
    extension = opened->extensionDictionary();
    if (extension.isNull() || extension.isErased()) {
      if (!create) return eNullId;
      const ErrorStatus status = opened->createExtensionDictionary();
      if (status != eOk) return status;
      extension = opened->extensionDictionary();
    }
  }
  HostOpen dictionary(extension, create ? kForWrite : kForRead);
  if (dictionary.status() != eOk) return dictionary.status();
  AcDbDictionary* extensionDictionary = dictionary.as<AcDbDictionary>();
  if (!extensionDictionary) return eNotThatKindOfClass;
  if (extensionDictionary->getAt(key, entry) == eOk) return eOk;
  if (!create) return eKeyNotFound;
  auto* made = new AcDbDictionary;
  const ErrorStatus status = extensionDictionary->setAt(key, made, entry);
  if (status != eOk) {
    delete made;
    return status;
  }
  made->close();
  return eOk;
}

}  // namespace acad::detail
