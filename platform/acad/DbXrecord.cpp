/*
 * Keeps an owned linked list of resbuf items and carries it through the drawing and DXF filers.
 * Data goes in and out by copy, except through items(), which lends the list itself. Both readers
 * release the old list and then append the items one by one in file order, and the destructor
 * frees whatever the record holds last.
 */
#include "platform/acad/DbXrecord.h"

#include "platform/acad/EntityFields.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbXrecord, L"AcDbXrecord")

namespace {

constexpr uint8_t kXrecordVersion = 1;

// An empty chain passes, which is what lets setFromRbChain accept null to clear the record.
bool hasValueKind(const resbuf* chain) {
  for (const resbuf* item = chain; item; item = item->rbnext)
    if (resbufValueKind(item->restype) == ResValueKind::kNone) return false;
  return true;
}

}  // namespace

AcDbXrecord::~AcDbXrecord() { acutRelRb(chain_); }

ErrorStatus AcDbXrecord::rbChain(resbuf** chain, AcDbDatabase*) const {
  if (!chain) return eInvalidInput;
  assertReadEnabled();
  *chain = acutCopyRb(chain_);
  return eOk;
}

ErrorStatus AcDbXrecord::setFromRbChain(const resbuf* chain, AcDbDatabase*) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // The whole chain is checked before the old one is released, so a single bad item leaves the
  // stored data untouched.
  if (!hasValueKind(chain)) return eInvalidInput;
  assertWriteEnabled();
  acutRelRb(chain_);
  chain_ = acutCopyRb(chain);
  return eOk;
}

const resbuf* AcDbXrecord::items() const {
  assertReadEnabled();
  return chain_;
}

ErrorStatus AcDbXrecord::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeUInt8(kXrecordVersion);
  // The count goes ahead of the items because dwgInFields has no end mark to look for; it must
  // match the number of items written below.
  uint32_t count = 0;
  for (const resbuf* item = chain_; item; item = item->rbnext) ++count;
  filer->writeUInt32(count);
  for (const resbuf* item = chain_; item; item = item->rbnext) detail::fileOutResbuf(filer, item);
  return filer->filerStatus();
}

ErrorStatus AcDbXrecord::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  uint8_t version = 0;
  filer->readUInt8(&version);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // A newer version is turned away before the chain is released and before any item is read, as
  // the layout after the version byte may differ.
  if (version > kXrecordVersion) return eMakeMeProxy;
  acutRelRb(chain_);
  chain_ = nullptr;
  uint32_t count = 0;
  filer->readUInt32(&count);
  // The tail points at the link to fill next: first chain_ itself, then the rbnext of the last
  // item. This keeps file order without walking the list or treating the first item apart.
  resbuf** tail = &chain_;
  // The filer's status is tested on each pass so that a large count from a damaged stream cannot
  // keep the loop going after reading fails. Items read up to then stay in the chain.
  for (uint32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) {
    resbuf* item = detail::fileInResbuf(filer);
    if (!item) break;
    *tail = item;
    tail = &item->rbnext;
  }
  return filer->filerStatus();
}

ErrorStatus AcDbXrecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbXrecord");
  filer->writeInt16(280, 1);
  for (const resbuf* item = chain_; item; item = item->rbnext) detail::dxfOutResbuf(filer, item);
  return filer->filerStatus();
}

ErrorStatus AcDbXrecord::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbXrecord")) return filer->filerStatus();
  acutRelRb(chain_);
  chain_ = nullptr;
  resbuf** tail = &chain_;
  DxfGroup group;
  bool first = true;
  // Only a 280 in first place is taken as the flag. From 280, 70, 280 the record keeps 70 and the
  // second 280 as data, and a list that starts with 70 loses nothing.
  while (filer->readItem(group) == eOk) {
    // The cloning flag leads the items.
    if (first && group.code == 280) {
      first = false;
      continue;
    }
    first = false;
    resbuf* item = detail::resbufOfDxfGroup(group);
    // A group that yields no item is skipped, and the tail stays where it is, so the next item
    // links up without a gap.
    if (!item) continue;
    *tail = item;
    tail = &item->rbnext;
  }
  return filer->filerStatus();
}

}  // namespace acad
