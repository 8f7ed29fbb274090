// What the software renderer draws for a map to be read: texts as glyphs of
// their style's font at their height and alignment (stacked fractions in
// multiline texts), curves in their line type's dashes and, with LWDISPLAY
// on, their line weight, patterned hatches as their line families, colours
// as the entities carry them, blocks nested, in the block's draw order.
// Drawn into an image buffer, read pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/acad/BlockSupport.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostApplicationServices.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/HostViewCommands.h"
#include "platform/acad/HostViewWindow.h"
#include "platform/acad/RendererFonts.h"
#include "platform/acad/SoftwareRenderer.h"

namespace {

using namespace acad;
using acadtest::addRecord;
using acadtest::appendTo;

// The lit pixels of a picture: rows and columns they span.
struct Lit {
  long left = 1 << 30, right = -1, top = 1 << 30, bottom = -1, count = 0;
  long width() const { return count ? right - left + 1 : 0; }
  long height() const { return count ? bottom - top + 1 : 0; }
};

// A window of 400 x 200 pixels on the model from (0, 0) to (100, 50): four
// pixels a unit, y up; black background, entities red.
class Renderer : public ::testing::Test {
 public:
  void SetUp() override {
    AcApDocManager::instance().closeAll();
    ASSERT_NE(AcApDocManager::instance().newDocument(), nullptr);
    db = acdbHostApplicationServicesWorkingDatabase();
    AcColorSettings colors;
    colors.dwGfxModelBkColor = 0;
    acadSetCurrentColors(colors);
    ASSERT_EQ(acadSetScreenSize(db, 400, 200), eOk);
    AcDbViewTableRecord view;
    view.setTarget({50, 25, 0});
    view.setCenterPoint({0, 0});
    view.setHeight(50);
    view.setWidth(100);
    ASSERT_EQ(acedSetCurrentView(&view, nullptr), eOk);
    modelSpace = detail::findRecord(db->blockTableId(), ACDB_MODEL_SPACE);
  }
  void TearDown() override { AcApDocManager::instance().closeAll(); }

  AcDbObjectId add(AcDbEntity* entity) {
    entity->setColorIndex(1);
    return appendTo(modelSpace, entity);
  }
  // The entity in that true colour.
  AcDbObjectId coloured(AcDbEntity* entity, uint8_t red, uint8_t green, uint8_t blue) {
    AcCmColor colour;
    colour.setRGB(red, green, blue);
    entity->setColor(colour);
    return appendTo(modelSpace, entity);
  }
  detail::Picture render() {
    detail::Picture picture;
    EXPECT_TRUE(detail::renderViewport(db, 2, picture));
    return picture;
  }
  struct Rgb {
    int red = 0, green = 0, blue = 0;
  };
  static Rgb colourAt(const detail::Picture& p, long x, long y) {
    const uint8_t* pixel = &p.pixels[(static_cast<size_t>(y) * p.width + x) * 4];
    return {pixel[2], pixel[1], pixel[0]};
  }
  static double distance(const Rgb& a, const Rgb& b) {
    return std::hypot(a.red - b.red, a.green - b.green, a.blue - b.blue);
  }
  // A square solid hatch of that size with its lower-left corner there.
  static AcDbHatch* square(double x, double y, double size) {
    auto* hatch = new AcDbHatch;
    hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    AcGePoint2dArray corners;
    for (const AcGePoint2d& p : {AcGePoint2d{x, y}, AcGePoint2d{x + size, y}, AcGePoint2d{x + size, y + size},
                                 AcGePoint2d{x, y + size}})
      corners.append(p);
    hatch->appendLoop(AcDbHatch::kExternal, corners, {});
    return hatch;
  }
  static bool lit(const detail::Picture& p, long x, long y) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return false;
    return p.pixels[(static_cast<size_t>(y) * p.width + x) * 4 + 2] != 0;  // red
  }
  // Pixel column and row of a world point.
  static long column(double x) { return static_cast<long>(std::floor(x * 4)); }
  static long row(double y) { return static_cast<long>(std::floor((50 - y) * 4)); }
  static Lit litIn(const detail::Picture& p, long left = 0, long top = 0, long right = 399, long bottom = 199) {
    Lit box;
    for (long y = top; y <= bottom; ++y)
      for (long x = left; x <= right; ++x)
        if (lit(p, x, y)) {
          box.left = std::min(box.left, x);
          box.right = std::max(box.right, x);
          box.top = std::min(box.top, y);
          box.bottom = std::max(box.bottom, y);
          ++box.count;
        }
    return box;
  }
  AcDbObjectId textStyle(const wchar_t* name, const wchar_t* file, const wchar_t* typeface) {
    auto* record = new AcDbTextStyleTableRecord;
    record->setFileName(file);
    if (typeface) record->setFont(typeface, false, false, 0, 0, 0);
    return addRecord(db->textStyleTableId(), record, name);
  }
  AcDbObjectId linetype(const wchar_t* name, const std::vector<double>& dashes) {
    auto* record = new AcDbLinetypeTableRecord;
    double length = 0;
    for (double dash : dashes) length += std::fabs(dash);
    record->setNumDashes(static_cast<int>(dashes.size()));
    for (size_t i = 0; i < dashes.size(); ++i) record->setDashLengthAt(static_cast<int>(i), dashes[i]);
    record->setPatternLength(length);
    return addRecord(db->linetypeTableId(), record, name);
  }

  AcDbDatabase* db = nullptr;
  AcDbObjectId modelSpace;
};

TEST(RendererFonts, TheStylesFontWhenInstalledElseTheStandInsOwn) {
  const struct {
    const wchar_t *file, *typeface;
    const char* family;
  } cases[] = {
      {L"txt", L"", "DejaVu Sans"},                       // a shape font of the host
      {L"", L"DejaVu Serif", "DejaVu Serif"},             // a typeface that is installed
      {L"arial.ttf", L"Keine Schrift", "DejaVu Sans"},    // a typeface that is not
      {L"C:\\Fonts\\DejaVu Serif.ttf", L"", "DejaVu Serif"},  // a file's name, folder and extension left
      {L"", L"", "DejaVu Sans"},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::renderFontFamily(c.file, c.typeface), c.family);
}

// Capitals are the text's height high and stand on its base line; the width
// factor widens them, the style's font changes them, the alignment moves them.
TEST_F(Renderer, TextsAreGlyphsOfTheirHeightOnTheirBaseLine) {
  const AcDbObjectId text = add(new AcDbText({10, 20, 0}, L"HEH", 5));
  const detail::Picture plain = render();
  const Lit glyphs = litIn(plain);
  ASSERT_GT(glyphs.count, 50);
  EXPECT_NEAR(glyphs.height(), 20, 1) << "5 units of capitals are 20 pixels";
  EXPECT_NEAR(glyphs.bottom, row(20) - 1, 1) << "on the base line";
  EXPECT_NEAR(glyphs.left, column(10), 3);
  const long wide = glyphs.width();
  EXPECT_LT(glyphs.count, glyphs.width() * glyphs.height() * 3 / 4) << "glyphs, not a box";

  auto change = [&](const std::function<void(AcDbText&)>& how) {
    AcDbText* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, text, kForWrite), eOk);
    how(*entity);
    entity->close();
    return render();
  };
  EXPECT_NEAR(litIn(change([](AcDbText& t) { t.setWidthFactor(2); })).width(), 2 * wide, 3);
  // Centred on the alignment point, half the advance either side.
  const Lit centred = litIn(change([](AcDbText& t) {
    t.setWidthFactor(1);
    t.setHorizontalMode(kTextCenter);
    t.setAlignmentPoint({50, 20, 0});
  }));
  EXPECT_NEAR((centred.left + centred.right) / 2.0, column(50), 2);
  EXPECT_NEAR(centred.bottom, row(20) - 1, 1);
  const Lit middle = litIn(change([](AcDbText& t) { t.setVerticalMode(kTextVertMid); }));
  EXPECT_NEAR((middle.top + middle.bottom) / 2.0, row(20), 2) << "the capitals' middle on the point";
  // Turned a quarter, the capitals' height runs along the rows.
  const Lit turned = litIn(change([](AcDbText& t) {
    t.setHorizontalMode(kTextLeft);
    t.setVerticalMode(kTextBase);
    t.setRotation(M_PI / 2);
  }));
  EXPECT_NEAR(turned.width(), 20, 1);
  EXPECT_NEAR(turned.height(), wide, 2);
  // In a style on an installed serif face the glyphs differ from the
  // stand-in's sans ones.
  const detail::Picture sans = change([](AcDbText& t) { t.setRotation(0); });
  const AcDbObjectId serif = textStyle(L"Serif", L"", L"DejaVu Serif");
  const detail::Picture inSerif = change([&](AcDbText& t) { t.setTextStyle(serif); });
  EXPECT_NE(sans.pixels, inSerif.pixels);
  EXPECT_NEAR(litIn(inSerif).height(), 20, 1);
}

TEST_F(Renderer, MultilineTextsSetEachLineBelowTheOther) {
  auto* text = new AcDbMText;
  text->setLocation({10, 40, 0});
  text->setTextHeight(4);
  text->setContents(L"HH\\PHHHH");
  add(text);
  const detail::Picture picture = render();
  // Two bands of capitals 16 pixels high, the first from the top of the box.
  std::vector<long> rows;
  for (long y = 0; y < picture.height; ++y)
    if (litIn(picture, 0, y, 399, y).count) rows.push_back(y);
  ASSERT_FALSE(rows.empty());
  EXPECT_NEAR(rows.front(), row(40), 1);
  long bands = 1;
  for (size_t i = 1; i < rows.size(); ++i) bands += rows[i] != rows[i - 1] + 1;
  EXPECT_EQ(bands, 2);
  EXPECT_NEAR(static_cast<double>(rows.size()), 32, 2);
  const Lit first = litIn(picture, 0, rows.front(), 399, rows.front() + 15);
  const Lit second = litIn(picture, 0, rows.back() - 15, 399, rows.back());
  EXPECT_NEAR(second.width(), 2 * first.width(), 4);
}

// A line of the dashes 6, gap 4, dot, gap 2 (period 12 units, 48 pixels)
// from x = 10: lit, dark, one pixel, dark, and so again.
TEST_F(Renderer, CurvesFollowTheirLineTypesDashes) {
  const AcDbObjectId dashDot = linetype(L"Strichpunkt", {6, -4, 0, -2});
  const struct {
    const char* kind;
    std::function<void(AcDbLine&)> set;
    bool dashed;
  } cases[] = {
      {"own line type", [&](AcDbLine& l) { l.setLinetype(dashDot); }, true},
      {"by layer",
       [&](AcDbLine& l) {
         auto* layer = new AcDbLayerTableRecord;
         layer->setLinetypeObjectId(dashDot);
         l.setLayer(addRecord(db->layerTableId(), layer, L"Strichpunkt"));
       },
       true},
      {"continuous", [](AcDbLine&) {}, false},
      {"scaled below three pixels a period",
       [&](AcDbLine& l) {
         l.setLinetype(dashDot);
         l.setLinetypeScale(0.05);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto* line = new AcDbLine({10.1, 25.1, 0}, {94.1, 25.1, 0});
    c.set(*line);
    const AcDbObjectId id = add(line);
    const detail::Picture picture = render();
    const long y = row(25.1);
    for (const double x : {10.5, 13.0, 15.8, 26.0, 34.0})
      EXPECT_TRUE(lit(picture, column(x), y)) << "in a dash at " << x;
    for (const double x : {17.0, 19.5, 20.5, 21.5, 29.0, 33.5})
      EXPECT_EQ(lit(picture, column(x), y), !c.dashed) << "in a gap at " << x;
    if (c.dashed) {
      EXPECT_TRUE(lit(picture, column(20.1), y)) << "the dot";
      EXPECT_EQ(litIn(picture, column(19.6), y, column(20.6), y).count, 1);
    }
    EXPECT_EQ(litIn(picture, 0, y - 1, 399, y - 1).count, 0) << "one pixel wide";
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, kForWrite), eOk);
    entity->erase();
    entity->close();
  }
}

// With LWDISPLAY on, a weight of 1 mm is four pixels at 96 per inch, 0.25 mm
// and the default one; off, every curve is one pixel.
TEST_F(Renderer, LineWeightsShowWhileTheDrawingDisplaysThem) {
  auto* line = new AcDbLine({10, 25.1, 0}, {90, 25.1, 0});
  ASSERT_EQ(line->setLineWeight(static_cast<LineWeight>(100)), eOk);
  add(line);
  auto* thin = new AcDbLine({10, 10.1, 0}, {90, 10.1, 0});
  add(thin);
  const long x = column(50);
  EXPECT_EQ(litIn(render(), x, 0, x, 199).count, 2) << "not shown";
  ASSERT_EQ(acdbSetLineWeightDisplay(db, true), eOk);
  const detail::Picture shown = render();
  EXPECT_EQ(litIn(shown, x, 0, x, 120).count, 4);
  EXPECT_EQ(litIn(shown, x, 121, x, 199).count, 1);
}

// A user-defined pattern of lines 2.5 units apart at 0 degrees: rows of
// pixels ten apart inside the square, none outside it; crossed, columns too.
TEST_F(Renderer, PatternedHatchesShowTheirLineFamilies) {
  auto* hatch = new AcDbHatch;
  hatch->setPattern(AcDbHatch::kUserDefined, L"_USER");
  hatch->setPatternSpace(2.5);
  AcGePoint2dArray square;
  for (const AcGePoint2d& p : {AcGePoint2d{10, 10}, AcGePoint2d{40, 10}, AcGePoint2d{40, 40}, AcGePoint2d{10, 40}})
    square.append(p);
  hatch->appendLoop(AcDbHatch::kExternal, square, {});
  const AcDbObjectId id = add(hatch);
  const detail::Picture lines = render();
  const long middle = column(25);
  std::vector<long> rows;
  for (long y = row(40) + 1; y < row(10); ++y)
    if (lit(lines, middle, y)) rows.push_back(y);
  ASSERT_GE(rows.size(), 10u);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i] - rows[i - 1], 10);
  const Lit all = litIn(lines);
  EXPECT_GE(all.left, column(10) - 1);
  EXPECT_LE(all.right, column(40) + 1);
  EXPECT_FALSE(lit(lines, column(25) + 2, rows.front() + 5)) << "between the lines";

  AcDbHatch* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, id, kForWrite), eOk);
  open->setPatternDouble(true);
  ASSERT_EQ(open->evaluateHatch(), eOk);
  std::vector<AcGePoint2d> middles;
  for (int i = 0; i < open->numHatchLines(); ++i) {
    AcGePoint2d a, b;
    open->getHatchLineDataAt(i, a, b);
    middles.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
  }
  open->close();
  const detail::Picture crossed = render();
  ASSERT_FALSE(middles.empty());
  for (const AcGePoint2d& m : middles) EXPECT_TRUE(lit(crossed, column(m.x), row(m.y))) << m.x << "," << m.y;
  EXPECT_GT(litIn(crossed).count, all.count * 3 / 2);

  // Lines a ten-thousandth apart are too many to draw: the outline shows.
  ASSERT_EQ(acdbOpenObject(open, id, kForWrite), eOk);
  open->setPatternSpace(0.0001);
  open->close();
  const detail::Picture dense = render();
  EXPECT_TRUE(lit(dense, column(10), row(25)));
  EXPECT_TRUE(lit(dense, column(25), row(40)));
  EXPECT_FALSE(lit(dense, column(25), row(25)));
}

// A stacked fraction of a multiline text: its parts at 0.7 of the height
// over and under a bar at the capitals' middle; the width and height codes
// widen and heighten their characters, underlining runs below the base line.
TEST_F(Renderer, MultilineTextsDrawTheirFormatCodes) {
  // Top-left at (10, 40), 4 units high: the base line at 36 (row 56), the
  // capitals' middle at 38 (row 48).
  auto draw = [&](const wchar_t* contents) {
    auto* text = new AcDbMText;
    text->setLocation({10, 40, 0});
    text->setTextHeight(4);
    text->setContents(contents);
    const AcDbObjectId id = add(text);
    const detail::Picture picture = render();
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, id, kForWrite), eOk);
    entity->erase();
    entity->close();
    return picture;
  };
  const Lit plain = litIn(draw(L"HH"));
  EXPECT_NEAR(plain.top, row(40), 1);
  EXPECT_NEAR(plain.bottom, row(36) - 1, 1);

  const detail::Picture fraction = draw(L"\\S7/9;");
  const Lit stack = litIn(fraction);
  EXPECT_NEAR(stack.top, row(36 + 2 + 0.4 + 2.8), 2) << "the numerator's top";
  EXPECT_NEAR(stack.bottom, row(36 + 2 - 0.4 - 2.8), 2) << "the denominator's foot";
  EXPECT_EQ(litIn(fraction, 0, row(38), 399, row(38)).count, stack.width()) << "the bar, as wide as the stack";
  EXPECT_GT(litIn(fraction, 0, 0, 399, row(38) - 2).count, 20) << "7 above the bar";
  EXPECT_GT(litIn(fraction, 0, row(38) + 2, 399, 199).count, 20) << "9 below it";
  EXPECT_LT(stack.width(), plain.width()) << "two small digits over each other, not 7/9 in a row";

  const struct {
    const wchar_t* contents;
    double width, height;  // times the plain text's
  } cases[] = {
      {L"\\W2;HH", 2, 1},
      {L"{\\H2x;HH}", 2, 2},
      {L"\\Q20;HH", 1.18, 1},  // slanted by tan 20 degrees of the height
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.contents));
    const Lit box = litIn(draw(c.contents));
    EXPECT_NEAR(box.width(), c.width * plain.width(), 3);
    EXPECT_NEAR(box.height(), c.height * plain.height(), 2);
  }
  const Lit underlined = litIn(draw(L"\\LHH"));
  EXPECT_NEAR(underlined.bottom, row(36 - 0.8), 1) << "a fifth of the height below the base line";
}

// True colours as the entities carry them (red, green, blue, as the host's
// packed RGB holds them), index colours through the host's palette, "by
// layer" from the layer's true colour.
TEST_F(Renderer, ColoursAsTheEntitiesCarryThem) {
  auto* layer = new AcDbLayerTableRecord;
  AcCmColor olive;
  olive.setRGB(128, 128, 0);
  layer->setColor(olive);
  const AcDbObjectId oliveLayer = addRecord(db->layerTableId(), layer, L"Oliv");
  const struct {
    const char* kind;
    std::function<void(AcDbEntity&)> set;
    Rgb expected;
  } cases[] = {
      {"true colour", [](AcDbEntity& e) { AcCmColor c; c.setRGB(30, 144, 255); e.setColor(c); }, {30, 144, 255}},
      {"index 3", [](AcDbEntity& e) { e.setColorIndex(3); }, {0, 255, 0}},
      {"index 5", [](AcDbEntity& e) { e.setColorIndex(5); }, {0, 0, 255}},
      {"by layer", [&](AcDbEntity& e) { e.setColorIndex(256); e.setLayer(oliveLayer); }, {128, 128, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    AcDbHatch* hatch = square(10, 10, 20);
    const AcDbObjectId id = add(hatch);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, kForWrite), eOk);
    c.set(*entity);
    entity->close();
    const Rgb got = colourAt(render(), column(20), row(20));
    EXPECT_LT(distance(got, c.expected), 1) << got.red << "," << got.green << "," << got.blue;
    ASSERT_EQ(acdbOpenObject(entity, id, kForWrite), eOk);
    entity->erase();
    entity->close();
  }
}

// A reference to a block that holds a reference, each scaled and turned:
// the inner block's line lands where both transforms put it, in the colour
// of the reference that shows it ("by block").
TEST_F(Renderer, NestedBlocksScaledAndTurned) {
  const AcDbObjectId inner = addRecord(db->blockTableId(), new AcDbBlockTableRecord, L"Innen");
  auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
  line->setColorIndex(0);
  appendTo(inner, line);
  const AcDbObjectId outer = addRecord(db->blockTableId(), new AcDbBlockTableRecord, L"Aussen");
  auto* nested = new AcDbBlockReference({1, 1, 0}, inner);
  nested->setScaleFactors(AcGeScale3d(2, 2, 2));
  nested->setRotation(M_PI / 2);
  nested->setColorIndex(0);
  appendTo(outer, nested);
  auto* reference = new AcDbBlockReference({50.1, 25.1, 0}, outer);
  reference->setScaleFactors(AcGeScale3d(3, 3, 3));
  add(reference);
  // (0,0)-(1,0) turned and doubled: (1,1)-(1,3); tripled and moved: (53,28)-(53,34).
  const detail::Picture picture = render();
  const Lit all = litIn(picture);
  EXPECT_EQ(all.left, column(53.1));
  EXPECT_EQ(all.right, column(53.1));
  EXPECT_EQ(all.top, row(34.1));
  EXPECT_EQ(all.bottom, row(28.1));
  EXPECT_LT(distance(colourAt(picture, column(53.1), row(30)), {255, 0, 0}), 1) << "the outer reference's red";
}

// Entities draw in their block's draw order: the draw-order table's where
// it ranks them, by their own handles where it does not (so database order,
// a new entity on top); the same drawing gives the same picture after a
// regeneration and a zoom to the extents, whatever came before.
TEST_F(Renderer, EntitiesDrawInTheDrawOrderOfTheirBlock) {
  const AcDbObjectId below = coloured(square(10, 10, 20), 200, 0, 0);
  const AcDbObjectId above = coloured(square(20, 20, 20), 0, 200, 0);
  auto overlap = [&] { return colourAt(render(), column(25), row(25)); };
  EXPECT_LT(distance(overlap(), {0, 200, 0}), 1) << "without a table: the later one on top";

  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, modelSpace, kForWrite), eOk);
  AcDbSortentsTable* table = nullptr;
  ASSERT_EQ(model->getSortentsTable(table, kForWrite, true), eOk);
  model->close();
  AcDbObjectIdArray moving;
  moving.append(below);
  ASSERT_EQ(table->moveAbove(moving, above), eOk);
  table->close();
  EXPECT_LT(distance(overlap(), {200, 0, 0}), 1) << "moved above by the table";

  coloured(square(22, 22, 6), 0, 0, 200);
  EXPECT_LT(distance(overlap(), {0, 0, 200}), 1) << "a new entity without a rank on top";

  ASSERT_EQ(acedCommandS(RTSTR, L"_zoom", RTSTR, L"_e", RTNONE), RTNORM);
  const detail::Picture first = render();
  ads_regen();
  ASSERT_EQ(acedCommandS(RTSTR, L"_zoom", RTSTR, L"_e", RTNONE), RTNORM);
  EXPECT_EQ(render().pixels, first.pixels);
}

// What lies below a map's contents: a pattern's background colour fills the
// area between its lines, a multiline text's mask (its box grown by the
// margin, in its fill colour or the display's background) hides what lies
// below it, and a transparent area lets the colours below show through,
// evenly up to its edge.
TEST_F(Renderer, BackgroundsMasksAndTransparentAreas) {
  coloured(square(0, 0, 100), 0, 200, 0);  // the green ground below all

  AcDbHatch* lines = square(10, 10, 20);
  lines->setPattern(AcDbHatch::kUserDefined, L"_USER");
  lines->setPatternSpace(2.5);
  AcCmColor blue;
  blue.setRGB(0, 0, 200);
  lines->setBackgroundColor(blue);
  coloured(lines, 200, 200, 200);

  auto* text = new AcDbMText;
  text->setLocation({40, 40, 0});
  text->setTextHeight(4);
  text->setContents(L"HH");
  text->setBackgroundFill(true);
  text->setUseBackgroundColor(true);
  text->setBackgroundScaleFactor(1.5);
  coloured(text, 255, 255, 255);

  AcDbHatch* glass = square(60, 10, 20);
  glass->setTransparency(AcCmTransparency(128));
  coloured(glass, 200, 0, 0);

  const detail::Picture picture = render();
  const struct {
    const char* place;
    double x, y;
    Rgb expected;
  } cases[] = {
      {"the ground", 5, 45, {0, 200, 0}},
      {"between the pattern's lines", 20.1, 20.6, {0, 0, 200}},
      {"on a pattern line", 20.1, 19.9, {200, 200, 200}},
      {"in the text's mask, left of its glyphs", 39.6, 38, {0, 0, 0}},
      {"in the mask, above the capitals", 41, 40.6, {0, 0, 0}},
      {"beyond the mask", 38.5, 38, {0, 200, 0}},
      {"through the transparent area", 70, 20, {100, 100, 0}},
      {"at the transparent area's edge", 60.1, 20, {100, 100, 0}},
  };
  for (const auto& c : cases) {
    const Rgb got = colourAt(picture, column(c.x), row(c.y));
    EXPECT_LT(distance(got, c.expected), 3) << c.place << ": " << got.red << "," << got.green << "," << got.blue;
  }
  // The mask reaches the margin (a unit, 4 pixels) beyond the glyphs' right
  // end, wherever the font ends them.
  long glyphsEnd = column(40);
  for (long x = column(40); x < column(60); ++x)
    if (distance(colourAt(picture, x, row(38)), {255, 255, 255}) < 3) glyphsEnd = x;
  ASSERT_GT(glyphsEnd, column(42));
  for (long x = glyphsEnd + 1; x <= glyphsEnd + 3; ++x)
    EXPECT_LT(distance(colourAt(picture, x, row(38)), {0, 0, 0}), 3) << "masked " << x - glyphsEnd << " right of the glyphs";
  EXPECT_LT(distance(colourAt(picture, glyphsEnd + 8, row(38)), {0, 200, 0}), 3) << "the ground beyond the mask";
}

}  // namespace
