// Creates the projection method for an EPSG operation-method code and knows the
// methods' names.
#pragma once

#include <map>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class ProjConv;

class CRS_EXPORT ProjConvFactory {
 public:
  ProjConvFactory();
  ProjConvFactory(const ProjConvFactory&) = default;
  ProjConvFactory& operator=(const ProjConvFactory&) = default;
  virtual ~ProjConvFactory();

  // A new, uninitialised method owned by the caller; null for an unknown code.
  ProjConv* create(int methodCode) const;
  IntArray getEpsgIdList() const;
  qorString getProjConvNameByEpsgId(int methodCode) const;
  bool exist(int methodCode) const { return names_.count(methodCode) != 0; }

 private:
  IntArray codes_;
  std::map<int, qorString> names_;
};

}  // namespace CRS
