/*
 * Holds three entities built on four corners: the face adds a mask of hidden edges, while the
 * trace and the solid share a base that adds a normal and a thickness. Both branches take their
 * plane and extents from the same helpers. Filing goes to the entity base first and stops if that
 * fails, and each reader takes its fields in the order its writer put them out. Corners stay in
 * world coordinates in memory and in DWG; only the DXF form of the trace and the solid converts
 * them to the coordinates of the normal.
 */
#include "platform/acad/DbFaces.h"

#include <cmath>

#include "platform/acad/EntityFields.h"
#include "platform/acad/PlanarGeometry.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbFace, L"AcDbFace")
ACAD_DEFINE_MEMBERS(AcDbTrace, L"AcDbTrace")
ACAD_DEFINE_MEMBERS(AcDbSolid, L"AcDbSolid")

using detail::readField;
using detail::setField;

namespace detail {

// Sets the plane in every case, so a caller has one to work with even when the result is kLinear
// or kNonPlanar.
Planarity planeOfCorners(const AcGePoint3d (&corners)[4], AcGePlane& plane) {
  // Newell's normal of the quadrilateral (a triangle repeats a corner).
  AcGeVector3d normal;
  // Terms 0 and 3 vanish because one factor is corner 0 minus itself. The unit square (0,0),
  // (1,0), (1,1), (0,1) gives 1 + 1 along Z, twice its area.
  for (int i = 0; i < 4; ++i) normal += (corners[i] - corners[0]).crossProduct(corners[(i + 1) % 4] - corners[0]);
  double size = 0;
  for (const AcGePoint3d& p : corners) size = std::max(size, p.distanceTo(corners[0]));
  // The normal measures an area, so its tolerance grows with the square of the size: corners 1000
  // apart allow 1e-6. The floor of 1 keeps the limit above zero when all corners coincide.
  if (normal.length() <= 1e-12 * std::max(1.0, size * size)) {
    // A line leaves its normal open, so one perpendicular to it is picked. With corners 0 and 2 in
    // one place there is no direction, and the Z axis stands in.
    const AcGeVector3d along = corners[2] - corners[0];
    plane.set(corners[0], along.isZeroLength() ? AcGeVector3d::kZAxis : along.perpVector());
    return kLinear;
  }
  plane.set(corners[0], normal.normal());
  // This is a distance, so the tolerance grows with the size itself and not with its square.
  for (const AcGePoint3d& p : corners)
    if (plane.distanceTo(p) > 1e-9 * std::max(1.0, size)) return kNonPlanar;
  return kPlanar;
}

}  // namespace detail

namespace {

// The index is unsigned, so the upper bound is the only one to check.
bool corner(uint16_t index) { return index < 4; }

void addCorners(AcDbExtents& extents, const AcGePoint3d (&corners)[4]) {
  for (const AcGePoint3d& p : corners) extents.addPoint(p);
}

}  // namespace

// AcDbFace

AcDbFace::AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                   bool e0, bool e1, bool e2, bool e3)
    : corners_{p0, p1, p2, p3},
      invisibleEdges_(static_cast<uint8_t>((e0 ? 0 : 1) | (e1 ? 0 : 2) | (e2 ? 0 : 4) | (e3 ? 0 : 8))) {}

// All four edge flags are kept for a triangle too, so edge indices 0 to 3 stay valid.
AcDbFace::AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, bool e0, bool e1, bool e2,
                   bool e3)
    : AcDbFace(p0, p1, p2, p2, e0, e1, e2, e3) {}

ErrorStatus AcDbFace::getVertexAt(uint16_t index, AcGePoint3d& point) const {
  assertReadEnabled();
  if (!corner(index)) return eInvalidIndex;
  point = corners_[index];
  return eOk;
}

ErrorStatus AcDbFace::setVertexAt(uint16_t index, const AcGePoint3d& point) {
  // The index is tested before corners_[index] is formed, so a bad one never reaches the array.
  return corner(index) ? setField(this, corners_[index], point) : eInvalidIndex;
}

ErrorStatus AcDbFace::isEdgeVisibleAt(uint16_t index, bool& visible) const {
  assertReadEnabled();
  if (!corner(index)) return eInvalidIndex;
  // A set bit means hidden, hence the negation: with mask 5 (binary 0101) edges 0 and 2 are hidden
  // and index 1 yields true.
  visible = !(invisibleEdges_ & (1 << index));
  return eOk;
}

ErrorStatus AcDbFace::makeEdgeVisibleAt(uint16_t index) {
  if (!corner(index)) return eInvalidIndex;
  // Clears one bit and keeps the others: mask 0101 with index 2 becomes 0001. The operators work
  // in int, so the result is cast back to the member's type.
  return setField(this, invisibleEdges_, static_cast<uint8_t>(invisibleEdges_ & ~(1 << index)));
}

ErrorStatus AcDbFace::makeEdgeInvisibleAt(uint16_t index) {
  if (!corner(index)) return eInvalidIndex;
  return setField(this, invisibleEdges_, static_cast<uint8_t>(invisibleEdges_ | (1 << index)));
}

ErrorStatus AcDbFace::getPlane(AcGePlane& plane, Planarity& type) const {
  assertReadEnabled();
  // A degenerate or warped face is not an error here: the caller must look at the type before
  // relying on the plane.
  type = detail::planeOfCorners(corners_, plane);
  return eOk;
}

ErrorStatus AcDbFace::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  // Starts from empty extents, so a box the caller passed in does not widen the result.
  extents = AcDbExtents();
  addCorners(extents, corners_);
  return eOk;
}

ErrorStatus AcDbFace::subTransformBy(const AcGeMatrix3d& transform) {
  // Reports a closed or read-only object as a status before the assertion below can fire.
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  for (AcGePoint3d& p : corners_) p = transform * p;
  return eOk;
}

ErrorStatus AcDbFace::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  for (const AcGePoint3d& p : corners_) detail::writePoint(filer, p);
  filer->writeUInt8(invisibleEdges_);
  return filer->filerStatus();
}

ErrorStatus AcDbFace::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  for (AcGePoint3d& p : corners_) p = detail::readPoint(filer);
  filer->readUInt8(&invisibleEdges_);
  // Only four edges exist, so higher bits from the file are dropped: 0x1F becomes 0xF.
  invisibleEdges_ &= 0xF;
  return filer->filerStatus();
}

ErrorStatus AcDbFace::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbFace");
  for (int i = 0; i < 4; ++i) filer->writePoint3d(10 + i, corners_[i]);
  // Left out when no edge is hidden; the reader then keeps the mask's initial 0.
  if (invisibleEdges_) filer->writeInt16(70, invisibleEdges_);
  return filer->filerStatus();
}

ErrorStatus AcDbFace::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbFace")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    // The group code selects the corner, so the order of the groups does not matter: 12 fills
    // corner 2.
    if (item.code >= 10 && item.code <= 13) corners_[item.code - 10] = item.point;
    if (item.code == 70) invisibleEdges_ = static_cast<uint8_t>(item.integer & 0xF);
  }
  return filer->filerStatus();
}

// The trace and the 2D solid

ErrorStatus detail::PlaneQuad::getPointAt(uint16_t index, AcGePoint3d& point) const {
  assertReadEnabled();
  if (!corner(index)) return eInvalidIndex;
  point = corners_[index];
  return eOk;
}

ErrorStatus detail::PlaneQuad::setPointAt(uint16_t index, const AcGePoint3d& point) {
  return corner(index) ? setField(this, corners_[index], point) : eInvalidIndex;
}

double detail::PlaneQuad::thickness() const { return readField(this, thickness_); }
ErrorStatus detail::PlaneQuad::setThickness(double thickness) { return setField(this, thickness_, thickness); }
AcGeVector3d detail::PlaneQuad::normal() const { return readField(this, normal_); }
ErrorStatus detail::PlaneQuad::setNormal(const AcGeVector3d& normal) {
  // A zero vector has no direction and cannot be normalized. What is stored has unit length, and
  // the corners stay where they are.
  return normal.isZeroLength() ? eInvalidInput : setField(this, normal_, normal.normal());
}

ErrorStatus detail::PlaneQuad::getPlane(AcGePlane& plane, Planarity& type) const {
  assertReadEnabled();
  type = detail::planeOfCorners(corners_, plane);
  return eOk;
}

ErrorStatus detail::PlaneQuad::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents();
  addCorners(extents, corners_);
  return eOk;
}

ErrorStatus detail::PlaneQuad::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  for (AcGePoint3d& p : corners_) p = transform * p;
  // A direction has no position, so the normal cannot take the plain matrix product used for the
  // points.
  normal_ = detail::imageNormal(transform, normal_);
  return eOk;
}

ErrorStatus detail::PlaneQuad::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  for (const AcGePoint3d& p : corners_) detail::writePoint(filer, p);
  detail::writeVector(filer, normal_);
  filer->writeDouble(thickness_);
  return filer->filerStatus();
}

ErrorStatus detail::PlaneQuad::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  for (AcGePoint3d& p : corners_) p = detail::readPoint(filer);
  normal_ = detail::soundNormal(detail::readVector(filer));
  thickness_ = detail::readReal(filer);
  return filer->filerStatus();
}

ErrorStatus detail::PlaneQuad::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(marker_);
  // The reader rebuilds the same coordinate system from group 210, so corners and normal must be
  // written from the same state.
  const detail::Ocs ocs(normal_);
  for (int i = 0; i < 4; ++i) filer->writePoint3d(10 + i, ocs.fromWorld(corners_[i]));
  // Thickness and normal are written only when they differ from the defaults 0 and Z, which a new
  // object already holds.
  if (thickness_ != 0) filer->writeDouble(39, thickness_);
  if (!normal_.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(210, normal_);
  return filer->filerStatus();
}

ErrorStatus detail::PlaneQuad::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(marker_)) return filer->filerStatus();
  // Corners wait here in the coordinates of the normal. Group 210 follows the points in the
  // written order, so converting each point as it arrives would use the wrong normal.
  AcGePoint3d corners[4];
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code >= 10 && item.code <= 13) corners[item.code - 10] = item.point;
    if (item.code == 39) thickness_ = item.real;
    if (item.code == 210) normal_ = detail::soundNormal(item.point.asVector());
  }
  // Built only after the loop, when the final normal is known.
  const detail::Ocs ocs(normal_);
  for (int i = 0; i < 4; ++i) corners_[i] = ocs.toWorld(corners[i]);
  return filer->filerStatus();
}

}  // namespace acad
