// The stand-in's drawing file.
//
//   "QORDWG\r\n"  magic, 8 bytes
//   u32           format version (kFormatVersion)
//   u64           handle seed
//   u64 x 6       handles of the named-object dictionary, the block, layer,
//                 application and line-type tables and the current layer
//   u32 n, then n classes:  string name, string DXF name, string application,
//                           u32 proxy flags
//   u32 m, then m objects:  u64 handle, u32 class index, u8 data form (0 the
//                           DWG filer's bytes; 1 a proxy's DXF groups after
//                           the base data), u32 length, the object's filed bytes
//   u32 length, the drawing's properties filed (SummaryInfo.cpp; from format 2)
//   u32 length, the header variables filed (DbHeader.cpp; from format 3: the
//               text-style table, CECOLOR, CELTYPE, CELTSCALE, LWDEFAULT,
//               TEXTSIZE, TEXTSTYLE, INSUNITS)
//   u32           CRC-32 of everything before it
//
// Strings are u32 length and UTF-8 bytes; numbers little-endian. Every object is
// filed through the DWG filer (MemoryFiler), so a class the host does not know
// is kept as a proxy with its bytes and written back unchanged.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>

#include "platform/acad/CommandLine.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbLayout.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbProxy.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DrawingFiles.h"

namespace acad {

namespace {

// A copy that rewrites line ends alters the last two bytes, so such a file already fails the magic
// test in readDrawing.
constexpr char kMagic[8] = {'Q', 'O', 'R', 'D', 'W', 'G', '\r', '\n'};
// Raise this whenever the layout grows, and let readDrawing read the new block only from that
// version on, as it does for formats 2 and 3. Files of a higher version are refused, lower ones
// are still read.
constexpr uint32_t kFormatVersion = 3;

// The usual reflected CRC-32, one table lookup per byte. The table is built on the first call and
// shared by later ones. Writer and reader both use this function, so changing a constant here
// makes every saved drawing fail its checksum.
uint32_t crc32(const uint8_t* data, size_t size) {
  static const auto table = [] {
    std::array<uint32_t, 256> entries{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[i] = c;
    }
    return entries;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Collects the file in memory, so that the checksum can be taken over all of it before anything is
// stored.
struct ByteWriter {
  std::vector<uint8_t> bytes;
  // Appends the value's bytes as they lie in memory, so the argument's type sets the width in the
  // file. Counts are therefore cast to uint32_t first: a plain size_t would take 8 bytes on a
  // 64-bit host where the reader expects 4.
  template <class T>
  void put(T value) {
    const auto* begin = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), begin, begin + sizeof value);
  }
  void putBytes(const std::vector<uint8_t>& block) {
    put(static_cast<uint32_t>(block.size()));
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  void putString(const std::wstring& text) {
    const std::string utf8 = toUtf8(text);
    putBytes(std::vector<uint8_t>(utf8.begin(), utf8.end()));
  }
};

// Reads with bounds: the first read past the end makes every later read fail.
struct ByteReader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool ok = true;
  // A failed read gives a zero value and leaves the position alone. Callers may thus read several
  // fields in a row and test ok once afterwards.
  template <class T>
  T get() {
    T value{};
    if (!ok || size - at < sizeof value) {
      ok = false;
      return value;
    }
    std::memcpy(&value, data + at, sizeof value);
    at += sizeof value;
    return value;
  }
  std::vector<uint8_t> getBytes() {
    const auto length = get<uint32_t>();
    // The length is compared with what is left before the block is allocated, so a damaged length
    // cannot ask for more memory than the file has bytes. Comparing at + length with size instead
    // could overflow where size_t has 32 bits.
    if (!ok || size - at < length) {
      ok = false;
      return {};
    }
    std::vector<uint8_t> block(data + at, data + at + length);
    at += length;
    return block;
  }
  std::wstring getString() {
    const std::vector<uint8_t> block = getBytes();
    return fromUtf8(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
  }
};

struct ClassEntry {
  std::wstring name, dxfName, appName;
  uint32_t proxyFlags = 0;
};

// One object as it stands in the file; classIndex counts from 0 into the class list written before
// the objects.
struct ObjectEntry {
  uint64_t handle;
  uint32_t classIndex;
  std::vector<uint8_t> data;
  AcDbProxyObject::DataFormat format = AcDbProxyObject::kDwgFormat;
};

std::wstring handleText(uint64_t handle) { return AcDbHandle(handle).getIntoAsciiBuffer(); }

}  // namespace

// Builds the whole file image. Objects are filed into entries first, because the class list
// precedes them in the file and is only complete once each object's class has been seen.
std::vector<uint8_t> AcDbDatabase::writeDrawing() const {
  ByteWriter out;
  out.bytes.insert(out.bytes.end(), std::begin(kMagic), std::end(kMagic));
  out.put(kFormatVersion);
  out.put(nextHandle_);
  // readDrawing takes these six handles back by position, as roots[0] to roots[5], so the order
  // must change in both places together.
  for (const AcDbObjectId& id : {namedObjects_, blockTable_, layerTable_, regAppTable_, linetypeTable_, clayer_})
    out.put(id.handle().value());

  // Objects in handle order, so that a drawing saved twice is the same file.
  std::map<uint64_t, const AcDbObject*> objects;
  // Erased objects and stubs without an object are left out of the file.
  for (const auto& [handle, stub] : stubs_)
    if (stub->object && !stub->erased) objects[handle] = stub->object;

  std::vector<ClassEntry> classes;
  std::map<std::wstring, uint32_t> classIndex;
  std::vector<ObjectEntry> entries;
  for (const auto& [handle, object] : objects) {
    const detail::FiledClass filed = detail::filedClassOf(object);
    const ClassEntry entry{filed.name, filed.dxfName, filed.appName, static_cast<uint32_t>(filed.proxyFlags)};
    // The size before the push is the index the new class will get: objects of classes A, B, A
    // give 0, 1, 0. Only the name is the key, so the first object of a class supplies the DXF
    // name, application and flags for all of them.
    auto [it, added] = classIndex.emplace(entry.name, static_cast<uint32_t>(classes.size()));
    if (added) classes.push_back(entry);
    MemoryFiler filer(const_cast<AcDbDatabase*>(this), kFileFiler);
    // Saving reads every object, open or closed.
    auto* reading = const_cast<AcDbObject*>(object);
    // The count is raised by hand rather than by opening the object, and lowered again right
    // after, so an object someone holds open keeps its own count.
    ++reading->readers_;
    object->dwgOutFields(&filer);
    --reading->readers_;
    entries.push_back(ObjectEntry{handle, it->second, filer.takeBytes(), detail::filedDataFormatOf(object)});
  }

  out.put(static_cast<uint32_t>(classes.size()));
  for (const ClassEntry& entry : classes) {
    out.putString(entry.name);
    out.putString(entry.dxfName);
    out.putString(entry.appName);
    out.put(entry.proxyFlags);
  }
  out.put(static_cast<uint32_t>(entries.size()));
  for (const ObjectEntry& entry : entries) {
    out.put(entry.handle);
    out.put(entry.classIndex);
    out.put(static_cast<uint8_t>(entry.format));
    out.putBytes(entry.data);
  }
  out.putBytes(drawingPropertiesBytes());
  out.putBytes(headerVariablesBytes());
  // The checksum is computed before put appends it, so it covers everything but itself.
  out.put(crc32(out.bytes.data(), out.bytes.size()));
  // A member of a local is not moved implicitly; without std::move the whole image would be
  // copied.
  return std::move(out.bytes);
}

ErrorStatus AcDbDatabase::saveAs(const wchar_t* fileName) { return saveAs(fileName, false, kDHL_CURRENT); }

ErrorStatus detail::readFileBytes(const std::wstring& fileName, std::vector<uint8_t>& bytes, std::wstring& why) {
  // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; the regular-file test
  // below then turns the pipe away.
  const int descriptor = ::open(toUtf8(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    why = L"cannot open " + fileName + L": " + fromUtf8(std::strerror(errno));
    return eFileNotFound;
  }
  struct stat info {};
  ErrorStatus status = eOk;
  // The test is made on the open descriptor rather than the name, so it applies to the very file
  // that is read.
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = fileName + L" is not a drawing file";
    status = eInvalidDwgFile;
  } else {
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    // read may return less than asked, so the loop goes on until the size seen by fstat is
    // reached. With 1000 bytes expected, a read of 600 followed by 0 leaves got at 600, and the
    // resize below drops the 400 zero bytes never filled.
    while (got < bytes.size()) {
      const ssize_t n = ::read(descriptor, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = L"cannot read " + fileName + L": " + fromUtf8(std::strerror(errno));
        status = eFileAccessErr;
        break;
      }
      if (n == 0) break;  // shorter than it was a moment ago
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
  }
  ::close(descriptor);
  return status;
}

// The frame around a reader of file content: it loads the bytes, hands them to read and records
// the name only on success.
ErrorStatus AcDbDatabase::readFile(const wchar_t* fileName,
                                   const std::function<ErrorStatus(const std::vector<uint8_t>&)>& read) {
  if (!fileName || !*fileName) return fail(eInvalidInput, L"no file name");
  std::vector<uint8_t> bytes;
  std::wstring why;
  ErrorStatus status;
  // Nothing thrown leaves the host: a file too large for memory is an error.
  const bool wasEmpty = stubs_.empty();
  try {
    status = detail::readFileBytes(fileName, bytes, why);
    if (status != eOk) return fail(status, why);
    status = read(bytes);
  } catch (const std::bad_alloc&) {
    if (wasEmpty) clear();
    return fail(eOutOfMemory, std::wstring(fileName) + L": too large to read");
  } catch (const std::exception& error) {
    if (wasEmpty) clear();
    return fail(eFileAccessErr, std::wstring(fileName) + L": " + fromUtf8(error.what()));
  }
  if (status == eOk) {
    fileName_ = fileName;
    // Reset after the read, so that nothing counted while the objects were built marks the fresh
    // drawing as changed.
    dbmod_ = 0;
  } else {
    // The reader knows no file name, so it is put in front here: "a.dwg: damaged drawing file:
    // truncated". Failures of readFileBytes returned earlier, with the name already in their text.
    lastError_ = std::wstring(fileName) + L": " + lastError_;
  }
  return status;
}

ErrorStatus AcDbDatabase::readDwgFile(const wchar_t* fileName, OpenMode mode, bool /*allowCPConversion*/,
                                      const wchar_t* /*password*/) {
  // The comparison relies on these two enumerators being the lowest and the highest mode.
  if (mode < kForReadAndReadShare || mode > kTryForReadShare) return fail(eInvalidInput, L"no such open mode");
  return readFile(fileName, [this](const std::vector<uint8_t>& bytes) { return readDrawing(bytes); });
}

// Works in two passes. The first parses the file and reserves a stub for every handle; the second
// creates the objects and reads their fields. An object may therefore refer to one that comes
// later in the file, as its stub already exists.
ErrorStatus AcDbDatabase::readDrawing(const std::vector<uint8_t>& bytes, bool verifyChecksum) {
  // Uses fail and not damaged, which would clear the content already there.
  if (!stubs_.empty()) return fail(eInvalidInput, L"the database is not empty");
  proxyWarnings_.clear();
  readNotices_.clear();
  lastError_.clear();
  // For errors once reading has begun: empties the database, so that no half-read drawing stays
  // behind.
  auto damaged = [&](const std::wstring& why) {
    clear();
    return fail(eInvalidDwgFile, L"damaged drawing file: " + why);
  };

  // At least 12 bytes, magic and checksum, are required, so the subtraction below cannot wrap and
  // the reader's start at 8 lies within the body.
  if (bytes.size() < sizeof kMagic + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail(eInvalidDwgFile, L"not a drawing file");
  const size_t bodySize = bytes.size() - 4;
  if (verifyChecksum) {
    uint32_t stored;
    std::memcpy(&stored, bytes.data() + bodySize, 4);
    if (crc32(bytes.data(), bodySize) != stored) return damaged(L"checksum mismatch (truncated or changed)");
  }
  ByteReader in{bytes.data(), bodySize, sizeof kMagic};
  const auto version = in.get<uint32_t>();
  // A version cut short reads as 0 with ok false; it passes here and is reported as truncated
  // further down.
  if (in.ok && version > kFormatVersion) return fail(eDwgNeedsAFullSave, L"drawing file of a newer format");
  const auto handseed = in.get<uint64_t>();
  uint64_t roots[6];
  for (uint64_t& root : roots) root = in.get<uint64_t>();

  std::vector<ClassEntry> classes;
  const auto classCount = in.get<uint32_t>();
  // Testing ok ends the loop at the first entry that does not fit, so a damaged count of four
  // billion does not run its course.
  for (uint32_t i = 0; i < classCount && in.ok; ++i) {
    ClassEntry entry;
    entry.name = in.getString();
    entry.dxfName = in.getString();
    entry.appName = in.getString();
    entry.proxyFlags = in.get<uint32_t>();
    classes.push_back(std::move(entry));
  }
  std::vector<ObjectEntry> entries;
  const auto objectCount = in.get<uint32_t>();
  for (uint32_t i = 0; i < objectCount && in.ok; ++i) {
    ObjectEntry entry;
    entry.handle = in.get<uint64_t>();
    entry.classIndex = in.get<uint32_t>();
    entry.format = in.get<uint8_t>() == AcDbProxyObject::kDxfFormat ? AcDbProxyObject::kDxfFormat
                                                                     : AcDbProxyObject::kDwgFormat;
    entry.data = in.getBytes();
    // Leaves before the checks below, which would otherwise report the zeros of a truncated entry
    // as a bad handle.
    if (!in.ok) break;
    // 0 is the null handle, and new objects are numbered from the seed on. With a seed of 0x50 the
    // file may hold 0x1 to 0x4F; a higher one could later be given out a second time.
    if (entry.handle == 0 || entry.handle >= handseed) return damaged(L"object handle out of range");
    if (entry.classIndex >= classes.size()) return damaged(L"unknown class index");
    // The database was empty at the start, so a stub found here comes from an earlier entry of
    // this file.
    if (stubs_.count(entry.handle)) return damaged(L"handle " + handleText(entry.handle) + L" twice");
    stubFor(entry.handle)->pending = true;
    entries.push_back(std::move(entry));
  }
  const std::vector<uint8_t> propertiesBlock = version >= 2 ? in.getBytes() : std::vector<uint8_t>();
  const std::vector<uint8_t> headerBlock = version >= 3 ? in.getBytes() : std::vector<uint8_t>();
  // This one test covers the reads since the version, as a failed read makes the later ones fail
  // too.
  if (!in.ok) return damaged(L"truncated");
  if (in.at != in.size) return damaged(L"unexpected data at the end");
  std::shared_ptr<detail::DrawingProperties> properties;
  if (version >= 2 && parseDrawingProperties(propertiesBlock, properties) != eOk)
    return damaged(L"the drawing's properties");
  nextHandle_ = handseed;

  // The writer files only handles of objects it writes, so a reference to any
  // other handle is damage; the first one is kept for the message.
  uint64_t unknownHandle = 0;
  // An unknown handle gives a null id instead of an error, so the object's read can go on; the
  // loop below tests unknownHandle after each object. Handle 0 leaves unknownHandle at 0, so a
  // null reference is no damage.
  auto resolve = [this, &unknownHandle](AcDbHandle handle) {
    auto it = stubs_.find(handle.value());
    if (it != stubs_.end()) return AcDbObjectId(it->second);
    if (!unknownHandle) unknownHandle = handle.value();
    return AcDbObjectId::kNull;
  };
  for (ObjectEntry& entry : entries) {
    const ClassEntry& classEntry = classes[entry.classIndex];
    detail::IdStub* stub = stubs_[entry.handle];
    AcRxClass* rxClass = acrxFindClass(classEntry.name.c_str());
    AcDbObject* object =
        rxClass && rxClass->isDerivedFrom(AcDbObject::desc()) ? AcDbObject::cast(rxClass->create()) : nullptr;
    // Holds for a class that is not registered or cannot be created here. A known class may also
    // answer eMakeMeProxy from its own read and then takes the same path.
    ErrorStatus status = eMakeMeProxy;
    if (object) {
      stub->object = object;
      object->stub_ = stub;
      // The data is not moved here, because the proxy below needs it when the class declines to
      // read it.
      MemoryFiler filer(this, entry.data, kFileFiler);
      filer.setIdResolver(resolve);
      status = entry.format == AcDbProxyObject::kDxfFormat ? detail::readDxfFormImage(object, filer)
                                                           : object->dwgInFields(&filer);
      if (status != eOk) {
        // Both links are cut before the delete, so the stub does not keep a dead pointer. object
        // itself is not reset: either the proxy replaces it or the bad status returns before it is
        // used again.
        stub->object = nullptr;
        object->stub_ = nullptr;
        delete object;
      }
    }
    if (status == eMakeMeProxy) {
      auto* proxy = new AcDbProxyObject(classEntry.name, classEntry.dxfName, classEntry.appName,
                                        static_cast<int>(classEntry.proxyFlags), entry.format);
      stub->object = proxy;
      proxy->stub_ = stub;
      MemoryFiler filer(this, std::move(entry.data), kFileFiler);
      filer.setIdResolver(resolve);
      status = proxy->dwgInFields(&filer);
      object = proxy;
      // Each class is listed once, however many proxies it has, and not at all when its flags turn
      // the warning off.
      if (status == eOk && !(classEntry.proxyFlags & kDisableProxyWarning) &&
          std::find(proxyWarnings_.begin(), proxyWarnings_.end(), classEntry.name) == proxyWarnings_.end())
        proxyWarnings_.push_back(classEntry.name);
    }
    if (status != eOk)
      return damaged(L"object " + handleText(entry.handle) + L" of class " + classEntry.name + L" (" +
                     acadErrorStatusText(status) + L")");
    if (unknownHandle) return damaged(L"handle " + handleText(unknownHandle) + L" names no object");
    // Leaves the object closed for writing and unmodified, whatever creating it and reading its
    // fields did to these flags.
    object->writer_ = false;
    object->modified_ = false;
  }
  // Cleared only when every object is in place, not one by one as they are read.
  for (const ObjectEntry& entry : entries) stubs_[entry.handle]->pending = false;

  namedObjects_ = resolve(AcDbHandle(roots[0]));
  blockTable_ = resolve(AcDbHandle(roots[1]));
  layerTable_ = resolve(AcDbHandle(roots[2]));
  regAppTable_ = resolve(AcDbHandle(roots[3]));
  linetypeTable_ = resolve(AcDbHandle(roots[4]));
  clayer_ = resolve(AcDbHandle(roots[5]));
  // The casts test the type as well as the presence, so a root handle that names an object of the
  // wrong kind is damage too.
  if (!AcDbDictionary::cast(detail::objectOf(namedObjects_)) || !AcDbBlockTable::cast(detail::objectOf(blockTable_)) ||
      !AcDbLayerTable::cast(detail::objectOf(layerTable_)) || !AcDbRegAppTable::cast(detail::objectOf(regAppTable_)) ||
      !AcDbLinetypeTable::cast(detail::objectOf(linetypeTable_)) ||
      !AcDbLayerTableRecord::cast(detail::objectOf(clayer_)))
    return damaged(L"the drawing's tables are missing");
  if (const std::wstring why = damageOfRead(); !why.empty()) return damaged(why);
  AcDbObjectId zero;
  auto* layers = AcDbLayerTable::cast(detail::objectOf(layerTable_));
  // The lookup runs with the table marked as open for read; back to 0 is right because nobody else
  // can have it open yet.
  static_cast<AcDbObject*>(layers)->readers_ = 1;
  layers->getAt(L"0", zero);
  static_cast<AcDbObject*>(layers)->readers_ = 0;
  // A drawing without a layer "0" uses its current layer instead, which the check above has shown
  // to be a layer record.
  layerZero_ = zero.isNull() ? clayer_ : zero;
  auto* linetypes = AcDbLinetypeTable::cast(detail::objectOf(linetypeTable_));
  static_cast<AcDbObject*>(linetypes)->readers_ = 1;
  linetypes->getAt(L"ByLayer", byLayer_);
  linetypes->getAt(L"ByBlock", byBlock_);
  static_cast<AcDbObject*>(linetypes)->readers_ = 0;
  properties_ = std::move(properties);
  // Parsed only now because the block refers to objects by handle, which resolve can find once the
  // stubs exist.
  if (version >= 3 && parseHeaderVariables(headerBlock, resolve) != eOk) return damaged(L"the header variables");
  // A drawing of an older format gets the text-style table of a new one.
  if (textStyleTable_.isNull()) addTextStyleTable();
  // These come last, with the roots set and nextHandle_ at the file's seed, so any object they
  // make gets a handle beyond those in the file.
  detail::addDefaultScale(*this);
  addViewTables();
  detail::addDefaultLayouts(this);
  return eOk;
}

}  // namespace acad
