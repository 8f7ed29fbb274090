// The properties of a layer that a layer state keeps, and the hidden state,
// which it does not: read from a record and written to it in one step.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"

namespace qortest {

struct LayerLook {
  bool off = false, frozen = false, locked = false, hidden = false;
  uint16_t color = 7;
  acad::AcDbObjectId linetype;
  acad::LineWeight weight = acad::kLnWtByLwDefault;
  bool operator==(const LayerLook&) const = default;
};

inline LayerLook lookOf(acad::AcDbObjectId id) {
  acad::AcDbLayerTableRecord* layer = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(layer, id, acad::kForRead), acad::eOk);
  if (!layer) return {};
  const LayerLook result{layer->isOff(),          layer->isFrozen(),         layer->isLocked(), layer->isHidden(),
                         layer->color().colorIndex(), layer->linetypeObjectId(), layer->lineWeight()};
  layer->close();
  return result;
}

inline void changeLook(acad::AcDbObjectId id, const LayerLook& to) {
  acad::AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(layer, id, acad::kForWrite), acad::eOk);
  layer->setIsOff(to.off);
  layer->setIsFrozen(to.frozen);
  layer->setIsLocked(to.locked);
  layer->setIsHidden(to.hidden);
  acad::AcCmColor color;
  color.setColorIndex(to.color);
  layer->setColor(color);
  layer->setLinetypeObjectId(to.linetype);
  layer->setLineWeight(to.weight);
  layer->close();
}

}  // namespace qortest
