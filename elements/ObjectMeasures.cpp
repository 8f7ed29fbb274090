/*
 * Finds the length, the area and the sameness of elements through a table with one row per object
 * kind. The public functions determine the kind, pick its row and call the function entered there;
 * a missing row or an empty entry means that the kind has no such measure. Length and area work
 * from a document and an id, while the comparison works on open entities, which _ObjectsEqual
 * opens and closes around it. Supporting another kind takes a row in kMeasures and functions of
 * the matching signatures.
 */
#include "elements/ObjectMeasures.h"

#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectKind.h"
#include "elements/Arc.h"
#include "elements/Area.h"
#include "elements/Ellipse.h"
#include "elements/GeometryMath.h"
#include "elements/Line.h"
#include "elements/Polygon.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/Documents.h"

using namespace acad;

namespace {

// The kind codes the measures know.
constexpr TCADObjectKind kLineKind = 6;
constexpr TCADObjectKind kArcKind = 7;
constexpr TCADObjectKind kAreaKind = 9;
constexpr TCADObjectKind kEllipseKind = 13;
constexpr TCADObjectKind kPolygonKind = 18;

// The straight distance between the two ends; the length is left alone when the line cannot be
// read, and measure sets it to 0.0.
bool lineLength(AcApDocument* document, AcDbObjectId id, double& length) {
  AcGePoint3d start, end;
  if (!_ObjectGetLine(document, id, start, end)) return false;
  length = _Vec3Dist(start, end);
  return true;
}

bool linesEqual(const AcDbEntity* first, const AcDbEntity* second) {
  AcGePoint3d start1, end1, start2, end2;
  if (!_ObjectGetLineEnt(first, start1, end1) || !_ObjectGetLineEnt(second, start2, end2)) return false;
  // The direction of drawing does not count: (0,0)-(5,0) equals (5,0)-(0,0).
  return (start1.isEqualTo(start2) && end1.isEqualTo(end2)) || (start1.isEqualTo(end2) && end1.isEqualTo(start2));
}

// An arc traced the other way round has the opposite normal: not equal.
bool arcsEqual(const AcDbEntity* first, const AcDbEntity* second) {
  AcGePoint3d center1, center2;
  AcGeVector3d normal1, normal2, start1, start2;
  double sweep1 = 0.0, sweep2 = 0.0;
  if (!_ObjectGetArcEnt(first, center1, normal1, start1, sweep1) ||
      !_ObjectGetArcEnt(second, center2, normal2, start2, sweep2))
    return false;
  // Centre, normal and sweep alone would also match an arc turned about its centre; the start
  // vector tells the two apart.
  return center1.isEqualTo(center2) && normal1.isEqualTo(normal2) && start1.isEqualTo(start2) &&
         _ValIsEqual(sweep1, sweep2);
}

// The same points in the same order, the same type and closed flag.
bool polygonsEqual(const AcDbEntity* first, const AcDbEntity* second) {
  std::uint8_t type1 = 0, type2 = 0;
  bool closed1 = false, closed2 = false;
  AcGePoint3dArray points1, points2;
  _ObjectGetPolygonEnt(first, type1, points1, closed1);
  _ObjectGetPolygonEnt(second, type2, points2, closed2);
  // The lengths must agree before the loop, which indexes both arrays by the count of the first.
  if (type1 != type2 || closed1 != closed2 || points1.length() != points2.length()) return false;
  // Compared place by place, so the closed triangles A, B, C and B, C, A are different although
  // they cover the same outline.
  for (int i = 0; i < points1.length(); ++i)
    if (!points1[i].isEqualTo(points2[i])) return false;
  return true;
}

// Length and area of the kinds whose property function gives both (and a
// centroid, which is dropped).
template <bool (*properties)(AcApDocument*, AcDbObjectId, double&, double&, AcGePoint3d&), bool area>
bool measured(AcApDocument* document, AcDbObjectId id, double& value) {
  // Each instance is a plain function with the signature the table needs, the property function
  // and the choice of value being fixed at compile time. The value is written even when the
  // properties fail.
  double areaValue = 0.0, length = 0.0;
  AcGePoint3d point;
  const bool result = properties(document, id, areaValue, length, point);
  value = area ? areaValue : length;
  return result;
}

// Fits the polygon's property function, which takes a database, to the document signature that
// measured expects.
bool polygonProperties(AcApDocument* document, AcDbObjectId id, double& area, double& length, AcGePoint3d& point) {
  return _ObjectGetPolygonProperties(document ? document->database() : nullptr, id, area, length, point);
}

// One row per kind that has a length, an area or a geometry to compare.
struct MeasureRow {
  TCADObjectKind kind;
  // Null for a kind without this measure, as in the two fields below; callers must test it before
  // the call.
  bool (*length)(AcApDocument*, AcDbObjectId, double&);
  bool (*area)(AcApDocument*, AcDbObjectId, double&);
  bool (*equal)(const AcDbEntity*, const AcDbEntity*);
};
// Areas and ellipses have no comparison, so _ObjectsEqual gives false for them, even for the same
// id given twice.
constexpr MeasureRow kMeasures[] = {
    {kLineKind, lineLength, nullptr, linesEqual},
    {kArcKind, measured<_ObjectGetArcProperties, false>, measured<_ObjectGetArcProperties, true>, arcsEqual},
    {kAreaKind, measured<_ObjectGetAreaProperties, false>, measured<_ObjectGetAreaProperties, true>, nullptr},
    {kEllipseKind, measured<_ObjectGetEllipseProperties, false>, measured<_ObjectGetEllipseProperties, true>, nullptr},
    {kPolygonKind, measured<polygonProperties, false>, measured<polygonProperties, true>, polygonsEqual},
};

// Null for a kind not in the table. The pointer refers to the constant table and stays valid.
const MeasureRow* rowOf(TCADObjectKind kind) {
  for (const MeasureRow& row : kMeasures)
    if (row.kind == kind) return &row;
  return nullptr;
}

AcDbDatabase* databaseOf(AcApDocument* document) { return document ? document->database() : nullptr; }

}  // namespace

namespace {

using Measure = bool (*)(AcApDocument*, AcDbObjectId, double&);

// The row's measure of the id's kind; 0.0 and false for a kind without one
// and when the element cannot be read.
bool measure(AcApDocument* document, AcDbObjectId id, double& value, Measure MeasureRow::*which) {
  // The member pointer selects the column, so length and area share this path. For the area of a
  // line the row is found but its entry is empty: the value stays 0.0 and the result is false.
  value = 0.0;
  const MeasureRow* row = rowOf(_ObjectGetKind(databaseOf(document), id));
  if (!row || !(row->*which)) return false;
  if ((row->*which)(document, id, value)) return true;
  // A failing function may already have written the value; the caller is to see 0.0.
  value = 0.0;
  return false;
}

}  // namespace

bool _ObjectGetLength(AcApDocument* document, AcDbObjectId id, double& length) {
  return measure(document, id, length, &MeasureRow::length);
}

bool _ObjectGetAreaValue(AcApDocument* document, AcDbObjectId id, double& area) {
  return measure(document, id, area, &MeasureRow::area);
}

bool _ObjectsEqualEnt(const AcDbObject* first, const AcDbObject* second) {
  const auto* one = AcRxObject::cast<AcDbEntity>(first);
  const auto* other = AcRxObject::cast<AcDbEntity>(second);
  if (!one || !other) return false;
  const TCADObjectKind kind = _GetAcDbObjectKind(one);
  // The kinds must match before the row is used, because its comparison reads both entities as
  // that one kind.
  if (kind != _GetAcDbObjectKind(other)) return false;
  const MeasureRow* row = rowOf(kind);
  return row && row->equal && row->equal(one, other);
}

bool _ObjectsEqual(AcDbDatabase* database, AcDbObjectId first, AcDbObjectId second) {
  static const wchar_t* const caller = L"_ObjectsEqual";
  if (first.isNull() || second.isNull()) return false;
  TAcadOpenObj* one = _OpenAcDbObject(database, first, kForRead, caller);
  if (!one) return false;
  TAcadOpenObj* other = _OpenAcDbObject(database, second, kForRead, caller);
  // A second object that does not open gives false, and the first one is still closed below.
  const bool equal = other && _ObjectsEqualEnt(one->Object, other->Object);
  if (other) _CloseAcDbObject(&other, false, caller);
  _CloseAcDbObject(&one, false, caller);
  return equal;
}
