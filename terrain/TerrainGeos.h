// The geometry engine as the terrain meshes use it: the outlines of triangles
// and the query geometries are made in the kernel's one context of the
// engine's reentrant C interface (the default geometry factory,
// elements/GeosContext.h). Beside it the kernel keeps a geometry factory of its
// own for the cadastral controllers, made with the first of them and released
// when the kernel unloads.
#pragma once

#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

GEOSContextHandle_t terrainGeosHandle();

// Makes the controllers' factory when there is none; does nothing otherwise.
void ensureNasGeometryFactory();
// Null until ensureNasGeometryFactory ran.
GEOSContextHandle_t nasGeometryFactory();
