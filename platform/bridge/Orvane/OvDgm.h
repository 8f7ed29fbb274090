// The bridge to Civil 3D surfaces: the triangles under a point, in a polygon
// and of the whole surface. Every call takes the host document (its pointer as
// a 64-bit integer) and the surface's object id; true means the outputs are
// filled. Corners come in the surface's own order of triangles and corners.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace civil {
class AeccDbSurfaceTin;
}

class OV_Dgm {
 public:
  OV_Dgm();
  virtual ~OV_Dgm();
  OV_Dgm(const OV_Dgm&) = delete;
  OV_Dgm& operator=(const OV_Dgm&) = delete;

  // The first triangle that holds x, y (its boundary included): x, y, z of
  // corner 1, then of corner 2, then of corner 3. False outside the surface.
  bool TrianglePointsByPoint(std::int64_t document, std::int64_t surfaceId, double x, double y, double corners[9]);
  // Every triangle that holds x, y: one on an edge gives both of the edge, one
  // at a vertex all around it. Triangle t has its corners at 3t, 3t + 1, 3t + 2
  // of the three sequences. False when no triangle holds the point.
  bool TrianglesByPoint(std::int64_t document, std::int64_t surfaceId, double x, double y, std::vector<double>& X,
                        std::vector<double>& Y, std::vector<double>& Z);
  // The triangles with a corner inside the polygon (its outline counts as
  // inside; PZ is not used but must be as long), one element per triangle in
  // each of the nine sequences: corner 1 x, y, z, corner 2 x, y, z, corner 3
  // x, y, z. False for a polygon of fewer than three points.
  bool TrianglesOnPolygon(std::int64_t document, std::int64_t surfaceId, const std::vector<double>& PX,
                          const std::vector<double>& PY, const std::vector<double>& PZ,
                          std::array<std::vector<double>, 9>& corners);
  // All triangles, as TrianglesByPoint hands them out.
  bool Triangles(std::int64_t document, std::int64_t surfaceId, std::vector<double>& X, std::vector<double>& Y,
                 std::vector<double>& Z);
  bool TrianglesCount(std::int64_t document, std::int64_t surfaceId, std::int64_t& count);

 private:
  class Locator;
  const Locator& locatorOf(std::int64_t surfaceId, const civil::AeccDbSurfaceTin& surface);
  // The point locator of each surface asked about, rebuilt when the surface
  // changed since.
  std::map<std::int64_t, std::unique_ptr<Locator>> locators_;
};
