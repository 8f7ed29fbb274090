// COL: one column of the enclosing CREATETABLE.
#pragma once

#include "nas/import/ndt/AbstractCmd.h"

namespace NAS {

class CmdCol : public AbstractCmd {
 public:
  CmdCol() = default;
  // The file name is not kept. "key" makes a key column when its value starts
  // with t or j in either case.
  CmdCol(const qorString& fileName, const PAX_XML::Attributes& attributes);
  CmdCol(const CmdCol& other) = default;

  const qorString& getName() const override { return columnName; }
  qorString toString() const override;
  using AbstractCmd::operator=;
  virtual CmdCol& operator=(const CmdCol& other);

  qorString columnName;
  qorString columnType;  // a mapping type as written: "varchar", "integer array", ...
  bool isKey = false;
};

}  // namespace NAS
