// CREATETABLE: the table of a mapping; its columns are its child commands,
// each a CmdCol.
#pragma once

#include "nas/import/ndt/AbstractCmd.h"

namespace NAS {

class CmdCreatetable : public AbstractCmd {
 public:
  CmdCreatetable() = default;
  CmdCreatetable(const qorString& fileName, const PAX_XML::Attributes& attributes);
  CmdCreatetable(const CmdCreatetable& other) = default;

  const qorString& getName() const override;
  qorString toString() const override;
  using AbstractCmd::operator=;
  CmdCreatetable& operator=(const CmdCreatetable& other);

  // The type of the first column of that name (case ignored); empty when none.
  qorString getColType(const qorString& column) const;

  qorString tableName;
};

}  // namespace NAS
