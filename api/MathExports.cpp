// The geometry toolkit of the modules: the kernel's own comparisons, angle and
// vector routines and its transformation matrices, so that modules compute with
// the kernel's tolerances. Every export converts the plain records to host
// values and calls the one routine of the element code; nothing is computed
// here. Matrix handles are looked up among the live matrices before use.
#include <numbers>
#include <unordered_set>

#include "api/ExportFrame.h"
#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "elements/GeometryMath.h"
#include "foundation/qorModuleLifetime.h"

using acad::AcGeMatrix3d;
using acad::AcGePoint2d;
using acad::AcGePoint3d;
using acad::AcGeVector2d;
using acad::AcGeVector3d;

namespace {

// One plain record type serves for positions and directions alike, so the call site decides the
// meaning by choosing vector3 or point3. Keep that choice when editing: the host types are
// distinct, and a host matrix translates points but not vectors.
AcGeVector2d vector2(const TCADVec2& v) { return {v.x, v.y}; }
AcGeVector3d vector3(const TCADVec3& v) { return {v.x, v.y, v.z}; }
AcGePoint3d point3(const TCADVec3& v) { return {v.x, v.y, v.z}; }
// Overloaded on the host type, so an export can wrap whatever its routine returns, vector or
// point, without naming which one it is.
TCADVec2 record(const AcGeVector2d& v) { return {v.x, v.y}; }
TCADVec2 record(const AcGePoint2d& p) { return {p.x, p.y}; }
TCADVec3 record(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }
TCADVec3 record(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }

// The matrices handed out and not yet freed; a module's stale or made-up
// handle must never reach the matrix code.
std::unordered_set<AcGeMatrix3d*>& liveMatrices() {
  // Built on the first call and the same set from then on, so creating, freeing and looking up a
  // matrix all work on one registry.
  static auto* matrices = _ModuleKeep(new std::unordered_set<AcGeMatrix3d*>);
  return *matrices;
}

// Short local name for the shared lookup, so the exports below and callers outside this unit
// accept exactly the same handles.
AcGeMatrix3d* matrixOf(TTransMatHandle handle) { return _TransMatOfHandle(handle); }

}  // namespace

// Gives the matrix behind a handle, or null for a null, freed or foreign one. The handle is the
// matrix address itself, and the set compares only that address, so a stale value is tested
// without touching the memory it points to.
AcGeMatrix3d* _TransMatOfHandle(TTransMatHandle handle) {
  auto* matrix = reinterpret_cast<AcGeMatrix3d*>(handle);
  return matrix && liveMatrices().count(matrix) ? matrix : nullptr;
}

// --- Reals and angles -------------------------------------------------------

bool ValIsEqual(double a, double b) {
  // The second argument of the frame is the answer that stands when the work sets none, here
  // false.
  return _ExportRun("ValIsEqual", false, [&](bool& equal) { equal = _ValIsEqual(a, b); });
}

bool ValIsZero(double x) {
  return _ExportRun("ValIsZero", false, [&](bool& zero) { zero = _ValIsZero(x); });
}

double AngleNorm(double angle) {
  // The fallback is the angle itself rather than 0, so a result that is never set hands the caller
  // its own input back.
  return _ExportRun("AngleNorm", angle, [&](double& normal) { normal = _AngleNorm(angle); });
}

// Both angles are input and output: the routine gets references to the module's own variables. If
// either pointer is null, neither angle is changed.
void AngleNorm2(double* start, double* end) {
  _ExportRunVoid("AngleNorm2", [&] {
    if (start && end) _AngleNorm2(*start, *end);
  });
}

bool AngleEqual(double a, double b) {
  return _ExportRun("AngleEqual", false, [&](bool& equal) { equal = _AngleEqual(a, b); });
}

// --- 2D vectors -------------------------------------------------------------

double Vec2Length(const TCADVec2* v) {
  return _ExportRun("Vec2Length", 0.0, [&](double& length) { length = _Vec2Length(vector2(*v)); });
}

double Vec2Dist(const TCADVec2* a, const TCADVec2* b) {
  // There is no 2D point helper, so the braces build each argument directly in the type that
  // _Vec2Dist declares.
  return _ExportRun("Vec2Dist", 0.0, [&](double& distance) { distance = _Vec2Dist({a->x, a->y}, {b->x, b->y}); });
}

bool Vec2EqualVec(const TCADVec2* a, const TCADVec2* b) {
  return _ExportRun("Vec2EqualVec", false, [&](bool& equal) { equal = _Vec2EqualVec(vector2(*a), vector2(*b)); });
}

TCADVec2 Vec2Sub(const TCADVec2* a, const TCADVec2* b) {
  return _ExportRun("Vec2Sub", TCADVec2{}, [&](TCADVec2& result) {
    AcGeVector2d out;
    // The routine takes an output object first and its return value is what gets recorded. The
    // operands are converted copies and the result comes back by value, so a module may assign it
    // to one of its own operands.
    result = record(_Vec2Sub(out, vector2(*a), vector2(*b)));
  });
}

TCADVec2 Vec2Add(const TCADVec2* a, const TCADVec2* b) {
  return _ExportRun("Vec2Add", TCADVec2{}, [&](TCADVec2& result) {
    AcGeVector2d out;
    result = record(_Vec2Add(out, vector2(*a), vector2(*b)));
  });
}

TCADVec2 Vec2Norm(const TCADVec2* v) {
  return _ExportRun("Vec2Norm", TCADVec2{}, [&](TCADVec2& result) {
    AcGeVector2d out;
    // No length check is made here; what a zero vector gives is up to _Vec2Norm.
    result = record(_Vec2Norm(out, vector2(*v)));
  });
}

TCADVec2 Vec2ScaleVec(const TCADVec2* v, double s) {
  return _ExportRun("Vec2ScaleVec", TCADVec2{}, [&](TCADVec2& result) {
    AcGeVector2d out;
    result = record(_Vec2ScaleVec(out, vector2(*v), s));
  });
}

// --- 3D vectors, points, lines and planes -----------------------------------

bool Vec3Equal(const TCADVec3* a, const TCADVec3* b) {
  return _ExportRun("Vec3Equal", false, [&](bool& equal) { equal = _Vec3Equal(vector3(*a), vector3(*b)); });
}

double Vec3Length(const TCADVec3* v) {
  return _ExportRun("Vec3Length", 0.0, [&](double& length) { length = _Vec3Length(vector3(*v)); });
}

double Vec3Dist(const TCADVec3* a, const TCADVec3* b) {
  return _ExportRun("Vec3Dist", 0.0, [&](double& distance) { distance = _Vec3Dist(point3(*a), point3(*b)); });
}

TCADVec3 Vec3Sub(const TCADVec3* a, const TCADVec3* b) {
  return _ExportRun("Vec3Sub", TCADVec3{}, [&](TCADVec3& result) {
    AcGeVector3d out;
    result = record(_Vec3Sub(out, vector3(*a), vector3(*b)));
  });
}

TCADVec3 Vec3Add(const TCADVec3* a, const TCADVec3* b) {
  return _ExportRun("Vec3Add", TCADVec3{}, [&](TCADVec3& result) {
    AcGeVector3d out;
    result = record(_Vec3Add(out, vector3(*a), vector3(*b)));
  });
}

TCADVec3 Vec3CrossProduct(const TCADVec3* a, const TCADVec3* b) {
  return _ExportRun("Vec3CrossProduct", TCADVec3{}, [&](TCADVec3& result) {
    AcGeVector3d out;
    // The operands must keep their order, since swapping the factors of a cross product reverses
    // the sign of the result.
    result = record(_Vec3CrossProduct(out, vector3(*a), vector3(*b)));
  });
}

TCADVec3 Vec3Norm(const TCADVec3* v) {
  return _ExportRun("Vec3Norm", TCADVec3{}, [&](TCADVec3& result) {
    AcGeVector3d out;
    result = record(_Vec3Norm(out, vector3(*v)));
  });
}

TCADVec3 Vec3ScaleVec(const TCADVec3* v, double s) {
  return _ExportRun("Vec3ScaleVec", TCADVec3{}, [&](TCADVec3& result) {
    AcGeVector3d out;
    result = record(_Vec3ScaleVec(out, vector3(*v), s));
  });
}

TCADVec3 RotateVec3(const TCADVec3* v, const TCADVec3* axis, double angle) {
  return _ExportRun("RotateVec3", TCADVec3{}, [&](TCADVec3& result) {
    // The routine turns its argument in place: a copy, so the module's record
    // stays as it was.
    AcGeVector3d turned = vector3(*v), out;
    // The angle is handed on unscaled, whereas TransMatRotateZ converts its own from degrees
    // first.
    result = record(_RotateVec3(out, turned, vector3(*axis), angle));
  });
}

bool PointOnLine3(const TCADVec3* a, const TCADVec3* b, const TCADVec3* p) {
  return _ExportRun("PointOnLine3", false, [&](bool& on) { on = _PointOnLine3(point3(*a), point3(*b), point3(*p)); });
}

double SweepAngle3(const TCADVec3* a, const TCADVec3* b) {
  return _ExportRun("SweepAngle3", 0.0, [&](double& angle) { angle = _SweepAngle3(vector3(*a), vector3(*b)); });
}

bool LineCrossPlane(const TCADVec3* p1, const TCADVec3* p2, const TCADVec3* normal, const TCADVec3* planePoint,
                    TCADVec3* result) {
  return _ExportRun("LineCrossPlane", false, [&](bool& crosses) {
    // Without a place for the crossing the answer is false, and the routine is not run.
    if (!result) return;
    AcGePoint3d crossing;
    crosses = _LineCrossPlane(point3(*p1), point3(*p2), vector3(*normal), point3(*planePoint), crossing);
    // Written only on success, so after a false answer the module's record still holds its earlier
    // value.
    if (crosses) *result = record(crossing);
  });
}

TCADVec2 PointIntoPlane(const TCADVec3* origin, const TCADVec3* direction, const TCADVec3* xAxis,
                        const TCADVec3* point) {
  return _ExportRun("PointIntoPlane", TCADVec2{}, [&](TCADVec2& result) {
    AcGePoint2d out;
    // Origin and point go in as positions, the direction and the x axis as vectors. The routine
    // answers in plane coordinates, hence the 2D record.
    result = record(_PointIntoPlane(out, point3(*origin), vector3(*direction), vector3(*xAxis), point3(*point)));
  });
}

// --- Transformation matrices ------------------------------------------------

TTransMatHandle TransMatCreate(void) {
  return _ExportRun("TransMatCreate", TTransMatHandle{}, [&](TTransMatHandle& handle) {
    AcGeMatrix3d* matrix = _TransMatCreate();
    if (!matrix) return;
    // Registration is what makes the handle usable: matrixOf would refuse an address missing from
    // the set, and TransMatFree could not release it.
    liveMatrices().insert(matrix);
    handle = reinterpret_cast<TTransMatHandle>(matrix);
  });
}

void TransMatFree(TTransMatHandle* handle) {
  _ExportRunVoid("TransMatFree", [&] {
    if (!handle) return;
    AcGeMatrix3d* matrix = matrixOf(*handle);
    // After a copy of the handle was freed, this one is no longer live: nothing is freed twice,
    // and the caller's variable keeps its old value, which the other matrix exports refuse as
    // well.
    if (!matrix) return;
    // Erased before the matrix is released, so the set never holds a dead address. The order also
    // matters because _TransMatFree receives the address of the local pointer, while erase needs
    // its value intact.
    liveMatrices().erase(matrix);
    _TransMatFree(&matrix);
    *handle = nullptr;
  });
}

void TransMatSetOrtho(TTransMatHandle handle, const TCADVec3* origin, const TCADVec3* xAxis, const TCADVec3* yAxis,
                      const TCADVec3* zAxis) {
  _ExportRunVoid("TransMatSetOrtho", [&] {
    // The lookup comes first, so for an unknown handle the four records are not even read.
    if (AcGeMatrix3d* matrix = matrixOf(handle))
      _TransMatSetOrtho(matrix, point3(*origin), vector3(*xAxis), vector3(*yAxis), vector3(*zAxis));
  });
}

void TransMatScale(TTransMatHandle handle, const TCADVec3* factors) {
  _ExportRunVoid("TransMatScale", [&] {
    // The routine takes its factors as an array in the order x, y, z. They are read before the
    // handle is checked, so the record must be valid even when the handle is not.
    const double s[3] = {factors->x, factors->y, factors->z};
    if (AcGeMatrix3d* matrix = matrixOf(handle)) _TransMatScale(matrix, s);
  });
}

void TransMatTranslate(TTransMatHandle handle, const TCADVec3* offset) {
  _ExportRunVoid("TransMatTranslate", [&] {
    if (AcGeMatrix3d* matrix = matrixOf(handle)) _TransMatTranslate(matrix, vector3(*offset));
  });
}

bool TransMatInvert(TTransMatHandle handle) {
  return _ExportRun("TransMatInvert", false, [&](bool& inverted) {
    // False has two meanings the caller cannot tell apart: the handle is not live, or the routine
    // reported no inverse.
    if (AcGeMatrix3d* matrix = matrixOf(handle)) inverted = _TransMatInvert(matrix);
  });
}

void TransMatLoadIdentity(TTransMatHandle handle) {
  _ExportRunVoid("TransMatLoadIdentity", [&] {
    if (AcGeMatrix3d* matrix = matrixOf(handle)) _TransMatLoadIdentity(matrix);
  });
}

TCADVec3 TransMatMultVec(TTransMatHandle handle, const TCADVec3* v, bool apply) {
  // The fallback is a copy of the input, so an unknown handle acts like an identity: (1, 2, 3)
  // comes back as (1, 2, 3). The vector is read for this in any case, before the handle is looked
  // up.
  return _ExportRun("TransMatMultVec", *v, [&](TCADVec3& result) {
    const AcGeMatrix3d* matrix = matrixOf(handle);
    if (!matrix) return;
    AcGeVector3d out;
    result = record(_TransMatMultVec(out, matrix, vector3(*v), apply));
  });
}

void TransMatRotateZ(TTransMatHandle handle, double angle) {
  _ExportRunVoid("TransMatRotateZ", [&] {
    // Modules pass degrees and the matrix code gets radians: 90 becomes 90 * pi / 180, about
    // 1.5708. Passing radians here would scale them down a second time.
    if (AcGeMatrix3d* matrix = matrixOf(handle)) _TransMatRotateZ(matrix, angle * std::numbers::pi / 180);
  });
}
