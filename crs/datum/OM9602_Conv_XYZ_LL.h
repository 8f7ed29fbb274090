// EPSG method 9602: geographic and geocentric coordinates on one ellipsoid.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class CRS_EXPORT AbstractConv {
 public:
  AbstractConv();
  virtual ~AbstractConv();
  qorString getTransName() const { return name_; }
  bool isValid() const { return valid_; }
  bool hasInvers() const { return hasInverse_; }

 protected:
  qorString name_;
  bool valid_ = false;
  bool hasInverse_ = false;
};

class CRS_EXPORT OM9602_Conv_XYZ_LL : public AbstractConv {
 public:
  OM9602_Conv_XYZ_LL();
  // Valid for a > 0.01 and invF > 0.
  OM9602_Conv_XYZ_LL(double a, double invF);
  ~OM9602_Conv_XYZ_LL() override;

  // (lat, lon, h) -> (X, Y, Z); empty when not valid.
  DoubleArray toGeoCentric(double lat, double lon, double h) const;
  DoubleArray toGeoCentric(DoubleArray& point) const;
  // (X, Y, Z) -> (lat, lon, h) by Bowring's closed form; empty when not valid.
  DoubleArray toGeoGraphic(double x, double y, double z) const;
  DoubleArray toGeoGraphic(DoubleArray& point) const;
  // The same without an array; false where those give an empty one.
  bool toGeoCentric(double lat, double lon, double h, double& x, double& y, double& z) const;
  bool toGeoGraphic(double x, double y, double z, double& lat, double& lon, double& h) const;

 private:
  double a_ = 0;
  double invF_ = 0;
  double es_ = 0;
  // Derived at set-up, each by the operations the conversion took per point:
  // the semi-minor axis, e'^2 b and e^2 a.
  double b_ = 0;
  double secondEsB_ = 0;
  double esA_ = 0;
};

}  // namespace CRS
