/*
 * Supplies the steps that region and solid creation have in common: making a region from curves,
 * cutting a hole in it, turning a body into place and appending it to model space. Working
 * entities belong to a unique_ptr or a TEntities list until TModelSpace::Append hands them to the
 * database, so an early return deletes them. Refused host geometry calls are reported through
 * ReportUnable and come back as null or false, except in CutHole, which only reports.
 */
#include "elements/SolidFrame.h"

#include <cmath>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ObjectOwner.h"
#include "elements/ElementFrame.h"
#include "elements/ElementReports.h"
#include "elements/GeometryMath.h"
#include "elements/ObjectParams.h"
#include "elements/Polygon.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbSolid.h"

using namespace acad;

namespace SolidFrame {

bool IsPositive(double length) { return length > 0 && !_ValIsZero(length); }

AcDbObjectId StoClosedPolygon3d(TqorModul owner, AcApDocument* document, const AcGePoint3dArray& points,
                                const TObjectParams* params) {
  CDocData* data = qorDataManager::GetDocData(document);
  // Without document data the type reads as 1, so neither of the type == 0 steps runs on a null
  // pointer.
  const int type = data ? data->GetPolygonType() : 1;
  if (type == 0) data->SetPolygonType(1, false);
  AcDbObjectId id;
  _ObjectStoPolygon(id, owner, document, cPolygonSimple, points, true, params);
  // The type is a setting of the document, not of this polygon, so the 0 found before is put back.
  if (type == 0) data->SetPolygonType(0, false);
  return id;
}

void ReportUnable(const qorString& caller, const wchar_t* operation, ErrorStatus status) {
  qorString format(L"%s: unable to ");
  // The operation becomes part of the format, so it must hold no percent sign; the caller and the
  // status fill the two %s.
  format += operation;
  format += L" (%s)";
  ElementReports::Report(format.GetWide(), caller, status);
}

std::unique_ptr<AcDb3dSolid> NewSolid(AcDbDatabase* database) {
  auto solid = std::make_unique<AcDb3dSolid>();
  if (database) solid->setLinetypeScale(database->celtscale());
  return solid;
}

AcGeMatrix3d TurnOnto(const AcGeVector3d& from, const AcGeVector3d& to, const AcGeVector3d& halfTurnAxis,
                      const AcGePoint3d& about) {
  const double angle = _SweepAngle3(from, to);
  const AcGeVector3d axis = from.crossProduct(to);
  if (!axis.isZeroLength()) return AcGeMatrix3d::rotation(angle * M_PI / 180, axis, about);
  // Without a cross product there is no axis, and the angle is near 0 or near 180; comparing with
  // 90 tells the two apart.
  if (angle < 90) return AcGeMatrix3d::kIdentity;
  return AcGeMatrix3d::rotation(M_PI, halfTurnAxis, about);
}

// Works in two turns. For direction (1,0,0), across is (0,-1,0): 90 degrees about -Z take the
// profile's X axis to -Y and its Y axis to +X, then 90 degrees about -Y take -Z to +X and lift the
// profile's Y axis to +Z. If the second turn is refused, the first stays applied.
bool TurnAcross(AcDbEntity* body, const AcGeVector3d& direction, const AcGePoint3d& about, const qorString& caller,
                const wchar_t* operation) {
  const AcGeVector3d across = direction.crossProduct(AcGeVector3d::kZAxis);
  if (across.isZeroLength()) return true;
  // The axis carries the sense of the turn. With across.y at 0 the angle is 0 or 180, and either
  // axis gives the same result.
  const AcGeVector3d firstAxis = across.y > 0 ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis;
  const double first = _SweepAngle3(AcGeVector3d::kXAxis, across) * M_PI / 180;
  if (!Place(body, AcGeMatrix3d::rotation(first, firstAxis, about), caller, operation)) return false;
  const AcGeVector3d down = -AcGeVector3d::kZAxis;
  const double second = _SweepAngle3(down, direction) * M_PI / 180;
  return Place(body, AcGeMatrix3d::rotation(second, down.crossProduct(direction), about), caller, operation);
}

bool Place(AcDbEntity* body, const AcGeMatrix3d& matrix, const qorString& caller, const wchar_t* operation) {
  const ErrorStatus status = body->transformBy(matrix);
  if (status == eOk) return true;
  ReportUnable(caller, operation, status);
  return false;
}

void TEntities::Clear() {
  for (void* item : items_) delete static_cast<AcDbEntity*>(item);
  // The destructor calls Clear again, so the list must not keep pointers already deleted.
  items_.setLogicalLength(0);
}

std::unique_ptr<AcDbRegion> RegionOfCurves(const AcDbVoidPtrArray& curves, const qorString& caller,
                                           const wchar_t* operation) {
  TEntities regions;
  const ErrorStatus status = AcDbRegion::createFromCurves(curves, regions.Items());
  if (status != eOk || regions.IsEmpty()) {
    // An eOk without a region is a failure too; it is reported as eInvalidInput because eOk would
    // read as success.
    ReportUnable(caller, operation, status == eOk ? eInvalidInput : status);
    return nullptr;
  }
  return regions.TakeFirst<AcDbRegion>();
}

void CutHole(AcDbRegion& section, AcDbRegion& inner, const qorString& caller) {
  const ErrorStatus status = section.booleanOper(kBoolSubtract, &inner);
  if (status != eOk) ReportUnable(caller, L"booleanOper", status);
}

TModelSpace::TModelSpace(AcApDocument* document, const qorString& caller)
    : database_(ElementFrame::DatabaseOf(document)), caller_(caller) {
  if (database_) record_ = _OpenModelSpace(database_, kForWrite);
}

AcDbObjectId TModelSpace::Append(TqorModul owner, std::unique_ptr<AcDbEntity> entity, const TObjectParams* params) {
  AcDbObjectId id;
  // Up to a successful append the unique_ptr owns the entity and deletes it on this return; after
  // it the database does, hence the release below.
  if (!record_ || !entity || _AppendEntity(record_, id, entity.get()) != eOk) return {};
  AcDbEntity* appended = entity.release();
  _ObjectSetParamsEnt(appended, params, nullptr);
  _CloseNewlyAcDbObject(database_, &appended, L"");
  _ObjectOccupyOwner(database_, owner, id, false);
  return id;
}

void TModelSpace::Close() {
  if (record_) _CloseAcDbObject(&record_, true, caller_);
  record_ = nullptr;
}

}  // namespace SolidFrame

namespace {
const wchar_t kCreateRegion[] = L"_CreateRegionOfContours";
}

AcDbRegion* _CreateRegionOfContours(AcApDocument* /*document*/, const AcDbVoidPtrArray& outer,
                                    const AcDbVoidPtrArray& inner, const qorString& caller) {
  if (outer.isEmpty()) return nullptr;
  // Its messages name it and its caller: "_CreateRegionOfContours-<caller>: ...".
  qorString names(kCreateRegion);
  names += L"-";
  names += caller;
  std::unique_ptr<AcDbRegion> region = SolidFrame::RegionOfCurves(outer, names, L"createFromCurves outer");
  if (!region || inner.isEmpty()) return region.release();
  if (std::unique_ptr<AcDbRegion> hole = SolidFrame::RegionOfCurves(inner, names, L"createFromCurves inner"))
    SolidFrame::CutHole(*region, *hole, names);
  return region.release();
}
