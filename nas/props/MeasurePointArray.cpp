#include "nas/props/MeasurePointArray.h"

#include "foundation/qorMessage.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/props/NasPropPoints.h"

void qorMeasurePointArrayBase::begin() {
  qorString tables;
  for (int i = 0; i < ownerTables.GetCount(); ++i) tables += (i ? qorString(L", ") : qorString()) + ownerTables[i];
  if (tables.IsEmpty()) tables = L"Vermessungspunkte";
  qorString text;
  text.Format(L"Stelle %s bereit ..", tables.GetWide());
  _PrintTrace(text);
}

void qorMeasurePointArrayBase::end() { _PrintTrace(qorString(L"Bereitstellung abgeschlossen.")); }

void qorMeasurePointArrayBase::add(const NAS::DtNdaVermPkt& point, const qorString& ownerId, const qorString&,
                                   const qorString& locationId) {
  if (ownerTables.GetCount() > 0 && (!lookUpMan || !ownerTables.Contains(lookUpMan->lookup(ownerId)))) return;
  if (pointTable && !pointTable->acceptPoint(ownerId, point)) return;
  records.emplace(locationId, TNasMeasurePointEntry{ownerId, point});
  locationsByOwner[ownerId].Add(locationId);
}

void qorMeasurePointArrayBase::addOwnerTable(const qorString& table) {
  if (!ownerTables.Contains(table)) ownerTables.Add(table);
}

void qorMeasurePointArrayBase::addOwnerId(const qorString& gmlId) {
  if (!ownerIds.Contains(gmlId)) ownerIds.Add(gmlId);
}

void qorMeasurePointArrayBase::addOwnerIds(const qorArray<qorString>& gmlIds) { ownerIds.Append(gmlIds); }

bool qorMeasurePointArrayBase::acceptsOwnerId(const qorString& gmlId) const {
  return ownerIds.GetCount() == 0 || ownerIds.Contains(gmlId);
}

qorString qorMeasurePointArrayBase::ownerOf(const qorString& locationId) const {
  auto found = records.find(locationId);
  return found == records.end() ? qorString() : found->second.owner;
}

const NAS::DtNdaVermPkt& qorMeasurePointArrayBase::recordOf(const qorString& locationId) const {
  auto found = records.find(locationId);
  return found == records.end() ? emptyRecord : found->second.record;
}

qorArray<qorString> qorMeasurePointArrayBase::locationsOf(const qorString& ownerId) const {
  auto found = locationsByOwner.find(ownerId);
  return found == locationsByOwner.end() ? qorArray<qorString>() : found->second;
}
