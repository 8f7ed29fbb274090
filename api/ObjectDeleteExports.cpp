// Deleting drawing objects through the interface: one object, or the whole
// drawing (every entity of model space, then every layer the host lets go).
// The drawing's whole deletion calls the single one as an export, so that its
// frame and lock nest inside the outer one.
#include <cstdint>

#include "api/ExportFrame.h"
#include "api/UserDataHandles.h"
#include "api/qorInterface.h"
#include "app/Models.h"
#include "datamodel/AcadTypedOpen.h"
#include "datamodel/ObjectDelete.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

using acad::AcDbObjectId;

namespace {

TObjectHandle handleOf(AcDbObjectId id) {
  return reinterpret_cast<TObjectHandle>(static_cast<std::intptr_t>(id.asOldId()));
}

// One entity after the other, ending at the first that cannot be read or
// deleted; false when model space cannot be opened.
bool deleteModelSpace(ModelHandle model, acad::AcDbDatabase* database) {
  TAcadOpenObj* modelSpace = _OpenModelSpace(database, acad::kForWrite);
  acad::AcDbBlockTableRecord* block = modelSpace ? modelSpace->GetBlockRecord() : nullptr;
  if (!block) {
    if (modelSpace) _CloseAcDbObject(&modelSpace, false, L"ObjectDeleteAll");
    return false;
  }
  // The ids are taken before anything is erased from the block.
  std::vector<AcDbObjectId> entities;
  for (auto it = block->newIterator(); !it->done(); it->step()) entities.push_back(it->getEntityId());
  bool deleted = true;
  for (const AcDbObjectId& id : entities) {
    TObjectHandle handle = handleOf(id);
    if (id.isNull() || !ObjectDelete(model, &handle, 0)) {
      deleted = false;
      break;
    }
  }
  _CloseAcDbObject(&modelSpace, true, L"ObjectDeleteAll");
  return deleted;
}

}  // namespace

bool ObjectDelete(ModelHandle model, TObjectHandle* object, int flags) {
  return _ExportRun("ObjectDelete", false, [&](bool& deleted) {
    acad::AcApDocument* document = _ModelGetDocument(model);
    if (!document || !object || !*object) return;
    TDocumentLock lock(document);
    AcDbObjectId id = AcDbObjectId::fromOldId(reinterpret_cast<std::intptr_t>(*object));
    // A kept value of the object, or of the class's objects, goes with it.
    _UsrObjectDropKeptData(id);
    _UsrObjectDropKeptDataOfClass(id);
    deleted = _ObjectDelete(document->database(), id, flags != 0);
    if (deleted) *object = nullptr;
  });
}

bool ObjectDeleteAll(ModelHandle model) {
  return _ExportRun("ObjectDeleteAll", false, [&](bool& result) {
    acad::AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    acad::AcDbDatabase* database = document->database();
    result = deleteModelSpace(model, database);

    TAcadOpenObj* opened = _OpenAcDbObject(database, database->layerTableId(), acad::kForRead, L"ObjectDeleteAll");
    acad::AcDbLayerTable* table = opened ? opened->GetLayerTable() : nullptr;
    if (!table) {
      if (opened) _CloseAcDbObject(&opened, false, L"ObjectDeleteAll");
      return;
    }
    std::vector<AcDbObjectId> layers;
    for (auto it = table->newIterator(); !it->done(); it->step()) layers.push_back(it->getRecordId());
    _CloseAcDbObject(&opened, false, L"ObjectDeleteAll");
    // Layers the host keeps (the current one, "0") refuse quietly; the pass
    // fails only for a record it cannot read.
    result = true;
    for (const AcDbObjectId& id : layers) {
      if (id.isNull()) {
        result = false;
        break;
      }
      TObjectHandle handle = handleOf(id);
      ObjectDelete(model, &handle, 0);
    }
  });
}
