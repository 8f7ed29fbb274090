// The US low-distortion projection lists: a current list that the queries answer from,
// and a buffer that a list file is read into and then taken over from. It converts no
// coordinates; both conversions answer the front's empty array.
#pragma once

#include "crs/ldp/Ldp.h"
#include "crs/projection/AbstractCrsTrans.h"

namespace CRS {

using LdpTextList = qorArray<qorString, qorArrayObjectCopy<qorString>>;

// Appends "#ERR<code>: <message>" to the list, when there is one.
CRS_EXPORT void appendLdpError(LdpTextList* errors, const qorString& code, const qorString& message);

class CRS_EXPORT CrsUSA : public AbstractCrsTrans {
 public:
  CrsUSA();
  // A deep copy: the copy has lists of its own.
  CrsUSA(const CrsUSA& other);
  CrsUSA& operator=(const CrsUSA&) = delete;
  ~CrsUSA() override;

  DoubleArray doTrans(double x, double y) const override;
  DoubleArray doTransInv(double x, double y) const override;
  CrsDefs* getCrsDefs() const override;
  qorString getVersion() const override;

  // Replaces the buffer by the list read from the file; every record gets the tag.
  // 0 for an empty path, and for a file that could not be read or parsed completely
  // (the reason is in the error list).
  unsigned char readLdpIntoBuf(qorString path, qorString tag);
  // Writes the records of the list with the tag (all for an empty tag) as a list file.
  // 0 when there is nothing to write from or the file cannot be written.
  unsigned char writeLdp(LdpDef* ldpDef, qorString path, qorString tag);

  void setBufLdpWithTag(qorString tag);
  void clearBufLdpTag();
  qorString getLdpBufDesc() const;
  int getLdpVersionBuf() const;
  unsigned char takeOverBuf();

  Ldp* getLdp(int elliEpsg, qorString id) const;
  LdpArray getAllLdpWithId(qorString id) const;
  LdpArray getAllLdpWithTag(qorString tag) const;
  LdpArray getAllLdpWithElli(int elliEpsg) const;
  // No pattern syntax is defined: always empty.
  LdpArray getAllLdpWithRegEx(qorString pattern) const;
  int size() const;
  int getLdpVersion() const;
  // One line per record; to the array when given, else to the standard output.
  void printAllLdp(LdpTextList* lines) const;

  LdpTextList getErrList() const { return errors_; }
  void cleartErrList() { errors_.RemoveAll(); }
  unsigned char isErrListEmpty() const { return errors_.IsEmpty() ? 1 : 0; }

 private:
  const LdpList* currentList() const { return current_ ? current_->list : nullptr; }
  void setBufTags(const qorString& normalisedTag);
  template <class Select>
  LdpArray select(Select matches) const;

  LdpDef* current_ = nullptr;
  LdpDef* buffer_ = nullptr;
  LdpTextList errors_;
};

}  // namespace CRS
