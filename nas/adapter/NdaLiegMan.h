// The parcel and owner manager: the owners of every parcel and the parcels of
// every person along the land-register chain (parcel, booking position and the
// positions that point at it, sheet, name number, person), the phonetic keys of
// names, first names, places and streets, the chain's queries and the search
// for persons and addresses.
#pragma once

#include <vector>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/adapter/ColognePhonetic.h"
#include "nas/adapter/NdaManager.h"

namespace NAS {

class NdaLiegMan : public NdaManager {
 public:
  explicit NdaLiegMan(NasDbAdapt* adapter) : NdaManager(adapter) {}

  bool prepare();

  virtual qorArray<qorString> getBuchungsstellen(const qorArray<qorString>& parcels);
  virtual qorArray<qorString> getBuchungsstellen(const qorString& parcel);
  virtual qorArray<qorString> getBuchungsstellenAn(const qorArray<qorString>& positions);
  virtual qorArray<qorString> getBuchungsstellenAn(const qorString& position);
  virtual qorArray<qorString> getBuchungsblaetter(const qorArray<qorString>& positions);
  virtual qorArray<qorString> getBuchungsblaetter(const qorString& position);
  virtual qorArray<qorString> getNamensnummern(const qorArray<qorString>& sheets);
  virtual qorArray<qorString> getNamensnummern(const qorString& sheet);
  virtual qorArray<qorString> getAnschriften(const qorArray<qorString>& persons);
  virtual qorArray<qorString> getAnschriften(const qorString& person);
  virtual qorArray<qorString> getPersonen(const qorArray<qorString>& nameNumbers);
  virtual qorArray<qorString> getPersonen(const qorString& nameNumber);
  virtual qorArray<qorString> getFlurstueckeOfPerson(const qorString& person);
  virtual qorArray<qorString> getPersonenOfFlurstueck(const qorString& parcel);

  // Mode 0 phonetic, 1 exact ignoring case, 2 and above a regular expression
  // (ECMAScript) over the whole lower-cased value; postcode and house number
  // compare exactly in mode 0. An invalid expression is reported and gives an
  // empty result.
  qorArray<qorString> search(const qorString& name, const qorString& firstName, const qorString& postcode,
                             const qorString& place, const qorString& street, const qorString& houseNumber, int mode);

  bool cleanParcels();
  bool cleanPersons();
  bool cleanAddresses();
  bool assignPersons();
  bool preparePersonSearch();
  bool prepareAddressSearch();

  ColognePhonetic phonetic;

 private:
  enum class Keys { AsRead, TrimKeys, TrimValues };
  // The column's values of the rows whose condition column holds the key
  // (equal, or an element of the array), key by key, each value once.
  qorArray<qorString> keyQuery(const qorString& table, const qorString& column, const qorString& condition,
                               bool inArray, const qorArray<qorString>& keys, Keys trimming,
                               const qorString& orderColumn = qorString());
  qorArray<qorString> arrayColumn(const qorString& table, const qorString& column, const qorString& key);
  bool rebuild(const qorString& table, const std::vector<qorString>& columns, bool array, bool filled);
  // Whether the owners are assigned (both tables there).
  bool assigns() const;
  bool prepareSearch(const qorString& table, const qorString& source1, const qorString& source2,
                     const qorString& key1, const qorString& key2);
  // Keys of the rows the criterion finds; false for an invalid expression.
  bool columnSearch(const qorString& table, const qorString& valueColumn, const qorString& keyColumn,
                    const qorString& text, int mode, qorArray<qorString>& found);
};

}  // namespace NAS
