#include "terrain/TerrainGeos.h"

#include <memory>

#include "elements/GeosContext.h"

GEOSContextHandle_t terrainGeosHandle() { return GeosContext::instance().handle(); }

namespace {

struct FactoryRelease {
  void operator()(GEOSContextHandle_t handle) const { GEOS_finish_r(handle); }
};
// Released with the kernel's static data when the kernel unloads.
std::unique_ptr<GEOSContextHandle_HS, FactoryRelease> gNasFactory;

}  // namespace

void ensureNasGeometryFactory() {
  if (!gNasFactory) gNasFactory.reset(GEOS_init_r());
}

GEOSContextHandle_t nasGeometryFactory() { return gNasFactory.get(); }
