/*
 * Builds the catalogue of systems and zones from two constant tables and answers lookups by name,
 * number or abbreviation. The SpcsDefs constructor files each system under its normalised name and
 * hands it the zone rows that carry its system number. Text lookups normalise the wanted text in
 * the same way as the stored one, and a failed lookup gives null or 0. Pointers handed out remain
 * owned by the maps here.
 */
#include "crs/stateplane/SpcsDef.h"

#include "crs/stateplane/SpcsZoneTable.h"

namespace CRS {

namespace {

// System names and zone abbreviations compare in upper case without blanks; only the
// space character is removed, other white space stays.
qorString upperWithoutBlanks(qorString text) {
  text.MakeUpper();
  text.Replace(L" ", L"");
  return text;
}

struct SpcsSystemRow {
  int system;
  const wchar_t* name;
  int primeMeridianEpsgId;
  int elliEpsgId;
};

// The first column links a system to its zone rows; a row with another number is ignored by that
// system.
const SpcsSystemRow cSpcsSystems[] = {
    {27, L"SPCS27", 8901, 7008},
    {83, L"SPCS83", 8901, 7019},
};

}  // namespace

SpcsDef::SpcsDef() = default;

SpcsDef::SpcsDef(qorString name, int primeMeridianEpsgId, int elliEpsgId)
    : name_(name), primeMeridianEpsgId_(primeMeridianEpsgId), elliEpsgId_(elliEpsgId) {}

SpcsDef::~SpcsDef() {
  for (auto& entry : zones_) delete entry.second;
}

unsigned char SpcsDef::addZone(ZoneDef* zone) {
  if (!zone) return 0;
  // For a new number the map creates a null slot, so the delete below does nothing.
  ZoneDef*& slot = zones_[zone->getId()];
  // Adding the stored object a second time must not free it, as the slot would then keep a
  // dangling pointer.
  if (slot != zone) delete slot;
  slot = zone;
  return 1;
}

ZoneDef* SpcsDef::getZone(int id) const {
  auto found = zones_.find(id);
  return found == zones_.end() ? nullptr : found->second;
}

ZoneDef* SpcsDef::getZone(qorString abbrev) const {
  const int id = convAbbrev2Id(abbrev);
  // Number 0 means that no abbreviation matched, so a zone stored under 0 can be reached by number
  // only.
  return id ? getZone(id) : nullptr;
}

int SpcsDef::convAbbrev2Id(qorString abbrev) const {
  const qorString wanted = normalizeZoneAbbrev(abbrev);
  // Both sides of the comparison are normalised, so "ny e" matches an abbreviation stored as
  // "NYE".
  for (const auto& entry : zones_)
    if (wanted.IsEqual(normalizeZoneAbbrev(entry.second->getAbbrev()), true)) return entry.first;
  return 0;
}

IntArray SpcsDef::getZoneIdList() const {
  IntArray ids;
  for (const auto& entry : zones_) ids.Add(entry.first);
  return ids;
}

qorArray<qorString> SpcsDef::getZoneAbbrevList() const {
  qorArray<qorString> abbrevs;
  // Runs in ascending zone number like getZoneIdList, so the same position in both lists means the
  // same zone.
  for (const auto& entry : zones_) abbrevs.Add(entry.second->getAbbrev());
  return abbrevs;
}

qorString SpcsDef::normalizeZoneAbbrev(qorString abbrev) { return upperWithoutBlanks(abbrev); }

SpcsDefs::SpcsDefs() {
  for (const SpcsSystemRow& system : cSpcsSystems) {
    auto* spcs = new SpcsDef(system.name, system.primeMeridianEpsgId, system.elliEpsgId);
    systems_[normalizeSpcsName(system.name)] = spcs;
    for (int i = 0; i < cSpcsZoneRowCount; ++i) {
      const SpcsZoneRow& row = cSpcsZoneRows[i];
      if (row.system != system.system) continue;
      // The system takes ownership of the new zone. If a number occurs twice within one system,
      // the later row replaces the earlier.
      spcs->addZone(new ZoneDef(row.id, row.abbrev, row.projConvEpsgId, row.ratio, row.scale, row.lat, row.lon,
                                row.parLatSouth, row.parLatNorth, row.falseEasting, row.falseNorthing, row.desc));
    }
  }
}

SpcsDefs::~SpcsDefs() {
  for (auto& entry : systems_) delete entry.second;
}

qorArray<qorString> SpcsDefs::getListOfSpcsName() const {
  qorArray<qorString> names;
  // Lists the normalised keys, not the names the systems hold, so a later setSpcsName does not
  // show here.
  for (const auto& entry : systems_) names.Add(entry.first);
  return names;
}

SpcsDef* SpcsDefs::getSpcsDef(qorString name) const {
  auto found = systems_.find(normalizeSpcsName(name));
  return found == systems_.end() ? nullptr : found->second;
}

// An unknown system name arrives as null at the pointer overload, which answers null.
ZoneDef* SpcsDefs::getZone(qorString spcsName, int id) const { return getZone(getSpcsDef(spcsName), id); }

ZoneDef* SpcsDefs::getZone(qorString spcsName, qorString abbrev) const { return getZone(getSpcsDef(spcsName), abbrev); }

ZoneDef* SpcsDefs::getZone(const SpcsDef* spcs, int id) const { return spcs ? spcs->getZone(id) : nullptr; }

ZoneDef* SpcsDefs::getZone(const SpcsDef* spcs, qorString abbrev) const {
  return spcs ? spcs->getZone(abbrev) : nullptr;
}

qorString SpcsDefs::normalizeSpcsName(qorString name) { return upperWithoutBlanks(name); }

}  // namespace CRS
