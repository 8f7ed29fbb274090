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
  defined = false;
  return *this;
}

const qorArray<qorArray<qorString>>& CmdCreatetable::definitions() const {
  // The children the rows were made of, the same objects in the same order;
  // a copy holds children of its own and so makes its rows again.
  bool current = defined && definedFrom.size() == static_cast<std::size_t>(children.GetCount());
  for (int i = 0; current && i < children.GetCount(); ++i) current = definedFrom[i] == children[i];
  if (current) return definitionRows;
  definitionRows.RemoveAll();
  definedFrom.clear();
  for (const AbstractCmd* child : children) {
    definedFrom.push_back(child);
    auto* col = dynamic_cast<const CmdCol*>(child);
    if (!col) continue;
    qorArray<qorString> row;
    row.Add(col->columnName).Add(col->columnType).Add(qorString::FromBool(col->isKey));
    definitionRows.Add(row);
  }
  defined = true;
  return definitionRows;
}

qorString CmdCreatetable::getColType(const qorString& column) const {
  for (const AbstractCmd* child : children)
    if (auto* col = dynamic_cast<const CmdCol*>(child); col && col->getName().IsEqual(column, false))
      return col->columnType;
  return qorString();
}

}  // namespace NAS
