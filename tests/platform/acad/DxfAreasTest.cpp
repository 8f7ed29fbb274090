// Leaders, hatches, MPolygons, raster images and point-cloud definitions in
// DXF: ezdxf reads the same geometry within 1e-9 and its audit finds no error
// (point-cloud definitions, which have no owner, are read before the audit,
// which removes them); the database's own reader reads them back.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbRasterImage.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/ge/GeCircArc2d.h"
#include "platform/acad/ge/GeEllipArc2d.h"
#include "platform/acad/ge/GeLineSeg2d.h"
#include "platform/acad/ge/GeNurbCurve2d.h"
#include "tests/support/RunProgram.h"
#include "tests/platform/acad/ModelSpaceFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;

constexpr double kPi = 3.141592653589793;

// What ezdxf reads, one line per item: a word and numbers.
constexpr char kReader[] = R"(
import sys, ezdxf
from ezdxf.entities.boundary_paths import PolylinePath
d = ezdxf.readfile(sys.argv[1])
for o in d.objects:
    if o.dxftype() == 'ACDBPOINTCLOUDDEFEX':
        print('CLOUD', o.dxf.handle)
def paths(e):
    for p in e.paths:
        if isinstance(p, PolylinePath):
            print('POLY', *[c for v in p.vertices for c in v])
        else:
            for g in p.edges:
                # ezdxf keeps arcs counter-clockwise: a clockwise one runs end to start.
                s, t = g.start_point, g.end_point
                if not getattr(g, 'ccw', True):
                    s, t = t, s
                print('EDGE', *s, *t)
for e in d.modelspace():
    t = e.dxftype()
    if t in ('HATCH', 'MPOLYGON'):
        print(t, e.dxf.handle, len(e.paths), e.dxf.elevation.z)
        paths(e)
    elif t == 'LEADER':
        print('LEADER', e.dxf.handle, *[c for v in e.vertices for c in v])
    elif t == 'IMAGE':
        u = e.dxf.u_pixel * e.dxf.image_size.x
        v = e.dxf.v_pixel * e.dxf.image_size.y
        print('IMAGE', e.dxf.handle, *e.dxf.insert, *u, *v, d.entitydb[e.dxf.image_def_handle].dxf.filename)
print('AUDIT', len(d.audit().errors))
)";

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// The numbers from the given word on.
std::vector<double> numbers(const std::vector<std::string>& line, size_t from) {
  std::vector<double> result;
  for (size_t i = from; i < line.size(); ++i) result.push_back(std::stod(line[i]));
  return result;
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " value " << i;
}

class DxfAreas : public acadtest::ModelSpaceFixture {
 protected:
  // The loops of the hatch as ezdxf prints them: vertices and bulges, or the
  // edges' ends.
  static std::vector<std::vector<double>> loopsOf(const AcDbHatch& hatch) {
    std::vector<std::vector<double>> loops;
    for (int i = 0; i < hatch.numLoops(); ++i) {
      int type = 0;
      AcGePoint2dArray vertices;
      AcGeDoubleArray bulges;
      if (hatch.getLoopAt(i, type, vertices, bulges) == eOk) {
        std::vector<double> values;
        for (int v = 0; v < vertices.length(); ++v) values.insert(values.end(), {vertices[v].x, vertices[v].y, bulges[v]});
        loops.push_back(values);
        continue;
      }
      AcGeVoidPointerArray edges;
      AcGeIntArray types;
      hatch.getLoopAt(i, type, edges, types);
      for (int e = 0; e < edges.length(); ++e) {
        auto* edge = static_cast<AcGeCurve2d*>(edges[e]);
        AcGeInterval interval;
        edge->getInterval(interval);
        const AcGePoint2d s = edge->evalPoint(interval.lowerBound()), t = edge->evalPoint(interval.upperBound());
        loops.push_back({s.x, s.y, t.x, t.y});
        delete edge;
      }
    }
    return loops;
  }
};

TEST_F(DxfAreas, EzdxfReadsTheSameGeometryAndAuditsClean) {
  qortest::TempFolder folder;
  // A leader attached to its text.
  auto* text = new AcDbMText;
  text->setLocation({10, 10, 0});
  text->setContents(L"Fläche");
  const AcDbObjectId textId = append(text);
  auto* leader = new AcDbLeader;
  leader->appendVertex({0, 0, 0});
  leader->appendVertex({5, 5, 1});
  const AcDbObjectId leaderId = append(leader);
  AcDbLeader* attaching = nullptr;
  ASSERT_EQ(acdbOpenObject(attaching, leaderId, kForWrite), eOk);
  ASSERT_EQ(attaching->attachAnnotation(textId), eOk);
  attaching->close();

  // A hatch of boundary objects (lines and a clockwise arc), a polyline loop
  // with a bulge, an edge loop of a clockwise ellipse and a spline edge loop.
  AcDbObjectIdArray sides;
  sides.append(append(new AcDbLine({0, 0, 0}, {10, 0, 0})));
  sides.append(append(new AcDbLine({10, 0, 0}, {10, 10, 0})));
  sides.append(append(new AcDbArc({5, 10, 0}, 5, 0, kPi)));
  sides.append(append(new AcDbLine({0, 10, 0}, {0, 0, 0})));
  auto* hatch = new AcDbHatch;
  hatch->setAssociative(true);
  ASSERT_EQ(hatch->appendLoop(AcDbHatch::kExternal, sides), eOk);
  AcGePoint2dArray square;
  for (const AcGePoint2d& p : {AcGePoint2d(2, 2), AcGePoint2d(4, 2), AcGePoint2d(4, 4), AcGePoint2d(2, 4)})
    square.append(p);
  AcGeDoubleArray bulges;
  for (double b : {0.0, -0.5, 0.0, 0.0}) bulges.append(b);
  hatch->appendLoop(0, square, bulges);
  AcGeEllipArc2d ellipse({6, 6}, AcGeVector2d(1, 1).normal(), AcGeVector2d(1, -1).normal(), 1, 0.5, 0.3, 2.5);
  AcGeLineSeg2d chord(ellipse.endPoint(), ellipse.startPoint());
  AcGeDoubleArray knots;
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  AcGePoint2dArray controls;
  for (const AcGePoint2d& p : {AcGePoint2d(7, 1), AcGePoint2d(8, 3), AcGePoint2d(9, 1)}) controls.append(p);
  AcGeNurbCurve2d spline(2, AcGeKnotVector(knots), controls);
  AcGeLineSeg2d base({9, 1}, {7, 1});
  AcGeVoidPointerArray edges;
  AcGeIntArray types;
  edges.append(&ellipse), types.append(AcDbHatch::kEllArc);
  edges.append(&chord), types.append(AcDbHatch::kLine);
  ASSERT_EQ(hatch->appendLoop(0, edges, types), eOk);
  edges.setLogicalLength(0), types.setLogicalLength(0);
  edges.append(&spline), types.append(AcDbHatch::kSpline);
  edges.append(&base), types.append(AcDbHatch::kLine);
  ASSERT_EQ(hatch->appendLoop(0, edges, types), eOk);
  // A clockwise half circle whose angles start from a turned reference.
  AcGeCircArc2d half({25, 5}, 2, 0, kPi, AcGeVector2d(1, 1).normal(), true);
  AcGeLineSeg2d diameter(half.endPoint(), half.startPoint());
  edges.setLogicalLength(0), types.setLogicalLength(0);
  edges.append(&half), types.append(AcDbHatch::kCirArc);
  edges.append(&diameter), types.append(AcDbHatch::kLine);
  ASSERT_EQ(hatch->appendLoop(0, edges, types), eOk);
  hatch->setPattern(AcDbHatch::kUserDefined, L"_USER");
  hatch->setPatternSpace(0.5);
  hatch->setPatternAngle(0.3);
  hatch->setElevation(1.5);
  const std::vector<std::vector<double>> hatchLoops = loopsOf(*hatch);
  double hatchArea = 0;
  hatch->getArea(hatchArea);
  const AcDbObjectId hatchId = append(hatch);

  auto* polygon = new AcDbMPolygon;
  polygon->setElevation(2);
  polygon->setPattern(AcDbHatch::kPreDefined, L"SOLID");
  ASSERT_EQ(polygon->appendMPolygonLoop(square, bulges, true), eOk);
  const AcDbObjectId polygonId = append(polygon);

  // An image with its definition and reactor, and a point cloud.
  const std::string picture = folder.file("Luftbild.png");
  {
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H',
                                    'D',  'R', 0,   0,   1,    0,    0,    0,   0, 128};
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
  }
  AcDbObjectId images;
  ASSERT_EQ(AcDbRasterImageDef::createImageDictionary(&db, images), eOk);
  auto* definition = new AcDbRasterImageDef;
  definition->setSourceFileName(fromUtf8(picture).c_str());
  ASSERT_EQ(definition->load(), eOk);
  AcDbDictionary* dictionary = nullptr;
  ASSERT_EQ(acdbOpenObject(dictionary, images, kForWrite), eOk);
  AcDbObjectId definitionId;
  ASSERT_EQ(dictionary->setAt(L"Luftbild", definition, definitionId), eOk);
  definition->close();
  dictionary->close();
  auto* image = new AcDbRasterImage;
  image->setImageDefId(definitionId);
  image->setOrientation({1, 2, 0}, {128, 0, 0}, {0, 64, 0});
  const AcDbObjectId imageId = append(image);
  linkImageReactor(imageId, definitionId);
  auto* cloud = new AcDbPointCloudDefEx;
  cloud->setSourceFileName(L"/daten/Scan.rcs");
  AcDbObjectId cloudId;
  ASSERT_EQ(db.addAcDbObject(cloudId, cloud), eOk);
  cloud->close();

  const std::string path = folder.file("areas.dxf");
  std::ofstream(folder.file("read.py")) << kReader;
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  const auto result = qortest::runProgram("/usr/bin/python3 '" + folder.file("read.py") + "' '" + path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;

  auto hex = [](AcDbObjectId id) { return toUtf8(id.handle().getIntoAsciiBuffer()); };
  std::istringstream lines(result.output);
  std::string line;
  std::vector<std::vector<std::string>> hatchLines, polygonLines;
  std::vector<std::vector<std::string>>* loops = nullptr;
  bool sawLeader = false, sawImage = false, sawCloud = false;
  std::string audit;
  while (std::getline(lines, line)) {
    const auto w = words(line);
    if (w.empty()) continue;
    if (w[0] == "POLY" || w[0] == "EDGE") {
      if (loops) loops->push_back(w);
      continue;
    }
    loops = nullptr;
    if (w[0] == "CLOUD") sawCloud = w[1] == hex(cloudId);
    if (w[0] == "LEADER") {
      sawLeader = w[1] == hex(leaderId);
      expectNear(numbers(w, 2), {0, 0, 0, 10, 10, 0}, "leader vertices");
    }
    if (w[0] == "HATCH") {
      EXPECT_EQ(w[1], hex(hatchId));
      EXPECT_EQ(w[2], "5");
      EXPECT_NEAR(std::stod(w[3]), 1.5, 1e-12);
      loops = &hatchLines;
    }
    if (w[0] == "MPOLYGON") {
      EXPECT_EQ(w[1], hex(polygonId));
      EXPECT_NEAR(std::stod(w[3]), 2, 1e-12);
      loops = &polygonLines;
    }
    if (w[0] == "IMAGE") {
      sawImage = w[1] == hex(imageId);
      expectNear(numbers(std::vector<std::string>(w.begin(), w.end() - 1), 2), {1, 2, 0, 128, 0, 0, 0, 64, 0},
                 "image placement");
      EXPECT_EQ(w.back(), picture);
    }
    if (w[0] == "AUDIT") audit = w[1];
  }
  EXPECT_TRUE(sawLeader && sawImage) << result.output;
  EXPECT_TRUE(sawCloud) << "the point cloud is read before the audit\n" << result.output;
  EXPECT_EQ(audit, "0") << result.output;
  ASSERT_EQ(hatchLines.size(), hatchLoops.size()) << result.output;
  for (size_t i = 0; i < hatchLines.size(); ++i)
    expectNear(numbers(hatchLines[i], 1), hatchLoops[i], "hatch item " + std::to_string(i));
  ASSERT_EQ(polygonLines.size(), 1u);
  expectNear(numbers(polygonLines[0], 1), {2, 2, 0, 4, 2, -0.5, 4, 4, 0, 2, 4, 0}, "MPolygon loop");

  // The database's own reader.
  AcDbDatabase read(false);
  ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
  auto same = [&](AcDbObjectId id) {
    AcDbObjectId found;
    read.getAcDbObjectId(found, false, id.handle());
    return found;
  };
  AcDbHatch* hatchRead = nullptr;
  ASSERT_EQ(acdbOpenObject(hatchRead, same(hatchId), kForRead), eOk);
  EXPECT_EQ(loopsOf(*hatchRead).size(), hatchLoops.size());
  const auto readLoops = loopsOf(*hatchRead);
  for (size_t i = 0; i < readLoops.size() && i < hatchLoops.size(); ++i)
    expectNear(readLoops[i], hatchLoops[i], "read hatch item " + std::to_string(i));
  double area = 0;
  hatchRead->getArea(area);
  EXPECT_NEAR(area, hatchArea, 1e-9);
  AcDbObjectIdArray ids;
  hatchRead->getAssocObjIdsAt(0, ids);
  ASSERT_EQ(ids.length(), 4);
  EXPECT_EQ(ids[2].handle(), sides[2].handle());
  EXPECT_EQ(hatchRead->patternType(), AcDbHatch::kUserDefined);
  EXPECT_NEAR(hatchRead->patternAngle(), 0.3, 1e-12);
  EXPECT_EQ(hatchRead->patternSpace(), 0.5);
  hatchRead->close();
  AcDbMPolygon* polygonRead = nullptr;
  ASSERT_EQ(acdbOpenObject(polygonRead, same(polygonId), kForRead), eOk);
  EXPECT_EQ(polygonRead->numMPolygonLoops(), 1);
  polygonRead->getArea(area);
  // The square less the circular segment of the inward bulge.
  const double angle = 4 * std::atan(0.5), radius = 1 / std::sin(angle / 2);
  EXPECT_NEAR(area, 4 - radius * radius / 2 * (angle - std::sin(angle)), 1e-9);
  EXPECT_STREQ(polygonRead->patternName(), L"SOLID");
  polygonRead->close();
  AcDbLeader* leaderRead = nullptr;
  ASSERT_EQ(acdbOpenObject(leaderRead, same(leaderId), kForRead), eOk);
  EXPECT_EQ(leaderRead->numVertices(), 2);
  EXPECT_EQ(leaderRead->annotationObjId(), same(textId));
  leaderRead->close();
  AcDbRasterImage* imageRead = nullptr;
  ASSERT_EQ(acdbOpenObject(imageRead, same(imageId), kForRead), eOk);
  AcGePoint3d origin;
  AcGeVector3d u, v;
  imageRead->getOrientation(origin, u, v);
  EXPECT_TRUE(u.isEqualTo({128, 0, 0}));
  EXPECT_TRUE(v.isEqualTo({0, 64, 0}));
  EXPECT_EQ(imageRead->imageDefId(), same(definitionId));
  imageRead->close();
  AcDbPointCloudDefEx* cloudRead = nullptr;
  ASSERT_EQ(acdbOpenObject(cloudRead, same(cloudId), kForRead), eOk);
  EXPECT_EQ(cloudRead->sourceFileName(), L"/daten/Scan.rcs");
  cloudRead->close();
}

}  // namespace
