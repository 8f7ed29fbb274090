#include "nas/import/ndt/CmdWrite.h"

namespace NAS {

CmdWrite::CmdWrite(const qorString&, const PAX_XML::Attributes& attributes) {
  readAttributes(cmdWrite, attributes, [this](int code, const qorString& value) {
    if (code == attrAttr)
      attributeName = value;
    else if (code == attrCol)
      columnName = value;
    else if (code == attrConst)
      constant = value;
  });
}

qorString CmdWrite::toString() const {
  return qorString(L"[ CmdWrite: Attr=") + attributeName + L" / Col=" + columnName + L" / CONST=" + constant + L" ]";
}

CmdWrite& CmdWrite::operator=(const CmdWrite& other) {
  AbstractCmd::operator=(other);
  attributeName = other.attributeName;
  columnName = other.columnName;
  constant = other.constant;
  return *this;
}

}  // namespace NAS
