// The defining points of an entity as the walk moves them, read in this
// process; the fixture tests compare them with their peers' images.
#include "FixtureDrawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <tuple>
#include <utility>

#include "elements/CurveSampling.h"
#include "elements/HatchLoopEdges.h"
#include "elements/Polygon.h"
#include "elements/Symbols.h"
#include "elements/Text.h"
#include "elements/TextLeader.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDimension.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbShape.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/acad/ge/GeCircArc2d.h"
#include "platform/acad/ge/GeCurve2d.h"
#include "platform/acad/ge/GeEllipArc2d.h"
#include "platform/acad/ge/GeLineSeg2d.h"
#include "platform/acad/ge/GeNurbCurve2d.h"
#include "support/RunProgram.h"

namespace gttest {

using namespace acad;

namespace {

// Every defining point of the model space as "key x y z" lines after the
// audit's count of errors, in the order of definingPoints, and an "unread"
// line for each entity of a kind it does not read.
const char* const kReadPoints = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
# The points of each dimension kind (DIMENSION by its type), text first.
dimension_points = {
    0: ('text_midpoint', 'defpoint', 'defpoint2', 'defpoint3'),
    1: ('text_midpoint', 'defpoint', 'defpoint2', 'defpoint3'),
    2: ('text_midpoint', 'defpoint5', 'defpoint2', 'defpoint3', 'defpoint4', 'defpoint'),
    3: ('text_midpoint', 'defpoint', 'defpoint4'),
    4: ('text_midpoint', 'defpoint', 'defpoint4'),
    5: ('text_midpoint', 'defpoint4', 'defpoint', 'defpoint2', 'defpoint3'),
    6: ('text_midpoint', 'defpoint2', 'defpoint3'),
    'ARC_DIMENSION': ('text_midpoint', 'defpoint4', 'defpoint', 'leader_point1', 'leader_point2', 'defpoint2',
                      'defpoint3'),
    'LARGE_RADIAL_DIMENSION': ('text_midpoint', 'defpoint', 'chord_point', 'jog_point', 'override_center'),
}
def points(e, key, dx, dy):
    def out(p): print('%s %.4f %.4f %.4f' % (key, p[0] + dx, p[1] + dy, p[2] if len(p) > 2 else 0.0))
    kind = e.dxftype()
    if kind == 'LINE': out(e.dxf.start); out(e.dxf.end)
    elif kind == 'POINT': out(e.dxf.location)
    elif kind == 'ARC': out(e.start_point); out(e.end_point)
    elif kind == 'ELLIPSE': out(e.dxf.center); out(e.dxf.center + e.dxf.major_axis)
    elif kind == 'LWPOLYLINE':
        for x, y, s, t, b in e.get_points(): out((x, y, e.dxf.elevation))
    elif kind == 'POLYLINE':
        for v in e.vertices: out(v.dxf.location)
    elif kind == 'SPLINE':
        for p in (e.fit_points if len(e.fit_points) else e.control_points): out(p)
    elif kind == 'SHAPE': out(e.dxf.insert)
    elif kind in ('RAY', 'XLINE'): out(e.dxf.start)
    elif kind in ('SOLID', 'TRACE', '3DFACE'):
        for name in ('vtx0', 'vtx1', 'vtx2', 'vtx3'): out(e.dxf.get(name))
    elif kind == 'HATCH':
        for path in e.paths:
            if path.type == ezdxf.entities.BoundaryPathType.POLYLINE:
                for v in path.vertices: out((v[0], v[1]))  # the third is the bulge
                continue
            for edge in path.edges:
                s, t = edge.start_point, edge.end_point
                # The loop repair's fillers, as definingPoints leaves them out.
                if edge.type != ezdxf.entities.EdgeType.LINE or s.distance(t) > 0.001: out(s)
    elif kind in ('TEXT', 'ATTRIB'):
        h, v = e.dxf.halign, e.dxf.valign
        out(e.dxf.insert if v == 0 and h in (0, 3, 5) else e.dxf.align_point)
    elif kind == 'MTEXT': out(e.dxf.insert)
    elif kind == 'LEADER':
        for p in e.vertices: out(p)
    elif kind == 'MULTILEADER':
        c = e.context
        if c.mtext: out(c.mtext.insert)
        if c.block: out(c.block.insert)
        for leader in c.leaders:
            for line in leader.lines:
                for p in line.vertices: out(p)
    elif kind in ('DIMENSION', 'ARC_DIMENSION', 'LARGE_RADIAL_DIMENSION'):
        for name in dimension_points[kind if kind != 'DIMENSION' else e.dimtype & 7]: out(e.dxf.get(name))
    elif kind == 'INSERT':
        out(e.dxf.insert)
        for a in e.attribs: points(a, a.dxf.handle, 0.0, 0.0)
        for inner in e.block(): points(inner, key + '/' + inner.dxf.handle, e.dxf.insert.x, e.dxf.insert.y)
    else: print('unread', kind, key)
for e in doc.modelspace(): points(e, e.dxf.handle, 0.0, 0.0)
)";

// Appends to what out already holds, in the order of the array.
void addAll(std::vector<AcGePoint3d>& out, const AcGePoint3dArray& points) {
  for (const AcGePoint3d& p : points) out.push_back(p);
}

}  // namespace

// Tries one kind after another and returns at the first cast that fits, so the result holds the
// points of one kind only. The order of points within a kind is a contract with kReadPoints, which
// prints them in the same order; a point added, dropped or moved here needs the same change there,
// or images are compared with the wrong peers. The points are in the entity's own coordinates;
// drawnPoints adds the offset of a placing reference.
std::vector<AcGePoint3d> definingPoints(const AcDbEntity* e) {
  std::vector<AcGePoint3d> p;
  AcGePoint3dArray list;
  AcGeDoubleArray bulges;
  if (auto* line = AcDbLine::cast(const_cast<AcDbEntity*>(e))) return {line->startPoint(), line->endPoint()};
  if (auto* point = AcDbPoint::cast(const_cast<AcDbEntity*>(e))) return {point->position()};
  // An arc gives its two ends, not its centre or radius, as the script does with start_point and
  // end_point.
  if (auto* arc = AcDbArc::cast(const_cast<AcDbEntity*>(e))) {
    AcGePoint3d s, t;
    arc->getStartPoint(s);
    arc->getEndPoint(t);
    return {s, t};
  }
  // The second point is the tip of the major axis, so a turned or scaled axis shows up as a moved
  // point. With centre (5, 5) and major axis (3, 0) the points are (5, 5) and (8, 5).
  if (auto* ellipse = AcDbEllipse::cast(const_cast<AcDbEntity*>(e)))
    return {ellipse->center(), ellipse->center() + ellipse->majorAxis()};
  // Splines are taken before the polygon reader gets a chance at them, so their points come from
  // _GetSplinePoints alone.
  if (AcDbSpline::cast(const_cast<AcDbEntity*>(e))) {
    _GetSplinePoints(e, list);
    addAll(p, list);
    return p;
  }
  // The polyline kinds need no casts of their own here: the call decides whether the entity is a
  // polygon and fills list. The bulges are fetched with it but do not enter the result, which
  // holds positions only.
  if (_ObjectGetPolygonPointsEnt(e, list, bulges)) {
    addAll(p, list);
    return p;
  }
  if (auto* solid = AcDbSolid::cast(const_cast<AcDbEntity*>(e))) {
    // The comma expression first adds an empty point and then lets getPointAt write into it
    // through p.back(); the order matters, as back() needs an element. Four entries result
    // whatever the calls return, in step with vtx0 to vtx3 of the script.
    for (uint16_t i = 0; i < 4; ++i) p.push_back({}), solid->getPointAt(i, p.back());
    return p;
  }
  if (auto* trace = AcDbTrace::cast(const_cast<AcDbEntity*>(e))) {
    for (uint16_t i = 0; i < 4; ++i) p.push_back({}), trace->getPointAt(i, p.back());
    return p;
  }
  // A face is read through getVertexAt instead of getPointAt, but gives four corners in the same
  // way, to match the shared branch for SOLID, TRACE and 3DFACE in the script.
  if (auto* face = AcDbFace::cast(const_cast<AcDbEntity*>(e))) {
    for (uint16_t i = 0; i < 4; ++i) p.push_back({}), face->getVertexAt(i, p.back());
    return p;
  }
  if (auto* shape = AcDbShape::cast(const_cast<AcDbEntity*>(e))) return {shape->position()};
  // Only the base point counts for a ray or a construction line; the direction is not part of the
  // result.
  if (auto* ray = AcDbRay::cast(const_cast<AcDbEntity*>(e))) return {ray->basePoint()};
  if (auto* xline = AcDbXline::cast(const_cast<AcDbEntity*>(e))) return {xline->basePoint()};
  // Loops are read in index order and their points run together into one list without a mark
  // between loops. Loop points are two-dimensional, so z is set to 0, which is also what the
  // script prints for a point of two coordinates.
  if (auto* hatch = AcDbHatch::cast(const_cast<AcDbEntity*>(e))) {
    for (int i = 0; i < hatch->numLoops(); ++i) {
      AcGePoint2dArray vertices;
      AcGeDoubleArray b;
      AcGeVoidPointerArray edges;
      AcGeIntArray types;
      // A loop is either a polyline, whose vertices are taken as they are, or a chain of edges.
      // The continue keeps a polyline loop from being read a second time as edges.
      if (_HatchGetPolylineLoop(hatch, i, vertices, b)) {
        for (const AcGePoint2d& v : vertices) p.push_back({v.x, v.y, 0});
        continue;
      }
      _HatchGetEdgeLoop(hatch, i, edges, types);
      // The lines the loop repair puts into the gaps that an elliptic arc,
      // rebuilt from its centre and axes, leaves are not compared.
      for (int k = 0; k < edges.length(); ++k) {
        AcGePoint2d s, t;
        _EdgeGetEndPoints(edges[k], types[k], s, t);
        // An edge adds its start only, since in a closed loop its end is the start of the next
        // edge. The length test applies to lines alone: a line of 0.0005 is left out, an arc with
        // ends that close is kept. A line of exactly 0.001 is left out too, as in the script, so
        // both limits have to change together.
        if (types[k] != kHatchEdgeLine || s.distanceTo(t) > 0.001) p.push_back({s.x, s.y, 0});
        // The curves handed out by _HatchGetEdgeLoop are released here, whether or not their start
        // was taken. The cast is needed because the array holds void pointers, which cannot be
        // deleted as such.
        delete static_cast<AcGeCurve2d*>(edges[k]);
      }
    }
    return p;
  }
  // In this and the following dimension branches the text position comes first and the rest
  // follows the row of dimension_points for that kind. Here dimLinePoint stands against defpoint,
  // and the two extension line points against defpoint2 and defpoint3.
  if (auto* d = AcDbAlignedDimension::cast(const_cast<AcDbEntity*>(e)))
    return {d->textPosition(), d->dimLinePoint(), d->xLine1Point(), d->xLine2Point()};
  if (auto* d = AcDbRotatedDimension::cast(const_cast<AcDbEntity*>(e)))
    return {d->textPosition(), d->dimLinePoint(), d->xLine1Point(), d->xLine2Point()};
  if (auto* d = AcDbArcDimension::cast(const_cast<AcDbEntity*>(e)))
    return {d->textPosition(), d->centerPoint(), d->arcPoint(),   d->leader1Point(),
            d->leader2Point(), d->xLine1Point(), d->xLine2Point()};
  if (auto* d = AcDbDiametricDimension::cast(const_cast<AcDbEntity*>(e)))
    return {d->textPosition(), d->farChordPoint(), d->chordPoint()};
  if (auto* d = AcDbRadialDimension::cast(const_cast<AcDbEntity*>(e)))
    return {d->textPosition(), d->center(), d->chordPoint()};
  if (auto* d = AcDbRadialDimensionLarge::cast(const_cast<AcDbEntity*>(e)))
    return {d->textPosition(), d->center(), d->chordPoint(), d->jogPoint(), d->overrideCenter()};
  if (auto* d = AcDbOrdinateDimension::cast(const_cast<AcDbEntity*>(e)))
    return {d->textPosition(), d->definingPoint(), d->leaderEndPoint()};
  if (auto* d = AcDb3PointAngularDimension::cast(const_cast<AcDbEntity*>(e)))
    return {d->textPosition(), d->centerPoint(), d->arcPoint(), d->xLine1Point(), d->xLine2Point()};
  if (auto* d = AcDb2LineAngularDimension::cast(const_cast<AcDbEntity*>(e)))
    return {d->textPosition(), d->arcPoint(), d->xLine1Start(), d->xLine1End(), d->xLine2Start(), d->xLine2End()};
  // Attributes take this branch as well, since their class derives from AcDbText. The text
  // position always comes first; a banner point can follow it, so a text gives one or two points.
  if (AcDbText::cast(const_cast<AcDbEntity*>(e)) || AcDbMText::cast(const_cast<AcDbEntity*>(e))) {
    AcGePoint3d position, bannerPoint;
    AcGeVector3d direction, normal, alignment;
    bool shown = false;
    _ObjectGetTextPosEnt(const_cast<AcDbEntity*>(e), position, direction, normal, alignment);
    p.push_back(position);
    // A banner leader, not a leader that annotates the text.
    bool banner = false;
    // The leader has to be opened to tell the two cases apart: if its annotation is this very
    // entity, it annotates the text and is no banner. Without a leader, or if it cannot be opened,
    // banner stays false and the position stands alone.
    if (const AcDbObjectId leader = _TextGetLeader(e); !leader.isNull()) {
      AcDbLeader* l = nullptr;
      if (acdbOpenObject(l, leader, kForRead) == eOk) {
        banner = l->annotationObjId() != e->objectId();
        l->close();
      }
    }
    if (banner && _ObjectGetTextBannerPosEnt(const_cast<AcDbEntity*>(e), bannerPoint, shown)) p.push_back(bannerPoint);
    return p;
  }
  // An empty list is a regular result here, for a leader with an annotation or with persistent
  // reactors.
  if (auto* leader = AcDbLeader::cast(const_cast<AcDbEntity*>(e))) {
    // Leaders of texts are drawn anew from their banner, annotated ones
    // follow their text: only free leaders are compared.
    if (!leader->annotationObjId().isNull() || !leader->persistentReactors().empty()) return p;
    for (int i = 0; i < leader->numVertices(); ++i) p.push_back(leader->vertexAt(i));
    return p;
  }
  if (auto* m = AcDbMLeader::cast(const_cast<AcDbEntity*>(e))) {
    // The unique_ptr takes over the text that mtext() returns and frees it at the end of the if
    // statement. A multileader without text skips the point, as the script does when the context
    // has no mtext.
    if (std::unique_ptr<AcDbMText> text(m->mtext()); text) p.push_back(text->location());
    if (m->contentType() == AcDbMLeader::kBlockContent) p.push_back({}), m->getBlockPosition(p.back());
    // The lines are addressed by the indexes the multileader reports, which need not run from 0
    // without gaps, so a plain counter would not do. The count n starts at 0 for each line, and
    // the vertices of all lines follow one another without a separator.
    AcArray<int> lines;
    m->getLeaderLineIndexes(lines);
    for (int line : lines) {
      int n = 0;
      m->numVertices(line, n);
      for (int k = 0; k < n; ++k) p.push_back({}), m->getVertex(line, k, p.back());
    }
    return p;
  }
  // A reference gives its insertion point and, if it is clipped, the corners of the clip boundary
  // with z set to 0. The entities of its definition are not included; they are asked for one by
  // one through drawnPoints with this reference as placedBy.
  if (auto* r = AcDbBlockReference::cast(const_cast<AcDbEntity*>(e))) {
    p.push_back(r->position());
    AcGePoint2dArray boundary;
    AcGeVector3d normal;
    double elevation = 0, front = 0, back = 0;
    bool enabled = false;
    if (_SymbolGetClipEnt(e, boundary, normal, elevation, front, back, enabled))
      for (const AcGePoint2d& b : boundary) p.push_back({b.x, b.y, 0});
    return p;
  }
  // A kind that no branch takes gives an empty list, which looks the same to the caller as a
  // leader that is left out on purpose.
  return p;
}

// Must build the same text as the script, or the lookup in DxfPoints finds nothing. Entity 2A
// alone gives "2A"; placed by reference 1F it gives "1F/2A". There is room for one placing
// reference, not for a chain of them.
std::string pointKey(AcDbObjectId entity, AcDbObjectId placedBy) {
  auto handle = [](AcDbObjectId id) { return toUtf8(id.handle().getIntoAsciiBuffer()); };
  return placedBy.isNull() ? handle(entity) : handle(placedBy) + "/" + handle(entity);
}

// Only x and y of the reference's position are added, just as the script passes on dx and dy; z,
// rotation and scale do not enter. With a reference at (100, 50, 5) the point (1, 2, 3) becomes
// (101, 52, 3).
std::vector<AcGePoint3d> drawnPoints(AcDbObjectId entity, AcDbObjectId placedBy) {
  AcGeVector3d offset;
  if (!placedBy.isNull()) {
    AcDbBlockReference* reference = nullptr;
    // EXPECT_EQ records a failure and lets the function run on, so the null test after it is what
    // prevents the use of an unopened object. The caller then gets an empty list.
    EXPECT_EQ(acdbOpenObject(reference, placedBy, kForRead), eOk);
    if (!reference) return {};
    offset = reference->position().asVector();
    reference->close();
  }
  AcDbEntity* e = nullptr;
  EXPECT_EQ(acdbOpenObject(e, entity, kForRead), eOk);
  if (!e) return {};
  // The points are values, so the entity can be closed before they are moved.
  std::vector<AcGePoint3d> points = definingPoints(e);
  e->close();
  for (AcGePoint3d& p : points) p.x += offset.x, p.y += offset.y;
  return points;
}

// Python takes the script in place of a file because of the "-" argument, and the path after it
// becomes sys.argv[1]. The machine needs python3 at this path with ezdxf installed.
DxfPoints readDxfPoints(const std::string& dxf) {
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + dxf + "'", kReadPoints);
  // A failed run is recorded but its output is still parsed. If no audit line was printed,
  // auditErrors stays at -1, which tells a run that broke off early from a drawing with 0 errors.
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  DxfPoints got;
  std::istringstream lines(result.output);
  std::string line, word, key;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    double x = 0, y = 0, z = 0;
    // The two prefixes cannot be mistaken for keys, because handles are hexadecimal digits. An
    // unread line has the form "unread KIND KEY": word takes the first two fields in turn and only
    // the key is kept. For other lines, "2A 1.0000 2.0000 0.0000" appends (1, 2, 0) under "2A";
    // repeated keys keep their printed order. The script rounds to four decimals, so comparisons
    // need a tolerance.
    if (line.rfind("audit ", 0) == 0)
      fields >> word >> got.auditErrors;
    else if (line.rfind("unread ", 0) == 0)
      fields >> word >> word >> key, got.unread.push_back(key);
    else if (fields >> key >> x >> y >> z)
      got.points[key].push_back({x, y, z});
  }
  return got;
}

// Returns a new hatch that is in no database yet; the caller has to take it over.
AcDbHatch* polylineLoopHatch(const AcGePoint2d& corner) {
  auto* area = new AcDbHatch;
  area->setPattern(AcDbHatch::kPreDefined, L"SOLID");
  AcGePoint2dArray outer, hole;
  AcGeDoubleArray outerBulges;
  // A bulge belongs to the segment that starts at its vertex. The loop runs counter-clockwise, so
  // 0.2 on the lower side of length 60 bows outwards by 0.2 × 30 = 6, and -0.3 on the upper side
  // bows inwards by 9, down to y = 31. The hole ends at y = 20 and stays clear of it.
  for (const auto& [dx, dy, b] : {std::tuple{0.0, 0.0, 0.2}, {60.0, 0.0, 0.0}, {60.0, 40.0, -0.3}, {0.0, 40.0, 0.0}})
    outer.append({corner.x + dx, corner.y + dy}), outerBulges.append(b);
  for (const auto& [dx, dy] : {std::pair{10.0, 10.0}, {20.0, 10.0}, {15.0, 20.0}})
    hole.append({corner.x + dx, corner.y + dy});
  area->appendLoop(AcDbHatch::kExternal | AcDbHatch::kPolyline, outer, outerBulges);
  // The hole lacks the kExternal flag and is passed without bulges.
  area->appendLoop(AcDbHatch::kPolyline, hole, {});
  return area;
}

// The edges form one closed chain a, b, c, d, e and back to a, each starting where the one before
// it ends; moving one of these points means adjusting both edges that meet there. The new hatch is
// handed to the caller.
AcDbHatch* edgeLoopHatch(const AcGePoint2d& corner) {
  auto at = [&](double dx, double dy) { return AcGePoint2d(corner.x + dx, corner.y + dy); };
  auto* edges = new AcDbHatch;
  edges->setPattern(AcDbHatch::kPreDefined, L"SOLID");
  const AcGePoint2d a = at(0, 0), b = at(40, 0), c = at(40, 20), d = at(20, 30), e = at(0, 20);
  AcGeDoubleArray k;
  // Degree 2 with three control points needs 3 + 2 + 1 = 6 knots. Repeating 0 and 1 three times
  // makes the spline start exactly at d and end exactly at e, so it closes up with its neighbours.
  for (double x : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) k.append(x);
  const AcGeKnotVector knots(k);
  AcGePoint2dArray control;
  control.append(d), control.append(at(10, 30)), control.append(e);
  AcGeVoidPointerArray curves;
  AcGeIntArray types;
  // Curves and types are parallel arrays: each curve is appended together with its type, since the
  // void pointer alone does not tell what it points to.
  curves.append(new AcGeLineSeg2d(a, b)), types.append(kHatchEdgeLine);
  curves.append(new AcGeCircArc2d(b, at(45, 10), c)), types.append(kHatchEdgeCircArc);
  // A quarter ellipse about (20, 20) with radii 20 and 10: angle 0 gives (40, 20), which is c, and
  // a quarter turn gives (20, 30), which is d.
  curves.append(new AcGeEllipArc2d(at(20, 20), {1, 0}, {0, 1}, 20, 10, 0, 3.141592653589793 / 2)),
      types.append(kHatchEdgeEllipArc);
  curves.append(new AcGeNurbCurve2d(2, knots, control)), types.append(kHatchEdgeSpline);
  curves.append(new AcGeLineSeg2d(e, a)), types.append(kHatchEdgeLine);
  edges->appendLoop(AcDbHatch::kExternal, curves, types);
  // The curves made above are deleted here, after appendLoop has read them, through their common
  // base class.
  for (void* curve : curves) delete static_cast<AcGeCurve2d*>(curve);
  return edges;
}

// Unlike the hatches, the multileader keeps the z of its corner for the text and all vertices. The
// new object is handed to the caller.
AcDbMLeader* textMultileader(const AcGePoint3d& corner) {
  auto at = [&](double dx, double dy) { return AcGePoint3d(corner.x + dx, corner.y + dy, corner.z); };
  auto* leader = new AcDbMLeader;
  AcDbMText content;
  content.setContents(L"Baum 12");
  content.setLocation(at(30, 20));
  content.setTextHeight(2.5);
  leader->setMText(&content);
  int index = 0;
  // addLeaderLine sets index, and the two calls after it need that value to extend the same line.
  // The last vertex, at (28, 20), ends 2 units left of the text location and at the same height.
  leader->addLeaderLine(at(0, 0), index);
  leader->addLeaderLineVertex(index, at(10, 15));
  leader->addLeaderLineVertex(index, at(28, 20));
  return leader;
}

}  // namespace gttest
