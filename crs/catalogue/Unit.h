// Units of measure after the EPSG unit model: a value v in the unit is v * b / c in
// the library's unit of the same type (metres, radians).
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "crs/catalogue/Catalogue.h"

namespace CRS {

class CRS_EXPORT Unit {
 public:
  static const int UNIT_TYPE_UNDEF;
  static const int TYPE_LENGTH;
  static const int TYPE_ANGLE;

  Unit();
  Unit(int epsgId, int unitType, double factorB, double factorC, qorString name);
  Unit(const Unit&) = default;
  Unit& operator=(const Unit&) = default;
  virtual ~Unit();

  int getEpsgId() const { return epsgId_; }
  int getUnitType() const { return unitType_; }
  const qorString& getName() const { return name_; }
  double getFactorB() const { return factorB_; }
  double getFactorC() const { return factorC_; }

  double toIntern(double value) const { return value * factorB_ / factorC_; }
  double toExtern(double value) const { return value * factorC_ / factorB_; }

  qorString toString() const;

 private:
  int epsgId_ = 0;
  int unitType_ = 0;
  qorString name_;
  double factorB_ = 1.0;
  double factorC_ = 1.0;
};

class CRS_EXPORT Units {
 public:
  Units();
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;
  virtual ~Units();

  const Unit* get(int epsgId) const { return entries_.get(epsgId); }
  // Stores a copy; the argument stays the caller's.
  void put(const Unit& unit);
  bool exist(int epsgId) const { return entries_.exist(epsgId); }
  const std::map<int, Unit*>& getMap() const { return entries_.getMap(); }

 private:
  Catalogue<Unit> entries_;
};

}  // namespace CRS
