#include "app/DatabaseReactor.h"

#include "shell/DataManager.h"
#include "elements/DeferredChanges.h"
#include "shell/DocData.h"
#include "elements/XData.h"
#include "interaction/DynamicObjects.h"
#include "nas/controller/NasEvents.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/Documents.h"

using namespace acad;

void qorDatabaseReactor::objectAppended(const AcDbDatabase* database, const AcDbObject* object) {
  if (!database || !AcRxObject::cast<AcDbViewportTableRecord>(object)) return;
  if (AcApDocument* document = acDocManagerPtr()->document(database))
    _NasOnViewportAppended(document, object->objectId());
}

void qorDatabaseReactor::objectModified(const AcDbDatabase* constDatabase, const AcDbObject* object) {
  if (!constDatabase || !object) return;
  // The lists hold the database to open the entry again later.
  auto* database = const_cast<AcDbDatabase*>(constDatabase);
  AcApDocument* document = acDocManagerPtr()->document(database);
  const AcDbObjectId id = object->objectId();
  if (const auto* text = AcRxObject::cast<AcDbMText>(object); text && text->visibility() == kVisible && HasqorXDataEnt(text)) {
    TDynObjHandle dynamic = nullptr;
    if (document && !_ObjectIsDynamic(document, id, dynamic) && qorDataManager::HasDocData(document) &&
        qorDataManager::GetDocData(document)->GetLeaderSys() == 1)
      _ModelTextLeaderChanges().Add(database, id);
  }
  if (const auto* entity = AcRxObject::cast<AcDbEntity>(object); entity && entity->isModifiedGraphics()) {
    AcApDocument* current = acDocManagerPtr()->curDocument();
    if (!current || current->database() != database) _ModelExternalChanges().Add(database, id);
  }
  if (object->database() && document && qorDataManager::IsDocumentInJig(document)) _ModelJigChanges().Add(database, id);
}

void qorDatabaseReactor::objectErased(const AcDbDatabase* constDatabase, const AcDbObject* object, bool erased) {
  if (!constDatabase || !object) return;
  auto* database = const_cast<AcDbDatabase*>(constDatabase);
  const AcDbObjectId id = object->objectId();
  if (AcRxObject::cast<AcDbEntity>(object)) {
    _ModelTextLeaderChanges().Remove(database, id);
    _ModelExternalChanges().Remove(database, id);
    _ModelJigChanges().Remove(database, id);
  }
  if (erased && AcRxObject::cast<AcDbViewportTableRecord>(object))
    if (AcApDocument* document = acDocManagerPtr()->document(database)) _NasOnViewportErased(document, id);
}
