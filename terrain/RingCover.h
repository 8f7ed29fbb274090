// Whether a polygon of level rings covers a plan point within a distance, for
// the many points of a sink's water mesh: the rings' edges are filed by
// horizontal bands, so that a point meets only the few edges of its band. A
// point within the distance of an edge is covered; one clear of every edge is
// covered when it lies inside the first ring (the outline) and inside none of
// the others (the holes), as the geometry engine locates points. Points whose
// nearest edge lies at the distance within rounding are left to the engine.
#pragma once

#include <vector>

#include "terrain/Vertex.h"

class TRingCover {
 public:
  TRingCover(const std::vector<std::vector<TVertex*>>& rings, double distance);

  enum class Answer { kOutside, kCovered, kUndecided };
  Answer covers(double x, double y) const;

 private:
  struct Edge {
    double ax, ay, bx, by;
    int ring;
  };
  std::vector<Edge> edges_;
  int rings_ = 0;
  double distance_;
  double low_ = 0, high_ = 0, bandHeight_ = 1;
  int bands_ = 0;
  // The edges of band b are items_[starts_[b] .. starts_[b + 1]), in edge
  // (and so ring) order.
  std::vector<int> starts_;
  std::vector<int> items_;
};
