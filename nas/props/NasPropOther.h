// A generic property table: one for each further database table with a
// geometry, showing up to 20 of its columns through the value catalogues and
// the area of the object's geometry.
#pragma once

#include "nas/props/NasPropTemplate.h"

class TNasPropOther : public TNasPropTemplate {
 public:
  static constexpr int kMaxColumns = 20;

  TNasPropOther(TNas* controller, const qorString& table) : TNasPropOther(controller, adapterOf(controller), table) {}
  TNasPropOther(TNas* controller, NAS::NasDbAdapt* adapter, const qorString& table);

  bool registerAttributes() override;

  // The name without the object-type prefix and the '_' after it; empty for
  // names shorter than 9 characters.
  static qorString MakeTableDisplayName(const qorString& table);

  // The value of generic column k of the key's row, through the catalogues.
  qorString genericValue(int k, const qorString& key) const;
  // The area of the key's geometry; empty without one.
  qorString area(const qorString& key) const;

  int firstDataColumn = 0;
};
