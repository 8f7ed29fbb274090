// The element handlers of the drawing walk for areas: hatches rebuilt from
// transformed copies of their loops, associative hatches rebuilt from their
// moved boundaries after the walk, faces and traces by their corners, and the
// 2D curves of hatch loops.
#include <cmath>
#include <memory>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/Area.h"
#include "elements/HatchAssociative.h"
#include "elements/HatchLoopEdges.h"
#include "elements/ObjectTransform.h"
#include "foundation/qorMessage.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ge/GeCircArc2d.h"
#include "platform/acad/ge/GeEllipArc2d.h"
#include "platform/acad/ge/GeLineSeg2d.h"
#include "platform/acad/ge/GeNurbCurve2d.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

void deleteEdges(acad::AcGeVoidPointerArray& edges) {
  // The array must own its edges. It is empty afterwards, so a second call finds nothing to
  // delete.
  for (void* edge : edges) delete static_cast<acad::AcGeCurve2d*>(edge);
  edges.setLogicalLength(0);
}

// A copy of a loop edge as its type; null for another type.
acad::AcGeCurve2d* copyEdge(const void* edge, int type) {
  // type must be the edge's real type: the cast from void* is not checked. The caller owns the
  // copy.
  switch (type) {
    case kHatchEdgeLine:
      return new acad::AcGeLineSeg2d(*static_cast<const acad::AcGeLineSeg2d*>(edge));
    case kHatchEdgeCircArc:
      return new acad::AcGeCircArc2d(*static_cast<const acad::AcGeCircArc2d*>(edge));
    case kHatchEdgeEllipArc:
      return new acad::AcGeEllipArc2d(*static_cast<const acad::AcGeEllipArc2d*>(edge));
    case kHatchEdgeSpline:
      return new acad::AcGeNurbCurve2d(*static_cast<const acad::AcGeNurbCurve2d*>(edge));
    default:
      return nullptr;
  }
}

acad::AcGePoint3d in3d(const acad::AcGePoint2d& p) { return {p.x, p.y, 0}; }

}  // namespace

// --- 2D curves of hatch loops ---------------------------------------------------------

bool TGeoTrans::DoTransLine(acad::AcGeLineSeg2d& segment, bool inverse) {
  // Both ends are moved as local copies, so a failure leaves the segment as it was.
  acad::AcGePoint2d start = segment.startPoint(), end = segment.endPoint();
  if (!TransformPoint(start.x, start.y, inverse) || !TransformPoint(end.x, end.y, inverse)) {
    MarkFaultyCurve(&segment);
    return false;
  }
  segment.set(start, end);
  return true;
}

// Through the images of its start, middle and end point; a full circle
// through the images of two opposite points.
bool TGeoTrans::DoTransCircle(acad::AcGeCircArc2d& arc, bool inverse) {
  double sweep = arc.endAng() - arc.startAng();
  // Equal start and end angles mean a full circle, just as a sweep of two pi does; both go on with
  // a sweep of exactly two pi.
  const bool full = std::fabs(sweep) < 1e-12 || std::fabs(sweep - kTwoPi) < 1e-12;
  if (full) sweep = kTwoPi;
  if (circleMode != 0) {
    _PrintMessage(qorString(L"TGeoTrans::DoTransCircle: TTransParCircles not implemented"));
    MarkFaultyCurve(&arc);
    return false;
  }
  // For a full circle starting at 0 these are the points at 0, pi and two pi, so pe falls on ps
  // and pm lies opposite.
  acad::AcGePoint2d ps = arc.evalPoint(arc.startAng()), pm = arc.evalPoint(arc.startAng() + sweep / 2),
                    pe = arc.evalPoint(arc.startAng() + sweep), c = arc.center();
  if (!TransformPoint(ps.x, ps.y, inverse) || !TransformPoint(pm.x, pm.y, inverse) ||
      !TransformPoint(pe.x, pe.y, inverse)) {
    MarkFaultyCurve(&arc);
    return false;
  }
  // The image of the old centre is the fallback; the centre computed from the moved points
  // replaces it when that succeeds. Only the full circle uses c.
  TransformPoint(c.x, c.y, inverse);
  acad::AcGePoint3d centre;
  if (_ArcCenterFrom3Points(in3d(ps), in3d(pm), in3d(full ? ps : pe), centre)) c = {centre.x, centre.y};
  if (full) {
    // The radius is the distance from the centre to the moved start point, and the start angle is
    // measured anew, so the circle still begins at that point's image.
    const double start = std::atan2(ps.y - c.y, ps.x - c.x);
    arc.set(c, (ps - c).length(), start, start + kTwoPi, acad::AcGeVector2d::kXAxis, arc.isClockWise());
    return true;
  }
  // The middle point fixes which way round the open arc runs. The new arc is built apart, so
  // images through which no arc can be laid leave the old one unchanged.
  acad::AcGe::ErrorCondition error = acad::AcGe::kOk;
  acad::AcGeCircArc2d moved;
  moved.set(ps, pm, pe, error);
  if (error != acad::AcGe::kOk) {
    MarkFaultyCurve(&arc);
    return false;
  }
  arc = moved;
  return true;
}

// Centre, major axis and half the minor axis as directions at the centre;
// the angles stay.
bool TGeoTrans::DoTransEllipse(acad::AcGeEllipArc2d& arc, bool inverse) {
  if (ellipseMode != 0) {
    _PrintMessage(qorString(L"TGeoTrans::DoTransEllipse: TTransParEllis not implemented"));
    MarkFaultyCurve(&arc);
    return false;
  }
  const acad::AcGePoint3d c = in3d(arc.center());
  // Half the minor axis goes through the transformation and is doubled again below: a minor radius
  // of 3 is sent as a vector 1.5 long and comes back as 2 * 1.5.
  const acad::AcGeVector2d major = arc.majorAxis() * arc.majorRadius(),
                           minor = arc.minorAxis() * (arc.minorRadius() / 2);
  acad::AcGeVector3d a(major.x, major.y, 0), b(minor.x, minor.y, 0);
  acad::AcGePoint3d c2 = c;
  // The vectors are transformed at the old centre c, while c2 becomes the new one. A zero major
  // axis is refused because the code below divides by its length.
  if (!TransformVector(c, a, inverse) || !TransformVector(c, b, inverse) || !TransformPoint(c2, inverse) ||
      a.length() == 0) {
    MarkFaultyCurve(&arc);
    return false;
  }
  const double majorRadius = a.length(), minorRadius = 2 * b.length();
  // Just the length of b is used: the minor direction is taken at right angles to u, so the axes
  // stay perpendicular even if the transformation skews them.
  acad::AcGeVector2d u(a.x / majorRadius, a.y / majorRadius);
  // The minor axis keeps its side of the major one (the arc's sense).
  acad::AcGeVector2d v = arc.isClockWise() ? acad::AcGeVector2d(u.y, -u.x) : acad::AcGeVector2d(-u.y, u.x);
  double start = arc.startAng(), end = arc.endAng();
  if (minorRadius > majorRadius) {
    // The longer axis leads: turned by a quarter, the angles with it.
    const acad::AcGeVector2d w = v;
    // With the old minor axis leading and the reversed major one second, each angle must drop by a
    // quarter turn to name the same point: the end of the old minor axis, at pi / 2, now lies at
    // 0.
    v = acad::AcGeVector2d(-u.x, -u.y);
    u = w;
    start -= kTwoPi / 4;
    end -= kTwoPi / 4;
    arc.set({c2.x, c2.y}, u, v, minorRadius, majorRadius, start, end);
  } else {
    arc.set({c2.x, c2.y}, u, v, majorRadius, minorRadius, start, end);
  }
  return true;
}

bool TGeoTrans::DoTransNurbCurve(acad::AcApDocument*, acad::AcGeNurbCurve2d& curve, bool inverse) {
  // Only the control points are replaced, and not before all of them have been transformed. A
  // curve without any gives false but is not counted.
  const int n = curve.numControlPoints();
  if (n == 0) return false;
  acad::AcGePoint2dArray points;
  for (int i = 0; i < n; ++i) {
    acad::AcGePoint2d p = curve.controlPointAt(i);
    if (!TransformPoint(p.x, p.y, inverse)) {
      MarkFaultyCurve(&curve);
      return false;
    }
    points.append(p);
  }
  for (int i = 0; i < n; ++i) curve.setControlPointAt(i, points[i]);
  return true;
}

bool TGeoTrans::DoTransHatchEdge(acad::AcApDocument* document, const acad::AcGeCurve2d* curve, int edgeType,
                                 acad::AcGeCurve2d** copy, bool inverse) {
  if (!curve || !copy) return false;
  // The given curve stays untouched. The caller becomes the owner of *copy, which is not set when
  // the type is unknown.
  acad::AcGeCurve2d* moved = copyEdge(curve, edgeType);
  if (!moved) return false;
  switch (edgeType) {
    case kHatchEdgeLine:
      DoTransLine(*static_cast<acad::AcGeLineSeg2d*>(moved), inverse);
      break;
    case kHatchEdgeCircArc:
      DoTransCircle(*static_cast<acad::AcGeCircArc2d*>(moved), inverse);
      break;
    case kHatchEdgeEllipArc:
      DoTransEllipse(*static_cast<acad::AcGeEllipArc2d*>(moved), inverse);
      break;
    // Only splines get here, since copyEdge gave null for other types.
    default:
      DoTransNurbCurve(document, *static_cast<acad::AcGeNurbCurve2d*>(moved), inverse);
      break;
  }
  *copy = moved;
  return true;
}

// --- Hatches ---------------------------------------------------------------------------

bool TGeoTrans::DoTransHatchLoop(acad::AcApDocument* document, acad::AcDbHatch* hatch, int loopType, int,
                                 acad::AcGeVoidPointerArray& edges, acad::AcGeIntArray& edgeTypes,
                                 acad::AcGePoint2dArray& vertices, acad::AcGeDoubleArray& bulges, bool inverse) {
  // Takes over the edges: each way out has deleted them and emptied the array, so the caller must
  // not free them. The vertices are overwritten with their images.
  const qorString label = L"TGeoTrans::DoTransHatchLoop";
  if (!hatch) {
    deleteEdges(edges);
    return false;
  }
  // The loop type is a set of bits, so the polyline flag is tested with a mask.
  if (loopType & acad::AcDbHatch::kPolyline) {
    deleteEdges(edges);
    // A polyline loop without vertices is dropped and counts as success.
    if (vertices.isEmpty()) return true;
    bool moved = true;
    for (acad::AcGePoint2d& vertex : vertices) moved = TransformPoint(vertex.x, vertex.y, inverse) && moved;
    if (!moved) {
      _PrintMessage(label + qorString(L": error transformation failed"));
      return false;
    }
    // The bulges pass unchanged: each is the tangent of a quarter of its arc's angle and holds no
    // coordinate.
    const acad::ErrorStatus status = hatch->appendLoop(loopType, vertices, bulges);
    if (status == acad::eOk) return true;
    _PrintAcadError(label + qorString(L": error appendLoop with kPolyline"), hatch, status);
    return false;
  }
  // An edge that cannot be transformed fails the loop: kept, it would stand
  // in the old system, joined to its moved neighbours.
  bool moved = true;
  acad::AcGeVoidPointerArray copies;
  acad::AcGeIntArray copyTypes;
  for (int i = 0; i < edges.length(); ++i) {
    auto* curve = static_cast<acad::AcGeCurve2d*>(edges[i]);
    if (!curve) continue;
    const int type = i < edgeTypes.length() ? edgeTypes[i] : 0;
    acad::AcGeCurve2d* copy = copyEdge(curve, type);
    if (copy) {
      switch (type) {
        case kHatchEdgeLine:
          moved = DoTransLine(*static_cast<acad::AcGeLineSeg2d*>(copy), inverse) && moved;
          break;
        case kHatchEdgeCircArc:
          moved = DoTransCircle(*static_cast<acad::AcGeCircArc2d*>(copy), inverse) && moved;
          break;
        case kHatchEdgeEllipArc:
          moved = DoTransEllipse(*static_cast<acad::AcGeEllipArc2d*>(copy), inverse) && moved;
          break;
        default:
          moved = DoTransNurbCurve(document, *static_cast<acad::AcGeNurbCurve2d*>(copy), inverse) && moved;
      }
      // Edge and type are added together, so equal indexes keep belonging together.
      copies.append(copy);
      copyTypes.append(type);
    }
    delete curve;
  }
  // The pointers are deleted by now; emptying the array keeps them from being deleted again.
  edges.setLogicalLength(0);
  if (!moved) {
    deleteEdges(copies);
    return false;
  }
  // Each edge was moved by itself, an ellipse by its axes and not its ends, so neighbours may no
  // longer meet exactly. This has to come before the loop is appended.
  _HatchCloseLoopGaps(copies, copyTypes);
  const acad::ErrorStatus status = hatch->appendLoop(loopType, copies, copyTypes);
  // The copies remain this method's to delete, whether or not the hatch took the loop.
  deleteEdges(copies);
  if (status == acad::eOk) return true;
  _PrintAcadError(label + qorString(L": error appendLoop"), hatch, status);
  return false;
}

// The loops are built on a scratch hatch first; the hatch itself takes them
// only when every loop was transformed.
bool TGeoTrans::DoTransNonAssociativeHatches(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse) {
  const qorString label = L"TGeoTrans::DoTransNonAssociativeHatches";
  auto* hatch = acad::AcDbHatch::cast(entity);
  if (!hatch) return false;
  // Associative hatches follow their boundaries and are left to DoTransAssociativeElements.
  if (hatch->associative()) return true;
  acad::AcDbHatch scratch;
  bool all = true;
  const int n = hatch->numLoops();
  for (int i = 0; i < n; ++i) {
    const int type = hatch->loopTypeAt(i);
    acad::AcGePoint2dArray vertices;
    acad::AcGeDoubleArray bulges;
    acad::AcGeVoidPointerArray edges;
    acad::AcGeIntArray edgeTypes;
    if (type & acad::AcDbHatch::kPolyline)
      _HatchGetPolylineLoop(hatch, i, vertices, bulges);
    else
      _HatchGetEdgeLoop(hatch, i, edges, edgeTypes);
    // The call stands before all, so later loops still run after a failure and have their edges
    // freed.
    all = DoTransHatchLoop(document, &scratch, type, i, edges, edgeTypes, vertices, bulges, inverse) && all;
  }
  if (!all) {
    MarkFaulty(entity);
    return false;
  }
  {
    TAcadWriteSwitch write(hatch, label, label);
    if (!write.Ok()) return true;
    // Removed from the last to the first, because removing a loop shifts those behind it: with
    // three loops, going upwards would find no index 2 after two removals.
    for (int i = hatch->numLoops() - 1; i >= 0; --i) hatch->removeLoopAt(i);
    for (int i = 0; i < scratch.numLoops(); ++i) {
      int type = 0;
      if (scratch.loopTypeAt(i) & acad::AcDbHatch::kPolyline) {
        acad::AcGePoint2dArray vertices;
        acad::AcGeDoubleArray bulges;
        scratch.getLoopAt(i, type, vertices, bulges);
        hatch->appendLoop(type, vertices, bulges);
      } else {
        acad::AcGeVoidPointerArray edges;
        acad::AcGeIntArray edgeTypes;
        scratch.getLoopAt(i, type, edges, edgeTypes);
        hatch->appendLoop(type, edges, edgeTypes);
        // getLoopAt hands the edges to this method, so they are freed after each loop.
        deleteEdges(edges);
      }
    }
    // Recomputes the filling from the new loops while the hatch is still switched to writing.
    hatch->evaluateHatch();
  }
  return true;
}

bool TGeoTrans::DoTransHatch(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse) {
  return acad::AcDbHatch::cast(entity) ? DoTransNonAssociativeHatches(document, entity, inverse) : false;
}

bool TGeoTrans::DoTransAssociativeHatches(acad::AcDbHatch* hatch) {
  if (!hatch || !hatch->associative()) return true;
  // Nothing is transformed here: the boundary objects must already have moved. The hatch is tied
  // to them again first, as the evaluation works from that boundary. It has to be open for
  // writing.
  _HatchReassignAssociative(hatch);
  const acad::ErrorStatus status = hatch->evaluateHatch();
  if (status == acad::eOk) return true;
  _PrintAcadError(qorString(L"TGeoTrans::DoTransAssociativeHatches: error evaluating hatch"), hatch, status);
  return false;
}

// Second pass over the model space, to run after the walk has moved the boundaries. A failing
// hatch makes the answer false, but the others are still rebuilt.
bool TGeoTrans::DoTransAssociativeElements(acad::AcApDocument* document, bool) {
  const qorString label = L"TGeoTrans::DoTransAssociativeElements";
  acad::AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return false;
  TAcadOpenObj* modelSpace = _OpenModelSpace(database, acad::kForWrite);
  if (!modelSpace) return false;
  bool answer = true;
  for (auto it = modelSpace->GetBlockRecord()->newIterator(); !it->done(); it->step()) {
    const acad::AcDbObjectId id = it->getEntityId();
    // Null ids and elements IsKernelTransformable refuses are passed over without affecting the
    // answer.
    if (id.isNull() || !IsKernelTransformable(database, id)) continue;
    TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForWrite, label);
    if (!record) continue;
    if (auto* hatch = acad::AcDbHatch::cast(record->Object); hatch && hatch->associative())
      answer = DoTransAssociativeHatches(hatch) && answer;
    _CloseAcDbObject(&record, true, label);
  }
  _CloseAcDbObject(&modelSpace, true, label);
  return answer;
}

// --- Faces and traces --------------------------------------------------------------------

bool TGeoTrans::DoTransFaces(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  const int n = _AreaGetLoopCount(entity);
  // A negative loop count would turn into a huge vector size, so it is taken as zero.
  std::vector<acad::AcGePoint3dArray> loops(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i) {
    _GetAreaLoopPoints(loops[i], entity, i);
    for (acad::AcGePoint3d& point : loops[i])
      if (!TransformPoint(point, inverse)) {
        MarkFaulty(entity);
        return false;
      }
  }
  const qorString label = L"TGeoTrans::DoTransFaces";
  TAcadWriteSwitch write(entity, label, label);
  if (!write.Ok()) return true;
  // The old loops go only after each corner has its image; the new ones are appended in the order
  // they were read.
  _AreaRemoveAllLoops(entity);
  for (acad::AcGePoint3dArray& loop : loops) _AppendAreaLoopPoints(entity, loop);
  return true;
}
