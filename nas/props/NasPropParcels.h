// The property table "Flurstück": one record per parcel with its
// administrative units by catalogue name, its cadastral district, map sheet,
// number, official area and first address, and the lists of the booking
// places, owners, buildings, land uses, locations and encumbrances it has.
#pragma once

#include "nas/props/NasPropTemplate.h"

class TNasPropParcels : public TNasPropTemplate {
 public:
  explicit TNasPropParcels(TNas* controller) : TNasPropParcels(controller, adapterOf(controller)) {}
  TNasPropParcels(TNas* controller, NAS::NasDbAdapt* adapter);

  bool registerAttributes() override;

  // The booking places of the parcel, its own first, then those that point to
  // them ("an"), each once.
  static qorArray<qorString> bookingsOf(const TNasPropTemplate& table, const qorString& parcel);
  // The name numbers of the sheets of those booking places.
  static qorArray<qorString> ownersOf(const TNasPropTemplate& table, const qorString& parcel);

  // The reference lists towards the other tables.
  static qorArray<qorString> refAsset(const TNasPropTemplate& table, const qorString& key);
  static qorArray<qorString> refOwners(const TNasPropTemplate& table, const qorString& key);
  static qorArray<qorString> refBuildings(const TNasPropTemplate& table, const qorString& key);
  static qorArray<qorString> refPositions(const TNasPropTemplate& table, const qorString& key);
  static qorArray<qorString> refEncumbrances(const TNasPropTemplate& table, const qorString& key);
};
