#include "platform/acad/DbProxy.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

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
  const FiledClass filed = filedClassOf(object);
  return filed.dxfName.empty() ? filed.name : filed.dxfName;
}

detail::FiledClass detail::filedClassOf(const AcDbObject* object) {
  if (auto* proxy = AcDbProxyObject::cast(const_cast<AcDbObject*>(object)))
    return {proxy->originalClassName(), proxy->originalDxfName(), proxy->applicationDescription(),
            proxy->proxyFlags(), false};
  if (const AcRxClass* rxClass = object->isA())
    return {rxClass->name(), rxClass->dxfName(), rxClass->appName(), rxClass->proxyFlags(), true};
  // The classes are named after their C++ classes, without the namespace.
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(*object).name();
  if (const size_t colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return {std::wstring(name.begin(), name.end()), L"", L"", 0, false};
}

std::vector<uint8_t> detail::proxyDataOf(const AcDbObject* object) {
  if (auto* proxy = AcDbProxyObject::cast(const_cast<AcDbObject*>(object))) return proxy->data();
  MemoryFiler base(object->database(), kFileFiler);
  object->AcDbObject::dwgOutFields(&base);
  MemoryFiler whole(object->database(), kFileFiler);
  object->dwgOutFields(&whole);
  std::vector<uint8_t> bytes = whole.takeBytes();
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(base.bytes().size(), bytes.size())));
  return bytes;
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
