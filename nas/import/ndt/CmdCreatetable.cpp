#include "nas/import/ndt/CmdCreatetable.h"

#include "nas/import/ndt/CmdCol.h"

namespace NAS {

CmdCreatetable::CmdCreatetable(const qorString&, const PAX_XML::Attributes& attributes) {
  readAttributes(cmdCreatetable, attributes, [this](int code, const qorString& value) {
    if (code == attrName) tableName = value;
  });
}

const qorString& CmdCreatetable::getName() const {
  static const qorString none;
  return none;
}

// The table name is not part of the text.
qorString CmdCreatetable::toString() const {
  qorString text(L"\t\t[CmdCreatetable:\n");
  for (const AbstractCmd* column : children) text += qorString(L"\t\t\t") + column->toString() + L"\n";
  return text + L"\t\t]\n";
}

CmdCreatetable& CmdCreatetable::operator=(const CmdCreatetable& other) {
  AbstractCmd::operator=(other);
  tableName = other.tableName;
  return *this;
}

qorString CmdCreatetable::getColType(const qorString& column) const {
  for (const AbstractCmd* child : children)
    if (auto* col = dynamic_cast<const CmdCol*>(child); col && col->getName().IsEqual(column, false))
      return col->columnType;
  return qorString();
}

}  // namespace NAS
