// Hatches and MPolygons: areas of loops of every kind against their analytic
// values, loops from drawing objects and their associativity, patterns read
// from the support path's .pat files, the region of the loops, transformations
// and the drawing file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/ge/GeCircArc2d.h"
#include "platform/acad/ge/GeEllipArc2d.h"
#include "platform/acad/ge/GeLineSeg2d.h"
#include "platform/com/HostApplication.h"
#include "support/TempFolder.h"
#include "tests/platform/acad/ModelSpaceFixture.h"

namespace {

using namespace acad;

constexpr double kPi = 3.141592653589793;

AcGePoint2dArray points(std::initializer_list<AcGePoint2d> list) {
  AcGePoint2dArray array;
  for (const AcGePoint2d& p : list) array.append(p);
  return array;
}

AcGeDoubleArray reals(std::initializer_list<double> list) {
  AcGeDoubleArray array;
  for (double v : list) array.append(v);
  return array;
}

AcGePoint2dArray square(double x, double y, double side) {
  return points({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

using Hatch = acadtest::ModelSpaceFixture;

TEST_F(Hatch, AreasOfLoopsOfEveryKind) {
  AcGeCircArc2d circle({5, 5}, 2);
  AcGeEllipArc2d ellipse({0, 0}, AcGeVector2d(1, 1).normal(), AcGeVector2d(-1, 1).normal(), 3, 1);
  AcGeEllipArc2d clockwiseEllipse({0, 0}, AcGeVector2d::kXAxis, AcGeVector2d(0, -1), 3, 1);
  // A quarter disc: two radii and the arc between them.
  AcGeLineSeg2d radius1({0, 0}, {2, 0}), radius2({0, 2}, {0, 0});
  AcGeCircArc2d quarter({0, 0}, 2, 0, kPi / 2);
  struct Case {
    const char* name;
    std::function<void(AcDbHatch&)> loops;
    double area;
  };
  auto edgeLoop = [](AcDbHatch& hatch, std::initializer_list<std::pair<AcGeCurve2d*, int>> edges) {
    AcGeVoidPointerArray pointers;
    AcGeIntArray types;
    for (const auto& [edge, type] : edges) {
      pointers.append(edge);
      types.append(type);
    }
    EXPECT_EQ(hatch.appendLoop(AcDbHatch::kDefault, pointers, types), eOk);
  };
  const Case cases[] = {
      {"square", [](AcDbHatch& h) { h.appendLoop(AcDbHatch::kExternal, square(0, 0, 10), reals({})); }, 100},
      {"clockwise square",
       [](AcDbHatch& h) { h.appendLoop(AcDbHatch::kExternal, points({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), reals({})); },
       100},
      {"first vertex repeated",
       [](AcDbHatch& h) {
         h.appendLoop(AcDbHatch::kExternal, points({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}), reals({}));
       },
       16},
      {"half disc of bulges", [](AcDbHatch& h) { h.appendLoop(0, points({{0, 0}, {2, 0}}), reals({1, 0})); },
       kPi / 2},
      {"square with a bulged side",
       [](AcDbHatch& h) { h.appendLoop(0, square(0, 0, 2), reals({0, -1, 0, 0})); }, 4 - kPi / 2},
      {"circle", [&](AcDbHatch& h) { edgeLoop(h, {{&circle, AcDbHatch::kCirArc}}); }, 4 * kPi},
      {"turned ellipse", [&](AcDbHatch& h) { edgeLoop(h, {{&ellipse, AcDbHatch::kEllArc}}); }, 3 * kPi},
      {"clockwise ellipse", [&](AcDbHatch& h) { edgeLoop(h, {{&clockwiseEllipse, AcDbHatch::kEllArc}}); }, 3 * kPi},
      {"quarter disc",
       [&](AcDbHatch& h) {
         edgeLoop(h, {{&radius1, AcDbHatch::kLine}, {&quarter, AcDbHatch::kCirArc}, {&radius2, AcDbHatch::kLine}});
       },
       kPi},
      {"square with an island",
       [](AcDbHatch& h) {
         h.appendLoop(AcDbHatch::kExternal, square(0, 0, 10), reals({}));
         h.appendLoop(0, square(2, 2, 2), reals({}));
       },
       96},
      {"island in an island",
       [](AcDbHatch& h) {
         h.appendLoop(AcDbHatch::kExternal, square(0, 0, 10), reals({}));
         h.appendLoop(0, square(2, 2, 6), reals({}));
         h.appendLoop(0, square(4, 4, 2), reals({}));
       },
       100 - 36 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbHatch hatch;
    c.loops(hatch);
    double area = 0;
    ASSERT_EQ(hatch.getArea(area), eOk);
    EXPECT_NEAR(area, c.area, 1e-9 * c.area);
    std::unique_ptr<AcDbRegion> region(hatch.getRegionArea());
    ASSERT_TRUE(region);
    double regionArea = 0;
    ASSERT_EQ(region->getArea(regionArea), eOk);
    EXPECT_NEAR(regionArea, c.area, 1e-7 * c.area) << "the region of the loops has the hatch's area";
  }
  AcDbHatch empty;
  double area = 0;
  EXPECT_EQ(empty.getArea(area), eInvalidInput);
  EXPECT_EQ(empty.getRegionArea(), nullptr);
}

TEST_F(Hatch, LoopsFromDrawingObjectsKeepTheirIdsWhenAssociative) {
  AcDbObjectIdArray sides;
  sides.append(append(new AcDbLine({0, 0, 0}, {10, 0, 0})));
  sides.append(append(new AcDbLine({0, 10, 0}, {0, 0, 0})));  // out of order and turned round
  sides.append(append(new AcDbArc({5, 10, 0}, 5, 0, kPi)));
  sides.append(append(new AcDbLine({10, 10, 0}, {10, 0, 0})));
  auto* polyline = new AcDbPolyline;
  for (const AcGePoint2d& p : square(20, 0, 4)) polyline->addVertexAt(polyline->numVerts(), p);
  polyline->setClosed(true);
  const AcDbObjectId polylineId = append(polyline);
  const AcDbObjectId circleId = append(new AcDbCircle({5, 5, 0}, 1));

  AcDbHatch hatch;
  ASSERT_EQ(hatch.setAssociative(true), eOk);
  ASSERT_EQ(hatch.appendLoop(AcDbHatch::kExternal, sides), eOk);
  AcDbObjectIdArray one;
  one.append(circleId);
  ASSERT_EQ(hatch.appendLoop(AcDbHatch::kDefault, one), eOk);
  one[0] = polylineId;
  ASSERT_EQ(hatch.appendLoop(AcDbHatch::kDefault, one), eOk);

  EXPECT_EQ(hatch.loopTypeAt(0), AcDbHatch::kExternal) << "lines and an arc make an edge loop";
  EXPECT_EQ(hatch.loopTypeAt(1), AcDbHatch::kDefault);
  EXPECT_EQ(hatch.loopTypeAt(2), AcDbHatch::kPolyline) << "one closed polyline is a polyline loop";
  double area = 0;
  ASSERT_EQ(hatch.getArea(area), eOk);
  EXPECT_NEAR(area, 100 + 12.5 * kPi - kPi + 16, 1e-9);

  AcDbObjectIdArray ids;
  ASSERT_EQ(hatch.getAssocObjIdsAt(0, ids), eOk);
  EXPECT_EQ(ids.length(), 4);
  ASSERT_EQ(hatch.getAssocObjIds(ids), eOk);
  EXPECT_EQ(ids.length(), 6);
  EXPECT_EQ(hatch.getAssocObjIdsAt(3, ids), eInvalidIndex);
  ASSERT_EQ(hatch.removeAssocObjIds(), eOk);
  hatch.getAssocObjIds(ids);
  EXPECT_EQ(ids.length(), 0);
  EXPECT_EQ(hatch.numLoops(), 3) << "the loops stay";

  AcDbHatch plain;
  ASSERT_EQ(plain.appendLoop(AcDbHatch::kExternal, sides), eOk);
  plain.getAssocObjIds(ids);
  EXPECT_EQ(ids.length(), 0) << "a hatch that is not associative keeps no ids";

  AcDbObjectIdArray open = sides;
  open.removeAt(3);
  EXPECT_EQ(plain.appendLoop(0, open), eInvalidInput) << "curves that close no loop";
  AcDbObjectIdArray none;
  EXPECT_EQ(plain.appendLoop(0, none), eInvalidInput);
  AcDbObjectIdArray notCurve;
  notCurve.append(append(new AcDbPoint({1, 1, 0})));
  EXPECT_EQ(plain.appendLoop(0, notCurve), eInvalidInput);
  EXPECT_EQ(plain.numLoops(), 1) << "refused loops leave nothing";
}

TEST_F(Hatch, LoopsAreInsertedRemovedAndHandedOutAsCopies) {
  AcDbHatch hatch;
  hatch.appendLoop(AcDbHatch::kExternal, square(0, 0, 10), reals({}));
  hatch.appendLoop(0, square(1, 1, 1), reals({0, 0.5, 0, 0}));
  AcGeCircArc2d circle({5, 5}, 1);
  AcGeVoidPointerArray edges;
  AcGeIntArray types;
  edges.append(&circle);
  types.append(AcDbHatch::kCirArc);
  ASSERT_EQ(hatch.insertLoopAt(1, 0, edges, types), eOk);
  EXPECT_EQ(hatch.numLoops(), 3);

  int type = 0;
  AcGePoint2dArray vertices;
  AcGeDoubleArray bulges;
  EXPECT_EQ(hatch.getLoopAt(1, type, vertices, bulges), eInvalidInput) << "an edge loop has no vertices";
  ASSERT_EQ(hatch.getLoopAt(2, type, vertices, bulges), eOk);
  EXPECT_EQ(vertices.length(), 4);
  EXPECT_EQ(bulges[1], 0.5);
  ASSERT_EQ(hatch.getLoopAt(2, type, edges, types), eOk) << "a polyline loop as edges";
  ASSERT_EQ(types.length(), 4);
  EXPECT_EQ(types[0], AcDbHatch::kLine);
  EXPECT_EQ(types[1], AcDbHatch::kCirArc);
  for (int i = 0; i < edges.length(); ++i) delete static_cast<AcGeCurve2d*>(edges[i]);

  EXPECT_EQ(hatch.removeLoopAt(3), eInvalidIndex);
  ASSERT_EQ(hatch.removeLoopAt(0), eOk);
  EXPECT_EQ(hatch.loopTypeAt(0), AcDbHatch::kDefault);
  types.setLogicalLength(0);
  types.append(99);
  edges.setLogicalLength(0);
  edges.append(&circle);
  EXPECT_EQ(hatch.appendLoop(0, edges, types), eInvalidInput) << "an unknown edge kind";
  EXPECT_EQ(hatch.appendLoop(0, points({{0, 0}}), reals({})), eInvalidInput) << "one vertex";
}

class HatchPatterns : public Hatch {
 protected:
  void SetUp() override {
    Hatch::SetUp();
    saved = com::HostApplication::instance().preferences().supportPath;
    com::HostApplication::instance().preferences().supportPath =
        std::wstring(L"/nonexistent;") + std::wstring(folder.path().begin(), folder.path().end());
    std::ofstream(folder.file("acad.pat")) << "*SOLID, Solid fill\n45, 0,0, 0,.125\n"
                                              "; a comment\n*ANSI31, ANSI Iron\n45, 0,0, 0,.125\n"
                                              "*DASH, Dashes\n0, 0,0, .125,.125, .125,-.0625\n"
                                              "*FINE, Too fine to draw\n0, 0,0, 0,1, 1e-9,-1e-9\n";
    std::ofstream(folder.file("Kreuz.pat")) << "*KREUZ,Gekreuzt\n0, 0,0, 0,1\n90, 0,0, 0,1\n";
  }
  void TearDown() override { com::HostApplication::instance().preferences().supportPath = saved; }

  qortest::TempFolder folder;
  std::wstring saved;
};

TEST_F(HatchPatterns, PatternsComeFromTheFilesOfTheSupportPath) {
  AcDbHatch hatch;
  EXPECT_TRUE(hatch.isSolidFill()) << "a new hatch is solid";
  EXPECT_EQ(hatch.numPatternDefinitions(), 0);
  ASSERT_EQ(hatch.setPattern(AcDbHatch::kPreDefined, L"ansi31"), eOk) << "names compare without case";
  EXPECT_FALSE(hatch.isSolidFill());
  EXPECT_EQ(hatch.numPatternDefinitions(), 1);
  ASSERT_EQ(hatch.setPattern(AcDbHatch::kCustomDefined, L"Kreuz"), eOk);
  EXPECT_EQ(hatch.numPatternDefinitions(), 2);
  EXPECT_EQ(hatch.setPattern(AcDbHatch::kPreDefined, L"KREUZ"), eInvalidInput) << "not in acad.pat";
  EXPECT_EQ(hatch.setPattern(AcDbHatch::kCustomDefined, L"ANSI31"), eInvalidInput) << "no file ANSI31.pat";
  EXPECT_EQ(hatch.setPattern(AcDbHatch::kCustomDefined, L""), eInvalidInput);
  EXPECT_STREQ(hatch.patternName(), L"Kreuz") << "a refused pattern changes nothing";
  EXPECT_EQ(hatch.patternType(), AcDbHatch::kCustomDefined);
  ASSERT_EQ(hatch.setPattern(AcDbHatch::kPreDefined, L"solid"), eOk);
  EXPECT_TRUE(hatch.isSolidFill());
  EXPECT_STREQ(hatch.patternName(), L"SOLID");

  // Angle and scale turn and grow the families as drawn.
  ASSERT_EQ(hatch.setPattern(AcDbHatch::kPreDefined, L"DASH"), eOk);
  hatch.setPatternAngle(kPi / 2);
  hatch.setPatternScale(2);
  EXPECT_EQ(hatch.setPatternScale(0), eInvalidInput);
  double angle, x, y, dx, dy;
  AcGeDoubleArray dashes;
  ASSERT_EQ(hatch.getPatternDefinitionAt(0, angle, x, y, dx, dy, dashes), eOk);
  EXPECT_NEAR(angle, kPi / 2, 1e-12);
  EXPECT_NEAR(dx, -0.25, 1e-12);
  EXPECT_NEAR(dy, 0.25, 1e-12);
  ASSERT_EQ(dashes.length(), 2);
  EXPECT_NEAR(dashes[0], 0.25, 1e-12);
  EXPECT_NEAR(dashes[1], -0.125, 1e-12);
  EXPECT_EQ(hatch.getPatternDefinitionAt(1, angle, x, y, dx, dy, dashes), eInvalidIndex);
}

TEST_F(HatchPatterns, EvaluationDrawsThePatternLinesInsideTheLoops) {
  AcDbHatch hatch;
  hatch.appendLoop(AcDbHatch::kExternal, square(0, 0, 10), reals({}));
  hatch.appendLoop(0, square(0.2, 2.2, 2), reals({}));  // an island that cuts two lines
  ASSERT_EQ(hatch.setPattern(AcDbHatch::kUserDefined, L"_USER"), eOk);
  hatch.setPatternSpace(1);
  hatch.setOriginPoint({0.5, 0.5});
  ASSERT_EQ(hatch.evaluateHatch(), eOk);
  EXPECT_EQ(hatch.numHatchLines(), 12) << "ten lines, two of them cut in two by the island";
  double length = 0;
  for (int i = 0; i < hatch.numHatchLines(); ++i) {
    AcGePoint2d start, end;
    hatch.getHatchLineDataAt(i, start, end);
    length += start.distanceTo(end);
  }
  EXPECT_NEAR(length, 100 - 4, 1e-9);
  hatch.setPatternDouble(true);
  ASSERT_EQ(hatch.evaluateHatch(), eOk);
  EXPECT_EQ(hatch.numHatchLines(), 24);

  ASSERT_EQ(hatch.setPattern(AcDbHatch::kPreDefined, L"FINE"), eOk);
  EXPECT_EQ(hatch.evaluateHatch(), eOutOfMemory) << "dashes too fine stop at once";
  hatch.setPatternScale(1e-7);
  hatch.setPattern(AcDbHatch::kPreDefined, L"ANSI31");
  EXPECT_EQ(hatch.evaluateHatch(), eOutOfMemory) << "lines too dense";

  AcDbHatch solid;
  EXPECT_EQ(solid.evaluateHatch(), eInvalidInput) << "no loops";
  solid.appendLoop(AcDbHatch::kExternal, square(0, 0, 10), reals({}));
  EXPECT_EQ(solid.evaluateHatch(), eOk);
  EXPECT_EQ(solid.numHatchLines(), 0);
}

TEST_F(Hatch, TransformationsNonUniformScalingToo) {
  AcDbHatch hatch;
  AcGeCircArc2d circle({1, 1}, 1);
  AcGeVoidPointerArray edges;
  AcGeIntArray types;
  edges.append(&circle);
  types.append(AcDbHatch::kCirArc);
  hatch.appendLoop(AcDbHatch::kExternal, edges, types);
  hatch.appendLoop(0, points({{5, 0}, {7, 0}}), reals({1, 1}));  // a full circle of bulges
  hatch.setPatternAngle(0);
  hatch.setOriginPoint({1, 0});
  double area = 0;
  hatch.getArea(area);
  EXPECT_NEAR(area, 2 * kPi, 1e-9);

  ASSERT_EQ(hatch.transformBy(AcGeMatrix3d::scaling(3, 1, 1)), eOk) << "hatches accept non-uniform scaling";
  hatch.getArea(area);
  EXPECT_NEAR(area, 6 * kPi, 1e-9) << "circles become ellipses";
  EXPECT_EQ(hatch.loopTypeAt(1) & AcDbHatch::kPolyline, 0) << "arcs of bulges cannot stay bulges";
  EXPECT_NEAR(hatch.originPoint().x, 3, 1e-12);

  ASSERT_EQ(hatch.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis) *
                              AcGeMatrix3d::translation({0, 0, 4})),
            eOk);
  hatch.getArea(area);
  EXPECT_NEAR(area, 6 * kPi, 1e-9);
  EXPECT_NEAR(hatch.patternAngle(), kPi / 2, 1e-12);
  EXPECT_NEAR(hatch.elevation(), 4, 1e-12);

  ASSERT_EQ(hatch.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kXAxis)), eOk);
  EXPECT_TRUE(hatch.normal().isEqualTo(AcGeVector3d(0, -1, 0)));
  AcDbExtents extents;
  ASSERT_EQ(hatch.getGeomExtents(extents), eOk);
  EXPECT_NEAR(extents.maxPoint().y, -4, 1e-9) << "the plane moved with the hatch";
}

TEST_F(Hatch, SurvivesTheDrawingFile) {
  AcDbObjectIdArray sides;
  sides.append(append(new AcDbLine({0, 0, 0}, {10, 0, 0})));
  sides.append(append(new AcDbLine({10, 0, 0}, {10, 10, 0})));
  sides.append(append(new AcDbArc({5, 10, 0}, 5, 0, kPi)));
  sides.append(append(new AcDbLine({0, 10, 0}, {0, 0, 0})));
  auto* hatch = new AcDbHatch;
  hatch->setAssociative(true);
  hatch->appendLoop(AcDbHatch::kExternal, sides);
  hatch->appendLoop(0, square(2, 2, 2), reals({0, 0.3, 0, 0}));
  AcGeEllipArc2d ellipse({6, 6}, AcGeVector2d::kXAxis, AcGeVector2d(0, -1), 1, 0.5);
  AcGeVoidPointerArray edges;
  AcGeIntArray types;
  edges.append(&ellipse);
  types.append(AcDbHatch::kEllArc);
  hatch->appendLoop(0, edges, types);
  hatch->setPattern(AcDbHatch::kUserDefined, L"_USER");
  hatch->setPatternSpace(0.75);
  hatch->setPatternDouble(true);
  hatch->setPatternAngle(0.4);
  hatch->setOriginPoint({1, 2});
  hatch->setElevation(3);
  AcCmColor background;
  background.setRGB(1, 2, 3);
  hatch->setBackgroundColor(background);
  hatch->setHatchStyle(AcDbHatch::kOuter);
  double area = 0;
  hatch->getArea(area);
  const AcDbObjectId id = append(hatch);

  auto copy = reread(db);
  AcDbHatch* read = nullptr;
  ASSERT_EQ(acdbOpenObject(read, sameHandle(*copy, id), kForRead), eOk);
  EXPECT_EQ(read->numLoops(), 3);
  EXPECT_EQ(read->loopTypeAt(1), AcDbHatch::kPolyline);
  double readArea = 0;
  read->getArea(readArea);
  EXPECT_NEAR(readArea, area, 1e-12);
  EXPECT_TRUE(read->associative());
  AcDbObjectIdArray ids;
  read->getAssocObjIdsAt(0, ids);
  ASSERT_EQ(ids.length(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ids[i].handle(), sides[i].handle());
  EXPECT_EQ(read->patternType(), AcDbHatch::kUserDefined);
  EXPECT_EQ(read->patternSpace(), 0.75);
  EXPECT_TRUE(read->patternDouble());
  EXPECT_EQ(read->patternAngle(), 0.4);
  EXPECT_TRUE(read->originPoint().isEqualTo({1, 2}));
  EXPECT_EQ(read->elevation(), 3);
  EXPECT_EQ(read->backgroundColor(), background);
  EXPECT_EQ(read->hatchStyle(), AcDbHatch::kOuter);
  read->close();
}

TEST_F(Hatch, MPolygonLoopsAreCheckedClosedAndBalanced) {
  AcDbMPolygon polygon;
  const AcGePoint2dArray clockwise = points({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  ASSERT_EQ(polygon.appendMPolygonLoop(clockwise, reals({}), false, 1e-6), eOk);
  EXPECT_EQ(polygon.appendMPolygonLoop(points({{0, 0}, {1, 0}, {0, 0}}), reals({}), false), eInvalidInput)
      << "fewer than three vertices";
  EXPECT_EQ(polygon.appendMPolygonLoop(points({{5, -5}, {6, -5}, {6, 5}, {5, 5}}), reals({}), true), eInvalidInput)
      << "crossing the first loop";
  EXPECT_EQ(polygon.appendMPolygonLoop(points({{12, 0}, {14, 2}, {14, 0}, {12, 2}}), reals({}), true), eInvalidInput)
      << "crossing itself";
  ASSERT_EQ(polygon.appendMPolygonLoop(square(2, 2, 2), reals({}), true), eOk);
  EXPECT_EQ(polygon.numMPolygonLoops(), 2);

  AcGePoint2dArray vertices;
  AcGeDoubleArray bulges;
  ASSERT_EQ(polygon.getMPolygonLoopAt(0, vertices, bulges), eOk);
  ASSERT_EQ(vertices.length(), 5) << "handed out closed";
  EXPECT_TRUE(vertices[4].isEqualTo(vertices[0]));

  ASSERT_EQ(polygon.balanceTree(), eOk);
  AcDbHatch probe;
  polygon.getMPolygonLoopAt(0, vertices, bulges);
  EXPECT_TRUE(vertices[1].isEqualTo({10, 0})) << "the outer loop now runs counter-clockwise";
  polygon.getMPolygonLoopAt(1, vertices, bulges);
  EXPECT_TRUE(vertices[1].isEqualTo({2, 4})) << "the hole clockwise";
  double area = 0;
  ASSERT_EQ(polygon.getArea(area), eOk);
  EXPECT_NEAR(area, 96, 1e-9);

  ASSERT_EQ(polygon.setPattern(AcDbHatch::kPreDefined, L"SOLID"), eOk);
  EXPECT_EQ(polygon.evaluateHatch(), eOk);
  polygon.setElevation(12);
  ASSERT_EQ(polygon.removeMPolygonLoopAt(1), eOk);
  EXPECT_EQ(polygon.removeMPolygonLoopAt(1), eInvalidIndex);

  const AcDbObjectId id = append(new AcDbMPolygon);
  {
    AcDbMPolygon* stored = nullptr;
    ASSERT_EQ(acdbOpenObject(stored, id, kForWrite), eOk);
    stored->appendMPolygonLoop(square(0, 0, 3), reals({0, 1, 0, 0}), true);
    stored->setElevation(12);
    stored->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    EXPECT_EQ(stored->transformBy(AcGeMatrix3d::scaling(2, 1, 1)), eCannotScaleNonUniformly)
        << "an MPolygon's bulges cannot follow";
    stored->close();
  }
  auto copy = reread(db);
  AcDbMPolygon* read = nullptr;
  ASSERT_EQ(acdbOpenObject(read, sameHandle(*copy, id), kForRead), eOk);
  EXPECT_EQ(read->elevation(), 12);
  EXPECT_STREQ(read->patternName(), L"SOLID");
  read->getArea(area);
  EXPECT_NEAR(area, 9 + kPi * 1.5 * 1.5 / 2, 1e-9);
  read->close();
}

}  // namespace
