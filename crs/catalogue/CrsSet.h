// Set questions over a CRS catalogue, and the version object of the transformation
// library.
#pragma once

#include "crs/CrsExport.h"
#include "crs/catalogue/CrsDef.h"

namespace CRS {

class CRS_EXPORT CrsSet {
 public:
  CrsSet();
  // Takes the catalogue over; the set deletes it with itself.
  explicit CrsSet(CrsDefs* crsDefs);
  CrsSet(const CrsSet&) = delete;
  CrsSet& operator=(const CrsSet&) = delete;
  virtual ~CrsSet();

  ConstCrsDefArray of_ProjConv_and_Elli(int projConvId, int ellipsoidId) const;
  // A null element contributes no code.
  IntArray crsDefList2epsgIdList(const ConstCrsDefArray& definitions) const;
  // One element per code, null for a code the catalogue does not hold.
  CrsDefArray epsgIdList2crsDefList(IntArray codes) const;

 private:
  IntArray SetAnd(const IntArray& a, IntArray b);
  IntArray SetOr(const IntArray& a, IntArray b);
  friend struct CrsSetAccess;

  CrsDefs* crsDefs_;
};

class CRS_EXPORT X_CrsTrans {
 public:
  X_CrsTrans();
  virtual ~X_CrsTrans();
  const qorString& getVersionText() const { return versionText_; }

 private:
  qorString versionText_;
};

}  // namespace CRS
