#include "platform/acad/SoftwareRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <map>
#include <memory>

#include "platform/acad/CurvePath.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbObjectIterator.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HatchGeometry.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/PlanarGeometry.h"
#include "platform/acad/RendererFonts.h"
#include "platform/acad/ScreenViewports.h"
#include "platform/acad/SelectionGeometry.h"
#include "platform/win/CodePage.h"

namespace acad::detail {

namespace {

// References nested deeper than this are not drawn (a block that holds
// itself would never end).
constexpr int kMaxBlockDepth = 16;
// A line type whose period spans fewer pixels than this is drawn continuous
// (its dashes would merge), and one that would cut a curve into more dashes
// than the limit too; a pattern with more lines than that shows its outline.
constexpr double kMinDashPeriodPixels = 3;
constexpr double kMaxDashes = 200000;
constexpr size_t kMaxPatternLines = 200000;
// Line weights, when LWDISPLAY shows them, at the display's 96 pixels an inch;
// the default weight (LWDEFAULT) is 0.25 mm.
constexpr double kPixelsPerMillimetre = 96 / 25.4;
constexpr int kDefaultLineWeight = 25;
// Stacked parts of multiline texts at the host's default stack size, of the
// text's height, with a gap above and below the bar; the lines under and
// over a text that far from its capitals.
constexpr double kStackedPart = 0.7;
constexpr double kStackGap = 0.1;
constexpr double kUnderline = 0.2;

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
};

// The host's colour values keep red in the low byte.
Rgb fromColorref(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16)};
}

// The pixels drawn on, in the surface's pixels; geometry is cut a pixel
// beyond them so that nothing far off reaches cairo's fixed-point range.
struct Area {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool holds(const AcGePoint2d& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

// Liang-Barsky: the part of a-b inside the area grown by one pixel.
bool clipSegment(const Area& area, AcGePoint2d& a, AcGePoint2d& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - (area.left - 1), (area.right + 1) - a.x, a.y - (area.top - 1), (area.bottom + 1) - a.y};
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const AcGePoint2d start{a.x + t0 * dx, a.y + t0 * dy};
  b = {a.x + t1 * dx, a.y + t1 * dy};
  a = start;
  return true;
}

// Sutherland-Hodgman against the grown area, one side at a time.
std::vector<AcGePoint2d> clipPolygon(const Area& area, std::vector<AcGePoint2d> polygon) {
  const double bounds[4] = {area.left - 1, area.right + 1, area.top - 1, area.bottom + 1};
  for (int side = 0; side < 4 && !polygon.empty(); ++side) {
    const bool vertical = side < 2, low = side % 2 == 0;
    auto inside = [&](const AcGePoint2d& p) {
      const double value = vertical ? p.x : p.y;
      return low ? value >= bounds[side] : value <= bounds[side];
    };
    auto cut = [&](const AcGePoint2d& a, const AcGePoint2d& b) {
      const double t = vertical ? (bounds[side] - a.x) / (b.x - a.x) : (bounds[side] - a.y) / (b.y - a.y);
      return AcGePoint2d{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    };
    std::vector<AcGePoint2d> kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
      const AcGePoint2d& current = polygon[i];
      const AcGePoint2d& previous = polygon[(i + polygon.size() - 1) % polygon.size()];
      if (inside(current)) {
        if (!inside(previous)) kept.push_back(cut(previous, current));
        kept.push_back(current);
      } else if (inside(previous)) {
        kept.push_back(cut(previous, current));
      }
    }
    polygon = std::move(kept);
  }
  return polygon;
}

// The middle of the pixel that holds the point.
AcGePoint2d pixelMiddle(const AcGePoint2d& p) { return {std::floor(p.x) + 0.5, std::floor(p.y) + 0.5}; }

bool samePixel(const AcGePoint2d& a, const AcGePoint2d& b) { return a.x == b.x && a.y == b.y; }

// What an entity of a block takes from the reference that shows it: its
// colour for "by block" and its layer for entities on layer "0".
struct Inherited {
  Rgb color;
  AcDbObjectId layer;
  // The reference's line type and weight, for entities "by block".
  AcDbObjectId linetype;
  int lineWeight = kDefaultLineWeight;
};

// How an entity's curves are stroked: the dash lengths of its line type in
// drawing units (negative a gap, 0 a dot; none for continuous) and the width
// in pixels.
struct Stroke {
  std::vector<double> dashes;
  double width = 1;
};

// The host's codes of special characters in single-line texts.
std::wstring withSpecialCharacters(const std::wstring& text) {
  std::wstring shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, L"%%") == 0 && i + 2 < text.size()) {
      const wchar_t code = static_cast<wchar_t>(std::towlower(text[i + 2]));
      const wchar_t* special = code == L'd' ? L"\u00B0" : code == L'p' ? L"\u00B1" : code == L'c' ? L"\u2300"
                               : code == L'%' ? L"%" : nullptr;
      if (special) {
        shown += special;
        i += 2;
        continue;
      }
    }
    shown += text[i];
  }
  return shown;
}

class Painter {
 public:
  Painter(cairo_t* cairo, const AcDbDatabase* database, Rgb foreground, Rgb background)
      : cairo_(cairo),
        database_(database),
        foreground_(foreground),
        background_(background),
        fill_(acdbFillmode(database)),
        layerZero_(findRecord(database->layerTableId(), L"0")) {}

  // The block's entities through the projection, cut to the area.
  void drawSpace(AcDbObjectId block, const ViewProjection& view, const Area& area, bool sheet) {
    view_ = view;
    area_ = area;
    sheet_ = sheet;
    drawBlock(block, AcGeMatrix3d::kIdentity, Inherited{foreground_, AcDbObjectId::kNull, AcDbObjectId::kNull, kDefaultLineWeight}, 0);
  }

 private:
  struct Layer {
    bool shown = true;
    Rgb color;
    AcDbObjectId linetype;
    int lineWeight = kDefaultLineWeight;
  };
  struct Font {
    std::string family;
    bool bold = false, italic = false;
    // The height of a capital letter at size 1: the host's text height is
    // the capitals' height.
    double capitals = 0.73;
  };

  const Layer& layer(AcDbObjectId id) {
    const auto [it, added] = layers_.try_emplace(id);
    Layer& entry = it->second;
    if (added)
      readResident<AcDbLayerTableRecord>(id, [&](const AcDbLayerTableRecord& record) {
        entry.shown = !record.isOff() && !record.isFrozen();
        entry.color = colorOf(record.color(), Inherited{foreground_, AcDbObjectId::kNull, AcDbObjectId::kNull, kDefaultLineWeight}, foreground_);
        entry.linetype = record.linetypeObjectId();
        if (record.lineWeight() >= 0) entry.lineWeight = record.lineWeight();
      });
    return entry;
  }

  Rgb colorOf(const AcCmColor& color, const Inherited& inherited, const Rgb& layerColor) const {
    if (color.isForeground()) return foreground_;
    switch (color.colorMethod()) {
      case AcCmColor::kByLayer:
        return layerColor;
      case AcCmColor::kByBlock:
        return inherited.color;
      case AcCmColor::kByColor:
        return {color.red(), color.green(), color.blue()};
      case AcCmColor::kByACI:
        return color.colorIndex() == 7 ? foreground_ : fromColorref(acedGetRGB(color.colorIndex()));
      default:
        return foreground_;
    }
  }

  // The dash lengths of a line-type record, scaled; none for a continuous one.
  std::vector<double> dashesOf(AcDbObjectId linetype, double scale) {
    const auto [it, added] = linetypes_.try_emplace(linetype);
    // Through a reference: clang 14 cannot capture a structured binding in a lambda.
    std::vector<double>& pattern = it->second;
    if (added)
      readResident<AcDbLinetypeTableRecord>(linetype, [&](const AcDbLinetypeTableRecord& record) {
        for (int i = 0; i < record.numDashes(); ++i) pattern.push_back(record.dashLengthAt(i));
      });
    std::vector<double> dashes = pattern;
    double period = 0;
    for (double& dash : dashes) period += std::fabs(dash *= scale);
    if (!(period / view_.unitsPerPixel >= kMinDashPeriodPixels)) dashes.clear();
    return dashes;
  }

  Stroke strokeOf(const AcDbEntity& entity, const Inherited& inherited, const Layer& onLayer, AcDbObjectId& linetype,
                  int& weight) {
    linetype = entity.linetypeId();
    if (linetype.isNull() || linetype == database_->byLayerLinetype()) linetype = onLayer.linetype;
    else if (linetype == database_->byBlockLinetype()) linetype = inherited.linetype;
    weight = entity.lineWeight();
    if (weight == kLnWtByLayer) weight = onLayer.lineWeight;
    else if (weight == kLnWtByBlock) weight = inherited.lineWeight;
    else if (weight < 0) weight = kDefaultLineWeight;
    Stroke stroke;
    stroke.dashes = dashesOf(linetype, entity.linetypeScale());
    if (lineWeights_) stroke.width = std::max(1.0, std::round(weight / 100.0 * kPixelsPerMillimetre));
    return stroke;
  }

  const Font& fontOf(AcDbObjectId style) {
    const auto [it, added] = fonts_.try_emplace(style);
    Font& font = it->second;
    if (!added) return font;
    releaseFontCachesAtExit();
    std::wstring file, typeface;
    int charset = 0, pitch = 0, family = 0;
    readResident<AcDbTextStyleTableRecord>(style, [&](const AcDbTextStyleTableRecord& record) {
      record.fileName(file);
      record.font(typeface, font.bold, font.italic, charset, pitch, family);
    });
    font.family = renderFontFamily(file, typeface);
    // Measured large: the metrics of small sizes are rounded to pixels.
    cairo_save(cairo_);
    cairo_identity_matrix(cairo_);
    select(font, 1000);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo_, "H", &extents);
    cairo_restore(cairo_);
    if (extents.height > 0) font.capitals = extents.height / 1000;
    return font;
  }

  void select(const Font& font, double size) {
    cairo_select_font_face(cairo_, font.family.c_str(), font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo_, size);
  }

  // The entities in the block's draw order (its draw-order table's, else
  // the order of the block).
  AcDbObjectIdArray entitiesOf(AcDbObjectId block) const {
    AcDbObjectIdArray ids;
    AcDbObjectId dictionary;
    readResident<AcDbBlockTableRecord>(block, [&](const AcDbBlockTableRecord& record) {
      dictionary = record.extensionDictionary();
      for (auto it = record.newIterator(); !it->done(); it->step()) ids.append(it->getEntityId());
    });
    AcDbObjectId sortents;
    readResident<AcDbDictionary>(dictionary,
                                 [&](const AcDbDictionary& entries) { entries.getAt(L"ACAD_SORTENTS", sortents); });
    readResident<AcDbSortentsTable>(sortents, [&](const AcDbSortentsTable& table) {
      AcDbObjectIdArray ordered;
      if (table.getFullDrawOrder(ordered) == eOk && ordered.length() == ids.length()) ids = ordered;
    });
    return ids;
  }

  void drawBlock(AcDbObjectId block, const AcGeMatrix3d& toWorld, const Inherited& inherited, int depth) {
    const AcDbObjectIdArray ids = entitiesOf(block);
    for (int i = 0; i < ids.length(); ++i)
      readResident<AcDbEntity>(ids.at(i),
                               [&](const AcDbEntity& entity) { drawEntity(entity, toWorld, inherited, depth); });
  }

  void drawEntity(const AcDbEntity& entity, const AcGeMatrix3d& toWorld, const Inherited& inherited, int depth) {
    if (entity.visibility() != kVisible) return;
    // Attribute definitions show in their block only where it is edited.
    if (depth > 0 && AcRxObject::cast<AcDbAttributeDefinition>(&entity)) return;
    const bool onLayerZero = depth > 0 && entity.layerId() == layerZero_ && !inherited.layer.isNull();
    const Layer& onLayer = layer(onLayerZero ? inherited.layer : entity.layerId());
    if (!onLayer.shown) return;
    const Rgb color = colorOf(entity.color(), inherited, onLayer.color);
    setSource(color);
    AcDbObjectId linetype;
    int weight = kDefaultLineWeight;
    stroke_ = strokeOf(entity, inherited, onLayer, linetype, weight);
    cairo_set_line_width(cairo_, stroke_.width);
    const Inherited passed{color, onLayerZero ? inherited.layer : entity.layerId(), linetype, weight};

    // A transparent entity is drawn whole, then laid over what lies below
    // it, so that where its parts meet it is not darker. Its parts "by
    // block" are drawn with it and take its transparency so; the stand-in's
    // layers carry none, so "by layer" is opaque.
    const AcCmTransparency transparency = entity.transparency();
    const int alpha = transparency.method() == AcCmTransparency::kByAlpha ? transparency.alpha() : 255;
    if (alpha == 0) return;
    if (alpha < 255) cairo_push_group(cairo_);
    drawShape(entity, toWorld, passed, onLayer, depth);
    if (alpha < 255) {
      cairo_pop_group_to_source(cairo_);
      cairo_paint_with_alpha(cairo_, alpha / 255.0);
    }
  }

  void setSource(const Rgb& color) {
    cairo_set_source_rgb(cairo_, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
  }

  // What the entity shows, in the colour, line type and weight set for it;
  // `passed` is what its parts take from it.
  void drawShape(const AcDbEntity& entity, const AcGeMatrix3d& toWorld, const Inherited& passed, const Layer& onLayer,
                 int depth) {
    if (const auto* reference = AcRxObject::cast<AcDbBlockReference>(&entity)) {
      drawReference(*reference, toWorld, passed, depth);
      return;
    }
    if (const auto* viewport = AcRxObject::cast<AcDbViewport>(&entity)) {
      if (sheet_ && depth == 0) drawSheetViewport(*viewport);
      return;
    }
    if (const auto* point = AcRxObject::cast<AcDbPoint>(&entity)) {
      drawPoint(view_.toPixel(toWorld * point->position()));
      return;
    }
    if (const auto* hatch = AcRxObject::cast<AcDbHatch>(&entity)) {
      if (hatch->isSolidFill()) {
        drawSolidHatch(*hatch, toWorld);
        return;
      }
      // A pattern's background colour fills the area below its lines.
      const AcCmColor background = hatch->backgroundColor();
      if (!background.isNone()) {
        setSource(colorOf(background, passed, onLayer.color));
        fillLoops(openLoops(*hatch), toWorld);
        setSource(passed.color);
      }
      drawPatternHatch(*hatch, toWorld);
      return;
    }
    if (const auto* trace = AcRxObject::cast<AcDbTrace>(&entity)) {
      // The host's corner order: the outline runs 0, 1, 3, 2.
      std::vector<AcGePoint3d> corners(4);
      const uint16_t order[4] = {0, 1, 3, 2};
      for (int i = 0; i < 4; ++i) trace->getPointAt(order[i], corners[i]);
      drawArea({corners}, toWorld);
      return;
    }
    if (const auto* text = AcRxObject::cast<AcDbText>(&entity)) {
      drawText(*text, toWorld);
      return;
    }
    if (const auto* text = AcRxObject::cast<AcDbMText>(&entity)) {
      drawMText(*text, toWorld, passed, onLayer);
      return;
    }
    CurvePath path;
    if (curvePathOf(entity, path) && !path.empty()) {
      std::vector<AcGePoint3d> points;
      sampleCurvePath(path, points);
      drawStroke(points, toWorld);
    }
  }

  void drawReference(const AcDbBlockReference& reference, const AcGeMatrix3d& toWorld, const Inherited& inherited,
                     int depth) {
    if (depth < kMaxBlockDepth)
      drawBlock(reference.blockTableRecord(), toWorld * reference.blockTransform(), inherited, depth + 1);
    // Attributes lie in the coordinates of the reference's own space.
    for (auto it = reference.attributeIterator(); it && !it->done(); it->step())
      readResident<AcDbEntity>(
          it->objectId(), [&](const AcDbEntity& attribute) { drawEntity(attribute, toWorld, inherited, depth + 1); });
  }

  // A viewport of the sheet: its frame, and model space inside it.
  void drawSheetViewport(const AcDbViewport& entity) {
    if (entity.objectId() == sheetViewport_) return;
    ScreenViewport viewport;
    int left = 0, top = 0;
    const AcGePoint3d c = entity.centerPoint();
    const double w = entity.width() / 2, h = entity.height() / 2;
    drawStroke({c + AcGeVector3d(-w, -h, 0), c + AcGeVector3d(w, -h, 0), c + AcGeVector3d(w, h, 0),
                c + AcGeVector3d(-w, h, 0), c + AcGeVector3d(-w, -h, 0)},
               AcGeMatrix3d::kIdentity);
    // A viewport that is off keeps its frame and shows nothing.
    if (!entity.isOn() || !sheetViewport(entity, view_, viewport, left, top)) return;
    const ViewProjection sheet = view_;
    const Area sheetArea = area_;
    viewport.view.middleX += left;
    viewport.view.middleY += top;
    cairo_save(cairo_);
    cairo_rectangle(cairo_, left, top, viewport.width, viewport.height);
    cairo_clip(cairo_);
    view_ = viewport.view;
    area_ = {static_cast<double>(left), static_cast<double>(top), static_cast<double>(left + viewport.width),
             static_cast<double>(top + viewport.height)};
    sheet_ = false;
    drawBlock(viewport.block, AcGeMatrix3d::kIdentity, Inherited{foreground_, AcDbObjectId::kNull, AcDbObjectId::kNull, kDefaultLineWeight}, 0);
    sheet_ = true;
    view_ = sheet;
    area_ = sheetArea;
    cairo_restore(cairo_);
  }

 public:
  // The sheet's own viewport is not drawn.
  void setSheetViewport(AcDbObjectId id) { sheetViewport_ = id; }

 private:
  void drawPoint(const AcGePoint2d& pixel) {
    if (!area_.holds(pixel)) return;
    cairo_rectangle(cairo_, std::floor(pixel.x), std::floor(pixel.y), 1, 1);
    cairo_fill(cairo_);
  }

  // Segments between the pixels that hold the points, one pixel wide; the
  // square caps light the end pixels themselves.
  void drawChain(const std::vector<AcGePoint3d>& points, const AcGeMatrix3d& toWorld) {
    if (points.empty()) return;
    AcGePoint2d previous = view_.toPixel(toWorld * points.front());
    bool drawn = false;
    for (size_t i = 1; i < points.size(); ++i) {
      const AcGePoint2d next = view_.toPixel(toWorld * points[i]);
      AcGePoint2d a = previous, b = next;
      previous = next;
      if (!clipSegment(area_, a, b)) continue;
      a = pixelMiddle(a);
      b = pixelMiddle(b);
      if (samePixel(a, b)) continue;
      cairo_move_to(cairo_, a.x, a.y);
      cairo_line_to(cairo_, b.x, b.y);
      drawn = true;
    }
    if (drawn) {
      cairo_stroke(cairo_);
      return;
    }
    // Everything on one pixel: a curve too small to see is a dot.
    cairo_new_path(cairo_);
    const AcGePoint2d first = view_.toPixel(toWorld * points.front());
    if (samePixel(pixelMiddle(first), pixelMiddle(previous))) drawPoint(first);
  }

  // Loops filled by the even-odd rule (islands stay open) with their
  // boundary pixels; only the boundary while FILLMODE is 0.
  void drawArea(const std::vector<std::vector<AcGePoint3d>>& loops, const AcGeMatrix3d& toWorld) {
    fillLoops(loops, toWorld);
    for (auto loop : loops) {
      if (loop.empty()) continue;
      loop.push_back(loop.front());
      drawChain(loop, toWorld);
    }
  }

  // The loops (not closed) filled by the even-odd rule while FILLMODE is 1.
  void fillLoops(const std::vector<std::vector<AcGePoint3d>>& loops, const AcGeMatrix3d& toWorld) {
    if (fill_) {
      for (const auto& loop : loops) {
        std::vector<AcGePoint2d> polygon;
        for (const AcGePoint3d& point : loop) polygon.push_back(view_.toPixel(toWorld * point));
        polygon = clipPolygon(area_, std::move(polygon));
        if (polygon.size() < 3) continue;
        cairo_new_sub_path(cairo_);
        for (const AcGePoint2d& p : polygon) {
          const AcGePoint2d m = pixelMiddle(p);
          cairo_line_to(cairo_, m.x, m.y);
        }
        cairo_close_path(cairo_);
      }
      cairo_set_fill_rule(cairo_, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_fill(cairo_);
    }
  }

  // The hatch's loops in the world, each closed (its start again at its end).
  static std::vector<std::vector<AcGePoint3d>> loopsOf(const AcDbHatch& hatch) {
    const Ocs ocs(hatch.normal());
    std::vector<std::vector<AcGePoint3d>> loops;
    for (int i = 0; i < hatch.numLoops(); ++i) {
      int type = 0;
      AcGeVoidPointerArray edges;
      AcGeIntArray types;
      if (hatch.getLoopAt(i, type, edges, types) != eOk) continue;
      HatchLoop loop;
      for (int e = 0; e < edges.length(); ++e) loop.edges.emplace_back(static_cast<AcGeCurve2d*>(edges.at(e)));
      std::vector<AcGePoint3d> points;
      for (const AcGePoint2d& p : outline(loop)) points.push_back(ocs.toWorld(p, hatch.elevation()));
      loops.push_back(std::move(points));
    }
    return loops;
  }

  // The loops without their closing points (the fill and the outline close
  // them themselves).
  static std::vector<std::vector<AcGePoint3d>> openLoops(const AcDbHatch& hatch) {
    std::vector<std::vector<AcGePoint3d>> loops = loopsOf(hatch);
    for (auto& loop : loops)
      if (!loop.empty()) loop.pop_back();
    return loops;
  }

  void drawSolidHatch(const AcDbHatch& hatch, const AcGeMatrix3d& toWorld) { drawArea(openLoops(hatch), toWorld); }

  // The curve in the entity's line type: the dashes from the curve's start
  // along its drawing length, each a chain of its own, dots as one pixel.
  void drawStroke(const std::vector<AcGePoint3d>& points, const AcGeMatrix3d& toWorld) {
    const std::vector<double>& dashes = stroke_.dashes;
    if (dashes.empty() || points.size() < 2) {
      drawChain(points, toWorld);
      return;
    }
    std::vector<AcGePoint3d> world;
    double length = 0, period = 0;
    for (const AcGePoint3d& p : points) {
      if (!world.empty()) length += world.back().distanceTo(toWorld * p);
      world.push_back(toWorld * p);
    }
    for (double dash : dashes) period += std::fabs(dash);
    if (!(length / period * static_cast<double>(dashes.size()) <= kMaxDashes)) {
      drawChain(world, AcGeMatrix3d::kIdentity);
      return;
    }
    size_t index = 0;
    double remaining = std::fabs(dashes[0]);
    std::vector<AcGePoint3d> run;
    if (dashes[0] > 0) run.push_back(world.front());
    for (size_t i = 1; i < world.size(); ++i) {
      const AcGePoint3d a = world[i - 1], b = world[i];
      const double segment = a.distanceTo(b);
      if (segment == 0) continue;
      double at = 0;
      while (segment - at >= remaining) {
        at += remaining;
        const AcGePoint3d p = a + (b - a) * (at / segment);
        if (dashes[index] == 0) {
          drawPoint(view_.toPixel(p));
        } else if (dashes[index] > 0) {
          run.push_back(p);
          drawChain(run, AcGeMatrix3d::kIdentity);
          run.clear();
        }
        index = (index + 1) % dashes.size();
        remaining = std::fabs(dashes[index]);
        if (dashes[index] > 0) run.push_back(p);
      }
      remaining -= segment - at;
      if (dashes[index] > 0) run.push_back(b);
    }
    if (run.size() > 1) drawChain(run, AcGeMatrix3d::kIdentity);
  }

  // A pattern's line families inside the loops, each line with its dashes,
  // in the hatch's colour and weight; the outline alone when the pattern
  // holds too many lines to draw.
  void drawPatternHatch(const AcDbHatch& hatch, const AcGeMatrix3d& toWorld) {
    std::vector<std::pair<AcGePoint2d, AcGePoint2d>> lines;
    const Ocs ocs(hatch.normal());
    const double elevation = hatch.elevation();
    if (hatch.patternLines(lines, kMaxPatternLines) == eOk) {
      for (const auto& [start, end] : lines)
        drawChain({ocs.toWorld(start, elevation), ocs.toWorld(end, elevation)}, toWorld);
      return;
    }
    for (const auto& loop : loopsOf(hatch)) drawChain(loop, toWorld);
  }

  // One line of glyphs filled in the text's plane: the base line from the
  // origin along `along`, capitals `height` high along `up`; width factor
  // and obliquing as the style gives them.
  void drawGlyphs(const Font& font, const std::string& utf8, const AcGePoint3d& origin, const AcGeVector3d& along,
                  const AcGeVector3d& up, double height, double widthFactor, double oblique) {
    const AcGePoint2d o = view_.toPixel(origin);
    const AcGePoint2d u = view_.toPixel(origin + along), v = view_.toPixel(origin + up);
    const double ux = u.x - o.x, uy = u.y - o.y, vx = v.x - o.x, vy = v.y - o.y;
    // Far too small to read or beyond what cairo holds: nothing drawn.
    const double pixels = height * std::hypot(vx, vy);
    if (!(pixels >= 1) || pixels > 1e5) return;
    cairo_save(cairo_);
    // Text space, y down as cairo's glyphs: (s, t) lands on o + s u - t v.
    cairo_matrix_t text;
    cairo_matrix_init(&text, ux, uy, -vx, -vy, o.x, o.y);
    cairo_transform(cairo_, &text);
    select(font, 1);
    const double size = height / font.capitals;
    cairo_matrix_t glyphs;
    cairo_matrix_init(&glyphs, size * widthFactor, 0, -size * std::tan(oblique), size, 0, 0);
    cairo_set_font_matrix(cairo_, &glyphs);
    cairo_move_to(cairo_, 0, 0);
    cairo_text_path(cairo_, utf8.c_str());
    cairo_restore(cairo_);
    cairo_set_fill_rule(cairo_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cairo_);
  }

  // The advance of the glyphs in drawing units for capitals of that height.
  double advanceOf(const Font& font, const std::string& utf8, double height, double widthFactor) {
    cairo_save(cairo_);
    cairo_identity_matrix(cairo_);
    select(font, height / font.capitals);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo_, utf8.c_str(), &extents);
    cairo_restore(cairo_);
    return extents.x_advance * widthFactor;
  }

  void drawText(const AcDbText& text, const AcGeMatrix3d& toWorld) {
    const std::string utf8 = win::Utf8FromWide(withSpecialCharacters(text.textString()));
    if (utf8.empty()) return;
    const Font& font = fontOf(text.textStyle());
    double height = text.height(), widthFactor = text.widthFactor();
    const AcGeVector3d normal = text.normal();
    AcGeVector3d along = directionInPlane(normal, text.rotation());
    const double advance = advanceOf(font, utf8, height, widthFactor);
    AcGePoint3d origin = text.position();
    const TextHorzMode horizontal = text.horizontalMode();
    const TextVertMode vertical = text.verticalMode();
    if (horizontal == kTextAlign || horizontal == kTextFit) {
      // Between the two points: aligned keeps the proportions, fitted the height.
      const AcGeVector3d span = text.alignmentPoint() - origin;
      if (span.length() > 0 && advance > 0) {
        along = span.normal();
        if (horizontal == kTextAlign) height *= span.length() / advance;
        widthFactor *= span.length() / advance;
      }
    } else if (horizontal != kTextLeft || vertical != kTextBase) {
      origin = text.alignmentPoint();
      const double shift = horizontal == kTextLeft ? 0 : horizontal == kTextRight ? advance : advance / 2;
      const double drop = horizontal == kTextMid || vertical == kTextVertMid ? height / 2
                          : vertical == kTextTop                             ? height
                          : vertical == kTextBottom                          ? -height / 3
                                                                             : 0;
      origin -= along * shift + normal.crossProduct(along) * drop;
    }
    const AcGeVector3d up = normal.crossProduct(along);
    drawGlyphs(font, utf8, toWorld * origin, toWorld * along, toWorld * up, height, widthFactor, text.oblique());
  }

  // The width of a run of characters of one format, in drawing units: its
  // glyphs' advance, or a stack's (the wider part; side by side with "#").
  double runAdvance(const Font& font, const MTextLayout::Format& format, const std::wstring& text) {
    if (!format.stack) return advanceOf(font, win::Utf8FromWide(text), format.height, format.widthFactor);
    const double size = format.height * kStackedPart;
    const double upper = advanceOf(font, win::Utf8FromWide(format.upper), size, format.widthFactor);
    const double lower = advanceOf(font, win::Utf8FromWide(format.lower), size, format.widthFactor);
    if (format.stack == L'#') return upper + advanceOf(font, "/", format.height, format.widthFactor) + lower;
    return std::max(upper, lower);
  }

  // One run on its base line from the origin, with its lines (under, over,
  // through) as wide as the run.
  void drawRun(const Font& font, const MTextLayout::Format& format, const std::wstring& text,
               const AcGePoint3d& origin, const AcGeVector3d& along, const AcGeVector3d& up, double advance,
               const AcGeMatrix3d& toWorld) {
    const double h = format.height, w = format.widthFactor;
    auto glyphs = [&](const std::wstring& part, const AcGePoint3d& at, double height) {
      const std::string utf8 = win::Utf8FromWide(part);
      if (!utf8.empty())
        drawGlyphs(font, utf8, toWorld * at, toWorld * along, toWorld * up, height, w, format.oblique);
    };
    auto rule = [&](double offset, double from, double to) {
      drawChain({origin + along * from + up * offset, origin + along * to + up * offset}, toWorld);
    };
    const double size = h * kStackedPart;
    const double upper = advanceOf(font, win::Utf8FromWide(format.upper), size, w);
    const double lower = advanceOf(font, win::Utf8FromWide(format.lower), size, w);
    // Horizontal stacks: the parts over and under the capitals' middle.
    const double above = h / 2 + h * kStackGap, below = h / 2 - h * kStackGap - size;
    switch (format.stack) {
      case 0:
        glyphs(text, origin, h);
        break;
      case L'/':
        glyphs(format.upper, origin + along * ((advance - upper) / 2) + up * above, size);
        glyphs(format.lower, origin + along * ((advance - lower) / 2) + up * below, size);
        rule(h / 2, 0, advance);
        break;
      case L'#': {
        const double slash = advanceOf(font, "/", h, w);
        glyphs(format.upper, origin + up * (h - size), size);
        glyphs(L"/", origin + along * upper, h);
        glyphs(format.lower, origin + along * (upper + slash), size);
        break;
      }
      default:  // '^', a tolerance: left aligned, no bar
        glyphs(format.upper, origin + up * above, size);
        glyphs(format.lower, origin + up * below, size);
        break;
    }
    if (format.underline) rule(-h * kUnderline, 0, advance);
    if (format.overline) rule(h * (1 + kUnderline), 0, advance);
    if (format.strikethrough) rule(h / 2, 0, advance);
  }

  // Each line of the layout on its base line, placed in the box as the
  // attachment says; its runs side by side, each in its format. Below them
  // the background mask when the text has one.
  void drawMText(const AcDbMText& text, const AcGeMatrix3d& toWorld, const Inherited& passed, const Layer& onLayer) {
    const MTextLayout layout =
        MTextLayout::of(text.contents(), text.textHeight(), text.width(), text.lineSpacingFactor());
    if (layout.lines.empty()) return;
    const Font& font = fontOf(text.textStyle());
    const double height = text.textHeight();
    const AcGeVector3d along = text.direction(), up = text.normal().crossProduct(along);
    const int column = (text.attachment() - 1) % 3, row = (text.attachment() - 1) / 3;
    const double top = row == 0 ? 0 : row == 1 ? layout.height / 2 : layout.height;
    const double ascent = std::max(height, layout.lines.front().height);
    const size_t count = layout.lines.size();
    const double pitch = count > 1 ? (layout.height - ascent - height / 3) / static_cast<double>(count - 1) : 0;
    struct Run {
      size_t format;
      std::wstring text;
      double advance;
    };
    std::vector<std::vector<Run>> lines(count);
    std::vector<double> advances(count, 0);
    for (size_t i = 0; i < count; ++i) {
      const MTextLayout::Line& line = layout.lines[i];
      for (size_t c = 0; c < line.text.size(); ++c) {
        if (lines[i].empty() || lines[i].back().format != line.formats[c]) lines[i].push_back({line.formats[c], {}, 0});
        lines[i].back().text += line.text[c];
      }
      for (Run& run : lines[i]) advances[i] += run.advance = runAdvance(font, layout.formats[run.format], run.text);
    }
    auto leftOf = [&](double advance) { return column == 0 ? 0 : column == 1 ? -advance / 2 : -advance; };
    if (text.backgroundFillOn()) {
      const double width = *std::max_element(advances.begin(), advances.end());
      drawMask(text, leftOf(width), leftOf(width) + width, top, top - layout.height, toWorld, passed, onLayer);
    }
    for (size_t i = 0; i < count; ++i) {
      AcGePoint3d origin =
          text.location() + along * leftOf(advances[i]) + up * (top - ascent - pitch * static_cast<double>(i));
      for (const Run& run : lines[i]) {
        drawRun(font, layout.formats[run.format], run.text, origin, along, up, run.advance, toWorld);
        origin += along * run.advance;
      }
    }
  }

  // A multiline text's background mask: the box of its glyphs (left to
  // right along its direction, top to bottom across it, from its location)
  // grown by the margin (the scale factor less one, of the height, half on
  // each side), in its fill colour or the display's background.
  void drawMask(const AcDbMText& text, double left, double right, double top, double bottom,
                const AcGeMatrix3d& toWorld, const Inherited& passed, const Layer& onLayer) {
    AcCmColor fillColor;
    double factor = 1.5;
    text.getBackgroundFillColor(fillColor);
    text.getBackgroundScaleFactor(factor);
    const double margin = (factor - 1) * text.textHeight() / 2;
    const AcGeVector3d along = text.direction(), up = text.normal().crossProduct(along);
    const AcGePoint3d at = text.location();
    auto corner = [&](double u, double v) { return at + along * u + up * v; };
    const std::vector<AcGePoint3d> box{corner(left - margin, top + margin), corner(right + margin, top + margin),
                                       corner(right + margin, bottom - margin), corner(left - margin, bottom - margin)};
    setSource(text.useBackgroundColorOn() ? background_ : colorOf(fillColor, passed, onLayer.color));
    fillLoops({box}, toWorld);
    setSource(passed.color);
  }

  cairo_t* cairo_;
  const AcDbDatabase* database_;
  Rgb foreground_, background_;
  bool fill_;
  AcDbObjectId layerZero_, sheetViewport_;
  ViewProjection view_;
  Area area_;
  bool sheet_ = false;
  std::map<AcDbObjectId, Layer> layers_;
  std::map<AcDbObjectId, std::vector<double>> linetypes_;
  std::map<AcDbObjectId, Font> fonts_;
  bool lineWeights_ = acdbLineWeightDisplay(database_);
  Stroke stroke_;
};

// The colour a display draws index 7 in: white on a dark background, black
// on a light one.
Rgb foregroundOn(const Rgb& background) {
  const double luminance = 0.299 * background.red + 0.587 * background.green + 0.114 * background.blue;
  return luminance < 128 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
}

AcDbObjectId firstViewportOf(AcDbObjectId block) {
  AcDbObjectId first;
  readResident<AcDbBlockTableRecord>(block, [&](const AcDbBlockTableRecord& record) {
    for (auto it = record.newIterator(); !it->done() && first.isNull(); it->step())
      if (AcDbViewport::cast(objectOf(it->getEntityId()))) first = it->getEntityId();
  });
  return first;
}

}  // namespace

// cairo keeps a pixel as one native 32-bit word 0xAARRGGBB: on a
// little-endian machine the bytes blue, green, red, alpha, as the host's.
static_assert(std::endian::native == std::endian::little);

bool renderViewport(const AcDbDatabase* database, int number, Picture& picture) {
  ScreenViewport viewport;
  if (!screenViewport(database, number, viewport)) return false;
  AcColorSettings colors;
  acedGetCurrentColors(&colors);
  // Model space lies on the model background, a layout and its viewports on
  // the sheet's.
  const Rgb background = fromColorref(acdbTilemode(database) ? colors.dwGfxModelBkColor : colors.dwGfxLayoutBkColor);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, viewport.width, viewport.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cairo = cairo_create(surface);
  cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cairo, 1);
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_SQUARE);
  // Glyphs scale with the drawing: outlines as designed, metrics unrounded.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cairo, options);
  cairo_font_options_destroy(options);
  cairo_set_source_rgb(cairo, background.red / 255.0, background.green / 255.0, background.blue / 255.0);
  cairo_paint(cairo);

  Painter painter(cairo, database, foregroundOn(background), background);
  if (viewport.sheet) painter.setSheetViewport(firstViewportOf(viewport.block));
  painter.drawSpace(viewport.block, viewport.view,
                    {0, 0, static_cast<double>(viewport.width), static_cast<double>(viewport.height)}, viewport.sheet);
  cairo_destroy(cairo);
  cairo_surface_flush(surface);

  picture.width = viewport.width;
  picture.height = viewport.height;
  picture.pixels.resize(static_cast<size_t>(viewport.width) * viewport.height * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int row = 0; row < viewport.height; ++row)
    std::memcpy(&picture.pixels[static_cast<size_t>(row) * viewport.width * 4],
                data + static_cast<size_t>(row) * stride, static_cast<size_t>(viewport.width) * 4);
  cairo_surface_destroy(surface);
  return true;
}

}  // namespace acad::detail
