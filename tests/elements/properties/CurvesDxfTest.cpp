// Arcs, circles, ellipses, polygons of every entity and fill polygons made by
// the kernel in one drawing, written as DXF: ezdxf audits it without an error
// and reads the vertices, bulges, arc angles and ellipse parameters the
// kernel stored, within 1e-9. Polygons follow the drawing's polygon type
// setting, so the object module is loaded.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "elements/Arc.h"
#include "elements/ElementFixture.h"
#include "elements/Ellipse.h"
#include "elements/FillPolygon.h"
#include "elements/Polygon.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbHatch.h"

namespace {

using namespace acad;

// One test makes all the curves in a single drawing and notes for each the id, the kind and the
// numbers expected in the file. Some numbers are literals, others are read from the stored object
// where the kernel derives them. The drawing then goes through the ezdxf script once, and its
// output is parsed into a map by handle. Comparing by handle makes the order of the entities
// irrelevant. The polygon type setting has to be switched before the polygon it is meant for is
// made.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class CurvesDxf : public qortest::ElementTest {};

// Each expected line: handle, kind and numbers; the script compares the
// numbers it reads within 1e-9 of their size.
const char kScript[] = R"(
import sys, ezdxf, math
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print('audit', len(auditor.errors))
read = {}
def put(e, kind, values): read[e.dxf.handle] = (kind, values)
for e in doc.modelspace():
    t = e.dxftype()
    if t == 'ARC':
        # The centre is stored in the plane's own coordinates.
        put(e, 'arc', [*e.ocs().to_wcs(e.dxf.center), e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle, *e.dxf.extrusion])
    elif t == 'CIRCLE':
        put(e, 'circle', [*e.ocs().to_wcs(e.dxf.center), e.dxf.radius, *e.dxf.extrusion])
    elif t == 'ELLIPSE':
        put(e, 'ellipse', [*e.dxf.center, *e.dxf.major_axis, e.dxf.ratio, e.dxf.start_param, e.dxf.end_param,
                           *e.dxf.extrusion])
    elif t == 'LWPOLYLINE':
        values = [1 if e.closed else 0, e.dxf.elevation]
        for x, y, sw, ew, b in e.get_points('xyseb'): values += [x, y, b]
        put(e, 'lwpolyline', values)
    elif t == 'POLYLINE':
        values = [1 if e.is_3d_polyline else 0, 1 if e.is_closed else 0]
        for v in e.vertices: values += [*v.dxf.location, v.dxf.bulge]
        put(e, 'polyline', values)
    elif t == 'MPOLYGON':
        # The elevation is a point there, its z the height.
        values = [e.dxf.elevation.z, 1 if e.dxf.solid_fill else 0]
        for path in e.paths:
            for x, y, b in path.vertices: values += [x, y, b]
        put(e, 'mpolygon', values)
for handle, (kind, values) in sorted(read.items()):
    print(handle, kind, ' '.join(repr(float(v)) for v in values))
)";

TEST_F(CurvesDxf, AuditedAndReadBackByEzdxf) {
  qorDataManager::GetDocData(document)->SetPolygonType(1, false);
  // The values must stand in the order in which the script puts them for the same kind, since they
  // are compared by position.
  struct Expected {
    AcDbObjectId id;
    std::string kind;
    std::vector<double> values;
  };
  std::vector<Expected> expected;
  // The kernel's arc angles are in radians, those in DXF in degrees.
  constexpr double kDeg = 180.0 / 3.141592653589793;

  // With a tilted normal the arc's own plane coordinates differ from world coordinates, so the
  // script's conversion of the centre is really exercised. The vector is normalised because the
  // extrusion read back is compared with it.
  const AcGeVector3d tilted = AcGeVector3d(0.2, -0.3, 1).normal();
  const AcDbObjectId arc = _ObjectStoArc(kOwner, document, {500000.5, 5700000.25, 12}, tilted, 25, 350, 80, nullptr);
  read<AcDbArc>(arc, [&](const AcDbArc& a) {
    // Centre and angles come from the stored arc, as angles are measured from an axis of the
    // tilted plane; radius and normal are checked against the values given.
    expected.push_back({arc,
                        "arc",
                        {a.center().x, a.center().y, a.center().z, 25, a.startAngle() * kDeg, a.endAngle() * kDeg,
                         tilted.x, tilted.y, tilted.z}});
  });
  // The sweep from 0 to 360 is expected as a circle entity, not as an arc.
  const AcDbObjectId circle = _ObjectStoArc(kOwner, document, {1, 2, 3}, AcGeVector3d::kZAxis, 4, 0, 360, nullptr);
  expected.push_back({circle, "circle", {1, 2, 3, 4, 0, 0, 1}});
  const AcDbObjectId ellipse =
      _ObjectStoEllipse(kOwner, document, {10, 20, 0}, AcGeVector3d::kZAxis, {2, 0, 0}, 4, 30, 200, nullptr);
  // Major axis, ratio and parameters are taken as stored; only the centre and the normal are
  // literals.
  read<AcDbEllipse>(ellipse, [&](const AcDbEllipse& e) {
    const AcGeVector3d major = e.majorAxis();
    double start = 0, end = 0;
    e.getStartParam(start);
    e.getEndParam(end);
    expected.push_back(
        {ellipse, "ellipse", {10, 20, 0, major.x, major.y, major.z, e.radiusRatio(), start, end, 0, 0, 1}});
  });

  AcGePoint3dArray outline;
  for (const AcGePoint3d& p :
       {AcGePoint3d(0, 0, 0), AcGePoint3d(30, 0, 0), AcGePoint3d(30, 20, 0), AcGePoint3d(0, 20, 0)})
    outline.append(p);
  AcDbObjectId light, fitted, threeD;
  _ObjectStoPolygon(light, 0, document, cPolygonSimple, outline, true, nullptr);
  AcGePoint3dArray vertices = outline;
  AcGeDoubleArray bulges;
  // A bulge belongs to the segment that starts at its vertex and is the tangent of a quarter of
  // the arc's angle, negative for clockwise. So 0.5 bends the side from (30, 0) to (30, 20), and
  // -0.25 the closing side from (0, 20) back to the start.
  for (const double b : {0.0, 0.5, 0.0, -0.25}) bulges.append(b);
  ASSERT_TRUE(_ObjectSetPolygonPoints(db, light, vertices, bulges));
  // Closed flag and elevation, then x, y and bulge for four vertices: 2 + 4 * 3 = 14 numbers.
  expected.push_back({light, "lwpolyline", {1, 0, 0, 0, 0, 30, 0, 0.5, 30, 20, 0, 0, 20, -0.25}});
  qorDataManager::GetDocData(document)->SetPolygonType(0, false);
  _ObjectStoPolygon(fitted, 0, document, cPolygonFitted, outline, false, nullptr);
  // Neither 3D nor closed, then x, y, z and bulge for each vertex, which makes 2 + 4 * 4 = 18
  // numbers.
  expected.push_back({fitted, "polyline", {0, 0, 0, 0, 0, 0, 30, 0, 0, 0, 30, 20, 0, 0, 0, 20, 0, 0}});
  qorDataManager::GetDocData(document)->SetPolygonType(1, false);
  AcGePoint3dArray raised = outline;
  // One raised vertex takes the outline out of its plane, so a 3D polyline is expected although
  // the type is 1 again, as it was for the flat outline.
  raised[2].z = 7.5;
  _ObjectStoPolygon(threeD, kOwner, document, cPolygonSimple, raised, true, nullptr);
  expected.push_back({threeD, "polyline", {1, 1, 0, 0, 0, 0, 30, 0, 0, 0, 30, 20, 7.5, 0, 0, 20, 0, 0}});

  AcGePoint3dArray clockwise;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 12), AcGePoint3d(0, 5, 12), AcGePoint3d(5, 0, 12)})
    clockwise.append(p);
  AcDbObjectId fill;
  _ObjectStoFillPolygon(fill, kOwner, document, clockwise, true, nullptr);
  // The loop as stored: reversed, closed by the host's reader.
  expected.push_back({fill, "mpolygon", {12, 1, 5, 0, 0, 0, 5, 0, 0, 0, 0}});
  // Everything must be closed again before the drawing is written for ezdxf.
  EXPECT_EQ(openCount(), 0);

  const qortest::ProgramResult result = ezdxf(kScript);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::istringstream lines(result.output);
  std::string line;
  // The audit line comes first and has to be consumed here, or the loop below would parse it as an
  // entity.
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "audit 0") << result.output;
  std::map<std::string, std::pair<std::string, std::vector<double>>> got;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string handle, kind;
    fields >> handle >> kind;
    std::vector<double> values;
    // Reads until the line has no more numbers, because the count depends on the kind and on the
    // vertices.
    for (double v; fields >> v;) values.push_back(v);
    got[handle] = {kind, values};
  }
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.kind);
    const auto found = got.find(handleOf(e.id));
    ASSERT_NE(found, got.end()) << handleOf(e.id);
    EXPECT_EQ(found->second.first, e.kind);
    const std::vector<double>& values = found->second.second;
    // The sizes must agree before the loop indexes both vectors with one counter.
    ASSERT_EQ(values.size(), e.values.size());
    // The tolerance grows with the number: 1e-9 for values up to 1, about 0.0057 for the northing
    // 5700000.25.
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(values[i], e.values[i], 1e-9 * std::max(1.0, std::fabs(e.values[i]))) << i;
  }
}

}  // namespace
