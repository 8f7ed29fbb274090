// The State Plane catalogue: the systems SPCS27 and SPCS83, each with its zones, built
// from the zone table by every SpcsDefs object for itself. A system owns its zones and
// the catalogue owns its systems; neither is copied, so nothing is freed twice.
#pragma once

#include <map>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "crs/stateplane/ZoneDef.h"

namespace CRS {

class CRS_EXPORT SpcsDef {
 public:
  SpcsDef();
  SpcsDef(qorString name, int primeMeridianEpsgId, int elliEpsgId);
  SpcsDef(const SpcsDef&) = delete;
  SpcsDef& operator=(const SpcsDef&) = delete;
  virtual ~SpcsDef();

  // Takes the zone over under its number; a zone already stored under that number is
  // deleted (unless it is the same object). Null gives 0.
  unsigned char addZone(ZoneDef* zone);
  ZoneDef* getZone(int id) const;
  ZoneDef* getZone(qorString abbrev) const;
  // The first zone in ascending number whose normalised abbreviation matches, or 0.
  int convAbbrev2Id(qorString abbrev) const;
  IntArray getZoneIdList() const;
  qorArray<qorString> getZoneAbbrevList() const;

  qorString getSpcsName() const { return name_; }
  void setSpcsName(qorString name) { name_ = name; }
  int getPrimeMeridianEpsgId() const { return primeMeridianEpsgId_; }
  void setPrimeMeridianEpsgId(int id) { primeMeridianEpsgId_ = id; }
  int getElliEpsgId() const { return elliEpsgId_; }
  void setElliEpsgId(int id) { elliEpsgId_ = id; }

 private:
  static qorString normalizeZoneAbbrev(qorString abbrev);

  qorString name_;
  int primeMeridianEpsgId_ = 0;
  int elliEpsgId_ = 0;
  std::map<int, ZoneDef*> zones_;
};

class CRS_EXPORT SpcsDefs {
 public:
  SpcsDefs();
  SpcsDefs(const SpcsDefs&) = delete;
  SpcsDefs& operator=(const SpcsDefs&) = delete;
  virtual ~SpcsDefs();

  qorArray<qorString> getListOfSpcsName() const;
  // Upper case, blanks removed: "spcs 83" finds SPCS83.
  SpcsDef* getSpcsDef(qorString name) const;
  ZoneDef* getZone(qorString spcsName, int id) const;
  ZoneDef* getZone(qorString spcsName, qorString abbrev) const;
  ZoneDef* getZone(const SpcsDef* spcs, int id) const;
  ZoneDef* getZone(const SpcsDef* spcs, qorString abbrev) const;

 private:
  static qorString normalizeSpcsName(qorString name);

  std::map<qorString, SpcsDef*> systems_;
};

}  // namespace CRS
