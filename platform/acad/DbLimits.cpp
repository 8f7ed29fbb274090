/*
 * Keeps the display settings of each database (limits, extents, switches, units, current viewport)
 * in a table beside the databases, keyed by their address. Getters answer defaults for a database
 * without an entry, and the first setter creates one. A database that goes away must pass through
 * forgetLimits, or a later one at the same address would inherit its values. The settings are
 * filed as one versioned section together with the two view tables and the live view, and reading
 * installs them only after the whole section has been checked. The model space extents at the end
 * are computed from the entities and do not touch the stored ones.
 */
#include "platform/acad/DbLimits.h"

#include <cmath>
#include <map>
#include <vector>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbObjectIterator.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/HostViewWindow.h"

namespace acad {

namespace {

// The values of a database nobody has set anything for, and the starting point of each new entry.
struct Settings {
  AcGePoint2d limmin{0, 0};
  AcGePoint2d limmax{420, 297};
  // The minimum lies above the maximum, so these extents are empty.
  AcGePoint3d extmin{1e20, 1e20, 1e20};
  AcGePoint3d extmax{-1e20, -1e20, -1e20};
  bool tilemode = true, fillmode = true, lwdisplay = false;
  // Viewport 2 goes with tilemode true above; storeTilemode keeps the two in step.
  int16_t aunits = 0, angdir = 0, updateThumbnail = 15, cvport = 2, attmode = 1;
};

// Never destroyed: a database closed at the program's end, by the document
// manager's own static, still forgets itself here.
std::map<const AcDbDatabase*, Settings>& table() {
  static auto* settings = new std::map<const AcDbDatabase*, Settings>;
  return *settings;
}

// Returns a copy and adds no entry. A null database is never in the table, so it reads as the
// defaults.
Settings of(const AcDbDatabase* database) {
  const auto found = table().find(database);
  return found == table().end() ? Settings{} : found->second;
}

template <class Value>
ErrorStatus store(AcDbDatabase* database, Value Settings::*field, const Value& value) {
  if (!database) return eNullObjectPointer;
  // The index creates a missing entry with all its defaults first: turning fill off in a fresh
  // database leaves limmax at (420, 297).
  table()[database].*field = value;
  return eOk;
}

template <class Value>
ErrorStatus storeIn(AcDbDatabase* database, Value Settings::*field, Value value, Value lowest, Value highest) {
  // Both bounds are allowed values. The range is tested before the database, so a bad value for a
  // null database answers eInvalidInput.
  if (value < lowest || value > highest) return eInvalidInput;
  return store(database, field, value);
}

// Limits and extents are filed and written to DXF: a value that is no
// finite number has no place in either.
bool isFinite(const AcGePoint3d& point) {
  return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// Version 2 added ATTMODE; a version-1 section reads with the default.
constexpr uint8_t kSettingsVersion = 2;

void writePoint(MemoryFiler& filer, const AcGePoint3d& point) {
  filer.writeDouble(point.x);
  filer.writeDouble(point.y);
  filer.writeDouble(point.z);
}

// Reports no failure itself; the caller tests the filer's status after a run of reads.
AcGePoint3d readPoint(MemoryFiler& filer) {
  AcGePoint3d point;
  filer.readDouble(&point.x);
  filer.readDouble(&point.y);
  filer.readDouble(&point.z);
  return point;
}

}  // namespace

AcGePoint2d acdbLimmin(const AcDbDatabase* database) { return of(database).limmin; }
AcGePoint2d acdbLimmax(const AcDbDatabase* database) { return of(database).limmax; }
AcGePoint3d acdbExtmin(const AcDbDatabase* database) { return of(database).extmin; }
AcGePoint3d acdbExtmax(const AcDbDatabase* database) { return of(database).extmax; }
ErrorStatus acdbSetLimmin(AcDbDatabase* database, const AcGePoint2d& point) {
  // The third coordinate is filled with 0 only to share the test for points in space.
  if (!isFinite({point.x, point.y, 0})) return eInvalidInput;
  return store(database, &Settings::limmin, point);
}
ErrorStatus acdbSetLimmax(AcDbDatabase* database, const AcGePoint2d& point) {
  if (!isFinite({point.x, point.y, 0})) return eInvalidInput;
  return store(database, &Settings::limmax, point);
}
// Corners are not compared with each other, so the empty extents of a new database can be set
// again: 1e20 is large but finite.
ErrorStatus acdbSetExtmin(AcDbDatabase* database, const AcGePoint3d& point) {
  if (!isFinite(point)) return eInvalidInput;
  return store(database, &Settings::extmin, point);
}
ErrorStatus acdbSetExtmax(AcDbDatabase* database, const AcGePoint3d& point) {
  if (!isFinite(point)) return eInvalidInput;
  return store(database, &Settings::extmax, point);
}

// Changed through detail::storeTilemode, because the current viewport has to change with it.
bool acdbTilemode(const AcDbDatabase* database) { return of(database).tilemode; }
bool acdbFillmode(const AcDbDatabase* database) { return of(database).fillmode; }
ErrorStatus acdbSetFillmode(AcDbDatabase* database, bool fill) { return store(database, &Settings::fillmode, fill); }
bool acdbLineWeightDisplay(const AcDbDatabase* database) { return of(database).lwdisplay; }
ErrorStatus acdbSetLineWeightDisplay(AcDbDatabase* database, bool display) {
  return store(database, &Settings::lwdisplay, display);
}
int16_t acdbAunits(const AcDbDatabase* database) { return of(database).aunits; }
ErrorStatus acdbSetAunits(AcDbDatabase* database, int16_t units) {
  // The type is spelled out because the literal bounds are int and would clash with int16_t when
  // the template deduces its type.
  return storeIn<int16_t>(database, &Settings::aunits, units, 0, 4);
}
int16_t acdbAngdir(const AcDbDatabase* database) { return of(database).angdir; }
ErrorStatus acdbSetAngdir(AcDbDatabase* database, int16_t direction) {
  return storeIn<int16_t>(database, &Settings::angdir, direction, 0, 1);
}
int16_t acdbUpdateThumbnail(const AcDbDatabase* database) { return of(database).updateThumbnail; }
ErrorStatus acdbSetUpdateThumbnail(AcDbDatabase* database, int16_t flags) {
  // 15 = 1 + 2 + 4 + 8, so every combination of the four low bits passes.
  return storeIn<int16_t>(database, &Settings::updateThumbnail, flags, 0, 15);
}
int16_t acdbCvport(const AcDbDatabase* database) { return of(database).cvport; }
int16_t acdbAttmode(const AcDbDatabase* database) { return of(database).attmode; }
ErrorStatus acdbSetAttmode(AcDbDatabase* database, int16_t mode) {
  return storeIn<int16_t>(database, &Settings::attmode, mode, 0, 2);
}
ErrorStatus acdbSetCvport(AcDbDatabase* database, int16_t number) {
  // The upper bound is the largest int16_t, so in effect only 0 and negative numbers are refused.
  return storeIn<int16_t>(database, &Settings::cvport, number, 1, 32767);
}

// Every value kept beside a database goes with it: the live view and the
// window's too.
void detail::forgetLimits(const AcDbDatabase* database) {
  table().erase(database);
  forgetLiveView(database);
  forgetWindow(database);
}
// The model tab shows its viewport 2; a layout comes up with its sheet.
void detail::storeTilemode(AcDbDatabase* database, bool tilemode) {
  store(database, &Settings::tilemode, tilemode);
  // Overwrites a number set earlier: after acdbSetCvport(5), switching to the model tab gives 2.
  store(database, &Settings::cvport, static_cast<int16_t>(tilemode ? 2 : 1));
}

// Header section 2: the settings above, behind a version byte.
void AcDbDatabase::writeDisplaySettings(MemoryFiler& filer) const {
  const Settings settings = of(this);
  // The reader goes by position behind this byte, so a new field needs a new version and a
  // matching test in readDisplaySettings.
  filer.writeUInt8(kSettingsVersion);
  // Limits are filed as three doubles with z at 0; the reader drops the third.
  writePoint(filer, {settings.limmin.x, settings.limmin.y, 0});
  writePoint(filer, {settings.limmax.x, settings.limmax.y, 0});
  writePoint(filer, settings.extmin);
  writePoint(filer, settings.extmax);
  filer.writeBool(settings.tilemode);
  filer.writeBool(settings.fillmode);
  filer.writeBool(settings.lwdisplay);
  filer.writeInt16(settings.aunits);
  filer.writeInt16(settings.angdir);
  filer.writeInt16(settings.updateThumbnail);
  filer.writeInt16(settings.cvport);
  filer.writeInt16(settings.attmode);
  filer.writeHardPointerId(viewportTable_);
  filer.writeHardPointerId(viewTable_);
  const std::vector<uint8_t> live = detail::liveViewBytes(this);
  // The length goes first so that the reader can hold it against the bytes left.
  filer.writeUInt32(static_cast<uint32_t>(live.size()));
  filer.writeBytes(live.data(), static_cast<uint32_t>(live.size()));
}

// All values go into locals until the checks are done, so a refused section leaves the settings
// and table ids of the database as they were.
ErrorStatus AcDbDatabase::readDisplaySettings(MemoryFiler& filer) {
  uint8_t version = 0;
  filer.readUInt8(&version);
  if (filer.filerStatus() != eOk || (version != 1 && version != kSettingsVersion)) return eInvalidDwgFile;
  Settings read;
  const AcGePoint3d limmin = readPoint(filer), limmax = readPoint(filer);
  read.limmin = {limmin.x, limmin.y};
  read.limmax = {limmax.x, limmax.y};
  read.extmin = readPoint(filer);
  read.extmax = readPoint(filer);
  filer.readBool(&read.tilemode);
  filer.readBool(&read.fillmode);
  filer.readBool(&read.lwdisplay);
  filer.readInt16(&read.aunits);
  filer.readInt16(&read.angdir);
  filer.readInt16(&read.updateThumbnail);
  filer.readInt16(&read.cvport);
  // In a version-1 section the viewport table's id comes next; reading here would take its bytes
  // and shift all that follows. The default of 1 stays.
  if (version >= 2) filer.readInt16(&read.attmode);
  AcDbObjectId viewports, views;
  filer.readHardPointerId(&viewports);
  filer.readHardPointerId(&views);
  uint32_t length = 0;
  filer.readUInt32(&length);
  // Tested before the allocation, so a damaged length cannot ask for gigabytes: with 100 bytes and
  // the position at 90, a length of 10 passes and 11 is refused.
  if (filer.filerStatus() != eOk || length > filer.bytes().size() - filer.position()) return eInvalidDwgFile;
  std::vector<uint8_t> live(length);
  filer.readBytes(live.data(), length);
  if (filer.filerStatus() != eOk) return filer.filerStatus();
  // Both tables must already be resident when this section is read, as the ids are resolved here.
  if (!AcDbViewportTable::cast(detail::objectOf(viewports)) || !AcDbViewTable::cast(detail::objectOf(views)))
    return eInvalidDwgFile;
  for (double value : {read.limmin.x, read.limmin.y, read.limmax.x, read.limmax.y, read.extmin.x, read.extmin.y,
                       read.extmin.z, read.extmax.x, read.extmax.y, read.extmax.z})
    if (!std::isfinite(value)) return eInvalidDwgFile;
  // Values outside their ranges are damage, as the setters would refuse them.
  if (read.aunits < 0 || read.aunits > 4 || read.angdir < 0 || read.angdir > 1 || read.updateThumbnail < 0 ||
      read.updateThumbnail > 15 || read.cvport < 1 || read.attmode < 0 || read.attmode > 2)
    return eInvalidDwgFile;
  // The last step that can fail, placed before the assignments so that they happen together or not
  // at all.
  if (const ErrorStatus status = detail::restoreLiveView(this, std::move(live)); status != eOk) return eInvalidDwgFile;
  viewportTable_ = viewports;
  viewTable_ = views;
  // Replaces the whole entry, including values set before the read.
  table()[this] = read;
  return eOk;
}

namespace detail {

// An unreadable model space and an empty one both give the untouched box.
AcDbExtents modelSpaceExtents(const AcDbDatabase* database) {
  AcDbExtents box;
  readResident<AcDbBlockTableRecord>(findRecord(database->blockTableId(), ACDB_MODEL_SPACE),
                                     [&](const AcDbBlockTableRecord& model) {
                                       for (auto it = model.newIterator(); !it->done(); it->step())
                                         readResident<AcDbEntity>(it->getEntityId(), [&](const AcDbEntity& entity) {
                                           // Fresh for each entity, so nothing carries over from
                                           // the one before; an entity that cannot give its
                                           // extents is left out of the box.
                                           AcDbExtents extents;
                                           if (entity.getGeomExtents(extents) == eOk) box.addExt(extents);
                                         });
                                     });
  return box;
}

}  // namespace detail

}  // namespace acad
