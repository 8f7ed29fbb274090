#include "platform/acad/DbPolyline.h"

#include <algorithm>
#include <cmath>

#include "platform/acad/CurvePath.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/PlanarGeometry.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbPolyline, L"AcDbPolyline")

using detail::readField;
using detail::readReal;
using detail::setField;

namespace detail {

void explodeSegments(const AcDbEntity& source, const std::vector<AcGePoint3d>& points,
                     const std::vector<double>& bulges, bool closed, const AcGeVector3d& normal,
                     AcDbVoidPtrArray& entitySet) {
  const size_t n = points.size();
  const size_t segments = closed ? n : n - (n > 0 ? 1 : 0);
  for (size_t i = 0; i < segments; ++i) {
    const AcGePoint3d& start = points[i];
    const AcGePoint3d& end = points[(i + 1) % n];
    const double bulge = i < bulges.size() ? bulges[i] : 0;
    if (start.isEqualTo(end)) continue;
    AcDbEntity* piece = nullptr;
    if (bulge == 0) {
      piece = new AcDbLine(start, end);
    } else {
      // An arc runs counter-clockwise: a negative bulge's arc from end to start.
      const CurvePiece arc = bulgePiece(start, end, bulge, normal, 0, 1);
      const AcGePoint3d from = bulge > 0 ? start : end, to = bulge > 0 ? end : start;
      piece = new AcDbArc(arc.center, normal, arc.a.length(), angleInPlane(normal, from - arc.center),
                          angleInPlane(normal, to - arc.center));
    }
    piece->setPropertiesFrom(&source);
    entitySet.append(piece);
  }
}

}  // namespace detail

unsigned int AcDbPolyline::numVerts() const {
  assertReadEnabled();
  return static_cast<unsigned int>(vertices_.size());
}

ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge, double startWidth,
                                      double endWidth) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  const size_t at = std::min<size_t>(index, vertices_.size());
  vertices_.insert(vertices_.begin() + static_cast<std::ptrdiff_t>(at), Vertex{point, bulge, startWidth, endWidth});
  return eOk;
}

ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!validIndex(index)) return eInvalidIndex;
  assertWriteEnabled();
  vertices_.erase(vertices_.begin() + index);
  return eOk;
}

AcGePoint3d AcDbPolyline::worldPoint(const AcGePoint2d& point) const {
  if (!hasAxes_ || axesNormal_.x != normal_.x || axesNormal_.y != normal_.y || axesNormal_.z != normal_.z) {
    const detail::Ocs ocs(normal_);
    axisX_ = ocs.x;
    axisY_ = ocs.y;
    axisZ_ = ocs.z;
    axesNormal_ = normal_;
    hasAxes_ = true;
  }
  // As Ocs::toWorld adds it up.
  return AcGePoint3d::kOrigin + axisX_ * point.x + axisY_ * point.y + axisZ_ * elevation_;
}

ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const {
  assertReadEnabled();
  if (!validIndex(index)) return eInvalidIndex;
  point = worldPoint(vertices_[index].point);
  return eOk;
}

ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& point) const {
  assertReadEnabled();
  if (!validIndex(index)) return eInvalidIndex;
  point = vertices_[index].point;
  return eOk;
}

ErrorStatus AcDbPolyline::setPointAt(unsigned int index, const AcGePoint2d& point) {
  if (!validIndex(index)) return eInvalidIndex;
  return setField(this, vertices_[index].point, point);
}

ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
  assertReadEnabled();
  if (!validIndex(index)) return eInvalidIndex;
  bulge = vertices_[index].bulge;
  return eOk;
}

ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge) {
  if (!validIndex(index)) return eInvalidIndex;
  return setField(this, vertices_[index].bulge, bulge);
}

ErrorStatus AcDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const {
  assertReadEnabled();
  if (!validIndex(index)) return eInvalidIndex;
  const Vertex& v = vertices_[index];
  startWidth = v.startWidth < 0 ? constantWidth_ : v.startWidth;
  endWidth = v.endWidth < 0 ? constantWidth_ : v.endWidth;
  return eOk;
}

ErrorStatus AcDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!validIndex(index)) return eInvalidIndex;
  assertWriteEnabled();
  vertices_[index].startWidth = startWidth;
  vertices_[index].endWidth = endWidth;
  return eOk;
}

ErrorStatus AcDbPolyline::getConstantWidth(double& width) const {
  assertReadEnabled();
  for (unsigned int i = 0; i < vertices_.size(); ++i) {
    double start = 0, end = 0;
    getWidthsAt(i, start, end);
    if (start != constantWidth_ || end != constantWidth_) return eInvalidInput;
  }
  width = constantWidth_;
  return eOk;
}

ErrorStatus AcDbPolyline::setConstantWidth(double width) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (width < 0) return eInvalidInput;
  assertWriteEnabled();
  constantWidth_ = width;
  for (Vertex& v : vertices_) v.startWidth = v.endWidth = -1;
  return eOk;
}

bool AcDbPolyline::onlyLines() const {
  assertReadEnabled();
  return std::all_of(vertices_.begin(), vertices_.end(), [](const Vertex& v) { return v.bulge == 0; });
}

bool AcDbPolyline::isClosed() const { return readField(this, closed_); }
void AcDbPolyline::setClosed(bool closed) { setField(this, closed_, closed); }
bool AcDbPolyline::hasPlinegen() const { return readField(this, plinegen_); }
void AcDbPolyline::setPlinegen(bool plinegen) { setField(this, plinegen_, plinegen); }
double AcDbPolyline::elevation() const { return readField(this, elevation_); }
void AcDbPolyline::setElevation(double elevation) { setField(this, elevation_, elevation); }
AcGeVector3d AcDbPolyline::normal() const { return readField(this, normal_); }
void AcDbPolyline::setNormal(const AcGeVector3d& normal) {
  if (!normal.isZeroLength()) setField(this, normal_, normal.normal());
}
double AcDbPolyline::thickness() const { return readField(this, thickness_); }
ErrorStatus AcDbPolyline::setThickness(double thickness) { return setField(this, thickness_, thickness); }

void AcDbPolyline::reset(bool reuse, unsigned int vertices) {
  if (!isWriteEnabled()) return;
  assertWriteEnabled();
  if (!reuse)
    vertices_.clear();
  else if (vertices < vertices_.size())
    vertices_.resize(vertices);
}

bool AcDbPolyline::getPath(detail::CurvePath& path, bool) const {
  const size_t n = vertices_.size();
  if (n < 2) return false;
  const detail::Ocs ocs(normal_);
  const size_t segments = closed_ ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const AcGePoint3d start = ocs.toWorld(vertices_[i].point, elevation_);
    const AcGePoint3d end = ocs.toWorld(vertices_[(i + 1) % n].point, elevation_);
    path.pieces.push_back(detail::bulgePiece(start, end, vertices_[i].bulge, normal_, static_cast<double>(i),
                                             static_cast<double>(i + 1)));
  }
  path.hasNormal = true;
  path.normal = normal_;
  return true;
}

ErrorStatus AcDbPolyline::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const {
  assertReadEnabled();
  projected = nullptr;
  if (plane.normal().isParallelTo(normal_, AcGeTol(1e-12, 1e-12))) {
    // Into a parallel plane: the same vertices at the plane's elevation.
    auto* copy = AcDbPolyline::cast(clone());
    if (!copy) return eNotApplicable;
    copy->elevation_ = normal_.dotProduct(plane.pointOnPlane().asVector());
    projected = copy;
    return eOk;
  }
  if (!onlyLines()) return eNotApplicable;
  AcGePoint3dArray points;
  for (unsigned int i = 0; i < vertices_.size(); ++i) {
    AcGePoint3d p;
    getPointAt(i, p);
    points.append(p.orthoProject(plane));
  }
  projected = new AcDb3dPolyline(k3dSimplePoly, points, closed_);
  return eOk;
}

ErrorStatus AcDbPolyline::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  detail::PlanarTransform planar;
  if (!detail::planarTransform(normal_, elevation_, transform, planar)) return eInvalidInput;
  if (!planar.isSimilarity() && !onlyLines()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  const double scale = planar.isSimilarity() ? planar.scale() : 1;
  for (Vertex& v : vertices_) {
    v.point = planar.apply(v.point);
    if (v.startWidth > 0) v.startWidth *= scale;
    if (v.endWidth > 0) v.endWidth *= scale;
  }
  constantWidth_ *= scale;
  normal_ = planar.normal;
  elevation_ = planar.elevation;
  return eOk;
}

ErrorStatus AcDbPolyline::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  std::vector<AcGePoint3d> points;
  std::vector<double> bulges;
  for (unsigned int i = 0; i < vertices_.size(); ++i) {
    AcGePoint3d p;
    getPointAt(i, p);
    points.push_back(p);
    bulges.push_back(vertices_[i].bulge);
  }
  detail::explodeSegments(*this, points, bulges, closed_, normal_, entitySet);
  return eOk;
}

ErrorStatus AcDbPolyline::convertFrom(AcDbEntity*& polyline, bool transferId) {
  auto* source = AcDb2dPolyline::cast(polyline);
  if (!source) return eInvalidInput;
  if (database()) return eAlreadyInDb;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  vertices_.clear();
  source->readVertices<AcDb2dVertex>([&](const AcDb2dVertex& vertex) {
    const AcGePoint3d p = vertex.position();
    vertices_.push_back({{p.x, p.y}, vertex.bulge(), vertex.startWidth(), vertex.endWidth()});
  });
  elevation_ = source->elevation();
  normal_ = source->normal();
  thickness_ = source->thickness();
  closed_ = source->isClosed();
  plinegen_ = source->isLinetypeGenerationOn();
  constantWidth_ = 0;
  setPropertiesFrom(source);
  if (!transferId) return eOk;
  const ErrorStatus status = source->handOverTo(this);
  if (status != eObjectToBeDeleted) return status;
  delete source;
  polyline = this;
  return eOk;
}

ErrorStatus AcDbPolyline::convertTo(AcDb2dPolyline*& polyline, bool transferId) {
  assertReadEnabled();
  AcGePoint3dArray points;
  AcGeDoubleArray bulges;
  for (const Vertex& v : vertices_) {
    points.append({v.point.x, v.point.y, elevation_});
    bulges.append(v.bulge);
  }
  auto* converted = new AcDb2dPolyline(k2dSimplePoly, points, elevation_, closed_, constantWidth_, constantWidth_,
                                       &bulges);
  converted->setNormal(normal_);
  converted->setThickness(thickness_);
  if (plinegen_) converted->setLinetypeGenerationOn();
  converted->setPropertiesFrom(this);
  if (transferId) {
    const ErrorStatus status = handOverTo(converted);
    if (status != eObjectToBeDeleted) {
      delete converted;
      return status;
    }
    polyline = converted;
    delete this;
    return eOk;
  }
  polyline = converted;
  return eOk;
}

ErrorStatus AcDbPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeUInt32(static_cast<uint32_t>(vertices_.size()));
  for (const Vertex& v : vertices_) {
    detail::writePoint2d(filer, v.point);
    filer->writeDouble(v.bulge);
    filer->writeDouble(v.startWidth);
    filer->writeDouble(v.endWidth);
  }
  filer->writeDouble(elevation_);
  filer->writeDouble(thickness_);
  filer->writeDouble(constantWidth_);
  detail::writeVector(filer, normal_);
  filer->writeBool(closed_);
  filer->writeBool(plinegen_);
  return filer->filerStatus();
}

ErrorStatus AcDbPolyline::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  uint32_t count = 0;
  filer->readUInt32(&count);
  vertices_.clear();
  for (uint32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) {
    Vertex v;
    v.point = detail::readPoint2d(filer);
    v.bulge = readReal(filer);
    v.startWidth = readReal(filer);
    v.endWidth = readReal(filer);
    if (filer->filerStatus() == eOk) vertices_.push_back(v);
  }
  elevation_ = readReal(filer);
  thickness_ = readReal(filer);
  constantWidth_ = readReal(filer);
  normal_ = detail::soundNormal(detail::readVector(filer));
  closed_ = detail::readFlag(filer);
  plinegen_ = detail::readFlag(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbPolyline::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbPolyline");
  filer->writeInt32(90, static_cast<int32_t>(vertices_.size()));
  filer->writeInt16(70, static_cast<int16_t>((closed_ ? 1 : 0) | (plinegen_ ? 128 : 0)));
  double constant = 0;
  const bool isConstant = getConstantWidth(constant) == eOk;
  if (isConstant) filer->writeDouble(43, constant);
  if (elevation_ != 0) filer->writeDouble(38, elevation_);
  if (thickness_ != 0) filer->writeDouble(39, thickness_);
  for (unsigned int i = 0; i < vertices_.size(); ++i) {
    filer->writePoint2d(10, vertices_[i].point);
    if (!isConstant) {
      double start = 0, end = 0;
      getWidthsAt(i, start, end);
      filer->writeDouble(40, start);
      filer->writeDouble(41, end);
    }
    if (vertices_[i].bulge != 0) filer->writeDouble(42, vertices_[i].bulge);
  }
  if (!normal_.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(210, normal_);
  return filer->filerStatus();
}

ErrorStatus AcDbPolyline::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbPolyline")) return filer->filerStatus();
  vertices_.clear();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    switch (item.code) {
      case 10:
        vertices_.push_back({{item.point.x, item.point.y}, 0, -1, -1});
        break;
      case 40:
        if (!vertices_.empty()) vertices_.back().startWidth = item.real;
        break;
      case 41:
        if (!vertices_.empty()) vertices_.back().endWidth = item.real;
        break;
      case 42:
        if (!vertices_.empty()) vertices_.back().bulge = item.real;
        break;
      case 43:
        constantWidth_ = std::max(0.0, item.real);
        break;
      case 38:
        elevation_ = item.real;
        break;
      case 39:
        thickness_ = item.real;
        break;
      case 70:
        closed_ = item.integer & 1;
        plinegen_ = item.integer & 128;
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
