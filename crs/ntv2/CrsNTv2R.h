// Projected coordinates of one system to those of another through an NTv2 grid:
// back to latitude and longitude on the source ellipsoid, shifted by the grid,
// forward on the target ellipsoid. The systems come from the engine's own
// catalogue, fixed or chosen per point from a list by their areas of use.
#pragma once

#include "crs/ntv2/GridNTv2.h"
#include "crs/projection/AbstractCrsTrans.h"
#include "crs/projection/ProjConv.h"

namespace CRS {

class Ellipsoid;

class CRS_EXPORT CrsNTv2R : public AbstractCrsTrans {
 public:
  CrsNTv2R();
  CrsNTv2R(const CrsNTv2R&) = delete;
  CrsNTv2R& operator=(const CrsNTv2R&) = delete;
  ~CrsNTv2R() override;

  // Loads the grid; both ellipsoids and the outer bounds come from it.
  bool init(qorString path);
  // Empties both lists and the fixed systems; the engine needs a new init.
  void clear();
  bool addCrsF(int epsg);
  bool addCrsT(int epsg);
  bool setCrsFixF(int epsg);
  bool setCrsFixT(int epsg);
  // A catalogue ellipsoid in place of the grid's; false, and none, for an unknown code.
  bool setElliF(int epsg);
  bool setElliT(int epsg);
  // The current ellipsoid; a default one while there is none.
  const Ellipsoid& getElliF() const;
  const Ellipsoid& getElliT() const;
  qorString getNameOfSystemF() const { return grid_->getHdrSystemF(); }
  qorString getNameOfSystemT() const { return grid_->getHdrSystemT(); }
  // The grid's outer bounds, radians, east and north positive.
  double getBoundaryWestern() const { return west_; }
  double getBoundaryEastern() const { return east_; }
  double getBoundarySouthern() const { return south_; }
  double getBoundaryNorthern() const { return north_; }
  double getOverLap() const { return overlap_; }
  void setOverLap(double radians) { overlap_ = radians; }

  DoubleArray doTrans(double x, double y) const override;
  DoubleArray doTransInv(double x, double y) const override;
  // The same without an array, for loops over many points; false where those
  // answer an empty one. The outputs may be the inputs.
  virtual bool doTransPoint(double x, double y, double& easting, double& northing) const;
  virtual bool doTransInvPoint(double x, double y, double& easting, double& northing) const;
  DoubleArray doTransCrs(double x, double y, int epsgF) const;
  DoubleArray doTransInvCrs(double x, double y, int epsgT) const;
  CrsDefs* getCrsDefs() const override { return crsDefs_; }
  qorString getVersion() const override;

 private:
  // One side of the transformation: its systems, their one projection method and the ellipsoid.
  struct Side {
    int fixed = 0;
    ProjConv* conv = nullptr;
    IntArray list;
    int method = 0;
    Ellipsoid* ellipsoid = nullptr;
    bool ownsEllipsoid = false;
    // The system the converter was last set up for; 0 after the converter or the
    // ellipsoid changed. Spares setting it up again for every point.
    mutable int setUpFor = 0;
    // The system last found in the catalogue, and the catalogue's count of
    // changes then: spares looking it up again for every point.
    mutable int definedEpsg = 0;
    mutable unsigned long long definedAt = ~0ull;
  };

  bool addCrs(Side& side, int epsg);
  bool setCrsFix(Side& side, int epsg);
  void replaceConverter(Side& side, int method);
  void setEllipsoid(Side& side, Ellipsoid* ellipsoid);
  void freeEllipsoid(Side& side);
  // The fixed system, the only one of the list, or the one whose area holds the point.
  int chooseCrs(const Side& side, double x, double y) const;
  int findCrsDefIdOfCoord(const Side& side, double x, double y) const;
  // The side's converter set up for the system; the per-point forms below are
  // defined here, so that a point pays only the converter's own calls.
  bool setUp(const Side& side, int epsg) const {
    return (epsg != 0 && side.setUpFor == epsg) || setUpAgain(side, epsg);
  }
  bool setUpAgain(const Side& side, int epsg) const;
  // (lat, lon) of the point in the system, with the side's converter and ellipsoid;
  // false where there is none.
  bool getLatLonOfCrsDef(const Side& side, int epsg, double x, double y, double& lat, double& lon) const {
    return setUp(side, epsg) && side.conv->inverseTransformPoint(x, y, lat, lon);
  }
  // The fixed system, or the first of the list whose area holds (lat, lon).
  int targetCrs(const Side& side, double lat, double lon) const;
  bool project(const Side& side, int epsg, double lat, double lon, double& x, double& y) const {
    return setUp(side, epsg) && side.conv->transformPoint(lat, lon, x, y);
  }
  // The system is in the catalogue.
  bool defined(const Side& side, int epsg) const;
  // One direction: back-projection on 'from', the grid step, projection on 'to'.
  bool convertPoint(const Side& from, int epsgFrom, const Side& to, double x, double y, bool inverse, double& easting,
                    double& northing) const;
  DoubleArray convert(const Side& from, int epsgFrom, const Side& to, double x, double y, bool inverse) const;

  GridNTv2* grid_;
  bool initialised_ = false;
  Side source_;
  Side target_;
  double overlap_ = 0.0;
  double west_ = 0.0, east_ = 0.0, south_ = 0.0, north_ = 0.0;
  CrsDefs* crsDefs_;
};

}  // namespace CRS
