/*
 * Sets up and tears down a survey point record, which owns its two heap strings from one call to
 * the other.
 */
#include "datamodel/LandBridge.h"

void _SVObjPointInitRecord(TSVObjPointData* data) {
  if (!data) return;
  data->x = data->y = data->z = 0;
  data->nameText = new qorString();
  data->descriptionText = new qorString();
  data->reserved = 0;
}

void _SVObjPointDoneRecord(TSVObjPointData* data) {
  if (!data) return;
  delete data->nameText;
  delete data->descriptionText;
  data->nameText = data->descriptionText = nullptr;
}
