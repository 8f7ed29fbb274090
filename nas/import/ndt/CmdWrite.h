// WRITE: a constant, an attribute of the mapped element or the element's
// text into column "col".
#pragma once

#include "nas/import/ndt/AbstractCmd.h"

namespace NAS {

class CmdWrite : public AbstractCmd {
 public:
  CmdWrite() = default;
  CmdWrite(const qorString& fileName, const PAX_XML::Attributes& attributes);
  CmdWrite(const CmdWrite& other) = default;

  const qorString& getName() const override { return columnName; }
  qorString toString() const override;
  using AbstractCmd::operator=;
  virtual CmdWrite& operator=(const CmdWrite& other);

  qorString attributeName;
  qorString columnName;
  qorString constant;
};

}  // namespace NAS
