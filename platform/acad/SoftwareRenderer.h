// Inside the host only: the small software renderer behind the graphics
// views and screen shots (GsView.h). It draws on cairo, without
// antialiasing, what the viewport's projection shows: lines, arcs, circles,
// ellipses, polylines and splines as chains of pixels in their line type's
// dashes, one pixel wide or, with LWDISPLAY on, as wide as their line weight;
// points as one pixel, texts as the glyphs of their style's font
// (RendererFonts.h), solid hatches and traces filled (outlined when FILLMODE
// is 0), patterned hatches as their line families, block references with
// what their blocks hold. In a paper layout the sheet shows its viewports
// with model space inside them. Each vertex lands on the pixel that holds
// it, so a line lights the pixels acedCoordFromWorldToPixel gives for its
// ends and the pixels between them.
#pragma once

#include <cstdint>
#include <vector>

namespace acad {

class AcDbDatabase;

namespace detail {

struct Picture {
  int width = 0, height = 0;
  // width x height x 4 bytes: blue, green, red, alpha; rows from the top.
  std::vector<uint8_t> pixels;
};

// The working window's viewport of that number as it looks now; false when
// there is no such viewport.
bool renderViewport(const AcDbDatabase* database, int number, Picture& picture);

}  // namespace detail
}  // namespace acad
