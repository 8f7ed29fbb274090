/*
 * Holds a leader as a list of world-space vertices with a normal, dimension overrides and the id
 * of the text it follows. Attaching a text links the leader to it as a reactor and then evaluates
 * the leader, which puts the last vertex on the text's location; evaluation also detaches a text
 * that has gone. The curve geometry comes from getPath, built from the same vertices. Setters test
 * values before storing them, while the DWG reader replaces some bad values with defaults and
 * refuses others.
 */
#include "platform/acad/DbLeader.h"

#include <cmath>

#include "platform/acad/CurvePath.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/PlanarGeometry.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbLeader, L"AcDbLeader")

using detail::readField;
using detail::setField;

namespace {

// What a file may claim: a damaged count stops at once.
constexpr int32_t kMaxVertices = 1 << 20;

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

int AcDbLeader::numVertices() const {
  assertReadEnabled();
  return static_cast<int>(vertices_.size());
}

// The soft test comes first so that a leader not open for write answers false instead of reaching
// assertWriteEnabled. The point is tested there too, so a refused one never counts as a
// modification.
bool AcDbLeader::appendVertex(const AcGePoint3d& point) {
  if (!isWriteEnabled() || !finite(point)) return false;
  assertWriteEnabled();
  vertices_.push_back(point);
  return true;
}

void AcDbLeader::removeLastVertex() {
  if (!isWriteEnabled() || vertices_.empty()) return;
  assertWriteEnabled();
  vertices_.pop_back();
}

// An empty leader answers the origin, which looks like a real vertex there; numVertices tells the
// two apart.
AcGePoint3d AcDbLeader::firstVertex() const {
  assertReadEnabled();
  return vertices_.empty() ? AcGePoint3d::kOrigin : vertices_.front();
}

AcGePoint3d AcDbLeader::lastVertex() const {
  assertReadEnabled();
  return vertices_.empty() ? AcGePoint3d::kOrigin : vertices_.back();
}

// An index outside the list also answers the origin, with no error.
AcGePoint3d AcDbLeader::vertexAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < static_cast<int>(vertices_.size()) ? vertices_[index] : AcGePoint3d::kOrigin;
}

bool AcDbLeader::setVertexAt(int index, const AcGePoint3d& point) {
  if (!isWriteEnabled() || index < 0 || index >= static_cast<int>(vertices_.size()) || !finite(point)) return false;
  assertWriteEnabled();
  vertices_[index] = point;
  return true;
}

AcGeVector3d AcDbLeader::normal() const { return readField(this, normal_); }
// Stored at unit length: (0, 0, 5) becomes (0, 0, 1). A zero vector has no direction and is
// refused.
ErrorStatus AcDbLeader::setNormal(const AcGeVector3d& normal) {
  return normal.isZeroLength() ? eInvalidInput : setField(this, normal_, normal.normal());
}

bool AcDbLeader::hasArrowHead() const { return readField(this, arrowHead_); }
void AcDbLeader::enableArrowHead() { setField(this, arrowHead_, true); }
void AcDbLeader::disableArrowHead() { setField(this, arrowHead_, false); }

AcDbObjectId AcDbLeader::dimensionStyle() const { return readField(this, dimStyle_); }
void AcDbLeader::setDimensionStyle(const AcDbObjectId& style) { setField(this, dimStyle_, style); }
int AcDbLeader::dimtad() const { return readField(this, dimtad_); }
ErrorStatus AcDbLeader::setDimtad(int value) {
  return value < 0 || value > 4 ? eInvalidInput : setField(this, dimtad_, value);
}
double AcDbLeader::dimgap() const { return readField(this, dimgap_); }
// A negative gap is accepted, unlike a negative arrow size in setDimasz.
ErrorStatus AcDbLeader::setDimgap(double value) {
  return std::isfinite(value) ? setField(this, dimgap_, value) : eInvalidInput;
}
double AcDbLeader::dimasz() const { return readField(this, dimasz_); }
ErrorStatus AcDbLeader::setDimasz(double value) {
  return std::isfinite(value) && value >= 0 ? setField(this, dimasz_, value) : eInvalidInput;
}
std::wstring AcDbLeader::dimldrblk() const { return readField(this, dimldrblk_); }
// Null is taken like ".": both store the empty name.
ErrorStatus AcDbLeader::setDimldrblk(const wchar_t* name) {
  // "." stands for the default arrow, as in the variable.
  const std::wstring value = name && std::wstring(name) != L"." ? name : L"";
  return setField(this, dimldrblk_, value);
}

AcDbObjectId AcDbLeader::annotationObjId() const { return readField(this, annotation_); }

// Nothing changes until every check has passed, so a refused text leaves the earlier annotation
// attached.
ErrorStatus AcDbLeader::attachAnnotation(const AcDbObjectId& annotation) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!database()) return eNotInDatabase;
  if (annotation.isNull()) return eNullObjectId;
  if (annotation.database() != database()) return eWrongDatabase;
  AcDbObject* text = detail::objectOf(annotation);
  if (!text) return eInvalidInput;
  if (text->isErased()) return eWasErased;
  if (!AcRxObject::cast<AcDbMText>(text)) return eInvalidInput;
  assertWriteEnabled();
  // The old text must be released before annotation_ is overwritten, because detachAnnotation
  // finds it through that field.
  if (!annotation_.isNull() && annotation_ != annotation) detachAnnotation();
  annotation_ = annotation;
  // The host links the leader to its text whatever the text's open state.
  detail::linkReactor(text, objectId(), true);
  // The link already stands at this point, so an error from here comes back with the text
  // attached.
  return evaluateLeader();
}

ErrorStatus AcDbLeader::detachAnnotation() {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (annotation_.isNull()) return eOk;
  assertWriteEnabled();
  // Needs the id that the next line clears.
  detail::linkReactor(detail::objectOf(annotation_), objectId(), false);
  annotation_ = AcDbObjectId();
  return eOk;
}

ErrorStatus AcDbLeader::evaluateLeader() {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (annotation_.isNull()) return eOk;
  const AcDbObject* object = detail::objectOf(annotation_);
  const auto* text = AcRxObject::cast<AcDbMText>(object);
  // The vertices stay where they were when the text has gone; only the link is dropped, and the
  // result is that of the detach.
  if (!text || text->isErased()) return detachAnnotation();
  assertWriteEnabled();
  // The text may be open for read by the caller; the host reads it directly.
  const bool readable = text->isReadEnabled();
  // Stays null when the text was readable already, so only an open made here is closed below.
  AcDbObject* opened = nullptr;
  if (!readable && acdbOpenAcDbObject(opened, annotation_, kForRead) != eOk) return eInvalidInput;
  const AcGePoint3d attachment = text->location();
  if (opened) opened->close();
  // With the text at (12, 5), a leader (0, 0), (10, 0) ends at (12, 5), and a leader of the single
  // vertex (0, 0) gains (12, 5) as its second. Moving the only vertex would instead carry the
  // arrowhead to the text.
  if (vertices_.size() < 2) vertices_.push_back(attachment);
  else vertices_.back() = attachment;
  return eOk;
}

ErrorStatus AcDbLeader::getPlane(AcGePlane& plane, Planarity& type) const {
  assertReadEnabled();
  plane.set(vertices_.empty() ? AcGePoint3d::kOrigin : vertices_.front(), normal_);
  // Decided by the count alone: two vertices are linear, three are planar.
  type = vertices_.size() < 3 ? kLinear : kPlanar;
  return eOk;
}

// Four vertices give three pieces over the parameters 0 to 3. With fewer than two vertices there
// is no piece and the answer is false. The test i + 1 < size() also holds for an empty list, where
// size() - 1 would wrap around.
bool AcDbLeader::getPath(detail::CurvePath& path, bool) const {
  // The parameter is the vertex number.
  for (size_t i = 0; i + 1 < vertices_.size(); ++i)
    path.pieces.push_back(detail::linePiece(vertices_[i], vertices_[i + 1], static_cast<double>(i),
                                            static_cast<double>(i + 1)));
  path.hasNormal = true;
  path.normal = normal_;
  return !path.pieces.empty();
}

ErrorStatus AcDbLeader::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  // Only the geometry is transformed: the gap and the arrow size keep their values, and the text
  // is not moved with the leader.
  for (AcGePoint3d& p : vertices_) p = transform * p;
  normal_ = detail::imageNormal(transform, normal_);
  return eOk;
}

ErrorStatus AcDbLeader::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbCurve::dwgOutFields(filer);
  if (status != eOk) return status;
  // The count goes first because the reader needs it to know where the vertices end; the order of
  // all that follows is the format dwgInFields expects.
  filer->writeInt32(static_cast<int32_t>(vertices_.size()));
  for (const AcGePoint3d& p : vertices_) detail::writePoint(filer, p);
  detail::writeVector(filer, normal_);
  filer->writeBool(arrowHead_);
  // A hard pointer keeps the style from being purged while the leader uses it; the annotation
  // below is a soft pointer and does not hold its text.
  filer->writeHardPointerId(dimStyle_);
  filer->writeInt16(static_cast<int16_t>(dimtad_));
  filer->writeDouble(dimgap_);
  filer->writeDouble(dimasz_);
  filer->writeString(dimldrblk_);
  filer->writeSoftPointerId(annotation_);
  // The colour must stay behind the older fields, since the reader recognises older data by its
  // ending before it.
  detail::writeColor(filer, dimclrd_);
  return filer->filerStatus();
}

ErrorStatus AcDbLeader::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbCurve::dwgInFields(filer);
  if (status != eOk) return status;
  const int32_t count = detail::readLong(filer);
  // The limit is 1 << 20 = 1048576 vertices, tested before any is read.
  if (count < 0 || count > kMaxVertices) {
    filer->setFilerStatus(eInvalidDwgFile);
    return filer->filerStatus();
  }
  vertices_.clear();
  // The status in the condition ends the loop at the first failed read; a coordinate that is not
  // finite sets the status itself and so ends it too.
  for (int32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) {
    vertices_.push_back(detail::readPoint(filer));
    if (!finite(vertices_.back())) filer->setFilerStatus(eInvalidDwgFile);
  }
  normal_ = detail::soundNormal(detail::readVector(filer));
  arrowHead_ = detail::readFlag(filer);
  filer->readHardPointerId(&dimStyle_);
  const int16_t tad = detail::readShort(filer);
  // From here on a bad override is replaced, not refused: 7 becomes 0, and below an arrow size of
  // -1 becomes 0.18, the defaults of the class.
  dimtad_ = tad >= 0 && tad <= 4 ? tad : 0;
  dimgap_ = detail::readReal(filer);
  dimasz_ = detail::readReal(filer);
  if (!std::isfinite(dimgap_)) dimgap_ = 0.09;
  if (!std::isfinite(dimasz_) || dimasz_ < 0) dimasz_ = 0.18;
  filer->readString(&dimldrblk_);
  filer->readSoftPointerId(&annotation_);
  // Leaders of older files end before their line colour: by block.
  dimclrd_ = detail::byBlockColor();
  // Only a memory filer can tell that its data has ended; with any other filer the colour is read
  // in every case.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer); memory && memory->atEnd()) return filer->filerStatus();
  dimclrd_ = detail::readColor(filer, detail::byBlockColor());
  return filer->filerStatus();
}

ErrorStatus AcDbLeader::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbLeader");
  filer->writeString(3, L"Standard");
  filer->writeInt16(71, arrowHead_ ? 1 : 0);
  filer->writeInt16(72, 0);                           // straight segments
  filer->writeInt16(73, annotation_.isNull() ? 3 : 0);  // with a text, or none
  filer->writeInt16(74, 0);
  filer->writeInt16(75, 0);
  // Group 76 holds 16 bits, so the count stops at 32767 and the loop below stops with it: 40000
  // vertices are written as 32767 with just that many points.
  filer->writeInt16(76, static_cast<int16_t>(std::min<size_t>(vertices_.size(), 32767)));
  for (size_t i = 0; i < vertices_.size() && i < 32767; ++i) filer->writePoint3d(10, vertices_[i]);
  if (!annotation_.isNull()) filer->writeObjectId(340, annotation_);
  filer->writeVector3d(210, normal_);
  return filer->filerStatus();
}

ErrorStatus AcDbLeader::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbLeader")) return filer->filerStatus();
  vertices_.clear();
  int left = 0;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 71) arrowHead_ = item.integer != 0;
    // Clamped in 64 bits before narrowing: -5 becomes 0 and 100000 becomes 32767.
    if (item.code == 76) left = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(item.integer, 32767)));
    // Takes no more points than group 76 announced, so a point that comes before the count is
    // passed over.
    if (item.code == 10 && left > 0) {
      if (!finite(item.point)) return eInvalidDxfCode;
      vertices_.push_back(item.point);
      --left;
    }
    if (item.code == 340) annotation_ = item.id;
    if (item.code == 210) normal_ = detail::soundNormal(item.point.asVector());
  }
  return filer->filerStatus();
}

}  // namespace acad
