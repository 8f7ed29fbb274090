// The clip of a block reference: a spatial filter, kept in the reference's
// extension dictionary under "ACAD_FILTER" / "SPATIAL", as the host's clip
// command leaves it.
#pragma once

#include "platform/acad/DbObject.h"
#include "platform/acad/Geometry.h"
#include "platform/acad/ge/GeArrays.h"

namespace acad {

// The host's base of filters (AcDbFilter), the class of index filters.
class AcDbFilter : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbFilter)
};

class AcDbSpatialFilter : public AcDbFilter {
 public:
  ACAD_DECLARE_MEMBERS(AcDbSpatialFilter)
  // A clip plane's distance that stands for none.
  static constexpr double kInfiniteDepth = 1.0e300;

  // The boundary in the clip's plane (two points: the corners of a
  // rectangle; more: a polygon), the plane's normal and elevation, the front
  // and back clip distances (kInfiniteDepth: none) and whether the clip is on.
  // Fewer than two points, a point that is no number or a null normal answer
  // eInvalidInput and change nothing.
  ErrorStatus setDefinition(const AcGePoint2dArray& points, const AcGeVector3d& normal, double elevation,
                            double frontClip, double backClip, bool enabled);
  ErrorStatus getDefinition(AcGePoint2dArray& points, AcGeVector3d& normal, double& elevation, double& frontClip,
                            double& backClip, bool& enabled) const;

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // SPATIAL_FILTER: the points (70, 10), the normal (210), the origin (11,
  // at the elevation), display (71), front and back clip (72/40, 73/41),
  // then the two 4x3 matrices (identity: the stand-in keeps the clip in the
  // block's coordinates).
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  struct Definition {
    AcGePoint2dArray points;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    double elevation = 0, front = kInfiniteDepth, back = -kInfiniteDepth;
    bool enabled = true;
    bool isSound() const;
  };
  // Takes a sound definition (false for another, nothing changed).
  bool take(Definition definition);
  Definition definition_;
};

}  // namespace acad
