// The whole fixture drawing in Gauss-Krüger zone 2: one element of every kind
// the walk moves, near 6.8° E, 50° N. Its defining points are exported into
// zone 3 against cs2cs, through the grid BETA2007 into UTM 32 against cs2cs
// with the same grid and under a six-parameter run (a 30° turn) against cct,
// and come back; cadhost exports the saved drawing through the probe
// module, and ezdxf audits the DXF it writes and reads the same coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "../elements/SymbolFixture.h"
#include "FixtureDrawing.h"
#include "ProjPeers.h"
#include "elements/HatchLoopEdges.h"
#include "elements/Symbols.h"
#include "elements/Text.h"
#include "elements/TextLeader.h"
#include "elements/TextParams.h"
#include "elements/XData.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbDimension.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbShape.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbSpatialFilter.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/DbSurface.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/acad/ge/GeCircArc2d.h"

namespace {

using namespace acad;
using namespace gttest;

const char* const kGk2 = "+proj=tmerc +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 +ellps=bessel +units=m";
const char* const kGk3 = "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m";
constexpr double kX = 2557000, kY = 5538000, kPi = 3.141592653589793;

AcGePoint3d at(double dx, double dy, double z = 0) { return {kX + dx, kY + dy, z}; }
AcGePoint2d at2(double dx, double dy) { return {kX + dx, kY + dy}; }

class FixtureWalk : public qortest::SymbolTest {
 protected:
  // Entities whose points are compared, each with the reference whose
  // insertion point it is drawn at (null: model space).
  struct Watched {
    AcDbObjectId id, placedBy;
    // Compared under the zone change too: not a point near the drawing's
    // origin, thousands of kilometres outside the zone.
    bool inZone = true;
  };
  std::vector<Watched> watched;
  AcDbObjectId watch(AcDbEntity* entity) {
    const AcDbObjectId id = add(entity);
    watched.push_back({id, {}});
    return id;
  }
  AcDbObjectId dimensionBlock() {
    static int n = 0;
    return addBlock((L"Bema\u00dfung" + std::to_wstring(++n)).c_str());
  }
  template <class D>
  D* dimension(std::initializer_list<AcGePoint3d> points) {
    auto* d = new D;
    d->setDimBlockId(dimensionBlock());
    d->setTextPosition(*points.begin());
    return d;
  }
  AcDbObjectId text(const AcGePoint3d& p, bool multiline, const AcGePoint3d* banner) {
    TTextParams params{};
    params.height = 2.5;
    params.charWidth = 2.5 * 0.667;
    params.vertAlign = 3;
    AcDbObjectId id;
    if (multiline) {
      id = _ObjectStoText(0, document, L"Flurst\u00fcck 12", p, {1, 0, 0}, {0, 0, 1}, {}, params, nullptr);
    } else {
      auto* t = new AcDbText(p, L"Flur 3");
      id = add(t);
    }
    if (banner) {
      EXPECT_TRUE(_ObjectSetTextBannerPos(document, id, *banner, true));
    }
    watched.push_back({id, {}});
    return id;
  }
  // A single-use block whose entities are watched at its reference.
  AcDbObjectId singleUse(const wchar_t* name, const AcGePoint3d& p, std::initializer_list<AcDbEntity*> entities) {
    const AcDbObjectId reference = addReference(addBlock(name, entities), p);
    for (AcDbEntity* entity : entities) watched.push_back({entity->objectId(), reference});
    // A reference at the origin stays there; its entities move.
    if (p.x != 0 || p.y != 0) watched.push_back({reference, {}, false});
    return reference;
  }

  // Every kind near the fixture's place.
  void drawFixture() {
    watch(new AcDbLine(at(0, 0, 12.5), at(850, 420, 14)));
    watch(new AcDbPoint(at(-300, 700, 3)));
    auto* light = new AcDbPolyline;
    const double bulges[] = {0.3, 0, -0.7, 0};
    for (unsigned i = 0; i < 4; ++i) light->addVertexAt(i, at2(100.0 * i, 50.0 * (i % 2) + 4000), bulges[i]);
    watch(light);
    AcGePoint3dArray vertices3d;
    for (int i = 0; i < 4; ++i) vertices3d.append(at(-60.0 * i, 3000 + 40.0 * i * i, 1.5 * i));
    watch(new AcDb3dPolyline(k3dSimplePoly, vertices3d));
    for (double sweep : {30.0, 180.0, 270.0})
      watch(new AcDbArc(at(sweep * 10, -2000, 7), 250, 0.4, 0.4 + sweep * kPi / 180));
    watch(new AcDbEllipse(at(2500, 2500, 1), {0, 0, 1}, {300, 100, 0}, 0.5, 0.25, 4.0));
    AcGePoint3dArray fit;
    for (int i = 0; i < 5; ++i) fit.append(at(5000 + 200.0 * i, 100.0 * std::sin(i), 2));
    watch(new AcDbSpline(fit));
    watch(new AcDbSolid(at(-100, -100), at(-50, -100), at(-100, -50), at(-50, -50)));
    watch(new AcDbShape(at(300, -200, 4), 2.5, L"BAUM", 1.2));
    auto* ray = new AcDbRay;
    ray->setBasePoint(at(-800, -800));
    ray->setUnitDir({0.6, 0.8, 0});
    watch(ray);
    auto* xline = new AcDbXline;
    xline->setBasePoint(at(900, -900));
    xline->setUnitDir({1, 0, 0});
    watch(xline);
    auto* surface = new AcDbPlaneSurface;
    {
      AcDbCircle circle(at(-2000, 1000), {0, 0, 1}, 30);
      AcDbVoidPtrArray curves, regions;
      curves.append(&circle);
      EXPECT_EQ(AcDbRegion::createFromCurves(curves, regions), eOk);
      std::unique_ptr<AcDbRegion> region(static_cast<AcDbRegion*>(regions.at(0)));
      EXPECT_EQ(surface->createFromRegion(region.get()), eOk);
    }
    surfaceId = add(surface);

    // Hatches: polyline loops with bulges and a hole, an edge loop, one circle,
    // an associative one on a polyline that moves.
    watch(polylineLoopHatch(at2(1500, 1500)));
    watch(edgeLoopHatch(at2(0, 1200)));
    auto* round = new AcDbHatch;
    round->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    {
      AcGeVoidPointerArray curves;
      AcGeIntArray types;
      curves.append(new AcGeCircArc2d(at2(-1200, 200), 15)), types.append(kHatchEdgeCircArc);
      round->appendLoop(AcDbHatch::kExternal, curves, types);
      delete static_cast<AcGeCurve2d*>(curves[0]);
    }
    watch(round);
    auto* boundary = new AcDbPolyline;
    for (unsigned i = 0; i < 4; ++i) boundary->addVertexAt(i, at2(-600 + 30.0 * (i % 3 != 0), 900 + 20.0 * (i / 2)));
    boundary->setClosed(true);
    const AcDbObjectId boundaryId = watch(boundary);
    auto* associative = new AcDbHatch;
    associative->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    const AcDbObjectId associativeId = watch(associative);
    {
      AcDbHatch* open = nullptr;
      EXPECT_EQ(acdbOpenObject(open, associativeId, kForWrite), eOk);
      open->setAssociative(true);
      AcDbObjectIdArray ids;
      ids.append(boundaryId);
      EXPECT_EQ(open->appendLoop(AcDbHatch::kExternal, ids), eOk);
      open->close();
    }
    watch(new AcDbFace(at(700, 700, 1), at(710, 700, 2), at(710, 710, 3), at(700, 710, 4)));
    watch(new AcDbTrace(at(720, 700), at(724, 700), at(720, 701), at(724, 701)));

    // The nine dimensions.
    auto* aligned = dimension<AcDbAlignedDimension>({at(10, -500)});
    aligned->setDimLinePoint(at(5, -490)), aligned->setXLine1Point(at(0, -480)), aligned->setXLine2Point(at(40, -480));
    aligned->setDimBlockPosition({5, 7, 0});
    alignedAt57 = watch(aligned);
    auto* alignedZero = dimension<AcDbAlignedDimension>({at(10, -520)});
    alignedZero->setDimLinePoint(at(5, -510)), alignedZero->setXLine1Point(at(0, -515)),
        alignedZero->setXLine2Point(at(40, -515));
    alignedAtZero = watch(alignedZero);
    auto* rotated = dimension<AcDbRotatedDimension>({at(60, -500)});
    rotated->setDimLinePoint(at(55, -490)), rotated->setXLine1Point(at(50, -480)),
        rotated->setXLine2Point(at(90, -470));
    watch(rotated);
    auto* arcDim = dimension<AcDbArcDimension>({at(120, -500)});
    arcDim->setCenterPoint(at(120, -520)), arcDim->setArcPoint(at(120, -505)), arcDim->setXLine1Point(at(135, -520));
    arcDim->setXLine2Point(at(105, -520)), arcDim->setLeader1Point(at(121, -501)),
        arcDim->setLeader2Point(at(122, -502));
    watch(arcDim);
    auto* diametric = dimension<AcDbDiametricDimension>({at(160, -500)});
    diametric->setFarChordPoint(at(150, -510)), diametric->setChordPoint(at(170, -510));
    watch(diametric);
    auto* radial = dimension<AcDbRadialDimension>({at(200, -500)});
    radial->setCenter(at(200, -510)), radial->setChordPoint(at(210, -510));
    watch(radial);
    auto* large = dimension<AcDbRadialDimensionLarge>({at(240, -500)});
    large->setCenter(at(240, -600)), large->setChordPoint(at(250, -510)), large->setJogPoint(at(245, -520));
    large->setOverrideCenter(at(242, -530));
    watch(large);
    auto* ordinate = dimension<AcDbOrdinateDimension>({at(280, -500)});
    ordinate->setDefiningPoint(at(280, -510)), ordinate->setLeaderEndPoint(at(280, -490));
    ordinateId = watch(ordinate);
    auto* three = dimension<AcDb3PointAngularDimension>({at(320, -500)});
    three->setCenterPoint(at(320, -520)), three->setArcPoint(at(325, -510)), three->setXLine1Point(at(330, -520));
    three->setXLine2Point(at(320, -510));
    watch(three);
    auto* two = dimension<AcDb2LineAngularDimension>({at(360, -500)});
    two->setXLine1Start(at(360, -520)), two->setXLine1End(at(380, -520)), two->setXLine2Start(at(360, -519));
    two->setXLine2End(at(375, -505)), two->setArcPoint(at(372, -512));
    watch(two);

    // Texts with and without banners, leaders, multileaders.
    const AcGePoint3d bannerB = at(-160, -40);
    text(at(-50, -50), false, nullptr);
    text(at(-150, -50), true, &bannerB);
    text(at(-250, -50), true, nullptr);
    auto* free = new AcDbLeader;
    free->appendVertex(at(-400, 0)), free->appendVertex(at(-390, 10)), free->appendVertex(at(-370, 10));
    watch(free);
    auto* note = new AcDbMText;
    note->setContents(L"Hinweis");
    note->setLocation(at(-300, 40));
    const AcDbObjectId noteId = watch(note);
    auto* annotated = new AcDbLeader;
    annotated->appendVertex(at(-320, 20)), annotated->appendVertex(at(-302, 38));
    const AcDbObjectId annotatedId = add(annotated);
    {
      AcDbLeader* l = nullptr;
      EXPECT_EQ(acdbOpenObject(l, annotatedId, kForWrite), eOk);
      EXPECT_EQ(l->attachAnnotation(noteId), eOk);
      l->close();
    }
    watch(textMultileader(at(10, 10)));
    auto* blockLeader = new AcDbMLeader;
    blockLeader->setBlockContentId(addBlock(L"Pfeil", {new AcDbCircle({0, 0, 0}, {0, 0, 1}, 1)}));
    blockLeader->setBlockPosition(at(80, 30));
    {
      int index = 0;
      blockLeader->addLeaderLine(at(60, 10), index);
      blockLeader->addLeaderLineVertex(index, at(78, 30));
    }
    watch(blockLeader);

    // Blocks: single-use at (0, 0) and at (100, 200); one used twice,
    // symmetric about its box centre, one turned; a clipped reference; the
    // survey-point symbol with its coordinate attributes, one invisible.
    singleUse(L"AmUrsprung", {0, 0, 0}, {new AcDbLine(at(-900, -100), at(-880, -90))});
    singleUse(L"Versetzt", {100, 200, 0}, {new AcDbLine(at(-1000, -300), at(-980, -290))});
    const AcDbObjectId twice =
        addBlock(L"Kreuz", {new AcDbLine({-5, -5, 0}, {5, 5, 0}), new AcDbLine({-5, 5, 0}, {5, -5, 0})});
    watched.push_back({addReference(twice, at(600, 300)), {}});
    watched.push_back({addReference(twice, at(650, 320)), {}});
    const AcDbObjectId clipped = addReference(addBlock(L"Plan", {new AcDbLine({0, 0, 0}, {50, 50, 0})}), at(800, 300));
    AcGePoint2dArray corners;
    corners.append(at2(805, 305)), corners.append(at2(840, 330));
    addClip(clipped, corners, 0, AcDbSpatialFilter::kInfiniteDepth, -AcDbSpatialFilter::kInfiniteDepth);
    watched.push_back({clipped, {}});
    const AcDbObjectId surveyBlock = addBlock(L"XVUPKT", {new AcDbCircle({0, 0, 0}, {0, 0, 1}, 0.5)});
    survey =
        addReference(surveyBlock, at(900, 300), {{L"X_H", L"2557900.000"}, {L"Y_R", L"5538300.000"}, {L"PNR", L"17"}});
    watched.push_back({survey, {}});
    {
      AcDbObjectIdArray ids;
      read<AcDbEntity>(survey, [&](const AcDbEntity& e) { _ObjectGetSymbolAttributsEnt(&e, ids); });
      // An invisible attribute has nothing to show and is left as it is.
      for (const AcDbObjectId& id : ids) {
        AcDbAttribute* a = nullptr;
        EXPECT_EQ(acdbOpenObject(a, id, kForWrite), eOk);
        if (a->tag() == L"PNR")
          a->setInvisible(true);
        else
          watched.push_back({id, {}});
        a->close();
      }
    }
  }

  // The watched points in order; entities inside a definition at the drawing
  // position their reference gives them.
  std::vector<XY> pointsNow(bool inZoneOnly) {
    std::vector<XY> out;
    for (const Watched& w : watched) {
      if (inZoneOnly && !w.inZone) continue;
      for (const AcGePoint3d& p : drawnPoints(w.id, w.placedBy)) out.push_back({p.x, p.y});
    }
    return out;
  }
  // The points that stay: the reference at (0, 0), the aligned dimension's
  // zero block position, the ordinate's origin.
  void expectZerosKept() {
    read<AcDbAlignedDimension>(
        alignedAtZero, [](const AcDbAlignedDimension& d) { EXPECT_EQ(d.dimBlockPosition(), AcGePoint3d(0, 0, 0)); });
    read<AcDbOrdinateDimension>(ordinateId,
                                [](const AcDbOrdinateDimension& d) { EXPECT_EQ(d.origin(), AcGePoint3d(0, 0, 0)); });
  }
  void expectAgree(const std::vector<XY>& got, const std::vector<XY>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    double worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      const double d = std::hypot(got[i].x - want[i].x, got[i].y - want[i].y);
      if (d > worst) worst = d, at = i;
    }
    EXPECT_LT(worst, 0.001) << what << ": point " << at << " of " << got.size() << std::fixed << " got " << got[at].x
                            << " " << got[at].y << " want " << want[at].x << " " << want[at].y;
  }
  // Faulty: the elements the run cannot move, each way.
  void runBothWays(TGeoTrans& run, const std::vector<XY>& before, const std::vector<XY>& image, bool inZoneOnly,
                   int faulty = 0) {
    clearPrinted();
    ASSERT_TRUE(run.DoTransModelSpace(document, false, L"_GTExportModel"));
    EXPECT_EQ(run.faultyCount, faulty) << printed();
    EXPECT_EQ(run.GetUnhandledCount(), 0) << printed();
    EXPECT_EQ(printed().find(L"Fehlerhaft:") != std::wstring::npos, faulty > 0) << printed();
    expectAgree(pointsNow(inZoneOnly), image, "export");
    expectZerosKept();
    ASSERT_TRUE(run.DoTransModelSpace(document, true, L"_GTImportModel"));
    EXPECT_EQ(run.faultyCount, faulty) << printed();
    expectAgree(pointsNow(inZoneOnly), before, "import");
    expectZerosKept();
  }

  AcDbObjectId surfaceId, alignedAt57, alignedAtZero, ordinateId, survey;
};

TEST_F(FixtureWalk, TheZoneChangeAgreesWithCs2csAndComesBack) {
  drawFixture();
  const std::vector<XY> before = pointsNow(true);
  const std::vector<XY> image = cs2cs(kGk2, kGk3, before);
  std::unique_ptr<TGeoTrans> run(CreateGeoTrans(document, gtProjConv, qorString()));
  ASSERT_TRUE(SetProjUmfParams(run.get(), 31466, 31467));
  AcDbExtents surfaceBefore, surfaceAfter;
  read<AcDbPlaneSurface>(surfaceId, [&](const AcDbPlaneSurface& e) { e.getGeomExtents(surfaceBefore); });
  runBothWays(*run, before, image, true);
  // A surface is left as it is and counts as transformed.
  read<AcDbPlaneSurface>(surfaceId, [&](const AcDbPlaneSurface& e) { e.getGeomExtents(surfaceAfter); });
  EXPECT_EQ(surfaceAfter.minPoint(), surfaceBefore.minPoint());
  EXPECT_EQ(surfaceAfter.maxPoint(), surfaceBefore.maxPoint());
  // The reference near the origin lands on the run's own image of where it
  // is (the engine departs from cs2cs that far outside the zone).
  for (const Watched& w : watched) {
    if (w.inZone) continue;
    AcGePoint3d placed;
    read<AcDbBlockReference>(w.id, [&](const AcDbBlockReference& r) { placed = r.position(); });
    ASSERT_TRUE(run->TransformPoint(placed, false));
    ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
    read<AcDbBlockReference>(w.id, [&](const AcDbBlockReference& r) { EXPECT_EQ(r.position(), placed); });
  }
}

TEST_F(FixtureWalk, ASixParameterTurnOfThirtyDegreesAgreesWithCctAndComesBack) {
  drawFixture();
  const std::vector<XY> before = pointsNow(false);
  const std::vector<XY> image = cct(affinePipeline(1000, -500, 30), before);
  auto run = sixParamRun(document, 1000, -500, 1, 30);
  runBothWays(*run, before, image, false);
  // The references of the block used twice turned with the transformation.
  for (const Watched& w : watched) {
    read<AcDbEntity>(w.id, [&](const AcDbEntity& e) {
      const auto* reference = AcDbBlockReference::cast(const_cast<AcDbEntity*>(&e));
      if (reference) {
        EXPECT_NEAR(std::remainder(reference->rotation(), 2 * kPi), 0, 1e-9) << "back after the import";
      }
    });
  }
}

// The shipped grid BETA2007 from zone 2 into UTM 32 against cs2cs with the
// same grid. The reference near the drawing's origin lies outside the grid
// and stays, faulty; its definition's entities, inside, move all the same.
TEST_F(FixtureWalk, TheGridBeta2007AgreesWithCs2csAndComesBack) {
  drawFixture();
  const std::vector<XY> before = pointsNow(true);
  const std::vector<XY> image = cs2cs(std::string(kGk2) + " +nadgrids=BETA2007.gsb", kUtm32, before);
  std::unique_ptr<TGeoTrans> run(CreateGeoTrans(document, gtNTv2, NTV2_TREE_DIR));
  ASSERT_TRUE(run->SetNTv2System(run->FindNTv2Country("DE"), run->FindNTv2CountryPartItem("DE", "BETA2007"),
                                 run->FindNTv2CountryPartTable("DE", "BETA2007", "BETA2007"), 31466, 25832))
      << run->lastError.GetNarrow();
  runBothWays(*run, before, image, true, 1);
  EXPECT_NE(printed().find(L"AcDbBlockReference: 1"), std::wstring::npos) << printed();
  for (const Watched& w : watched)
    if (!w.inZone)
      read<AcDbBlockReference>(w.id,
                               [&](const AcDbBlockReference& r) { EXPECT_EQ(r.position(), AcGePoint3d(100, 200, 0)); });
}

// The operator's road: cadhost opens the saved fixture, the probe module
// exports it into zone 3, cadhost saves it as DXF; ezdxf audits it and reads
// every defining point where the walk put it in this process.
TEST_F(FixtureWalk, TheProbeExportsTheFixtureAndEzdxfReadsTheSameCoordinates) {
  drawFixture();
  qortest::TempFolder folder;
  const std::string plan = folder.file("mixed-gk2.dwg"), out = folder.file("mixed-gk3.dxf");
  ASSERT_EQ(db->saveAs(fromUtf8(plan).c_str()), eOk);
  std::unique_ptr<TGeoTrans> run(CreateGeoTrans(document, gtProjConv, qorString()));
  ASSERT_TRUE(SetProjUmfParams(run.get(), 31466, 31467));
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  const int count = run->elementCount;

  const std::string script = std::string("load ") + KERNEL_PATH + "\nopen " + plan + "\nload " + GTPROBE_PATH +
                             "\ngtProbe init 5 \"\"\nexpect GeoTransInit ok\n"
                             "gtProbe projumf 31466 31467\nexpect GTSetProjUmfParams 1\n"
                             "gtProbe exportmodel\nexpect GTExportModel 1\n"
                             "gtProbe done\nexpect GeoTransDone ok\n"
                             "save " +
                             out + "\n";
  const qortest::ProgramResult host = runCadhost(script);
  ASSERT_EQ(host.exitCode, 0) << host.errors << host.output;
  char report[64];
  std::snprintf(report, sizeof report, "%d von %d Elementen transformiert.", count, count);
  EXPECT_NE(host.output.find(report), std::string::npos) << host.output;
  EXPECT_EQ(host.output.find("Fehlerhaft:"), std::string::npos) << host.output;
  EXPECT_EQ(host.output.find("Unbekannt:"), std::string::npos) << host.output;

  // Every defining point ezdxf reads, by handle, where the walk put it here.
  const DxfPoints file = readDxfPoints(out);
  EXPECT_EQ(file.auditErrors, 0);
  for (const Watched& w : watched) {
    const std::string key = pointKey(w.id, w.placedBy);
    std::vector<AcGePoint3d> want = drawnPoints(w.id, w.placedBy);
    // The file holds the host's insertion point of a text, not the position
    // and banner the kernel keeps in its entry, and a reference's clip in
    // its dictionary.
    read<AcDbEntity>(w.id, [&](const AcDbEntity& e) {
      if (const auto* text = AcDbMText::cast(const_cast<AcDbEntity*>(&e)); text && HasqorXDataEnt(text))
        want = {text->location()};
      else if (AcDbBlockReference::cast(const_cast<AcDbEntity*>(&e)))
        want.resize(1);
    });
    if (want.empty()) continue;
    const auto found = file.points.find(key);
    ASSERT_NE(found, file.points.end()) << key;
    ASSERT_EQ(found->second.size(), want.size()) << key;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(found->second[i].x, want[i].x, 0.001) << key << " " << i;
      EXPECT_NEAR(found->second[i].y, want[i].y, 0.001) << key << " " << i;
    }
  }
}

}  // namespace
