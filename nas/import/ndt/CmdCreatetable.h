// CREATETABLE: the table of a mapping; its columns are its child commands,
// each a CmdCol.
#pragma once

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/import/ndt/AbstractCmd.h"

#include <vector>

namespace NAS {

class CmdCreatetable : public AbstractCmd {
 public:
  CmdCreatetable() = default;
  CmdCreatetable(const qorString& fileName, const PAX_XML::Attributes& attributes);
  // The copy makes its definitions from its own children.
  CmdCreatetable(const CmdCreatetable& other) : AbstractCmd(other), tableName(other.tableName) {}

  const qorString& getName() const override;
  qorString toString() const override;
  using AbstractCmd::operator=;
  CmdCreatetable& operator=(const CmdCreatetable& other);

  // The type of the first column of that name (case ignored); empty when none.
  qorString getColType(const qorString& column) const;

  // The column definitions the writer takes (name, type, key flag), one per
  // CmdCol child. The reading pass defines the table for every object, so the
  // list is made once and made again only when the children are others.
  const qorArray<qorArray<qorString>>& definitions() const;

  qorString tableName;

 private:
  mutable qorArray<qorArray<qorString>> definitionRows;
  mutable std::vector<const AbstractCmd*> definedFrom;  // the children the rows were made of
  mutable bool defined = false;
};

}  // namespace NAS
