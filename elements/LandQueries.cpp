#include "elements/LandQueries.h"

namespace {

const TLandQueries kNoLand;
const TLandQueries* registered = &kNoLand;

}  // namespace

void _SetLandQueries(const TLandQueries* queries) { registered = queries ? queries : &kNoLand; }

const TLandQueries& _LandQueries() { return *registered; }

void SVobjPointInitData(TSVObjPointData* data) {
  if (!data) return;
  data->x = data->y = data->z = 0;
  data->nameText = new qorString();
  data->descriptionText = new qorString();
  data->reserved = 0;
}

void SVobjPointDoneData(TSVObjPointData* data) {
  if (!data) return;
  delete data->nameText;
  delete data->descriptionText;
  data->nameText = data->descriptionText = nullptr;
}
