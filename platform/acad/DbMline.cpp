/*
 * Stores a multiline as a vertex chain with a normal, scale, justification and closed flag, and
 * derives its parallel lines from these on demand. elementOffsets gives the signed distances of
 * the two elements, segmentDirection the direction of travel, and miter turns neighbouring
 * directions into the vector an offset is multiplied by. Extents, explode and the DXF writer all
 * build on these helpers, so a change in one of them shows in all three outputs. The readers
 * restore the stored values and take no derived ones.
 */
#include "platform/acad/DbMline.h"

#include <cmath>

#include "platform/acad/DbEntities.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/PlanarGeometry.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbMline, L"AcDbMline")

using detail::readField;
using detail::setField;

int AcDbMline::numVertices() const { return static_cast<int>(readField(this, vertices_).size()); }
AcGePoint3d AcDbMline::vertexAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < static_cast<int>(vertices_.size()) ? vertices_[index] : AcGePoint3d();
}

ErrorStatus AcDbMline::appendSeg(const AcGePoint3d& point) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  vertices_.push_back(point);
  return eOk;
}

// lastPoint is written only on success. The empty check has to precede back() and pop_back(),
// which are undefined on an empty vector.
ErrorStatus AcDbMline::removeLastSeg(AcGePoint3d& lastPoint) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (vertices_.empty()) return eInvalidIndex;
  assertWriteEnabled();
  lastPoint = vertices_.back();
  vertices_.pop_back();
  return eOk;
}

ErrorStatus AcDbMline::moveVertexAt(int index, const AcGePoint3d& point) {
  if (index < 0 || index >= static_cast<int>(vertices_.size())) return eInvalidIndex;
  return setField(this, vertices_[index], point);
}

bool AcDbMline::closedMline() const { return readField(this, closed_); }
ErrorStatus AcDbMline::setClosedMline(bool closed) { return setField(this, closed_, closed); }
double AcDbMline::scale() const { return readField(this, scale_); }
ErrorStatus AcDbMline::setScale(double scale) { return scale != 0 ? setField(this, scale_, scale) : eInvalidInput; }
AcDbMline::MlineJustification AcDbMline::justification() const { return readField(this, justification_); }
ErrorStatus AcDbMline::setJustification(MlineJustification justification) {
  return justification >= kTop && justification <= kBottom ? setField(this, justification_, justification)
                                                           : eInvalidInput;
}
AcGeVector3d AcDbMline::normal() const { return readField(this, normal_); }
// Stored at unit length because miter takes cross products with it and treats the results as unit
// vectors.
ErrorStatus AcDbMline::setNormal(const AcGeVector3d& normal) {
  return normal.isZeroLength() ? eInvalidInput : setField(this, normal_, normal.normal());
}
AcDbObjectId AcDbMline::style() const { return readField(this, style_); }
ErrorStatus AcDbMline::setStyle(AcDbObjectId style) { return setField(this, style_, style); }

std::vector<double> AcDbMline::elementOffsets() const {
  assertReadEnabled();
  // The standard elements at +0.5 and -0.5, shifted so the justified line runs
  // through the vertices.
  const double shift = justification_ == kTop ? -0.5 : justification_ == kBottom ? 0.5 : 0;
  // With scale 2, kTop gives 0 and -2, kZero gives 1 and -1, and kBottom gives 2 and 0. A negative
  // scale swaps the sides.
  return {(0.5 + shift) * scale_, (-0.5 + shift) * scale_};
}

AcGeVector3d AcDbMline::segmentDirection(size_t i) const {
  const size_t n = vertices_.size();
  // Without a segment the plane's own x axis stands in; for a single vertex, n - 2 below would
  // wrap round.
  if (n < 2) return detail::Ocs(normal_).x;
  // Segment i runs to the next vertex; an open line's last vertex takes the
  // segment before it.
  size_t from = i, to = i + 1;
  // i must be below n. With four vertices, i = 3 gives the closing segment 3 to 0 when closed and
  // repeats 2 to 3 when open.
  if (to == n) {
    if (closed_) {
      to = 0;
    } else {
      from = n - 2;
      to = n - 1;
    }
  }
  const AcGeVector3d d = vertices_[to] - vertices_[from];
  return d.isZeroLength() ? detail::Ocs(normal_).x : d.normal();
}

AcGeVector3d AcDbMline::miter(size_t i) const {
  const size_t n = vertices_.size();
  const AcGeVector3d after = normal_.crossProduct(segmentDirection(i));
  const bool hasBefore = closed_ || i > 0;
  if (!hasBefore) return after;
  const AcGeVector3d before = normal_.crossProduct(segmentDirection(i == 0 ? n - 1 : i - 1));
  if (!closed_ && i == n - 1) return before;
  // Dividing by the cosine puts the offset point on both neighbouring offset lines. Turning from
  // +X to +Y with normal +Z, before is (0, 1, 0) and after is (-1, 0, 0). The bisector (-0.707,
  // 0.707, 0) has cosine 0.707 with after, so the miter is (-1, 1, 0) and an offset of 0.5 moves
  // the corner by (-0.5, 0.5).
  const AcGeVector3d bisector = (before + after).normal();
  const double cosine = bisector.dotProduct(after);
  // A reversal has no miter: keep the segment's own normal.
  return std::fabs(cosine) < 1e-6 ? after : bisector / cosine;
}

ErrorStatus AcDbMline::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents();
  const std::vector<double> offsets = elementOffsets();
  // The elements run straight between mitred corners, so the corner points alone bound them.
  for (size_t i = 0; i < vertices_.size(); ++i)
    for (double offset : offsets) extents.addPoint(vertices_[i] + miter(i) * offset);
  return extents.isEmpty() ? eNullExtents : eOk;
}

ErrorStatus AcDbMline::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  for (AcGePoint3d& v : vertices_) v = transform * v;
  normal_ = detail::imageNormal(transform, normal_);
  // One scale serves all directions, so only a uniform transform can carry over into it; any other
  // moves the vertices and leaves the scale alone.
  if (transform.isUniScaledOrtho()) scale_ *= transform.scale();
  return eOk;
}

ErrorStatus AcDbMline::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  const size_t n = vertices_.size();
  if (n < 2) return eOk;
  const size_t segments = closed_ ? n : n - 1;
  for (double offset : elementOffsets())
    for (size_t i = 0; i < segments; ++i) {
      const size_t j = (i + 1) % n;
      // Each end uses the miter of its own vertex, so successive lines of an element meet at the
      // corner. Four vertices give 8 lines when closed and 6 when open, appended as raw pointers
      // for the caller to own.
      auto* line = new AcDbLine(vertices_[i] + miter(i) * offset, vertices_[j] + miter(j) * offset);
      line->setPropertiesFrom(this);
      entitySet.append(line);
    }
  return eOk;
}

ErrorStatus AcDbMline::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  // This order is the file layout: dwgInFields has to read the same fields in the same sequence,
  // the count before the points.
  filer->writeUInt32(static_cast<uint32_t>(vertices_.size()));
  for (const AcGePoint3d& v : vertices_) detail::writePoint(filer, v);
  detail::writeVector(filer, normal_);
  filer->writeDouble(scale_);
  filer->writeInt16(justification_);
  filer->writeBool(closed_);
  filer->writeHardPointerId(style_);
  return filer->filerStatus();
}

ErrorStatus AcDbMline::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  uint32_t count = 0;
  filer->readUInt32(&count);
  vertices_.clear();
  // Testing the status on each round ends the loop at the first failed read, however large the
  // count that was read.
  for (uint32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) vertices_.push_back(detail::readPoint(filer));
  normal_ = detail::soundNormal(detail::readVector(filer));
  scale_ = detail::readReal(filer);
  const int16_t justification = detail::readShort(filer);
  justification_ = justification >= kTop && justification <= kBottom ? static_cast<MlineJustification>(justification)
                                                                     : kTop;
  closed_ = detail::readFlag(filer);
  filer->readHardPointerId(&style_);
  return filer->filerStatus();
}

ErrorStatus AcDbMline::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbMline");
  filer->writeString(2, L"Standard");
  filer->writeObjectId(340, style_);
  filer->writeDouble(40, scale_);
  filer->writeInt16(70, justification_);
  filer->writeInt16(71, static_cast<int16_t>((vertices_.empty() ? 0 : 1) | (closed_ ? 2 : 0)));
  filer->writeInt16(72, static_cast<int16_t>(vertices_.size()));
  const std::vector<double> offsets = elementOffsets();
  filer->writeInt16(73, static_cast<int16_t>(offsets.size()));
  filer->writePoint3d(10, vertices_.empty() ? AcGePoint3d() : vertices_.front());
  filer->writeVector3d(210, normal_);
  for (size_t i = 0; i < vertices_.size(); ++i) {
    const AcGeVector3d m = miter(i);
    filer->writePoint3d(11, vertices_[i]);
    filer->writeVector3d(12, segmentDirection(i));
    filer->writeVector3d(13, m.normal());
    // Per element: its distance from the vertex along the miter, and where its
    // line starts along the segment (at once).
    for (double offset : offsets) {
      filer->writeInt16(74, 2);
      // Group 13 holds the miter at unit length, so its length goes in here: at a right-angled
      // corner an offset of 0.5 is written as 0.5 * 1.414 = 0.707.
      filer->writeDouble(41, offset * m.length());
      filer->writeDouble(41, 0);
      filer->writeInt16(75, 0);
    }
  }
  return filer->filerStatus();
}

ErrorStatus AcDbMline::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbMline")) return filer->filerStatus();
  vertices_.clear();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    // The counts in 72 and 73, the directions in 12 and 13 and the distances in 41 fall to the
    // default case: the chain grows by one vertex per group 11, and the rest is derived again from
    // it.
    switch (item.code) {
      case 340:
        style_ = item.id;
        break;
      case 40:
        if (item.real != 0) scale_ = item.real;
        break;
      case 70:
        justification_ = item.integer >= kTop && item.integer <= kBottom
                             ? static_cast<MlineJustification>(item.integer)
                             : kTop;
        break;
      case 71:
        closed_ = item.integer & 2;
        break;
      case 11:
        vertices_.push_back(item.point);
        break;
      case 210:
        normal_ = detail::soundNormal(item.point.asVector());
        break;
      default:
        break;
    }
  }
  return filer->filerStatus();
}

}  // namespace acad
