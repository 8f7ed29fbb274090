// The host's graphics interface as drawables meet it: a drawable draws itself
// into a world-draw context, whose geometry draws nested drawables. Nothing is
// drawn in the stand-in: the context records every host entity that draws
// itself, with its class and defining points, in order, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/acad/Geometry.h"
#include "platform/acad/RxObject.h"

namespace acad {

class AcGiWorldDraw;

class AcGiDrawable : public AcRxObject {
 public:
  bool worldDraw(AcGiWorldDraw* mode) { return subWorldDraw(mode); }

 protected:
  // The host's own objects draw their geometry: the context records them.
  // A drawable of its own overrides this and draws through the context's
  // geometry; true says it needs no drawing per viewport.
  virtual bool subWorldDraw(AcGiWorldDraw* mode);
};

// One entity as the context recorded it. Defining points: a line's ends, the
// centre of a circle or ellipse, an arc's centre and ends, a polyline's
// vertices, the position of a point, text or block reference, the start and
// end of other curves, the corners of the extents of anything else.
struct AcGiDrawnEntity {
  std::wstring className;
  std::vector<AcGePoint3d> points;
  // The entity's own colour: its method (AcCmColor::ColorMethod; by layer for
  // anything that is no entity) and, for a true colour, its red, green and
  // blue as a COLORREF (red in the low byte).
  std::uint8_t colorMethod = 0xC0;
  std::uint32_t colorRgb = 0;
};

class AcGiWorldGeometry {
 public:
  // Draws the drawable into the same context.
  bool draw(AcGiDrawable* drawable) const;

 private:
  friend class AcGiWorldDraw;
  explicit AcGiWorldGeometry(AcGiWorldDraw* owner) : owner_(owner) {}
  AcGiWorldDraw* owner_;
};

class AcGiWorldDraw {
 public:
  AcGiWorldDraw() : geometry_(this) {}
  AcGiWorldDraw(const AcGiWorldDraw&) = delete;
  AcGiWorldDraw& operator=(const AcGiWorldDraw&) = delete;
  AcGiWorldGeometry& geometry() const { return geometry_; }
  const std::vector<AcGiDrawnEntity>& drawn() const { return drawn_; }

 private:
  friend class AcGiDrawable;
  void record(const AcGiDrawable& drawable);
  mutable AcGiWorldGeometry geometry_;
  std::vector<AcGiDrawnEntity> drawn_;
};

}  // namespace acad
