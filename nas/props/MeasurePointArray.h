// The point locations behind the two point property tables, read once from
// the point-location tables: each accepted location under its gml id with
// the point it belongs to, and per point its locations in order of arrival,
// so that cells need no database access.
#pragma once

#include <map>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/adapter/DtNdaRecords.h"
#include "nas/adapter/NdaVermPktMan.h"

namespace NAS {
class NdaLookUpMan;
}

class TNasPropMeasurePointsBase;

struct TNasMeasurePointEntry {
  qorString owner;
  NAS::DtNdaVermPkt record;
};

class qorMeasurePointArrayBase : public NAS::NdaVermPktIF {
 public:
  explicit qorMeasurePointArrayBase(const TNasPropMeasurePointsBase* pointTable) : pointTable(pointTable) {}

  void begin() override;
  // Stores the location when the owner filters and the point table accept it;
  // a location delivered again keeps its first record and is listed again.
  void add(const NAS::DtNdaVermPkt& point, const qorString& ownerId, const qorString& table,
           const qorString& locationId) override;
  void end() override;

  void setLookUpMan(NAS::NdaLookUpMan* manager) { lookUpMan = manager; }
  void addOwnerTable(const qorString& table);
  const qorArray<qorString>& getOwnerTables() const { return ownerTables; }
  void addOwnerId(const qorString& gmlId);
  void addOwnerIds(const qorArray<qorString>& gmlIds);
  bool acceptsOwnerId(const qorString& gmlId) const;
  bool hasLocation(const qorString& locationId) const { return records.count(locationId) > 0; }
  qorString ownerOf(const qorString& locationId) const;
  // The empty record for a location not held.
  const NAS::DtNdaVermPkt& recordOf(const qorString& locationId) const;
  int count() const { return static_cast<int>(records.size()); }
  const std::map<qorString, TNasMeasurePointEntry>& getRecords() const { return records; }
  qorArray<qorString> locationsOf(const qorString& ownerId) const;

  NAS::NdaLookUpMan* lookUpMan = nullptr;
  NAS::DtNdaVermPkt emptyRecord;
  qorArray<qorString> ownerIds{0, 8};
  qorArray<qorString> ownerTables{0, 8};
  std::map<qorString, TNasMeasurePointEntry> records;
  std::map<qorString, qorArray<qorString>> locationsByOwner;
  const TNasPropMeasurePointsBase* pointTable = nullptr;
};
