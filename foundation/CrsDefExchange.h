// The vocabulary of the two XML files of the coordinate library: the
// coordinate-definition exchange file (document element "pelvane") and the list of
// low-distortion projections ("ldp_def"). The readers recognise an element by its
// path of element names from the root down; a path element "*" matches any one
// element. Names and paths are built when the kernel is loaded, every path after
// the names it copies, and never change.
#pragma once

#include "foundation/qorArray.h"
#include "foundation/qorExport.h"
#include "foundation/qorString.h"

namespace CRS {

// The exchange importer CRS::DefImEx derives from this: the element names, mode
// letters and log formats are its own, the paths are exported with it.
class CRS_EXPORT DefImExVocabulary {
 protected:
  static const qorString cPelvane;
  static const qorString cAttrEpsg;
  static const qorString cAttrMode;
  static const qorString cCartCoordSystemList;
  static const qorString cCartCoordSystem;
  static const qorString cCcsDim;
  static const qorString cCcsAxis1stName;
  static const qorString cCcsAxis1stAbbr;
  static const qorString cCcsAxis1stIdx;
  static const qorString cCcsAxis1stUnit;
  static const qorString cCcsAxis2ndName;
  static const qorString cCcsAxis2ndAbbr;
  static const qorString cCcsAxis2ndIdx;
  static const qorString cCcsAxis2ndUnit;
  static const qorString cCcsDesc;
  static const qorString cCrsList;
  static const qorString cCrs;
  static const qorString cCrsCartCoordSys;
  static const qorString cCrsElli;
  static const qorString cCrsMapProj;
  static const qorString cCrsPrimeMer;
  static const qorString cCrsProjConv;
  static const qorString cCrsDesc;
  static const qorString cEllipsoidList;
  static const qorString cEllipsoid;
  static const qorString cElliEqRad;
  static const qorString cElliPoleRad;
  static const qorString cElliReciFlat;
  static const qorString cElliDesc;
  static const qorString cMapProjectionList;
  static const qorString cMapProjection;
  static const qorString cMpAzimuth;
  static const qorString cMpSkew;
  static const qorString cMpLatOrigin;
  static const qorString cMpLonOrigin;
  static const qorString cMpBoundEast;
  static const qorString cMpBoundNorth;
  static const qorString cMpBoundSouth;
  static const qorString cMpBoundWest;
  static const qorString cMpFalseEasting;
  static const qorString cMpFalseNorthing;
  static const qorString cMpScale;
  static const qorString cMpDesc;
  static const qorString cPrimeMeridianList;
  static const qorString cPrimeMeridian;
  static const qorString cPmLon;
  static const qorString cPmDesc;
  static const qorString cTrList;
  static const qorString cTr;
  static const qorString cTrTransEpsgId;
  static const qorString cTrCrsSrcEpsgId;
  static const qorString cTrCrsTrgEpsgId;
  static const qorString cTrAccuracy;
  static const qorString cTrIsReversible;
  static const qorString cTrBoundEast;
  static const qorString cTrBoundNorth;
  static const qorString cTrBoundSouth;
  static const qorString cTrBoundWest;
  static const qorString cTrOp8605;
  static const qorString cTrOp8606;
  static const qorString cTrOp8607;
  static const qorString cTrOp8608;
  static const qorString cTrOp8609;
  static const qorString cTrOp8610;
  static const qorString cTrOp8611;
  static const qorString cTrOp8617;
  static const qorString cTrOp8618;
  static const qorString cTrOp8667;
  static const qorString cTrDesc;
  static const qorString cDMS;
  static const qorString cDMSH;
  static const qorString cRAD;
  static const qorString cStern;

  // Mode letters of an item; modeErr marks an item whose mode is none of the others.
  static const qorString modeCreate;
  static const qorString modeUpdate;
  static const qorString modeDelete;
  static const qorString modeErr;

  // Lines of the import log.
  static const qorString err1Fmt;
  static const qorString err2Fmt;
  static const qorString err3Fmt;
  static const qorString err4Fmt;
  static const qorString err6Fmt;

 public:
  // Cartesian coordinate systems
  static const qorArray<qorString> tCc;
  static const qorArray<qorString> tCcAxis1stAbbr;
  static const qorArray<qorString> tCcAxis1stIdx;
  static const qorArray<qorString> tCcAxis1stName;
  static const qorArray<qorString> tCcAxis1stUnit;
  static const qorArray<qorString> tCcAxis2ndAbbr;
  static const qorArray<qorString> tCcAxis2ndIdx;
  static const qorArray<qorString> tCcAxis2ndName;
  static const qorArray<qorString> tCcAxis2ndUnit;
  static const qorArray<qorString> tCcDesc;
  static const qorArray<qorString> tCcDim;
  // Coordinate systems
  static const qorArray<qorString> tCrs;
  static const qorArray<qorString> tCrsCartCoordSys;
  static const qorArray<qorString> tCrsDesc;
  static const qorArray<qorString> tCrsElli;
  static const qorArray<qorString> tCrsMapProj;
  static const qorArray<qorString> tCrsPrimeMer;
  static const qorArray<qorString> tCrsProjConv;
  // Ellipsoids
  static const qorArray<qorString> tElli;
  static const qorArray<qorString> tElliDesc;
  static const qorArray<qorString> tElliEqRad;
  static const qorArray<qorString> tElliPoleRad;
  static const qorArray<qorString> tElliReciFlat;
  // Map projections
  static const qorArray<qorString> tMp;
  static const qorArray<qorString> tMpAzim_dms;
  static const qorArray<qorString> tMpAzim_rad;
  static const qorArray<qorString> tMpBE_dmsh;
  static const qorArray<qorString> tMpBE_rad;
  static const qorArray<qorString> tMpBN_dmsh;
  static const qorArray<qorString> tMpBN_rad;
  static const qorArray<qorString> tMpBS_dmsh;
  static const qorArray<qorString> tMpBS_rad;
  static const qorArray<qorString> tMpBW_dmsh;
  static const qorArray<qorString> tMpBW_rad;
  static const qorArray<qorString> tMpDesc;
  static const qorArray<qorString> tMpFE;
  static const qorArray<qorString> tMpFN;
  static const qorArray<qorString> tMpLatOri_dmsh;
  static const qorArray<qorString> tMpLatOri_rad;
  static const qorArray<qorString> tMpLonOri_dmsh;
  static const qorArray<qorString> tMpLonOri_rad;
  static const qorArray<qorString> tMpScale;
  static const qorArray<qorString> tMpSkew_dms;
  static const qorArray<qorString> tMpSkew_rad;
  // Prime meridians
  static const qorArray<qorString> tPm;
  static const qorArray<qorString> tPmDesc;
  static const qorArray<qorString> tPmLon_dmsh;
  static const qorArray<qorString> tPmLon_rad;
  // Datum transformations
  static const qorArray<qorString> tTrAccuracy;
  static const qorArray<qorString> tTrBoundEast_dmsh;
  static const qorArray<qorString> tTrBoundEast_rad;
  static const qorArray<qorString> tTrBoundNorth_dmsh;
  static const qorArray<qorString> tTrBoundNorth_rad;
  static const qorArray<qorString> tTrBoundSouth_dmsh;
  static const qorArray<qorString> tTrBoundSouth_rad;
  static const qorArray<qorString> tTrBoundWest_dmsh;
  static const qorArray<qorString> tTrBoundWest_rad;
  static const qorArray<qorString> tTrCrsSrcEpsgId;
  static const qorArray<qorString> tTrCrsTrgEpsgId;
  static const qorArray<qorString> tTrDesc;
  static const qorArray<qorString> tTrIsReversible;
  static const qorArray<qorString> tTrOp8605;
  static const qorArray<qorString> tTrOp8606;
  static const qorArray<qorString> tTrOp8607;
  static const qorArray<qorString> tTrOp8608;
  static const qorArray<qorString> tTrOp8609;
  static const qorArray<qorString> tTrOp8610;
  static const qorArray<qorString> tTrOp8611;
  static const qorArray<qorString> tTrOp8617;
  static const qorArray<qorString> tTrOp8618;
  static const qorArray<qorString> tTrOp8667;
  static const qorArray<qorString> tTrTransEpsgId;
  static const qorArray<qorString> tTwParam;
};

// The list of low-distortion projections: the names its reader and its writer use,
// and the reader's paths.
class CRS_EXPORT LdpListVocabulary {
 public:
  static const qorString cLdpDef;
  static const qorString cLdpDesc;
  static const qorString cLdpList;
  static const qorString cLdp;
  static const qorString cLdpAttrVersion;
  static const qorString cLdpAttrId;
  static const qorString cLdpAbbrev;
  static const qorString cLdpDatumEpsg;
  static const qorString cLdpElliEpsg;
  static const qorString cLdpPrimeMerEpsg;
  static const qorString cLdpProjConvEpsg;
  static const qorString cLdpUnitEpsg;
  static const qorString cLdpLatOrigin;
  static const qorString cLdpLonOrigin;
  static const qorString cLdpParNorth;
  static const qorString cLdpParSouth;
  static const qorString cLdpAzimuth;
  static const qorString cLdpSkew;
  static const qorString cLdpLatMin;
  static const qorString cLdpLatMax;
  static const qorString cLdpLonMin;
  static const qorString cLdpLonMax;
  static const qorString cLdpFalseEasting;
  static const qorString cLdpFalseNorthing;
  static const qorString cLdpScale;
  static const qorString cLdpRatio;
  static const qorString cLdpAngle;
  static const qorString cLdpAngleDeg;
  static const qorString cLdpDeg;
  static const qorString cLdpMin;
  static const qorString cLdpSec;
  static const qorString cLdpAngleRad;
  static const qorString cLdpHemLat;
  static const qorString cLdpHemLon;
  static const qorString cLdpStern;

  static const qorArray<qorString> tLdp;
  static const qorArray<qorString> tLdpAbbrev;
  static const qorArray<qorString> tLdpAzimuth;
  static const qorArray<qorString> tLdpDatumEpsg;
  static const qorArray<qorString> tLdpDesc;
  static const qorArray<qorString> tLdpElliEpsg;
  static const qorArray<qorString> tLdpFE;
  static const qorArray<qorString> tLdpFN;
  static const qorArray<qorString> tLdpLatMax;
  static const qorArray<qorString> tLdpLatMin;
  static const qorArray<qorString> tLdpLatOri;
  static const qorArray<qorString> tLdpLonMax;
  static const qorArray<qorString> tLdpLonMin;
  static const qorArray<qorString> tLdpLonOri;
  static const qorArray<qorString> tLdpParNorth;
  static const qorArray<qorString> tLdpParSouth;
  static const qorArray<qorString> tLdpPrimeMerEpsg;
  static const qorArray<qorString> tLdpProjConvEpsg;
  static const qorArray<qorString> tLdpRatio;
  static const qorArray<qorString> tLdpScale;
  static const qorArray<qorString> tLdpSkew;
  static const qorArray<qorString> tLdpUnitEpsg;
  static const qorArray<qorString> tLdpAngleDeg;
  static const qorArray<qorString> tLdpAngleRad;
  static const qorArray<qorString> tLdpAngleDegDeg;
  static const qorArray<qorString> tLdpHemLat;
  static const qorArray<qorString> tLdpHemLon;
  static const qorArray<qorString> tLdpAngleDegMin;
  static const qorArray<qorString> tLdpAngleDegSec;
  static const qorArray<qorString> tLdpDef;
  static const qorArray<qorString> tLdpDefDesc;
  static const qorArray<qorString> tLdpList;
};

}  // namespace CRS
