// Layouts and their viewports: the layout manager's current layout and
// TILEMODE, the viewport's scale, annotation scale and clip outline, filing
// and DXF as ezdxf reads it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/acad/AnnotationScale.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLayout.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/HostApplicationServices.h"
#include "platform/acad/HostText.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;

AcDbLayoutManager& manager() { return *acdbHostApplicationServices()->layoutManager(); }

std::wstring blockName(AcDbObjectId block) {
  AcDbBlockTableRecord* record = nullptr;
  if (acdbOpenObject(record, block, kForRead) != eOk) return L"?";
  const std::wstring name = record->name();
  record->close();
  return name;
}

struct LayoutView {
  std::wstring name;
  int tab;
  std::wstring block;
};

LayoutView viewOf(AcDbObjectId id) {
  AcDbLayout* layout = nullptr;
  if (acdbOpenObject(layout, id, kForRead) != eOk) return {L"?", -1, L"?"};
  AcString name;
  layout->getLayoutName(name);
  LayoutView view{name.kwszPtr(), layout->getTabOrder(), blockName(layout->getBlockTableRecordId())};
  layout->close();
  return view;
}

std::wstring activeName(const AcDbDatabase& db, bool allowModel) {
  AcString name;
  if (manager().getActiveLayoutName(name, allowModel, &db) != eOk) return L"-";
  return name.kwszPtr();
}

// A floating viewport on the layout's block.
AcDbObjectId addViewport(AcDbObjectId layoutId, AcGePoint3d center, double width, double height,
                         AcGePoint2d viewCenter, double viewHeight, double twist = 0) {
  AcDbLayout* layout = nullptr;
  EXPECT_EQ(acdbOpenObject(layout, layoutId, kForRead), eOk);
  const AcDbObjectId blockId = layout->getBlockTableRecordId();
  layout->close();
  AcDbBlockTableRecord* block = nullptr;
  EXPECT_EQ(acdbOpenObject(block, blockId, kForWrite), eOk);
  auto* viewport = new AcDbViewport;
  viewport->setCenterPoint(center);
  viewport->setWidth(width);
  viewport->setHeight(height);
  viewport->setViewCenter(viewCenter);
  viewport->setViewHeight(viewHeight);
  viewport->setTwistAngle(twist);
  AcDbObjectId id;
  EXPECT_EQ(block->appendAcDbEntity(id, viewport), eOk);
  viewport->close();
  block->close();
  return id;
}

class Recorder : public AcDbLayoutManagerReactor {
 public:
  void layoutCreated(const wchar_t* name, const AcDbObjectId&) override { events.push_back(L"created " + std::wstring(name)); }
  void layoutSwitched(const wchar_t* name, const AcDbObjectId&) override {
    events.push_back(L"switched " + std::wstring(name));
  }
  std::vector<std::wstring> events;
};

TEST(Layout, NewDrawingHasModelAndOnePaperLayout) {
  AcDbDatabase db;
  EXPECT_EQ(manager().countLayouts(&db), 2);
  const LayoutView model = viewOf(manager().findLayoutNamed(L"model", &db));
  EXPECT_EQ(model.name, L"Model");
  EXPECT_EQ(model.tab, 0);
  EXPECT_EQ(model.block, ACDB_MODEL_SPACE);
  const LayoutView paper = viewOf(manager().findLayoutNamed(L"Layout1", &db));
  EXPECT_EQ(paper.tab, 1);
  EXPECT_EQ(paper.block, ACDB_PAPER_SPACE);
  EXPECT_TRUE(acdbTilemode(&db));
  EXPECT_EQ(activeName(db, true), L"Model");
  EXPECT_EQ(activeName(db, false), L"Layout1") << "the model tab not allowed: the paper layout";
  EXPECT_EQ(manager().getActiveLayoutBTRId(&db), detail::findRecord(db.blockTableId(), ACDB_MODEL_SPACE));
}

// Making a paper layout current renames the blocks so that its block is
// "*Paper_Space", gives it its paper-space viewport and leaves the model tab.
TEST(Layout, CurrentLayoutOwnsPaperSpaceAndSwitchesTilemode) {
  AcDbDatabase db;
  Recorder recorder;
  manager().addReactor(&recorder);
  AcDbObjectId planA, blockA, planB, blockB;
  ASSERT_EQ(manager().createLayout(L"Plan A", planA, blockA, &db), eOk);
  ASSERT_EQ(manager().createLayout(L"Plan B", planB, blockB, &db), eOk);
  AcDbObjectId again, againBlock;
  EXPECT_EQ(manager().createLayout(L"plan b", again, againBlock, &db), eDuplicateKey);
  EXPECT_EQ(manager().createLayout(L"", again, againBlock, &db), eInvalidInput);
  EXPECT_EQ(viewOf(planA).block, L"*Paper_Space0");
  EXPECT_EQ(viewOf(planB).block, L"*Paper_Space1");
  EXPECT_EQ(viewOf(planB).tab, 3) << "behind the last tab";

  ASSERT_EQ(manager().setCurrentLayoutId(planB), eOk);
  EXPECT_FALSE(acdbTilemode(&db));
  EXPECT_EQ(blockName(blockB), ACDB_PAPER_SPACE);
  EXPECT_EQ(viewOf(manager().findLayoutNamed(L"Layout1", &db)).block, L"*Paper_Space1")
      << "the former paper space takes the layout's old block name";
  EXPECT_EQ(activeName(db, true), L"Plan B");
  EXPECT_EQ(manager().getActiveLayoutBTRId(&db), blockB);
  AcDbLayout* layout = nullptr;
  ASSERT_EQ(acdbOpenObject(layout, planB, kForRead), eOk);
  const AcDbObjectIdArray viewports = layout->getViewportArray();
  layout->close();
  ASSERT_EQ(viewports.length(), 1u) << "its paper-space viewport";
  AcDbViewport* sheet = nullptr;
  ASSERT_EQ(acdbOpenObject(sheet, viewports.at(0), kForRead), eOk);
  EXPECT_EQ(sheet->number(), 1);
  EXPECT_DOUBLE_EQ(sheet->width(), 420);
  sheet->close();

  EXPECT_EQ(manager().setCurrentLayoutId(blockB), eInvalidInput) << "a block is no layout";
  EXPECT_FALSE(acdbTilemode(&db));
  ASSERT_EQ(manager().setCurrentLayout(L"Model", &db), eOk);
  EXPECT_TRUE(acdbTilemode(&db));
  EXPECT_EQ(activeName(db, false), L"Plan B") << "the last paper layout stays the paper space";
  ASSERT_EQ(acdbSetTilemode(&db, false), eOk);
  EXPECT_EQ(activeName(db, true), L"Plan B");
  manager().removeReactor(&recorder);
  EXPECT_EQ(recorder.events, (std::vector<std::wstring>{L"created Plan A", L"created Plan B", L"switched Plan B",
                                                        L"switched Model", L"switched Plan B"}));
}

TEST(Layout, ViewportScaleAnnotationScaleAndClipOutline) {
  AcDbDatabase db, other;
  AcDbObjectId planId, blockId;
  ASSERT_EQ(manager().createLayout(L"Plan", planId, blockId, &db), eOk);
  const AcDbObjectId id = addViewport(planId, {150, 100, 0}, 100, 50, {10, 20}, 200);
  AcDbObjectId outline;
  {
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, blockId, kForWrite), eOk);
    auto* line = new AcDbLine({0, 0, 0}, {1, 1, 0});
    block->appendAcDbEntity(outline, line);
    line->close();
    block->close();
  }
  const AcDbObjectId foreign = [&] {
    AcDbBlockTableRecord* block = nullptr;
    acdbOpenObject(block, detail::findRecord(other.blockTableId(), ACDB_MODEL_SPACE), kForWrite);
    auto* line = new AcDbLine({0, 0, 0}, {1, 1, 0});
    AcDbObjectId lineId;
    block->appendAcDbEntity(lineId, line);
    line->close();
    block->close();
    return lineId;
  }();
  AcDbViewport* viewport = nullptr;
  ASSERT_EQ(acdbOpenObject(viewport, id, kForWrite), eOk);
  EXPECT_DOUBLE_EQ(viewport->customScale(), 0.25);
  EXPECT_EQ(viewport->setCustomScale(2), eOk);
  EXPECT_DOUBLE_EQ(viewport->viewHeight(), 25);
  EXPECT_EQ(viewport->setCustomScale(0), eInvalidInput);
  EXPECT_DOUBLE_EQ(viewport->customScale(), 2);

  EXPECT_EQ(viewport->annotationScale(), nullptr);
  AcDbAnnotationScale scale;
  scale.setName(L"1:500 (m)");
  scale.setPaperUnits(1);
  scale.setDrawingUnits(0.5);
  EXPECT_EQ(viewport->setAnnotationScale(&scale), eOk);
  EXPECT_EQ(viewport->setAnnotationScale(nullptr), eInvalidInput);

  EXPECT_EQ(viewport->setNonRectClipEntityId(foreign), eInvalidInput) << "an entity of another drawing";
  EXPECT_EQ(viewport->setNonRectClipEntityId(id), eInvalidInput) << "the viewport itself";
  EXPECT_EQ(viewport->setNonRectClipEntityId(outline), eOk);
  EXPECT_EQ(viewport->setNonRectClipOn(), eOk);
  EXPECT_EQ(viewport->setLocked(), eOk);
  viewport->close();

  // Filed with the drawing, the layouts with them.
  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(db.writeDrawing()), eOk) << toUtf8(read.lastError());
  AcDbObjectId copyId;
  ASSERT_EQ(read.getAcDbObjectId(copyId, false, id.handle()), eOk);
  ASSERT_EQ(acdbOpenObject(viewport, copyId, kForRead), eOk);
  EXPECT_DOUBLE_EQ(viewport->customScale(), 2);
  const std::unique_ptr<AcDbAnnotationScale> copy(viewport->annotationScale());
  ASSERT_NE(copy, nullptr);
  AcString name;
  double drawing = 0;
  copy->getName(name);
  copy->getDrawingUnits(drawing);
  EXPECT_EQ(std::wstring(name.kwszPtr()), L"1:500 (m)");
  EXPECT_DOUBLE_EQ(drawing, 0.5);
  EXPECT_EQ(viewport->nonRectClipEntityId().handle(), outline.handle());
  EXPECT_TRUE(viewport->isNonRectClipOn());
  EXPECT_TRUE(viewport->isLocked());
  viewport->close();
  const LayoutView plan = viewOf(manager().findLayoutNamed(L"Plan", &read));
  EXPECT_EQ(plan.tab, 2);
  EXPECT_EQ(plan.block, L"*Paper_Space0");
}

// ezdxf audits the file clean and reads the layouts in tab order with each
// viewport's frame and view; our reader gives the layouts back.
TEST(Layout, DxfLayoutsAndViewportsAsEzdxfReadsThem) {
  AcDbDatabase db;
  AcDbObjectId lage, lageBlock, detail, detailBlock;
  ASSERT_EQ(manager().createLayout(L"Lageplan", lage, lageBlock, &db), eOk);
  ASSERT_EQ(manager().createLayout(L"Detail", detail, detailBlock, &db), eOk);
  ASSERT_EQ(manager().setCurrentLayoutId(detail), eOk);
  ASSERT_EQ(manager().setCurrentLayoutId(lage), eOk);
  addViewport(lage, {150, 100, 0}, 200, 120, {50, 25}, 60);
  addViewport(detail, {210, 150, 0}, 100, 50, {10, 20}, 25, AcGe::kPi / 6);

  qortest::TempFolder folder;
  const std::string path = folder.file("layouts.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1]); a = d.audit(); print(len(a.errors), len(a.fixes))\n"
      "for n in d.layouts.names_in_taborder():\n"
      "  l = d.layouts.get(n); print(n, l.block_record_name)\n"
      "  for v in l.query('VIEWPORT'): print(' ', v.dxf.center, v.dxf.width, v.dxf.height, v.dxf.view_center_point, "
      "v.dxf.view_height, round(v.dxf.view_twist_angle, 9))\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output,
            "0 0\n"
            "Model *Model_Space\n"
            "Layout1 *Paper_Space1\n"
            "Lageplan *Paper_Space\n"
            "  (210.0, 148.5, 0.0) 420.0 297.0 (210.0, 148.5, 0.0) 297.0 0.0\n"
            "  (150.0, 100.0, 0.0) 200.0 120.0 (50.0, 25.0, 0.0) 60.0 0.0\n"
            "Detail *Paper_Space0\n"
            "  (210.0, 148.5, 0.0) 420.0 297.0 (210.0, 148.5, 0.0) 297.0 0.0\n"
            "  (210.0, 150.0, 0.0) 100.0 50.0 (10.0, 20.0, 0.0) 25.0 30.0\n");

  AcDbDatabase read(false);
  ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
  EXPECT_EQ(manager().countLayouts(&read), 4);
  EXPECT_EQ(viewOf(manager().findLayoutNamed(L"Detail", &read)).block, L"*Paper_Space0");
  AcDbLayout* layout = nullptr;
  ASSERT_EQ(acdbOpenObject(layout, manager().findLayoutNamed(L"Detail", &read), kForRead), eOk);
  EXPECT_EQ(layout->getViewportArray().length(), 2u);
  layout->close();
}

}  // namespace
