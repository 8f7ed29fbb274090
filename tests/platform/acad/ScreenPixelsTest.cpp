// The window's pixels: where a world point lands, the graphics view's
// snapshot and the screen shot, both drawn by the software renderer, in the
// model tab and on a paper layout's sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/acad/AdsResult.h"
#include "platform/acad/BlockSupport.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbLayout.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/GsView.h"
#include "platform/acad/HostApplicationServices.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/HostViewWindow.h"
#include "platform/acad/ResBuf.h"

namespace {

using namespace acad;
using acadtest::addRecord;
using acadtest::appendTo;

// Pixels as the host's bytes read them, blue in the low byte.
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
  uint32_t at(long x, long y) const {
    const uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  bool operator==(const Picture&) const = default;
};

Picture screenShot(int viewport) {
  Picture picture;
  AcGsScreenShot* shot = acgsGetScreenShot(viewport);
  if (!shot) return picture;
  int depth = 0;
  shot->getSize(picture.width, picture.height, depth);
  EXPECT_EQ(depth, 32);
  for (int row = 0; row < picture.height; ++row) {
    const auto* line = static_cast<const uint8_t*>(shot->getScanline(0, row));
    picture.bytes.insert(picture.bytes.end(), line, line + picture.width * 4);
  }
  shot->release();
  return picture;
}

Picture snapshot(AcGsView* view, int width, int height, AcGsDCPoint offset = {}) {
  Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  EXPECT_TRUE(view->getSnapShot(picture.bytes.data(), width, height, offset));
  return picture;
}

AcGsDCPoint pixelOf(const AcGePoint3d& point, int viewport = 2) {
  AcGsDCPoint pixel{-1, -1};
  EXPECT_TRUE(acedCoordFromWorldToPixel(viewport, point, pixel));
  return pixel;
}

AcGsKernelDescriptor drawingKernel() {
  AcGsKernelDescriptor descriptor;
  descriptor.addRequirement(AcGsKernelDescriptor::kDrawing);
  return descriptor;
}

// A window of 200 x 100 pixels on the model from (0, 0) to (100, 50): half a
// unit per pixel, so a quarter-unit point lies in the middle of its pixel.
// Model space on black.
class ScreenPixels : public ::testing::Test {
 public:
  void SetUp() override {
    AcApDocManager::instance().closeAll();
    ASSERT_NE(AcApDocManager::instance().newDocument(), nullptr);
    db = acdbHostApplicationServicesWorkingDatabase();
    AcColorSettings colors;
    colors.dwGfxModelBkColor = 0;
    colors.dwGfxLayoutBkColor = 0x00FFFFFF;
    acadSetCurrentColors(colors);
    ASSERT_EQ(acadSetScreenSize(db, 200, 100), eOk);
    showWindow({50, 25}, 50, 0);
    modelSpace = detail::findRecord(db->blockTableId(), ACDB_MODEL_SPACE);
  }
  void TearDown() override {
    acadScriptGraphicsViews(true);
    acadScriptScreenShots(true);
    AcApDocManager::instance().closeAll();
  }
  static void showWindow(const AcGePoint2d& middle, double height, double twist) {
    AcDbViewTableRecord view;
    view.setTarget({middle.x, middle.y, 0});
    view.setCenterPoint({0, 0});
    view.setHeight(height);
    view.setWidth(height * 2);
    view.setViewTwist(twist);
    ASSERT_EQ(acedSetCurrentView(&view, nullptr), eOk);
  }
  AcDbObjectId add(AcDbEntity* entity, uint16_t color = 1) {
    entity->setColorIndex(color);
    return appendTo(modelSpace, entity);
  }
  AcDbDatabase* db = nullptr;
  AcDbObjectId modelSpace;
};

TEST_F(ScreenPixels, WorldToPixelOfTheCurrentView) {
  const struct {
    AcGePoint3d world;
    long x, y;
  } cases[] = {
      {{50, 25, 0}, 100, 50},    {{10.2, 40.3, 0}, 20, 19}, {{0, 0, 0}, 0, 100},
      {{99.9, 0.1, 0}, 199, 99}, {{-3, 10, 0}, -6, 80},     {{25, 25, 7}, 50, 50},
  };
  for (const auto& c : cases) {
    const AcGsDCPoint pixel = pixelOf(c.world);
    EXPECT_EQ(pixel.x, c.x) << c.world.x << "," << c.world.y;
    EXPECT_EQ(pixel.y, c.y) << c.world.x << "," << c.world.y;
  }
  // Twisted a quarter turn counter-clockwise, world north points right.
  showWindow({50, 25}, 50, M_PI / 2);
  EXPECT_EQ(pixelOf({50, 30.2, 0}).x, 110);
  EXPECT_EQ(pixelOf({50, 30.2, 0}).y, 50);

  AcGsDCPoint pixel;
  EXPECT_FALSE(acedCoordFromWorldToPixel(1, {0, 0, 0}, pixel)) << "no sheet in the model tab";
  EXPECT_FALSE(acedCoordFromWorldToPixel(3, {0, 0, 0}, pixel)) << "one model viewport";
  AcApDocManager::instance().closeAll();
  EXPECT_FALSE(acedCoordFromWorldToPixel(2, {0, 0, 0}, pixel)) << "no drawing";
}

TEST_F(ScreenPixels, LineLandsOnTheRowAndColumnsOfTheConversion) {
  const AcGePoint3d start{10.2, 30.1, 0}, end{80.7, 30.1, 0};
  add(new AcDbLine(start, end));
  const Picture shot = screenShot(2);
  ASSERT_EQ(shot.width, 200);
  ASSERT_EQ(shot.height, 100);
  const AcGsDCPoint first = pixelOf(start), last = pixelOf(end);
  ASSERT_EQ(first.y, last.y);
  for (long x = 0; x < shot.width; ++x) {
    EXPECT_EQ(shot.at(x, first.y), x >= first.x && x <= last.x ? kRed : kBlack) << "column " << x;
    EXPECT_EQ(shot.at(x, first.y - 1), kBlack) << "column " << x;
    EXPECT_EQ(shot.at(x, first.y + 1), kBlack) << "column " << x;
  }
}

// The same drawing and window give the same pixels, through either road;
// a snapshot from an offset is that part of the view, background beyond it.
TEST_F(ScreenPixels, SamePixelsTwiceAndThroughBothRoads) {
  add(new AcDbCircle({40, 20, 0}, 12));
  add(new AcDbLine({0, 0, 0}, {100, 50, 0}), 3);
  const Picture once = screenShot(2), twice = screenShot(2);
  ASSERT_EQ(once.width, 200);
  EXPECT_TRUE(once == twice);
  AcGsView* view = acgsObtainAcGsView(2, drawingKernel());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(snapshot(view, 200, 100) == once);
  EXPECT_TRUE(snapshot(view, 200, 100) == snapshot(view, 200, 100));

  const Picture part = snapshot(view, 30, 20, {190, 10});
  for (long y = 0; y < 20; ++y)
    for (long x = 0; x < 30; ++x) EXPECT_EQ(part.at(x, y), x < 10 ? once.at(190 + x, 10 + y) : kBlack);
  std::vector<uint8_t> none(4);
  EXPECT_FALSE(view->getSnapShot(none.data(), 0, 1));
  EXPECT_FALSE(view->getSnapShot(nullptr, 1, 1));
}

TEST_F(ScreenPixels, GraphicsViewsAndScreenShotsAreOfferedAsScripted) {
  EXPECT_NE(acgsObtainAcGsView(2, drawingKernel()), nullptr);
  EXPECT_EQ(acgsObtainAcGsView(2, drawingKernel()), acgsObtainAcGsView(2, drawingKernel())) << "the host's own";
  AcGsKernelDescriptor other = drawingKernel();
  other.addRequirement(0x1234);
  EXPECT_EQ(acgsObtainAcGsView(2, other), nullptr) << "a kernel the host lacks";
  EXPECT_EQ(acgsObtainAcGsView(5, drawingKernel()), nullptr);
  acadScriptGraphicsViews(false);
  EXPECT_EQ(acgsObtainAcGsView(2, drawingKernel()), nullptr);
  EXPECT_EQ(screenShot(2).width, 200) << "screen shots stay";
  acadScriptScreenShots(false);
  EXPECT_EQ(acgsGetScreenShot(2), nullptr);
  acadScriptScreenShots(true);
  EXPECT_EQ(acgsGetScreenShot(4), nullptr);
}

// Each kind lights the pixels the conversion gives for points on it and
// leaves others dark. Coordinates at quarter units lie in pixel middles.
TEST_F(ScreenPixels, EachPrimitiveSetsItsPixels) {
  auto square = [](double low, double high) {
    AcGePoint2dArray corners;
    for (const AcGePoint2d& p :
         {AcGePoint2d{low, low}, AcGePoint2d{high, low}, AcGePoint2d{high, high}, AcGePoint2d{low, high}})
      corners.append(p);
    return corners;
  };
  AcDbObjectId hidden = addRecord(db->layerTableId(), new AcDbLayerTableRecord, L"Aus");
  {
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, hidden, kForWrite), eOk);
    layer->setIsOff(true);
    layer->close();
  }
  AcDbObjectId green = addRecord(db->layerTableId(), new AcDbLayerTableRecord, L"Gruen");
  {
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, green, kForWrite), eOk);
    AcCmColor color;
    color.setColorIndex(3);
    layer->setColor(color);
    layer->close();
  }
  auto hatch = [&](bool island) {
    auto* h = new AcDbHatch;
    h->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    h->appendLoop(AcDbHatch::kExternal, square(10.25, 30.25), {});
    if (island) h->appendLoop(AcDbHatch::kDefault, square(15.25, 25.25), {});
    return h;
  };
  const struct Case {
    const char* kind;
    std::function<void(ScreenPixels&)> add;
    std::vector<AcGePoint3d> lit, dark;
    uint32_t color = kRed;
  } cases[] = {
      {"line",
       [](ScreenPixels& t) {
         t.add(new AcDbLine({10.25, 10.25, 0}, {30.25, 20.25, 0}));
       },
       {{10.25, 10.25, 0}, {20.25, 15.25, 0}, {30.25, 20.25, 0}},
       {{20.25, 20.25, 0}}},
      {"arc",
       [](ScreenPixels& t) {
         t.add(new AcDbArc({50.25, 25.25, 0}, 10, 0, M_PI));
       },
       {{60.25, 25.25, 0}, {50.25, 35.25, 0}, {40.25, 25.25, 0}},
       {{50.25, 15.25, 0}, {50.25, 25.25, 0}}},
      {"circle",
       [](ScreenPixels& t) {
         t.add(new AcDbCircle({50.25, 25.25, 0}, 10));
       },
       {{60.25, 25.25, 0}, {50.25, 35.25, 0}, {40.25, 25.25, 0}, {50.25, 15.25, 0}},
       {{50.25, 25.25, 0}}},
      {"polyline",
       [&](ScreenPixels& t) {
         auto* p = new AcDbPolyline;
         const AcGePoint2dArray corners = square(10.25, 30.25);
         for (int i = 0; i < corners.length(); ++i) p->addVertexAt(i, corners.at(i));
         p->setClosed(true);
         t.add(p);
       },
       {{10.25, 10.25, 0}, {30.25, 30.25, 0}, {10.25, 20.25, 0}},
       {{20.25, 20.25, 0}}},
      {"point",
       [](ScreenPixels& t) {
         t.add(new AcDbPoint({70.25, 40.25, 0}));
       },
       {{70.25, 40.25, 0}},
       {{70.75, 40.25, 0}, {70.25, 40.75, 0}}},
      {"solid fill",
       [&](ScreenPixels& t) { t.add(hatch(false)); },
       {{20.25, 20.25, 0}, {10.25, 10.25, 0}, {30.25, 30.25, 0}},
       {{35.25, 20.25, 0}}},
      {"solid fill with island",
       [&](ScreenPixels& t) { t.add(hatch(true)); },
       {{12.25, 20.25, 0}, {15.25, 20.25, 0}},
       {{20.25, 20.25, 0}}},
      {"trace",
       [](ScreenPixels& t) {
         t.add(new AcDbTrace({10.25, 10.25, 0}, {30.25, 10.25, 0}, {10.25, 30.25, 0}, {30.25, 30.25, 0}));
       },
       {{20.25, 20.25, 0}, {29.25, 11.25, 0}},
       {{35.25, 20.25, 0}}},
      {"block reference",
       [](ScreenPixels& t) {
         auto* record = new AcDbBlockTableRecord;
         const AcDbObjectId block = addRecord(t.db->blockTableId(), record, L"Schieber");
         auto* line = new AcDbLine({0, 0, 0}, {10, 0, 0});
         line->setColorIndex(0);  // by block
         appendTo(block, line);
         auto* reference = new AcDbBlockReference({20.25, 20.25, 0}, block);
         reference->setScale(2);
         t.add(reference);
       },
       {{20.25, 20.25, 0}, {30.25, 20.25, 0}, {40.25, 20.25, 0}},
       {{20.25, 21.25, 0}}},
      {"layer off",
       [&](ScreenPixels& t) {
         auto* line = new AcDbLine({10.25, 10.25, 0}, {30.25, 10.25, 0});
         line->setLayer(hidden);
         t.add(line);
       },
       {},
       {{10.25, 10.25, 0}, {20.25, 10.25, 0}}},
      {"by layer",
       [&](ScreenPixels& t) {
         auto* line = new AcDbLine({10.25, 10.25, 0}, {30.25, 10.25, 0});
         line->setLayer(green);
         t.add(line, 256);
       },
       {{10.25, 10.25, 0}, {20.25, 10.25, 0}},
       {},
       kGreen},
      {"foreground",
       [](ScreenPixels& t) {
         t.add(new AcDbLine({10.25, 10.25, 0}, {30.25, 10.25, 0}), 7);
       },
       {{20.25, 10.25, 0}},
       {},
       kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    for (const AcDbObjectId& id : acadtest::entitiesOf(modelSpace)) {
      AcDbEntity* entity = nullptr;
      ASSERT_EQ(acdbOpenObject(entity, id, kForWrite), eOk);
      entity->erase();
      entity->close();
    }
    c.add(*this);
    const Picture shot = screenShot(2);
    for (const AcGePoint3d& p : c.lit) {
      const AcGsDCPoint pixel = pixelOf(p);
      EXPECT_EQ(shot.at(pixel.x, pixel.y), c.color) << "lit " << p.x << "," << p.y;
    }
    for (const AcGePoint3d& p : c.dark) {
      const AcGsDCPoint pixel = pixelOf(p);
      EXPECT_EQ(shot.at(pixel.x, pixel.y), kBlack) << "dark " << p.x << "," << p.y;
    }
  }
}

TEST_F(ScreenPixels, SolidsAreOutlinedWithoutFillMode) {
  auto* trace = new AcDbTrace({10.25, 10.25, 0}, {30.25, 10.25, 0}, {10.25, 30.25, 0}, {30.25, 30.25, 0});
  add(trace);
  ASSERT_EQ(acdbSetFillmode(db, false), eOk);
  const Picture shot = screenShot(2);
  const AcGsDCPoint corner = pixelOf({10.25, 10.25, 0}), middle = pixelOf({20.25, 20.25, 0});
  EXPECT_EQ(shot.at(corner.x, corner.y), kRed);
  EXPECT_EQ(shot.at(middle.x, middle.y), kBlack);
}

// A paper layout: the sheet is viewport 1 (on the layout's white), its
// viewport of number 2 shows model space inside its frame.
TEST_F(ScreenPixels, SheetAndItsViewportOnAPaperLayout) {
  add(new AcDbLine({10.25, 30.25, 0}, {80.25, 30.25, 0}));
  AcDbLayoutManager* layouts = acdbHostApplicationServices()->layoutManager();
  ASSERT_EQ(layouts->setCurrentLayout(L"Layout1", db), eOk);
  resbuf value{};
  ASSERT_EQ(acedGetVar(L"CVPORT", &value), RTNORM);
  EXPECT_EQ(value.resval.rint, 1) << "a layout comes up with its sheet";

  // A frame 200 x 100 on the sheet, centred, showing the model window of
  // the model tab at half its size.
  auto* viewport = new AcDbViewport;
  viewport->setCenterPoint({210, 148.5, 0});
  viewport->setWidth(200);
  viewport->setHeight(100);
  viewport->setViewCenter({50, 25});
  viewport->setViewHeight(50);
  viewport->setNumber(2);
  appendTo(detail::findRecord(db->blockTableId(), ACDB_PAPER_SPACE), viewport);

  // The sheet: 297 high on 100 pixels.
  const Picture sheet = screenShot(1);
  ASSERT_EQ(sheet.width, 200);
  ASSERT_EQ(sheet.height, 100);
  const AcGsDCPoint frameCorner = pixelOf({110, 98.5, 0}, 1);
  EXPECT_EQ(sheet.at(frameCorner.x, frameCorner.y), kBlack) << "the frame, index 7 on white";
  const AcGsDCPoint outside = pixelOf({30, 30, 0}, 1);
  EXPECT_EQ(sheet.at(outside.x, outside.y), kWhite);

  // The viewport itself: 200/2.97 x 100/2.97 pixels; the model line on the
  // row and columns of its own conversion, and inside the sheet at the
  // frame's place.
  const Picture inside = screenShot(2);
  EXPECT_EQ(inside.width, 67);
  EXPECT_EQ(inside.height, 33);
  const AcGsDCPoint start = pixelOf({10.25, 30.25, 0}, 2), end = pixelOf({80.25, 30.25, 0}, 2);
  for (long x = start.x; x <= end.x; ++x) EXPECT_EQ(inside.at(x, start.y), kRed) << x;
  EXPECT_EQ(inside.at(start.x, start.y - 1), kWhite);
  const AcGsDCPoint left = pixelOf({110, 198.5, 0}, 1);
  EXPECT_EQ(sheet.at(left.x + start.x, left.y + start.y), kRed);

  // A second viewport that is off keeps its frame and shows nothing.
  auto* second = new AcDbViewport;
  second->setCenterPoint({60, 60, 0});
  second->setWidth(80);
  second->setHeight(80);
  second->setViewCenter({50, 25});
  second->setViewHeight(50);
  second->setNumber(3);
  const AcDbObjectId secondId = appendTo(detail::findRecord(db->blockTableId(), ACDB_PAPER_SPACE), second);
  auto redInside = [&](const Picture& picture) {
    const AcGsDCPoint upperLeft = pixelOf({20, 100, 0}, 1), lowerRight = pixelOf({100, 20, 0}, 1);
    int red = 0;
    for (long y = upperLeft.y + 1; y < lowerRight.y; ++y)
      for (long x = upperLeft.x + 1; x < lowerRight.x; ++x) red += picture.at(x, y) == kRed;
    return red;
  };
  EXPECT_GT(redInside(screenShot(1)), 0);
  AcDbViewport* off = nullptr;
  ASSERT_EQ(acdbOpenObject(off, secondId, kForWrite), eOk);
  off->setOff();
  off->close();
  const Picture withOff = screenShot(1);
  EXPECT_EQ(redInside(withOff), 0);
  const AcGsDCPoint secondCorner = pixelOf({20, 20, 0}, 1);
  EXPECT_EQ(withOff.at(secondCorner.x, secondCorner.y), kBlack) << "its frame";
  EXPECT_EQ(acgsGetScreenShot(3), nullptr) << "not on screen";

  // The view variables follow CVPORT.
  auto viewSize = [] {
    resbuf size{};
    EXPECT_EQ(acedGetVar(L"VIEWSIZE", &size), RTNORM);
    return size.resval.rreal;
  };
  EXPECT_DOUBLE_EQ(viewSize(), 297);
  value.restype = RTSHORT;
  value.resval.rint = 2;
  ASSERT_EQ(acedSetVar(L"CVPORT", &value), RTNORM);
  EXPECT_DOUBLE_EQ(viewSize(), 50);
  resbuf middle{};
  ASSERT_EQ(acedGetVar(L"VIEWCTR", &middle), RTNORM);
  EXPECT_DOUBLE_EQ(middle.resval.rpoint[0], 50);
  EXPECT_DOUBLE_EQ(middle.resval.rpoint[1], 25);

  ASSERT_EQ(layouts->setCurrentLayout(L"Model", db), eOk);
  ASSERT_EQ(acedGetVar(L"CVPORT", &value), RTNORM);
  EXPECT_EQ(value.resval.rint, 2);
}

}  // namespace
