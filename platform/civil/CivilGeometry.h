// The geometry behind the stand-in's surfaces, alignments and faces.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/civil/CivilObjects.h"

namespace civil::geometry {

// Delaunay triangles of the points (three indices each); points on the plan
// position of an earlier point are left out of the triangles.
std::vector<std::int32_t> triangulate(const std::vector<AcGePoint3d>& points);

enum class Where { kOnSurface, kInHole, kOutside };

// The surface's elevation at x, y (on a triangle: its plane).
Where elevationAt(const SurfaceData& surface, double x, double y, double& z);

// The ends of the segment that lie on the surface and the crossings of the
// segment with triangle edges, ordered from the start, one point per place.
std::vector<AcGePoint3d> sampleElevations(const SurfaceData& surface, double x1, double y1, double x2, double y2);

// Whether x, y lies inside one of the hide boundaries.
bool insideHole(const SurfaceData& surface, double x, double y);
// Drops the triangles whose centre lies in a hole.
void removeTrianglesInHoles(SurfaceData& surface);

// Station and offset (right positive) of x, y; 1 when the point lies beyond an
// end (along the end segment's extension), else 0. -1 for an alignment
// without a segment.
int stationOffset(const AlignmentData& alignment, double x, double y, double& station, double& offset);
double endStation(const AlignmentData& alignment);
// False for a station beyond the ends.
bool pointAt(const AlignmentData& alignment, double station, double offset, double& x, double& y);

// Plan area and perimeter of a closed outline (the last point joins the first).
double area(const std::vector<AcGePoint3d>& outline);
double perimeter(const std::vector<AcGePoint3d>& outline);

}  // namespace civil::geometry
