// View records: the viewport table's "*Active" and named views, their user
// coordinate system and visual style, the copies between the live view and
// "*Active", filing and DXF as ezdxf reads it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbUcsTable.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/DbVisualStyle.h"
#include "platform/acad/Documents.h"
#include "tests/support/RunProgram.h"
#include "BlockSupport.h"
#include "RecordLayouts.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;

AcDbObjectId activeOf(const AcDbDatabase& db) { return detail::findRecord(db.viewportTableId(), L"*Active"); }

// A named view of the drawing, added to its view table.
AcDbObjectId addView(AcDbDatabase& db, const wchar_t* name, const AcGePoint3d& target, const AcGeVector3d& direction,
                     AcGePoint2d center, double width, double height, double twist) {
  AcDbViewTable* views = nullptr;
  EXPECT_EQ(acdbOpenObject(views, db.viewTableId(), kForWrite), eOk);
  auto* view = new AcDbViewTableRecord;
  view->setName(name);
  view->setTarget(target);
  view->setViewDirection(direction);
  view->setCenterPoint(center);
  view->setWidth(width);
  view->setHeight(height);
  view->setViewTwist(twist);
  AcDbObjectId id;
  EXPECT_EQ(views->add(id, view), eOk);
  view->close();
  views->close();
  return id;
}

TEST(ViewRecord, NewDrawingHasActiveViewportAndNoViews) {
  AcDbDatabase db;
  AcDbViewportTable* viewports = nullptr;
  ASSERT_EQ(acdbOpenObject(viewports, db.viewportTableId(), kForRead), eOk);
  AcDbObjectId active;
  EXPECT_EQ(viewports->getAt(L"*ACTIVE", active), eOk);
  viewports->close();
  AcDbViewportTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, active, kForRead), eOk);
  EXPECT_TRUE(record->viewDirection().isEqualTo(AcGeVector3d::kZAxis));
  EXPECT_TRUE(record->visualStyle().isNull()) << "2D wireframe";
  record->close();
  AcDbViewTable* views = nullptr;
  ASSERT_EQ(acdbOpenObject(views, db.viewTableId(), kForRead), eOk);
  EXPECT_TRUE(views->newIterator()->done());
  views->close();
}

// A named view in no database cannot tell its coordinate system (168, or the
// status a test asks for); in a table it can, as "*Active" always can.
TEST(ViewRecord, UcsOfRecordsInAndOutsideTheDatabase) {
  AcDbDatabase db;
  AcDbViewTableRecord outside;
  AcGePoint3d origin;
  AcGeVector3d x, y;
  EXPECT_EQ(static_cast<int>(outside.getUcs(origin, x, y)), 168);
  acadScriptOutsideUcsStatus(eInvalidInput);
  EXPECT_EQ(outside.getUcs(origin, x, y), eInvalidInput);
  acadScriptOutsideUcsStatus(static_cast<ErrorStatus>(168));
  AcDbViewportTableRecord loose;
  EXPECT_EQ(loose.getUcs(origin, x, y), eOk) << "only named views answer so";

  AcDbViewportTableRecord* active = nullptr;
  ASSERT_EQ(acdbOpenObject(active, activeOf(db), kForWrite), eOk);
  EXPECT_EQ(active->setUcs({10, 20, 0}, {1, 1, 0}, {1, 0, 0}), eInvalidInput) << "axes not at right angles";
  EXPECT_EQ(active->setUcs({10, 20, 0}, {0, 2, 0}, {-3, 0, 0}), eOk);
  EXPECT_EQ(active->setUcs(AcDbObjectId::kNull), eOk) << "none named: the world";
  EXPECT_EQ(active->setUcs({10, 20, 0}, {0, 2, 0}, {-3, 0, 0}), eOk);
  EXPECT_EQ(active->setElevation(5), eOk);
  const AcDbObjectId gray = acdbVisualStyleId(&db, L"shades of gray");
  ASSERT_FALSE(gray.isNull());
  EXPECT_EQ(active->setVisualStyle(gray), eOk);
  EXPECT_EQ(active->setVisualStyle(activeOf(db)), eInvalidInput) << "no visual style";
  active->close();

  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(db.writeDrawing()), eOk) << toUtf8(read.lastError());
  ASSERT_EQ(acdbOpenObject(active, activeOf(read), kForRead), eOk);
  ASSERT_EQ(active->getUcs(origin, x, y), eOk);
  EXPECT_TRUE(origin.isEqualTo({10, 20, 0}));
  EXPECT_TRUE(x.isEqualTo(AcGeVector3d::kYAxis));
  EXPECT_TRUE(y.isEqualTo(-AcGeVector3d::kXAxis));
  EXPECT_DOUBLE_EQ(active->elevation(), 5);
  EXPECT_EQ(active->visualStyle(), acdbVisualStyleId(&read, L"Shades of Gray"));
  active->close();
}

// A view record that names a record of the UCS table takes its origin and
// axes; the name is filed, copied with the live view and dropped when the
// record is given axes of its own. Newer records stay proxies.
TEST(ViewRecord, NamedUserCoordinateSystems) {
  AcDbDatabase db;
  auto* north = new AcDbUCSTableRecord;
  north->setOrigin({100, 200, 0});
  EXPECT_EQ(north->setAxes({1, 1, 0}, {1, 0, 0}), eInvalidInput);
  ASSERT_EQ(north->setAxes({0, 2, 0}, {-1, 0, 0}), eOk);
  const AcDbObjectId northId = acadtest::addRecord(db.UCSTableId(), north, L"Nord");
  AcDbDatabase other;
  const AcDbObjectId foreign = acadtest::addRecord(other.UCSTableId(), new AcDbUCSTableRecord, L"Fremd");

  AcDbViewportTableRecord* active = nullptr;
  ASSERT_EQ(acdbOpenObject(active, activeOf(db), kForWrite), eOk);
  EXPECT_EQ(active->setUcs(foreign), eInvalidInput) << "of another drawing";
  EXPECT_EQ(active->setUcs(db.layerZero()), eInvalidInput) << "no coordinate system";
  ASSERT_EQ(active->setUcs(northId), eOk);
  EXPECT_EQ(active->ucsName(), northId);
  AcGePoint3d origin;
  AcGeVector3d x, y;
  ASSERT_EQ(active->getUcs(origin, x, y), eOk);
  EXPECT_TRUE(origin.isEqualTo({100, 200, 0}));
  EXPECT_TRUE(x.isEqualTo(AcGeVector3d::kYAxis));
  active->close();

  AcDbViewTableRecord outside;
  EXPECT_EQ(outside.setUcs(northId), eOk) << "a record in no drawing takes any drawing's";
  EXPECT_EQ(outside.ucsName(), northId);
  EXPECT_EQ(outside.setUcs({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), eOk);
  EXPECT_TRUE(outside.ucsName().isNull()) << "axes of its own name none";

  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(db.writeDrawing()), eOk) << toUtf8(read.lastError());
  ASSERT_EQ(acdbOpenObject(active, activeOf(read), kForRead), eOk);
  EXPECT_EQ(active->ucsName(), detail::findRecord(read.UCSTableId(), L"Nord"));
  EXPECT_FALSE(active->ucsName().isNull());
  MemoryFiler newer(&read, acadtest::newerRecordBytes(*active), kFileFiler);
  active->close();
  AcDbViewportTableRecord newerRecord;
  EXPECT_EQ(newerRecord.dwgInFields(&newer), eMakeMeProxy);

  AcDbUCSTableRecord* ucs = nullptr;
  ASSERT_EQ(acdbOpenObject(ucs, detail::findRecord(read.UCSTableId(), L"Nord"), kForRead), eOk);
  EXPECT_TRUE(ucs->origin().isEqualTo({100, 200, 0}));
  EXPECT_TRUE(ucs->yAxis().isEqualTo(-AcGeVector3d::kXAxis));
  MemoryFiler newerUcs(&read, acadtest::newerRecordBytes(*ucs), kFileFiler);
  ucs->close();
  AcDbUCSTableRecord newerUcsRecord;
  EXPECT_EQ(newerUcsRecord.dwgInFields(&newerUcs), eMakeMeProxy);

  // DXF: the UCS table with the record, "*Active" naming it (345).
  qortest::TempFolder folder;
  const std::string path = folder.file("ucs.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1]); a = d.audit(); print(len(a.errors), len(a.fixes))\n"
      "u = d.ucs.get('Nord')\n"
      "print(u.dxf.origin, u.dxf.xaxis, u.dxf.yaxis)\n"
      "print(d.viewports.get('*Active')[0].dxf.ucs_handle == u.dxf.handle)\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output,
            "0 0\n"
            "(100.0, 200.0, 0.0) (0.0, 1.0, 0.0) (-1.0, 0.0, 0.0)\n"
            "True\n");
  AcDbDatabase fromDxf(false);
  ASSERT_EQ(fromDxf.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(fromDxf.lastError());
  const AcDbObjectId nordAgain = detail::findRecord(fromDxf.UCSTableId(), L"Nord");
  ASSERT_FALSE(nordAgain.isNull());
  ASSERT_EQ(acdbOpenObject(active, activeOf(fromDxf), kForRead), eOk);
  EXPECT_EQ(active->ucsName(), nordAgain);
  active->close();
}

// The live view and "*Active" are apart until the host copies one into the
// other; showing a named view keeps the window's shape.
class LiveView : public ::testing::Test {
 protected:
  void SetUp() override {
    AcApDocManager::instance().closeAll();
    ASSERT_NE(AcApDocManager::instance().newDocument(), nullptr);
    db = acdbHostApplicationServicesWorkingDatabase();
    ASSERT_NE(db, nullptr);
  }
  void TearDown() override { AcApDocManager::instance().closeAll(); }
  AcDbDatabase* db = nullptr;
};

TEST_F(LiveView, CopiesBetweenLiveViewAndActiveRecord) {
  AcDbViewportTableRecord* live = detail::liveView(db);
  live->setCenterPoint({50, 40});
  live->setHeight(80);
  live->setWidth(160);
  AcDbViewportTableRecord* active = nullptr;
  ASSERT_EQ(acdbOpenObject(active, activeOf(*db), kForRead), eOk);
  EXPECT_FALSE(active->centerPoint().isEqualTo({50, 40})) << "not yet copied";
  active->close();
  ASSERT_EQ(acedVports2VportTableRecords(), eOk);
  ASSERT_EQ(acdbOpenObject(active, activeOf(*db), kForWrite), eOk);
  EXPECT_TRUE(active->centerPoint().isEqualTo({50, 40}));
  EXPECT_DOUBLE_EQ(active->height(), 80);
  active->setTarget({1, 2, 3});
  active->close();
  ASSERT_EQ(acedVportTableRecords2Vports(), eOk);
  EXPECT_TRUE(detail::liveView(db)->target().isEqualTo({1, 2, 3}));

  // A view twice as wide as the window's shape: shown whole, the height grows.
  const AcDbObjectId north =
      addView(*db, L"Nord", {100, 200, 0}, {0, -1, 1}, {0, 0}, 400, 50, 0.5);
  AcDbViewTableRecord* view = nullptr;
  ASSERT_EQ(acdbOpenObject(view, north, kForRead), eOk);
  ASSERT_EQ(acedSetCurrentView(view, nullptr), eOk);
  view->close();
  EXPECT_TRUE(live->target().isEqualTo({100, 200, 0}));
  EXPECT_TRUE(live->viewDirection().isEqualTo({0, -1, 1}));
  EXPECT_DOUBLE_EQ(live->viewTwist(), 0.5);
  EXPECT_DOUBLE_EQ(live->width(), 400);
  EXPECT_DOUBLE_EQ(live->height(), 200);
  EXPECT_EQ(acedSetCurrentView(nullptr, nullptr), eInvalidInput);
}

// ezdxf reads "*Active" and a named view as we wrote them; our reader gives
// them back.
TEST(ViewRecord, DxfViewportAndViewRecordsAsEzdxfReadsThem) {
  AcDbDatabase db;
  AcDbViewportTableRecord* active = nullptr;
  ASSERT_EQ(acdbOpenObject(active, activeOf(db), kForWrite), eOk);
  active->setCenterPoint({15, 25});
  active->setHeight(40);
  active->setWidth(60);
  active->setTarget({1, 2, 0});
  active->setViewTwist(AcGe::kPi / 2);
  active->setVisualStyle(acdbVisualStyleId(&db, L"Realistic"));
  active->close();
  addView(db, L"Nord", {100, 200, 0}, {0, -1, 1}, {5, 6}, 400, 50, AcGe::kPi / 6);

  qortest::TempFolder folder;
  const std::string path = folder.file("views.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1]); a = d.audit(); print(len(a.errors), len(a.fixes))\n"
      "v = d.viewports.get('*Active')[0]\n"
      "print(v.dxf.center, v.dxf.height, v.dxf.aspect_ratio, v.dxf.target, round(v.dxf.view_twist, 9))\n"
      "w = d.views.get('Nord')\n"
      "print(w.dxf.center, w.dxf.width, w.dxf.height, w.dxf.direction, w.dxf.target, round(w.dxf.view_twist, 9))\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output,
            "0 0\n"
            "(15.0, 25.0, 0.0) 40.0 1.5 (1.0, 2.0, 0.0) 90.0\n"
            "(5.0, 6.0, 0.0) 400.0 50.0 (0.0, -1.0, 1.0) (100.0, 200.0, 0.0) 30.0\n");

  AcDbDatabase read(false);
  ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
  ASSERT_EQ(acdbOpenObject(active, activeOf(read), kForRead), eOk);
  EXPECT_TRUE(active->centerPoint().isEqualTo({15, 25}));
  EXPECT_DOUBLE_EQ(active->width(), 60);
  EXPECT_NEAR(active->viewTwist(), AcGe::kPi / 2, 1e-12);
  EXPECT_EQ(active->visualStyle(), acdbVisualStyleId(&read, L"Realistic")) << "ezdxf keeps no VPORT style";
  active->close();
  AcDbViewTableRecord* view = nullptr;
  ASSERT_EQ(acdbOpenObject(view, detail::findRecord(read.viewTableId(), L"Nord"), kForRead), eOk);
  EXPECT_DOUBLE_EQ(view->width(), 400);
  EXPECT_TRUE(view->viewDirection().isEqualTo({0, -1, 1}));
  view->close();
}

}  // namespace
