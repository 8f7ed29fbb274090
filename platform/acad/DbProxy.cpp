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

namespace acad::detail {

int replaceObjectsOfCode(const std::function<bool(const AcDbObject*)>& inLeavingImage) {
  int replaced = 0;
  forEachStub([&](IdStub& stub) {
    AcDbObject* object = stub.object;
    // An open object belongs to its holder; the host never swaps it under them.
    if (!object || object->isReadEnabled() || object->isNotifyEnabled() || !inLeavingImage(object)) return;
    AcRxClass* rxClass = object->isA();
    AcDbObject* heir = rxClass ? AcDbObject::cast(rxClass->create()) : nullptr;
    if (heir && inLeavingImage(heir)) {
      delete heir;
      heir = nullptr;
    }
    MemoryFiler out(stub.database, kFileFiler);
    ++object->readers_;
    object->dwgOutFields(&out);
    --object->readers_;
    std::vector<uint8_t> bytes = out.takeBytes();
    auto readInto = [&](AcDbObject* candidate) {
      stub.object = candidate;
      candidate->stub_ = &stub;
      MemoryFiler in(stub.database, bytes, kFileFiler);
      if (candidate->dwgInFields(&in) == eOk) {
        candidate->writer_ = false;
        candidate->modified_ = false;
        return true;
      }
      stub.object = nullptr;
      candidate->stub_ = nullptr;
      delete candidate;
      return false;
    };
    if (!heir || !readInto(heir)) {
      auto* proxy = rxClass ? new AcDbProxyObject(rxClass->name(), rxClass->dxfName(), rxClass->appName(),
                                                  rxClass->proxyFlags())
                            : new AcDbProxyObject();
      readInto(proxy);
    }
    // Deleted while its code is still there.
    object->stub_ = nullptr;
    delete object;
    ++replaced;
  });
  return replaced;
}

}  // namespace acad::detail
