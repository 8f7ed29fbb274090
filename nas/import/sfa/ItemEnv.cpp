#include "nas/import/sfa/ItemEnv.h"

#include <algorithm>

#include "elements/GeometryMath.h"
#include "elements/GeosContext.h"
#include "foundation/qorFormat.h"
#include "nas/import/sfa/SfaUtil.h"

namespace NAS {

namespace {

constexpr double cTotalEmptyMin = 9.9e99;
constexpr double cTotalEmptyMax = -9.9e99;

struct Bounds {
  double minX = cTotalEmptyMin;
  double maxX = cTotalEmptyMax;
  double minY = cTotalEmptyMin;
  double maxY = cTotalEmptyMax;
};
// Process-wide and unguarded: every caller runs on the host's main thread.
Bounds gTotal;

void takeBounds(ItemEnv& envelope, const GEOSGeometry* geometry) {
  if (!geometry) return;
  const GEOSContextHandle_t handle = GeosContext::instance().handle();
  if (GEOSisEmpty_r(handle, geometry) != 0) return;
  double minX, maxX, minY, maxY;
  if (GEOSGeom_getXMin_r(handle, geometry, &minX) && GEOSGeom_getXMax_r(handle, geometry, &maxX) &&
      GEOSGeom_getYMin_r(handle, geometry, &minY) && GEOSGeom_getYMax_r(handle, geometry, &maxY))
    envelope = ItemEnv(minX, maxX, minY, maxY);
}

}  // namespace

ItemEnv::ItemEnv(double minX, double maxX, double minY, double maxY) : minX(minX), maxX(maxX), minY(minY), maxY(maxY) {}

ItemEnv::ItemEnv(const qorString& wkt) {
  if (wkt.IsEmpty()) return;
  GeosContext& context = GeosContext::instance();
  const GeosGeometryPtr geometry(
      context.check(GEOSWKTReader_read_r(context.handle(), context.wktReader(), wkt.GetNarrow())));
  takeBounds(*this, geometry.get());
}

ItemEnv::ItemEnv(const qorMemBuf& wkb) {
  if (wkb.IsEmpty()) return;
  takeBounds(*this, readWkbGeometry(wkb).get());
}

void ItemEnv::assign(const ItemEnv& other) {
  minX = other.minX;
  maxX = other.maxX;
  minY = other.minY;
  maxY = other.maxY;
}

qorString ItemEnv::toString() const {
  const bool valid = _ValIsLessOrEqual(minX, maxX) && _ValIsLessOrEqual(minY, maxY);
  qorString text(" [NdsItemEnv: ");
  text += qorString::FromBool(valid);
  for (double bound : {minX, maxX, minY, maxY}) {
    text += " / ";
    text += _FormatDouble(bound, -1, 12, false, true);
  }
  text += " ] ";
  return text;
}

void ItemEnv::resetTotal() { gTotal = Bounds(); }

void ItemEnv::extendTotal(double x, double y) {
  gTotal.minX = std::min(gTotal.minX, x);
  gTotal.maxX = std::max(gTotal.maxX, x);
  gTotal.minY = std::min(gTotal.minY, y);
  gTotal.maxY = std::max(gTotal.maxY, y);
}

void ItemEnv::extendTotal(const ItemEnv& envelope) {
  extendTotal(envelope.minX, envelope.minY);
  extendTotal(envelope.maxX, envelope.maxY);
}

ItemEnv ItemEnv::total() { return ItemEnv(gTotal.minX, gTotal.maxX, gTotal.minY, gTotal.maxY); }

}  // namespace NAS
