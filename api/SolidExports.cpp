// 3D solids through the interface: each export reads its points and copies
// its point lists while the caller's records are certainly alive, before the
// document is locked, hands them to the solid service of its kind and gives
// the new solid the module's material. The services report their own
// failures; the exports add no message.
#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "elements/Loft.h"
#include "elements/ObjectProperties.h"
#include "elements/Solid3d.h"
#include "elements/Sweep.h"

using acad::AcApDocument;
using acad::AcDbObjectId;
using acad::AcGePoint3d;
using acad::AcGePoint3dArray;
using acad::AcGeVector3d;

namespace {

// The arguments of one call as the services take them. A missing point or a
// missing list of a positive count spoils the call: nothing is made.
class TSolidArguments {
 public:
  // A null pointer yields a default point that merely fills the local variable. The cleared flag
  // is what counts, so the caller can read on and need not test each result.
  AcGePoint3d Point(const TCADVec3* point) {
    if (!point) return spoil(AcGePoint3d());
    return _PointOf(*point);
  }
  // Works like Point and shares its flag. Only the pointer is tested here: a vector of length zero
  // passes unchanged to the service.
  AcGeVector3d Vector(const TCADVec3* vector) {
    if (!vector) return spoil(AcGeVector3d());
    return _VectorOf(*vector);
  }
  // A count of 0 or less is the empty list.
  AcGePoint3dArray Points(const TCADVec3* points, int count) {
    AcGePoint3dArray array;
    // The count is tested before the pointer, so a null list with count 0 is a valid empty list,
    // while a null list with count 3 spoils the call.
    if (count <= 0) return array;
    if (!points) return spoil(array);
    // The array gets its full length first because the indexed writes below do not make it grow.
    // With count 3 the loop fills elements 0 to 2.
    array.setLogicalLength(count);
    for (int i = 0; i < count; ++i) array[i] = _PointOf(points[i]);
    return array;
  }
  // Holds for the reads made so far, so an export has to read its points, vectors and lists before
  // it passes the object to solidExport.
  bool Given() const { return given_; }

 private:
  template <class T>
  T spoil(T value) {
    // The flag is never set back to true. One missing argument among several is enough, whichever
    // position it has and however many good ones follow.
    given_ = false;
    return value;
  }
  // Starts true, so an object that has read nothing counts as complete. booleanExport relies on
  // this when it passes a fresh one.
  bool given_ = true;
};

// The frame of every solid export: build(document, kind) gives the new
// solid's id, which then gets the material (null: none).
template <class Build>
TObjectHandle solidExport(TExportName name, ModelHandle model, const TSolidArguments& arguments, TObjectHandle material,
                          Build&& build) {
  // Given() is evaluated here, after the export has finished its reads. The lambda captures by
  // reference, so build, material and whatever build itself refers to must stay alive until
  // _ObjectStoExport is done with it.
  return _ObjectStoExport(name, model, arguments.Given(), [&](AcApDocument* document, TqorModul kind) {
    const AcDbObjectId id = build(document, kind);
    // A null id means that the service made no solid. The material step is then skipped and the
    // null id is returned as it is, so the failure reaches the frame unchanged.
    if (!id.isNull()) _ObjectSetMaterial(document, id, _HandleObjectId(material));
    return id;
  });
}

// Union and difference: two solids of the drawing, no points to read.
using TBooleanService = AcDbObjectId (*)(TqorModul, AcApDocument*, AcDbObjectId, AcDbObjectId, const TObjectParams*);
// Both operations share one service signature, so the exports differ just in their name and in the
// function pointer they pass.
TObjectHandle booleanExport(TExportName name, ModelHandle model, TObjectHandle first, TObjectHandle second,
                            const TObjectParams* params, TObjectHandle material, TBooleanService service) {
  return solidExport(name, model, TSolidArguments(), material, [&](AcApDocument* document, TqorModul kind) {
    // The handles become ids only inside the callback, in contrast to points, which are copied
    // beforehand. The order first, second is kept, which matters for the difference.
    return service(kind, document, _HandleObjectId(first), _HandleObjectId(second), params);
  });
}

}  // namespace

// The wall, bottom and top values and the two open flags follow params in the export but precede
// it in the service. Several neighbours are plain doubles, so the compiler would not notice a
// swapped pair.
TObjectHandle ObjectSto3dBox(ModelHandle model, const TCADVec3* base, const TCADVec3* normal,
                             const TCADVec3* xDirection, double length, double width, double height,
                             const TObjectParams* params, double wall, double bottom, double top, uint8_t openTop,
                             uint8_t openBottom, TObjectHandle material) {
  // One object collects all three reads. If normal alone is missing, basePoint and along are still
  // copied, but the whole call counts as spoiled.
  TSolidArguments in;
  const AcGePoint3d basePoint = in.Point(base);
  const AcGeVector3d up = in.Vector(normal);
  const AcGeVector3d along = in.Vector(xDirection);
  return solidExport("ObjectSto3dBox", model, in, material, [&](AcApDocument* document, TqorModul kind) {
    // The flags arrive as bytes and any value other than 0 means open, so 1 and 255 have the same
    // effect. params is passed on as the caller's own pointer, neither copied nor tested here.
    return _ObjectSto3dBox(kind, document, basePoint, up, along, length, width, height, wall, bottom, top, openTop != 0,
                           openBottom != 0, params);
  });
}

// Only the base point can spoil this call. Height, both radii and the wall values go to the
// service as they come, without a range check here.
TObjectHandle ObjectSto3dFrustum(ModelHandle model, const TCADVec3* base, double height, double baseRadius,
                                 double topRadius, const TObjectParams* params, double wall, double bottom, double top,
                                 uint8_t openTop, uint8_t openBottom, TObjectHandle material) {
  TSolidArguments in;
  const AcGePoint3d basePoint = in.Point(base);
  return solidExport("ObjectSto3dFrustum", model, in, material, [&](AcApDocument* document, TqorModul kind) {
    return _ObjectSto3dFrustum(kind, document, basePoint, height, baseRadius, topRadius, wall, bottom, top,
                               openTop != 0, openBottom != 0, params);
  });
}

// The first section is the bottom, the second the top.
TObjectHandle ObjectSto3dLoft(ModelHandle model, const TCADVec3* point1, const TCADVec3* normal1,
                              const TCADVec3* xDirection1, uint8_t circle1, double sizeX1, double sizeY1,
                              const TCADVec3* point2, const TCADVec3* normal2, const TCADVec3* xDirection2,
                              uint8_t circle2, double sizeX2, double sizeY2, const TObjectParams* params, double wall,
                              double bottom, double top, uint8_t openTop, uint8_t openBottom, TObjectHandle material) {
  // Six pointers are read into this one object, three for each section. A missing direction of the
  // second section therefore spoils the call just as a missing first point does.
  TSolidArguments in;
  const AcGePoint3d start = in.Point(point1), end = in.Point(point2);
  const AcGeVector3d startNormal = in.Vector(normal1), endNormal = in.Vector(normal2);
  const AcGeVector3d startDirection = in.Vector(xDirection1), endDirection = in.Vector(xDirection2);
  return solidExport("ObjectSto3dLoft", model, in, material, [&](AcApDocument* document, TqorModul kind) {
    // The service takes the sections one after the other, each as point, normal, direction, circle
    // flag and two sizes. Keep the groups whole when changing the list, since both have the same
    // types.
    return _ObjectSto3dLoft(kind, document, start, startNormal, startDirection, circle1 != 0, sizeX1, sizeY1, end,
                            endNormal, endDirection, circle2 != 0, sizeX2, sizeY2, wall, bottom, top, openTop != 0,
                            openBottom != 0, params);
  });
}

TObjectHandle ObjectSto3dLoftPoly(ModelHandle model, const TCADVec3* outline1, int count1, const TCADVec3* outline2,
                                  int count2, const TObjectParams* params, TObjectHandle material) {
  TSolidArguments in;
  // Each outline has its own count, so the two may differ, for example 4 and 6 points. Whether
  // such a pair can be joined is left to the service.
  const AcGePoint3dArray first = in.Points(outline1, count1), second = in.Points(outline2, count2);
  return solidExport("ObjectSto3dLoftPoly", model, in, material, [&](AcApDocument* document, TqorModul kind) {
    return _ObjectSto3dLoftPoly(kind, document, first, second, params);
  });
}

TObjectHandle ObjectSto3dLoftProfil(ModelHandle model, TObjectHandle beginContour, TObjectHandle endContour,
                                    const TCADVec3* point1, const TCADVec3* point2, const TObjectParams* params,
                                    TObjectHandle material) {
  TSolidArguments in;
  // Only these two points take part in the completeness test. The contour handles are not tested
  // here and are turned into ids in the callback.
  const AcGePoint3d start = in.Point(point1), end = in.Point(point2);
  return solidExport("ObjectSto3dLoftProfil", model, in, material, [&](AcApDocument* document, TqorModul kind) {
    return _ObjectSto3dLoftProfil(kind, document, _HandleObjectId(beginContour), _HandleObjectId(endContour), start,
                                  end, params);
  });
}

TObjectHandle ObjectSto3dPipe(ModelHandle model, const TCADVec3* start, const TCADVec3* end, double radius,
                              const TObjectParams* params, double wall, TObjectHandle material) {
  TSolidArguments in;
  // Start and end are copied without being compared, so two equal points also reach the service.
  const AcGePoint3d from = in.Point(start), to = in.Point(end);
  return solidExport("ObjectSto3dPipe", model, in, material, [&](AcApDocument* document, TqorModul kind) {
    return _ObjectSto3dPipe(kind, document, from, to, radius, wall, params);
  });
}

TObjectHandle ObjectSto3dSweep(ModelHandle model, const TCADVec3* path, int count, double radius,
                               const TObjectParams* params, double wall, TObjectHandle material) {
  TSolidArguments in;
  // A count of 0 or less does not spoil the call: the service then receives an empty path and has
  // to deal with it.
  const AcGePoint3dArray points = in.Points(path, count);
  return solidExport("ObjectSto3dSweep", model, in, material, [&](AcApDocument* document, TqorModul kind) {
    return _ObjectSto3dSweep(kind, document, points, radius, wall, params);
  });
}

TObjectHandle ObjectSto3dSweepProfil(ModelHandle model, TObjectHandle outerContour, TObjectHandle innerContour,
                                     const TCADVec3* path, int count, const TObjectParams* params,
                                     TObjectHandle material) {
  TSolidArguments in;
  const AcGePoint3dArray points = in.Points(path, count);
  return solidExport("ObjectSto3dSweepProfil", model, in, material, [&](AcApDocument* document, TqorModul kind) {
    // The outer contour goes before the inner one. Both are plain handles of the same type, so
    // only their position tells them apart.
    return _ObjectSto3dSweepProfil(kind, document, _HandleObjectId(outerContour), _HandleObjectId(innerContour), points,
                                   params);
  });
}

TObjectHandle ObjectSto3dSphere(ModelHandle model, const TCADVec3* centre, double radius, const TObjectParams* params,
                                TObjectHandle material) {
  TSolidArguments in;
  // The centre is the one value read through a pointer here; the radius is passed on unchecked.
  const AcGePoint3d at = in.Point(centre);
  return solidExport("ObjectSto3dSphere", model, in, material, [&](AcApDocument* document, TqorModul kind) {
    return _ObjectSto3dSphere(kind, document, at, radius, params);
  });
}

TObjectHandle ObjectSto3dCombine(ModelHandle model, TObjectHandle solid1, TObjectHandle solid2,
                                 const TObjectParams* params, TObjectHandle material) {
  // The last argument selects the operation. The name is passed separately, so the two have to be
  // kept in step by hand.
  return booleanExport("ObjectSto3dCombine", model, solid1, solid2, params, material, _ObjectSto3dCombine);
}

TObjectHandle ObjectSto3dSubtract(ModelHandle model, TObjectHandle solid, TObjectHandle cutAway,
                                  const TObjectParams* params, TObjectHandle material) {
  // The solid that is cut goes first and the one taken away second; exchanging them would ask for
  // a different body.
  return booleanExport("ObjectSto3dSubtract", model, solid, cutAway, params, material, _ObjectSto3dSubtract);
}

TObjectHandle ObjectSto3dExtrudArea(ModelHandle model, const TCADVec3* outline, int count, double height,
                                    const TObjectParams* params, TObjectHandle material) {
  TSolidArguments in;
  // The outline is copied as given. No closing point is added and repeated points are not removed
  // here.
  const AcGePoint3dArray points = in.Points(outline, count);
  return solidExport("ObjectSto3dExtrudArea", model, in, material, [&](AcApDocument* document, TqorModul kind) {
    return _ObjectSto3dExtrudArea(kind, document, points, height, params);
  });
}

TObjectHandle ObjectSto3d4Kantengitter(ModelHandle model, const TCADVec3* edge1, const TCADVec3* edge2,
                                       const TCADVec3* edge3, const TCADVec3* edge4, int count,
                                       const TObjectParams* params, TObjectHandle material) {
  TSolidArguments in;
  // One count serves all four edges, so each array must hold at least that many points. With count
  // 5 the export reads 20 points in total, and one null edge spoils the call.
  const AcGePoint3dArray first = in.Points(edge1, count), second = in.Points(edge2, count);
  const AcGePoint3dArray third = in.Points(edge3, count), fourth = in.Points(edge4, count);
  return solidExport("ObjectSto3d4Kantengitter", model, in, material, [&](AcApDocument* document, TqorModul kind) {
    return _ObjectSto3d4Kantengitter(kind, document, first, second, third, fourth, params);
  });
}
