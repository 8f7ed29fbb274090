/*
 * Copies, assigns and dumps the plain records that pass between the adapter and its managers. The
 * resource handled by hand is the field of a column item: an item owns its field, so copying an
 * item, or a table of items, clones it on the connection of its source. The presentation records
 * build on one another: the assigns of the point and text objects copy the base part first, then
 * their own members, and their dumps start from a shared head. Dumps show a list by its first
 * entry and geometry bytes just as present or absent.
 */
#include "nas/adapter/DtNdaRecords.h"

#include "foundation/qorFormat.h"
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

qorString number(double value) { return _FormatDouble(value, 0, -1, false, true); }

// The dumps name the first entry; an empty list names nothing.
qorString firstOf(const qorArray<qorString>& list) { return list.GetCount() > 0 ? list[0] : qorString(); }

void copyTexts(qorArray<qorString>& target, const qorArray<qorString>& source) {
  // Without this check a list copied onto itself would be emptied before its entries are read.
  if (&target == &source) return;
  target.RemoveAll();
  for (int i = 0; i < source.GetCount(); ++i) target.Add(source[i]);
}

}  // namespace

DtNdaDbColItem::DtNdaDbColItem(const qorString& name, const qorString& typeName) : name(name), typeName(typeName) {}

// The copy needs a field of its own: with a shared pointer both destructors would delete the same
// field.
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
  // Cloned before the old field is deleted, so the item keeps its old field if cloning throws.
  DatabaseFieldBase* copy = cloneOf(value);
  deleteField(field);
  field = copy;
}

void DtNdaDbTbl::clear() {
  // Qualified, because the unqualified name is this method and would recurse. Destroying the items
  // frees their fields.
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
  // The map's own operator, since this class's operator= calls assign again. Copying the items
  // clones their fields.
  std::map<qorString, DtNdaDbColItem>::operator=(other);
  copyFlags(other);
}

// Apart from assign, because the copy constructor has already copied the map and needs just the
// name and the flags.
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

// No other member counts, so two records with empty ids are equal too.
bool DtNdaLageAdr::equals(const DtNdaLageAdr& other) const { return gmlId.Compare(other.gmlId) == 0; }

qorString DtNdaLageAdr::toString() const {
  // The kinds compare unsigned: -1 (unset) is neither.
  const auto unsignedKind = static_cast<uint32_t>(kind);
  qorString text(L" [DtNdaLageAdr : ");
  text.Append(gemeinde).Append(L" / ").Append(lage).Append(L" / ").Append(nummer).Append(L" / ").Append(gmlId);
  text.Append(L" / ").Append(qorString::FromInt(kind));
  text.Append(L" / ").Append(boolText(unsignedKind <= 1));
  // True for kinds 1 and 2: for 0 the subtraction wraps to 4294967295 and fails the test, and -1
  // becomes 4294967294. Kind 1 thus prints true twice, 0 true then false, 2 false then true.
  text.Append(L" / ").Append(boolText(unsignedKind - 1 <= 1));
  text.Append(L"] ");
  return text;
}

DtNdaGeomWkb::DtNdaGeomWkb(const qorString& gmlId, const qorMemBuf& wkb, const qorString& crs,
                           const DtNdaSigList& list)
    : gmlId(gmlId), wkb(wkb), signatures(0, 8), crs(crs) {
  for (int i = 0; i < list.GetCount(); ++i) signatures.Add(list[i]);
}

qorString DtNdaGeomWkb::toString() const {
  qorString text(L" [NdaGeomWkb : ");
  text.Append(gmlId).Append(L" / ").Append(wkb.GetSize() > 0 ? L"wkb" : L"!wkb");
  // Without signatures a default triple stands in, so the dump prints -1 three times.
  const DtNdaSig first = signatures.GetCount() > 0 ? signatures[0] : DtNdaSig();
  text.Append(L" / ").Append(qorString::FromInt(first.areaSignature));
  text.Append(L" / ").Append(qorString::FromInt(first.lineSignature));
  text.Append(L" / ").Append(qorString::FromInt(first.pointSignature)).Append(L" ] ");
  return text;
}

void DtNdaPresApLPO::assign(const DtNdaPresApLPO& other) {
  snr = other.snr;
  dpr = other.dpr;
  if (&other == this) return;
  crs = other.crs;
  gmlId = other.gmlId;
  wkb = other.wkb;
  copyTexts(dzdv, other.dzdv);
  art = other.art;
}

// Leaves the bracket open; the caller appends its own values and closes it.
qorString DtNdaPresApLPO::dumpHead(const wchar_t* name) const {
  qorString text(L" [");
  text.Append(name).Append(L": gmlId=").Append(gmlId).Append(L" / dzdv=").Append(firstOf(dzdv));
  text.Append(L" / wkb=").Append(boolText(wkb.GetSize() > 0));
  text.Append(L" / snr=").Append(qorString::FromInt(snr)).Append(L" / dpr=").Append(qorString::FromInt(dpr));
  text.Append(L" / art=").Append(art);
  return text;
}

qorString DtNdaPresApLPO::toString() const {
  qorString text(L" [DtNdaPresApLPO: gmlId=");
  text.Append(gmlId).Append(L" / dzdv=").Append(firstOf(dzdv));
  text.Append(L" / wkb=").Append(boolText(wkb.GetSize() > 0));
  // The two blanks before the slash differ from dumpHead, so building this dump on it would change
  // the text.
  text.Append(L"  / snr=").Append(qorString::FromInt(snr)).Append(L" / dpr=").Append(qorString::FromInt(dpr));
  text.Append(L" / art=").Append(art).Append(L" ] ");
  return text;
}

void DtNdaPresApPPO::assign(const DtNdaPresApPPO& other) {
  // Qualified, because a plain assign(other) would pick this overload and recurse. Assigning
  // through the line object's overload leaves rotation and scale as they were.
  DtNdaPresApLPO::assign(other);
  dwi = other.dwi;
  ska = other.ska;
}

qorString DtNdaPresApPPO::toString() const {
  qorString text = dumpHead(L"DtNdaPresApPPO");
  text.Append(L" / dwi=").Append(number(dwi)).Append(L" / ska=").Append(number(ska)).Append(L" ] ");
  return text;
}

void DtNdaPresApPTO::copyText(const DtNdaPresApPTO& other) {
  sit = other.sit;
  fsp = other.fsp;
  fha = other.fha;
  fva = other.fva;
}

void DtNdaPresApPTO::assign(const DtNdaPresApPTO& other) {
  DtNdaPresApPPO::assign(other);
  copyText(other);
}

qorString DtNdaPresApPTO::toString() const {
  qorString text = dumpHead(L"DtNdaPresApPTO");
  // Through the getter, so that a line text, which inherits this dump, prints 0 whatever dwi
  // holds.
  text.Append(L" / dwi=").Append(number(getDwi())).Append(L" / ska=").Append(number(ska));
  text.Append(L" / sit = ").Append(sit).Append(L" / fsp = ").Append(number(fsp));
  // Whether char is signed depends on the platform; the cast makes a byte of 0xFF print as -1
  // everywhere.
  text.Append(L" / fha = ").Append(qorString::FromInt(static_cast<signed char>(fha)));
  text.Append(L" / fva = ").Append(qorString::FromInt(static_cast<signed char>(fva))).Append(L" ] ");
  return text;
}

void NasDbAdaptWkbCB::onGeometry(const qorString& gmlId, const qorMemBuf& wkb, const qorString& crs,
                                 const DtNdaSigList& signatures) {
  // The record copies the bytes and the signatures, so it stays valid after the caller's buffer
  // and list are gone.
  geoms.AddMoved(DtNdaGeomWkb(gmlId, wkb, crs, signatures));
}

}  // namespace NAS
