// The datum-transformation methods: one point at a time, forward (trans) and backward
// (reverse). Values arrive as parameter objects and are recognised by their class.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class AbstractParam;
using ParamArray = qorArray<AbstractParam*, qorArrayMemCopy<AbstractParam*>>;

class CRS_EXPORT AbstractTrans {
 public:
  // The kind of point a method works on.
  static const int TDT_UNDEF;
  static const int TDT_XYZ;   // geocentric X, Y, Z in metres
  static const int TDT_XYZT;  // geocentric X, Y, Z and an epoch
  static const int TDT_LLH;   // latitude, longitude (radians), ellipsoidal height

  AbstractTrans();
  AbstractTrans(bool reversible, int dataType, qorString name, int epsgCode);
  AbstractTrans(const AbstractTrans&) = default;
  AbstractTrans& operator=(const AbstractTrans&) = default;
  virtual ~AbstractTrans();

  // Copies the values of the parameters the method takes; others are skipped. The
  // result carries no meaning.
  virtual bool setParam(const ParamArray& params) = 0;
  virtual DoubleArray trans(DoubleArray& point) = 0;
  virtual DoubleArray reverse(DoubleArray& point) = 0;
  // trans and reverse of a geocentric point without arrays, for chains that move many
  // points: the point is moved in place; false where the array forms would give fewer
  // than three values. A method that does not implement them gets its array forms.
  virtual bool transInPlace(double& x, double& y, double& z);
  virtual bool reverseInPlace(double& x, double& y, double& z);

  int getEpsgId() const { return epsgCode_; }
  qorString getTransName() const { return name_; }
  bool isReversible() const { return reversible_; }
  int getTransDataType() const { return dataType_; }

 private:
  int epsgCode_ = 0;
  qorString name_;
  bool reversible_ = false;
  int dataType_ = 0;
};

// The methods on geocentric X, Y, Z: the array forms take exactly three values.
class CRS_EXPORT AbstractTransXYZ : public AbstractTrans {
 public:
  using AbstractTrans::AbstractTrans;
  DoubleArray trans(DoubleArray& point) override;
  DoubleArray reverse(DoubleArray& point) override;
  virtual DoubleArray trans(double x, double y, double z) = 0;
  virtual DoubleArray reverse(double x, double y, double z) = 0;
};

}  // namespace CRS
