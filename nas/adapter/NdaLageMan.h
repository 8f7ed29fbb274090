// The location-designation manager: readable street and municipality texts and
// their phonetic keys in the three designation tables, the designations of a
// parcel or building, and the search of designations and of the parcels and
// buildings that reference them.
#pragma once

#include <string>
#include <vector>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/adapter/ColognePhonetic.h"
#include "nas/adapter/DtNdaRecords.h"
#include "nas/adapter/NdaManager.h"

namespace NAS {

class NdaKatMan;

using DtNdaLageAdrList = qorArray<DtNdaLageAdr, qorArrayObjectCopy<DtNdaLageAdr>>;

class NdaLageMan : public NdaManager {
 public:
  explicit NdaLageMan(NasDbAdapt* adapter) : NdaManager(adapter) {}

  bool init() override;
  bool prepare();
  bool prepareOhneHsnr();
  bool prepareMitHsnr();
  bool preparePseudoHsnr();
  // Fills "_lage", "_lage_enc", "_gem" and "_gem_enc" of every row; columns the
  // table does not have (the pseudo-number table has no free text) read as
  // empty. Only the rows whose values change are written.
  bool prepareTable(const qorString& table);
  // The four columns, empty; with keepValues, those there with their type
  // keep what they hold.
  bool addDerivedColumns(const qorString& table, bool keepValues = false);

  DtNdaLageAdr getLageOhneHsnr(const qorString& gmlId);
  DtNdaLageAdr getLageMitHsnr(const qorString& gmlId);
  DtNdaLageAdr getLagePseudoHsnr(const qorString& gmlId);
  // The designations of a parcel, those with house number first.
  DtNdaLageAdrList getLageAdr(const qorString& parcelGmlId);
  DtNdaLageAdrList getGebaeudeLageAdr(const qorString& buildingGmlId);

  // Modes: 0 phonetic, 1 normalised, 2 wildcard ("*", "?", "\" escapes).
  bool matchText(const qorString& value, const qorString& pattern, int mode);
  bool matchWildcard(const qorString& value, const qorString& pattern, int valueAt, int patternAt);
  DtNdaLageAdrList searchLageAdr(const qorString& gemeinde, int gemeindeMode, const qorString& lage, int lageMode,
                                 const qorString& nummer, int nummerMode);
  qorArray<qorString> getFlurstuecke(const DtNdaLageAdrList& designations);
  qorArray<qorString> getFlurstuecke(const DtNdaLageAdr& designation);
  qorArray<qorString> searchFlurstuecke(const qorString& gemeinde, int gemeindeMode, const qorString& lage,
                                        int lageMode, const qorString& nummer, int nummerMode);
  qorArray<qorString> getGebaeude(const DtNdaLageAdrList& designations);
  qorArray<qorString> getGebaeude(const DtNdaLageAdr& designation);
  qorArray<qorString> searchGebaeude(const qorString& gemeinde, int gemeindeMode, const qorString& lage, int lageMode,
                                     const qorString& nummer, int nummerMode);

  bool ready = false;
  ColognePhonetic phonetic;
  NdaKatMan* katMan = nullptr;

 private:
  struct Catalogues;
  // The preparation's catalogue texts while it runs.
  Catalogues* catalogues = nullptr;
  void lookUp(Catalogues& catalogues, bool streets, std::vector<std::wstring> keys);
  DtNdaLageAdr getLage(const qorString& table, const qorString& numberColumn, int kind, const qorString& gmlId);
  bool hasColumn(const qorString& table, const qorString& column) const;
};

}  // namespace NAS
