// The property table "Eigentümer": one record per name number of the land
// register (one person's or community's entry on a sheet) with the community,
// the share, the person's names, title and date of birth, and the booking
// places, parcels and addresses it has.
#pragma once

#include "nas/props/NasPropTemplate.h"

class TNasPropOwners : public TNasPropTemplate {
 public:
  explicit TNasPropOwners(TNas* controller) : TNasPropOwners(controller, adapterOf(controller)) {}
  TNasPropOwners(TNas* controller, NAS::NasDbAdapt* adapter);

  bool registerAttributes() override;

  // Part 1 (year), 2 (month) or 3 (day) of a date of birth "year-month-day";
  // a month outside 1..12 or a day outside 1..31 is empty, as is a missing part.
  static qorString datePart(const qorString& date, int part);

  // The booking places of the sheets the name number belongs to: the records
  // of "Grundbuchblatt" are booking places, not sheets.
  static qorArray<qorString> refAsset(const TNasPropTemplate& table, const qorString& key);
  static qorArray<qorString> refParcels(const TNasPropTemplate& table, const qorString& key);
  static qorArray<qorString> refAddresses(const TNasPropTemplate& table, const qorString& key);
};
