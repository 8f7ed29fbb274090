#include "nas/adapter/Registration.h"

#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/import/writer/NasReaderIF.h"

namespace {

// PostGIS takes SRIDs up to this one; a larger code (the catalogue's own
// 9000000 ...) would become another system there.
constexpr int32_t kLargestSrid = 999999;

NasDbAdaptOfOwner adapterOfOwner = nullptr;

// The first EPSG code the adapter's coordinate-system manager lists for the code.
unsigned geomGisSrid(TNas* owner, const qorString& code) {
  NAS::NasDbAdapt* adapter = adapterOfOwner ? adapterOfOwner(owner) : nullptr;
  NAS::NdaCrsMan* crs = adapter ? adapter->getCrsMan() : nullptr;
  if (!crs) return 0;
  const NAS::DtNdaCrsDef def = crs->getCrsDef(code);
  if (def.epsgIds.GetCount() == 0) return 0;
  const int32_t first = def.epsgIds[0];
  return first > 0 && first <= kLargestSrid ? static_cast<unsigned>(first) : 0;
}

}  // namespace

void _RegisterNasAdapter(NasDbAdaptOfOwner adapterOf) {
  adapterOfOwner = adapterOf;
  NAS::_SetGeomGisSridLookup(geomGisSrid);
}
