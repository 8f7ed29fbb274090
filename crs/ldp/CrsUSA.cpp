/*
 * Keeps two sets of projection records apart: those read from a file wait in a buffer, may be
 * retagged there, and join the current list only through takeOverBuf. The record queries look at
 * the current list alone. The usual order is readLdpIntoBuf, an optional change of tags, then
 * takeOverBuf. Both readLdpIntoBuf and takeOverBuf clear the shared error list first, so messages
 * from reading must be fetched before taking over.
 */
#include "crs/ldp/CrsUSA.h"

#include <cstdio>

#include "crs/catalogue/CrsDef.h"
#include "platform/win/CodePage.h"

namespace CRS {

void appendLdpError(LdpTextList* errors, const qorString& code, const qorString& message) {
  if (!errors) return;
  qorString line;
  line.Format(L"#ERR%s: %s", code.GetWide(), message.GetWide());
  errors->Add(line);
}

CrsUSA::CrsUSA() = default;

CrsUSA::CrsUSA(const CrsUSA& other)
    : AbstractCrsTrans(other),
      current_(other.current_ ? new LdpDef(*other.current_) : nullptr),
      buffer_(other.buffer_ ? new LdpDef(*other.buffer_) : nullptr),
      errors_(other.errors_) {}

CrsUSA::~CrsUSA() {
  delete current_;
  delete buffer_;
}

DoubleArray CrsUSA::doTrans(double, double) const { return DoubleArray(); }

DoubleArray CrsUSA::doTransInv(double, double) const { return DoubleArray(); }

CrsDefs* CrsUSA::getCrsDefs() const { return nullptr; }

qorString CrsUSA::getVersion() const { return CrsDefs::versionText(); }

void CrsUSA::setBufTags(const qorString& normalisedTag) {
  if (!buffer_ || !buffer_->list) return;
  // The map is const but the entries it points to are not. The tag is no part of the key, so
  // rewriting it cannot disturb the order.
  for (const auto& entry : buffer_->list->entries()) entry.second->tag = normalisedTag;
}

void CrsUSA::setBufLdpWithTag(qorString tag) { setBufTags(tag.IsEmpty() ? qorString() : normalizeLdpText(tag)); }

void CrsUSA::clearBufLdpTag() { setBufTags(qorString()); }

qorString CrsUSA::getLdpBufDesc() const { return buffer_ ? buffer_->desc : qorString(); }

int CrsUSA::getLdpVersionBuf() const { return buffer_ ? buffer_->version : 0; }

// Without a current list the buffer becomes it. Otherwise the buffer's records join the
// current list; those whose key is taken already stay out, each with an error line, and
// are discarded with the buffer. The result is that of the last record tried.
unsigned char CrsUSA::takeOverBuf() {
  errors_.RemoveAll();
  // Emptying the member first leaves one owner for the object in either branch below.
  LdpDef* buffer = std::exchange(buffer_, nullptr);
  if (!current_) {
    // Only here do the buffer's version and description become current; a later merge keeps those
    // of the first list.
    current_ = buffer;
    return 1;
  }
  unsigned char result = 0;
  if (buffer && buffer->list && current_->list) {
    for (const auto& [key, entry] : buffer->list->entries()) {
      Ldp* record = entry->ldp;
      // Records are tried in ascending key order: if 07019a is new and 07019b is taken, the first
      // joins, the second is reported and the result is 0.
      result = current_->list->insert(record, entry->tag) ? 1 : 0;
      if (result) {
        // Without this, deleting the buffer below would free a record that the current list now
        // owns.
        buffer->list->release(entry);
      } else if (record) {
        qorString message;
        message.Format(L"LDP already exist = %s / %s / %d", record->getId().GetWide(), record->getAbbrev().GetWide(),
                       record->getElliEpsg());
        appendLdpError(&errors_, L"202308231942", message);
      }
    }
  }
  delete buffer;
  return result;
}

Ldp* CrsUSA::getLdp(int elliEpsg, qorString id) const {
  const LdpList* list = currentList();
  return list ? list->find(makeLdpKey(elliEpsg, id)) : nullptr;
}

// The array holds pointers to records the current list still owns, so callers must not free them.
// The selectors may use e.ldp unchecked, since insert refuses null records.
template <class Select>
LdpArray CrsUSA::select(Select matches) const {
  LdpArray result;
  if (const LdpList* list = currentList())
    for (const auto& [key, entry] : list->entries())
      if (matches(*entry)) result.Add(entry->ldp);
  return result;
}

LdpArray CrsUSA::getAllLdpWithId(qorString id) const {
  // The same identifier can occur under several ellipsoids, hence an array where getLdp gives one
  // record.
  const qorString wanted = normalizeLdpText(id);
  return select([&](const LdpListEntry& e) { return normalizeLdpText(e.ldp->getId()) == wanted; });
}

LdpArray CrsUSA::getAllLdpWithTag(qorString tag) const {
  const qorString wanted = tag.IsEmpty() ? qorString() : normalizeLdpText(tag);
  // A tag of blanks normalises to nothing and so selects every record here, whereas writeLdp takes
  // it to mean the untagged ones.
  return select([&](const LdpListEntry& e) { return wanted.IsEmpty() || e.tag == wanted; });
}

LdpArray CrsUSA::getAllLdpWithElli(int elliEpsg) const {
  return select([&](const LdpListEntry& e) { return elliEpsg == 0 || e.ldp->getElliEpsg() == elliEpsg; });
}

LdpArray CrsUSA::getAllLdpWithRegEx(qorString) const { return LdpArray(); }

int CrsUSA::size() const {
  const LdpList* list = currentList();
  return list ? list->size() : 0;
}

int CrsUSA::getLdpVersion() const { return current_ ? current_->version : 0; }

void CrsUSA::printAllLdp(LdpTextList* lines) const {
  const LdpList* list = currentList();
  if (!list) return;
  for (const auto& [key, entry] : list->entries()) {
    const Ldp& r = *entry->ldp;
    qorString line;
    line.Format(L" | % -12s | % -10s | % -10s | % 6d | % 6d | % s", key.GetWide(), r.getId().GetWide(),
                r.getAbbrev().GetWide(), r.getElliEpsg(), r.getProjConvEpsg(), r.getDesc().GetWide());
    if (lines)
      lines->Add(line);
    else
      std::fputs(win::Utf8FromWide(line.GetWideText()).c_str(), stdout);
  }
}

}  // namespace CRS
