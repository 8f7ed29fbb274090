/*
 * Converts between lists of codes and lists of definitions on top of one owned catalogue. A null
 * catalogue is accepted, and the queries then return empty lists.
 */
#include "crs/catalogue/CrsSet.h"

namespace CRS {

CrsSet::CrsSet() : crsDefs_(new CrsDefs) {}

CrsSet::CrsSet(CrsDefs* crsDefs) : crsDefs_(crsDefs) {}

CrsSet::~CrsSet() { delete crsDefs_; }

ConstCrsDefArray CrsSet::of_ProjConv_and_Elli(int projConvId, int ellipsoidId) const {
  if (!crsDefs_) return ConstCrsDefArray();
  return crsDefs_->getPossibleCrs(projConvId, ellipsoidId);
}

IntArray CrsSet::crsDefList2epsgIdList(const ConstCrsDefArray& definitions) const {
  IntArray codes;
  for (int i = 0; i < definitions.GetCount(); ++i)
    if (definitions[i]) codes.InsertAt(codes.GetCount(), definitions[i]->getEpsgId());
  return codes;
}

CrsDefArray CrsSet::epsgIdList2crsDefList(IntArray codes) const {
  CrsDefArray definitions;
  // An empty catalogue gives an empty list, not one null per code, so check the count before
  // matching results to codes by position.
  if (!crsDefs_ || crsDefs_->getMap().empty()) return definitions;
  for (int i = 0; i < codes.GetCount(); ++i) definitions.InsertAt(definitions.GetCount(), crsDefs_->get(codes[i]));
  return definitions;
}

// Keeps the order and the repeats of a: {5, 3, 3} and {3} give {3, 3}.
IntArray CrsSet::SetAnd(const IntArray& a, IntArray b) {
  IntArray result;
  for (int i = 0; i < a.GetCount(); ++i)
    if (b.Find(a[i]) >= 0) result.InsertAt(result.GetCount(), a[i]);
  return result;
}

// Repeats within a stay, those of b are merged: {1, 1} and {2, 2, 1} give {1, 1, 2}.
IntArray CrsSet::SetOr(const IntArray& a, IntArray b) {
  IntArray result = a;
  for (int i = 0; i < b.GetCount(); ++i)
    if (result.Find(b[i]) < 0) result.InsertAt(result.GetCount(), b[i]);
  return result;
}

X_CrsTrans::X_CrsTrans() : versionText_(L"qorCRS 2.3.0 / 200119 , Koordinatentransformation") {}

X_CrsTrans::~X_CrsTrans() = default;

}  // namespace CRS
