// A drawing of the geometric kinds exported through the grid BETA2007 of the
// installation's catalogue, on the operator's road: cadhost opens the drawing
// in Gauss-Krüger zone 3, the probe module chooses the grid and exports the
// model into UTM 32, cadhost saves it as DXF, the probe imports it back and
// cadhost saves again. ezdxf audits both files and reads every defining
// point, which must lie within a millimetre of cs2cs with the same grid, and
// of the original after the way back.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../elements/ElementFixture.h"
#include "ProjPeers.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/DbVertexPolylines.h"

namespace {

using namespace gttest;

const char* const kGk3Grid =
    "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m +nadgrids=BETA2007.gsb";
// Without a datum of its own the UTM side would make cs2cs drop the grid.
const char* const kUtm32 = "+proj=utm +zone=32 +ellps=GRS80 +towgs84=0,0,0 +units=m";
// Near 8.3° E, 50° N, inside the grid.
constexpr double kX = 3447000, kY = 5538000;

// Every defining point of the model space, in drawing order, as "x y z" lines
// after the audit's count of errors.
const char* const kReadPoints = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
def out(p): print('%.4f %.4f %.4f' % (p[0], p[1], p[2] if len(p) > 2 else 0.0))
for e in doc.modelspace():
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
        for p in e.control_points: out(p)
    elif kind == 'SOLID':
        for name in ('vtx0', 'vtx1', 'vtx2', 'vtx3'): out(e.dxf.get(name))
    else: print('unread', kind)
)";

class NTv2Drawing : public qortest::ElementTest {
 protected:
  acad::AcGePoint3d at(double dx, double dy, double z = 0) {
    const acad::AcGePoint3d p(kX + dx, kY + dy, z);
    originals.push_back({p.x, p.y});
    heights.push_back(z);
    return p;
  }

  // ezdxf's audit count and the points it read.
  struct Read {
    int auditErrors = -1;
    std::vector<XY> points;
    std::vector<double> heights;
  };
  static Read read(const std::string& dxf) {
    const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + dxf + "'", kReadPoints);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output.find("unread"), std::string::npos) << result.output;
    Read got;
    std::istringstream lines(result.output);
    std::string audit;
    lines >> audit >> got.auditErrors;
    double x = 0, y = 0, z = 0;
    while (lines >> x >> y >> z) {
      got.points.push_back({x, y});
      got.heights.push_back(z);
    }
    return got;
  }

  void expectPoints(const Read& got, const std::vector<XY>& want, const char* what) const {
    EXPECT_EQ(got.auditErrors, 0) << what;
    ASSERT_EQ(got.points.size(), want.size()) << what;
    double worst = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      worst = std::max(worst, std::hypot(got.points[i].x - want[i].x, got.points[i].y - want[i].y));
      EXPECT_NEAR(got.heights[i], heights[i], 1e-4) << what << " " << i << ": heights stay";
    }
    EXPECT_LT(worst, 0.001) << what;
  }

  std::vector<XY> originals;
  std::vector<double> heights;
};

TEST_F(NTv2Drawing, ExportedThroughBeta2007AndBackAgreesWithCs2cs) {
  const acad::AcGePoint3d start = at(0, 0, 12.5);
  add(new acad::AcDbLine(start, at(850, 420, 14)));
  add(new acad::AcDbPoint(at(-300, 700, 3)));
  // An arc goes over three points of its own; its end points are checked.
  auto* arc = new acad::AcDbArc({kX + 1000, kY - 2000, 7}, 250.0, 0.4, 0.4 + 4.7);
  for (double angle : {0.4, 0.4 + 4.7}) at(1000 + 250 * std::cos(angle), -2000 + 250 * std::sin(angle), 7);
  add(arc);
  const acad::AcGeVector3d axis(300, 100, 0);
  const acad::AcGePoint3d centre = at(2500, 2500, 1);
  at(2500 + axis.x, 2500 + axis.y, 1);
  add(new acad::AcDbEllipse(centre, acad::AcGeVector3d(0, 0, 1), axis, 0.5, 0.25, 4.0));
  auto* light = new acad::AcDbPolyline();
  for (unsigned i = 0; i < 4; ++i) {
    const acad::AcGePoint3d p = at(100.0 * i, 50.0 * (i % 2) + 4000, 9);
    light->addVertexAt(i, acad::AcGePoint2d(p.x, p.y), i == 0 ? 0.3 : 0.0);
  }
  light->setElevation(9.0);
  add(light);
  acad::AcGePoint3dArray vertices;
  for (int i = 0; i < 5; ++i) vertices.append(at(-60.0 * i, 3000 + 40.0 * i * i, 1.5 * i));
  add(new acad::AcDb3dPolyline(acad::k3dSimplePoly, vertices));
  acad::AcGePoint3dArray control;
  for (int i = 0; i < 4; ++i) control.append(at(-5000 + 300.0 * i, 500.0 * (i % 2), 4));
  acad::AcGeDoubleArray knots, weights;
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  for (double w : {1.0, 0.5, 2.0, 1.0}) weights.append(w);
  add(new acad::AcDbSpline(3, true, false, false, control, knots, weights));
  // Corners in DXF order.
  const acad::AcGePoint3d c0 = at(-100, -100, 2), c1 = at(-50, -100, 2), c2 = at(-100, -50, 2), c3 = at(-50, -50, 2);
  add(new acad::AcDbSolid(c0, c1, c2, c3));

  const std::vector<XY> image = cs2cs(kGk3Grid, kUtm32, originals);
  ASSERT_EQ(image.size(), originals.size());

  qortest::TempFolder folder;
  const std::string plan = folder.file("plan-gk3.dwg"), out = folder.file("plan-utm32.dxf"),
                    back = folder.file("plan-back.dxf");
  ASSERT_EQ(db->saveAs(acad::fromUtf8(plan).c_str()), acad::eOk);
  const std::string script = std::string("load ") + KERNEL_PATH + "\nopen " + plan + "\nload " + GTPROBE_PATH +
                             "\n"
                             "gtProbe init 2 \"" NTV2_TREE_DIR
                             "\"\nexpect GeoTransInit ok\n"
                             "gtProbe ntv2set 0 0 0 31467 25832\nexpect GTSetNTv2Table 1\n"
                             "gtProbe exportmodel\nexpect GTExportModel 1\n"
                             "save " + out + "\n"
                             "gtProbe importmodel\nexpect GTImportModel 1\n"
                             "gtProbe done\nexpect GeoTransDone ok\n"
                             "save " + back + "\n";
  const qortest::ProgramResult run = runCadhost(script);
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
  EXPECT_NE(run.output.find("8 von 8 Elementen transformiert."), std::string::npos) << run.output;

  expectPoints(read(out), image, "exported");
  expectPoints(read(back), originals, "imported back");
}

}  // namespace
