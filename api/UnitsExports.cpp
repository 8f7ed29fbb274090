// The drawing's units in the interface's codes: the scale, construction unit,
// angle unit and direction set in one call and read back, angles converted
// between degrees and the drawing's unit, and the active viewport's user
// coordinate system.
#include <cmath>

#include "api/CoordSystemExports.h"
#include "api/DrawingExport.h"
#include "api/qorInterface.h"
#include "shell/HostVariables.h"
#include "shell/Models.h"
#include "dbopen/AcadOpenObj.h"
#include "elements/GeometryMath.h"
#include "elements/Views.h"
#include "elements/ModelFunctions.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ErrorStatus.h"

using acad::AcApDocument;
using acad::AcDbDatabase;

namespace {

constexpr double kPi = 3.141592653589793;

// The codes have a gap at 3. That value is treated like any other unknown code by the conversions
// below.
enum : std::uint8_t { kUnitMillimetre = 0, kUnitCentimetre = 1, kUnitMetre = 2, kUnitKilometre = 4 };
enum : std::uint8_t { kAngleDegrees = 0, kAngleRadians = 1, kAngleGon = 2 };

// INSUNITS of the construction unit; unitless for codes without one.
int insUnitsOf(std::uint8_t unit) {
  // The results are the values of the INSUNITS variable: 4 millimetres, 5 centimetres, 6 metres, 7
  // kilometres, 0 unitless.
  switch (unit) {
    case kUnitMillimetre: return 4;
    case kUnitCentimetre: return 5;
    case kUnitMetre: return 6;
    case kUnitKilometre: return 7;
    default: return 0;
  }
}

// Not a full inverse of insUnitsOf: everything unlisted reads as metres, including 6 itself,
// unitless 0 and 1 for inches. A unit code of 3 is therefore stored as 0 and read back as 2.
std::uint8_t unitOfInsUnits(int insUnits) {
  switch (insUnits) {
    case 4: return kUnitMillimetre;
    case 5: return kUnitCentimetre;
    case 7: return kUnitKilometre;
    default: return kUnitMetre;
  }
}

// AUNITS holds 0 for decimal degrees, 2 for gradians and 3 for radians; an unknown mode is stored
// as degrees.
int aUnitsOf(std::uint8_t mode) { return mode == kAngleRadians ? 3 : mode == kAngleGon ? 2 : 0; }

// The two other AUNITS formats, 1 (degrees, minutes, seconds) and 4 (surveyor's units), read as
// degrees, since their angles are degrees too.
std::uint8_t modeOfAUnits(int aUnits) { return aUnits == 3 ? kAngleRadians : aUnits == 2 ? kAngleGon : kAngleDegrees; }

acad::AcGePoint3d pointOf(const TCADVec3& v) { return {v.x, v.y, v.z}; }
acad::AcGeVector3d vectorOf(const TCADVec3& v) { return {v.x, v.y, v.z}; }
TCADVec3 vecOf(double x, double y, double z) { return TCADVec3{x, y, z}; }

// The format must hold exactly two wide-string places, first the caller and then the status text,
// because the arguments are passed in that order.
void reportUcs(const wchar_t* format, const wchar_t* caller, acad::ErrorStatus status) {
  qorString message;
  message.Format(format, caller, acad::acadErrorStatusText(status));
  _PrintMessage(message);
}

}  // namespace

bool ModelSetWindParams(ModelHandle model, double scale, int32_t code, uint8_t unit, uint8_t angleMode,
                        bool clockwise) {
  return _ExportOnDrawing("ModelSetWindParams", model, false, [&](AcApDocument* document) {
    AcDbDatabase* database = document->database();
    // A scale of practically 0 means "leave it": the drawing keeps its present scale while the
    // other settings are still applied.
    if (std::fabs(scale) >= 1e-8) _ModelSetScale(database, scale);
    // The change is started only for a code that differs from the drawing's own, so repeating a
    // call with the same code does not start it again.
    if (code != _ModelGetCoordSystem(database)) _ChangeDrawingCoordSystem(document, code);
    acadSetVarAsInt(database, L"INSUNITS", insUnitsOf(unit));
    acadSetVarAsInt(database, L"AUNITS", aUnitsOf(angleMode));
    // ANGDIR is 1 for clockwise and 0 for counterclockwise. The result of this last write is the
    // answer of the whole call.
    return acadSetVarAsInt(database, L"ANGDIR", clockwise ? 1 : 0);
  });
}

uint8_t ModelGetConstructionUnits(ModelHandle model) {
  // With no drawing to ask, the answer is metres, the same as for an INSUNITS value without a
  // code.
  return _ExportOnDrawing("ModelGetConstructionUnits", model, std::uint8_t{kUnitMetre}, [](AcApDocument* document) {
    return unitOfInsUnits(acadGetVarAsInt(document->database(), L"INSUNITS"));
  });
}

uint8_t ModelGetAngleMode(ModelHandle model) {
  return _ExportOnDrawing("ModelGetAngleMode", model, std::uint8_t{kAngleDegrees}, [](AcApDocument* document) {
    return modeOfAUnits(acadGetVarAsInt(document->database(), L"AUNITS"));
  });
}

bool ModelGetAngleClockwise(ModelHandle model) {
  return _ExportOnDrawing("ModelGetAngleClockwise", model, false,
                   [](AcApDocument* document) { return acadGetVarAsInt(document->database(), L"ANGDIR") != 0; });
}

// The conversions read the angle mode through its export, which runs its own
// frame; an unknown model reads degrees and gives the value back unchanged.
double AngleDisplayToGradRel(ModelHandle model, double angle) {
  // The result is preset to the angle, so degrees need no branch. Otherwise pi/2 radians gives 90,
  // and 100 gon gives 100 / 20 * 18 = 90.
  return _ExportRun("AngleDisplayToGradRel", angle, [&](double& degrees) {
    const std::uint8_t mode = ModelGetAngleMode(model);
    if (mode == kAngleRadians) degrees = angle / kPi * 180;
    else if (mode == kAngleGon) degrees = angle / 20 * 18;
  });
}

double AngleGradToDisplayRel(ModelHandle model, double degrees) {
  // The reverse of AngleDisplayToGradRel: 90 degrees gives 100 gon. Neither direction wraps the
  // angle, so a difference of 720 degrees survives as 800 gon.
  return _ExportRun("AngleGradToDisplayRel", degrees, [&](double& angle) {
    const std::uint8_t mode = ModelGetAngleMode(model);
    if (mode == kAngleRadians) angle = degrees * kPi / 180;
    else if (mode == kAngleGon) angle = degrees * 20 / 18;
  });
}

// In gon a direction counts clockwise from north.
double AngleGradToDisplayAbs(ModelHandle model, double degrees) {
  return _ExportRun("AngleGradToDisplayAbs", degrees, [&](double& angle) {
    const std::uint8_t mode = ModelGetAngleMode(model);
    if (mode == kAngleRadians) {
      angle = degrees * kPi / 180;
    } else if (mode == kAngleGon) {
      // Adding a turn up to 90 degrees keeps the result from 0 to below 400 gon for inputs from 0
      // to 360. East, 0 degrees, becomes 360 and gives 90 * 20 / 18 = 100 gon; north, 90, becomes
      // 450 and gives 0; west, 180, stays and gives 300.
      const double y = degrees <= 90 ? degrees + 360 : degrees;
      angle = (450 - y) * 20 / 18;
    }
  });
}

// Unlike the relative conversion, each mode passes through _AngleNorm, degrees included.
double AngleDisplayToGradAbs(ModelHandle model, double angle) {
  return _ExportRun("AngleDisplayToGradAbs", angle, [&](double& degrees) {
    const std::uint8_t mode = ModelGetAngleMode(model);
    // Going back from gon uses the same 450: 300 gon is 270 degrees clockwise from north, and 450
    // - 270 = 180, west. For 100 gon the value is 360 before it is normalised.
    if (mode == kAngleRadians) degrees = _AngleNorm(angle / kPi * 180);
    else if (mode == kAngleGon) degrees = _AngleNorm(450 - angle / 20 * 18);
    else degrees = _AngleNorm(angle);
  });
}

bool ModelGetADKS(ModelHandle model, TCADVec3* origin, TCADVec3* xAxis, TCADVec3* yAxis) {
  return _ExportOnDrawing("ModelGetADKS", model, false, [&](AcApDocument* document) {
    const qorString caller = L"ModelGetADKS";
    acad::AcDbObjectId id;
    _ViewCurrent(id, document->database());
    if (id.isNull()) return false;
    // From here every path has to reach _CloseAcDbObject, which is why the failures below only
    // leave read false and do not return.
    TAcadOpenObj* record = _OpenAcDbObject(document->database(), id, acad::kForRead, caller);
    if (!record) return false;
    bool read = false;
    // The cast gives null for a record of another kind; that is no error message, just a false
    // answer after the close.
    if (auto* view = acad::AcDbAbstractViewTableRecord::cast(record->Object)) {
      acad::AcGePoint3d o;
      acad::AcGeVector3d x, y;
      const acad::ErrorStatus status = view->getUcs(o, x, y);
      if (status != acad::eOk) {
        reportUcs(L"%s: error getting Ucs (%s)", caller.GetWide(), status);
      } else {
        // Each target is optional by itself, and none is written unless getUcs succeeded.
        if (origin) *origin = vecOf(o.x, o.y, o.z);
        if (xAxis) *xAxis = vecOf(x.x, x.y, x.z);
        if (yAxis) *yAxis = vecOf(y.x, y.y, y.z);
        read = true;
      }
    }
    _CloseAcDbObject(&record, false, caller);
    return read;
  });
}

bool ModelSetADKS(ModelHandle model, const TCADVec3* origin, const TCADVec3* xAxis, const TCADVec3* yAxis) {
  return _ExportOnDrawing("ModelSetADKS", model, false, [&](AcApDocument* document) {
    const qorString caller = L"ModelSetADKS";
    // Setting needs all three records, whereas ModelGetADKS accepts any of them as null.
    if (!origin || !xAxis || !yAxis) return false;
    acad::AcDbObjectId id;
    _ViewCurrent(id, document->database());
    if (id.isNull()) return false;
    // Opened for reading first; write access is asked for only when the record has proved to be a
    // view record.
    TAcadOpenObj* record = _OpenAcDbObject(document->database(), id, acad::kForRead, caller);
    if (!record) return false;
    bool set = false;
    auto* view = acad::AcDbAbstractViewTableRecord::cast(record->Object);
    // The upgrade runs only for a non-null view, so a record of the wrong kind is never raised to
    // write access.
    if (view && _UpgradeOpen(record->Object, caller)) {
      const acad::ErrorStatus status = view->setUcs(pointOf(*origin), vectorOf(*xAxis), vectorOf(*yAxis));
      if (status != acad::eOk) reportUcs(L"%s: error set Ucs (%s)", caller.GetWide(), status);
      set = status == acad::eOk;
      // Takes back the upgrade before the close, also when setUcs failed; it belongs inside this
      // branch because only here was the record upgraded.
      _DowngradeOpen(record->Object, caller);
    }
    // Passes on whether the system was really set, where the reading export always passes false.
    _CloseAcDbObject(&record, set, caller);
    return set;
  });
}
