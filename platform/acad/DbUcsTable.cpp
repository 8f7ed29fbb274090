/*
 * Keeps named coordinate systems and remembers which UCS table belongs to which database. The link
 * lives in a map beside the databases rather than in them: addUcsTable, adoptUcsTable and
 * readUcsTableSection fill it, UCSTableId looks it up and forgetUcsTable drops the entry. Records
 * hold an origin and two axes, and each way in, by setter, drawing file or DXF, passes the axes
 * through validUcsAxes. The table object must already be in the database when its header section
 * is read, because the id is resolved there.
 */
#include "platform/acad/DbUcsTable.h"

#include <cmath>
#include <map>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/EntityFields.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbUCSTableRecord, L"AcDbUCSTableRecord")
ACAD_DEFINE_MEMBERS(AcDbUCSTable, L"AcDbUCSTable")

using detail::readField;

namespace {

// The version of a record's own fields.
constexpr uint8_t kUcsFieldsVersion = 1;
// The version of the header section, counted apart from the records' so that either layout can
// change alone.
constexpr uint8_t kUcsSectionVersion = 1;

// The table beside each database (header section 5 files its id).
// Never destroyed: a database closed at the program's end, by the document
// manager's own static, still forgets itself here.
std::map<const AcDbDatabase*, AcDbObjectId>& ucsTables() {
  static auto* tables = new std::map<const AcDbDatabase*, AcDbObjectId>;
  return *tables;
}

}  // namespace

bool detail::validUcsAxes(const AcGeVector3d& xAxis, const AcGeVector3d& yAxis) {
  // The length tests come first because a zero vector has no direction to normalize. The dot
  // product of unit vectors is the cosine between them, so the tolerance does not depend on the
  // lengths given: (10,0,0) with (0,0.5,0) gives 0 and passes, (1,0,0) with (1,1,0) gives about
  // 0.707 and fails.
  return !xAxis.isZeroLength() && !yAxis.isZeroLength() && std::abs(xAxis.normal().dotProduct(yAxis.normal())) <= 1e-10;
}

AcGePoint3d AcDbUCSTableRecord::origin() const { return readField(this, origin_); }
void AcDbUCSTableRecord::setOrigin(const AcGePoint3d& origin) {
  assertWriteEnabled();
  origin_ = origin;
}
AcGeVector3d AcDbUCSTableRecord::xAxis() const { return readField(this, xAxis_); }
AcGeVector3d AcDbUCSTableRecord::yAxis() const { return readField(this, yAxis_); }

// The axes are set as a pair, since a right angle can be judged only between both. Lengths are
// dropped: (0,5,0) is kept as (0,1,0).
ErrorStatus AcDbUCSTableRecord::setAxes(const AcGeVector3d& xAxis, const AcGeVector3d& yAxis) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!detail::validUcsAxes(xAxis, yAxis)) return eInvalidInput;
  assertWriteEnabled();
  xAxis_ = xAxis.normal();
  yAxis_ = yAxis.normal();
  return eOk;
}

ErrorStatus AcDbUCSTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeUInt8(kUcsFieldsVersion);
  detail::writePoint(filer, origin_);
  detail::writeVector(filer, xAxis_);
  detail::writeVector(filer, yAxis_);
  return filer->filerStatus();
}

ErrorStatus AcDbUCSTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgInFields(filer);
  if (status != eOk) return status;
  uint8_t version = 0;
  filer->readUInt8(&version);
  // The version is trusted only if its read succeeded. After a failed read the code runs on to the
  // filer's status below, which reports the failure.
  if (filer->filerStatus() == eOk && version > kUcsFieldsVersion) return eMakeMeProxy;
  origin_ = detail::readPoint(filer);
  xAxis_ = detail::readVector(filer);
  yAxis_ = detail::readVector(filer);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // Version 0 ends here, later versions having returned above. The axes are stored as read,
  // without normalizing; the writer files the vectors the record holds.
  if (version != kUcsFieldsVersion || !detail::validUcsAxes(xAxis_, yAxis_)) return eInvalidDwgFile;
  return eOk;
}

ErrorStatus AcDbUCSTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writePoint3d(10, origin_);
  filer->writeVector3d(11, xAxis_);
  filer->writeVector3d(12, yAxis_);
  // Groups 79 and 146 are written as constant zeros; dxfInFields passes over them.
  filer->writeInt16(79, 0);
  filer->writeDouble(146, 0);
  return filer->filerStatus();
}

ErrorStatus AcDbUCSTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbUCSTableRecord")) return filer->filerStatus();
  // The axes arrive in separate groups, so they are gathered in locals and judged after the loop.
  // If just one comes, it is paired with the record's present other axis: group 11 as (0,1,0)
  // against the default Y axis gives a cosine of 1, and both axes stay as they were. The origin is
  // taken either way.
  AcGeVector3d xAxis = xAxis_, yAxis = yAxis_;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 10) origin_ = item.point;
    if (item.code == 11) xAxis = item.point.asVector();
    if (item.code == 12) yAxis = item.point.asVector();
  }
  if (detail::validUcsAxes(xAxis, yAxis)) {
    xAxis_ = xAxis.normal();
    yAxis_ = yAxis.normal();
  }
  return filer->filerStatus();
}

AcDbObjectId AcDbDatabase::UCSTableId() const {
  // A find, not an index, so that asking about a database without a table does not add an entry
  // for it.
  const auto found = ucsTables().find(this);
  return found == ucsTables().end() ? AcDbObjectId::kNull : found->second;
}

void detail::addUcsTable(AcDbDatabase* database, AcDbObjectId owner) {
  // Calling this again is harmless: an id that resolves to a UCS table ends it here. An entry that
  // no longer resolves to one is replaced below.
  if (AcDbUCSTable::cast(objectOf(database->UCSTableId()))) return;
  auto* table = new AcDbUCSTable;
  AcDbObjectId id;
  // Until the database accepts the table it belongs to this function, which deletes it on failure
  // and leaves the map alone.
  if (database->addAcDbObject(id, table) != eOk) {
    delete table;
    return;
  }
  // The owner is set while the new table is still open; the map learns the id once the table is
  // closed.
  table->setOwnerId(owner);
  table->close();
  ucsTables()[database] = id;
}

void detail::adoptUcsTable(AcDbDatabase* database, AcDbObjectId table) {
  // An id that does not lead to a UCS table is ignored, and the former entry stays.
  if (AcDbUCSTable::cast(objectOf(table))) ucsTables()[database] = table;
}

// Erasing a database that has no entry does nothing.
void detail::forgetUcsTable(const AcDbDatabase* database) { ucsTables().erase(database); }

// Header section 5: the UCS table's id behind a version byte.
void AcDbDatabase::writeUcsTableSection(MemoryFiler& filer) const {
  filer.writeUInt8(kUcsSectionVersion);
  filer.writeHardPointerId(UCSTableId());
}

ErrorStatus AcDbDatabase::readUcsTableSection(MemoryFiler& filer) {
  uint8_t version = 0;
  AcDbObjectId table;
  filer.readUInt8(&version);
  filer.readHardPointerId(&table);
  // The version must match exactly, older or newer alike. The map changes only after this test and
  // the class test below, so a bad section leaves the former table in place.
  if (filer.filerStatus() != eOk || version != kUcsSectionVersion) return eInvalidDwgFile;
  if (!AcDbUCSTable::cast(detail::objectOf(table))) return eInvalidDwgFile;
  ucsTables()[this] = table;
  return eOk;
}

}  // namespace acad
