/*
 * Makes objects annotative and adds or removes the annotation scales they appear in, through the
 * protocol extensions that AutoCAD attaches to their classes. The functions taking an object do
 * the work and expect it open at least for reading; their ById forms open the object, call them
 * and close it again. The two setters upgrade a database-resident object to write only when needed
 * and downgrade it afterwards. Scale names are matched as text against lists that _ScaleListClose
 * has to prepare first.
 */
#include "elements/ObjectAnnotative.h"

#include <memory>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorMessage.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/AnnotativeObjects.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/HostApplicationServices.h"

using namespace acad;

namespace {

// "function: what (status text)".
void report(const wchar_t* function, const wchar_t* what, ErrorStatus status) {
  _PrintAcadError(qorString(function) + L": " + what, nullptr, status);
}

// Texts (attributes and their definitions with them), multi-line texts and
// leaders: the kinds that can be annotative.
bool isAnnotativeKind(AcDbObject* object) {
  return AcDbText::cast(object) || AcDbMText::cast(object) || AcDbLeader::cast(object);
}

// Null when the object is null or its class has no such extension, so callers test the result
// before use.
AcDbAnnotativeObjectPE* annotativeProtocol(const AcDbObject* object) {
  return object ? AcDbAnnotativeObjectPE::cast(object->queryX(AcDbAnnotativeObjectPE::desc())) : nullptr;
}

// Looked up under the class AcDbObjectContextPE but handed out as the interface, which is what the
// callers work with.
AcDbObjectContextInterface* contextProtocol(const AcDbObject* object) {
  return object ? AcDbObjectContextInterface::cast(object->queryX(AcDbObjectContextPE::desc())) : nullptr;
}

// An object not yet added to a drawing has no database, and the working database stands in. The
// object must not be null; callers check that first.
AcDbDatabase* databaseOf(const AcDbObject* object) {
  return object->database() ? object->database() : acdbHostApplicationServices()->workingDatabase();
}

// The collection belongs to the database's context manager, so callers must not delete it.
AcDbObjectContextCollection* annotationScalesOf(AcDbDatabase* database) {
  AcDbObjectContextManager* manager = database ? database->objectContextManager() : nullptr;
  return manager ? manager->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION) : nullptr;
}

}  // namespace

// "1:500;1:1000" becomes ";1:500;1:1000;". An empty list is not closed, so that it holds no
// separators to match against.
qorString _ScaleListClose(qorString list) {
  if (list.IsEmpty()) return list;
  if (!list.StartsWith(L";", true)) list = qorString(L";") + list;
  // The last ";" is compared with the last index, so a list that already ends in one gets no
  // second.
  if (list.ReverseFind(L";") != list.GetLength() - 1) list += L";";
  return list;
}

// The separators make the match cover whole names: ";1:50;" is not found in ";1:500;". A list that
// was not closed would miss its first and last name.
bool _ScaleListHas(const qorString& closedList, const qorString& name) {
  return closedList.Find(qorString(L";") + name + L";") >= 0;
}

bool _ObjectIsAnnotative(AcDbObject* object) {
  if (!isAnnotativeKind(object)) return false;
  AcDbAnnotativeObjectPE* protocol = annotativeProtocol(object);
  return protocol && protocol->annotative(object);
}

bool _ObjectIsScaled(AcDbObject* object) {
  const wchar_t* const label = L"_ObjectIsScaled";
  if (!object) return false;
  if (AcDbLayerTableRecord::cast(object)) {
    // A layer outside a database answers false; the working database is not used in its place
    // here.
    AcDbDatabase* database = object->database();
    CDocData* data = database ? qorDataManager::GetDocDataByDb(database) : nullptr;
    if (!data) return false;
    qorString list;
    data->GetScaleList(list);
    list = _ScaleListClose(list);
    // cannoscale hands over an object the caller has to free.
    const std::unique_ptr<AcDbAnnotationScale> current(database->cannoscale());
    AcString name;
    // A missing current scale is turned into an error status, so that it is reported on the same
    // path as a failed getName.
    const ErrorStatus status = current ? current->getName(name) : eNullObjectPointer;
    if (status != eOk) {
      report(label, L"unable to Scale-getName", status);
      return false;
    }
    return _ScaleListHas(list, qorString(name));
  }
  // The kinds are not restricted here as in _ObjectIsAnnotative: an object of a different class
  // also counts if its extension calls it annotative.
  AcDbAnnotativeObjectPE* annotative = annotativeProtocol(object);
  AcDbObjectContextInterface* contexts = contextProtocol(object);
  if (!annotative || !annotative->annotative(object) || !contexts) return false;
  AcDbDatabase* database = databaseOf(object);
  const std::unique_ptr<AcDbAnnotationScale> current(database ? database->cannoscale() : nullptr);
  return current && contexts->hasContext(object, *current);
}

bool _ObjectIsScaledById(AcApDocument* document, AcDbObjectId id) {
  const qorString label = L"_ObjectIsScaled";
  // Without a document, the database is taken from the id itself.
  TAcadOpenObj* open = _OpenAcDbObject(document ? document->database() : id.database(), id, kForRead, label);
  if (!open) return false;
  const bool scaled = _ObjectIsScaled(open->Object);
  _CloseAcDbObject(&open, false, label);
  return scaled;
}

bool _ObjectSetScaleable(AcDbObject* object, bool scaleable) {
  const wchar_t* const label = L"_ObjectSetScaleable";
  AcDbAnnotativeObjectPE* protocol = isAnnotativeKind(object) ? annotativeProtocol(object) : nullptr;
  if (!protocol) return false;
  // Nothing is to do only when both settings are right already. An object with the wanted
  // annotative state that is not forced visible still goes on to be written.
  if (protocol->annotative(object) == scaleable && protocol->forceAnnoAllVisible(object)) return false;
  // Objects outside a database need no upgrade, and those the caller opened for writing are used
  // as they are.
  const bool upgrade = object->database() && !object->isWriteEnabled();
  if (upgrade && !_UpgradeOpen(object, label)) return false;
  bool result = true;
  // A failure is remembered instead of returned, so the visibility step and the downgrade below
  // still run.
  ErrorStatus status = protocol->setAnnotative(object, scaleable);
  if (status != eOk) {
    report(label, L"error setting annotative", status);
    result = false;
  }
  // Forced visible in every scale, annotative or not.
  status = protocol->setForceAnnoAllVisible(object, true);
  if (status == eNotImplementedYet && object->database()) report(label, L"error setting visible annotative", status);
  // Only an upgrade made here is undone; write access the caller brought along is kept.
  if (upgrade) _DowngradeOpen(object, label);
  return result;
}

bool _ObjectSetScaleableById(AcApDocument* document, AcDbObjectId id, bool scaleable) {
  const qorString label = L"_ObjectSetScaleable";
  TAcadOpenObj* open = _OpenAcDbObject(document ? document->database() : id.database(), id, kForRead, label);
  if (!open) return false;
  const bool changed = _ObjectSetScaleable(open->Object, scaleable);
  _CloseAcDbObject(&open, true, label);
  return changed;
}

bool _ObjectSetScales(AcDbObject* object, qorString addList, qorString removeList) {
  const wchar_t* const label = L"_ObjectSetScales";
  if (!object) return false;
  addList = _ScaleListClose(addList);
  removeList = _ScaleListClose(removeList);
  AcDbObjectContextInterface* contexts = contextProtocol(object);
  AcDbObjectContextCollection* scales = annotationScalesOf(databaseOf(object));
  if (!_ObjectIsAnnotative(object) || !contexts || !scales) return false;
  const bool upgrade = object->database() && !object->isWriteEnabled();
  if (upgrade && !_UpgradeOpen(object, label)) return false;
  bool changed = false;
  const std::unique_ptr<AcDbObjectContextCollectionIterator> it(scales->newIterator());
  // Walks the drawing's scales, not the names in the lists, so a listed name the drawing does not
  // have is passed over silently.
  for (it->start(); !it->done(); it->next()) {
    AcDbObjectContext* context = nullptr;
    if (it->getContext(context) != eOk || !context) continue;
    // getContext hands over ownership, so each context is freed at the end of its pass, the early
    // continue included.
    const std::unique_ptr<AcDbObjectContext> scale(context);
    AcString name;
    if (scale->getName(name) != eOk) continue;
    const bool add = _ScaleListHas(addList, qorString(name));
    const bool remove = _ScaleListHas(removeList, qorString(name));
    ErrorStatus status = eOk;
    // The hasContext tests keep repeated calls without effect: a scale already present is not
    // added again and does not count as a change. A failed step is reported and the loop goes on
    // with the next scale.
    if (add && !remove && !contexts->hasContext(object, *scale)) {
      if ((status = contexts->addContext(object, *scale)) != eOk)
        report(label, L"error adding context", status);
      else
        changed = true;
    } else if (remove && !add && contexts->hasContext(object, *scale)) {
      if ((status = contexts->removeContext(object, *scale)) != eOk)
        report(label, L"error removing context", status);
      else
        changed = true;
    }
  }
  if (upgrade) _DowngradeOpen(object, label);
  return changed;
}

bool _ObjectSetScalesById(AcApDocument* document, AcDbObjectId id, qorString addList, qorString removeList) {
  const qorString label = L"_ObjectSetScales";
  TAcadOpenObj* open = _OpenAcDbObject(document ? document->database() : id.database(), id, kForRead, label);
  if (!open) return false;
  const bool changed = _ObjectSetScales(open->Object, addList, removeList);
  _CloseAcDbObject(&open, true, label);
  return changed;
}
