/*
 * Creates boxes, frustums and spheres as 3D solids and joins or subtracts solids in the drawing.
 * Each shape is built at the origin, moved to its place and handed to SolidFrame::Create. A hollow
 * box or frustum is made by calling the same function again for the inner body, with wall 0 so
 * that this goes only one level deep, and subtracting it through _ObjectHollowOut. Subtracting and
 * uniting share combine, which works on copies and replaces its two source solids by one new
 * object, so callers must go on with the returned id.
 */
#include "elements/Solid3d.h"

#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectDelete.h"
#include "elements/GeometryMath.h"
#include "elements/ObjectRedraw.h"
#include "elements/SolidFrame.h"
#include "platform/acad/DbSolid.h"

using namespace acad;
using SolidFrame::IsPositive;
using SolidFrame::Place;
using SolidFrame::ReportUnable;

namespace {
const wchar_t kStoBox[] = L"_ObjectSto3dBox";
const wchar_t kStoFrustum[] = L"_ObjectSto3dFrustum";
const wchar_t kStoSphere[] = L"_ObjectSto3dSphere";
const wchar_t kSubtract[] = L"_ObjectSto3dSubtract";
const wchar_t kCombine[] = L"_ObjectSto3dCombine";
// Stands in for a box size or sphere radius that is not positive.
const double kLeast = 0.01;

// What a plate takes off the inner body: nothing where that end is open.
double plate(double thickness, bool open) { return open ? 0.0 : thickness; }

// The first solid combined with the second, as a new solid replacing both.
AcDbObjectId combine(TqorModul owner, AcApDocument* document, AcDbObjectId firstId, AcDbObjectId secondId,
                     const TObjectParams* params, BoolOperType operation, const wchar_t* caller) {
  // Returns before model space is opened; neither solid is touched.
  if (firstId.isNull() || secondId.isNull()) return {};
  SolidFrame::TModelSpace modelSpace(document, caller);
  if (!modelSpace.IsOpen()) return {};
  AcDbDatabase* database = modelSpace.Database();
  TAcadOpenObj* first = _OpenAcDbObject(database, firstId, kForRead, caller);
  if (!first) {
    // Model space is closed before the redraw, here as on the normal way out.
    modelSpace.Close();
    _ObjectRedraw(document, {});
    return {};
  }
  AcDbObjectId result;
  // Noted while the second object is open, because it is deleted only after closing.
  bool secondIsSolid = false;
  if (TAcadOpenObj* second = _OpenAcDbObject(database, secondId, kForRead, caller)) {
    secondIsSolid = AcRxObject::cast<AcDb3dSolid>(second->Object) != nullptr;
    // The operation changes its operands, so it runs on copies; if it fails, the first solid is
    // still whole in the drawing.
    std::unique_ptr<AcDb3dSolid> body = SolidFrame::NewSolid(database);
    std::unique_ptr<AcDb3dSolid> other = SolidFrame::NewSolid(database);
    // What is no solid the copy refuses (eWrongObjectType).
    ErrorStatus status = body->copyFrom(first->Object);
    if (status == eOk) status = other->copyFrom(second->Object);
    if (status != eOk) {
      ReportUnable(caller, L"copyFrom", status);
    } else if ((status = body->booleanOper(operation, other.get())) != eOk) {
      ReportUnable(caller, L"booleanOper", status);
    } else {
      result = modelSpace.Append(owner, std::move(body), params);
    }
    _CloseAcDbObject(&second, false, caller);
  }
  _CloseAcDbObject(&first, false, caller);
  // Both are closed by now. The first goes only when a result exists, which lets _ObjectHollowOut
  // fall back on it.
  if (!result.isNull()) _ObjectDelete(database, firstId, false);
  // The second goes also when the operation failed, but only a solid: the
  // module's other objects are not the operation's to take.
  if (secondIsSolid) _ObjectDelete(database, secondId, false);
  modelSpace.Close();
  _ObjectRedraw(document, result);
  return result;
}

}  // namespace

AcDbObjectId _ObjectSto3dBox(TqorModul owner, AcApDocument* document, const AcGePoint3d& base,
                             const AcGeVector3d& normal, const AcGeVector3d& direction, double length, double width,
                             double height, double wall, double bottom, double top, bool openTop, bool openBottom,
                             const TObjectParams* params) {
  // A single size that is not positive also gives up the hollow: wall and plates are set to 0.
  for (double* size : {&length, &width, &height}) {
    if (IsPositive(*size)) continue;
    *size = kLeast;
    wall = bottom = top = 0;
  }
  AcDbObjectId id = SolidFrame::Create(owner, document, params, kStoBox, [&](AcDbDatabase* database) {
    std::unique_ptr<AcDb3dSolid> box = SolidFrame::NewSolid(database);
    const ErrorStatus status = box->createBox(length, width, height);
    if (status != eOk) {
      ReportUnable(kStoBox, L"createBox", status);
      return std::unique_ptr<AcDb3dSolid>();
    }
    // createBox centres the box on the origin, so it is lifted by half its height to stand on the
    // base: with height 3 the centre lies 1.5 above the base point and the bottom face on it.
    Place(box.get(), AcGeMatrix3d::translation(base.asVector() + AcGeVector3d(0, 0, height / 2)), kStoBox,
          L"transform");
    // Both turns from the fixed axes, each independent of the other.
    if (!direction.isEqualTo(AcGeVector3d::kXAxis))
      Place(box.get(), SolidFrame::TurnOnto(AcGeVector3d::kXAxis, direction, AcGeVector3d::kZAxis, base), kStoBox,
            L"transform2");
    if (!normal.isEqualTo(AcGeVector3d::kZAxis))
      Place(box.get(), SolidFrame::TurnOnto(AcGeVector3d::kZAxis, normal, AcGeVector3d::kXAxis, base), kStoBox,
            L"transform3");
    return box;
  });
  if (!id.isNull() && IsPositive(wall)) {
    // With height 3 and plates of 0.2 the inner body is 2.6 high; with an open top it is 2.8 and
    // reaches the upper face, so the subtraction opens it.
    const double innerHeight = height - plate(top, openTop) - plate(bottom, openBottom);
    AcGePoint3d innerBase = base;
    // Dividing by the length makes the shift equal to the bottom thickness for a normal of any
    // length.
    if (!openBottom && !normal.isZeroLength()) innerBase += normal * (bottom / normal.length());
    const AcDbObjectId inner = _ObjectSto3dBox(owner, document, innerBase, normal, direction, length - 2 * wall,
                                               width - 2 * wall, innerHeight, 0, 0, 0, false, false, params);
    id = _ObjectHollowOut(owner, document, id, inner, params);
  }
  _ObjectRedraw(document, id);
  return id;
}

AcDbObjectId _ObjectSto3dFrustum(TqorModul owner, AcApDocument* document, const AcGePoint3d& base, double height,
                                 double bottomRadius, double topRadius, double wall, double bottom, double top,
                                 bool openTop, bool openBottom, const TObjectParams* params) {
  // Bad sizes give the null id here instead of a least size. A top radius below zero only within
  // the tolerance passes and becomes 0, a cone.
  if (!IsPositive(height) || !IsPositive(bottomRadius) || (topRadius < 0 && !_ValIsZero(topRadius))) return {};
  if (topRadius < 0) topRadius = 0;
  AcDbObjectId id = SolidFrame::Create(owner, document, params, kStoFrustum, [&](AcDbDatabase* database) {
    std::unique_ptr<AcDb3dSolid> frustum = SolidFrame::NewSolid(database);
    const ErrorStatus status = frustum->createFrustum(height, bottomRadius, bottomRadius, topRadius);
    if (status != eOk) {
      ReportUnable(kStoFrustum, L"createFrustum", status);
      return std::unique_ptr<AcDb3dSolid>();
    }
    Place(frustum.get(), AcGeMatrix3d::translation(base.asVector() + AcGeVector3d(0, 0, height / 2)), kStoFrustum,
          L"transform");
    return frustum;
  });
  if (!id.isNull() && IsPositive(wall)) {
    // The inner radii follow the slope of the wall to where the plates end.
    double rb = bottomRadius - wall, rt = topRadius - wall, h = height, z = base.z;
    if (!openTop) {
      h -= top;
      // Height 10, inner radii 4 below and 2 above, top plate 1: the inner top moves down to 9,
      // where the radius is 2 + 1 / 10 * (4 - 2) = 2.2. Equal radii need no correction.
      if (!_ValIsEqual(rb, rt)) rt += top / height * (rb - rt);
    }
    if (!openBottom) {
      h -= bottom;
      z += bottom;
      if (!_ValIsEqual(rb, rt)) rb += bottom / height * (rt - rb);
    }
    const AcDbObjectId inner =
        _ObjectSto3dFrustum(owner, document, AcGePoint3d(base.x, base.y, z), h, rb, rt, 0, 0, 0, false, false, params);
    // An inner frustum refused for its sizes comes back as the null id, and the outer solid stays
    // as it is.
    id = _ObjectHollowOut(owner, document, id, inner, params);
  }
  _ObjectRedraw(document, id);
  return id;
}

AcDbObjectId _ObjectSto3dSphere(TqorModul owner, AcApDocument* document, const AcGePoint3d& centre, double radius,
                                const TObjectParams* params) {
  if (!IsPositive(radius)) radius = kLeast;
  // Set only when createSphere succeeds, so that a failed sphere causes no redraw.
  bool created = false;
  const AcDbObjectId id = SolidFrame::Create(owner, document, params, kStoSphere, [&](AcDbDatabase* database) {
    std::unique_ptr<AcDb3dSolid> sphere = SolidFrame::NewSolid(database);
    const ErrorStatus status = sphere->createSphere(radius);
    if (status != eOk) {
      ReportUnable(kStoSphere, L"createSphere", status);
      return std::unique_ptr<AcDb3dSolid>();
    }
    created = true;
    // A move cannot fail where a sphere could be made.
    sphere->transformBy(AcGeMatrix3d::translation(centre.asVector()));
    return sphere;
  });
  if (created) _ObjectRedraw(document, id);
  return id;
}

AcDbObjectId _ObjectSto3dSubtract(TqorModul owner, AcApDocument* document, AcDbObjectId solid, AcDbObjectId tool,
                                  const TObjectParams* params) {
  return combine(owner, document, solid, tool, params, kBoolSubtract, kSubtract);
}

AcDbObjectId _ObjectSto3dCombine(TqorModul owner, AcApDocument* document, AcDbObjectId solid, AcDbObjectId second,
                                 const TObjectParams* params) {
  return combine(owner, document, solid, second, params, kBoolUnite, kCombine);
}

AcDbObjectId _ObjectHollowOut(TqorModul owner, AcApDocument* document, AcDbObjectId outer, AcDbObjectId inner,
                              const TObjectParams* params) {
  if (outer.isNull() || inner.isNull()) return outer;
  // A failed subtraction leaves the outer solid in the drawing, so its id is still good to return.
  const AcDbObjectId hollow = _ObjectSto3dSubtract(owner, document, outer, inner, params);
  return hollow.isNull() ? outer : hollow;
}
