// Change of projection between two catalogue systems on one ellipsoid: source grid to
// geographic coordinates with the source method, and on with the target method.
#pragma once

#include "crs/catalogue/MapProjection.h"
#include "crs/projection/AbstractCrsTrans.h"
#include "crs/projection/ProjConv.h"

namespace CRS {

class CrsDef;
class Ellipsoid;
class PrimeMeridian;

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
  // Defined here, so that a caller's point loop pays only the methods' calls.
  bool doTransPoint(double easting, double northing, double& outEasting, double& outNorthing) const {
    return pointPath_(*this, srcConv_, srcProjection_, trgConv_, easting, northing, outEasting, outNorthing);
  }
  bool doTransInvPoint(double easting, double northing, double& outEasting, double& outNorthing) const {
    return pointPath_(*this, trgConv_, trgProjection_, srcConv_, easting, northing, outEasting, outNorthing);
  }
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
  // A point's way through the two methods, chosen at set-up: through the
  // methods' virtual point forms, or, between two transverse Mercator zones on
  // an ellipsoid, both methods' formulas in one function (which agrees with
  // the first to a unit or so of the last place).
  using PointPath = bool (*)(const CrsProjConv& conv, const ProjConv* from, const MapProjection* fromArea,
                             const ProjConv* to, double easting, double northing, double& outEasting,
                             double& outNorthing);
  static bool convertPoint(const CrsProjConv& conv, const ProjConv* from, const MapProjection* fromArea,
                           const ProjConv* to, double easting, double northing, double& outEasting,
                           double& outNorthing);
  static bool convertZonePoint(const CrsProjConv& conv, const ProjConv* from, const MapProjection* fromArea,
                               const ProjConv* to, double easting, double northing, double& outEasting,
                               double& outNorthing);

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
  PointPath pointPath_ = &convertPoint;
};

}  // namespace CRS
