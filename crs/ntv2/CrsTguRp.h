// Gauss-Krueger zones 2 and 3 to UTM zone 32 and back through a table of control
// points on a one-kilometre grid: the similarity fitted to the four corners of a
// point's kilometre square carries it across.
#pragma once

#include <map>

#include "crs/plane/AbstractTrans2D.h"
#include "crs/projection/AbstractCrsTrans.h"

namespace CRS {

class CrsDef;
class Ellipsoid;
class MapProjection;
class PrimeMeridian;
class ProjConv;
class TransPP2D4P;

class CRS_EXPORT CrsTguRp : public AbstractCrsTrans {
 public:
  // A Gauss-Krueger point with its zone (EPSG code, 0 = none).
  struct CrsNormItem {
    int epsg = 0;
    double easting = 0.0;
    double northing = 0.0;
  };

  CrsTguRp();
  CrsTguRp(const CrsTguRp&) = delete;
  CrsTguRp& operator=(const CrsTguRp&) = delete;
  ~CrsTguRp() override;

  // Reads the control points (lines "identifier,easting,northing", values in
  // millimetres) and sets up the four systems. A file that does not open reads as
  // one without lines.
  bool init(qorString path);
  bool addGk(int epsg);
  void clearGk() { gkList_.RemoveAll(); }
  bool setCrsFixGk(int epsg);
  bool setCrsFixUtm(int epsg);
  // Gauss-Krueger (either zone) to the fixed UTM system, and back to the fixed GK system.
  DoubleArray doTrans(double easting, double northing) const override;
  DoubleArray doTransInv(double easting, double northing) const override;
  CrsDefs* getCrsDefs() const override { return crsDefs_; }
  qorString getVersion() const override;

 private:
  // One system with what its conversions need, set up by init.
  struct Slot {
    int epsg = 0;
    CrsDef* def = nullptr;
    MapProjection* projection = nullptr;
    PrimeMeridian* meridian = nullptr;
    Ellipsoid* ellipsoid = nullptr;
    ProjConv* conv = nullptr;
  };
  using CornerMap = std::map<qorString, DoubleArray>;

  bool setUpSlot(Slot& slot);
  const Slot* slot(int epsg) const;
  CrsNormItem normalizeGK(double easting, double northing) const;
  PointPairArray getUtmKmqVertices(double easting, double northing) const;
  PointPairArray getGkKmqVertices(double easting, double northing) const;
  // Between the two forms of one system pair; any other pair leaves the point as it is.
  DoubleArray UtmConvert(int from, int to, double easting, double northing) const;
  DoubleArray GKConvert(int from, int to, double easting, double northing) const;
  DoubleArray convert(int from, int to, double easting, double northing) const;
  // Fits the square's corners and carries the point across.
  DoubleArray fitAndTransform(const PointPairArray& corners, double easting, double northing) const;

  CornerMap gkCorners_;
  CornerMap utmCorners_;
  TransPP2D4P* similarity_;
  CrsDefs* crsDefs_;
  IntArray gkList_;
  int fixGk_ = 0;
  int fixUtm_ = 0;
  Slot slots_[4];
  double exponent_ = 2.0;
};

}  // namespace CRS
