// Map-projection definitions (EPSG conversions): area of use, origin, parallels,
// azimuth, scale and false origin. Angles in radians, lengths in metres.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "crs/catalogue/Catalogue.h"

namespace CRS {

class CRS_EXPORT MapProjection {
 public:
  MapProjection();
  MapProjection(int epsgId, double boundWest, double boundEast, double boundSouth, double boundNorth, double latOrigin,
                double lonOrigin, double parLatNorth, double parLatSouth, double azimuth, double rectSkew, double scale,
                double falseEasting, double falseNorthing, qorString desc);
  // A definition outside the catalogue: no code, no bounds, no description.
  MapProjection(double latOrigin, double lonOrigin, double parLatNorth, double parLatSouth, double azimuth,
                double rectSkew, double scale, double falseEasting, double falseNorthing);
  MapProjection(const MapProjection&) = default;
  MapProjection& operator=(const MapProjection&) = default;
  virtual ~MapProjection();

  int getEpsgId() const { return epsgId_; }
  void setEpsgId(int id) { epsgId_ = id; }
  double getBoundWest() const { return boundWest_; }
  void setBoundWest(double v) { boundWest_ = v; }
  double getBoundEast() const { return boundEast_; }
  void setBoundEast(double v) { boundEast_ = v; }
  double getBoundSouth() const { return boundSouth_; }
  void setBoundSouth(double v) { boundSouth_ = v; }
  double getBoundNorth() const { return boundNorth_; }
  void setBoundNorth(double v) { boundNorth_ = v; }
  double getLatOrigin() const { return latOrigin_; }
  void setLatOrigin(double v) { latOrigin_ = v; }
  double getLonOrigin() const { return lonOrigin_; }
  void setLonOrigin(double v) { lonOrigin_ = v; }
  double getParLatNorth() const { return parLatNorth_; }
  void setParLatNorth(double v) { parLatNorth_ = v; }
  double getParLatSouth() const { return parLatSouth_; }
  void setParLatSouth(double v) { parLatSouth_ = v; }
  double getAzimuth() const { return azimuth_; }
  void setAzimuth(double v) { azimuth_ = v; }
  double getRectSkew() const { return rectSkew_; }
  void setRectSkew(double v) { rectSkew_ = v; }
  double getScale() const { return scale_; }
  void setScale(double v) { scale_ = v; }
  double getFalseEasting() const { return falseEasting_; }
  void setFalseEasting(double v) { falseEasting_ = v; }
  double getFalseNorthing() const { return falseNorthing_; }
  void setFalseNorthing(double v) { falseNorthing_ = v; }
  const qorString& getDesc() const { return desc_; }
  void setDesc(const qorString& desc) { desc_ = desc; }

  qorString toString() const;
  qorString toOGCWkt(qorString separator) const;
  qorString toESRIWkt(qorString separator) const;

 private:
  int epsgId_ = 0;
  double boundWest_ = 0.0, boundEast_ = 0.0, boundSouth_ = 0.0, boundNorth_ = 0.0;
  double latOrigin_ = 0.0, lonOrigin_ = 0.0;
  double parLatNorth_ = 0.0, parLatSouth_ = 0.0;
  double azimuth_ = 0.0, rectSkew_ = 0.0;
  double scale_ = 0.0;
  double falseEasting_ = 0.0, falseNorthing_ = 0.0;
  qorString desc_;
};

class CRS_EXPORT MapProjections {
 public:
  MapProjections();
  MapProjections(const MapProjections&) = delete;
  MapProjections& operator=(const MapProjections&) = delete;
  virtual ~MapProjections();

  MapProjection* get(int epsgId) const { return entries_.get(epsgId); }
  bool put(MapProjection* projection);
  bool exist(int epsgId) const { return entries_.exist(epsgId); }
  // Takes the entry out; it stays alive until the catalogue dies.
  bool retire(int epsgId) { return entries_.retire(epsgId); }
  const std::map<int, MapProjection*>& getMap() const { return entries_.getMap(); }

  // Codes whose false easting lies strictly within 325 km of the easting: a guess of
  // the zone a coordinate belongs to.
  IntArray getPossibleMapsByEastVal(double easting) const;
  // Definitions whose bounds hold both corners of the rectangle, edges included.
  IntArray getMapEpsgIDsByWithinLatLonRad(double lonWest, double lonEast, double latSouth, double latNorth) const;
  IntArray getMapEpsgIDsByWithinLatLonDeg(double lonWest, double lonEast, double latSouth, double latNorth) const;
  // Definitions whose bounds overlap the rectangle; touching counts.
  IntArray getMapEpsgIDsByIntersectLatLonRad(double lonWest, double lonEast, double latSouth, double latNorth) const;
  IntArray getMapEpsgIDsByIntersectLatLonDeg(double lonWest, double lonEast, double latSouth, double latNorth) const;

  // Latitude first here, against longitudes first in the rectangle queries.
  bool isWithinBounds(int epsgId, double lat, double lon) const;
  // Defined here: conversions ask it for every point.
  static bool isWithinBounds(const MapProjection* p, double lat, double lon) {
    return p && p->getBoundSouth() <= lat && lat <= p->getBoundNorth() && p->getBoundWest() <= lon &&
           lon <= p->getBoundEast();
  }
  bool isIntersectBounds(int epsgId, double lonWest, double lonEast, double latSouth, double latNorth) const;
  static bool isIntersectBounds(const MapProjection* projection, double lonWest, double lonEast, double latSouth,
                                double latNorth);

 private:
  template <class Test>
  IntArray collect(Test test) const;

  Catalogue<MapProjection> entries_;
};

}  // namespace CRS
