// The property table "Grundbuchblatt": one record per booking place of the
// land register with its kind, number and share, the district and sheet it
// belongs to, the apartment-ownership details and the parcels it books.
#pragma once

#include "nas/props/NasPropTemplate.h"

class TNasPropAsset : public TNasPropTemplate {
 public:
  explicit TNasPropAsset(TNas* controller) : TNasPropAsset(controller, adapterOf(controller)) {}
  TNasPropAsset(TNas* controller, NAS::NasDbAdapt* adapter);

  bool registerAttributes() override;

  // A share of two number texts: numerator "/" denominator, each without the
  // zeros behind its decimal point; "1" without numerator. An empty
  // denominator counts as 1: a share of x/0 is no share.
  static qorString share(const qorString& numerator, const qorString& denominator);

  static qorArray<qorString> refParcels(const TNasPropTemplate& table, const qorString& key);
  static qorArray<qorString> refOwners(const TNasPropTemplate& table, const qorString& key);
};
