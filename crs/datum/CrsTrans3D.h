// Projected coordinates of one system to those of another on a different datum,
// through a geocentric datum transformation; the ellipsoidal height travels along.
#pragma once

#include "crs/datum/TransDef.h"
#include "crs/projection/AbstractCrsTrans.h"

namespace CRS {

class OM9602_Conv_XYZ_LL;
class ProjConv;

class CRS_EXPORT CrsTrans3D : public AbstractCrsTrans {
 public:
  // A definition from seven explicit Helmert values, without source and target.
  class CRS_EXPORT CustomTransDef : public TransDef {
   public:
    CustomTransDef(int code, int methodCode, double tX, double tY, double tZ, double rX, double rY, double rZ,
                   double scaleDiff);
    ~CustomTransDef() override;
  };

  CrsTrans3D();
  // Takes the catalogue over; the engine deletes it with itself.
  explicit CrsTrans3D(CrsDefs* crsDefs);
  CrsTrans3D(const CrsTrans3D&) = delete;
  CrsTrans3D& operator=(const CrsTrans3D&) = delete;
  ~CrsTrans3D() override;

  bool init(int sourceCrs, int targetCrs, int transCode);

  DoubleArray doTrans(double x, double y) const override;
  DoubleArray doTransInv(double x, double y) const override;
  // (easting, northing, height) of the source to those of the target, and back.
  DoubleArray doTransH(double x, double y, double h) const;
  DoubleArray doTransInvH(double x, double y, double h) const;
  // Geocentric (X, Y, Z) of the source datum to the target's projected coordinates,
  // and of the target datum to the source's.
  DoubleArray doTransGzH(double x, double y, double z) const;
  DoubleArray doTransInvGzH(double x, double y, double z) const;
  // The point forms the array forms are made of: plain numbers, no array;
  // false where the array form gives an empty array.
  bool transformPoint(double x, double y, double h, double& easting, double& northing, double& height) const;
  bool transformPointInv(double x, double y, double h, double& easting, double& northing, double& height) const;

  int getCrsSrcEpsgId() const { return sourceCrs_; }
  int getCrsTrgEpsgId() const { return targetCrs_; }
  CrsDefs* getCrsDefs() const override { return crsDefs_; }
  qorString getVersion() const override;

 private:
  // The projection and the ellipsoid conversion of a system, or false when its
  // definition names something the catalogue lacks.
  bool makeSide(int crs, ProjConv*& conv, OM9602_Conv_XYZ_LL*& geocentric);
  void releaseEngines();

  ProjConv* srcConv_ = nullptr;
  ProjConv* trgConv_ = nullptr;
  TransDef* transDef_ = nullptr;
  OM9602_Conv_XYZ_LL* srcGeocentric_ = nullptr;
  OM9602_Conv_XYZ_LL* trgGeocentric_ = nullptr;
  CrsDefs* crsDefs_;
  TransDefs* transDefs_;
  int sourceCrs_ = 0;
  int targetCrs_ = 0;
  bool initialised_ = false;
};

}  // namespace CRS
