/*
 * Builds regions from drawing curves and closes the gaps of loosely drawn contours. Curves are
 * opened for read through TOpenedCurves, which holds them only while a region is made from them.
 * _RegionOfProfile first lets _CloseContourGaps draw the lines still needed and then makes the
 * region in memory, while _ObjectSto3dRegion takes the curves as they are and appends the result
 * to model space; _ObjectSto3dRegionPoly feeds it a temporary polyline. _ProfileCurves and
 * _UseUpProfiles serve callers before and after: the one lists a profile's curves, the other
 * erases used profiles.
 */
#include "elements/Region.h"

#include <memory>
#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectDelete.h"
#include "elements/ElementFrame.h"
#include "elements/GeometryMath.h"
#include "elements/Line.h"
#include "elements/ObjectGroup.h"
#include "elements/ObjectTransform.h"
#include "elements/SolidFrame.h"
#include "platform/acad/DbRegion.h"

using namespace acad;

namespace {
const wchar_t kStoRegion[] = L"_ObjectSto3dRegion";
}  // namespace

namespace {

// The drawing objects opened for read, in list order, those that do not open
// passed over; all closed unchanged with the list.
class TOpenedCurves {
 public:
  TOpenedCurves(AcDbDatabase* database, const AcDbObjectIdArray& ids, const qorString& name) : name_(name) {
    for (const AcDbObjectId& id : ids)
      if (TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, name)) {
        records_.push_back(record);
        curves_.append(record->Object);
      }
  }
  // A copy would close the same records a second time.
  TOpenedCurves(const TOpenedCurves&) = delete;
  TOpenedCurves& operator=(const TOpenedCurves&) = delete;
  ~TOpenedCurves() {
    for (TAcadOpenObj* record : records_) _CloseAcDbObject(&record, false, name_);
  }
  // The pointers are good only as long as this object lives, since its destructor closes the
  // objects.
  const AcDbVoidPtrArray& Curves() const { return curves_; }

 private:
  qorString name_;
  std::vector<TAcadOpenObj*> records_;
  AcDbVoidPtrArray curves_;
};

}  // namespace

AcDbObjectId _ObjectSto3dRegion(TqorModul owner, AcApDocument* document, const AcDbObjectIdArray& ids,
                                const TObjectParams* params) {
  std::unique_ptr<AcDbRegion> region;
  {
    // The braces close the curves before model space is opened for the new region.
    const TOpenedCurves curves(ElementFrame::DatabaseOf(document), ids, kStoRegion);
    region.reset(_CreateRegionOfContours(document, curves.Curves(), {}, kStoRegion));
  }
  if (!region) return {};
  SolidFrame::TModelSpace modelSpace(document, kStoRegion);
  return modelSpace.Append(owner, std::move(region), params);
}

bool _ProfileCurves(AcDbDatabase* database, AcDbObjectId profile, AcDbObjectIdArray& curves) {
  return !profile.isNull() && _ObjectGetGroup(database, profile, curves) && !curves.isEmpty();
}

void _UseUpProfiles(AcDbDatabase* database, AcDbObjectId first, AcDbObjectId second) {
  for (AcDbObjectId profile : {first, second})
    if (!profile.isNull()) _ObjectDelete(database, profile, true);
}

std::unique_ptr<AcDbRegion> _RegionOfProfile(TqorModul owner, AcApDocument* document, AcDbObjectIdArray ids,
                                             const TObjectParams* params, const qorString& openName,
                                             const qorString& caller, const wchar_t* operation) {
  // ids is a copy, so the lines appended here are opened with the members below without changing
  // the caller's list.
  _CloseContourGaps(owner, document, ids, params);
  const TOpenedCurves curves(ElementFrame::DatabaseOf(document), ids, openName);
  return SolidFrame::RegionOfCurves(curves.Curves(), caller, operation);
}

AcDbObjectId _ObjectSto3dRegionPoly(TqorModul owner, AcApDocument* document, const AcGePoint3dArray& points,
                                    const TObjectParams* params) {
  AcDbObjectId polyline = SolidFrame::StoClosedPolygon3d(owner, document, points, params);
  AcDbObjectIdArray ids;
  ids.append(polyline);
  const AcDbObjectId region = _ObjectSto3dRegion(owner, document, ids, params);
  // Also removed when no region came of it; it was drawn only for this call.
  if (!polyline.isNull()) _ObjectDelete(ElementFrame::DatabaseOf(document), polyline, false);
  return region;
}

namespace {

struct TContourCurve {
  AcGePoint3d start, end;
  bool used = false;
};

bool isZero(double distance) { return _ValIsZero(distance); }

// A line that cannot be drawn was reported by the line function.
void appendLine(TqorModul owner, AcApDocument* document, const AcGePoint3d& from, const AcGePoint3d& to,
                const TObjectParams* params, AcDbObjectIdArray& ids) {
  const AcDbObjectId line = _ObjectStoLine(owner, document, from, to, params);
  if (!line.isNull()) ids.append(line);
}

}  // namespace

bool _CloseContourGaps(TqorModul owner, AcApDocument* document, AcDbObjectIdArray& ids, const TObjectParams* params) {
  if (ids.length() < 2) return true;
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  // Sized before lines are drawn, so the appended ids are never taken as links of the chain.
  std::vector<TContourCurve> curves(ids.length());
  for (int i = 0; i < ids.length(); ++i) {
    _ObjectGetRatPoint(database, ids[i], 0.0, curves[i].start);
    _ObjectGetRatPoint(database, ids[i], 1.0, curves[i].end);
  }
  size_t current = 0;
  AcGePoint3d p = curves[0].end;
  // Each round uses up one curve, so the loop ends. Example: A from (0, 0) to (10, 0), B from (0,
  // 8) to (10, 8). From (10, 0) B's end is nearest at 8, a line joins them and p moves on to (0,
  // 8); the last line closes (0, 0) to (0, 8).
  for (;;) {
    // The nearest free end; ties go to the earlier curve and to its start.
    int candidate = -1;
    double best = 0;
    AcGePoint3d nearEnd, farEnd;
    for (size_t i = 0; i < curves.size() && !(candidate >= 0 && isZero(best)); ++i) {
      if (i == current || curves[i].used) continue;
      const double toStart = p.distanceTo(curves[i].start);
      if (candidate < 0 || toStart < best) {
        candidate = static_cast<int>(i);
        best = toStart;
        nearEnd = curves[i].start;
        farEnd = curves[i].end;
      }
      const double toEnd = p.distanceTo(curves[i].end);
      if (toEnd < best) {
        candidate = static_cast<int>(i);
        best = toEnd;
        nearEnd = curves[i].end;
        farEnd = curves[i].start;
      }
    }
    if (candidate < 0) break;
    if (!isZero(best)) appendLine(owner, document, p, nearEnd, params, ids);
    curves[current].used = true;
    current = static_cast<size_t>(candidate);
    // The curve is left at its other end, so one drawn against the chain's direction needs no
    // reversing.
    p = farEnd;
  }
  if (!isZero(curves[0].start.distanceTo(p))) appendLine(owner, document, curves[0].start, p, params, ids);
  return true;
}
