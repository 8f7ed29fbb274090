#include "platform/acad/SoftwareRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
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
#include "platform/acad/ScreenViewports.h"
#include "platform/acad/SelectionGeometry.h"

namespace acad::detail {

namespace {

// References nested deeper than this are not drawn (a block that holds
// itself would never end).
constexpr int kMaxBlockDepth = 16;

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
};

class Painter {
 public:
  Painter(cairo_t* cairo, const AcDbDatabase* database, Rgb foreground)
      : cairo_(cairo),
        database_(database),
        foreground_(foreground),
        fill_(acdbFillmode(database)),
        layerZero_(findRecord(database->layerTableId(), L"0")) {}

  // The block's entities through the projection, cut to the area.
  void drawSpace(AcDbObjectId block, const ViewProjection& view, const Area& area, bool sheet) {
    view_ = view;
    area_ = area;
    sheet_ = sheet;
    drawBlock(block, AcGeMatrix3d::kIdentity, Inherited{foreground_, AcDbObjectId::kNull}, 0);
  }

 private:
  struct Layer {
    bool shown = true;
    Rgb color;
  };

  const Layer& layer(AcDbObjectId id) {
    const auto [it, added] = layers_.try_emplace(id);
    Layer& entry = it->second;
    if (added)
      readResident<AcDbLayerTableRecord>(id, [&](const AcDbLayerTableRecord& record) {
        entry.shown = !record.isOff() && !record.isFrozen();
        entry.color = colorOf(record.color(), Inherited{foreground_, AcDbObjectId::kNull}, foreground_);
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
    cairo_set_source_rgb(cairo_, color.red / 255.0, color.green / 255.0, color.blue / 255.0);

    if (const auto* reference = AcRxObject::cast<AcDbBlockReference>(&entity)) {
      drawReference(*reference, toWorld, Inherited{color, onLayerZero ? inherited.layer : entity.layerId()}, depth);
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
      if (hatch->isSolidFill()) drawSolidHatch(*hatch, toWorld);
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
    if (AcRxObject::cast<AcDbText>(&entity) || AcRxObject::cast<AcDbMText>(&entity)) {
      drawTextBox(entity, toWorld);
      return;
    }
    CurvePath path;
    if (curvePathOf(entity, path) && !path.empty()) {
      std::vector<AcGePoint3d> points;
      sampleCurvePath(path, points);
      drawChain(points, toWorld);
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
    drawChain({c + AcGeVector3d(-w, -h, 0), c + AcGeVector3d(w, -h, 0), c + AcGeVector3d(w, h, 0),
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
    drawBlock(viewport.block, AcGeMatrix3d::kIdentity, Inherited{foreground_, AcDbObjectId::kNull}, 0);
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
    for (auto loop : loops) {
      if (loop.empty()) continue;
      loop.push_back(loop.front());
      drawChain(loop, toWorld);
    }
  }

  void drawSolidHatch(const AcDbHatch& hatch, const AcGeMatrix3d& toWorld) {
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
      if (!points.empty()) points.pop_back();  // the outline repeats its start
      loops.push_back(std::move(points));
    }
    drawArea(loops, toWorld);
  }

  // The stand-in has no fonts: a text shows as the box of its extents.
  void drawTextBox(const AcDbEntity& text, const AcGeMatrix3d& toWorld) {
    AcDbExtents extents;
    if (text.getGeomExtents(extents) != eOk || extents.isEmpty()) return;
    const AcGePoint3d low = extents.minPoint(), high = extents.maxPoint();
    drawChain({low, {high.x, low.y, low.z}, {high.x, high.y, low.z}, {low.x, high.y, low.z}, low}, toWorld);
  }

  cairo_t* cairo_;
  const AcDbDatabase* database_;
  Rgb foreground_;
  bool fill_;
  AcDbObjectId layerZero_, sheetViewport_;
  ViewProjection view_;
  Area area_;
  bool sheet_ = false;
  std::map<AcDbObjectId, Layer> layers_;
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
  cairo_set_source_rgb(cairo, background.red / 255.0, background.green / 255.0, background.blue / 255.0);
  cairo_paint(cairo);

  Painter painter(cairo, database, foregroundOn(background));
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
