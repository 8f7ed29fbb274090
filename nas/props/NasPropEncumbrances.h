// The property table "Belastung": one record per building, spatial or
// land-law stipulation with its kind, its designation and the parcels it lies on.
#pragma once

#include "nas/props/NasPropTemplate.h"

class TNasPropEncumbrances : public TNasPropTemplate {
 public:
  explicit TNasPropEncumbrances(TNas* controller) : TNasPropEncumbrances(controller, adapterOf(controller)) {}
  TNasPropEncumbrances(TNas* controller, NAS::NasDbAdapt* adapter);

  bool registerAttributes() override;

  static qorArray<qorString> refParcels(const TNasPropTemplate& table, const qorString& key);
};
