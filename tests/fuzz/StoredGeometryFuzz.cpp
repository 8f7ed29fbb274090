// Feeds arbitrary bytes as a geometry value read back from the cadastral
// database (WKB) to what the drawing and the property tables make of it: the
// validity-tested reading, the text, point count and area, the intersection
// with itself, and the walk over its parts and rings that the drawing pass
// takes. A damaged value must be no geometry or its error, never crash, hang
// or grow beyond the value.
#include <geos_c.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "elements/GeosContext.h"
#include "foundation/qorMemBuf.h"
#include "nas/import/sfa/SfaUtil.h"

// The geometry engine's relate (under validity and intersection tests) loses
// the edge ends it built when it gives up on a damaged geometry inside the
// library (GEOS 3.11); nothing of ours holds them.
extern "C" const char* __lsan_default_suppressions() { return "leak:geos::operation::relate::\n"; }

namespace {

void walk(GEOSContextHandle_t handle, const GEOSGeometry* geometry, int depth) {
  if (!geometry || depth > 64) return;
  const int type = GEOSGeomTypeId_r(handle, geometry);
  if (type == GEOS_MULTIPOINT || type == GEOS_MULTILINESTRING || type == GEOS_MULTIPOLYGON ||
      type == GEOS_GEOMETRYCOLLECTION) {
    const int count = GEOSGetNumGeometries_r(handle, geometry);
    for (int i = 0; i < count; ++i) walk(handle, GEOSGetGeometryN_r(handle, geometry, i), depth + 1);
    return;
  }
  const GEOSCoordSequence* sequence = nullptr;
  if (type == GEOS_POLYGON) {
    if (const GEOSGeometry* ring = GEOSGetExteriorRing_r(handle, geometry)) sequence = GEOSGeom_getCoordSeq_r(handle, ring);
  } else if (type == GEOS_POINT || type == GEOS_LINESTRING || type == GEOS_LINEARRING) {
    sequence = GEOSGeom_getCoordSeq_r(handle, geometry);
  }
  unsigned int size = 0;
  if (!sequence || !GEOSCoordSeq_getSize_r(handle, sequence, &size)) return;
  for (unsigned int i = 0; i < size; ++i) {
    double x = 0, y = 0;
    GEOSCoordSeq_getXY_r(handle, sequence, i, &x, &y);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qorMemBuf wkb(size);
  if (size > 0) std::memcpy(wkb.GetData(), data, size);
  try {
    if (GeosGeometryPtr geometry = NAS::readWkbGeometry(wkb))
      walk(GeosContext::instance().handle(), geometry.get(), 0);
  } catch (const NAS::SfaParseError&) {
  }
  try {
    (void)NAS::SfaUtil::wkbToWkt(wkb);
    (void)NAS::SfaUtil::wkbNumPoints(wkb);
    (void)NAS::SfaUtil::wkbAreaRounded(wkb);
    (void)NAS::SfaUtil::intersectWkb(wkb, wkb);
  } catch (const NAS::SfaParseError&) {
  }
  return 0;
}
