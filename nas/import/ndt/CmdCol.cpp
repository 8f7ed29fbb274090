#include "nas/import/ndt/CmdCol.h"

namespace NAS {

CmdCol::CmdCol(const qorString&, const PAX_XML::Attributes& attributes) {
  readAttributes(cmdCol, attributes, [this](int code, const qorString& value) {
    if (code == attrName) {
      columnName = value;
    } else if (code == attrType) {
      columnType = value;
    } else if (code == attrKey) {
      const qorString first = value.Mid(0, 1).ToLowerCopy();
      isKey = first == L"t" || first == L"j";
    }
  });
}

qorString CmdCol::toString() const { return qorString(L"[ CmdCol: Name=") + columnName + L" / " + columnType + L" ]"; }

CmdCol& CmdCol::operator=(const CmdCol& other) {
  AbstractCmd::operator=(other);
  columnName = other.columnName;
  columnType = other.columnType;
  isKey = other.isKey;
  return *this;
}

}  // namespace NAS
