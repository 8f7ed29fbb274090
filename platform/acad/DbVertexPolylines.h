// Polylines with vertex objects: the 2D polyline (vertices in the plane of its
// normal, with bulges and widths) and the 3D polyline. Vertices are entities
// of their own that the polyline owns: resident with it in a database, kept by
// it outside one. Parameters are vertex numbers, as for light-weight
// polylines; fitted and spline types are walked through their vertices.
#pragma once

#include <memory>

#include "platform/acad/DbCurve.h"
#include "platform/acad/DbObjectIterator.h"

namespace acad {

class AcDbVertex : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbVertex)
};

enum Vertex2dType : int16_t { k2dVertex = 0, k2dSplineCtlVertex = 1, k2dSplineFitVertex = 2, k2dCurveFitVertex = 3 };

// A vertex of a 2D polyline; its position is in the polyline's plane
// coordinates (its object coordinates), which are world coordinates for a
// polyline with the normal Z.
class AcDb2dVertex : public AcDbVertex {
 public:
  ACAD_DECLARE_MEMBERS(AcDb2dVertex)
  AcDb2dVertex() = default;
  explicit AcDb2dVertex(const AcGePoint3d& position, double bulge = 0, double startWidth = 0, double endWidth = 0)
      : position_(position), bulge_(bulge), startWidth_(startWidth), endWidth_(endWidth) {}
  AcGePoint3d position() const;
  ErrorStatus setPosition(const AcGePoint3d& point);
  double bulge() const;
  ErrorStatus setBulge(double bulge);
  double startWidth() const;
  ErrorStatus setStartWidth(double width);
  double endWidth() const;
  ErrorStatus setEndWidth(double width);
  Vertex2dType vertexType() const;

  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcGePoint3d position_;
  double bulge_ = 0, startWidth_ = 0, endWidth_ = 0;
  Vertex2dType type_ = k2dVertex;
};

enum Vertex3dType : int16_t { k3dSimpleVertex = 0, k3dControlVertex = 1, k3dFitVertex = 2 };

class AcDb3dPolylineVertex : public AcDbVertex {
 public:
  ACAD_DECLARE_MEMBERS(AcDb3dPolylineVertex)
  AcDb3dPolylineVertex() = default;
  explicit AcDb3dPolylineVertex(const AcGePoint3d& position) : position_(position) {}
  AcGePoint3d position() const;
  ErrorStatus setPosition(const AcGePoint3d& point);
  Vertex3dType vertexType() const;

  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcGePoint3d position_;
  Vertex3dType type_ = k3dSimpleVertex;
};

enum Poly2dType : int16_t { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
enum Poly3dType : int16_t { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };

namespace detail {
// What the two polylines with vertex objects share: the vertices, the closed
// flag and the poly type, and the owning of the vertices.
class VertexPolyline : public AcDbCurve {
 public:
  std::unique_ptr<AcDbObjectIterator> vertexIterator() const;
  bool isClosed() const override;
  ErrorStatus makeClosed();
  ErrorStatus makeOpen();
  const OwnedEntities* ownedEntities() const override { return &vertices_; }
  OwnedEntities* ownedEntities() override { return &vertices_; }
  AcDbObject* clone() const override;

  // Each vertex that is not erased, readable during the visit: opened for
  // read when it is resident and closed, taken as it is otherwise.
  template <class Vertex, class Visit>
  void readVertices(Visit visit) const {
    for (const AcDbObjectIterator::Entry& entry : vertices_.entries()) {
      auto* vertex = Vertex::cast(entry.entity);
      if (!vertex) continue;
      if (entry.id.isNull() || vertex->isReadEnabled()) {
        visit(*vertex);
        continue;
      }
      AcDbObject* opened = nullptr;
      if (acdbOpenAcDbObject(opened, entry.id, kForRead) != eOk) continue;
      visit(*vertex);
      opened->close();
    }
  }
  // The same, writable: resident vertices are opened for write.
  template <class Vertex, class Visit>
  void writeVertices(Visit visit) {
    for (const AcDbObjectIterator::Entry& entry : vertices_.entries()) {
      auto* vertex = Vertex::cast(entry.entity);
      if (!vertex) continue;
      if (entry.id.isNull() || vertex->isWriteEnabled()) {
        visit(*vertex);
        continue;
      }
      AcDbObject* opened = nullptr;
      if (acdbOpenAcDbObject(opened, entry.id, kForWrite) != eOk) continue;
      visit(*vertex);
      opened->close();
    }
  }

 protected:
  ErrorStatus appendVertexObject(AcDbObjectId& id, AcDbVertex* vertex);
  void becameResident() override { vertices_.becameResident(*this); }
  ErrorStatus subErase(bool erasing) override;
  // The polyline's place goes to another: its vertices go with the old object.
  ErrorStatus subHandOverTo(AcDbObject* newObject) override;
  OwnedEntities vertices_{true};
  bool closed_ = false;
};
}  // namespace detail

class AcDb2dPolyline : public detail::VertexPolyline {
 public:
  ACAD_DECLARE_MEMBERS(AcDb2dPolyline)
  AcDb2dPolyline() = default;
  // Vertices at the points (their x and y, at the elevation) with the bulges
  // when given, one per point.
  AcDb2dPolyline(Poly2dType type, const AcGePoint3dArray& vertices, double elevation = 0, bool closed = false,
                 double defaultStartWidth = 0, double defaultEndWidth = 0, const AcGeDoubleArray* bulges = nullptr);

  Poly2dType polyType() const;
  ErrorStatus setPolyType(Poly2dType type);
  ErrorStatus appendVertex(AcDb2dVertex* vertex);
  ErrorStatus appendVertex(AcDbObjectId& id, AcDb2dVertex* vertex);
  // The vertex's position in world coordinates.
  AcGePoint3d vertexPosition(const AcDb2dVertex& vertex) const;
  double elevation() const;
  ErrorStatus setElevation(double elevation);
  AcGeVector3d normal() const;
  ErrorStatus setNormal(const AcGeVector3d& normal);
  double thickness() const;
  ErrorStatus setThickness(double thickness);
  double defaultStartWidth() const;
  double defaultEndWidth() const;
  ErrorStatus setDefaultStartWidth(double width);
  ErrorStatus setDefaultEndWidth(double width);
  // Sets the default widths and those of every vertex.
  ErrorStatus setConstantWidth(double width);
  // eInvalidInput when the vertices' widths differ.
  ErrorStatus constantWidth(double& width) const;
  bool isLinetypeGenerationOn() const;
  ErrorStatus setLinetypeGenerationOn();
  ErrorStatus setLinetypeGenerationOff();

  ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  bool getPath(detail::CurvePath& path, bool extended) const override;

 private:
  Poly2dType type_ = k2dSimplePoly;
  double elevation_ = 0, thickness_ = 0, startWidth_ = 0, endWidth_ = 0;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis;
  bool plinegen_ = false;
};

class AcDb3dPolyline : public detail::VertexPolyline {
 public:
  ACAD_DECLARE_MEMBERS(AcDb3dPolyline)
  AcDb3dPolyline() = default;
  AcDb3dPolyline(Poly3dType type, const AcGePoint3dArray& vertices, bool closed = false);

  Poly3dType polyType() const;
  ErrorStatus setPolyType(Poly3dType type);
  ErrorStatus appendVertex(AcDb3dPolylineVertex* vertex);
  ErrorStatus appendVertex(AcDbObjectId& id, AcDb3dPolylineVertex* vertex);

  ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const override;
  // Any affine transform: the vertices move.
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  bool getPath(detail::CurvePath& path, bool extended) const override;

 private:
  std::vector<AcGePoint3d> points() const;
  Poly3dType type_ = k3dSimplePoly;
};

}  // namespace acad
