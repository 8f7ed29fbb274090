// The property table "Gebäude": one record per building with its footprint
// area, addresses, storeys, function, attic and construction type, the
// parcels it stands on and the owners of the parcels that carry its addresses.
#pragma once

#include "nas/props/NasPropTemplate.h"

class TNasPropBuilding : public TNasPropTemplate {
 public:
  explicit TNasPropBuilding(TNas* controller) : TNasPropBuilding(controller, adapterOf(controller)) {}
  TNasPropBuilding(TNas* controller, NAS::NasDbAdapt* adapter);

  bool registerAttributes() override;

  static qorArray<qorString> refParcels(const TNasPropTemplate& table, const qorString& key);
  static qorArray<qorString> refOwners(const TNasPropTemplate& table, const qorString& key);
};
