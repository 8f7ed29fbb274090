/*
 * Implements the deep copying and freeing of the record tree, and the keyed list on top of it.
 * Keys come from makeLdpKey, both when insert stores a record and when a caller prepares a lookup
 * with find, so spelling variants of an identifier meet in one entry.
 */
#include "crs/ldp/Ldp.h"

#include <utility>

namespace CRS {

namespace {

template <class T>
T* clone(const T* object) {
  return object ? new T(*object) : nullptr;
}

}  // namespace

Angle::Angle(const Angle& other) : dms(clone(other.dms)), rad(other.rad) {}

Angle& Angle::operator=(const Angle& other) {
  if (this != &other) {
    // The clone is complete before setDms frees the old degree record, so a failed allocation
    // leaves this angle as it was.
    setDms(clone(other.dms));
    rad = other.rad;
  }
  return *this;
}

Angle::~Angle() { delete dms; }

void Angle::setDms(AngleDeg* deg) {
  if (dms != deg) delete dms;
  dms = deg;
}

AngleHem::AngleHem(const AngleHem& other) : angle(clone(other.angle)), hem(other.hem) {}

AngleHem& AngleHem::operator=(const AngleHem& other) {
  if (this != &other) {
    Angle* copy = clone(other.angle);
    delete angle;
    angle = copy;
    hem = other.hem;
  }
  return *this;
}

AngleHem::~AngleHem() { delete angle; }

// The defaults suffice because OwnedCopy copies, moves and frees each angle object; a plain owning
// pointer added as a member would be shared between copies.
Ldp::Ldp() = default;
Ldp::Ldp(const Ldp& other) = default;
Ldp::Ldp(Ldp&& other) noexcept = default;
Ldp& Ldp::operator=(const Ldp& other) = default;
Ldp& Ldp::operator=(Ldp&& other) noexcept = default;
Ldp::~Ldp() = default;

qorString normalizeLdpText(qorString text) {
  text.MakeLower();
  // Blanks go before the slashes, so "A/ /B" becomes "a//b" and then "ab". A single slash stays.
  text.Replace(L" ", L"");
  text.Replace(L"//", L"");
  return text;
}

qorString makeLdpKey(int elliEpsg, qorString id) {
  qorString key;
  // Code 7019 with "OR Bend" gives "07019orbend". The zero padding makes the text order of keys
  // follow the numeric order of codes up to 99999.
  if (elliEpsg != 0 && !id.IsEmpty()) key.Format(L"%05d%s", elliEpsg, normalizeLdpText(id).GetWide());
  return key;
}

LdpList::LdpList(const LdpList& other) {
  for (const auto& [key, entry] : other.entries_)
    entries_[key] = new LdpListEntry(entry->ldp ? new Ldp(*entry->ldp) : nullptr, entry->tag);
}

LdpList::~LdpList() {
  for (auto& entry : entries_) delete entry.second;
}

bool LdpList::insert(Ldp* record, qorString tag) {
  const qorString normalisedTag = tag.IsEmpty() ? qorString() : normalizeLdpText(tag);
  if (!record) return false;
  // The key is fixed at insertion: changing the record's identifier or ellipsoid later does not
  // move it in the list.
  const qorString key = makeLdpKey(record->getElliEpsg(), record->getId());
  if (entries_.count(key)) return false;
  entries_[key] = new LdpListEntry(record, normalisedTag);
  return true;
}

Ldp* LdpList::find(const qorString& key) const {
  auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : found->second->ldp;
}

// The entry stays in the map, so a loop over entries() may release records as it goes.
Ldp* LdpList::release(LdpListEntry* entry) { return std::exchange(entry->ldp, nullptr); }

LdpDef::LdpDef(const LdpDef& other)
    : version(other.version), list(other.list ? new LdpList(*other.list) : nullptr), desc(other.desc) {}

}  // namespace CRS
