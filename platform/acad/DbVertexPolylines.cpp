/*
 * Implements 2D and 3D polylines whose vertices are separate objects, with their geometry,
 * transforms and filing. The shared base keeps the vertex list and the closed flag, and carries
 * the vertices along when the polyline is cloned, erased or handed over. A 2D polyline keeps its
 * vertices in its own plane and turns them into world points through its normal and elevation,
 * while a 3D polyline keeps world points. Curve paths, projections and exploding all start by
 * collecting the points in list order. In drawing files the vertex list comes after a polyline's
 * own fields, and the readers depend on that order.
 */
#include "platform/acad/DbVertexPolylines.h"

#include <cmath>

#include "platform/acad/CurvePath.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/PlanarGeometry.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbVertex, L"AcDbVertex")
ACAD_DEFINE_MEMBERS(AcDb2dVertex, L"AcDb2dVertex")
ACAD_DEFINE_MEMBERS(AcDb3dPolylineVertex, L"AcDb3dPolylineVertex")
ACAD_DEFINE_MEMBERS(AcDb2dPolyline, L"AcDb2dPolyline")
ACAD_DEFINE_MEMBERS(AcDb3dPolyline, L"AcDb3dPolyline")

using detail::readField;
using detail::readPoint;
using detail::readReal;
using detail::setField;
using detail::writePoint;

// AcDb2dVertex

AcGePoint3d AcDb2dVertex::position() const { return readField(this, position_); }
// Sets the stored coordinates, which for a vertex of a 2D polyline are those of its plane and not
// of the world.
ErrorStatus AcDb2dVertex::setPosition(const AcGePoint3d& point) { return setField(this, position_, point); }
double AcDb2dVertex::bulge() const { return readField(this, bulge_); }
// The bulge belongs to the segment that starts at this vertex; 0 is a straight line.
ErrorStatus AcDb2dVertex::setBulge(double bulge) { return setField(this, bulge_, bulge); }
double AcDb2dVertex::startWidth() const { return readField(this, startWidth_); }
ErrorStatus AcDb2dVertex::setStartWidth(double width) {
  // The comparison is false for NaN as well, so NaN is refused like a negative width.
  return width >= 0 ? setField(this, startWidth_, width) : eInvalidInput;
}
double AcDb2dVertex::endWidth() const { return readField(this, endWidth_); }
ErrorStatus AcDb2dVertex::setEndWidth(double width) {
  return width >= 0 ? setField(this, endWidth_, width) : eInvalidInput;
}
Vertex2dType AcDb2dVertex::vertexType() const { return readField(this, type_); }

// A vertex alone moves within its polyline's plane; its polyline transforms
// it as a whole.
ErrorStatus AcDb2dVertex::subTransformBy(const AcGeMatrix3d& transform) {
  // Only the point moves; bulge and widths stay. AcDb2dPolyline::subTransformBy does not come
  // through here, because it must also map the plane and scale the widths.
  return setField(this, position_, transform * position_);
}

// The type goes last as a 16-bit number. There is no version byte, so dwgInFields has to read the
// same five values in the same order.
ErrorStatus AcDb2dVertex::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  writePoint(filer, position_);
  filer->writeDouble(bulge_);
  filer->writeDouble(startWidth_);
  filer->writeDouble(endWidth_);
  filer->writeInt16(type_);
  return filer->filerStatus();
}

ErrorStatus AcDb2dVertex::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  position_ = readPoint(filer);
  bulge_ = readReal(filer);
  startWidth_ = readReal(filer);
  endWidth_ = readReal(filer);
  const int16_t type = detail::readShort(filer);
  // The number is checked before the cast so that the enum never takes a value outside its range.
  // An unknown type becomes a plain vertex and the read goes on.
  type_ = type >= k2dVertex && type <= k2dCurveFitVertex ? static_cast<Vertex2dType>(type) : k2dVertex;
  return filer->filerStatus();
}

ErrorStatus AcDb2dVertex::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  // Two markers are written, the general vertex class and then this one; the reader looks for the
  // second.
  filer->writeSubclassMarker(L"AcDbVertex");
  filer->writeSubclassMarker(L"AcDb2dVertex");
  filer->writePoint3d(10, position_);
  // Zero widths and a zero bulge are left out. The reader changes a member only when its group
  // appears, so a new vertex keeps its own starting value for an omitted one.
  if (startWidth_ != 0) filer->writeDouble(40, startWidth_);
  if (endWidth_ != 0) filer->writeDouble(41, endWidth_);
  if (bulge_ != 0) filer->writeDouble(42, bulge_);
  // Two types have a bit of their own; the others write 0 and come back as k2dVertex.
  filer->writeInt16(70, type_ == k2dSplineCtlVertex ? 16 : type_ == k2dSplineFitVertex ? 8 : 0);
  return filer->filerStatus();
}

ErrorStatus AcDb2dVertex::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDb2dVertex")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 10) position_ = item.point;
    // A negative width becomes 0 rather than failing the read. With 0.0 as the first argument NaN
    // gives 0 too, because the comparison with it is false.
    if (item.code == 40) startWidth_ = std::max(0.0, item.real);
    if (item.code == 41) endWidth_ = std::max(0.0, item.real);
    if (item.code == 42) bulge_ = item.real;
    // Bit 16 is tested before bit 8, so 24, which has both, is a control point. With neither bit
    // the vertex is plain.
    if (item.code == 70) type_ = item.integer & 16 ? k2dSplineCtlVertex : item.integer & 8 ? k2dSplineFitVertex : k2dVertex;
  }
  return filer->filerStatus();
}

// AcDb3dPolylineVertex

AcGePoint3d AcDb3dPolylineVertex::position() const { return readField(this, position_); }
ErrorStatus AcDb3dPolylineVertex::setPosition(const AcGePoint3d& point) { return setField(this, position_, point); }
Vertex3dType AcDb3dPolylineVertex::vertexType() const { return readField(this, type_); }

ErrorStatus AcDb3dPolylineVertex::subTransformBy(const AcGeMatrix3d& transform) {
  // The position is a world point, so the matrix applies to it directly, with no plane to
  // consider.
  return setField(this, position_, transform * position_);
}

ErrorStatus AcDb3dPolylineVertex::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  // A single point: both corners of the box are the vertex itself.
  extents = AcDbExtents(position_, position_);
  return eOk;
}

ErrorStatus AcDb3dPolylineVertex::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  writePoint(filer, position_);
  filer->writeInt16(type_);
  return filer->filerStatus();
}

ErrorStatus AcDb3dPolylineVertex::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  position_ = readPoint(filer);
  const int16_t type = detail::readShort(filer);
  // As with 2D vertices, an unknown type falls back to the simple one instead of failing the read.
  type_ = type >= k3dSimpleVertex && type <= k3dFitVertex ? static_cast<Vertex3dType>(type) : k3dSimpleVertex;
  return filer->filerStatus();
}

ErrorStatus AcDb3dPolylineVertex::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbVertex");
  filer->writeSubclassMarker(L"AcDb3dPolylineVertex");
  // The point is written whole, z included, since a 3D vertex has no elevation to share.
  filer->writePoint3d(10, position_);
  // 32: a vertex of a 3D polyline; 16 a spline's control point, 8 a fit point.
  filer->writeInt16(70, static_cast<int16_t>(32 | (type_ == k3dControlVertex ? 16 : type_ == k3dFitVertex ? 8 : 0)));
  return filer->filerStatus();
}

ErrorStatus AcDb3dPolylineVertex::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDb3dPolylineVertex")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 10) position_ = item.point;
    // Bit 32 is not tested: the subclass marker has already told what the vertex is. Of the other
    // two, 16 wins over 8.
    if (item.code == 70)
      type_ = item.integer & 16 ? k3dControlVertex : item.integer & 8 ? k3dFitVertex : k3dSimpleVertex;
  }
  return filer->filerStatus();
}

// Vertex polylines

namespace detail {

// The iterator runs over the polyline's own list, so the polyline must be open for read.
std::unique_ptr<AcDbObjectIterator> VertexPolyline::vertexIterator() const {
  assertReadEnabled();
  return vertices_.newIterator();
}

bool VertexPolyline::isClosed() const { return readField(this, closed_); }
// Closing adds no vertex. It sets a flag, and getPath and explode then supply the segment from the
// last vertex back to the first.
ErrorStatus VertexPolyline::makeClosed() { return setField(this, closed_, true); }
ErrorStatus VertexPolyline::makeOpen() { return setField(this, closed_, false); }

ErrorStatus VertexPolyline::appendVertexObject(AcDbObjectId& id, AcDbVertex* vertex) {
  // On this refusal neither the vertex nor the id has been touched, so the caller still has the
  // vertex to deal with.
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  return vertices_.append(*this, vertex, id);
}

AcDbObject* VertexPolyline::clone() const {
  // The base clone does not bring the vertex list, so it is copied in a second step. A null clone
  // fails the cast and null is returned.
  auto* copy = dynamic_cast<VertexPolyline*>(AcDbCurve::clone());
  if (copy) copy->vertices_.copyFrom(vertices_);
  return copy;
}

ErrorStatus VertexPolyline::subErase(bool erasing) {
  // The flag is passed on, so the vertices are erased with the polyline and come back with it when
  // the erasing is undone.
  vertices_.erase(erasing);
  return eOk;
}

ErrorStatus VertexPolyline::subHandOverTo(AcDbObject*) {
  // The old vertices are erased while the list still knows them; clearing it first would leave
  // nothing to erase. The object that takes over is not needed here.
  vertices_.erase(true);
  vertices_.clear();
  return eOk;
}

}  // namespace detail

// AcDb2dPolyline

AcDb2dPolyline::AcDb2dPolyline(Poly2dType type, const AcGePoint3dArray& vertices, double elevation, bool closed,
                               double defaultStartWidth, double defaultEndWidth, const AcGeDoubleArray* bulges)
    : type_(type), elevation_(elevation), startWidth_(defaultStartWidth), endWidth_(defaultEndWidth) {
  // Set in the body because the flag is a member of the base class, which this class's initializer
  // list cannot name.
  closed_ = closed;
  for (int i = 0; i < vertices.length(); ++i) {
    // Bulges are optional and may be fewer than the vertices: with four vertices and two bulges,
    // the last two vertices get 0 and start straight segments.
    const double bulge = bulges && i < bulges->length() ? (*bulges)[i] : 0;
    AcDbObjectId id;
    vertices_.append(*this,
                     new AcDb2dVertex({vertices[i].x, vertices[i].y, elevation}, bulge, defaultStartWidth,
                                      defaultEndWidth),
                     id);
  }
}

Poly2dType AcDb2dPolyline::polyType() const { return readField(this, type_); }
ErrorStatus AcDb2dPolyline::setPolyType(Poly2dType type) {
  // The range test relies on the types being numbered without gaps from simple to cubic spline.
  return type >= k2dSimplePoly && type <= k2dCubicSplinePoly ? setField(this, type_, type) : eInvalidInput;
}
// For callers that do not need the new vertex's id; it is dropped.
ErrorStatus AcDb2dPolyline::appendVertex(AcDb2dVertex* vertex) {
  AcDbObjectId id;
  return appendVertex(id, vertex);
}
ErrorStatus AcDb2dPolyline::appendVertex(AcDbObjectId& id, AcDb2dVertex* vertex) { return appendVertexObject(id, vertex); }
AcGePoint3d AcDb2dPolyline::vertexPosition(const AcDb2dVertex& vertex) const {
  const AcGePoint3d p = vertex.position();
  // The vertex's own z is ignored and the polyline's elevation used instead. With the Z axis as
  // normal and an elevation of 5, a vertex stored as (2,3,0) lies at (2,3,5).
  return detail::Ocs(normal()).toWorld(AcGePoint2d(p.x, p.y), elevation_);
}
double AcDb2dPolyline::elevation() const { return readField(this, elevation_); }
// The vertices need no update, because vertexPosition takes the height from this field and not
// from their z.
ErrorStatus AcDb2dPolyline::setElevation(double elevation) { return setField(this, elevation_, elevation); }
AcGeVector3d AcDb2dPolyline::normal() const { return readField(this, normal_); }
ErrorStatus AcDb2dPolyline::setNormal(const AcGeVector3d& normal) {
  // A zero vector gives no plane and is refused; any other is stored at unit length, so (0,0,4)
  // becomes (0,0,1).
  return normal.isZeroLength() ? eInvalidInput : setField(this, normal_, normal.normal());
}
double AcDb2dPolyline::thickness() const { return readField(this, thickness_); }
ErrorStatus AcDb2dPolyline::setThickness(double thickness) { return setField(this, thickness_, thickness); }
double AcDb2dPolyline::defaultStartWidth() const { return readField(this, startWidth_); }
double AcDb2dPolyline::defaultEndWidth() const { return readField(this, endWidth_); }
// Changes the default alone. Vertices already in the list keep their widths; setConstantWidth is
// the one that changes both.
ErrorStatus AcDb2dPolyline::setDefaultStartWidth(double width) {
  return width >= 0 ? setField(this, startWidth_, width) : eInvalidInput;
}
ErrorStatus AcDb2dPolyline::setDefaultEndWidth(double width) {
  return width >= 0 ? setField(this, endWidth_, width) : eInvalidInput;
}
bool AcDb2dPolyline::isLinetypeGenerationOn() const { return readField(this, plinegen_); }
ErrorStatus AcDb2dPolyline::setLinetypeGenerationOn() { return setField(this, plinegen_, true); }
ErrorStatus AcDb2dPolyline::setLinetypeGenerationOff() { return setField(this, plinegen_, false); }

ErrorStatus AcDb2dPolyline::setConstantWidth(double width) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // Both checks stand before the first change, so a refused width leaves the defaults and the
  // vertices in step.
  if (width < 0) return eInvalidInput;
  assertWriteEnabled();
  startWidth_ = endWidth_ = width;
  writeVertices<AcDb2dVertex>([&](AcDb2dVertex& vertex) {
    vertex.setStartWidth(width);
    vertex.setEndWidth(width);
  });
  return eOk;
}

ErrorStatus AcDb2dPolyline::constantWidth(double& width) const {
  assertReadEnabled();
  bool constant = true;
  // The setters and the DXF reader keep widths at zero or more, so -1 can mean that no vertex has
  // been seen.
  double first = -1;
  readVertices<AcDb2dVertex>([&](const AcDb2dVertex& vertex) {
    // The first vertex's start width is the measure for all start and end widths. Vertices of 2 to
    // 2 and 2 to 2 give 2; a second one of 2 to 3 gives eInvalidInput, and the caller's width is
    // not written.
    if (first < 0) first = vertex.startWidth();
    if (vertex.startWidth() != first || vertex.endWidth() != first) constant = false;
  });
  if (!constant) return eInvalidInput;
  // Without vertices the default start width answers.
  width = first < 0 ? startWidth_ : first;
  return eOk;
}

bool AcDb2dPolyline::getPath(detail::CurvePath& path, bool) const {
  std::vector<AcGePoint3d> points;
  std::vector<double> bulges;
  readVertices<AcDb2dVertex>([&](const AcDb2dVertex& vertex) {
    points.push_back(vertexPosition(vertex));
    bulges.push_back(vertex.bulge());
  });
  const size_t n = points.size();
  // One point makes no segment; the path is left as it came.
  if (n < 2) return false;
  // Closing adds one segment. Four vertices make three pieces when open, with parameters from 0 to
  // 3, and four when closed, where the modulo leads piece 3 from vertex 3 back to vertex 0. Each
  // piece spans one unit of parameter and uses the bulge of its first vertex, so an open
  // polyline's last bulge has no effect.
  const size_t segments = closed_ ? n : n - 1;
  for (size_t i = 0; i < segments; ++i)
    path.pieces.push_back(detail::bulgePiece(points[i], points[(i + 1) % n], bulges[i], normal_,
                                             static_cast<double>(i), static_cast<double>(i + 1)));
  // A 2D polyline lies in one plane by its nature, and the path is told so; the 3D one leaves this
  // out.
  path.hasNormal = true;
  path.normal = normal_;
  return true;
}

ErrorStatus AcDb2dPolyline::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const {
  assertReadEnabled();
  // Cleared at once so that the caller finds null if the projection is refused.
  projected = nullptr;
  AcGePoint3dArray points;
  bool lines = true;
  readVertices<AcDb2dVertex>([&](const AcDb2dVertex& vertex) {
    points.append(vertexPosition(vertex).orthoProject(plane));
    // One bulge anywhere rules the projection out, even on the last vertex of an open polyline: an
    // arc seen at a slant is an ellipse, which a polyline segment cannot hold.
    lines = lines && vertex.bulge() == 0;
  });
  if (!lines) return eNotApplicable;
  // The result is a new 3D polyline of the simple type, handed to the caller through the
  // reference.
  projected = new AcDb3dPolyline(k3dSimplePoly, points, closed_);
  return eOk;
}

ErrorStatus AcDb2dPolyline::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  detail::PlanarTransform planar;
  // Finds the new normal and elevation and the mapping within the plane. This and the tests below
  // come before any change, so a refused transform leaves the polyline whole.
  if (!detail::planarTransform(normal_, elevation_, transform, planar)) return eInvalidInput;
  bool lines = true;
  readVertices<AcDb2dVertex>([&](const AcDb2dVertex& vertex) { lines = lines && vertex.bulge() == 0; });
  // Stretching an arc more one way than the other makes an ellipse, which no bulge describes.
  // Straight segments can take any such transform.
  if (!planar.isSimilarity() && !lines) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  // Widths grow with a uniform scale: at 2, a width of 0.5 becomes 1. A stretch has no single
  // factor, so the widths then stay. Bulges need no change, as they measure an arc's angle and not
  // its size.
  const double scale = planar.isSimilarity() ? planar.scale() : 1;
  writeVertices<AcDb2dVertex>([&](AcDb2dVertex& vertex) {
    // The raw coordinates are wanted here, not vertexPosition, because planar.apply works from
    // plane to plane.
    const AcGePoint3d p = vertex.position();
    const AcGePoint2d moved = planar.apply(AcGePoint2d(p.x, p.y));
    // The new elevation goes into the stored z as well, as the constructor does it.
    vertex.setPosition({moved.x, moved.y, planar.elevation});
    vertex.setStartWidth(vertex.startWidth() * scale);
    vertex.setEndWidth(vertex.endWidth() * scale);
  });
  // The plane is replaced together with the points: new vertices under the old normal would lie
  // somewhere else in the world.
  normal_ = planar.normal;
  elevation_ = planar.elevation;
  startWidth_ *= scale;
  endWidth_ *= scale;
  return eOk;
}

ErrorStatus AcDb2dPolyline::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  std::vector<AcGePoint3d> points;
  std::vector<double> bulges;
  // Points and bulges are collected side by side, so that one index serves both lists.
  readVertices<AcDb2dVertex>([&](const AcDb2dVertex& vertex) {
    points.push_back(vertexPosition(vertex));
    bulges.push_back(vertex.bulge());
  });
  detail::explodeSegments(*this, points, bulges, closed_, normal_, entitySet);
  return eOk;
}

ErrorStatus AcDb2dPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
  // Files the entity part directly and then everything of the polyline, the base's closed flag and
  // vertex list included. The list must stay last, where dwgInFields expects it.
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeInt16(type_);
  filer->writeBool(closed_);
  filer->writeBool(plinegen_);
  filer->writeDouble(elevation_);
  filer->writeDouble(thickness_);
  filer->writeDouble(startWidth_);
  filer->writeDouble(endWidth_);
  detail::writeVector(filer, normal_);
  vertices_.dwgOutFields(filer);
  return filer->filerStatus();
}

ErrorStatus AcDb2dPolyline::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  const int16_t type = detail::readShort(filer);
  // An unknown type is read as a simple polyline, the plainest form, and reading continues.
  type_ = type >= k2dSimplePoly && type <= k2dCubicSplinePoly ? static_cast<Poly2dType>(type) : k2dSimplePoly;
  closed_ = detail::readFlag(filer);
  plinegen_ = detail::readFlag(filer);
  elevation_ = readReal(filer);
  thickness_ = readReal(filer);
  startWidth_ = readReal(filer);
  endWidth_ = readReal(filer);
  // The filed normal goes through soundNormal before it is kept, as the one from DXF does.
  normal_ = detail::soundNormal(detail::readVector(filer));
  vertices_.dwgInFields(filer);
  return filer->filerStatus();
}

namespace {

// The curve-type group of POLYLINE: 5 quadratic, 6 cubic B-spline.
int16_t dxfCurveType(int type, int quadratic, int cubic) { return type == quadratic ? 5 : type == cubic ? 6 : 0; }

}  // namespace

ErrorStatus AcDb2dPolyline::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDb2dPolyline");
  // Says that vertices follow the polyline.
  filer->writeInt16(66, 1);
  // The point serves to carry the elevation in its z; x and y are zero, and the reader takes z
  // alone.
  filer->writePoint3d(10, {0, 0, elevation_});
  if (thickness_ != 0) filer->writeDouble(39, thickness_);
  // 1 closed, 2 curve-fit, 4 spline-fit, 128 line-type generation.
  const int16_t flags = static_cast<int16_t>((closed_ ? 1 : 0) | (type_ == k2dFitCurvePoly ? 2 : 0) |
                                             (type_ >= k2dQuadSplinePoly ? 4 : 0) | (plinegen_ ? 128 : 0));
  filer->writeInt16(70, flags);
  if (startWidth_ != 0) filer->writeDouble(40, startWidth_);
  if (endWidth_ != 0) filer->writeDouble(41, endWidth_);
  // Group 75 is written for the two spline types only. A closed cubic spline with line-type
  // generation writes 133 (1 + 4 + 128) in group 70 and 6 in group 75.
  const int16_t curve = dxfCurveType(type_, k2dQuadSplinePoly, k2dCubicSplinePoly);
  if (curve) filer->writeInt16(75, curve);
  // The Z axis is the default normal and is left out.
  if (!normal_.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(210, normal_);
  return filer->filerStatus();
}

ErrorStatus AcDb2dPolyline::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDb2dPolyline")) return filer->filerStatus();
  // The type depends on groups 70 and 75 together, so both are kept until the loop ends and their
  // order does not matter. Without group 70 the polyline comes out open and simple.
  int64_t flags = 0, curve = 0;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 10) elevation_ = item.point.z;
    if (item.code == 39) thickness_ = item.real;
    if (item.code == 70) flags = item.integer;
    if (item.code == 40) startWidth_ = std::max(0.0, item.real);
    if (item.code == 41) endWidth_ = std::max(0.0, item.real);
    if (item.code == 75) curve = item.integer;
    if (item.code == 210) normal_ = detail::soundNormal(item.point.asVector());
  }
  closed_ = flags & 1;
  plinegen_ = flags & 128;
  // Bit 2 decides first, so a curve-fit polyline stays one even with bit 4 set. Bit 4 with a curve
  // of 5 is quadratic; any other curve value, or none, is taken as cubic. Flags of 133 with curve
  // 6 give back the closed cubic spline.
  type_ = flags & 2 ? k2dFitCurvePoly : !(flags & 4) ? k2dSimplePoly : curve == 5 ? k2dQuadSplinePoly : k2dCubicSplinePoly;
  return filer->filerStatus();
}

// AcDb3dPolyline

AcDb3dPolyline::AcDb3dPolyline(Poly3dType type, const AcGePoint3dArray& vertices, bool closed) : type_(type) {
  closed_ = closed;
  for (const AcGePoint3d& point : vertices) {
    AcDbObjectId id;
    // The points are kept as given, each with its own z; there is no common plane to bring them
    // to.
    vertices_.append(*this, new AcDb3dPolylineVertex(point), id);
  }
}

Poly3dType AcDb3dPolyline::polyType() const { return readField(this, type_); }
ErrorStatus AcDb3dPolyline::setPolyType(Poly3dType type) {
  // As for 2D polylines, a number outside the known types is refused. The vertices are not
  // recomputed for the new type.
  return type >= k3dSimplePoly && type <= k3dCubicSplinePoly ? setField(this, type_, type) : eInvalidInput;
}
ErrorStatus AcDb3dPolyline::appendVertex(AcDb3dPolylineVertex* vertex) {
  AcDbObjectId id;
  return appendVertex(id, vertex);
}
ErrorStatus AcDb3dPolyline::appendVertex(AcDbObjectId& id, AcDb3dPolylineVertex* vertex) {
  return appendVertexObject(id, vertex);
}

// World points in list order, the common start for getPath, getOrthoProjectedCurve and explode. A
// polyline without vertices gives an empty vector.
std::vector<AcGePoint3d> AcDb3dPolyline::points() const {
  std::vector<AcGePoint3d> points;
  readVertices<AcDb3dPolylineVertex>([&](const AcDb3dPolylineVertex& vertex) { points.push_back(vertex.position()); });
  return points;
}

bool AcDb3dPolyline::getPath(detail::CurvePath& path, bool) const {
  const std::vector<AcGePoint3d> p = points();
  const size_t n = p.size();
  if (n < 2) return false;
  // Counts as the 2D path does: three points make two pieces when open and three when closed, the
  // last returning to point 0. The pieces are always lines, and no normal is set because the
  // points need not share a plane.
  const size_t segments = closed_ ? n : n - 1;
  for (size_t i = 0; i < segments; ++i)
    path.pieces.push_back(
        detail::linePiece(p[i], p[(i + 1) % n], static_cast<double>(i), static_cast<double>(i + 1)));
  return true;
}

ErrorStatus AcDb3dPolyline::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const {
  assertReadEnabled();
  AcGePoint3dArray projectedPoints;
  // Straight segments stay straight in any projection, so unlike the 2D polyline this one has
  // nothing to refuse. The type and the closed flag carry over to the result.
  for (const AcGePoint3d& p : points()) projectedPoints.append(p.orthoProject(plane));
  projected = new AcDb3dPolyline(type_, projectedPoints, closed_);
  return eOk;
}

ErrorStatus AcDb3dPolyline::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  // Any matrix will do, a stretch included, since there are no arcs, widths or plane to keep in
  // agreement. Each vertex moves by its own transformBy.
  writeVertices<AcDb3dPolylineVertex>([&](AcDb3dPolylineVertex& vertex) { vertex.transformBy(transform); });
  return eOk;
}

ErrorStatus AcDb3dPolyline::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  const std::vector<AcGePoint3d> p = points();
  // The empty bulge list makes every segment a line. The polyline has no normal of its own, so the
  // Z axis is passed.
  detail::explodeSegments(*this, p, {}, closed_, AcGeVector3d::kZAxis, entitySet);
  return eOk;
}

// Type, closed flag, then the vertices, with the entity part first; dwgInFields mirrors this.
ErrorStatus AcDb3dPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeInt16(type_);
  filer->writeBool(closed_);
  vertices_.dwgOutFields(filer);
  return filer->filerStatus();
}

ErrorStatus AcDb3dPolyline::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  const int16_t type = detail::readShort(filer);
  // An unknown type becomes a simple polyline rather than an error.
  type_ = type >= k3dSimplePoly && type <= k3dCubicSplinePoly ? static_cast<Poly3dType>(type) : k3dSimplePoly;
  closed_ = detail::readFlag(filer);
  vertices_.dwgInFields(filer);
  return filer->filerStatus();
}

ErrorStatus AcDb3dPolyline::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDb3dPolyline");
  filer->writeInt16(66, 1);
  // There is no elevation to carry, so the point is the origin, and the reader ignores it.
  filer->writePoint3d(10, AcGePoint3d::kOrigin);
  // 8 marks a 3D polyline; 1 closed, 4 spline-fit.
  filer->writeInt16(70, static_cast<int16_t>(8 | (closed_ ? 1 : 0) | (type_ != k3dSimplePoly ? 4 : 0)));
  // A simple polyline gives 0 here and writes no group 75.
  const int16_t curve = dxfCurveType(type_, k3dQuadSplinePoly, k3dCubicSplinePoly);
  if (curve) filer->writeInt16(75, curve);
  return filer->filerStatus();
}

ErrorStatus AcDb3dPolyline::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDb3dPolyline")) return filer->filerStatus();
  // Kept until the loop ends for the same reason as in the 2D reader: the type needs both groups.
  int64_t flags = 0, curve = 0;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 70) flags = item.integer;
    if (item.code == 75) curve = item.integer;
  }
  closed_ = flags & 1;
  // Without bit 4 the curve value is ignored. Flags of 13 (8 + 4 + 1) with curve 5 make a closed
  // quadratic spline; with 6, or no group 75, a cubic one. Bit 8 is not tested, since the marker
  // has already settled the kind.
  type_ = !(flags & 4) ? k3dSimplePoly : curve == 5 ? k3dQuadSplinePoly : k3dCubicSplinePoly;
  return filer->filerStatus();
}

}  // namespace acad
