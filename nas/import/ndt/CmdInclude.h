// INCLUDE: takes over the mapping of the node that "trigger" names; consumed
// when the NDT files are read, no effect when a trigger runs.
#pragma once

#include "nas/import/ndt/AbstractCmd.h"

namespace NAS {

class CmdInclude : public AbstractCmd {
 public:
  CmdInclude() = default;
  CmdInclude(const qorString& fileName, const PAX_XML::Attributes& attributes);
  CmdInclude(const CmdInclude& other) = default;

  qorString toString() const override;
  using AbstractCmd::operator=;
  CmdInclude& operator=(const CmdInclude& other);

  qorString triggerName;
};

}  // namespace NAS
