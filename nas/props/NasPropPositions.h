// The property table "Lage": one record per location designation of the
// three designation tables (with house number, without, with pseudo number)
// with its name and number, its location key and the parcels that point to it.
#pragma once

#include "nas/props/NasPropTemplate.h"

class TNasPropPositions : public TNasPropTemplate {
 public:
  explicit TNasPropPositions(TNas* controller) : TNasPropPositions(controller, adapterOf(controller)) {}
  TNasPropPositions(TNas* controller, NAS::NasDbAdapt* adapter);

  bool registerAttributes() override;
  // The rows of the designation tables that exist.
  int recCount() override;

  static qorArray<qorString> refParcels(const TNasPropTemplate& table, const qorString& key);

  // The designation tables, in the order the records are walked.
  static const wchar_t* const kTables[3];
};
