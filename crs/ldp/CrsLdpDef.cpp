#include "crs/ldp/CrsLdpDef.h"

#include "crs/ldp/Ldp.h"
#include "crs/math/CrsMath.h"

namespace CRS {

namespace {

// Seconds of a record's degree form are written with this many decimals before the
// text is read back.
constexpr int cRecordSecondsDecimals = 5;

// A degree form goes through its text, so that the hemisphere is applied (and a letter
// that is not one of the two gives 0); a radian value is taken as it is.
double hemToRad(const AngleHem* angle, double (*read)(qorString)) {
  if (!angle || !angle->angle) return 0.0;
  const AngleDeg* dms = angle->angle->dms;
  if (!dms) return angle->angle->rad;
  return read(CrsMath::conv_DMSH_To_DmshStr(dms->deg, dms->min, dms->sec, angle->hem, cRecordSecondsDecimals));
}

}  // namespace

CrsLdpDef::CrsLdpDef() = default;

CrsLdpDef::CrsLdpDef(int id, const Ldp* record) : id_(id) {
  if (!record) return;
  abbrev_ = record->getAbbrev();
  elliEpsgId_ = record->getElliEpsg();
  projConvEpsgId_ = record->getProjConvEpsg();
  primeMeridianId_ = record->getPrimeMerEpsg();
  lat_.rad = cnvLatToRad(record->getLatOrigin());
  lon_.rad = cnvLonToRad(record->getLonOrigin());
  parNorth_.rad = cnvLatToRad(record->getParNorth());
  parSouth_.rad = cnvLatToRad(record->getParSouth());
  skew_.rad = cnvAngleRad(record->getSkew());
  azimuth_.rad = cnvAngleRad(record->getAzimuth());
  ratio_ = record->getRatio();
  scale_ = record->getScale();
  falseEasting_ = record->getFalseEasting();
  falseNorthing_ = record->getFalseNorthing();
  desc_ = record->getDesc();
}

CrsLdpDef::~CrsLdpDef() = default;

double CrsLdpDef::cnvLatToRad(const AngleHem* angle) { return hemToRad(angle, CrsMath::conv_LatDMSH_To_Rad); }

double CrsLdpDef::cnvLonToRad(const AngleHem* angle) { return hemToRad(angle, CrsMath::conv_LonDMSH_To_Rad); }

// Minutes and seconds are added to the degrees whatever their sign.
double CrsLdpDef::cnvAngleRad(const Angle* angle) {
  if (!angle) return 0.0;
  if (const AngleDeg* dms = angle->dms) return CrsMath::conv_DMS_To_Rad(dms->deg, dms->min, dms->sec);
  return angle->rad;
}

CrsLdpDef::operator qorString() const {
  qorString text;
  text.Format(L" [CRS::CrsLdpDef ID=%d, EL=%d, PC=%d, LAT=%10.8f, LON=%10.8f, REM=%s ] ", id_, elliEpsgId_,
              projConvEpsgId_, lat_.calc, lon_.calc, static_cast<const wchar_t*>(desc_));
  return text;
}

}  // namespace CRS
