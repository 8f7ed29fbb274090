// Change of projection between two catalogue systems on one ellipsoid: source grid to
// geographic coordinates with the source method, and on with the target method.
#pragma once

#include "crs/projection/AbstractCrsTrans.h"

namespace CRS {

class CrsDef;
class Ellipsoid;
class MapProjection;
class PrimeMeridian;
class ProjConv;

class CRS_EXPORT CrsProjConv : public AbstractCrsTrans {
 public:
  CrsProjConv();
  CrsProjConv(const CrsProjConv&) = delete;
  CrsProjConv& operator=(const CrsProjConv&) = delete;
  ~CrsProjConv() override;

  bool setCrsSrc(int epsgId);
  bool setCrsTrg(int epsgId);
  bool setCrsSrc(CrsDef& definition);
  bool setCrsTrg(CrsDef& definition);
  // Fails without both systems or when their ellipsoids differ.
  bool init();
  bool init(int ellipsoidId, int srcMapProjId, int srcMethod, int srcPrimeMeridianId, int trgMapProjId, int trgMethod,
            int trgPrimeMeridianId);

  // (easting, northing) of the source to the target, and back.
  DoubleArray doTrans(double easting, double northing) const override;
  DoubleArray doTransInv(double easting, double northing) const override;
  // The same without an array, for loops over many points; false where those
  // answer an empty one. The outputs may be the inputs.
  bool doTransPoint(double easting, double northing, double& outEasting, double& outNorthing) const;
  bool doTransInvPoint(double easting, double northing, double& outEasting, double& outNorthing) const;
  bool isInitOk() const { return initialised_; }
  // Whether the point lies in the area of the source (target) map projection.
  bool isWithinSrcBounds(double easting, double northing);
  bool isWithinTrgBounds(double easting, double northing);
  bool wasWithinBounds() const { return withinBounds_; }

  CrsDefs* getCrsDefs() const override { return crsDefs_; }
  qorString getVersion() const override;

 private:
  bool doInit();
  DoubleArray convert(const ProjConv* from, const MapProjection* fromArea, const ProjConv* to, double easting,
                      double northing) const;
  bool convertPoint(const ProjConv* from, const MapProjection* fromArea, const ProjConv* to, double easting,
                    double northing, double& outEasting, double& outNorthing) const;

  CrsDefs* crsDefs_;
  CrsDef* source_ = nullptr;
  CrsDef* target_ = nullptr;
  bool initialised_ = false;
  Ellipsoid* ellipsoid_ = nullptr;
  MapProjection* srcProjection_ = nullptr;
  PrimeMeridian* srcPrimeMeridian_ = nullptr;
  ProjConv* srcConv_ = nullptr;
  MapProjection* trgProjection_ = nullptr;
  PrimeMeridian* trgPrimeMeridian_ = nullptr;
  ProjConv* trgConv_ = nullptr;
  mutable bool withinBounds_ = false;
};

}  // namespace CRS
