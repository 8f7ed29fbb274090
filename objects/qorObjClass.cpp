/*
 * Implements registration, filing and id checks shared by the persistent classes. For DXF, a
 * class's dxfOutFields or dxfInFields comes here, files the base object, and then calls the
 * class's own dwgOutFields or dwgInFields with an adapter that turns each field into a DXF group.
 * Those methods call back into the frame, which recognises the adapter and leaves out the base
 * data. Read failures are kept in the filer's status, so a class can read its fields in a row and
 * return that status at the end.
 */
#include "objects/qorObjClass.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "dbopen/AcadTypedOpen.h"
#include "dbopen/Dictionaries.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/RxObject.h"

using namespace acad;

namespace {
const wchar_t kRegistrationText[] = L"QOROBJAPP | Brennik Objektmodul | eVOL | www.evol.de";
}

void _QorRxInit(AcRxClass*& descriptor, const wchar_t* className, const wchar_t* dxfName, int proxyFlags,
                AcRxClass::PseudoConstructor constructor) {
  // A cached descriptor counts only while the host knows a class of that name. If the host has
  // none, the pointer is left over from an earlier registration and is replaced by a new class
  // below.
  if (descriptor) {
    if (AcRxClass* registered = acrxFindClass(className)) {
      if (registered == descriptor) return;
      acrx_abort(L"Class mismatch");
    }
  }
  descriptor = newAcRxClass(className, kQorObjParentClass, kQorObjDwgVersion, kQorObjMaintenanceVersion, proxyFlags,
                            constructor, dxfName, kRegistrationText);
}

namespace {

// The DWG filer calls of a class's filing as DXF groups, one group a field.
// The DXF filer carries the base object's groups itself, so the frame leaves
// them out when it files through this one.
class TQorDxfFieldFiler : public AcDbDwgFiler {
 public:
  static constexpr int kBool = 290, kUInt8 = 280, kInt16 = 70, kInt32 = 90, kUInt32 = 91, kDouble = 40, kText = 1,
                       kTextPart = 3, kBytes = 310, kSoftPointer = 330, kHardPointer = 340, kSoftOwnership = 350,
                       kHardOwnership = 360, kPoint = 10;
  // The longest part of a text in one group; longer lines are refused by readers.
  static constexpr size_t kTextPartLength = 250;

  explicit TQorDxfFieldFiler(AcDbDxfFiler* dxf) : dxf_(dxf) {}

  ErrorStatus filerStatus() const override { return dxf_->filerStatus(); }
  FilerType filerType() const override { return kFileFiler; }
  void setFilerStatus(ErrorStatus status) override { dxf_->setFilerStatus(status); }
  // Does nothing, so a failure recorded in the DXF filer cannot be cleared through the adapter.
  void resetFilerStatus() override {}
  AcDbDatabase* database() const override { return dxf_->database(); }

  ErrorStatus writeBool(bool value) override { return dxf_->writeInt16(kBool, value ? 1 : 0); }
  ErrorStatus writeUInt8(uint8_t value) override { return dxf_->writeInt16(kUInt8, value); }
  ErrorStatus writeInt16(int16_t value) override { return dxf_->writeInt16(kInt16, value); }
  ErrorStatus writeInt32(int32_t value) override { return dxf_->writeInt32(kInt32, value); }
  ErrorStatus writeUInt32(uint32_t value) override { return dxf_->writeUInt32(kUInt32, value); }
  ErrorStatus writeDouble(double value) override { return dxf_->writeDouble(kDouble, value); }
  ErrorStatus writeString(const std::wstring& value) override {
    size_t at = 0;
    // Strictly more than 250 characters must remain for a part to be split off. A text of 600
    // gives parts of 250 and 250 and a last group of 100; one of exactly 250 goes out whole. The
    // closing group is written even for an empty text, because readString requires it.
    for (; value.size() - at > kTextPartLength; at += kTextPartLength)
      dxf_->writeString(kTextPart, value.substr(at, kTextPartLength));
    return dxf_->writeString(kText, value.substr(at));
  }
  ErrorStatus writeBytes(const void* buffer, uint32_t length) override {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    return dxf_->writeBytes(kBytes, std::vector<uint8_t>(bytes, bytes + length));
  }
  ErrorStatus writeSoftPointerId(const AcDbObjectId& id) override { return dxf_->writeObjectId(kSoftPointer, id); }
  ErrorStatus writeHardPointerId(const AcDbObjectId& id) override { return dxf_->writeObjectId(kHardPointer, id); }
  ErrorStatus writeSoftOwnershipId(const AcDbObjectId& id) override { return dxf_->writeObjectId(kSoftOwnership, id); }
  ErrorStatus writeHardOwnershipId(const AcDbObjectId& id) override { return dxf_->writeObjectId(kHardOwnership, id); }
  ErrorStatus writePoint3d(const double xyz[3]) override {
    return dxf_->writePoint3d(kPoint, AcGePoint3d(xyz[0], xyz[1], xyz[2]));
  }

  ErrorStatus readBool(bool* value) override {
    int64_t number = 0;
    // A number other than 0 or 1 fails the read and gives false.
    readInteger(kBool, 0, 1, number);
    *value = number != 0;
    return filerStatus();
  }
  ErrorStatus readUInt8(uint8_t* value) override { return readNumber(kUInt8, value); }
  ErrorStatus readInt16(int16_t* value) override { return readNumber(kInt16, value); }
  ErrorStatus readInt32(int32_t* value) override { return readNumber(kInt32, value); }
  ErrorStatus readUInt32(uint32_t* value) override { return readNumber(kUInt32, value); }
  ErrorStatus readDouble(double* value) override {
    DxfGroup group;
    *value = next(kDouble, group) ? group.real : 0.0;
    return filerStatus();
  }
  ErrorStatus readString(std::wstring* value) override {
    value->clear();
    DxfGroup group;
    while (next(kTextPart, group, true)) *value += group.text;
    // The part loop ended by pushing back the first group of another code, which is now read as
    // the closing one. If that is missing, the parts read so far stay in value but the status
    // reports the failure.
    if (next(kText, group)) *value += group.text;
    return filerStatus();
  }
  ErrorStatus readBytes(void* buffer, uint32_t length) override {
    auto* out = static_cast<uint8_t*>(buffer);
    std::vector<uint8_t> block;
    readBlock(block, length);
    std::copy(block.begin(), block.end(), out);
    // Fills what the file did not supply, so the caller's buffer is defined even after a failed
    // read. readBlock holds no more than length bytes, which keeps the copy within the buffer.
    std::fill(out + block.size(), out + length, 0);
    return filerStatus();
  }
  // The groups of a block of the length appended as they come, so that what
  // is held grows with the data the file has, not with the length asked for.
  ErrorStatus readBlock(std::vector<uint8_t>& block, uint32_t length) {
    block.clear();
    DxfGroup group;
    while (block.size() < length && next(kBytes, group)) {
      const std::wstring& hex = group.text;
      // Two digits make one byte. With length 10 and 8 bytes held, a group of 6 digits would add 3
      // bytes where 2 fit, and is refused. The subtraction cannot wrap, since the loop runs only
      // while the block is shorter than length.
      if (hex.size() % 2 != 0 || hex.size() / 2 > length - block.size()) {
        setFilerStatus(eInvalidDxfCode);
        break;
      }
      for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
          setFilerStatus(eInvalidDxfCode);
          // Leaves only the digit loop; the outer loop then ends because next refuses to read
          // under a failed status.
          break;
        }
        block.push_back(static_cast<uint8_t>(high * 16 + low));
      }
    }
    return filerStatus();
  }
  ErrorStatus readSoftPointerId(AcDbObjectId* id) override { return readId(kSoftPointer, id); }
  ErrorStatus readHardPointerId(AcDbObjectId* id) override { return readId(kHardPointer, id); }
  ErrorStatus readSoftOwnershipId(AcDbObjectId* id) override { return readId(kSoftOwnership, id); }
  ErrorStatus readHardOwnershipId(AcDbObjectId* id) override { return readId(kHardOwnership, id); }
  ErrorStatus readPoint3d(double xyz[3]) override {
    DxfGroup group;
    const bool read = next(kPoint, group);
    xyz[0] = read ? group.point.x : 0.0;
    xyz[1] = read ? group.point.y : 0.0;
    xyz[2] = read ? group.point.z : 0.0;
    return filerStatus();
  }

 private:
  static int hexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
  }
  // The next group when it has the code. A group of another code, or none, is
  // a field the file lacks: the failure sticks, unless the field is optional
  // (the leading parts of a text), which leaves the group to the next read.
  bool next(int code, DxfGroup& group, bool optional = false) {
    // After the first failure nothing more is taken from the file, and the remaining reads give
    // their zero, null or empty values.
    if (filerStatus() != eOk) return false;
    const ErrorStatus status = dxf_->readItem(group);
    if (status == eOk && group.code == code) return true;
    // The group belongs to some later read, so it goes back. This is how readString can try for a
    // leading part and still find the closing group.
    if (status == eOk) dxf_->pushBackItem();
    if (!optional) setFilerStatus(status == eOk ? eInvalidDxfCode : status);
    return false;
  }
  void readInteger(int code, int64_t lowest, int64_t highest, int64_t& value) {
    DxfGroup group;
    value = 0;
    if (!next(code, group)) return;
    if (group.integer < lowest || group.integer > highest) {
      setFilerStatus(eInvalidDxfCode);
      return;
    }
    value = group.integer;
  }
  template <class T>
  ErrorStatus readNumber(int code, T* value) {
    int64_t number = 0;
    // The limits of T guard the narrowing cast: for a UInt8 field 255 passes, while 256 fails and
    // gives 0.
    readInteger(code, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), number);
    *value = static_cast<T>(number);
    return filerStatus();
  }
  ErrorStatus readId(int code, AcDbObjectId* id) {
    DxfGroup group;
    *id = next(code, group) ? group.id : AcDbObjectId::kNull;
    return filerStatus();
  }

  // Not owned; the adapter lives on the stack of _QorDxfOutFields or _QorDxfInFields, within the
  // life of the filer passed to them.
  AcDbDxfFiler* dxf_;
};

// The adapter's type is the sign that the base object's data was already handled by the DXF frame.
bool filesAsDxf(const AcDbDwgFiler* filer) { return dynamic_cast<const TQorDxfFieldFiler*>(filer) != nullptr; }

}  // namespace

ErrorStatus _QorReadBlock(AcDbDwgFiler* filer, std::uint32_t length, std::vector<std::uint8_t>& block) {
  block.clear();
  if (auto* dxf = dynamic_cast<TQorDxfFieldFiler*>(filer)) return dxf->readBlock(block, length);
  const std::int64_t here = filer->tell();
  // Measures what is left by going to the end and back. At position 100 of a stream ending at 140,
  // a length of 50 exceeds the 40 bytes left and is refused before the block is sized. The
  // position must be restored before the bytes are read.
  if (here >= 0 && filer->seek(0, AcDbDwgFiler::kSeekFromEnd) == eOk) {
    const std::int64_t end = filer->tell();
    filer->seek(here, AcDbDwgFiler::kSeekFromStart);
    if (end - here < static_cast<std::int64_t>(length)) {
      filer->setFilerStatus(eInvalidDwgFile);
      return eInvalidDwgFile;
    }
  }
  block.resize(length);
  return filer->readBytes(block.data(), length);
}

ErrorStatus _QorDwgOutBegin(const AcDbObject* object, AcDbDwgFiler* filer, std::uint32_t version) {
  if (!filesAsDxf(filer)) {
    const ErrorStatus status = object->AcDbObject::dwgOutFields(filer);
    if (status != eOk) return status;
  }
  return filer->writeUInt32(version);
}

ErrorStatus _QorDwgInBegin(AcDbObject* object, AcDbDwgFiler* filer, std::uint32_t currentVersion,
                           std::uint32_t& version) {
  ErrorStatus status = filesAsDxf(filer) ? eOk : object->AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  version = 0;
  status = filer->readUInt32(&version);
  if (status != eOk) return status;
  // A class that knows version 3 accepts a stored 2 and leaves its caller to skip the newer
  // fields; a stored 4 is answered before any class field is read.
  return version > currentVersion ? eMakeMeProxy : eOk;
}

ErrorStatus _QorDxfOutFields(const AcDbObject* object, AcDbDxfFiler* filer, const wchar_t* className) {
  const ErrorStatus status = object->AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  // The marker must stand between the base groups and the fields, as _QorDxfInFields looks for it
  // there.
  filer->writeSubclassMarker(className);
  TQorDxfFieldFiler fields(filer);
  return object->dwgOutFields(&fields);
}

ErrorStatus _QorDxfInFields(AcDbObject* object, AcDbDxfFiler* filer, const wchar_t* className) {
  const ErrorStatus status = object->AcDbObject::dxfInFields(filer);
  if (status != eOk) return status;
  if (!filer->atSubclassData(className)) return eMakeMeProxy;
  TQorDxfFieldFiler fields(filer);
  return object->dwgInFields(&fields);
}

void _QorWriteString(AcDbDwgFiler* filer, const qorString& text) { filer->writeString(text.GetWideText()); }

void _QorReadString(AcDbDwgFiler* filer, qorString& text) {
  std::wstring value;
  filer->readString(&value);
  text = value;
}

AcDbObjectId _QorLiveId(const AcDbObject* object, AcDbObjectId id) {
  // The null test comes first, so the other questions are put only to an id that refers to
  // something.
  if (id.isNull() || !id.isValid() || id.isErased() || id.database() != object->database()) return AcDbObjectId::kNull;
  return id;
}

const qorString& _QorGetNameInOwner(AcDbObject* object, qorString& cache, const wchar_t* openLabel,
                                    const wchar_t* closeLabel) {
  // Empty doubles as "not looked up yet", so a failed look-up is tried again on the next call. A
  // key found once is kept, even if the dictionary entry is renamed later.
  if (!cache.IsEmpty()) return cache;
  if (TAcadOpenObj* owner = _OpenDictionary(object->database(), object->ownerId(), kForRead, openLabel)) {
    _nameAtDictionary(AcDbDictionary::cast(owner->Object), object->objectId(), cache);
    _CloseAcDbObject(&owner, false, closeLabel);
  }
  return cache;
}
