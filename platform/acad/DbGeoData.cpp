/*
 * Holds a drawing's geographic data: a coordinate type, the block it belongs to and a coordinate
 * system definition. The block must be set before the object is posted, because posting puts it
 * into that block's extension dictionary under a fixed key, and the lookup at the end searches
 * model space under the same key. The DWG pair files the fields in a fixed order behind a version
 * byte. The DXF pair goes by group codes and cuts the definition into pieces that reading joins
 * again.
 */
#include "platform/acad/DbGeoData.h"

#include <cwctype>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/GeoCoordinateSystems.h"
#include "platform/acad/HostOpen.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbGeoData, L"AcDbGeoData")

namespace {

// Used for posting and for the lookup alike; objects already stored under it would not be found if
// it changed.
constexpr const wchar_t* kGeoDataKey = L"ACAD_GEOGRAPHICDATA";
// Written ahead of the fields. A change of their order or number needs a higher value, so that
// code knowing only this one refuses the data instead of misreading it.
constexpr uint8_t kGeoDataVersion = 1;
// The DXF form keeps a definition in pieces of at most this many characters
// as the file writes them (a line feed takes two, "^J").
constexpr size_t kDxfPiece = 255;

bool isBlockRecord(AcDbObjectId id) {
  // Null and erased ids are sorted out first, so objectOf is asked only about live ones.
  return !id.isNull() && !id.isErased() && AcDbBlockTableRecord::cast(detail::objectOf(id));
}

}  // namespace

AcDbGeoData::TypeOfCoordinates AcDbGeoData::coordinateType() const { return detail::readField(this, type_); }

ErrorStatus AcDbGeoData::setCoordinateType(TypeOfCoordinates type) {
  // An enum can carry any cast integer, so the range is checked here as it is when reading from a
  // file.
  if (type < kCoordTypUnknown || type > kCoordTypGeographic) return eInvalidInput;
  return detail::setField(this, type_, type);
}

AcDbObjectId AcDbGeoData::blockTableRecordId() const { return detail::readField(this, block_); }

ErrorStatus AcDbGeoData::setBlockTableRecordId(AcDbObjectId block) {
  if (!isBlockRecord(block)) return eInvalidInput;
  return detail::setField(this, block_, block);
}

const wchar_t* AcDbGeoData::coordinateSystem() const { return detail::readField(this, system_).c_str(); }

ErrorStatus AcDbGeoData::setCoordinateSystem(const wchar_t* system) {
  if (!system) return eInvalidInput;
  const wchar_t* text = system;
  while (std::iswspace(*text)) ++text;
  // Text whose first character after white space is "<" is kept unchanged, leading space included.
  // Anything else is passed on to be turned into a definition, so coordinateSystem() then gives
  // that definition and not the text the caller passed.
  const std::wstring definition = *text == L'<' ? std::wstring(system) : detail::geoCoordinateSystemXml(system);
  if (definition.empty()) return eInvalidInput;
  return detail::setField(this, system_, definition);
}

ErrorStatus AcDbGeoData::postToDb(AcDbObjectId& id) {
  id = AcDbObjectId::kNull;
  if (!objectId().isNull()) return eAlreadyInDb;
  // Checked again although the setter did so: the block may never have been set, or may have been
  // erased since.
  if (!isBlockRecord(block_)) return eInvalidInput;
  detail::HostOpen block(block_, kForWrite);
  if (block.status() != eOk) return block.status();
  AcDbObject* record = block.as<AcDbObject>();
  // An erased dictionary counts as none, and a new one is made before the entry is added.
  if (record->extensionDictionary().isNull() || record->extensionDictionary().isErased()) {
    const ErrorStatus status = record->createExtensionDictionary();
    if (status != eOk) return status;
  }
  detail::HostOpen extension(record->extensionDictionary(), kForWrite);
  auto* dictionary = extension.as<AcDbDictionary>();
  // A null here means either that the open failed or that the object is no dictionary; the status
  // tells which to report.
  if (!dictionary) return extension.status() != eOk ? extension.status() : eNotThatKindOfClass;
  // One entry for each block: a second is refused before setAt can touch the one already there.
  if (dictionary->has(kGeoDataKey)) return eDuplicateKey;
  return dictionary->setAt(kGeoDataKey, this, id);
}

ErrorStatus AcDbGeoData::eraseFromDb() {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (objectId().isNull()) return eNotInDatabase;
  {
    // The owner is the extension dictionary postToDb put this object in. The inner scope ends its
    // HostOpen before erase() runs. If the dictionary cannot be opened, the entry is left and the
    // object is erased all the same.
    detail::HostOpen extension(ownerId(), kForWrite);
    if (auto* dictionary = extension.as<AcDbDictionary>()) dictionary->remove(objectId());
  }
  return erase();
}

ErrorStatus AcDbGeoData::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  // From here the order must match dwgInFields item for item. Single results are not tested, since
  // the filer keeps its first failure for the return.
  filer->writeUInt8(kGeoDataVersion);
  filer->writeInt16(static_cast<int16_t>(type_));
  filer->writeSoftPointerId(block_);
  filer->writeString(system_);
  return filer->filerStatus();
}

ErrorStatus AcDbGeoData::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  uint8_t version = 0;
  filer->readUInt8(&version);
  // Tested before the version, because a failed read gives 0, which would pass as a known version.
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  if (version > kGeoDataVersion) return eMakeMeProxy;
  const int16_t type = detail::readShort(filer);
  // Checked before anything is stored, so a bad type leaves all three fields as they were.
  if (type < kCoordTypUnknown || type > kCoordTypGeographic) return eInvalidDwgFile;
  type_ = static_cast<TypeOfCoordinates>(type);
  filer->readSoftPointerId(&block_);
  filer->readString(&system_);
  return filer->filerStatus();
}

ErrorStatus AcDbGeoData::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbGeoData");
  // Of the groups below, only 330, 70, 303 and 301 carry this object's fields. The others are
  // constants, which dxfInFields passes over.
  filer->writeInt32(90, 2);
  filer->writeObjectId(330, block_);
  filer->writeInt16(70, static_cast<int16_t>(type_));
  filer->writePoint3d(10, AcGePoint3d::kOrigin);
  filer->writePoint3d(11, AcGePoint3d::kOrigin);
  filer->writeDouble(40, 1);
  filer->writeInt32(91, 6);
  filer->writeDouble(41, 1);
  filer->writeInt32(92, 6);
  filer->writeVector3d(210, AcGeVector3d(0, 0, 1));
  filer->writePoint2d(12, AcGePoint2d(0, 1));
  filer->writeInt32(95, 1);
  filer->writeDouble(141, 1);
  filer->writeInt16(294, 0);
  filer->writeDouble(142, 0);
  filer->writeDouble(143, 0);
  // The definition in pieces: every one but the last under 303.
  std::vector<std::wstring> pieces(1);
  size_t written = 0;
  for (wchar_t c : system_) {
    const size_t width = c < 0x20 ? 2 : 1;
    // The width is that of the written form, so a control character is never split between pieces.
    // After 254 plain characters a line feed would make 256 and opens the next piece; 300 plain
    // characters give pieces of 255 and 45.
    if (written + width > kDxfPiece) {
      pieces.emplace_back();
      written = 0;
    }
    pieces.back() += c;
    written += width;
  }
  for (size_t i = 0; i + 1 < pieces.size(); ++i) filer->writeString(303, pieces[i]);
  // There is at least one piece, so an empty definition still writes this group, with empty text.
  filer->writeString(301, pieces.back());
  for (int code : {302, 305, 306, 307}) filer->writeString(code, L"");
  filer->writeInt32(93, 0);
  filer->writeInt32(96, 0);
  return filer->filerStatus();
}

ErrorStatus AcDbGeoData::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbGeoData")) return filer->filerStatus();
  // The pieces are appended below, so an earlier definition must go first or the new one would be
  // added to it.
  system_.clear();
  DxfGroup item;
  // Ends at the first item that cannot be read, the end of the data included; the filer's status
  // then tells whether that was a failure.
  while (filer->readItem(item) == eOk) {
    // A type out of range is passed over and the old one kept, whereas dwgInFields fails on it.
    if (item.code == 70 && item.integer >= kCoordTypUnknown && item.integer <= kCoordTypGeographic)
      type_ = static_cast<TypeOfCoordinates>(item.integer);
    if (item.code == 330) block_ = item.id;
    // Joined in the order they arrive, which is why dxfOutFields writes the last piece after the
    // others.
    if (item.code == 303 || item.code == 301) system_ += item.text;
  }
  return filer->filerStatus();
}

ErrorStatus acdbGetGeoDataObjId(AcDbDatabase* database, AcDbObjectId& id) {
  id = AcDbObjectId::kNull;
  if (!database) return eNoDatabase;
  // Looks at model space only: geographic data posted to another block is not found here.
  return detail::extensionEntry(detail::findRecord(database->blockTableId(), ACDB_MODEL_SPACE), kGeoDataKey, false,
                                id);
}

}  // namespace acad
