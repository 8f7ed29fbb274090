#include "elements/Ellipse.h"

#include "elements/CurveFrame.h"
#include "elements/ElementFrame.h"
#include "elements/GeometryMath.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/ge/GeEllipArc2d.h"

using namespace acad;

namespace {

const wchar_t kStoEllipse[] = L"_ObjectStoEllipse";
const wchar_t kGetEllipse[] = L"_ObjectGetEllipse";
const wchar_t kSetEllipse[] = L"_ObjectSetEllipse";
const wchar_t kGetEllipseProperties[] = L"_ObjectGetEllipseProperties";
const wchar_t kTransformEllipse[] = L"_ObjectTransformEllipse";

using ElementFrame::kPi;
using ElementFrame::ToDegrees;
using ElementFrame::ToRadians;

void report(const wchar_t* format, const wchar_t* caller, ErrorStatus status) {
  qorString message;
  message.Format(format, caller, acadErrorStatusText(status));
  _PrintMessage(message);
}

// What the host's set takes: the major axis, the ratio (at most 1) and the
// angles in radians.
struct THostEllipse {
  AcGeVector3d majorAxis;
  double ratio, startAngle, endAngle;
};

// Callers have refused a major axis of zero length.
THostEllipse hostEllipse(const AcGeVector3d& normal, AcGeVector3d majorAxis, double minorRadius, double startAngle,
                         double endAngle) {
  double ratio = minorRadius / majorAxis.length();
  if (ratio > 1.0) {
    majorAxis.rotateBy(kPi / 2.0, normal.normal());
    majorAxis *= ratio;
    startAngle = _AngleNorm(startAngle - 90.0);
    endAngle = _AngleNorm(endAngle - 90.0);
    ratio = 1.0 / ratio;
  }
  return {majorAxis, ratio, ToRadians(startAngle), ToRadians(endAngle)};
}

bool degenerate(const AcGeVector3d& majorAxis) { return majorAxis.length() < cKernelTolerance; }

}  // namespace

AcDbObjectId _ObjectStoEllipse(TqorModul owner, AcApDocument* document, const AcGePoint3d& center,
                               const AcGeVector3d& normal, const AcGeVector3d& majorAxis, double minorRadius,
                               double startAngle, double endAngle, const TObjectParams* params) {
  if (degenerate(majorAxis)) return AcDbObjectId();
  const THostEllipse host = hostEllipse(normal, majorAxis, minorRadius, startAngle, endAngle);
  return ElementFrame::StoreEntity(owner, document, params, kStoEllipse, {.paramsAfterAppend = true}, [&] {
    return new AcDbEllipse(center, normal.normal(), host.majorAxis, host.ratio, host.startAngle, host.endAngle);
  });
}

bool _ObjectGetEllipse(AcApDocument* document, AcDbObjectId id, AcGePoint3d& center, AcGeVector3d& normal,
                       AcGeVector3d& majorAxis, double& minorRadius, double& startAngle, double& endAngle) {
  return ElementFrame::ReadById(document, id, kGetEllipse, [&](const AcDbEntity* entity) {
    return _ObjectGetEllipseEnt(entity, center, normal, majorAxis, minorRadius, startAngle, endAngle);
  });
}

bool _ObjectGetEllipseEnt(const AcDbEntity* entity, AcGePoint3d& center, AcGeVector3d& normal, AcGeVector3d& majorAxis,
                          double& minorRadius, double& startAngle, double& endAngle) {
  const auto* ellipse = AcRxObject::cast<AcDbEllipse>(entity);
  if (!ellipse) return false;
  double ratio = 0.0, start = 0.0, end = 0.0;
  const ErrorStatus status = ellipse->get(center, normal, majorAxis, ratio, start, end);
  if (status != eOk) {
    report(L"%s: error getting properties (%s)", kGetEllipse, status);
    return false;
  }
  startAngle = ToDegrees(start);
  endAngle = ToDegrees(end);
  minorRadius = majorAxis.length() * ratio;
  return true;
}

bool _ObjectSetEllipse(AcApDocument* document, AcDbObjectId id, const AcGePoint3d& center, const AcGeVector3d& normal,
                       const AcGeVector3d& majorAxis, double minorRadius, double startAngle, double endAngle) {
  return ElementFrame::ChangeById(
      document, id, kSetEllipse, {.changedOnlyOnSuccess = true, .redraw = ElementFrame::TSetDepartures::kNever},
      [&](AcDbEntity* entity) {
        return _ObjectSetEllipseEnt(entity, center, normal, majorAxis, minorRadius, startAngle, endAngle);
      });
}

bool _ObjectSetEllipseEnt(AcDbEntity* entity, const AcGePoint3d& center, const AcGeVector3d& normal,
                          const AcGeVector3d& majorAxis, double minorRadius, double startAngle, double endAngle) {
  if (!AcDbEllipse::cast(entity) || degenerate(majorAxis)) return false;
  const THostEllipse host = hostEllipse(normal, majorAxis, minorRadius, startAngle, endAngle);
  return ElementFrame::ChangeEnt<AcDbEllipse>(entity, kSetEllipse, [&](AcDbEllipse& ellipse) {
    const ErrorStatus status = ellipse.set(center, normal, host.majorAxis, host.ratio, host.startAngle, host.endAngle);
    if (status != eOk) report(L"%s: error setting properties (%s)", kSetEllipse, status);
    return status;
  });
}

bool _ObjectGetEllipseProperties(AcApDocument* document, AcDbObjectId id, double& area, double& length,
                                 AcGePoint3d& point) {
  area = 0.0;
  length = 0.0;
  point = AcGePoint3d();
  return ElementFrame::ReadById(document, id, kGetEllipseProperties, [&](const AcDbEntity* entity) {
    const auto* ellipse = AcRxObject::cast<AcDbEllipse>(entity);
    return ellipse && ElementFrame::CurveLengthAndArea(*ellipse, area, length);
  });
}

bool _ObjectTransformEllipse(AcDbDatabase* database, AcDbObjectId id, const AcGeMatrix3d& matrix) {
  return ElementFrame::TransformById(database, id, matrix, kTransformEllipse,
                                     [&](AcDbEntity* entity) { return _ObjectTransformEllipseEnt(entity, matrix); });
}

bool _ObjectTransformEllipseEnt(AcDbEntity* entity, const AcGeMatrix3d& matrix) {
  if (matrix.isEqualTo(AcGeMatrix3d::kIdentity)) return true;
  auto* ellipse = AcRxObject::cast<AcDbEllipse>(entity);
  if (!ellipse) return false;
  const AcGeVector3d normal = ellipse->normal();
  AcGePoint3d center = ellipse->center();
  AcGePoint3d majorPoint = center + ellipse->majorAxis(), minorPoint = center + ellipse->minorAxis();
  AcGePoint3d start, end;
  ErrorStatus status;
  if ((status = ellipse->getStartPoint(start)) != eOk) {
    report(L"%s: error getting StartPoint (%s)", kTransformEllipse, status);
    start = AcGePoint3d();
  }
  if ((status = ellipse->getEndPoint(end)) != eOk) {
    report(L"%s: error getting EndPoint (%s)", kTransformEllipse, status);
    end = AcGePoint3d();
  }
  for (AcGePoint3d* point : {&center, &majorPoint, &minorPoint, &start, &end}) point->setToProduct(matrix, *point);
  AcGeVector3d major = majorPoint - center;
  const AcGeVector3d minor = minorPoint - center;
  // The ratio divides by the new major axis.
  if (degenerate(major)) return false;
  double u = major.angleTo(start - center, normal), v = major.angleTo(end - center, normal);
  double ratio = minor.length() / major.length();
  if (ratio > 1.0) {
    major.rotateBy(kPi / 2.0, normal);
    major *= ratio;
    ratio = 1.0 / ratio;
    if (!(_AngleEqual(u, 0.0) && _AngleEqual(v, 0.0))) {
      u -= kPi / 2.0;
      v -= kPi / 2.0;
    }
  }
  if (v < u || _AngleEqual(v, u)) v += 2.0 * kPi;
  TAcadWriteSwitch write(ellipse, kTransformEllipse, kTransformEllipse);
  if (!write.Ok()) return false;
  if ((status = ellipse->set(center, normal, major, ratio, u, v)) != eOk) {
    report(L"%s: error setting properties (%s)", kTransformEllipse, status);
    return false;
  }
  return true;
}

bool _ObjectGetEllipse2d(const AcGeEllipArc2d* arc, AcGePoint3d& center, AcGeVector3d& normal, AcGeVector3d& majorAxis,
                         double& minorRadius, double& startAngle, double& endAngle) {
  if (!arc) return false;
  const bool clockwise = arc->isClockWise();
  center = AcGePoint3d(arc->center().x, arc->center().y, 0.0);
  normal = clockwise ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis;
  const AcGeVector2d major = arc->majorAxis().normal() * arc->majorRadius();
  majorAxis = AcGeVector3d(major.x, major.y, 0.0);
  minorRadius = arc->minorRadius();
  startAngle = ToDegrees(clockwise ? 2.0 * kPi - arc->startAng() : arc->startAng());
  endAngle = ToDegrees(clockwise ? 2.0 * kPi - arc->endAng() : arc->endAng());
  return true;
}

bool _ObjectSetEllipse2d(AcGeEllipArc2d* arc, const AcGePoint3d& center, const AcGeVector3d& normal,
                         const AcGeVector3d& majorAxis, double minorRadius, double startAngle, double endAngle) {
  if (!arc) return false;
  const double s = arc->isClockWise() ? -1.0 : 1.0;
  const AcGeVector3d axis = normal.normal();
  AcGeVector3d major = majorAxis;
  double ratio = minorRadius / major.length();
  if (ratio > 1.0) {
    major.rotateBy(s * kPi / 2.0, axis);
    major *= ratio;
    startAngle = _AngleNorm(startAngle - s * 90.0);
    endAngle = _AngleNorm(endAngle - s * 90.0);
    ratio = 1.0 / ratio;
  }
  AcGeVector3d minor = major;
  minor.rotateBy(-s * kPi / 2.0, axis);
  minor *= ratio;
  const AcGeVector2d major2d = AcGeVector2d(major.x, major.y), minor2d = AcGeVector2d(minor.x, minor.y);
  const AcGePoint2d centre(center.x, center.y);
  startAngle = _AngleNorm(startAngle);
  endAngle = _AngleNorm(endAngle);
  if (_ValIsEqual(startAngle, endAngle))
    arc->set(centre, major2d.normal(), minor2d.normal(), major2d.length(), minor2d.length());
  else
    arc->set(centre, major2d.normal(), minor2d.normal(), major2d.length(), minor2d.length(), ToRadians(startAngle),
             ToRadians(endAngle));
  return true;
}
