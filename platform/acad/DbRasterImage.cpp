/*
 * Stores pictures placed in a drawing, the definitions that name their files, and point cloud
 * definitions, and files them in DWG and DXF form. A definition's load() reads the pixel size from
 * the head of a PNG, JPEG, TIFF or BMP file without decoding the picture. An image refers to its
 * definition by id, keeps a copy of its size, and holds its placement as an origin and two full
 * edge vectors. DXF wants the edges per pixel, so the cached size divides them on writing and
 * multiplies them on reading. The definition should therefore be loaded before it is given to an
 * image.
 */
#include "platform/acad/DbRasterImage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/EntityFields.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbRasterImageDef, L"AcDbRasterImageDef")
ACAD_DEFINE_MEMBERS(AcDbRasterImageDefReactor, L"AcDbRasterImageDefReactor")
ACAD_DEFINE_MEMBERS(AcDbRasterImage, L"AcDbRasterImage")
ACAD_DEFINE_MEMBERS(AcDbPointCloudDefEx, L"AcDbPointCloudDefEx")

using detail::readField;
using detail::setField;

namespace detail {

namespace {

// Follows links, as stat does, and turns away directories, pipes and devices before anything tries
// to open them.
bool isRegularFile(const std::wstring& path) {
  struct stat info {};
  return !path.empty() && ::stat(toUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The header bytes the size is read from: a JPEG's frame header may follow
// large application segments, so up to 1 MiB of the file is read.
constexpr size_t kHeaderBytes = 1 << 20;

// These four readers do not check bounds; the caller makes sure that at + 1 or at + 3 lies within
// the bytes.
uint32_t be16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint32_t>(b[at] << 8 | b[at + 1]); }
uint32_t be32(const std::vector<uint8_t>& b, size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }
uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8); }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

// The signature takes 8 bytes and the chunk's length 4, so the type stands at 12, the width at 16
// and the height at 20: 24 bytes are enough. A size beyond the int range turns negative here and
// is refused by readImageSize.
bool pngSize(const std::vector<uint8_t>& b, int& w, int& h) {
  static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin())) return false;
  if (std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return false;
  w = static_cast<int>(be32(b, 16));
  h = static_cast<int>(be32(b, 20));
  return true;
}

// Walks from marker to marker until a frame header gives the size. Each step needs four bytes, the
// marker and its length; running out of bytes means no size.
bool jpegSize(const std::vector<uint8_t>& b, int& w, int& h) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return false;
    const uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone, without a length, so only their two bytes are skipped.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker's. A segment at 2 with length 16 is
    // thus followed by the next marker at 20. Less than 2 is impossible and refused.
    const size_t length = be16(b, at + 2);
    if (length < 2) return false;
    // Start of frame: every SOFn but the Huffman table, arithmetic coding
    // conditioning and the JPEG extension markers.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // After marker and length come one byte of sample precision, then the height and only then
      // the width, which ends at at + 9.
      if (at + 9 > b.size() || length < 7) return false;
      h = static_cast<int>(be16(b, at + 5));
      w = static_cast<int>(be16(b, at + 7));
      return true;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // no frame before the scan
    at += 2 + length;
  }
  return false;
}

// Reads the first image directory only; it has to lie within the bytes that were read. The first
// two bytes choose the byte order for every later number.
bool tiffSize(const std::vector<uint8_t>& b, int& w, int& h) {
  if (b.size() < 8) return false;
  const bool little = b[0] == 'I' && b[1] == 'I';
  if (!little && !(b[0] == 'M' && b[1] == 'M')) return false;
  auto u16 = [&](size_t at) { return little ? le16(b, at) : be16(b, at); };
  auto u32 = [&](size_t at) { return little ? le32(b, at) : be32(b, at); };
  if (u16(2) != 42) return false;
  // The directory cannot start inside the 8-byte file header, and its entry count needs two bytes.
  const size_t ifd = u32(4);
  if (ifd < 8 || ifd + 2 > b.size()) return false;
  const size_t entries = u16(ifd);
  bool gotWidth = false, gotHeight = false;
  for (size_t i = 0; i < entries; ++i) {
    // Entries are 12 bytes long and follow the count: with the directory at 8, the first is at 10
    // and the second at 22.
    const size_t entry = ifd + 2 + 12 * i;
    if (entry + 12 > b.size()) return false;
    const uint32_t tag = u16(entry), type = u16(entry + 2);
    // SHORT values stand in the first two bytes of the value field.
    uint32_t value = 0;
    // The type matters in big-endian files: a SHORT of 800 is filed as 03 20 00 00, which u32
    // would take for 52428800.
    if (type == 3) value = u16(entry + 8);
    else if (type == 4) value = u32(entry + 8);
    else continue;
    // Tag 256 is the width and 257 the height. Both must be found, whatever their order.
    if (tag == 256) gotWidth = true, w = static_cast<int>(value);
    if (tag == 257) gotHeight = true, h = static_cast<int>(value);
  }
  return gotWidth && gotHeight;
}

bool bmpSize(const std::vector<uint8_t>& b, int& w, int& h) {
  // 26 bytes reach to the end of the 32-bit height at 22, the last field read here.
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
  // The size of the info header tells its kind, and with it whether the sizes are 16 or 32 bits
  // wide.
  const uint32_t header = le32(b, 14);
  if (header == 12) {  // the OS/2 header: 16-bit sizes
    w = static_cast<int>(le16(b, 18));
    h = static_cast<int>(le16(b, 20));
    return true;
  }
  if (header < 40) return false;
  const auto width = static_cast<int32_t>(le32(b, 18)), height = static_cast<int32_t>(le32(b, 22));
  // std::abs of INT32_MIN does not fit an int and is undefined, so the value is refused first.
  if (width == INT32_MIN || height == INT32_MIN) return false;
  w = std::abs(width);
  h = std::abs(height);  // a negative height runs top down
  return true;
}

}  // namespace

// Tries the formats in turn; each one checks its own signature, so the order does not decide the
// result. The caller's width and height are set only on success.
ErrorStatus readImageSize(const std::wstring& path, int& width, int& height) {
  if (!isRegularFile(path)) return eFileNotFound;
  std::ifstream file(toUtf8(path), std::ios::binary);
  if (!file) return eFileNotFound;
  std::vector<uint8_t> bytes(kHeaderBytes);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Cut to what was really read, so that the size checks of the format functions hold for files
  // shorter than the buffer.
  bytes.resize(static_cast<size_t>(file.gcount()));
  int w = 0, h = 0;
  if (!pngSize(bytes, w, h) && !jpegSize(bytes, w, h) && !tiffSize(bytes, w, h) && !bmpSize(bytes, w, h))
    return eInvalidInput;
  // Catches empty pictures as well as unsigned 32-bit sizes that turned negative in the cast to
  // int.
  if (w <= 0 || h <= 0) return eInvalidInput;
  width = w;
  height = h;
  return eOk;
}

}  // namespace detail

// AcDbRasterImageDef

ErrorStatus AcDbRasterImageDef::setSourceFileName(const wchar_t* path) {
  if (!path || !*path) return eInvalidInput;
  return setField(this, source_, std::wstring(path));
}

std::wstring AcDbRasterImageDef::sourceFileName() const { return readField(this, source_); }

// Measures into locals first, so a missing or unreadable file leaves the former size and loaded
// flag as they were.
ErrorStatus AcDbRasterImageDef::load() {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  int width = 0, height = 0;
  const ErrorStatus status = detail::readImageSize(source_, width, height);
  if (status != eOk) return status;
  assertWriteEnabled();
  width_ = width;
  height_ = height;
  loaded_ = true;
  return eOk;
}

// The size stays, so size() still answers after unloading.
ErrorStatus AcDbRasterImageDef::unload() { return setField(this, loaded_, false); }
bool AcDbRasterImageDef::isLoaded() const { return readField(this, loaded_); }

// In pixels; zero by zero as long as no size has been loaded or read from a file.
AcGeVector2d AcDbRasterImageDef::size() const {
  assertReadEnabled();
  return {static_cast<double>(width_), static_cast<double>(height_)};
}

namespace {
constexpr wchar_t kImageDictionary[] = L"ACAD_IMAGE_DICT";
}

// The null id stands for "no such dictionary" as well as for a missing database or a named objects
// dictionary that does not open, for instance because it is open for write elsewhere.
AcDbObjectId AcDbRasterImageDef::imageDictionary(AcDbDatabase* database) {
  if (!database) return AcDbObjectId();
  AcDbDictionary* named = nullptr;
  if (acdbOpenObject(named, database->namedObjectsDictionaryId(), kForRead) != eOk) return AcDbObjectId();
  AcDbObjectId id;
  named->getAt(kImageDictionary, id);
  named->close();
  return id;
}

ErrorStatus AcDbRasterImageDef::createImageDictionary(AcDbDatabase* database, AcDbObjectId& dictionaryId) {
  if (!database) return eNoDatabase;
  dictionaryId = imageDictionary(database);
  // An existing dictionary is handed back, so repeated calls do not make a second one.
  if (!dictionaryId.isNull()) return eOk;
  AcDbDictionary* named = nullptr;
  const ErrorStatus opened = acdbOpenObject(named, database->namedObjectsDictionaryId(), kForWrite);
  if (opened != eOk) return opened;
  auto* dictionary = new AcDbDictionary;
  const ErrorStatus status = named->setAt(kImageDictionary, dictionary, dictionaryId);
  // Once setAt succeeds the database owns the dictionary, and it may only be closed. If it fails,
  // the dictionary still belongs to this function and is deleted.
  if (status == eOk) dictionary->close();
  else delete dictionary;
  named->close();
  return status;
}

ErrorStatus AcDbRasterImageDef::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeString(source_);
  filer->writeBool(loaded_);
  filer->writeInt32(width_);
  filer->writeInt32(height_);
  return filer->filerStatus();
}

// Reads in the exact order dwgOutFields writes, since the data carries no tags; a change to one
// needs the same change in the other.
ErrorStatus AcDbRasterImageDef::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readString(&source_);
  loaded_ = detail::readFlag(filer);
  // A negative size from a damaged file becomes 0, which the image's DXF output treats as unknown.
  width_ = std::max(0, detail::readLong(filer));
  height_ = std::max(0, detail::readLong(filer));
  return filer->filerStatus();
}

ErrorStatus AcDbRasterImageDef::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbRasterImageDef");
  filer->writeInt32(90, 0);
  filer->writeString(1, source_);
  filer->writePoint2d(10, AcGePoint2d(width_, height_));
  filer->writePoint2d(11, AcGePoint2d(1, 1));  // one drawing unit per pixel
  filer->writeInt16(280, loaded_ ? 1 : 0);
  filer->writeInt16(281, 0);  // no resolution units
  return filer->filerStatus();
}

ErrorStatus AcDbRasterImageDef::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbRasterImageDef")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 1) source_ = item.text;
    if (item.code == 280) loaded_ = item.integer != 0;
    // The limit of 1e9 stays within int; casting NaN, an infinity or a larger value would be
    // undefined. So 640.0 gives 640, and -5 gives 0.
    if (item.code == 10) {
      // Sizes in whole pixels; anything else is none.
      auto pixels = [](double v) { return std::isfinite(v) && v >= 0 && v < 1e9 ? static_cast<int>(v) : 0; };
      width_ = pixels(item.point.x);
      height_ = pixels(item.point.y);
    }
  }
  return filer->filerStatus();
}

// AcDbRasterImageDefReactor

ErrorStatus AcDbRasterImageDefReactor::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbRasterImageDefReactor");
  filer->writeInt32(90, 2);
  // Repeats the owner's id as the reactor's own group; dxfInFields takes nothing from this
  // section.
  filer->writeObjectId(330, ownerId());
  return filer->filerStatus();
}

ErrorStatus AcDbRasterImageDefReactor::dxfInFields(AcDbDxfFiler* filer) {
  return AcDbObject::dxfInFields(filer);
}

// AcDbRasterImage

AcDbObjectId AcDbRasterImage::imageDefId() const { return readField(this, definition_); }

// An id that does not open as an image definition is refused with eInvalidInput, and the image
// keeps its former one. The size is copied while the definition is open, so imageSize(true) and
// the DXF output need not open it again.
ErrorStatus AcDbRasterImage::setImageDefId(AcDbObjectId imageDefId) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  AcDbRasterImageDef* definition = nullptr;
  if (acdbOpenObject(definition, imageDefId, kForRead) != eOk) return eInvalidInput;
  cachedSize_ = definition->size();
  definition->close();
  return setField(this, definition_, imageDefId);
}

AcDbObjectId AcDbRasterImage::reactorId() const { return readField(this, reactor_); }
void AcDbRasterImage::setReactorId(AcDbObjectId reactorId) { setField(this, reactor_, reactorId); }

// Takes u and v as the full edges of the picture, not as the step of one pixel. Zero or parallel
// edges span no area and are refused, leaving the old placement.
bool AcDbRasterImage::setOrientation(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v) {
  if (!isWriteEnabled()) return false;
  // One NaN or infinity makes the whole sum not finite, so a single test covers the three
  // coordinates.
  const bool finite = std::isfinite(origin.x + origin.y + origin.z) && std::isfinite(u.length()) &&
                      std::isfinite(v.length());
  if (!finite || u.isZeroLength() || v.isZeroLength() || u.isParallelTo(v)) return false;
  assertWriteEnabled();
  origin_ = origin;
  u_ = u;
  v_ = v;
  return true;
}

void AcDbRasterImage::getOrientation(AcGePoint3d& origin, AcGeVector3d& u, AcGeVector3d& v) const {
  assertReadEnabled();
  origin = origin_;
  u = u_;
  v = v_;
}

double AcDbRasterImage::imageWidth() const { return readField(this, u_).length(); }
double AcDbRasterImage::imageHeight() const { return readField(this, v_).length(); }

// Without getCachedValue the size is fetched from the definition and also refreshes the cache,
// although the method is const. If the definition does not open, the last known size is returned.
AcGeVector2d AcDbRasterImage::imageSize(bool getCachedValue) const {
  assertReadEnabled();
  if (getCachedValue) return cachedSize_;
  AcDbRasterImageDef* definition = nullptr;
  if (acdbOpenObject(definition, definition_, kForRead) == eOk) {
    cachedSize_ = definition->size();
    definition->close();
  }
  return cachedSize_;
}

ErrorStatus AcDbRasterImage::setDisplayOpt(ImageDisplayOpt option, bool value) {
  // The options are single bits: switching option 4 off in a display_ of 5 leaves 1, and switching
  // it on again gives 5.
  const uint16_t display = value ? display_ | option : display_ & ~option;
  return setField(this, display_, display);
}

bool AcDbRasterImage::isSetDisplayOpt(ImageDisplayOpt option) const { return (readField(this, display_) & option) != 0; }
bool AcDbRasterImage::isImageTransparent() const { return isSetDisplayOpt(kTransparent); }
ErrorStatus AcDbRasterImage::setImageTransparency(bool value) { return setDisplayOpt(kTransparent, value); }

ErrorStatus AcDbRasterImage::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents();
  // All four corners are needed once the picture is turned: u (3, 3) and v (-2, 2) from the origin
  // reach from (-2, 0) to (3, 5), which origin and far corner (1, 5) alone would miss.
  for (const AcGePoint3d& p : {origin_, origin_ + u_, origin_ + v_, origin_ + u_ + v_}) extents.addPoint(p);
  return eOk;
}

// Skewing and uneven scaling are fine as long as the edges still span an area. Both edges are
// tested before anything changes, so a refused transform leaves the image whole.
ErrorStatus AcDbRasterImage::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  const AcGeVector3d u = transform * u_, v = transform * v_;
  if (u.isZeroLength() || v.isZeroLength() || u.isParallelTo(v)) return eInvalidInput;
  assertWriteEnabled();
  // The origin is a point and moves with the translation; the edges are vectors and take only the
  // linear part.
  origin_ = transform * origin_;
  u_ = u;
  v_ = v;
  return eOk;
}

ErrorStatus AcDbRasterImage::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeHardPointerId(definition_);
  filer->writeHardOwnershipId(reactor_);
  detail::writePoint(filer, origin_);
  detail::writeVector(filer, u_);
  detail::writeVector(filer, v_);
  filer->writeInt16(static_cast<int16_t>(display_));
  // The cached size travels with the image, so it is known after reading even when the definition
  // cannot be opened.
  detail::writePoint2d(filer, AcGePoint2d::kOrigin + cachedSize_);
  return filer->filerStatus();
}

ErrorStatus AcDbRasterImage::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readHardPointerId(&definition_);
  filer->readHardOwnershipId(&reactor_);
  origin_ = detail::readPoint(filer);
  u_ = detail::readVector(filer);
  v_ = detail::readVector(filer);
  // Only the four low bits are kept, here and in dxfInFields; any other bit in the file is
  // dropped.
  display_ = static_cast<uint16_t>(detail::readShort(filer)) & 0xF;
  cachedSize_ = detail::readPoint2d(filer).asVector();
  return filer->filerStatus();
}

// In DXF the edges are given per pixel and the size in pixels.
ErrorStatus AcDbRasterImage::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  // An edge of 8 units over 800 columns is written as 0.01 per pixel. An unknown size counts as 1,
  // which avoids dividing by zero and writes the full edges, so that reading multiplies them back
  // to the same placement.
  const double columns = cachedSize_.x > 0 ? cachedSize_.x : 1, rows = cachedSize_.y > 0 ? cachedSize_.y : 1;
  filer->writeSubclassMarker(L"AcDbRasterImage");
  filer->writeInt32(90, 0);
  filer->writePoint3d(10, origin_);
  filer->writeVector3d(11, u_ / columns);
  filer->writeVector3d(12, v_ / rows);
  filer->writePoint2d(13, AcGePoint2d(columns, rows));
  filer->writeObjectId(340, definition_);
  filer->writeInt16(70, static_cast<int16_t>(display_));
  filer->writeInt16(280, display_ & kClip ? 1 : 0);
  filer->writeInt16(281, 50);
  filer->writeInt16(282, 50);
  filer->writeInt16(283, 0);
  filer->writeObjectId(360, reactor_);
  filer->writeInt16(71, 1);  // a rectangular clip boundary: the whole picture
  filer->writeInt32(91, 2);
  // Whole numbers are pixel centres, so the boundary starts and ends half a pixel further out: 800
  // columns run from -0.5 to 799.5.
  filer->writePoint2d(14, AcGePoint2d(-0.5, -0.5));
  filer->writePoint2d(14, AcGePoint2d(columns - 0.5, rows - 0.5));
  return filer->filerStatus();
}

ErrorStatus AcDbRasterImage::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbRasterImage")) return filer->filerStatus();
  // The edges are gathered in locals because the size in group 13 comes after them; they are
  // scaled once all groups are in. Without a group 13 the size is 1 by 1 and the edges are taken
  // as they stand.
  AcGeVector3d u = u_, v = v_;
  AcGePoint2d size(1, 1);
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 10) origin_ = item.point;
    if (item.code == 11) u = item.point.asVector();
    if (item.code == 12) v = item.point.asVector();
    if (item.code == 13) size = {item.point.x, item.point.y};
    if (item.code == 340) definition_ = item.id;
    if (item.code == 360) reactor_ = item.id;
    if (item.code == 70) display_ = static_cast<uint16_t>(item.integer & 0xF);
  }
  // Written as a negated "all hold", so a NaN, which fails every comparison, is refused too.
  if (!(size.x > 0 && size.y > 0 && size.x < 1e9 && size.y < 1e9)) return eInvalidDxfCode;
  const bool finite = std::isfinite(origin_.x + origin_.y + origin_.z) && std::isfinite(u.length()) &&
                      std::isfinite(v.length());
  if (!finite) return eInvalidDxfCode;
  cachedSize_ = size.asVector();
  // Back from one pixel's step to the full edge: 0.01 times 800 columns gives 8 units.
  u_ = u * size.x;
  v_ = v * size.y;
  return filer->filerStatus();
}

// AcDbPointCloudDefEx

ErrorStatus AcDbPointCloudDefEx::setSourceFileName(const wchar_t* path) {
  if (!path || !*path) return eInvalidInput;
  return setField(this, source_, std::wstring(path));
}

std::wstring AcDbPointCloudDefEx::sourceFileName() const { return readField(this, source_); }

// Checks only that the source is a regular file; its contents are not read, so a loaded definition
// says nothing about their format.
ErrorStatus AcDbPointCloudDefEx::load() {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  struct stat info {};
  if (source_.empty() || ::stat(toUtf8(source_).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return eFileNotFound;
  return setField(this, loaded_, true);
}

bool AcDbPointCloudDefEx::isLoaded() const { return readField(this, loaded_); }

ErrorStatus AcDbPointCloudDefEx::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeString(source_);
  filer->writeBool(loaded_);
  return filer->filerStatus();
}

// The string comes before the flag, as dwgOutFields writes them.
ErrorStatus AcDbPointCloudDefEx::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readString(&source_);
  loaded_ = detail::readFlag(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbPointCloudDefEx::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbPointCloudDefEx");
  filer->writeInt32(90, 1);
  filer->writeString(1, source_);
  filer->writeInt16(290, loaded_ ? 1 : 0);
  return filer->filerStatus();
}

ErrorStatus AcDbPointCloudDefEx::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  // Without the class's own section the source and flag keep their values, and the filer's status
  // is the result.
  if (status != eOk || !filer->atSubclassData(L"AcDbPointCloudDefEx")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 1) source_ = item.text;
    if (item.code == 290) loaded_ = item.integer != 0;
  }
  return filer->filerStatus();
}

}  // namespace acad
