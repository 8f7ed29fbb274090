// Cartesian and ellipsoidal coordinate systems: axes, their units and names. The
// fields are public: the text output reads them and the definition import writes them.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "crs/catalogue/Catalogue.h"

namespace CRS {

struct CRS_EXPORT CartAxis {
  qorString abbrev;
  qorString name;
  int unit = 0;   // EPSG code of the axis unit
  int index = 0;  // stored and copied only
};

class CRS_EXPORT CartCoordSystem {
 public:
  CartCoordSystem();
  CartCoordSystem(int epsgId, int dimension, qorString abbrev1, qorString name1, int unit1, int index1,
                  qorString abbrev2, qorString name2, int unit2, int index2, qorString desc);
  CartCoordSystem(int epsgId, int dimension, qorString abbrev1, qorString name1, int unit1, int index1,
                  qorString abbrev2, qorString name2, int unit2, int index2, qorString abbrev3, qorString name3,
                  int unit3, int index3, qorString desc);
  CartCoordSystem(const CartCoordSystem&) = default;
  CartCoordSystem& operator=(const CartCoordSystem&) = default;
  virtual ~CartCoordSystem();

  qorString toString();
  qorString toOGCWkt(qorString separator) const;
  qorString toESRIWkt(qorString separator) const;

  int epsgId = 0;
  int dimension = 0;
  CartAxis axis1;
  CartAxis axis2;
  CartAxis axis3;
  qorString desc;
};

class CRS_EXPORT CartCoordSystems {
 public:
  CartCoordSystems();
  CartCoordSystems(const CartCoordSystems&) = delete;
  CartCoordSystems& operator=(const CartCoordSystems&) = delete;
  virtual ~CartCoordSystems();

  CartCoordSystem* get(int epsgId) const { return entries_.get(epsgId); }
  // The pointer must not be null; it is stored under whatever code it carries.
  void put(CartCoordSystem* system) { entries_.put(system->epsgId, system); }
  bool exist(int epsgId) const { return entries_.exist(epsgId); }
  // Takes the entry out; it stays alive until the catalogue dies.
  bool retire(int epsgId) { return entries_.retire(epsgId); }
  const std::map<int, CartCoordSystem*>& getMap() const { return entries_.getMap(); }

 private:
  Catalogue<CartCoordSystem> entries_;
};

}  // namespace CRS
