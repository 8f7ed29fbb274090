// Reference ellipsoids and their catalogue. Lengths in metres.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "crs/catalogue/Catalogue.h"

namespace CRS {

// The derived quantities agree with each other after a value constructor,
// setReciprocalFlattening or setEccentricitySquared; the plain setters store one field.
class CRS_EXPORT Ellipsoid {
 public:
  Ellipsoid();
  // A non-zero reciprocal flattening replaces the given pole radius by the derived one.
  Ellipsoid(int epsgId, double equatorRadius, double poleRadius, double reciprocalFlattening, qorString desc);
  Ellipsoid(int epsgId, double equatorRadius, double eccentricitySquared, qorString desc);
  Ellipsoid(const Ellipsoid&) = default;
  Ellipsoid& operator=(const Ellipsoid&) = default;
  virtual ~Ellipsoid();

  int getEpsgId() const { return epsgId_; }
  const qorString& getDesc() const { return desc_; }
  double getEquatorRadius() const { return equatorRadius_; }
  double getPoleRadius() const { return poleRadius_; }
  double getFlattening() const { return flattening_; }
  double getReciprocalFlattening() const { return reciprocalFlattening_; }
  // Read by the projection conversions together with the equator radius.
  double getEccentricity() const { return eccentricity_; }
  double getEccentricitySquared() const { return eccentricitySquared_; }

  void setEpsgId(int id) { epsgId_ = id; }
  void setDesc(const qorString& desc) { desc_ = desc; }
  void setEquatorRadius(double a) { equatorRadius_ = a; }
  void setPoleRadius(double b) { poleRadius_ = b; }
  void setFlattening(double f) { flattening_ = f; }
  void setReciprocalFlattening(double rf);
  void setEccentricitySquared(double es);

  qorString toString();
  qorString toOGCWkt() const;
  qorString toESRIWkt() const;

 private:
  int epsgId_ = 0;
  qorString desc_;
  double equatorRadius_ = 1.0;
  double poleRadius_ = 1.0;
  double eccentricity_ = 1.0;
  double eccentricitySquared_ = 1.0;
  double flattening_ = 1.0;
  double reciprocalFlattening_ = 0.0;
};

class CRS_EXPORT Ellipsoids {
 public:
  Ellipsoids();
  Ellipsoids(const Ellipsoids&) = delete;
  Ellipsoids& operator=(const Ellipsoids&) = delete;
  virtual ~Ellipsoids();

  Ellipsoid* get(int epsgId) const { return entries_.get(epsgId); }
  bool put(Ellipsoid* ellipsoid);
  bool exist(int epsgId) const { return entries_.exist(epsgId); }
  // Takes the entry out; it stays alive until the catalogue dies.
  bool retire(int epsgId) { return entries_.retire(epsgId); }
  const std::map<int, Ellipsoid*>& getMap() const { return entries_.getMap(); }

 private:
  Catalogue<Ellipsoid> entries_;
};

}  // namespace CRS
