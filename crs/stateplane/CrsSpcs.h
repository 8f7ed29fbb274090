// The transformation front of the State Plane systems: a source and a target system with
// a zone each, chosen from the object's own catalogue. It converts no coordinates; both
// conversions answer the front's empty array. Not copied: the choices point into the
// catalogue the object owns.
#pragma once

#include "crs/projection/AbstractCrsTrans.h"
#include "crs/stateplane/SpcsDef.h"

namespace CRS {

class CRS_EXPORT CrsSpcs : public AbstractCrsTrans {
 public:
  CrsSpcs();
  CrsSpcs(const CrsSpcs&) = delete;
  CrsSpcs& operator=(const CrsSpcs&) = delete;
  ~CrsSpcs() override;

  DoubleArray doTrans(double x, double y) const override;
  DoubleArray doTransInv(double x, double y) const override;
  CrsDefs* getCrsDefs() const override;
  qorString getVersion() const override;

  unsigned char initSrcSpcs(qorString name);
  unsigned char initSrcZone(int id);
  unsigned char isSrcSpcsInitOK() const;
  unsigned char isSrcZoneInitOK() const;
  unsigned char isSrcInitOK() const;
  qorString getSrcSpcsName() const;
  qorArray<qorString> getZoneAbbrevListOfSrcSpcsDef() const;
  ZoneDef* getSrcZone(qorString abbrev) const;

  unsigned char initTrgSpcs(qorString name);
  unsigned char initTrgZone(int id);
  unsigned char isTrgSpcsInitOK() const;
  unsigned char isTrgZoneInitOK() const;
  unsigned char isTrgInitOK() const;
  qorString getTrgSpcsName() const;
  qorArray<qorString> getZoneAbbrevListOfTrgSpcsDef() const;
  ZoneDef* getTrgZone(qorString abbrev) const;

  // Both systems chosen, and not the same system with the same zone.
  unsigned char isInitOK() const;
  qorArray<qorString> getListOfSpcsName() const;

 private:
  // The choice of one side; source and target behave alike.
  struct Side {
    SpcsDef* spcs = nullptr;
    ZoneDef* zone = nullptr;
  };
  unsigned char initSpcs(Side& side, qorString name);
  static unsigned char initZone(Side& side, int id);
  static unsigned char isZoneInitOK(const Side& side);
  static qorString getSpcsName(const Side& side);
  static qorArray<qorString> getZoneAbbrevList(const Side& side);
  static ZoneDef* getZone(const Side& side, qorString abbrev);

  Side src_;
  Side trg_;
  SpcsDefs* spcsDefs_;
};

}  // namespace CRS
