// The DWG filer: what objects write their fields to and read them from, for the
// drawing file, for undo images and for copies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"

namespace acad {

enum FilerType {
  kFileFiler = 0,
  kCopyFiler = 1,
  kUndoFiler = 2,
  kBagFiler = 3,
  kIdXlateFiler = 4,
  kDeepCloneFiler = 7
};

class AcDbDwgFiler {
 public:
  virtual ~AcDbDwgFiler() = default;

  // The first failure sticks: later reads give zero values and later writes are
  // dropped, so a caller may test the status once at the end.
  virtual ErrorStatus filerStatus() const = 0;
  virtual FilerType filerType() const = 0;
  virtual void setFilerStatus(ErrorStatus status) = 0;
  virtual void resetFilerStatus() = 0;
  // The database whose ids the filer writes and resolves.
  virtual AcDbDatabase* database() const = 0;

  virtual ErrorStatus readBool(bool* value) = 0;
  virtual ErrorStatus writeBool(bool value) = 0;
  virtual ErrorStatus readUInt8(uint8_t* value) = 0;
  virtual ErrorStatus writeUInt8(uint8_t value) = 0;
  virtual ErrorStatus readInt16(int16_t* value) = 0;
  virtual ErrorStatus writeInt16(int16_t value) = 0;
  virtual ErrorStatus readInt32(int32_t* value) = 0;
  virtual ErrorStatus writeInt32(int32_t value) = 0;
  virtual ErrorStatus readUInt32(uint32_t* value) = 0;
  virtual ErrorStatus writeUInt32(uint32_t value) = 0;
  virtual ErrorStatus readDouble(double* value) = 0;
  virtual ErrorStatus writeDouble(double value) = 0;
  virtual ErrorStatus readString(std::wstring* value) = 0;
  virtual ErrorStatus writeString(const std::wstring& value) = 0;
  // A raw block of the given length.
  virtual ErrorStatus readBytes(void* buffer, uint32_t length) = 0;
  virtual ErrorStatus writeBytes(const void* buffer, uint32_t length) = 0;
  virtual ErrorStatus readSoftPointerId(AcDbObjectId* id) = 0;
  virtual ErrorStatus writeSoftPointerId(const AcDbObjectId& id) = 0;
  virtual ErrorStatus readHardPointerId(AcDbObjectId* id) = 0;
  virtual ErrorStatus writeHardPointerId(const AcDbObjectId& id) = 0;
  virtual ErrorStatus readSoftOwnershipId(AcDbObjectId* id) = 0;
  virtual ErrorStatus writeSoftOwnershipId(const AcDbObjectId& id) = 0;
  virtual ErrorStatus readHardOwnershipId(AcDbObjectId* id) = 0;
  virtual ErrorStatus writeHardOwnershipId(const AcDbObjectId& id) = 0;
  // Three doubles (points and vectors of entities).
  virtual ErrorStatus readPoint3d(double xyz[3]) = 0;
  virtual ErrorStatus writePoint3d(const double xyz[3]) = 0;
  // An address within this process (what a partial undo record begins with:
  // the class that wrote it); only filers that stay in memory carry one.
  virtual ErrorStatus readAddress(void** address) {
    *address = nullptr;
    return eNotApplicable;
  }
  virtual ErrorStatus writeAddress(const void* /*address*/) { return eNotApplicable; }
  // The position in the filer's bytes, and a move of it (kSeekFromStart,
  // kSeekFromCurrent, kSeekFromEnd), by which a reader learns how much data is
  // left before it sizes a block by a count it read; a filer that is no byte
  // stream answers -1 and eNotApplicable.
  enum SeekMethod { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };
  virtual int64_t tell() const { return -1; }
  virtual ErrorStatus seek(int64_t /*offset*/, int /*method*/) { return eNotApplicable; }
};

// The stand-in's filer over a byte block. Every item carries a type tag, so a
// read of the wrong type or past the end fails with a status instead of reading
// garbage. Ids are filed as handles of the filer's database.
class MemoryFiler : public AcDbDwgFiler {
 public:
  // Resolves a handle read back into an id; by default through the database.
  using IdResolver = std::function<AcDbObjectId(AcDbHandle)>;

  MemoryFiler(AcDbDatabase* database, FilerType type = kCopyFiler) : database_(database), type_(type) {}
  // A filer that reads the given bytes.
  MemoryFiler(AcDbDatabase* database, std::vector<uint8_t> bytes, FilerType type = kCopyFiler)
      : database_(database), type_(type), bytes_(std::move(bytes)) {}

  void setIdResolver(IdResolver resolver) { resolver_ = std::move(resolver); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> takeBytes() { return std::move(bytes_); }
  size_t position() const { return position_; }
  bool atEnd() const { return position_ >= bytes_.size(); }
  // The next item is a soft pointer (lets a class read fields that older
  // files lack).
  bool atSoftPointer() const { return !atEnd() && bytes_[position_] == kSoftPointer; }
  // Everything from the read position on, unread; the position moves to the end.
  std::vector<uint8_t> readRemaining();
  // Appends bytes that an earlier filer wrote, as they are.
  void writeRaw(const std::vector<uint8_t>& bytes);

  ErrorStatus filerStatus() const override { return status_; }
  FilerType filerType() const override { return type_; }
  void setFilerStatus(ErrorStatus status) override { status_ = status; }
  void resetFilerStatus() override { status_ = eOk; }
  AcDbDatabase* database() const override { return database_; }

  ErrorStatus readBool(bool* value) override;
  ErrorStatus writeBool(bool value) override;
  ErrorStatus readUInt8(uint8_t* value) override;
  ErrorStatus writeUInt8(uint8_t value) override;
  ErrorStatus readInt16(int16_t* value) override;
  ErrorStatus writeInt16(int16_t value) override;
  ErrorStatus readInt32(int32_t* value) override;
  ErrorStatus writeInt32(int32_t value) override;
  ErrorStatus readUInt32(uint32_t* value) override;
  ErrorStatus writeUInt32(uint32_t value) override;
  ErrorStatus readDouble(double* value) override;
  ErrorStatus writeDouble(double value) override;
  ErrorStatus readString(std::wstring* value) override;
  ErrorStatus writeString(const std::wstring& value) override;
  ErrorStatus readBytes(void* buffer, uint32_t length) override;
  ErrorStatus writeBytes(const void* buffer, uint32_t length) override;
  ErrorStatus readSoftPointerId(AcDbObjectId* id) override { return readId(kSoftPointer, id); }
  ErrorStatus writeSoftPointerId(const AcDbObjectId& id) override { return writeId(kSoftPointer, id); }
  ErrorStatus readHardPointerId(AcDbObjectId* id) override { return readId(kHardPointer, id); }
  ErrorStatus writeHardPointerId(const AcDbObjectId& id) override { return writeId(kHardPointer, id); }
  ErrorStatus readSoftOwnershipId(AcDbObjectId* id) override { return readId(kSoftOwnership, id); }
  ErrorStatus writeSoftOwnershipId(const AcDbObjectId& id) override { return writeId(kSoftOwnership, id); }
  ErrorStatus readHardOwnershipId(AcDbObjectId* id) override { return readId(kHardOwnership, id); }
  ErrorStatus writeHardOwnershipId(const AcDbObjectId& id) override { return writeId(kHardOwnership, id); }
  ErrorStatus readPoint3d(double xyz[3]) override;
  ErrorStatus writePoint3d(const double xyz[3]) override;
  ErrorStatus readAddress(void** address) override;
  ErrorStatus writeAddress(const void* address) override;
  int64_t tell() const override { return static_cast<int64_t>(position_); }
  // Within the bytes only (eInvalidInput beyond them).
  ErrorStatus seek(int64_t offset, int method) override;

 private:
  enum Tag : uint8_t {
    kBool = 1,
    kUInt8,
    kInt16,
    kInt32,
    kUInt32,
    kDouble,
    kString,
    kBytes,
    kSoftPointer,
    kHardPointer,
    kSoftOwnership,
    kHardOwnership,
    kPoint3d,
    kAddress,
  };
  bool beginRead(Tag tag, size_t payload);
  void beginWrite(Tag tag);
  void put(const void* data, size_t size);
  template <class T>
  ErrorStatus readValue(Tag tag, T* value);
  template <class T>
  ErrorStatus writeValue(Tag tag, T value);
  ErrorStatus readId(Tag tag, AcDbObjectId* id);
  ErrorStatus writeId(Tag tag, const AcDbObjectId& id);

  AcDbDatabase* database_;
  FilerType type_;
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  ErrorStatus status_ = eOk;
  IdResolver resolver_;
};

// A counted list of ids as the stand-in's own classes file it, through the filer
// call of the reference kind given. Reading drops null ids and stops at the
// filer's first failure, so a damaged count cannot run long.
using IdRead = ErrorStatus (AcDbDwgFiler::*)(AcDbObjectId*);
using IdWrite = ErrorStatus (AcDbDwgFiler::*)(const AcDbObjectId&);
void readIdList(AcDbDwgFiler* filer, IdRead read, std::vector<AcDbObjectId>& ids);
void writeIdList(AcDbDwgFiler* filer, IdWrite write, const std::vector<AcDbObjectId>& ids);

}  // namespace acad
