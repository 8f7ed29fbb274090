// Datum transformations as the EPSG dataset describes them, and their catalogue,
// which turns a definition into a working method with its parameters.
#pragma once

#include <map>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "crs/catalogue/Catalogue.h"
#include "crs/datum/AbstractTrans.h"

namespace CRS {

class AbstractParam;
class CrsDefs;
class OmTransFactory;

class CRS_EXPORT TransDef {
 public:
  TransDef();
  // A negative code stands for the reverse of the transformation with the positive one.
  TransDef(int code, int source, int target, int method, double accuracy, double west, double east, double south,
           double north, bool reversible, const qorString& description);
  TransDef(const TransDef&) = delete;
  TransDef& operator=(const TransDef&) = delete;
  virtual ~TransDef();

  int getEpsgId() const { return code_; }
  void setEpsgId(int code) { code_ = code; }
  int getCrsSrcEpsgId() const { return source_; }
  void setCrsSrcEpsgId(int code) { source_ = code; }
  int getCrsTrgEpsgId() const { return target_; }
  void setCrsTrgEpsgId(int code) { target_ = code; }
  int getTransOmEpsgId() const { return method_; }
  void setTransOmEpsgId(int code) { method_ = code; }
  double getAccuracy() const { return accuracy_; }
  void setAccuracy(double metres) { accuracy_ = metres; }
  double getBoundWest() const { return west_; }
  void setBoundWest(double v) { west_ = v; }
  double getBoundEast() const { return east_; }
  void setBoundEast(double v) { east_ = v; }
  double getBoundSouth() const { return south_; }
  void setBoundSouth(double v) { south_ = v; }
  double getBoundNorth() const { return north_; }
  void setBoundNorth(double v) { north_ = v; }
  bool isReversible() const { return reversible_; }
  void setReversible(bool reversible) { reversible_ = reversible; }
  qorString getDesc() const { return desc_; }
  void setDesc(const qorString& desc) { desc_ = desc; }

  // Stores the parameter under its code; the definition owns it from then on. An
  // object it replaces stays alive until the definition's parameters are cleared.
  void putParam(AbstractParam* param);
  void putParams(ParamArray& params);
  void clearParams();
  ParamArray getParamList() const;
  // The parameter of the code; a new "User Defined" one of value 0 when there is none.
  AbstractParam* getParam(int code);
  const std::map<int, AbstractParam*>& getParamMap() const { return params_.getMap(); }

  // The method object's answers; empty, or TDT_UNDEF, without a method object.
  DoubleArray doTrans(DoubleArray& point);
  DoubleArray doReverse(DoubleArray& point);
  // The same without arrays: the point is moved in place; false where those give no
  // three values.
  bool doTransInPlace(double& x, double& y, double& z);
  bool doReverseInPlace(double& x, double& y, double& z);
  int getTransDataType() const;

 private:
  friend class TransDefs;
  void setMethod(AbstractTrans* method);

  int code_ = 0;
  int source_ = 0;
  int target_ = 0;
  int method_ = 0;
  AbstractTrans* methodObject_ = nullptr;
  bool reversible_ = false;
  double accuracy_ = 0.0;
  double west_ = 0.0, east_ = 0.0, south_ = 0.0, north_ = 0.0;
  qorString desc_;
  Catalogue<AbstractParam> params_;
};

class CRS_EXPORT TransDefs {
 public:
  explicit TransDefs(CrsDefs* crsDefs);
  TransDefs(const TransDefs&) = delete;
  TransDefs& operator=(const TransDefs&) = delete;
  virtual ~TransDefs();

  void put(TransDef* definition);
  // The definition with a fresh method object holding its current parameters; null
  // without a definition or for a method the factory does not know.
  TransDef* get(int code);
  bool exist(int code) const { return definitions_.exist(code); }
  // Takes the entry out; it stays alive until the catalogue dies.
  bool retire(int code) { return definitions_.retire(code); }
  const std::map<int, TransDef*>& getTransDefMap() const { return definitions_.getMap(); }
  bool isOK(int code) const;

 private:
  Catalogue<TransDef> definitions_;
  CrsDefs* crsDefs_;
  OmTransFactory* factory_;
};

// The built-in definitions: a constructor each.
#define CRS_BUILT_IN_TRANS_DEF(ClassName)        \
  class CRS_EXPORT ClassName : public TransDef { \
   public:                                       \
    ClassName();                                 \
  };
CRS_BUILT_IN_TRANS_DEF(P1024_MGI_to_ETRS89_4)
CRS_BUILT_IN_TRANS_DEF(P1194_MGI_to_WGS84_8)
CRS_BUILT_IN_TRANS_DEF(P1309_DHDN_to_ETRS89_1)
CRS_BUILT_IN_TRANS_DEF(P1618_MGI_to_WGS84_3)
CRS_BUILT_IN_TRANS_DEF(P1619_MGI_to_ETRS_1)
CRS_BUILT_IN_TRANS_DEF(P1780_DHDN_to_ETRS89_5)
CRS_BUILT_IN_TRANS_DEF(P5826_DB_REF_to_ETRS89_1)
#undef CRS_BUILT_IN_TRANS_DEF

// No exported members.
class P5826_ETRS89_to_DB_REF_1 : public TransDef {
 public:
  P5826_ETRS89_to_DB_REF_1();
};

}  // namespace CRS
