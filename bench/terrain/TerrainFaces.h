// The benchmarks' terrains as the drawing holds them: one face per triangle
// in model space, on a new layer "DGM", whose id names the horizon.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbSymbolTables.h"

namespace qorbench {

inline std::int64_t drawTerrainFaces(acad::AcDbDatabase* db,
                                     const std::vector<std::array<acad::AcGePoint3d, 3>>& faces) {
  acad::AcDbLayerTable* layers = nullptr;
  acad::acdbOpenObject(layers, db->layerTableId(), acad::kForWrite);
  auto* layer = new acad::AcDbLayerTableRecord;
  layer->setName(L"DGM");
  acad::AcDbObjectId layerId;
  layers->add(layerId, layer);
  layer->close();
  layers->close();
  acad::AcDbBlockTable* blocks = nullptr;
  acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead);
  acad::AcDbObjectId modelId;
  blocks->getAt(acad::ACDB_MODEL_SPACE, modelId);
  blocks->close();
  acad::AcDbBlockTableRecord* model = nullptr;
  acad::acdbOpenObject(model, modelId, acad::kForWrite);
  for (const auto& corners : faces) {
    auto* face = new acad::AcDbFace(corners[0], corners[1], corners[2]);
    face->setLayer(layerId);
    acad::AcDbObjectId id;
    model->appendAcDbEntity(id, face);
    face->close();
  }
  model->close();
  return layerId.asOldId();
}

}  // namespace qorbench
