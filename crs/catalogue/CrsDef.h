// Coordinate reference systems described by EPSG codes, and the CRS catalogue that
// owns the element catalogues those codes resolve in.
#pragma once

#include <map>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "crs/catalogue/Catalogue.h"

namespace CRS {

class CartCoordSystems;
class Ellipsoids;
class MapProjections;
class PrimeMeridians;
class ProjConvFactory;
class Units;

class CRS_EXPORT CrsDef {
 public:
  CrsDef();
  explicit CrsDef(int epsgId);
  CrsDef(int epsgId, int mapProjId, int projConvId, int ellipsoidId, int primeMeridianId, int coordSysId,
         qorString desc);
  CrsDef(const CrsDef&) = default;
  CrsDef& operator=(const CrsDef&) = default;
  virtual ~CrsDef();

  int getEpsgId() const { return epsgId_; }
  void setEpsgId(int id) { epsgId_ = id; }
  int getMapProjID() const { return mapProjId_; }
  void setMapProjID(int id) { mapProjId_ = id; }
  int getProjConvID() const { return projConvId_; }
  void setProjConvID(int id) { projConvId_ = id; }
  int getEllipsoidID() const { return ellipsoidId_; }
  void setEllipsoidID(int id) { ellipsoidId_ = id; }
  int getPrimeMeridianID() const { return primeMeridianId_; }
  void setPrimeMeridianID(int id) { primeMeridianId_ = id; }
  int getCoordSysID() const { return coordSysId_; }
  void setCoordSysID(int id) { coordSysId_ = id; }
  const qorString& getDesc() const { return desc_; }
  void setDesc(const qorString& desc) { desc_ = desc; }

  qorString toString() const;
  qorString toOGCWkt(qorString separator) const;
  qorString toESRIWkt(qorString separator) const;
  // The German surveying authorities' code of the system; empty when it has none.
  qorString toAdvString() const;

 private:
  int epsgId_ = 0;
  int mapProjId_ = 0;
  int projConvId_ = 0;
  int ellipsoidId_ = 0;
  int primeMeridianId_ = 0;
  int coordSysId_ = 0;
  qorString desc_;
};

using CrsDefArray = qorArray<CrsDef*, qorArrayMemCopy<CrsDef*>>;
using ConstCrsDefArray = qorArray<const CrsDef*, qorArrayMemCopy<const CrsDef*>>;

class CRS_EXPORT CrsDefs {
 public:
  static const int VERS_MAJOR;
  static const int VERS_MINOR;
  static const int VERS_REVISION;
  static const qorString BUILD_SVN_REVISION;
  static const qorString BUILD_SVN_DATE;

  CrsDefs();
  CrsDefs(const CrsDefs&) = delete;
  CrsDefs& operator=(const CrsDefs&) = delete;
  virtual ~CrsDefs();

  CrsDef* get(int epsgId) const { return definitions_.get(epsgId); }
  bool exist(int epsgId) const { return definitions_.exist(epsgId); }
  unsigned long long changes() const { return definitions_.changes(); }
  // Takes the entry out; it stays alive until the catalogue dies.
  bool retire(int epsgId) { return definitions_.retire(epsgId); }
  // Refuses null and code 0; replaces a definition of the same code.
  bool put(CrsDef* definition);
  bool remove(int epsgId) { return definitions_.remove(epsgId); }
  const std::map<int, CrsDef*>& getMap() const { return definitions_.getMap(); }

  CartCoordSystems* getCartCoordSystems() const { return coordSystems_; }
  Ellipsoids* getEllipsoids() const { return ellipsoids_; }
  MapProjections* getMapProjections() const { return mapProjections_; }
  PrimeMeridians* getPrimeMeridians() const { return primeMeridians_; }
  ProjConvFactory* getProjConvFactory() const { return factory_; }
  Units* getUnits() const { return units_; }

  // Systems of the method and ellipsoid, and of the map projection unless it is 0.
  IntArray getEquivalentToCrs(int projConvId, int ellipsoidId, int mapProjId) const;
  // Systems whose area holds a point of a 0.1 degree grid over the rectangle (radians).
  IntArray getPossibleCrs(int projConvId, int ellipsoidId, double latFrom, double latTo, double lonFrom,
                          double lonTo) const;
  ConstCrsDefArray getPossibleCrs(int projConvId, int ellipsoidId) const;
  ConstCrsDefArray getPossibleCrsByElli(int ellipsoidId) const;
  IntArray getCrsEpsgIDsByMapEpsgIDs(IntArray mapProjIds) const;
  // All five codes of the definition resolve.
  bool isOK(int epsgId) const;

  void print(int epsgId);
  void printAll();
  qorString getVersion() const;
  // The same text without a catalogue: it depends on the build only.
  static qorString versionText();

 private:
  CartCoordSystems* coordSystems_;
  Ellipsoids* ellipsoids_;
  MapProjections* mapProjections_;
  PrimeMeridians* primeMeridians_;
  ProjConvFactory* factory_;
  Units* units_;
  Catalogue<CrsDef> definitions_;
};

}  // namespace CRS
