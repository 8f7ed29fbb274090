// The local coordinate system of a run of system 0: a low-distortion
// transverse Mercator over the project area, paired with the project CRS.
#include <cmath>
#include <memory>

#include "crs/catalogue/CrsDef.h"
#include "crs/ldp/CrsLdp.h"
#include "crs/ldp/CrsLdpDef.h"
#include "crs/math/CrsMath.h"
#include "geotrans/GeoTrans.h"
#include "geotrans/ModelCoordSystem.h"

namespace {

constexpr int kLocalDefinitionId = 1;
constexpr const char* kLocalAbbrev = "Brennik-LDP";
constexpr const char* kNotSet = "LDP-Definition konnte nicht gesetzt werden.";

// Half of the next power of ten above the extent; 0 for an empty extent.
double falseOrigin(double extent) {
  if (!(extent > 0.0)) return 0.0;
  return 0.5 * std::pow(10.0, std::floor(std::log10(extent)) + 1.0);
}

}  // namespace

bool TGeoTrans::SetLocalCrsParams(int crsEpsg, double lat, double lon, double falseEasting, double falseNorthing,
                                  double height) {
  if (system != gtLocalCrs) {
    lastError = L"aktuelle Transformation ist kein CrsLCrs";
    return false;
  }
  if (!localCrsEngine) {
    lastError = L"LDP-Definition konnte nicht hinzugefügt werden.";
    return false;
  }
  // A code the catalogue lacks has no ellipsoid or method to build from.
  const CRS::CrsDef* project = localCrsEngine->getCrsDefs()->get(crsEpsg);
  if (!project) {
    lastError = L"CRS-Code konnte nicht gesetzt werden.";
    return false;
  }
  const qorString latText = CrsMath::conv_LatRad_To_DmshStr(lat, 1);
  const double scale = localCrsEngine->calc_Scale(project->getEllipsoidID(), project->getProjConvID(), latText, height);
  // Only a transverse Mercator has a scale here; scale 0 would send every
  // point onto the false origin, so nothing is registered or recorded.
  if (!(scale > 0.0)) {
    lastError = kNotSet;
    return false;
  }

  auto definition = std::make_unique<CRS::CrsLdpDef>();
  definition->setId(kLocalDefinitionId);
  definition->setElliEpsgId(project->getEllipsoidID());
  definition->setProjConvEpsgId(project->getProjConvID());
  definition->setPrimeMeridianId(project->getPrimeMeridianID());
  definition->setLatRad(lat);
  definition->setLonRad(lon);
  definition->setFalseEasting(falseEasting);
  definition->setFalseNorthing(falseNorthing);
  definition->setScale(scale);
  definition->setAbbrev(kLocalAbbrev);

  // A second call replaces the first definition and its pairing rather than
  // pairing the new CRS with the old parameters.
  if (localCrsEngine->ldpDefExist(kLocalDefinitionId)) {
    localCrsEngine->ldpDefDelete(kLocalDefinitionId);
    localCrsEngine->clearCrsList();
  }
  if (localCrsEngine->ldpDefAdd(definition.get())) definition.release();
  if (!localCrsEngine->setLdpDefIntern(kLocalDefinitionId)) {
    lastError = kNotSet;
    return false;
  }
  if (!localCrsEngine->addCrs(crsEpsg)) {
    lastError = L"CRS-Code konnte nicht gesetzt werden.";
    return false;
  }
  if (document) _ModelSetCoordSystem(document, crsEpsg);
  localCrsEngine->setCrsFixId(crsEpsg);
  localProjectEpsg = crsEpsg;
  return true;
}

bool TGeoTrans::CalcLocalCrsProposal(int crsEpsg, double minX, double minY, double maxX, double maxY, double& lat,
                                     double& lon, double& falseEasting, double& falseNorthing) {
  if (system != gtLocalCrs) {
    lastError = L"aktuelle Transformation ist kein Local CRS";
    return false;
  }
  if (!localCrsEngine) return false;
  const CRS::DoubleArray centre = localCrsEngine->calcCenterMeridianRad(crsEpsg, minX, minY, crsEpsg, maxX, maxY);
  if (centre.GetCount() < 2) {
    lastError = L"keine Parameter ermittelt";
    return false;
  }
  lat = centre[0];
  lon = centre[1];
  falseEasting = falseOrigin(maxX - minX);
  falseNorthing = falseOrigin(maxY - minY);
  return true;
}

bool SetLocalCrsParams(TGeoTrans* run, int crsEpsg, double lat, double lon, double falseEasting, double falseNorthing,
                       double height) {
  return run && run->SetLocalCrsParams(crsEpsg, lat, lon, falseEasting, falseNorthing, height);
}
