/*
 * Carries objects whose class cannot be used, or whose code is about to go, through reading,
 * writing, cloning and replacement by keeping their filed bytes. Reading takes the base object's
 * data first and puts the remainder in data_, with format_ telling whether that is DWG bytes or
 * DXF text; writing gives both back in the same order. The detail functions settle the name an
 * object is filed under and turn one form of image into another. Live objects are swapped along
 * the same path: one is filed to memory, then a fresh object or a proxy reads the bytes and takes
 * over its stub.
 */
#include "platform/acad/DbProxy.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DxfFiler.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbProxyObject, L"AcDbProxyObject")

ErrorStatus AcDbProxyObject::dwgInFields(AcDbDwgFiler* filer) {
  // The base has to come first: it moves the filer to where the object's own bytes begin, and
  // readRemaining takes everything from there.
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  // Only the stand-in's own filer exists; its bytes after the base data are kept.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer)) data_ = memory->readRemaining();
  return filer->filerStatus();
}

ErrorStatus AcDbProxyObject::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  // The bytes go out in whichever form they have, and format_ is not filed with them, so whoever
  // reads them must learn the form another way.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer)) memory->writeRaw(data_);
  return filer->filerStatus();
}

ErrorStatus AcDbProxyObject::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk) return status;
  // The base's groups end at the first subclass marker; from there on the
  // groups are the object's own, kept in a form the writer gives back as is.
  auto* reader = dynamic_cast<detail::DxfObjectReader*>(filer);
  if (!reader) return filer->filerStatus();
  // These are the groups the base left. They are turned back into text so that data_ holds plain
  // bytes in both forms.
  const auto [from, to] = reader->unread();
  detail::DxfTextWriter text(nullptr, [](const AcDbObjectId&) { return false; });
  for (const detail::DxfRawGroup* group = from; group < to; ++group) text.writeRaw(group->code, group->value);
  const std::string groups = text.takeText();
  data_.assign(groups.begin(), groups.end());
  format_ = kDxfFormat;
  return filer->filerStatus();
}

ErrorStatus AcDbProxyObject::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  // A DWG-form proxy gets only its base groups here, since its data_ is not text that could be
  // split into groups.
  if (status != eOk || format_ != kDxfFormat) return status;
  std::vector<detail::DxfRawGroup> groups;
  std::wstring why;
  if (!detail::splitDxfGroups(std::string_view(reinterpret_cast<const char*>(data_.data()), data_.size()), groups,
                              why)) {
    filer->setFilerStatus(eInvalidDxfCode);
    return filer->filerStatus();
  }
  for (const detail::DxfRawGroup& group : groups) filer->writeString(group.code, detail::dxfText(group.value));
  return filer->filerStatus();
}

// Null unless the class's flags allow cloning. The copy is made by filing to memory and reading
// back; format_ goes through the constructor because the bytes do not carry it.
AcDbObject* AcDbProxyObject::clone() const {
  if (!(proxyFlags_ & kCloningAllowed)) return nullptr;
  auto* copy = new AcDbProxyObject(className_, dxfName_, appName_, proxyFlags_, format_);
  MemoryFiler filer(database(), kCopyFiler);
  dwgOutFields(&filer);
  MemoryFiler reader(database(), filer.takeBytes(), kCopyFiler);
  copy->dwgInFields(&reader);
  return copy;
}

// Only erasing needs the class's permission; bringing an erased proxy back is let through whatever
// the flags.
ErrorStatus AcDbProxyObject::subErase(bool erasing) {
  return !erasing || (proxyFlags_ & kEraseAllowed) ? eOk : eNotAllowedForThisProxy;
}

std::wstring detail::dxfTypeOf(const AcDbObject* object) {
  const FiledClass filed = filedClassOf(object);
  return filed.dxfName.empty() ? filed.name : filed.dxfName;
}

detail::FiledClass detail::filedClassOf(const AcDbObject* object) {
  // Proxies are dealt with first, because their own isA() would name the proxy class and not the
  // class they stand for.
  if (auto* proxy = AcDbProxyObject::cast(const_cast<AcDbObject*>(object)))
    return {proxy->originalClassName(), proxy->originalDxfName(), proxy->applicationDescription(),
            proxy->proxyFlags(), false};
  if (const AcRxClass* rxClass = object->isA())
    return {rxClass->name(), rxClass->dxfName(), rxClass->appName(), rxClass->proxyFlags(), true};
  // The classes are named after their C++ classes, without the namespace.
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free as the deleter. If it fails, the mangled
  // name is used.
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(*object).name();
  // For "app::Wall" the last "::" is at 3, so five characters go and "Wall" is left.
  if (const size_t colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return {std::wstring(name.begin(), name.end()), L"", L"", 0, false};
}

// Files the object twice, the base part alone and the whole, and cuts the base's length off the
// front: 40 base bytes of 100 leave 60. This relies on every dwgOutFields writing the base data
// first. The minimum keeps the erase in range when the whole is the shorter.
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

AcDbProxyObject::DataFormat detail::filedDataFormatOf(const AcDbObject* object) {
  const auto* proxy = AcDbProxyObject::cast(const_cast<AcDbObject*>(object));
  return proxy ? proxy->dataFormat() : AcDbProxyObject::kDwgFormat;
}

bool detail::keepsDxfGroups(const AcDbObject* object) {
  return filedDataFormatOf(object) == AcDbProxyObject::kDxfFormat;
}

ErrorStatus detail::readDxfFormImage(AcDbObject* object, MemoryFiler& filer) {
  // dxfInFields reads the base's groups first, and the image has none: the
  // base is read, set aside and read again after the groups.
  ErrorStatus status = object->AcDbObject::dwgInFields(&filer);
  if (status != eOk) return status;
  const std::vector<uint8_t> text = filer.readRemaining();
  MemoryFiler base(filer.database(), kFileFiler);
  object->AcDbObject::dwgOutFields(&base);
  std::vector<DxfRawGroup> groups;
  std::wstring why;
  if (!splitDxfGroups(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), groups, why))
    return eInvalidDxfCode;
  // The reader works on pointers into groups, so the vector must stay unchanged until dxfInFields
  // is done.
  DxfObjectReader reader(filer.database(), groups.data(), groups.data() + groups.size());
  status = object->dxfInFields(&reader);
  if (status != eOk) return status;
  MemoryFiler again(filer.database(), base.takeBytes(), kFileFiler);
  return object->AcDbObject::dwgInFields(&again);
}

bool detail::dwgImageOfDxfProxy(AcDbDatabase* database, const DxfRawGroup* begin, const DxfRawGroup* end,
                                const std::vector<DxfClassEntry>& classes, DxfClassEntry& entry,
                                std::vector<uint8_t>& image) {
  DxfObjectReader filer(database, begin, end);
  // A scratch object that only collects the base's groups, so that they can be filed again through
  // the DWG filer below.
  AcDbProxyObject base;
  if (base.AcDbObject::dxfInFields(&filer) != eOk || !filer.atSubclassData(L"AcDbProxyObject")) return false;
  int64_t classNumber = -1, format = -1;
  std::vector<uint8_t> data;
  DxfGroup item;
  while (filer.readItem(item) == eOk) {
    if (item.code == 91) classNumber = item.integer;
    if (item.code == 70) format = item.integer;
    if (item.code != 310) continue;
    const std::string hex = toUtf8(item.text);
    // Digits pair up within one 310 group, so an odd count refuses the record; the bytes of
    // successive groups are joined in order.
    if (hex.size() % 2 != 0) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
      uint8_t byte = 0;
      const auto [at, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
      // from_chars stops at the first character that is no digit: "4G" gives 4 without an error,
      // so the end position is checked as well.
      if (ec != std::errc() || at != hex.data() + i + 2) return false;
      data.push_back(byte);
    }
  }
  // Classes are numbered from 500 on in the order of CLASSES.
  if (filer.filerStatus() != eOk || format != AcDbProxyObject::kDwgFormat || classNumber < 500 ||
      classNumber - 500 >= static_cast<int64_t>(classes.size()))
    return false;
  // Number 502 picks classes[2]; the range was checked above.
  entry = classes[static_cast<size_t>(classNumber - 500)];
  MemoryFiler out(database, kFileFiler);
  base.AcDbObject::dwgOutFields(&out);
  out.writeRaw(data);
  image = out.takeBytes();
  return true;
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
    // A new object whose code also lies in the leaving image would have to be replaced in turn, so
    // it is dropped and a proxy is made.
    if (heir && inLeavingImage(heir)) {
      delete heir;
      heir = nullptr;
    }
    MemoryFiler out(stub.database, kFileFiler);
    // The object is not open, so it counts as open for read just while it files itself.
    ++object->readers_;
    object->dwgOutFields(&out);
    --object->readers_;
    std::vector<uint8_t> bytes = out.takeBytes();
    // Links stub and candidate both ways before reading, so the candidate already has its place in
    // the database. On success it is left closed and unmodified; on failure both links are cut
    // before it is deleted, and the stub is free for the next candidate.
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
    // A proxy reads the same bytes as the heir and carries the class's names and flags, so it can
    // still be filed under that class.
    if (!heir || !readInto(heir)) {
      auto* proxy = rxClass ? new AcDbProxyObject(rxClass->name(), rxClass->dxfName(), rxClass->appName(),
                                                  rxClass->proxyFlags())
                            : new AcDbProxyObject();
      readInto(proxy);
    }
    // Deleted while its code is still there.
    object->stub_ = nullptr;
    // The stub already names the replacement, which is why the old object's link to it is cut
    // before this.
    delete object;
    ++replaced;
  });
  return replaced;
}

}  // namespace acad::detail
