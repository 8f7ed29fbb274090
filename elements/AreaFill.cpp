/*
 * Gives an area its fill or hatch look and reads that look back. The fill mode is kept twice, as
 * extended data on the object and as pattern, background and transparency of the hatch; reading
 * trusts the extended data first and infers the mode from the hatch only without it. A hatch style
 * packs pattern angle and scale into one direction vector, which the setter takes apart and the
 * getter rebuilds. The functions that take an id open the object, work on it and close it again,
 * while the others expect an object the caller has open, for write where they change it.
 */
#include "elements/AreaFill.h"

#include <cmath>

#include "elements/ElementFrame.h"
#include "elements/GeometryMath.h"
#include "elements/HatchKeys.h"
#include "elements/HatchPatterns.h"
#include "elements/ElementReports.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/ge/GePlane.h"

using namespace acad;
using namespace ElementReports;

namespace {

const wchar_t kSetFillMode[] = L"_SetAreaFillMode";
const wchar_t kGetFillModeById[] = L"_ObjectGetAreaFillMode";
const wchar_t kSetFillModeById[] = L"_ObjectSetAreaFillMode";
const wchar_t kSetStyle[] = L"_ObjectSetAreaHatchStyle";
const wchar_t kGetStyle[] = L"_ObjectGetAreaHatchStyle";
const wchar_t kMasking[] = L"Freistellen";

// The cadastral module's areas are drawn opaque.
constexpr TqorModul kCadastralModule = 23;

// The host keeps alpha in 1/255 steps.
std::uint8_t alphaByte(double alpha) { return static_cast<std::uint8_t>(std::lround(alpha * 255.0)); }

// 1.0 is opaque. Mode 0 has to hide what lies beneath and mode 3 is a faint tint for every module;
// only the remaining modes depend on the owner.
double alphaOf(TqorModul owner, TCADAreaFillMode mode) {
  if (mode == 0) return 1.0;
  if (mode == 3) return 0.1;
  return owner == kCadastralModule ? 1.0 : 0.5;
}

// Fills the gaps of the masking pattern with the model space background colour current at this
// moment. When the host yields no colour the hatch keeps the background it has; a failure is
// reported but does not reach the caller.
void setMaskingBackground(AcDbHatch* hatch) {
  AcColorSettings colours;
  if (!acedGetCurrentColors(&colours)) return;
  AcCmColor background;
  if (!_GetColor(colours.dwGfxModelBkColor, background)) return;
  const ErrorStatus status = hatch->setBackgroundColor(background);
  if (status != eOk) Report(L"%s: unable to set BackgroundColor (%s)", kSetFillMode, status);
}

}  // namespace

// The mode is recorded before the type check, so objects that are no hatch carry it too and count
// as success. Only a failed setPattern makes the result false; failures of background,
// transparency or evaluation are just reported.
bool _SetAreaFillMode(TqorModul owner, AcDbObject* object, TCADAreaFillMode mode) {
  if (!object) return true;
  SetXDataAreaFillMode(object, mode);
  auto* hatch = AcRxObject::cast<AcDbHatch>(object);
  if (!hatch) return true;
  bool result = true;
  if (mode == 0) {
    // The pattern is selected by name below, so it has to be created first when the lookup finds
    // none.
    if (_HatchGetHatchByName(L"System", kMasking) == 0) _HatchCreateFreistellen();
    const ErrorStatus status = hatch->setPattern(AcDbHatch::kCustomDefined, kMasking);
    if (status != eOk) {
      Report(L"%s: unable to set Pattern (%s)", kSetFillMode, status);
      result = false;
    }
    setMaskingBackground(hatch);
  } else {
    // Mode 2 passes by here and keeps the pattern the hatch already has, so that pattern has to be
    // set separately through _SetHatchPattern.
    if (mode == 1 || mode == 3) {
      const ErrorStatus status = hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
      if (status != eOk) {
        Report(L"%s: unable to set Pattern (%s)", kSetFillMode, status);
        result = false;
      }
    }
    // Clears the background an earlier mode 0 may have left, which would otherwise show behind the
    // new fill.
    AcCmColor none;
    none.setNone();
    const ErrorStatus status = hatch->setBackgroundColor(none);
    if (status != eOk) Report(L"%s: unable to set BackgroundColor (%s)", kSetFillMode, status);
  }
  _SetAreaTransparency(owner, hatch, mode, kSetFillMode);
  // A hatch outside a database is not evaluated here, nor one whose pattern was refused. Running
  // out of memory is passed over without a report.
  if (result && hatch->database()) {
    const ErrorStatus status = hatch->evaluateHatch(false);
    if (status != eOk && status != eOutOfMemory)
      ReportWithHandle(L"%s: error evaluating hatch %s (%s)", kSetFillMode, hatch, status);
  }
  return result;
}

void _SetAreaTransparency(TqorModul owner, AcDbEntity* entity, TCADAreaFillMode mode, const qorString& caller) {
  if (!entity) return;
  const ErrorStatus status = entity->setTransparency(AcCmTransparency(alphaByte(alphaOf(owner, mode))), true);
  if (status != eOk) ReportWithHandle(L"%s: unable to setTransparency %s (%s)", caller, entity, status);
}

// Tries the bare name first, then the key joined from category and name as a custom pattern. Only
// a failure of the second attempt is reported, since the first may well miss.
bool _SetHatchPattern(AcDbHatch* hatch, const qorString& category, const qorString& name, const qorString& caller) {
  if (!hatch) return false;
  const bool custom = category == L"System" || category == L"benutzerdefiniert";
  if (hatch->setPattern(custom ? AcDbHatch::kCustomDefined : AcDbHatch::kPreDefined, name) == eOk) return true;
  const qorString key = _HatchMakeKey(category, name);
  const ErrorStatus status = hatch->setPattern(AcDbHatch::kCustomDefined, key);
  if (status == eOk) return true;
  ReportNamed(L"%s: unable to setpattern <%s> (%s)", caller, key, status);
  return false;
}

// Without a recorded mode a solid hatch reads as 1, unless its alpha is 26 (mode 3) or 255 (mode
// 0); any other pattern reads as 2. Alpha alone cannot tell a cadastral mode 1 from mode 0, both
// being 255, hence the recorded mode goes first. The mode is left unchanged when false is
// returned.
bool _ObjectGetAreaFillModeEnt(const AcDbEntity* entity, TCADAreaFillMode& mode) {
  if (!entity) return false;
  if (GetXDataAreaFillMode(entity, mode)) return true;
  const auto* hatch = AcRxObject::cast<AcDbHatch>(entity);
  if (!hatch) return false;
  if (hatch->isSolidFill() || qorString(hatch->patternName()) == L"SOLID") {
    mode = 1;
    const AcCmTransparency transparency = hatch->transparency();
    if (transparency.method() == AcCmTransparency::kByAlpha) {
      if (transparency.alpha() == alphaByte(0.1))
        mode = 3;
      else if (transparency.alpha() == alphaByte(1.0))
        mode = 0;
    }
  } else {
    mode = 2;
  }
  return true;
}

bool _ObjectGetAreaFillMode(AcApDocument* document, AcDbObjectId id, TCADAreaFillMode& mode) {
  return ElementFrame::ReadById(document, id, kGetFillModeById,
                                [&](const AcDbEntity* entity) { return _ObjectGetAreaFillModeEnt(entity, mode); });
}

bool _ObjectSetAreaFillMode(AcApDocument* document, TqorModul owner, AcDbObjectId id, TCADAreaFillMode mode) {
  TCADAreaFillMode current = 0;
  // An area already in this mode is neither opened for write nor redrawn.
  if (_ObjectGetAreaFillMode(document, id, current) && current == mode) return true;
  TAcadOpenObj* record = _OpenAcDbObject(ElementFrame::DatabaseOf(document), id, kForRead, kSetFillModeById);
  if (!record) return false;
  bool result = false;
  {
    // The inner block ends the write switch before the record it works on is closed.
    TAcadWriteSwitch write(record->Object, kSetFillModeById, kSetFillModeById);
    if (write.Ok()) result = _SetAreaFillMode(owner, record->Object, mode);
  }
  _CloseAcDbObject(&record, true, kSetFillModeById);
  _ObjectRedraw(document, id);
  return result;
}

bool _ObjectSetAreaHatchStyle(AcApDocument* document, AcDbObjectId id, const qorString& category,
                              const qorString& name, const AcGePoint3d& origin, const AcGeVector3d& direction,
                              const AcGeVector3d& /*unused*/) {
  TAcadOpenObj* record = _OpenAcDbObject(ElementFrame::DatabaseOf(document), id, kForRead, kSetStyle);
  if (!record) return false;
  auto* hatch = AcRxObject::cast<AcDbHatch>(record->Object);
  bool result = false;
  if (hatch) {
    TAcadWriteSwitch write(hatch, kSetStyle, kSetStyle);
    if (write.Ok()) {
      result = true;
      // A direction without length in the plane has no angle: the angle stays.
      if (!_ValIsZero(std::hypot(direction.x, direction.y))) {
        // The helper's degrees become the radians the host expects: direction (0, 2, 0) gives 90
        // degrees, stored as pi/2, and the length below gives scale 2.
        const double angle = _DirectionAngle2d({0, 0}, {direction.x, direction.y}) * M_PI / 180.0;
        if (!_ValIsEqual(angle, hatch->patternAngle())) {
          const ErrorStatus status = hatch->setPatternAngle(angle);
          if (status != eOk) {
            ReportWithHandle(L"%s: unable to setAngle %s (%s)", kSetStyle, hatch, status);
            result = false;
          }
        }
      }
      const double scale = _Vec3Length(direction);
      if (!_ValIsEqual(scale, hatch->patternScale())) {
        const ErrorStatus status = hatch->setPatternScale(scale);
        if (status != eOk) {
          ReportWithHandle(L"%s: unable to setScale %s (%s)", kSetStyle, hatch, status);
          result = false;
        }
      }
      // Set after angle and scale, even for an unchanged name, because the host builds the
      // pattern's lines from those values when the pattern is set.
      if (!_SetHatchPattern(hatch, category, name, kSetStyle)) result = false;
      const AcGePoint2d patternOrigin(origin.x, origin.y);
      if (!patternOrigin.isEqualTo(hatch->originPoint())) {
        const ErrorStatus status = hatch->setOriginPoint(patternOrigin);
        if (status != eOk) {
          ReportWithHandle(L"%s: unable to setOrigin %s (%s)", kSetStyle, hatch, status);
          result = false;
        }
      }
    }
  }
  _CloseAcDbObject(&record, true, kSetStyle);
  return result;
}

bool _ObjectGetAreaHatchStyle(AcApDocument* document, AcDbObjectId id, qorString& category, qorString& name,
                              AcGePoint3d& origin, AcGeVector3d& direction, AcGeVector3d& normal) {
  TAcadOpenObj* record = _OpenAcDbObject(ElementFrame::DatabaseOf(document), id, kForRead, kGetStyle);
  if (!record) return false;
  bool result = false;
  if (const auto* hatch = AcRxObject::cast<AcDbHatch>(record->Object)) {
    const qorString key = hatch->patternName();
    category = _HatchKeyGetKategorie(key);
    name = _HatchKeyGetName(key);
    const AcGePoint2d patternOrigin = hatch->originPoint();
    origin.set(patternOrigin.x, patternOrigin.y, 0);
    const double angle = hatch->patternAngle(), scale = hatch->patternScale();
    // The inverse of the setter: angle pi/2 and scale 2 give (0, 2, 0) up to rounding.
    direction.set(std::cos(angle) * scale, std::sin(angle) * scale, 0);
    normal = hatch->normal();
    result = true;
  } else if (const auto* face = AcRxObject::cast<AcDbFace>(record->Object)) {
    name.Empty();
    origin.set(0, 0, 0);
    direction.set(1, 0, 0);
    normal.set(0, 0, 1);
    AcGePlane plane;
    Planarity planarity = kNonPlanar;
    const ErrorStatus status = face->getPlane(plane, planarity);
    if (status != eOk) ReportWithHandle(L"%s: unable to Face:getPlane %s (%s)", kGetStyle, face, status);
    // Only a planar or linear face supplies a usable plane; otherwise the z axis set above stands
    // as the normal.
    if (status == eOk && (planarity == kPlanar || planarity == kLinear)) {
      AcGePoint3d planeOrigin;
      AcGeVector3d u, v;
      plane.getCoordSystem(planeOrigin, u, v);
      normal = u.crossProduct(v);
    }
  }
  _CloseAcDbObject(&record, false, kGetStyle);
  return result;
}

bool _ObjectSetAreaProjection(AcApDocument* /*document*/, AcDbObjectId /*id*/, std::uint8_t /*mode*/,
                              const AcGePoint3d& /*origin*/, const AcGeVector3d& /*normal*/) {
  return true;
}

// The answer is the same for every id: mode 1, the world origin and the z axis.
bool _ObjectGetAreaProjection(AcApDocument* /*document*/, AcDbObjectId /*id*/, std::uint8_t& mode,
                              AcGePoint3d& origin, AcGeVector3d& normal) {
  mode = 1;
  origin.set(0, 0, 0);
  normal.set(0, 0, 1);
  return true;
}
