// The host's 3D solid: primitives around the origin, lofts, extrusions and
// sweeps of regions, Boolean operations, mass properties. Modelled on
// OpenCASCADE, which stays inside the stand-in (ModelerBody.h).
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/DbRegion.h"

namespace acad {

class AcDbCurve;

// How a loft runs through its cross-sections. Ruled lofts are ruled between
// neighbouring sections, others smooth through all of them; with no twist the
// sections' starting points are matched so that the body does not twist. The
// surface normal, alignment and simplification choices are kept but do not
// change the body the stand-in builds.
class AcDbLoftOptions {
 public:
  enum NormalOption {
    kNoNormal = 0,
    kFirstNormal = 1,
    kLastNormal = 2,
    kEndsNormal = 3,
    kAllNormal = 4,
    kUseDraftAngles = 5
  };
  NormalOption normal() const { return normal_; }
  void setNormal(NormalOption option) { normal_ = option; }
  bool alignDirection() const { return alignDirection_; }
  void setAlignDirection(bool on) { alignDirection_ = on; }
  bool noTwist() const { return noTwist_; }
  void setNoTwist(bool on) { noTwist_ = on; }
  bool simplify() const { return simplify_; }
  void setSimplify(bool on) { simplify_ = on; }
  bool ruled() const { return ruled_; }
  void setRuled(bool on) { ruled_ = on; }

 private:
  NormalOption normal_ = kNoNormal;
  bool alignDirection_ = true, noTwist_ = true, simplify_ = true, ruled_ = false;
};

class AcDb3dSolid : public detail::ModelerEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDb3dSolid)

  // Every creating call replaces the body and needs the solid open for write.
  // Primitives are centred on the origin: a box with its length along X, width
  // along Y and height along Z; a frustum on the Z axis from -height/2 to
  // +height/2 (a top radius of 0 makes a cone; elliptical frustums, x and y
  // radius apart, are not built: eNotImplementedYet). Sizes that are not
  // positive give eInvalidInput.
  ErrorStatus createBox(double xLength, double yLength, double zLength);
  ErrorStatus createFrustum(double height, double xRadius, double yRadius, double topXRadius);
  ErrorStatus createSphere(double radius);

  // A solid through two or more cross-sections in order: regions of one loop
  // each, or closed curves. Guide curves and a path are not built
  // (eNotImplementedYet); too few or unusable sections give eInvalidInput, a
  // loft the modeller cannot make eGeneralModelingFailure.
  ErrorStatus createLoftedSolid(const AcArray<AcDbEntity*>& crossSections, const AcArray<AcDbEntity*>& guideCurves,
                                AcDbEntity* pathCurve, const AcDbLoftOptions& options);

  // The region moved along its normal by the height (a negative height goes the
  // other way). Only a taper angle of 0 is built (eNotImplementedYet).
  ErrorStatus extrude(const AcDbRegion* region, double height, double taperAngle = 0.0);
  // The region swept along the path curve, held at its angle to the path; at a
  // corner of the path the two legs meet in a mitre, in the plane that halves
  // the corner. Holes of the region stay holes. Only a taper of 0 is built.
  ErrorStatus extrudeAlongPath(const AcDbRegion* region, const AcDbCurve* path, double taperAngle = 0.0);

  // Combines the other solid into this one; on success the other solid is
  // empty, on failure both stay as they were. A tool that misses leaves a
  // subtraction's solid as it was; a union of disjoint solids keeps both bodies
  // in this one; an intersection without common volume leaves it empty.
  ErrorStatus booleanOper(BoolOperType operation, AcDb3dSolid* solid);

  // Takes over the body of another solid (eWrongObjectType for anything else);
  // the entity's own properties stay.
  ErrorStatus copyFrom(const AcRxObject* other);

  // Volume, centroid, moments and products of inertia about the world axes
  // through the origin, principal moments and axes about the centroid, radii of
  // gyration and the extents. eInvalidInput for an empty solid.
  ErrorStatus getMassProp(double& volume, AcGePoint3d& centroid, double momInertia[3], double prodInertia[3],
                          double prinMoments[3], AcGeVector3d prinAxes[3], double radiiGyration[3],
                          AcDbExtents& extents) const;

  // The modeller's groups, then the solid's own marker with no history.
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  bool isBodyOfClass(const detail::ModelerBody& body) const override;
};

}  // namespace acad
