#include "nas/import/ndt/CmdInclude.h"

namespace NAS {

CmdInclude::CmdInclude(const qorString&, const PAX_XML::Attributes& attributes) {
  readAttributes(cmdInclude, attributes, [this](int code, const qorString& value) {
    if (code == attrTrigger) triggerName = value;
  });
}

qorString CmdInclude::toString() const { return qorString(L" [ CmdInclude NAME=") + triggerName + L" ] "; }

CmdInclude& CmdInclude::operator=(const CmdInclude& other) {
  AbstractCmd::operator=(other);
  triggerName = other.triggerName;
  return *this;
}

}  // namespace NAS
