#include "platform/acad/DbProxy.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbProxyObject, L"AcDbProxyObject")

ErrorStatus AcDbProxyObject::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  // Only the stand-in's own filer exists; its bytes after the base data are kept.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer)) data_ = memory->readRemaining();
  return filer->filerStatus();
}

ErrorStatus AcDbProxyObject::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer)) memory->writeRaw(data_);
  return filer->filerStatus();
}

AcDbObject* AcDbProxyObject::clone() const {
  if (!(proxyFlags_ & kCloningAllowed)) return nullptr;
  auto* copy = new AcDbProxyObject(className_, dxfName_, appName_, proxyFlags_);
  MemoryFiler filer(database(), kCopyFiler);
  dwgOutFields(&filer);
  MemoryFiler reader(database(), filer.takeBytes(), kCopyFiler);
  copy->dwgInFields(&reader);
  return copy;
}

ErrorStatus AcDbProxyObject::subErase(bool erasing) {
  return !erasing || (proxyFlags_ & kEraseAllowed) ? eOk : eNotAllowedForThisProxy;
}

std::wstring detail::dxfTypeOf(const AcDbObject* object) {
  if (auto* proxy = AcDbProxyObject::cast(const_cast<AcDbObject*>(object)))
    return proxy->originalDxfName().empty() ? proxy->originalClassName() : proxy->originalDxfName();
  const AcRxClass* rxClass = object->isA();
  return rxClass->dxfName().empty() ? rxClass->name() : rxClass->dxfName();
}

}  // namespace acad
