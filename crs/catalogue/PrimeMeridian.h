// Prime meridians and their catalogue. Longitudes in radians from Greenwich, positive east.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "crs/catalogue/Catalogue.h"

namespace CRS {

class CRS_EXPORT PrimeMeridian {
 public:
  PrimeMeridian();
  PrimeMeridian(int epsgId, double lonRad, qorString desc);
  PrimeMeridian(const PrimeMeridian&) = default;
  PrimeMeridian& operator=(const PrimeMeridian&) = default;
  virtual ~PrimeMeridian();

  int getEpsgId() const { return epsgId_; }
  void setEpsgId(int id) { epsgId_ = id; }
  double getLon() const { return lon_; }
  void setLon(double lonRad) { lon_ = lonRad; }
  const qorString& getDesc() const { return desc_; }
  void setDesc(const qorString& desc) { desc_ = desc; }

  qorString toString() const;
  qorString toOGCWkt() const;
  qorString toESRIWkt() const;

 private:
  int epsgId_ = 0;
  double lon_ = 0.0;
  qorString desc_;
};

class CRS_EXPORT PrimeMeridians {
 public:
  PrimeMeridians();
  PrimeMeridians(const PrimeMeridians&) = delete;
  PrimeMeridians& operator=(const PrimeMeridians&) = delete;
  virtual ~PrimeMeridians();

  PrimeMeridian* get(int epsgId) const { return entries_.get(epsgId); }
  // Ignores a null meridian or one without a code, and answers true in every case.
  bool put(PrimeMeridian* meridian);
  bool exist(int epsgId) const { return entries_.exist(epsgId); }
  // Takes the entry out; it stays alive until the catalogue dies.
  bool retire(int epsgId) { return entries_.retire(epsgId); }
  const std::map<int, PrimeMeridian*>& getPrimeMeridianMap() const { return entries_.getMap(); }

  qorString toString() const;

 private:
  Catalogue<PrimeMeridian> entries_;
};

}  // namespace CRS
