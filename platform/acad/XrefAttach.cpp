// The host's attach of an external reference: the drawing file read into a
// block record of its own, its layers carried over with the block's name as
// prefix.
#include <string>
#include <vector>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbIdMapping.h"
#include "platform/acad/DbSymbolTables.h"

namespace acad {

ErrorStatus acdbAttachXref(AcDbDatabase* host, const wchar_t* fileName, const wchar_t* blockName,
                           AcDbObjectId& blockId) {
  blockId = AcDbObjectId::kNull;
  if (!host || !fileName || !*fileName || !blockName || !*blockName) return eInvalidInput;
  AcDbBlockTable* blocks = nullptr;
  if (const ErrorStatus es = acdbOpenObject(blocks, host->blockTableId(), kForRead); es != eOk) return es;
  const bool taken = blocks->has(blockName);
  blocks->close();
  if (taken) return eDuplicateKey;

  AcDbDatabase drawing(false, true);
  if (const ErrorStatus es = drawing.readDwgFile(fileName); es != eOk) return es;
  // The reference's layers are its own in the host's table: "block|layer".
  AcDbLayerTable* layers = nullptr;
  if (acdbOpenObject(layers, drawing.layerTableId(), kForRead) == eOk) {
    for (auto it = layers->newIterator(); !it->done(); it->step()) {
      AcDbLayerTableRecord* layer = nullptr;
      if (acdbOpenObject(layer, it->getRecordId(), kForWrite) != eOk) continue;
      if (layer->name() != L"0") layer->setName((std::wstring(blockName) + L"|" + layer->name()).c_str());
      layer->close();
    }
    layers->close();
  }
  std::vector<AcDbObjectId> entities;
  AcDbBlockTable* theirs = nullptr;
  AcDbObjectId modelId;
  if (acdbOpenObject(theirs, drawing.blockTableId(), kForRead) == eOk) {
    theirs->getAt(ACDB_MODEL_SPACE, modelId);
    theirs->close();
  }
  AcDbBlockTableRecord* model = nullptr;
  if (!modelId.isNull() && acdbOpenObject(model, modelId, kForRead) == eOk) {
    for (auto it = model->newIterator(); !it->done(); it->step()) entities.push_back(it->getEntityId());
    model->close();
  }

  if (const ErrorStatus es = acdbOpenObject(blocks, host->blockTableId(), kForWrite); es != eOk) return es;
  auto* record = new AcDbBlockTableRecord;
  record->setName(blockName);
  record->setPathName(fileName);
  const ErrorStatus added = blocks->add(blockId, record);
  blocks->close();
  if (added != eOk) {
    delete record;
    return added;
  }
  record->close();
  AcDbIdMapping mapping(kDcInsert);
  if (!entities.empty()) {
    if (const ErrorStatus es = host->wblockCloneObjects(entities, blockId, mapping, AcDbDatabase::kDrcIgnore);
        es != eOk)
      return es;
  }
  if (acdbOpenObject(record, blockId, kForWrite) == eOk) {
    record->setXrefStatus(AcDbBlockTableRecord::kXrfResolved);
    record->close();
  }
  return eOk;
}

}  // namespace acad
