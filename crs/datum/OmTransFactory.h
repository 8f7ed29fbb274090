// Creates the datum-transformation methods by EPSG method code (not 9605, whose
// values come with its constructor).
#pragma once

#include <map>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class AbstractTrans;

class CRS_EXPORT OmTransFactory {
 public:
  OmTransFactory();
  OmTransFactory(const OmTransFactory&) = delete;
  OmTransFactory& operator=(const OmTransFactory&) = delete;
  virtual ~OmTransFactory();

  // A new default-constructed method owned by the caller; null for an unknown code.
  AbstractTrans* createOmTrans(int code) const;
  bool isReverse(int code) const;
  qorString getName(int code) const;
  bool exist(int code) const { return prototypes_.count(code) != 0; }

 private:
  std::map<int, AbstractTrans*> prototypes_;
};

}  // namespace CRS
