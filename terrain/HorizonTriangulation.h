// The triangulation step of the horizon builders: GEOS's Delaunay builder
// (tolerance 0.05: sites closer in plan are one) over the sites handed over as
// one coordinate sequence.
#pragma once

#include "terrain/TerrainGeos.h"

// count sites of x, y, z each, in order; the collection of triangles GEOS
// delivers (the caller destroys it), null for fewer than 3 sites or when GEOS
// fails.
GEOSGeometry* _DgmTriangulate(GEOSContextHandle_t handle, const double* xyz, unsigned count);
