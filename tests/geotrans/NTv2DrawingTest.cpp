// A drawing of the geometric and annotation kinds, hatches, faces and block
// references exported through the grid BETA2007 of the installation's
// catalogue, on the operator's road: cadhost opens the drawing in
// Gauss-Krüger zone 3, the probe module chooses the grid and exports the
// model into UTM 32, cadhost saves it as DXF, the probe imports it back and
// cadhost saves again. ezdxf audits both files and reads every defining
// point, which must lie within a millimetre of cs2cs with the same grid, and
// of the original after the way back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../elements/SymbolFixture.h"
#include "FixtureDrawing.h"
#include "ProjPeers.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDimension.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/DbVertexPolylines.h"

namespace {

using namespace gttest;

const char* const kGk3Grid =
    "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m +nadgrids=BETA2007.gsb";
// Near 8.3° E, 50° N, inside the grid.
constexpr double kX = 3447000, kY = 5538000;

class NTv2Drawing : public qortest::SymbolTest {
 protected:
  static acad::AcGePoint3d at(double dx, double dy, double z = 0) { return {kX + dx, kY + dy, z}; }
  static acad::AcGePoint2d at2(double dx, double dy) { return {kX + dx, kY + dy}; }

  // Compared entities, each with the reference of the definition it belongs
  // to (null: model space).
  struct Watched {
    acad::AcDbObjectId id, placedBy;
  };
  std::vector<Watched> watched;
  acad::AcDbObjectId watch(acad::AcDbEntity* entity) {
    const acad::AcDbObjectId id = add(entity);
    watched.push_back({id, {}});
    return id;
  }
  template <class D>
  D* dimension(const acad::AcGePoint3d& text) {
    auto* d = new D;
    d->setDimBlockId(addBlock((L"Bema\u00dfung" + std::to_wstring(watched.size())).c_str()));
    d->setTextPosition(text);
    return d;
  }

  void drawFixture() {
    watch(new acad::AcDbLine(at(0, 0, 12.5), at(850, 420, 14)));
    watch(new acad::AcDbPoint(at(-300, 700, 3)));
    watch(new acad::AcDbArc(at(1000, -2000, 7), 250.0, 0.4, 0.4 + 4.7));
    watch(new acad::AcDbEllipse(at(2500, 2500, 1), acad::AcGeVector3d(0, 0, 1), acad::AcGeVector3d(300, 100, 0), 0.5,
                                0.25, 4.0));
    auto* light = new acad::AcDbPolyline();
    for (unsigned i = 0; i < 4; ++i) light->addVertexAt(i, at2(100.0 * i, 50.0 * (i % 2) + 4000), i == 0 ? 0.3 : 0.0);
    light->setElevation(9.0);
    watch(light);
    acad::AcGePoint3dArray vertices;
    for (int i = 0; i < 5; ++i) vertices.append(at(-60.0 * i, 3000 + 40.0 * i * i, 1.5 * i));
    watch(new acad::AcDb3dPolyline(acad::k3dSimplePoly, vertices));
    acad::AcGePoint3dArray control;
    for (int i = 0; i < 4; ++i) control.append(at(-5000 + 300.0 * i, 500.0 * (i % 2), 4));
    acad::AcGeDoubleArray knots, weights;
    for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
    for (double w : {1.0, 0.5, 2.0, 1.0}) weights.append(w);
    watch(new acad::AcDbSpline(3, true, false, false, control, knots, weights));
    watch(new acad::AcDbSolid(at(-100, -100, 2), at(-50, -100, 2), at(-100, -50, 2), at(-50, -50, 2)));

    watch(polylineLoopHatch(at2(1500, 1500)));
    watch(edgeLoopHatch(at2(0, 1200)));
    watch(new acad::AcDbFace(at(700, 700, 1), at(710, 700, 2), at(710, 710, 3), at(700, 710, 4)));

    watch(new acad::AcDbText(at(-50, -250, 1), L"Flur 3"));
    // Centred: its alignment point is the one that moves.
    auto* centred = new acad::AcDbText(at(-80, -250), L"Flurst\u00fcck 12");
    centred->setHorizontalMode(acad::kTextCenter);
    centred->setAlignmentPoint(at(-60, -260));
    watch(centred);
    auto* note = new acad::AcDbMText;
    note->setContents(L"Hinweis\\PGrenzpunkt");
    note->setLocation(at(-300, 40));
    watch(note);
    auto* free = new acad::AcDbLeader;
    free->appendVertex(at(-400, 0)), free->appendVertex(at(-390, 10)), free->appendVertex(at(-370, 10));
    watch(free);
    watch(textMultileader(at(10, 10)));

    auto* aligned = dimension<acad::AcDbAlignedDimension>(at(10, -500));
    aligned->setDimLinePoint(at(5, -490)), aligned->setXLine1Point(at(0, -480)), aligned->setXLine2Point(at(40, -480));
    watch(aligned);
    auto* rotated = dimension<acad::AcDbRotatedDimension>(at(60, -500));
    rotated->setDimLinePoint(at(55, -490)), rotated->setXLine1Point(at(50, -480)),
        rotated->setXLine2Point(at(90, -470));
    watch(rotated);
    auto* radial = dimension<acad::AcDbRadialDimension>(at(200, -500));
    radial->setCenter(at(200, -510)), radial->setChordPoint(at(210, -510));
    watch(radial);

    // A definition placed once moves in place, its reference with it; one
    // placed twice keeps its definition and moves its references.
    const acad::AcDbObjectId once =
        addReference(addBlock(L"Einmal", {new acad::AcDbLine({-5, -5, 0}, {5, 5, 2}), new acad::AcDbPoint({3, -4, 0})}),
                     at(100, 300));
    watched.push_back({once, {}});
    acad::AcDbBlockTableRecord* record = nullptr;
    read<acad::AcDbBlockReference>(once, [&](const acad::AcDbBlockReference& r) {
      ASSERT_EQ(acad::acdbOpenObject(record, r.blockTableRecord(), acad::kForRead), acad::eOk);
    });
    for (auto it = record->newIterator(); !it->done(); it->step()) watched.push_back({it->getEntityId(), once});
    record->close();
    const acad::AcDbObjectId twice =
        addBlock(L"Kreuz", {new acad::AcDbLine({-5, -5, 0}, {5, 5, 0}), new acad::AcDbLine({-5, 5, 0}, {5, -5, 0})});
    watched.push_back({addReference(twice, at(600, 300)), {}});
    watched.push_back({addReference(twice, at(650, 320)), {}});
  }

  // The watched points by key, in the drawing position.
  KeyedPoints pointsNow() const {
    KeyedPoints out;
    for (const Watched& w : watched) {
      const std::string key = pointKey(w.id, w.placedBy);
      out[key] = drawnPoints(w.id, w.placedBy);
      EXPECT_FALSE(out[key].empty()) << key;
    }
    return out;
  }

  // Within a millimetre in x and y, the heights as they were; entities of
  // the definition placed twice are read at each reference and not compared.
  static void expectPoints(const std::string& dxf, const KeyedPoints& want, const KeyedPoints& heights,
                           const char* what) {
    const DxfPoints read = readDxfPoints(dxf);
    EXPECT_EQ(read.auditErrors, 0) << what;
    EXPECT_EQ(read.unread, std::vector<std::string>()) << what;
    const KeyedPoints& got = read.points;
    double worst = 0;
    std::string worstAt;
    for (const auto& [key, points] : want) {
      const auto found = got.find(key);
      ASSERT_NE(found, got.end()) << what << " " << key;
      ASSERT_EQ(found->second.size(), points.size()) << what << " " << key;
      for (size_t i = 0; i < points.size(); ++i) {
        const double d = std::hypot(found->second[i].x - points[i].x, found->second[i].y - points[i].y);
        if (d > worst) worst = d, worstAt = key + " " + std::to_string(i);
        EXPECT_NEAR(found->second[i].z, heights.at(key)[i].z, 1e-4) << what << " " << key << " " << i;
      }
    }
    EXPECT_LT(worst, 0.001) << what << " at " << worstAt;
  }
};

TEST_F(NTv2Drawing, ExportedThroughBeta2007AndBackAgreesWithCs2cs) {
  drawFixture();
  const KeyedPoints originals = pointsNow();
  std::vector<XY> flat;
  for (const auto& [key, points] : originals)
    for (const acad::AcGePoint3d& p : points) flat.push_back({p.x, p.y});
  const std::vector<XY> image = cs2cs(kGk3Grid, kUtm32, flat);
  ASSERT_EQ(image.size(), flat.size());
  KeyedPoints images = originals;
  size_t next = 0;
  for (auto& [key, points] : images)
    for (acad::AcGePoint3d& p : points) p.x = image[next].x, p.y = image[next].y, ++next;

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
                             "save " +
                             out +
                             "\n"
                             "gtProbe importmodel\nexpect GTImportModel 1\n"
                             "gtProbe done\nexpect GeoTransDone ok\n"
                             "save " +
                             back + "\n";
  const qortest::ProgramResult run = runCadhost(script);
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
  // Every watched entity counts once, the definition placed once with them.
  char report[64];
  std::snprintf(report, sizeof report, "%zu von %zu Elementen transformiert.", watched.size(), watched.size());
  EXPECT_NE(run.output.find(report), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Fehlerhaft:"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Unbekannt:"), std::string::npos) << run.output;

  expectPoints(out, images, originals, "exported");
  expectPoints(back, originals, originals, "imported back");
}

}  // namespace
