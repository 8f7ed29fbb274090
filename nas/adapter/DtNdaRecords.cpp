#include "nas/adapter/DtNdaRecords.h"

#include "nas/db/DatabaseField.h"

namespace NAS {

namespace {

// The field bound to the connection of the field it copies.
DatabaseFieldBase* cloneOf(const DatabaseFieldBase* field) {
  if (!field) return nullptr;
  auto* source = const_cast<DatabaseFieldBase*>(field);
  return DatabaseFieldBase::clone(source, source->connection);
}

const wchar_t* boolText(bool value) { return value ? L"true" : L"false"; }

}  // namespace

DtNdaDbColItem::DtNdaDbColItem(const qorString& name, const qorString& typeName) : name(name), typeName(typeName) {}

DtNdaDbColItem::DtNdaDbColItem(const DtNdaDbColItem& other)
    : DtNdaObject(other), name(other.name), typeName(other.typeName), field(cloneOf(other.field)) {}

DtNdaDbColItem& DtNdaDbColItem::operator=(const DtNdaDbColItem& other) {
  assign(other);
  return *this;
}

DtNdaDbColItem::~DtNdaDbColItem() { deleteField(field); }

void DtNdaDbColItem::assign(const DtNdaDbColItem& other) {
  if (&other == this) return;
  name = other.name;
  typeName = other.typeName;
  setField(other.field);
}

void DtNdaDbColItem::setField(const DatabaseFieldBase* value) {
  if (value == field) return;
  DatabaseFieldBase* copy = cloneOf(value);
  deleteField(field);
  field = copy;
}

void DtNdaDbTbl::clear() {
  std::map<qorString, DtNdaDbColItem>::clear();
  tblName.Empty();
  hasGeom = hasGeomProxy = hasMinMax = hasSnr = false;
}

qorString DtNdaDbTbl::toString() const {
  qorString text(L" [DtNdaDbTbl : tblName=");
  text.Append(tblName);
  text.Append(L" / hasGeom=").Append(boolText(hasGeom));
  text.Append(L" / hasGeomProxy=").Append(boolText(hasGeomProxy));
  text.Append(L" / hasMinMax=").Append(boolText(hasMinMax));
  text.Append(L" / hasSnr=").Append(boolText(hasSnr));
  text.Append(L" ] ");
  return text;
}

void DtNdaDbTbl::assign(const DtNdaDbTbl& other) {
  if (&other == this) return;
  std::map<qorString, DtNdaDbColItem>::operator=(other);
  copyFlags(other);
}

void DtNdaDbTbl::copyFlags(const DtNdaDbTbl& other) {
  tblName = other.tblName;
  hasGeom = other.hasGeom;
  hasGeomProxy = other.hasGeomProxy;
  hasMinMax = other.hasMinMax;
  hasSnr = other.hasSnr;
}

DtNdaLageAdr::DtNdaLageAdr(const qorString& gemeinde, const qorString& lage, const qorString& nummer,
                           const qorString& gmlId, int32_t kind)
    : gemeinde(gemeinde), lage(lage), nummer(nummer), gmlId(gmlId), kind(kind) {}

bool DtNdaLageAdr::isEqual(const DtNdaLageAdr& other) const { return gmlId.Compare(other.gmlId) == 0; }

qorString DtNdaLageAdr::toString() const {
  // The kinds compare unsigned: -1 (unset) is neither.
  const auto unsignedKind = static_cast<uint32_t>(kind);
  qorString text(L" [DtNdaLageAdr : ");
  text.Append(gemeinde).Append(L" / ").Append(lage).Append(L" / ").Append(nummer).Append(L" / ").Append(gmlId);
  text.Append(L" / ").Append(qorString::FromInt(kind));
  text.Append(L" / ").Append(boolText(unsignedKind <= 1));
  text.Append(L" / ").Append(boolText(unsignedKind - 1 <= 1));
  text.Append(L"] ");
  return text;
}

DtNdaGeomWkb::DtNdaGeomWkb(const qorString& gmlId, const qorMemBuf& wkb, const qorString& crs,
                           const DtNdaSigList& list)
    : gmlId(gmlId), wkb(wkb), signatures(0, 8), crs(crs) {
  for (int i = 0; i < list.GetCount(); ++i) signatures.Add(list[i]);
}

void NasDbAdaptWkbCB::onGeometry(const qorString& gmlId, const qorMemBuf& wkb, const qorString& crs,
                                 const DtNdaSigList& signatures) {
  geoms.Add(DtNdaGeomWkb(gmlId, wkb, crs, signatures));
}

}  // namespace NAS
