// The reference system of the cadastral data against the drawing's project
// system: the transformations between them and the Gauss-Krueger strip offset.
#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/CrsNameTables.h"
#include "elements/ModelFunctions.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "geotrans/GeoTrans.h"
#include "nas/adapter/AdvCrsInfo.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/controller/Nas.h"
#include "platform/acad/Documents.h"
#include "platform/win/Sound.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"

namespace {

// The EPSG codes of the AdV systems: UTM zones of ETRS89 and the 3-degree
// Gauss-Krueger strips of the German datums.
struct StripCode {
  // A pointer, so that the table holds only addresses at start-up and the strings, which are
  // defined elsewhere, are read no earlier than the first lookup.
  const qorString* datum;
  int strip;
  int epsg;
};
// Codes are not unique: RD83 and PD83 share 3398 for strip 4 and 3399 for strip 5. The lookup must
// therefore go from datum and strip to the code, never back.
const StripCode kStripCodes[] = {
    {&CRS::cCrsWordDHDN, 2, 31466}, {&CRS::cCrsWordDHDN, 3, 31467}, {&CRS::cCrsWordDHDN, 4, 31468},
    {&CRS::cCrsWordDHDN, 5, 31469}, {&CRS::cCrsWord4283, 4, 2398},  {&CRS::cCrsWord4283, 5, 2399},
    {&CRS::cCrsWordRD83, 4, 3398},  {&CRS::cCrsWordRD83, 5, 3399},  {&CRS::cCrsWordPD83, 4, 3398},
    {&CRS::cCrsWordPD83, 5, 3399},
};

// Shown once per process: the operator is told once where to complete it.
bool projectHintShown = false;

// The strip number stands in the millions of a Gauss-Krueger easting: 3500000 in strip 3 is 500000
// once 3 * 1000000 is taken off.
constexpr double kStripOffset = 1000000.0;

}  // namespace

// Turns the name of a cadastral system into an EPSG code in two steps: a candidate from zone or
// strip, then a check against the catalogue. Whenever either step yields nothing, the project's
// own code is returned, which CheckAlkisCrs reads as "no transformation needed". The zone and
// strip outputs are set in any case.
void TNas::ParseAlkisCrs(const qorString& alkisName, int projectCode, int& alkisCode, bool& isUtm, int& utmZone,
                         bool& isGk, int& gkStrip) {
  alkisCode = projectCode;
  NAS::AdvCrsInfo info;
  info.parse(alkisName);
  isUtm = info.isUTM;
  utmZone = info.utmZone;
  isGk = info.is3Gk;
  gkStrip = info.gkStreifen;
  // Zone 32 gives 25832. Zones outside 31 to 33 keep the project code.
  if (info.isUTM && info.utmZone >= 31 && info.utmZone <= 33) alkisCode = 25800 + info.utmZone;
  if (info.is3Gk) {
    for (const StripCode& code : kStripCodes)
      if (info.geodDatum == *code.datum && info.gkStreifen == code.strip) {
        alkisCode = code.epsg;
        break;
      }
  }
  const CRS::CrsDefs catalogue;
  const CRS::CrsDef* definition = catalogue.get(alkisCode);
  // The candidate stands only if ellipsoid and projection agree with those parsed from the name.
  if (!definition || definition->getEllipsoidID() != info.epsgElli || definition->getProjConvID() != info.epsgProj)
    alkisCode = projectCode;
}

// Rebuilds both transformations for the given system and the drawing's current project system;
// TransformPoint depends on its results. It has to run again when either system changes.
void TNas::CheckAlkisCrs(const qorString& alkisName) {
  acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
  projectCrsCode_ = database ? _ModelGetCoordSystem(database) : 0;
  dataCrsName_ = alkisName;
  ParseAlkisCrs(alkisName, projectCrsCode_, dataCrsCode_, dataCrsIsUtm_, dataUtmZone_, dataCrsIsGk_, dataGkStrip_);
  // A code below 1 means the project has no system set, and then nothing is transformed.
  const bool needed = projectCrsCode_ >= 1 && projectCrsCode_ != dataCrsCode_;
  delete dataTransform_;
  dataTransform_ = nullptr;
  delete localCrsTransform_;
  localCrsTransform_ = nullptr;
  if (needed) {
    auto* conversion = new TGeoTrans(document_, gtProjConv, qorString());
    // On a common ellipsoid a change of projection is enough; different ellipsoids need a datum
    // shift through an NTv2 grid.
    const int alkisEllipsoid = conversion->GetCrsEllipsoid(dataCrsCode_);
    if (alkisEllipsoid == conversion->GetCrsEllipsoid(projectCrsCode_)) {
      conversion->SetProjUmfParams(dataCrsCode_, projectCrsCode_);
      dataTransform_ = conversion;
    } else {
      delete conversion;
      // The grid is found from the project's country, region and grid file, each lookup building
      // on the one before. If one of them fails, the object is deleted and dataTransform_ stays
      // null.
      auto* grid = new TGeoTrans(document_, gtNTv2, _GetNTv2Dir());
      const qorString country = database ? _ModelGetCoordCountry(database) : qorString();
      const qorString region = database ? _ModelGetCoordRegion(database) : qorString();
      const qorString gridFile = database ? _ModelGetCoordGridFile(database) : qorString();
      const int countryIndex = grid->FindNTv2Country(country);
      const int part = grid->FindNTv2CountryPart(country, region);
      const qorString partKey = grid->GetNTv2CountryPartItem(countryIndex, part);
      const int table = grid->FindNTv2CountryPartTable(country, partKey, gridFile);
      if (countryIndex >= 0 && part >= 0 && table >= 0 &&
          grid->SetNTv2System(countryIndex, part, table, dataCrsCode_, projectCrsCode_))
        dataTransform_ = grid;
      else
        delete grid;
    }
  }
  // Reached when no grid fits. The line in the text window appears every time, and the return also
  // skips the local system below.
  if (needed && !dataTransform_) {
    qorString alkis, project, message;
    alkis.Format(L"EPSG: %d", dataCrsCode_);
    project.Format(L"EPSG: %d", projectCrsCode_);
    message.Format(L"Mit dem ALKIS-Koordinatensystem <%s> ist eine korrekte Darstellung im "
                   L"Projektkoordinatensystem <%s> nicht möglich.",
                   static_cast<const wchar_t*>(alkis), static_cast<const wchar_t*>(project));
    _PrintMessage(message);
    if (!projectHintShown) {
      projectHintShown = true;
      win::MessageBoxW(_GetAppFrameWindow(),
                       L"Das Koordinatensystem des Projektes muß mit Hilfe der \"Projekteigenschaften\" "
                       L"vollständig festgelegt werden.",
                       L"Information", win::MB_OK | win::MB_TASKMODAL | win::MB_SETFOREGROUND);
    }
    return;
  }
  if (database && _ModelIsLocalCrs(database) && document_ && qorDataManager::HasDocData(document_)) {
    std::int32_t code = 0;
    double lat = 0, lon = 0, falseEasting = 0, falseNorthing = 0, last = 0;
    qorDataManager::GetDocData(document_)->GetTransLCrsParams(code, lat, lon, falseEasting, falseNorthing, last);
    // Replaces the project code only now, after the data transformation was chosen and set up with
    // the former one.
    projectCrsCode_ = code;
    localCrsTransform_ = new TGeoTrans(document_, gtLocalCrs, qorString());
    localCrsTransform_->SetLocalCrsParams(code, lat, lon, falseEasting, falseNorthing, last);
  }
}

// Without an adapter or manager an empty name is passed on, so the stored state is still renewed
// rather than left over from another database.
void TNas::CheckDatabaseCrs() {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  NAS::NdaCrsMan* manager = adapter ? adapter->getCrsMan() : nullptr;
  CheckAlkisCrs(manager ? manager->getDatabaseCrs() : qorString());
}

// The strip offset belongs to the cadastral side of the chain: it is added
// before the forward transformations and taken off after the inverse ones,
// so that the transformations always see eastings with the strip number.
bool TNas::TransformPoint(double& x, double& y, bool toAlkis) {
  // A Gauss-Krueger system needs the offset even when no transformation exists, hence the third
  // condition.
  if (!dataTransform_ && !localCrsTransform_ && !dataCrsIsGk_) return true;
  const double offset = dataCrsIsGk_ ? dataGkStrip_ * kStripOffset : 0.0;
  // A failed step does not stop the chain: the call stands before "&& ok", so later steps still
  // run and x and y are changed even when false is returned.
  bool ok = true;
  if (toAlkis) {
    if (localCrsTransform_) ok = localCrsTransform_->TransformPoint(x, y, true) && ok;
    if (dataTransform_) ok = dataTransform_->TransformPoint(x, y, true) && ok;
    x -= offset;
  } else {
    // In strip 3 a stored easting of 500000 enters the transformations as 3500000.
    x += offset;
    if (dataTransform_) ok = dataTransform_->TransformPoint(x, y, false) && ok;
    if (localCrsTransform_) ok = localCrsTransform_->TransformPoint(x, y, false) && ok;
  }
  return ok;
}

// Leaves a state in which TransformPoint returns points unchanged, until CheckAlkisCrs fills it
// again; -1 marks the codes, zone and strip as unknown.
void TNas::ResetCrsTransformation() {
  delete dataTransform_;
  dataTransform_ = nullptr;
  delete localCrsTransform_;
  localCrsTransform_ = nullptr;
  dataCrsName_.Empty();
  dataCrsIsUtm_ = false;
  dataCrsIsGk_ = false;
  dataUtmZone_ = -1;
  dataGkStrip_ = -1;
  projectCrsCode_ = -1;
  dataCrsCode_ = -1;
}
