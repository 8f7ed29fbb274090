// The property table "Adresse": one record per postal address with street,
// house number, city, postcode and country, and the owner entries of the
// persons who have the address.
#pragma once

#include "nas/props/NasPropTemplate.h"

class TNasPropAddress : public TNasPropTemplate {
 public:
  explicit TNasPropAddress(TNas* controller) : TNasPropAddress(controller, adapterOf(controller)) {}
  TNasPropAddress(TNas* controller, NAS::NasDbAdapt* adapter);

  bool registerAttributes() override;

  // The name numbers of the persons who have the address, in the order found, each once.
  static qorArray<qorString> getOwners(const TNasPropTemplate& table, const qorString& key);
};
