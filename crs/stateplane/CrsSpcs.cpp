/*
 * The source and target calls share helpers that work on whichever Side they are given, so both
 * sides follow the same rules. A system has to be picked by name before a zone is picked by
 * number, because the number is looked up inside the chosen system. The system and zone pointers
 * held and handed out belong to the catalogue and end with this object.
 */
#include "crs/stateplane/CrsSpcs.h"

#include "crs/catalogue/CrsDef.h"

namespace CRS {

CrsSpcs::CrsSpcs() : spcsDefs_(new SpcsDefs) {}

CrsSpcs::~CrsSpcs() { delete spcsDefs_; }

DoubleArray CrsSpcs::doTrans(double, double) const { return DoubleArray(); }

DoubleArray CrsSpcs::doTransInv(double, double) const { return DoubleArray(); }

CrsDefs* CrsSpcs::getCrsDefs() const { return nullptr; }

qorString CrsSpcs::getVersion() const { return CrsDefs::versionText(); }

// The result of the lookup replaces the old choice even when it fails: an unknown name leaves the
// side without a system and gives 0.
unsigned char CrsSpcs::initSpcs(Side& side, qorString name) {
  side.spcs = spcsDefs_->getSpcsDef(name);
  return side.spcs ? 1 : 0;
}

// Without a system the zone is left untouched and the answer is 0. With one, an unknown number
// sets the zone to null, which also gives 0.
unsigned char CrsSpcs::initZone(Side& side, int id) {
  if (side.spcs) side.zone = side.spcs->getZone(id);
  return isZoneInitOK(side);
}

unsigned char CrsSpcs::isZoneInitOK(const Side& side) { return side.spcs && side.zone ? 1 : 0; }

qorString CrsSpcs::getSpcsName(const Side& side) { return side.spcs ? side.spcs->getSpcsName() : qorString(); }

qorArray<qorString> CrsSpcs::getZoneAbbrevList(const Side& side) {
  return side.spcs ? side.spcs->getZoneAbbrevList() : qorArray<qorString>();
}

ZoneDef* CrsSpcs::getZone(const Side& side, qorString abbrev) {
  return side.spcs ? side.spcs->getZone(abbrev) : nullptr;
}

unsigned char CrsSpcs::initSrcSpcs(qorString name) { return initSpcs(src_, name); }
unsigned char CrsSpcs::initSrcZone(int id) { return initZone(src_, id); }
unsigned char CrsSpcs::isSrcSpcsInitOK() const { return src_.spcs ? 1 : 0; }
unsigned char CrsSpcs::isSrcZoneInitOK() const { return isZoneInitOK(src_); }
unsigned char CrsSpcs::isSrcInitOK() const { return isZoneInitOK(src_); }
qorString CrsSpcs::getSrcSpcsName() const { return getSpcsName(src_); }
qorArray<qorString> CrsSpcs::getZoneAbbrevListOfSrcSpcsDef() const { return getZoneAbbrevList(src_); }
ZoneDef* CrsSpcs::getSrcZone(qorString abbrev) const { return getZone(src_, abbrev); }

unsigned char CrsSpcs::initTrgSpcs(qorString name) { return initSpcs(trg_, name); }
unsigned char CrsSpcs::initTrgZone(int id) { return initZone(trg_, id); }
unsigned char CrsSpcs::isTrgSpcsInitOK() const { return trg_.spcs ? 1 : 0; }
unsigned char CrsSpcs::isTrgZoneInitOK() const { return isZoneInitOK(trg_); }
unsigned char CrsSpcs::isTrgInitOK() const { return isZoneInitOK(trg_); }
qorString CrsSpcs::getTrgSpcsName() const { return getSpcsName(trg_); }
qorArray<qorString> CrsSpcs::getZoneAbbrevListOfTrgSpcsDef() const { return getZoneAbbrevList(trg_); }
ZoneDef* CrsSpcs::getTrgZone(qorString abbrev) const { return getZone(trg_, abbrev); }

unsigned char CrsSpcs::isInitOK() const {
  if (!src_.spcs || !trg_.spcs) return 0;
  // Comparing pointers is enough, since both sides choose from one catalogue that holds a single
  // object per system. SPCS83 on both sides gives 1 with two different zones and 0 with the same
  // one.
  return src_.spcs == trg_.spcs && src_.zone == trg_.zone ? 0 : 1;
}

qorArray<qorString> CrsSpcs::getListOfSpcsName() const { return spcsDefs_->getListOfSpcsName(); }

}  // namespace CRS
