// One low-distortion projection: a local map projection whose origin, parallels,
// azimuth, skew, scale and false origin are chosen for one site, on an ellipsoid,
// prime meridian and projection method of the catalogue. A plain value.
//
// Each angle is held three times, independently: the text it was given in, a radian
// value given directly, and the value the engine computed from those two (the given
// radians unless they are zero, else the text). No setter validates.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class Ldp;
struct Angle;
struct AngleHem;

class CRS_EXPORT CrsLdpDef {
 public:
  CrsLdpDef();
  // From a US list record: codes, numbers and description, the angles in radians
  // (texts and computed values stay empty and 0).
  CrsLdpDef(int id, const Ldp* record);
  CrsLdpDef(const CrsLdpDef&) = default;
  CrsLdpDef& operator=(const CrsLdpDef&) = default;
  virtual ~CrsLdpDef();

  int getId() const { return id_; }
  void setId(int id) { id_ = id; }
  const qorString& getAbbrev() const { return abbrev_; }
  void setAbbrev(const qorString& abbrev) { abbrev_ = abbrev; }
  int getElliEpsgId() const { return elliEpsgId_; }
  void setElliEpsgId(int id) { elliEpsgId_ = id; }
  int getProjConvEpsgId() const { return projConvEpsgId_; }
  void setProjConvEpsgId(int id) { projConvEpsgId_ = id; }
  int getPrimeMeridianId() const { return primeMeridianId_; }
  void setPrimeMeridianId(int id) { primeMeridianId_ = id; }

  const qorString& getLat() const { return lat_.text; }
  void setLat(const qorString& text) { lat_.text = text; }
  double getLatRad() const { return lat_.rad; }
  void setLatRad(double rad) { lat_.rad = rad; }
  double getLatRadCalc() const { return lat_.calc; }
  void setLatRadCalc(double rad) { lat_.calc = rad; }

  const qorString& getLon() const { return lon_.text; }
  void setLon(const qorString& text) { lon_.text = text; }
  double getLonRad() const { return lon_.rad; }
  void setLonRad(double rad) { lon_.rad = rad; }
  double getLonRadCalc() const { return lon_.calc; }
  void setLonRadCalc(double rad) { lon_.calc = rad; }

  const qorString& getParLatNorth() const { return parNorth_.text; }
  void setParLatNorth(const qorString& text) { parNorth_.text = text; }
  double getParLatNorthRad() const { return parNorth_.rad; }
  void setParLatNorthRad(double rad) { parNorth_.rad = rad; }
  double getParLatNorthRadCalc() const { return parNorth_.calc; }
  void setParLatNorthRadCalc(double rad) { parNorth_.calc = rad; }

  const qorString& getParLatSouth() const { return parSouth_.text; }
  void setParLatSouth(const qorString& text) { parSouth_.text = text; }
  double getParLatSouthRad() const { return parSouth_.rad; }
  void setParLatSouthRad(double rad) { parSouth_.rad = rad; }
  double getParLatSouthRadCalc() const { return parSouth_.calc; }
  void setParLatSouthRadCalc(double rad) { parSouth_.calc = rad; }

  const qorString& getSkew() const { return skew_.text; }
  void setSkew(const qorString& text) { skew_.text = text; }
  double getSkewRad() const { return skew_.rad; }
  void setSkewRad(double rad) { skew_.rad = rad; }
  double getSkewRadCalc() const { return skew_.calc; }
  void setSkewRadCalc(double rad) { skew_.calc = rad; }

  const qorString& getAzimuth() const { return azimuth_.text; }
  void setAzimuth(const qorString& text) { azimuth_.text = text; }
  double getAzimuthRad() const { return azimuth_.rad; }
  void setAzimuthRad(double rad) { azimuth_.rad = rad; }
  double getAzimuthRadCalc() const { return azimuth_.calc; }
  void setAzimuthRadCalc(double rad) { azimuth_.calc = rad; }

  double getRatio() const { return ratio_; }
  void setRatio(double ratio) { ratio_ = ratio; }
  double getScale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }
  double getFalseEasting() const { return falseEasting_; }
  void setFalseEasting(double v) { falseEasting_ = v; }
  double getFalseNorthing() const { return falseNorthing_; }
  void setFalseNorthing(double v) { falseNorthing_ = v; }
  const qorString& getDesc() const { return desc_; }
  void setDesc(const qorString& desc) { desc_ = desc; }

  // " [CRS::CrsLdpDef ID=.., EL=.., PC=.., LAT=.., LON=.., REM=.. ] " with the computed
  // latitude and longitude of origin in radians.
  operator qorString() const;

 private:
  struct AngleFields {
    qorString text;
    double rad = 0.0;
    double calc = 0.0;
  };

  static double cnvLatToRad(const AngleHem* angle);
  static double cnvLonToRad(const AngleHem* angle);
  static double cnvAngleRad(const Angle* angle);

  int id_ = 0;
  qorString abbrev_;
  int elliEpsgId_ = 0;
  int projConvEpsgId_ = 0;
  int primeMeridianId_ = 0;
  AngleFields lat_;
  AngleFields lon_;
  AngleFields parNorth_;
  AngleFields parSouth_;
  AngleFields skew_;
  AngleFields azimuth_;
  double ratio_ = 0.0;
  double scale_ = 0.0;
  double falseEasting_ = 0.0;
  double falseNorthing_ = 0.0;
  qorString desc_;
};

}  // namespace CRS
