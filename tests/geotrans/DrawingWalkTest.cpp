// The drawing walk of a run over a drawing with every geometric kind: the
// defining points against cs2cs on their originals (a Gauss-Krüger zone
// change), the counters and traces of the walk, and the way back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

#include "../elements/ElementFixture.h"
#include "../elements/PaperLayout.h"
#include "shell/Notices.h"
#include "platform/acad/HostText.h"
#include "platform/acad/DbRegion.h"
#include "ProjPeers.h"
#include "app/LayerRegistration.h"
#include "dbopen/AcadOpenObj.h"
#include "elements/LandQueries.h"
#include "shell/DocParts.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbShape.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbUnderlay.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/acad/DbViewTables.h"
#include "platform/civil/Civil.h"
#include "platform/civil/CivilObjects.h"
#include "elements/Layouts.h"
#include "elements/Views.h"

namespace {

using namespace gttest;

constexpr double kPi = 3.141592653589793;
const char* const kGk2 = "+proj=tmerc +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 +ellps=bessel +units=m";
const char* const kGk3 = "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m";
// Near 6.8° E, 50° N.
constexpr double kX = 2557000, kY = 5538000;

acad::AcGePoint3d at(double dx, double dy, double z = 0) { return {kX + dx, kY + dy, z}; }

using gttest::ShiftEngine;

class DrawingWalk : public qortest::ElementTest {
 protected:
  std::unique_ptr<TGeoTrans> shift() { return shiftRun(document); }
  std::unique_ptr<TGeoTrans> zoneChange() {
    std::unique_ptr<TGeoTrans> run(CreateGeoTrans(document, gtProjConv, qorString()));
    EXPECT_TRUE(SetProjUmfParams(run.get(), 31466, 31467));
    return run;
  }
  template <class T>
  T* open(acad::AcDbObjectId id) {
    T* object = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(object, id, acad::kForRead), acad::eOk);
    return object;
  }
  // The points the test expects, in order, and their cs2cs images.
  std::vector<XY> originals;
  size_t expect(const acad::AcGePoint3d& p) {
    originals.push_back({p.x, p.y});
    return originals.size() - 1;
  }
};

void expectAt(const acad::AcGePoint3d& got, const XY& want, double z, const char* what) {
  EXPECT_LT(std::hypot(got.x - want.x, got.y - want.y), 0.001) << what;
  EXPECT_EQ(got.z, z) << what;
}

acad::AcGePoint3d arcPoint(const acad::AcDbArc* arc, double angle) {
  const acad::AcGePoint3d c = arc->center();
  return {c.x + arc->radius() * std::cos(angle), c.y + arc->radius() * std::sin(angle), c.z};
}

TEST_F(DrawingWalk, EveryDefiningPointLandsOnItsImageAndComesBack) {
  const acad::AcGePoint3d a = at(0, 0, 12.5), b = at(850, 420, 14.0);
  const auto line = add(new acad::AcDbLine(a, b));
  const auto point = add(new acad::AcDbPoint(at(-300, 700, 3)));
  struct ArcCase {
    double sweep;
    acad::AcDbObjectId id;
    size_t start, middle, end;
  } arcs[] = {{30, {}, 0, 0, 0}, {180, {}, 0, 0, 0}, {270, {}, 0, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    ArcCase& c = arcs[i];
    const acad::AcGePoint3d centre = at(1000.0 * i, -2000, 7);
    const double start = 0.4, end = start + c.sweep * kPi / 180.0;
    auto* arc = new acad::AcDbArc(centre, 250.0, start, end);
    c.start = expect(arcPoint(arc, start));
    c.middle = expect(arcPoint(arc, (start + end) / 2));
    c.end = expect(arcPoint(arc, end));
    c.id = add(arc);
  }
  const acad::AcGePoint3d circleCentre = at(-1500, 300, 2);
  const auto circle = add(new acad::AcDbCircle(circleCentre, 120.0));
  const size_t circleStart = expect(circleCentre + acad::AcGeVector3d(120, 0, 0));
  const size_t circleOpposite = expect(circleCentre - acad::AcGeVector3d(120, 0, 0));
  const acad::AcGePoint3d ellipseCentre = at(2500, 2500, 1);
  const acad::AcGeVector3d ellipseAxis(300, 100, 0);
  const auto ellipse =
      add(new acad::AcDbEllipse(ellipseCentre, acad::AcGeVector3d(0, 0, 1), ellipseAxis, 0.5, 0.25, 4.0));
  const size_t ellipseC = expect(ellipseCentre), ellipseEnd = expect(ellipseCentre + ellipseAxis);

  auto* light = new acad::AcDbPolyline();
  const double bulges[] = {0.3, 0.0, -0.7, 0.0};
  std::vector<size_t> lightAt;
  for (unsigned i = 0; i < 4; ++i) {
    const acad::AcGePoint3d p = at(100.0 * i, 50.0 * (i % 2) + 4000);
    light->addVertexAt(i, acad::AcGePoint2d(p.x, p.y), bulges[i]);
    lightAt.push_back(expect(p));
  }
  light->setElevation(9.0);
  const auto lightId = add(light);
  acad::AcGePoint3dArray vertices3d;
  for (int i = 0; i < 5; ++i) vertices3d.append(at(-60.0 * i, 3000 + 40.0 * i * i, 1.5 * i));
  const auto poly3d = add(new acad::AcDb3dPolyline(acad::k3dSimplePoly, vertices3d));
  std::vector<size_t> poly3dAt;
  for (const auto& p : vertices3d) poly3dAt.push_back(expect(p));

  acad::AcGePoint3dArray fit;
  for (int i = 0; i < 5; ++i) fit.append(at(5000 + 200.0 * i, 100.0 * std::sin(i), 2));
  const auto fitSpline = add(new acad::AcDbSpline(fit));
  std::vector<size_t> fitAt;
  for (const auto& p : fit) fitAt.push_back(expect(p));
  acad::AcGePoint3dArray control;
  for (int i = 0; i < 4; ++i) control.append(at(-5000 + 300.0 * i, 500.0 * (i % 2), 4));
  acad::AcGeDoubleArray knots, weights;
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  for (double w : {1.0, 0.5, 2.0, 1.0}) weights.append(w);
  const auto controlSpline = add(new acad::AcDbSpline(3, true, false, false, control, knots, weights));
  std::vector<size_t> controlAt;
  for (const auto& p : control) controlAt.push_back(expect(p));

  auto* ray = new acad::AcDbRay();
  ray->setBasePoint(at(-800, -800));
  ray->setUnitDir(acad::AcGeVector3d(0.6, 0.8, 0));
  const auto rayId = add(ray);
  // Directions go over one metre.
  const size_t rayBase = expect(at(-800, -800)), rayNext = expect(at(-800 + 0.6, -800 + 0.8));
  auto* xline = new acad::AcDbXline();
  xline->setBasePoint(at(900, -900));
  xline->setUnitDir(acad::AcGeVector3d(1, 0, 0));
  const auto xlineId = add(xline);
  const size_t xlineBase = expect(at(900, -900)), xlineNext = expect(at(901, -900));
  const size_t lineA = expect(a), lineB = expect(b), pointAt = expect(at(-300, 700, 3));

  const std::vector<XY> image = cs2cs(kGk2, kGk3, originals);
  ASSERT_EQ(image.size(), originals.size());

  auto run = zoneChange();
  clearPrinted();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L"_GTExportModel"));
  EXPECT_EQ(run->elementCount, 13);
  EXPECT_EQ(run->GetCount(), 13);
  EXPECT_NE(printed().find(L"13 von 13 Elementen transformiert."), std::wstring::npos) << printed();
  EXPECT_EQ(openCount(), 0);

  {
    auto* l = open<acad::AcDbLine>(line);
    expectAt(l->startPoint(), image[lineA], 12.5, "line start");
    expectAt(l->endPoint(), image[lineB], 14.0, "line end");
    l->close();
    auto* p = open<acad::AcDbPoint>(point);
    expectAt(p->position(), image[pointAt], 3, "point");
    p->close();
  }
  for (const ArcCase& c : arcs) {
    SCOPED_TRACE(c.sweep);
    auto* arc = open<acad::AcDbArc>(c.id);
    const double start = arc->startAngle();
    double end = arc->endAngle();
    if (end <= start) end += 2 * kPi;
    EXPECT_NEAR((end - start) * 180 / kPi, c.sweep, 0.01);
    expectAt(arcPoint(arc, start), image[c.start], 7, "arc start");
    expectAt(arcPoint(arc, (start + end) / 2), image[c.middle], 7, "arc middle");
    expectAt(arcPoint(arc, end), image[c.end], 7, "arc end");
    arc->close();
  }
  {
    auto* c = open<acad::AcDbCircle>(circle);
    const XY s = image[circleStart], o = image[circleOpposite];
    expectAt(c->center(), {(s.x + o.x) / 2, (s.y + o.y) / 2}, 2, "circle centre");
    EXPECT_NEAR(c->radius(), std::hypot(s.x - o.x, s.y - o.y) / 2, 1e-6);
    c->close();
    auto* e = open<acad::AcDbEllipse>(ellipse);
    expectAt(e->center(), image[ellipseC], 1, "ellipse centre");
    expectAt(e->center() + e->majorAxis(), image[ellipseEnd], 1, "ellipse axis end");
    EXPECT_DOUBLE_EQ(e->startAngle(), 0.25);
    EXPECT_DOUBLE_EQ(e->endAngle(), 4.0);
    e->close();
  }
  {
    auto* l = open<acad::AcDbPolyline>(lightId);
    ASSERT_EQ(l->numVerts(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
      acad::AcGePoint3d p;
      l->getPointAt(i, p);
      expectAt(p, image[lightAt[i]], 9.0, "light-weight vertex");
      double bulge = 0;
      l->getBulgeAt(i, bulge);
      EXPECT_EQ(bulge, bulges[i]);
    }
    l->close();
  }
  {
    auto* s = open<acad::AcDbSpline>(fitSpline);
    ASSERT_EQ(s->numFitPoints(), 5);
    for (int i = 0; i < 5; ++i) {
      acad::AcGePoint3d p;
      s->getFitPointAt(i, p);
      expectAt(p, image[fitAt[i]], 2, "fit point");
    }
    s->close();
    auto* k = open<acad::AcDbSpline>(controlSpline);
    ASSERT_EQ(k->numControlPoints(), 4);
    for (int i = 0; i < 4; ++i) {
      acad::AcGePoint3d p;
      k->getControlPointAt(i, p);
      expectAt(p, image[controlAt[i]], 4, "control point");
    }
    k->close();
  }
  auto expectLine = [&](acad::AcDbObjectId id, size_t base, size_t next, const char* what) {
    auto* r = open<acad::AcDbEntity>(id);
    acad::AcGePoint3d p;
    acad::AcGeVector3d d;
    auto* asRay = acad::AcDbRay::cast(r);
    auto* asXline = acad::AcDbXline::cast(r);
    p = asRay ? asRay->basePoint() : asXline->basePoint();
    d = asRay ? asRay->unitDir() : asXline->unitDir();
    expectAt(p, image[base], 0, what);
    const double dx = image[next].x - image[base].x, dy = image[next].y - image[base].y, n = std::hypot(dx, dy);
    EXPECT_NEAR(d.x, dx / n, 1e-6) << what;
    EXPECT_NEAR(d.y, dy / n, 1e-6) << what;
    r->close();
  };
  expectLine(rayId, rayBase, rayNext, "ray");
  expectLine(xlineId, xlineBase, xlineNext, "construction line");
  {
    auto* p = open<acad::AcDb3dPolyline>(poly3d);
    auto it = p->vertexIterator();
    for (size_t i = 0; !it->done(); it->step(), ++i) {
      acad::AcDb3dPolylineVertex* v = nullptr;
      ASSERT_EQ(acad::acdbOpenObject(v, it->objectId(), acad::kForRead), acad::eOk);
      expectAt(v->position(), image[poly3dAt[i]], 1.5 * i, "3D vertex");
      v->close();
    }
    p->close();
  }

  ASSERT_TRUE(run->DoTransModelSpace(document, true, L"_GTImportModel"));
  auto* l = open<acad::AcDbLine>(line);
  expectAt(l->startPoint(), {a.x, a.y}, 12.5, "line start back");
  expectAt(l->endPoint(), {b.x, b.y}, 14.0, "line end back");
  l->close();
  auto* arc = open<acad::AcDbArc>(arcs[2].id);
  expectAt(arc->center(), {kX + 2000, kY - 2000}, 7, "arc centre back");
  EXPECT_NEAR(arc->radius(), 250.0, 0.001);
  arc->close();
}

TEST_F(DrawingWalk, EmptyModelSpaceAnswersTrueAndKeepsAttmode) {
  acad::acdbSetAttmode(db, 2);
  auto run = zoneChange();
  clearPrinted();
  EXPECT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(acad::acdbAttmode(db), 2);
  std::unique_ptr<TGeoTrans> alone(CreateGeoTrans(nullptr, gtProjConv, qorString()));
  EXPECT_FALSE(alone->DoTransModelSpace(nullptr, false, L""));
}

TEST_F(DrawingWalk, CountsLockedFaultyAndModuleOwnedElements) {
  acad::acdbSetAttmode(db, 1);
  auto run = shift();
  const auto good = add(new acad::AcDbLine({0, 0, 0}, {10, 10, 0}));
  const auto faulty = add(new acad::AcDbLine({0, 0, 0}, {2e6, 0, 0}));
  acad::AcDbLayerTableRecord* layer = new acad::AcDbLayerTableRecord();
  layer->setName(L"Gesperrt");
  layer->setIsLocked(true);
  acad::AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(layers, db->layerTableId(), acad::kForWrite), acad::eOk);
  acad::AcDbObjectId layerId;
  layers->add(layerId, layer);
  layer->close();
  layers->close();
  const auto locked = add(new acad::AcDbLine({0, 0, 0}, {5, 5, 0}), layerId);
  struct Owned {
    TqorModul owner;
    bool moved;
    acad::AcDbObjectId id;
  } owned[] = {{1, false, {}}, {23, true, {}}, {25, true, {}}};
  for (Owned& o : owned) {
    o.id = add(new acad::AcDbLine({20, 20, 0}, {30, 30, 0}));
    ASSERT_TRUE(_ObjectOccupyOwner(db, o.owner, o.id, false));
  }
  clearPrinted();
  // The line of module 1 stays: no module moved it, so the drawing would be
  // in two systems and the walk fails, saying so.
  EXPECT_FALSE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->elementCount, 6);
  EXPECT_EQ(run->lockedCount, 1);
  EXPECT_EQ(run->faultyCount, 1);
  EXPECT_EQ(run->stayedCount, 1);
  EXPECT_EQ(run->GetCount(), 4);
  EXPECT_NE(printed().find(L"4 von 6 Elementen transformiert."), std::wstring::npos) << printed();
  EXPECT_NE(printed().find(L"Fehlerhaft:"), std::wstring::npos);
  EXPECT_NE(printed().find(L"  AcDbLine: 1"), std::wstring::npos) << printed();
  EXPECT_NE(printed().find(L"Nicht transformiert (Modul):"), std::wstring::npos) << printed();
  EXPECT_NE(printed().find(L"  qorMod01: 1"), std::wstring::npos) << printed();
  EXPECT_EQ(run->GetLastError(), L"4 von 6 Elementen transformiert. Elemente anderer Module nicht transformiert: 1.");
  EXPECT_EQ(acad::acdbAttmode(db), 1);
  auto startX = [&](acad::AcDbObjectId id) {
    auto* l = open<acad::AcDbLine>(id);
    const double x = l->startPoint().x;
    l->close();
    return x;
  };
  EXPECT_EQ(startX(good), 1000.0);
  EXPECT_EQ(startX(faulty), 0.0);
  EXPECT_EQ(startX(locked), 0.0);
  for (const Owned& o : owned) EXPECT_EQ(startX(o.id), o.moved ? 1020.0 : 20.0) << int(o.owner);
}

// A coordinate that is not finite, or that becomes so, fails its element: the
// element keeps what it had, is counted faulty and closed, and no exception
// leaves the walk.
TEST_F(DrawingWalk, NonFiniteCoordinatesFailTheirElementAndNothingElse) {
  auto run = zoneChange();
  const double nan = std::nan("");
  const auto huge = add(new acad::AcDbLine({1e308, kY, 0}, at(0, 0)));
  const auto lost = add(new acad::AcDbPoint({nan, kY, 0}));
  const auto good = add(new acad::AcDbLine(at(0, 0), at(100, 100)));
  const std::vector<XY> images = cs2cs(kGk2, kGk3, {{kX, kY}});
  ASSERT_NO_THROW(EXPECT_TRUE(run->DoTransModelSpace(document, false, L"")));
  EXPECT_EQ(run->faultyCount, 2);
  EXPECT_EQ(run->GetCount(), 1);
  EXPECT_EQ(run->GetLastError(), L"Koordinaten wurden nicht transformiert");
  for (const acad::AcDbObjectId id : {huge, lost, good}) {
    EXPECT_EQ(_GetObjectCache()->Find(id), nullptr) << "closed";
    acad::AcDbEntity* entity = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(entity, id, acad::kForWrite), acad::eOk);
    entity->close();
  }
  auto* line = open<acad::AcDbLine>(huge);
  EXPECT_EQ(line->startPoint(), acad::AcGePoint3d(1e308, kY, 0));
  EXPECT_EQ(line->endPoint(), at(0, 0));
  line->close();
  auto* point = open<acad::AcDbPoint>(lost);
  EXPECT_TRUE(std::isnan(point->position().x));
  EXPECT_EQ(point->position().y, kY);
  point->close();
  line = open<acad::AcDbLine>(good);
  expectAt(line->startPoint(), images[0], 0, "good line");
  line->close();
  // The steps themselves: nothing that is not finite goes in or comes out.
  struct Case {
    double x, y;
  } cases[] = {{nan, kY}, {kX, nan}, {INFINITY, kY}, {1e308, kY}, {-1e300, kY}};
  for (const Case& c : cases) {
    double x = c.x, y = c.y;
    EXPECT_FALSE(run->TransformPoint(x, y, false)) << c.x << " " << c.y;
    EXPECT_FALSE(run->TransformPoint(x, y, true)) << c.x << " " << c.y;
  }
}

}  // namespace

namespace {

using namespace gttest;

// x' = tx + cos(30°)·x − sin(30°)·y, y' = ty + sin(30°)·x + cos(30°)·y.
std::unique_ptr<TGeoTrans> turn30(acad::AcApDocument* document) { return sixParamRun(document, 1000, -500, 1, 30); }

acad::AcGePoint3d image(TGeoTrans& run, acad::AcGePoint3d p) {
  EXPECT_TRUE(run.TransformPoint(p, false));
  return p;
}

class DrawingWalkParts : public qortest::ElementTest {
 protected:
  acad::AcDbRegion* regionOf(const std::vector<acad::AcGePoint3d>& corners) {
    std::vector<std::unique_ptr<acad::AcDbLine>> lines;
    acad::AcDbVoidPtrArray curves, regions;
    for (size_t i = 0; i < corners.size(); ++i) {
      lines.push_back(std::make_unique<acad::AcDbLine>(corners[i], corners[(i + 1) % corners.size()]));
      curves.append(lines.back().get());
    }
    EXPECT_EQ(acad::AcDbRegion::createFromCurves(curves, regions), acad::eOk);
    return regions.length() == 1 ? static_cast<acad::AcDbRegion*>(regions[0]) : nullptr;
  }
  acad::AcDbObjectId addBlockAt(const wchar_t* name, const acad::AcGePoint3d& origin,
                                std::initializer_list<acad::AcDbEntity*> entities) {
    const acad::AcDbObjectId block = qortest::addBlock(db, name, entities);
    acad::AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(record, block, acad::kForWrite), acad::eOk);
    record->setOrigin(origin);
    record->close();
    return block;
  }
  acad::AcGePoint3d lineStart(acad::AcDbObjectId id) {
    acad::AcDbLine* line = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(line, id, acad::kForRead), acad::eOk);
    const acad::AcGePoint3d p = line->startPoint();
    line->close();
    return p;
  }
};

TEST_F(DrawingWalkParts, ARegionTurnsWithTheTransformationOntoTheImagesOfItsVertices) {
  const std::vector<acad::AcGePoint3d> corners = {{100, 50, 0}, {140, 50, 0}, {140, 60, 0}, {100, 60, 0}};
  const acad::AcDbObjectId id = add(regionOf(corners));
  auto run = turn30(document);
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->GetCount(), 1);
  // The moved region and the region of the vertices' images (cct) cover each
  // other: their intersection has the whole area.
  std::vector<XY> source;
  for (const auto& c : corners) source.push_back({c.x, c.y});
  const std::vector<XY> target = cct(affinePipeline(1000, -500, 30), source);
  ASSERT_EQ(target.size(), 4u);
  std::vector<acad::AcGePoint3d> images;
  for (const XY& t : target) images.push_back({t.x, t.y, 0});
  std::unique_ptr<acad::AcDbRegion> expected(regionOf(images));
  acad::AcDbRegion* moved = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(moved, id, acad::kForWrite), acad::eOk);
  acad::AcDbExtents box;
  ASSERT_EQ(moved->getGeomExtents(box), acad::eOk);
  const acad::AcGePoint3d centre = image(*run, {120, 55, 0});
  EXPECT_NEAR((box.minPoint().x + box.maxPoint().x) / 2, centre.x, 1e-6);
  EXPECT_NEAR((box.minPoint().y + box.maxPoint().y) / 2, centre.y, 1e-6);
  ASSERT_EQ(moved->booleanOper(acad::kBoolIntersect, expected.get()), acad::eOk);
  double area = 0;
  moved->getArea(area);
  EXPECT_NEAR(area, 400.0, 1e-4);
  moved->close();
}

TEST_F(DrawingWalkParts, AnEllipseWiderThanLongAfterTheTransformationSwapsItsAxes) {
  const acad::AcDbObjectId id =
      add(new acad::AcDbEllipse({10, 20, 0}, {0, 0, 1}, {50, 0, 0}, 0.8, 2.0, 5.0));
  std::unique_ptr<TGeoTrans> run(CreateGeoTrans(document, gtSixParams, qorString()));
  ASSERT_TRUE(SetSixParams(run.get(), 0, 0, 1, 2, 0, 0));
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  acad::AcDbEllipse* ellipse = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(ellipse, id, acad::kForRead), acad::eOk);
  EXPECT_NEAR(ellipse->center().y, 40, 1e-9);
  EXPECT_NEAR(std::fabs(ellipse->majorAxis().y), 80, 1e-9);
  EXPECT_NEAR(ellipse->majorAxis().x, 0, 1e-9);
  EXPECT_NEAR(ellipse->radiusRatio(), 50.0 / 80.0, 1e-12);
  EXPECT_NEAR(ellipse->startAngle(), 2.0 - kPi / 2, 1e-9);
  EXPECT_NEAR(ellipse->endAngle(), 5.0 - kPi / 2, 1e-9);
  ellipse->close();
}

// Each entity of a single-use definition lands on the image of its drawing
// position when the reference goes to T(p), or stays at p = (0, 0).
TEST_F(DrawingWalkParts, SingleUseBlocksLandOnTheImagesOfTheirDrawingPositions) {
  struct Case {
    acad::AcGePoint3d insertion, origin;
  } cases[] = {{{100, 0, 0}, {0, 0, 0}},     {{0, 250, 0}, {0, 0, 0}},    {{0, 0, 0}, {0, 0, 0}},
               {{110, 210, 0}, {10, 10, 0}}, {{300, 400, 0}, {300, 400, 0}}};
  auto run = turn30(document);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.insertion.x << "," << c.insertion.y);
    const acad::AcGePoint3d local(c.origin.x + 5, c.origin.y + 7, 3);
    auto* line = new acad::AcDbLine(local, {c.origin.x + 20, c.origin.y, 3});
    const std::wstring name = L"B" + std::to_wstring(++n);
    const acad::AcDbObjectId block = addBlockAt(name.c_str(), c.origin, {line});
    const acad::AcDbObjectId lineId = line->objectId();
    ASSERT_TRUE(run->DoTransBlockTableRecord(document, block, c.insertion, false));
    const bool atOrigin = c.insertion.x == 0 && c.insertion.y == 0;
    const acad::AcGePoint3d landed = atOrigin ? c.insertion : image(*run, c.insertion);
    const acad::AcGePoint3d want = image(*run, local - c.origin.asVector() + c.insertion.asVector());
    const acad::AcGePoint3d got = lineStart(lineId) - c.origin.asVector() + landed.asVector();
    EXPECT_NEAR(got.x, want.x, 1e-6);
    EXPECT_NEAR(got.y, want.y, 1e-6);
    EXPECT_EQ(got.z, 3);
    EXPECT_FALSE(run->offsetInX || run->offsetInY || run->offsetOutX || run->offsetOutY);
  }
}

TEST_F(DrawingWalkParts, ABlockOfFiftyEntitiesIsAnnouncedAndOneOfFortyNineIsNot) {
  auto run = turn30(document);
  for (int count : {49, 50}) {
    const std::wstring name = L"Menge" + std::to_wstring(count);
    const acad::AcDbObjectId block = addBlockAt(name.c_str(), {0, 0, 0}, {});
    for (int i = 0; i < count; ++i) acadtest::appendTo(block, new acad::AcDbPoint({1.0 * i, 2, 0}));
    _NoticeListClear(document);
    ASSERT_TRUE(run->DoTransBlockTableRecord(document, block, {10, 10, 0}, false));
    const bool announced =
        _NoticeListGet(document).GetWideText().find(L"  " + name + L": wird transformiert..") != std::wstring::npos;
    EXPECT_EQ(announced, count >= 50) << count;
  }
}

}  // namespace

namespace {

class DrawingWalkViews : public DrawingWalk {
 protected:
  acad::AcDbObjectId addView(const wchar_t* name) {
    return acadtest::addRecord(db->viewTableId(), new acad::AcDbViewTableRecord, name);
  }
  std::pair<acad::AcGePoint3d, acad::AcGePoint3d> windowOf(acad::AcDbObjectId id) {
    acad::AcGePoint3d low, high;
    double tilt = 0, direction = 0, twist = 0;
    _ViewWind(db, id, low, high, tilt, direction, twist);
    return {low, high};
  }
};

TEST_F(DrawingWalkViews, NamedViewsTheCurrentViewAndTheLimitsMoveAndAFailingCurrentViewAnswersFalse) {
  struct Case {
    double activeX;  // the shift refuses points east of 1e6
    acad::AcGePoint2d limmin;
    bool current, limitsMoved;
  } cases[] = {{0, {5, 5}, true, true}, {2e6, {5, 5}, false, true}, {0, {0, 0}, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.activeX);
    const acad::AcDbObjectId view = addView(c.current ? L"Lageplan" : L"Detail");
    _ViewSetWind(db, view, {10, 20, 0}, {40, 50, 0}, 0, 0, 0);
    acad::AcDbObjectId active;
    _ViewCurrent(active, db);
    _ViewSetWind(db, active, {c.activeX, 0, 0}, {c.activeX + 100, 80, 0}, 0, 0, 0);
    acad::acdbSetLimmin(db, c.limmin);
    acad::acdbSetLimmax(db, {400, 300});
    auto run = shift();
    clearPrinted();
    EXPECT_EQ(run->DoTransViews(document, false, L"_GTExportModel"), c.current);
    EXPECT_NE(printed().find(L"  1 von 1 benannte Ansichten transformiert."), std::wstring::npos) << printed();
    // A window keeps its record's aspect ratio: its centre is compared.
    const auto centreX = [&](acad::AcDbObjectId id) {
      const auto window = windowOf(id);
      return (window.first.x + window.second.x) / 2;
    };
    EXPECT_NEAR(centreX(view), 1025, 1e-6);
    EXPECT_NEAR(centreX(active), c.activeX + 50 + (c.current ? 1000 : 0), 1e-6);
    EXPECT_EQ(acad::acdbLimmin(db).x, c.limmin.x + (c.limitsMoved ? 1000 : 0));
    EXPECT_EQ(acad::acdbLimmax(db).y, 300 + (c.limitsMoved ? 2000 : 0));
    _ViewSetWind(db, view, {0, 0, 0}, {1, 1, 0}, 0, 0, 0);
    acad::AcDbViewTableRecord* record = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(record, view, acad::kForWrite), acad::eOk);
    record->erase();
    record->close();
  }
}

TEST_F(DrawingWalkViews, LayoutViewportsShowTheImageOfTheirCentre) {
  qortest::showLayout1(db);
  const acad::AcDbObjectId viewport = qortest::addFloatingViewport(db, {100, 100, 0}, 80, 60);
  ASSERT_TRUE(_ViewportSetModelCenterById(db, viewport, {250, 300}));
  acad::AcDbLayerTableRecord* layer = new acad::AcDbLayerTableRecord();
  layer->setName(L"Gesperrt");
  layer->setIsLocked(true);
  acad::AcDbObjectId layerId = acadtest::addRecord(db->layerTableId(), layer, L"Gesperrt");
  const acad::AcDbObjectId lockedViewport = qortest::addFloatingViewport(db, {300, 100, 0}, 80, 60);
  ASSERT_TRUE(_ViewportSetModelCenterById(db, lockedViewport, {50, 60}));
  acad::AcDbViewport* entity = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(entity, lockedViewport, acad::kForWrite), acad::eOk);
  entity->setLayer(layerId);
  entity->close();
  auto run = shift();
  EXPECT_TRUE(run->DoTransLayouts(document, false, L""));
  acad::AcGePoint2d centre;
  ASSERT_TRUE(_ViewportGetModelCenter(db, viewport, centre));
  EXPECT_NEAR(centre.x, 1250, 1e-6);
  EXPECT_NEAR(centre.y, 2300, 1e-6);
  ASSERT_TRUE(_ViewportGetModelCenter(db, lockedViewport, centre));
  EXPECT_NEAR(centre.x, 50, 1e-6);
  EXPECT_EQ(run->lockedCount, 1);
  EXPECT_EQ(run->elementCount, 0);
  EXPECT_FALSE(run->DoTransLayouts(nullptr, false, L""));
}

}  // namespace

namespace {

// All four corners move, or none: one corner outside the domain leaves the
// solid as it was, counted once. The drawing as DXF keeps the moved corners
// and ATTMODE.
TEST_F(DrawingWalk, ASolidMovesAllFourCornersOrNone) {
  const acad::AcDbObjectId inside = add(new acad::AcDbSolid({0, 0, 2}, {10, 0, 2}, {0, 10, 2}, {10, 10, 2}));
  const acad::AcDbObjectId across = add(new acad::AcDbSolid({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {2e6, 10, 0}));
  acad::acdbSetAttmode(db, 2);
  auto run = shift();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 1);
  EXPECT_EQ(run->faultyClasses[L"AcDbSolid"], 1);
  auto corner = [&](acad::AcDbObjectId id, std::uint16_t index) {
    auto* solid = open<acad::AcDbSolid>(id);
    acad::AcGePoint3d p;
    EXPECT_EQ(solid->getPointAt(index, p), acad::eOk);
    solid->close();
    return p;
  };
  for (std::uint16_t i = 0; i < 4; ++i) {
    EXPECT_EQ(corner(inside, i).x, (i % 2 ? 10 : 0) + 1000.0) << i;
    EXPECT_EQ(corner(inside, i).y, (i / 2 ? 10 : 0) + 2000.0) << i;
    EXPECT_EQ(corner(inside, i).z, 2) << i;
  }
  EXPECT_EQ(corner(across, 0).x, 0);
  EXPECT_EQ(corner(across, 3).x, 2e6);
  const qortest::ProgramResult result = ezdxf(R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
print('attmode', doc.header['$ATTMODE'])
for solid in doc.modelspace().query('SOLID'):
    print(' '.join('%g,%g' % (v[0], v[1]) for v in solid.vertices()))
)");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "audit 0\nattmode 2\n1000,2000 1010,2000 1010,2010 1000,2010\n"
                           "0,0 10,0 2e+06,10 0,10\n");
}

}  // namespace

namespace {

}  // namespace

// An entity class of no handler and without extents.
class WalkMarker : public acad::AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(WalkMarker)
};
ACAD_DEFINE_MEMBERS(WalkMarker, L"WalkMarker")

namespace {

// A module's 3D solid is the kernel's to move; texts move, an empty one not
// counted at all; two elements of a class without handler are listed as
// unknown.
TEST_F(DrawingWalk, AModulesSolidAndTextsMoveAndUnknownClassesAreListed) {
  acad::AcRxClass* marker =
      acad::newAcRxClass(L"WalkMarker", L"AcDbEntity", 0, 0, 0, [] { return static_cast<acad::AcRxObject*>(new WalkMarker); },
                         L"WALKMARKER", L"");
  auto* box = new acad::AcDb3dSolid();
  ASSERT_EQ(box->createBox(10, 20, 30), acad::eOk);
  const acad::AcDbObjectId solid = add(box);
  ASSERT_TRUE(_ObjectOccupyOwner(db, 1, solid, false));
  const acad::AcDbObjectId text = add(new acad::AcDbText({5, 5, 0}, L"Flur 3"));
  add(new acad::AcDbText({7, 5, 0}, L"Flurstück 12"));
  add(new acad::AcDbText({9, 5, 0}, L""));
  add(new WalkMarker);
  add(new WalkMarker);
  auto run = shift();
  clearPrinted();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->elementCount, 5);
  EXPECT_EQ(run->GetUnhandledCount(), 2);
  EXPECT_EQ(run->GetCount(), 3);
  const std::wstring trace = printed();
  EXPECT_NE(trace.find(L"3 von 5 Elementen transformiert."), std::wstring::npos) << trace;
  EXPECT_NE(trace.find(L"Unbekannt:"), std::wstring::npos) << trace;
  EXPECT_NE(trace.find(L"  WalkMarker: 2"), std::wstring::npos) << trace;
  auto* moved1 = open<acad::AcDbText>(text);
  EXPECT_EQ(moved1->position(), acad::AcGePoint3d(1005, 2005, 0));
  moved1->close();
  acad::AcDbObjectIdArray markers;
  {
    acad::AcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(model, modelSpaceId(), acad::kForWrite), acad::eOk);
    for (auto it = model->newIterator(); !it->done(); it->step()) {
      acad::AcDbEntity* e = nullptr;
      if (acad::acdbOpenObject(e, it->getEntityId(), acad::kForWrite) != acad::eOk) continue;
      if (e->isA() == marker) e->erase();
      e->close();
    }
    model->close();
  }
  auto* moved = open<acad::AcDb3dSolid>(solid);
  acad::AcDbExtents box2;
  ASSERT_EQ(moved->getGeomExtents(box2), acad::eOk);
  EXPECT_NEAR((box2.minPoint().x + box2.maxPoint().x) / 2, 1000, 1e-6);
  EXPECT_NEAR((box2.minPoint().y + box2.maxPoint().y) / 2, 2000, 1e-6);
  EXPECT_NEAR(box2.maxPoint().x - box2.minPoint().x, 10, 1e-6);
  moved->close();
}

}  // namespace

namespace {

// The operator's road: cadhost opens a drawing in zone 2, the probe module
// exports the model into zone 3, cadhost saves it as DXF, and ezdxf audits it
// and reads coordinates that agree with cs2cs.
TEST_F(DrawingWalk, TheProbeExportsTheModelAndEzdxfReadsItsImage) {
  add(new acad::AcDbLine(at(0, 0, 4), at(500, 300, 4)));
  auto* light = new acad::AcDbPolyline();
  light->addVertexAt(0, {kX + 1000, kY + 1000}, 0.4);
  light->addVertexAt(1, {kX + 1200, kY + 1100}, 0.0);
  light->addVertexAt(2, {kX + 1300, kY + 900}, 0.0);
  add(light);
  add(new acad::AcDbSolid(at(-100, -100), at(-50, -100), at(-100, -50), at(-50, -50)));
  qortest::TempFolder folder;
  const std::string plan = folder.file("mixed-gk2.dwg"), out = folder.file("mixed-gk3.dxf");
  ASSERT_EQ(db->saveAs(acad::fromUtf8(plan).c_str()), acad::eOk);
  const std::string script = std::string("load ") + KERNEL_PATH + "\nopen " + plan + "\nload " + GTPROBE_PATH +
                             "\n"
                             "gtProbe init 5 \"\"\nexpect GeoTransInit ok\n"
                             "gtProbe projumf 31466 31467\nexpect GTSetProjUmfParams 1\n"
                             "gtProbe exportmodel\nexpect GTExportModel 1\n"
                             "gtProbe done\nexpect GeoTransDone ok\n"
                             "save " + out + "\n";
  const qortest::ProgramResult run = runCadhost(script);
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
  EXPECT_NE(run.output.find("3 von 3 Elementen transformiert."), std::string::npos) << run.output;

  const std::vector<XY> source = {{kX, kY},           {kX + 500, kY + 300},  {kX + 1000, kY + 1000},
                                  {kX + 1200, kY + 1100}, {kX + 1300, kY + 900}, {kX - 100, kY - 100}};
  const std::vector<XY> image = cs2cs(kGk2, kGk3, source);
  ASSERT_EQ(image.size(), source.size());
  const qortest::ProgramResult read = qortest::runProgram("/usr/bin/python3 - '" + out + "'", R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
msp = doc.modelspace()
for line in msp.query('LINE'):
    print('%.4f %.4f %.4f' % (line.dxf.start.x, line.dxf.start.y, line.dxf.start.z))
    print('%.4f %.4f %.4f' % (line.dxf.end.x, line.dxf.end.y, line.dxf.end.z))
for polyline in msp.query('LWPOLYLINE'):
    for x, y, s, e, b in polyline.get_points():
        print('%.4f %.4f %.4f' % (x, y, b))
for solid in msp.query('SOLID'):
    print('%.4f %.4f 0' % (solid.dxf.vtx0.x, solid.dxf.vtx0.y))
)");
  ASSERT_EQ(read.exitCode, 0) << read.errors;
  std::istringstream lines(read.output);
  std::string audit;
  int errors = -1;
  lines >> audit >> errors;
  EXPECT_EQ(errors, 0) << read.output;
  const double third[] = {4, 4, 0.4, 0, 0, 0};
  for (size_t i = 0; i < image.size(); ++i) {
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(lines >> x >> y >> z) << read.output;
    EXPECT_LT(std::hypot(x - image[i].x, y - image[i].y), 0.001) << i << "\n" << read.output;
    EXPECT_EQ(z, third[i]) << i;
  }
}

}  // namespace

namespace {

// A shape turns with the image of its x direction; one turned into the lower
// half-plane gets a negative rotation. ezdxf reads both from the saved drawing.
TEST_F(DrawingWalk, ShapesMoveAndTurnWithTheirImages) {
  const struct {
    acad::AcGePoint3d position;
    double degrees;
  } cases[] = {{at(300, -200, 4), 100.0}, {at(-700, 900, 0), -170.0}};
  std::vector<acad::AcDbObjectId> shapes;
  for (const auto& c : cases) {
    const double r = c.degrees * kPi / 180.0;
    shapes.push_back(add(new acad::AcDbShape(c.position, 2.5, L"BAUM", r)));
    expect(c.position);
    expect(c.position + acad::AcGeVector3d(std::cos(r), std::sin(r), 0));
  }
  const std::vector<XY> image = cs2cs(kGk2, kGk3, originals);
  ASSERT_EQ(image.size(), originals.size());
  auto run = zoneChange();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 0);
  std::ostringstream want;
  want << "audit 0\n";
  for (size_t i = 0; i < shapes.size(); ++i) {
    auto* shape = open<acad::AcDbShape>(shapes[i]);
    expectAt(shape->position(), image[2 * i], cases[i].position.z, "shape position");
    const XY &p = image[2 * i], &q = image[2 * i + 1];
    const double turned = std::atan2(q.y - p.y, q.x - p.x);
    EXPECT_NEAR(shape->rotation(), turned, 1e-6);
    EXPECT_EQ(shape->rotation() < 0, cases[i].degrees < 0);
    char line[160];
    std::snprintf(line, sizeof line, "BAUM %.3f %.3f %.6f\n", shape->position().x, shape->position().y,
                  shape->rotation() * 180 / kPi);
    want << line;
    shape->close();
  }
  const qortest::ProgramResult result = ezdxf(R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
for shape in doc.modelspace().query('SHAPE'):
    print('%s %.3f %.3f %.6f' % (shape.dxf.name, shape.dxf.insert.x, shape.dxf.insert.y, shape.dxf.rotation))
)");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, want.str());
}

// An underlay moves by its position; its definition, filed in the drawing's
// PDF definitions, stays. ezdxf reads the moved position.
TEST_F(DrawingWalk, UnderlaysMoveByTheirPosition) {
  acad::AcDbDictionary* named = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(named, db->namedObjectsDictionaryId(), acad::kForWrite), acad::eOk);
  auto* definitions = new acad::AcDbDictionary;
  acad::AcDbObjectId definitionsId, definitionId;
  ASSERT_EQ(named->setAt(acad::AcDbPdfDefinition::dictionaryKey(), definitions, definitionsId), acad::eOk);
  named->close();
  auto* definition = new acad::AcDbPdfDefinition;
  definition->setSourceFileName(L"lageplan.pdf");
  definition->setItemName(L"1");
  ASSERT_EQ(definitions->setAt(L"lageplan - 1", definition, definitionId), acad::eOk);
  definition->close();
  definitions->close();
  const acad::AcGePoint3d where = at(-250, 1300, 0.5);
  auto* underlay = new acad::AcDbPdfReference;
  underlay->setPosition(where);
  underlay->setDefinitionId(definitionId);
  underlay->setRotation(0.3);
  const acad::AcDbObjectId id = add(underlay);
  expect(where);
  const std::vector<XY> image = cs2cs(kGk2, kGk3, originals);
  ASSERT_EQ(image.size(), 1u);

  auto run = zoneChange();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 0);
  auto* moved = open<acad::AcDbUnderlayReference>(id);
  expectAt(moved->position(), image[0], 0.5, "underlay position");
  EXPECT_EQ(moved->rotation(), 0.3);
  EXPECT_EQ(moved->definitionId(), definitionId);
  char line[160];
  std::snprintf(line, sizeof line, "audit 0\n%.3f %.3f lageplan.pdf\n", moved->position().x, moved->position().y);
  moved->close();
  const qortest::ProgramResult result = ezdxf(R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
for underlay in doc.modelspace().query('PDFUNDERLAY'):
    definition = doc.entitydb[underlay.dxf.underlay_def_handle]
    print('%.3f %.3f %s' % (underlay.dxf.insert.x, underlay.dxf.insert.y, definition.dxf.filename))
)");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, line);
}

// Civil 3D's survey points and feature lines move through the document's land
// bridge: x and y on their images, elevations, names and descriptions kept.
class DrawingWalkCivil : public DrawingWalk {
 protected:
  void SetUp() override {
    DrawingWalk::SetUp();
    civil::setRunning(true);
    site = civil::addSite(db, L"Gelände");
  }
  void TearDown() override {
    civil::setRunning(false);
    DrawingWalk::TearDown();
  }
  acad::AcDbObjectId cogo(const acad::AcGePoint3d& p, double elevation) {
    civil::CogoPoint point;
    point.number = 17;
    point.easting = p.x;
    point.northing = p.y;
    point.elevation = elevation;
    point.rawDescription = L"BAUM";
    point.style = L"Standard";
    return civil::addCogoPoint(db, point);
  }
  template <class T>
  static auto stored(acad::AcDbObjectId id) {
    std::decay_t<decltype(std::declval<T>().data())> data;
    civil::withObject<T>(id, acad::kForRead, [&](auto& object) { data = object.data(); });
    return data;
  }
  acad::AcDbObjectId site;
};

TEST_F(DrawingWalkCivil, SurveyPointsAndFeatureLinesLandOnTheirImages) {
  const acad::AcDbObjectId withElevation = cogo(at(120, -340), 103.5);
  const acad::AcDbObjectId without = cogo(at(-900, 610), civil::kNoElevation);
  const std::vector<acad::AcGePoint3d> vertices = {at(0, 0, 1), at(400, 30, 2), at(650, 900, 3)};
  const acad::AcDbObjectId line = civil::addFeatureLine(site, L"Kante", vertices);
  for (const auto& p : {at(120, -340), at(-900, 610)}) expect(p);
  for (const auto& p : vertices) expect(p);
  const std::vector<XY> image = cs2cs(kGk2, kGk3, originals);
  ASSERT_EQ(image.size(), originals.size());

  auto run = zoneChange();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 0);
  EXPECT_EQ(openCount(), 0);
  const struct {
    acad::AcDbObjectId id;
    double elevation;
    size_t image;
  } points[] = {{withElevation, 103.5, 0}, {without, civil::kNoElevation, 1}};
  for (const auto& p : points) {
    const civil::CogoPointData data = stored<civil::AeccDbCogoPoint>(p.id);
    expectAt({data.easting, data.northing, data.elevation}, image[p.image], p.elevation, "survey point");
    EXPECT_EQ(data.rawDescription, L"BAUM");
    EXPECT_EQ(data.number, 17);
  }
  const civil::FeatureLineData moved = stored<civil::AeccDbFeatureLine>(line);
  ASSERT_EQ(moved.points.size(), 3u);
  for (size_t i = 0; i < 3; ++i) expectAt(moved.points[i], image[2 + i], vertices[i].z, "feature line");

  ASSERT_TRUE(run->DoTransModelSpace(document, true, L""));
  const civil::CogoPointData back = stored<civil::AeccDbCogoPoint>(withElevation);
  expectAt({back.easting, back.northing, back.elevation}, originals[0], 103.5, "survey point back");
  const civil::FeatureLineData lineBack = stored<civil::AeccDbFeatureLine>(line);
  for (size_t i = 0; i < 3; ++i) expectAt(lineBack.points[i], originals[2 + i], vertices[i].z, "feature line back");
}

TEST_F(DrawingWalkCivil, OnePointOutsideTheDomainKeepsTheWholeElementAndCountsItOnce) {
  const acad::AcDbObjectId point = cogo({2e6, 10, 0}, 5.0);
  const std::vector<acad::AcGePoint3d> vertices = {{0, 0, 1}, {2e6, 0, 2}, {3e6, 5, 3}};
  const acad::AcDbObjectId line = civil::addFeatureLine(site, L"Kante", vertices);
  const acad::AcDbObjectId inside = civil::addFeatureLine(site, L"Innen", {{0, 0, 1}, {10, 0, 2}});
  auto run = shift();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 2);
  EXPECT_EQ(run->faultyClasses[L"AeccDbCogoPoint"], 1);
  EXPECT_EQ(run->faultyClasses[L"AeccDbFeatureLine"], 1);
  EXPECT_EQ(stored<civil::AeccDbCogoPoint>(point).easting, 2e6);
  EXPECT_EQ(stored<civil::AeccDbFeatureLine>(line).points, vertices);
  const std::vector<acad::AcGePoint3d> shifted = {{1000, 2000, 1}, {1010, 2000, 2}};
  EXPECT_EQ(stored<civil::AeccDbFeatureLine>(inside).points, shifted);
}

// The walk reaches the bridge only through what the Civil level registered:
// without it the land objects stay where they are, and none counts as failed.
TEST_F(DrawingWalkCivil, WithoutTheBridgeRegisteredLandObjectsStayUncounted) {
  // The document's data is made without the land bridge's part.
  _RegisterShellServices(TDocPartFactory<TLandBridge>{});
  const acad::AcDbObjectId point = cogo({10, 10, 0}, 5.0);
  const std::vector<acad::AcGePoint3d> vertices = {{0, 0, 1}, {10, 0, 2}};
  const acad::AcDbObjectId line = civil::addFeatureLine(site, L"Kante", vertices);
  _SetLandQueries(nullptr);
  auto run = shift();
  const bool walked = run->DoTransModelSpace(document, false, L"");
  _RegisterKernelLayers();
  ASSERT_TRUE(walked);
  EXPECT_EQ(run->faultyCount, 0);
  EXPECT_EQ(stored<civil::AeccDbCogoPoint>(point).easting, 10);
  EXPECT_EQ(stored<civil::AeccDbFeatureLine>(line).points, vertices);
}

}  // namespace
