// The property table "Nutzungsart": one record per actual land-use type, keyed
// by its seven-character code (ax41001 ...). Its area and development columns
// describe the type within the parcel broken down last: the breakdown
// intersects the parcel with the land-use objects, sums the areas per type and
// balances the largest type so that the types add up to the official area.
#pragma once

#include <map>

#include "nas/props/NasPropTemplate.h"

struct TNasLandUseEntry {
  qorString bezeichnung;
  // The development kinds of the type within the parcel, in brackets, or empty.
  qorString bebauungsart;
  double area = 0.0;
};

// The results of the last breakdown. Each table set keeps its own and
// empties it at the start of every breakdown, so that neither another
// document's parcel nor an earlier parcel's types show.
struct TNasLandUseCache {
  qorString currentParcel;
  std::map<qorString, TNasLandUseEntry> entries;
};

class TNasPropCategory : public TNasPropTemplate {
 public:
  explicit TNasPropCategory(TNas* controller) : TNasPropCategory(controller, adapterOf(controller)) {}
  TNasPropCategory(TNas* controller, NAS::NasDbAdapt* adapter);

  bool registerAttributes() override;
  // The land-use objects of the existing tables; the iteration gives the 26 codes.
  int recCount() override;

  // The codes of the types on the parcel, the cache filled with their entries;
  // parcels is the table whose "Fläche" gives the official area.
  qorArray<qorString> breakdown(const TNasPropTemplate& parcels, const qorString& parcel);
  // The area of the type within the parcel, before balancing.
  double typeArea(const qorString& parcel, const qorString& code) const;

  // The parcel broken down last, when its breakdown holds the code.
  static qorArray<qorString> refParcels(const TNasPropTemplate& table, const qorString& key);

  TNasLandUseCache cache;

 private:
  // The configured land-use table of the code, or empty.
  qorString tableOf(const qorString& code) const;
  double areaOf(const qorString& parcel, const qorArray<qorString>& ids) const;
  qorString developmentOf(const qorString& table, const qorArray<qorString>& ids) const;
};
