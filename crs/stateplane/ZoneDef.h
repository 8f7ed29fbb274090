// One zone of a State Plane system. Angles stay in the text form of the published
// definition ("30°30'N"), which CrsMath::conv_LatDMSH_To_Rad and conv_LonDMSH_To_Rad read.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class CRS_EXPORT ZoneDef {
 public:
  ZoneDef();
  // The southern parallel comes before the northern one, the reverse of the field order.
  ZoneDef(int id, qorString abbrev, int projConvEpsgId, int ratio, double scale, qorString lat, qorString lon,
          qorString parLatSouth, qorString parLatNorth, double falseEasting, double falseNorthing, qorString desc);
  ZoneDef(const ZoneDef&) = default;
  ZoneDef& operator=(const ZoneDef&) = default;
  virtual ~ZoneDef();

  int getId() const { return id_; }
  void setId(int id) { id_ = id; }
  qorString getAbbrev() const { return abbrev_; }
  void setAbbrev(qorString abbrev) { abbrev_ = abbrev; }
  int getProjConvEpsgId() const { return projConvEpsgId_; }
  void setProjConvEpsgId(int id) { projConvEpsgId_ = id; }
  qorString getLat() const { return lat_; }
  void setLat(qorString lat) { lat_ = lat; }
  qorString getLon() const { return lon_; }
  void setLon(qorString lon) { lon_ = lon; }
  qorString getParLatNorth() const { return parLatNorth_; }
  void setParLatNorth(qorString lat) { parLatNorth_ = lat; }
  qorString getParLatSouth() const { return parLatSouth_; }
  void setParLatSouth(qorString lat) { parLatSouth_ = lat; }
  // One part in N: the whole number N.
  double getRatio() const { return ratio_; }
  void setRatio(double ratio) { ratio_ = ratio; }
  double getScale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }
  double getFalseEasting() const { return falseEasting_; }
  void setFalseEasting(double value) { falseEasting_ = value; }
  double getFalseNorthing() const { return falseNorthing_; }
  void setFalseNorthing(double value) { falseNorthing_ = value; }
  qorString getDesc() const { return desc_; }
  void setDesc(qorString desc) { desc_ = desc; }

 private:
  int id_ = 0;
  qorString abbrev_;
  int projConvEpsgId_ = 0;
  qorString lat_;
  qorString lon_;
  qorString parLatNorth_;
  qorString parLatSouth_;
  double ratio_ = 0.0;
  double scale_ = 0.0;
  double falseEasting_ = 0.0;
  double falseNorthing_ = 0.0;
  qorString desc_;
};

}  // namespace CRS
