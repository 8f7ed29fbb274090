// Managing drawing objects through the interface: kind and validity, deleting
// and copying, the owner module, parents and children, box, redraw and
// transformation, groups, update brackets, the drawing's current values and
// the polygonization of an area. The exports with logic of their own (the
// drawing's whole deletion, list copies, parents, ownership tests) call the
// single exports or services in turn; the frame's locks nest inside theirs.
#include <cstdint>
#include <vector>

#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ModulRecords.h"
#include "datamodel/ObjectBox.h"
#include "datamodel/ObjectCopy.h"
#include "datamodel/ObjectDelete.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/ObjectLinks.h"
#include "datamodel/ObjectOwner.h"
#include "datamodel/ObjectState.h"
#include "elements/Area.h"
#include "elements/LayerProperties.h"
#include "elements/ObjectAnnotative.h"
#include "elements/ObjectGroup.h"
#include "elements/ObjectParams.h"
#include "elements/ObjectProperties.h"
#include "elements/ObjectRedraw.h"
#include "elements/ObjectTransform.h"
#include "elements/TextStyles.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorSound.h"
#include "shell/DocForwarders.h"
#include "elements/ItemListRecord.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;
using acad::AcGePoint3d;

namespace {

// The kind for which ObjectIsVisible asks the layer test instead of the entity one.
constexpr TCADObjectKind kLayerKind = 3;

// A list of object handles: live and of 8-byte items, so that reading and
// appending a handle stays inside its items.
TItemList* handleList(TListHandle list) {
  // Liveness is tested first, so that the item size is only asked of a live list. The null for any
  // other list serves the callers as a missing argument and gives their failure value.
  return _ListIsLive(list) && _ListGetSize(list) == sizeof(TObjectHandle) ? list : nullptr;
}

// Adds to what the caller's list already holds and never clears it. Each handle is looked up in
// the whole list, earlier items included: a list of A, B given the ids B, C, C ends as A, B, C.
void appendNew(TItemList* list, const AcDbObjectIdArray& ids) {
  for (const AcDbObjectId& id : ids) {
    const TObjectHandle handle = _ObjectIdHandle(id);
    if (_ListIndexOf(list, &handle) < 0) _ListAdd(list, &handle);
  }
}

TObjectHandle itemOf(const TItemList* list, int index) {
  // Preset to null, so that an item the list does not deliver reads as a null handle and not as an
  // undefined one.
  TObjectHandle handle = nullptr;
  _ListGetItem(list, index, &handle);
  return handle;
}

// The source drawing of a copy: the model's, or the target's for none; false
// for a source model the kernel does not know.
bool sourceDatabase(ModelHandle source, AcDbDatabase*& database) {
  database = nullptr;
  // No source is a valid request and leaves database null for the copy service. An unknown source
  // leaves it null as well, so callers must go by the returned bool and not by the pointer.
  if (!source) return true;
  AcApDocument* document = _ModelGetDocument(source);
  if (document) database = document->database();
  return document != nullptr;
}

// One entity after the other, ending at the first that cannot be read or
// deleted; false when model space cannot be opened.
bool deleteModelSpace(ModelHandle model, AcDbDatabase* database) {
  // Model space stays open for write during the whole pass, while each ObjectDelete runs its own
  // frame and lock inside.
  TAcadOpenObj* modelSpace = _OpenModelSpace(database, acad::kForWrite);
  acad::AcDbBlockTableRecord* block = modelSpace ? modelSpace->GetBlockRecord() : nullptr;
  if (!block) {
    // An opened object that gives no block record must still be closed before leaving.
    if (modelSpace) _CloseAcDbObject(&modelSpace, false, L"ObjectDeleteAll");
    return false;
  }
  // The ids are taken before anything is erased from the block.
  std::vector<AcDbObjectId> entities;
  for (auto it = block->newIterator(); !it->done(); it->step()) entities.push_back(it->getEntityId());
  bool deleted = true;
  for (const AcDbObjectId& id : entities) {
    // ObjectDelete clears the handle it is given, so it gets a local one made from the id.
    TObjectHandle handle = _ObjectIdHandle(id);
    // The null test comes first and ends the pass without a call. With five entities of which the
    // third refuses, the first two stay deleted, the last two are not tried and the result is
    // false; an empty model space gives true.
    if (id.isNull() || !ObjectDelete(model, &handle, 0)) {
      deleted = false;
      break;
    }
  }
  // The loop leaves by break and not by return, so that this close is reached after a refusal too.
  _CloseAcDbObject(&modelSpace, true, L"ObjectDeleteAll");
  return deleted;
}

// The layer pass: every record, hidden ones included, handed to ObjectDelete;
// layers the host keeps (the current one, "0") refuse quietly, and the pass
// fails only for a record it cannot read. False also when the table does not
// open, which leaves the result of the entity pass.
bool deleteLayers(ModelHandle model, AcDbDatabase* database, bool& result) {
  TAcadOpenObj* opened = _OpenAcDbObject(database, database->layerTableId(), acad::kForRead, L"ObjectDeleteAll");
  acad::AcDbLayerTable* table = opened ? opened->GetLayerTable() : nullptr;
  if (!table) {
    if (opened) _CloseAcDbObject(&opened, false, L"ObjectDeleteAll");
    return false;
  }
  // The ids are collected before the first deletion, so that the iterator never walks a table
  // whose records are being erased.
  std::vector<AcDbObjectId> layers;
  for (auto it = table->newIterator(); !it->done(); it->step()) layers.push_back(it->getRecordId());
  // From here on the result is that of the layer pass alone and replaces what the entity pass
  // left. If an entity refused but the table opens and each record id can be read, the drawing's
  // deletion answers true.
  result = true;
  for (const AcDbObjectId& id : layers) {
    if (id.isNull()) {
      result = false;
      break;
    }
    TObjectHandle handle = _ObjectIdHandle(id);
    // The answer is dropped on purpose of the rule above: a layer that refuses neither ends the
    // loop nor changes the result.
    ObjectDelete(model, &handle, 0);
  }
  _CloseAcDbObject(&opened, false, L"ObjectDeleteAll");
  return true;
}

// The area's outline reaches the module's callback with the interface's
// point record.
struct TPolygonizeTarget {
  // The module's own callback and user pointer, packed into one record because the area service
  // hands through a single target pointer.
  TObjectPolygonizeProc callback;
  void* user;
};

void polygonizeToModule(const double* point, std::uint8_t status, void* target) {
  const auto* module = static_cast<const TPolygonizeTarget*>(target);
  // Reads three consecutive doubles from point. The record is local to this call, so a module
  // callback that wants to keep the point must copy it and not its address.
  const TCADVec3 record{point[0], point[1], point[2]};
  module->callback(&record, status, module->user);
}

}  // namespace

// --- Kind, validity, visibility ---------------------------------------------------

TCADObjectKind ObjectGetKind(ModelHandle model, TObjectHandle object) {
  // Kind 0 is the answer for a null handle or an unknown model, given before the service is asked.
  return _ModelExport("ObjectGetKind", model, object != nullptr, TCADObjectKind{0},
                      [&](TCADObjectKind& kind, AcApDocument* document) {
                        kind = _ObjectGetKind(document->database(), _HandleObjectId(object));
                      });
}

int ObjectGetKindDesc(TCADObjectKind kind, char* dst) {
  return _ExportRun("ObjectGetKindDesc", 0, [&](int& size) {
    // The key holds the kind but a null document, since the description depends on no drawing;
    // ObjectGetOwnerDesc, whose text does, puts its document into the key.
    size = _ExportString(TExportResultKey("ObjectGetKindDesc", nullptr).Add(std::int64_t{kind}),
                         _ObjectGetKindDesc(kind), dst);
  });
}

bool ObjectValid(ModelHandle model, TObjectHandle object) {
  return _ModelExport("ObjectValid", model, object != nullptr, false, [&](bool& valid, AcApDocument* document) {
    valid = _ObjectValid(document->database(), _HandleObjectId(object));
  });
}

bool ObjectIsVisible(ModelHandle model, TObjectHandle object) {
  return _ModelExport("ObjectIsVisible", model, object != nullptr, false, [&](bool& visible, AcApDocument* document) {
    const AcDbObjectId id = _HandleObjectId(object);
    AcDbDatabase* database = document->database();
    // A layer is a table record and not an entity, so its visibility comes from the layer's own
    // test. The kind is therefore looked up first: kind 3 goes to _LayerIsVisible, any other value
    // to _ObjectGetVisible.
    visible = _ObjectGetKind(database, id) == kLayerKind ? _LayerIsVisible(database, id)
                                                         : _ObjectGetVisible(document, id);
  });
}

bool ObjectIsScaled(ModelHandle model, TObjectHandle object) {
  return _ModelExport("ObjectIsScaled", model, object != nullptr, false, [&](bool& scaled, AcApDocument* document) {
    scaled = _ObjectIsScaledById(document, _HandleObjectId(object));
  });
}

bool ObjectLockableWrite(ModelHandle model, TObjectHandle object, int recursive) {
  return _ModelExport("ObjectLockableWrite", model, object != nullptr, false,
                      [&](bool& writable, AcApDocument* document) {
                        // The interface passes switches as integers; any nonzero value counts as
                        // set, here and in the other exports with a recursive or flags test
                        // against 0.
                        writable = _ObjectLockableWrite(document->database(), _HandleObjectId(object), recursive != 0);
                      });
}

// --- Deleting and copying ------------------------------------------------------------

bool ObjectDelete(ModelHandle model, TObjectHandle* object, int flags) {
  // Both the pointer and the handle behind it must be given, which makes the dereferences in the
  // body valid.
  return _ModelExport("ObjectDelete", model, object && *object, false, [&](bool& deleted, AcApDocument* document) {
    AcDbObjectId id = _HandleObjectId(*object);
    // A kept value of the object, or of the class's objects, goes with it.
    _UsrObjectDropKeptData(id);
    // Both drops come before the deletion, while the id still names an existing object, and they
    // run whether or not the deletion then succeeds.
    _UsrObjectDropKeptDataOfClass(id);
    deleted = _ObjectDelete(document->database(), id, flags != 0);
    // The caller's handle is cleared only after a successful deletion; a refused object keeps its
    // handle and can still be used through it.
    if (deleted) *object = nullptr;
  });
}

bool ObjectDeleteAll(ModelHandle model) {
  return _ModelExport("ObjectDeleteAll", model, true, false, [&](bool& result, AcApDocument* document) {
    AcDbDatabase* database = document->database();
    // Provisional: deleteLayers gets the result by reference and sets it anew once it has the
    // layer table. Only when that table cannot be opened does the outcome of the entity pass reach
    // the caller.
    result = deleteModelSpace(model, database);
    deleteLayers(model, database, result);
  });
}

TObjectHandle ObjectCopyObject(ModelHandle model, TObjectHandle object, ModelHandle source) {
  return _ModelExport("ObjectCopyObject", model, object != nullptr, TObjectHandle{nullptr},
                      [&](TObjectHandle& copy, AcApDocument* document) {
                        AcDbDatabase* from = nullptr;
                        // An unknown source model leaves the preset null handle, and nothing is
                        // copied.
                        if (!sourceDatabase(source, from)) return;
                        // With kDrcIgnore a named record that the target drawing already has, such
                        // as a layer of the same name, is kept as it stands and is neither
                        // replaced nor duplicated under a new name.
                        copy = _ObjectIdHandle(_ObjectCopyObject(document->database(), _HandleObjectId(object), from,
                                                                 AcDbDatabase::kDrcIgnore));
                      });
}

int ObjectCopyObjList(ModelHandle model, TListHandle list, ModelHandle source) {
  TItemList* handles = handleList(list);
  return _ModelExport("ObjectCopyObjList", model, handles != nullptr, 0, [&](int& count, AcApDocument* document) {
    AcDbDatabase* from = nullptr;
    if (!sourceDatabase(source, from)) return;
    // The count is read once; the loop replaces items in place and never changes the length.
    const int items = _ListGetCount(handles);
    for (int i = 0; i < items; ++i) {
      const TObjectHandle copy = _ObjectIdHandle(
          _ObjectCopyObject(document->database(), _HandleObjectId(itemOf(handles, i)), from, AcDbDatabase::kDrcIgnore));
      // The copy takes the place of its original, so after the call the caller's list no longer
      // holds the source handles. A caller that still needs them must keep its own list.
      _ListSetItem(handles, i, &copy);
    }
    // The result is the length of the list. An empty list therefore gives 0, the same value as a
    // list that is not accepted or an unknown model.
    count = items;
  });
}

// --- Owner module ----------------------------------------------------------------------

int64_t ObjectGetOwner(ModelHandle model, TObjectHandle object) {
  return _ModelExport("ObjectGetOwner", model, object != nullptr, std::int64_t{0},
                      [&](std::int64_t& modul, AcApDocument* document) {
                        // The owner module's object id leaves as an integer, the form that
                        // ObjectGetOwnerDesc turns back with fromOldId.
                        modul = _ObjectGetOwnerModul(document->database(), _HandleObjectId(object)).asOldId();
                      });
}

bool ObjectOwnedBy(ModelHandle model, TObjectHandle object) {
  return _ExportRun("ObjectOwnedBy", false, [&](bool& owned) {
    // The model is tested here because ObjectGetOwner answers 0 for an unknown model, and that
    // failure value must not enter the comparison as if it were an owner.
    if (!object || !_ModelIsValid(model)) return;
    owned = ObjectGetOwner(model, object) == _ModelGetModulId(model);
  });
}

ModelHandle ObjectSetOwner(ModelHandle model, int64_t modulId) {
  return _ModelExport("ObjectSetOwner", model, true, ModelHandle{nullptr},
                      [&](ModelHandle& owner, AcApDocument* document) {
                        // No drawing object takes part: the call finds or creates the model for a
                        // module id in this model's document and returns its handle. An object's
                        // owner is changed by ObjectOccupyOwner and ObjectReleaseOwner.
                        owner = _ModelFindOrCreate(document, modulId, true);
                      });
}

int ObjectGetOwnerDesc(ModelHandle model, int64_t modulId, char* dst) {
  return _ModelExport("ObjectGetOwnerDesc", model, true, 0, [&](int& size, AcApDocument* document) {
    qorString name;
    // Stays empty for module id 0 and for a module name whose code gives kind 0; the empty text
    // still goes through _ExportString, which sets the size.
    if (modulId) {
      // The long name is reached in steps: the integer becomes an object id, the id gives the
      // module's recorded name, the name as a code gives the kind, and the kind gives the text.
      const TqorModul kind =
          _GetModulIdFromCode(_UsrModulGetName(document->database(), AcDbObjectId::fromOldId(modulId)));
      if (kind != 0) name = _GetModulLongName(kind, true);
    }
    size = _ExportString(TExportResultKey("ObjectGetOwnerDesc", document).Add(modulId), name, dst);
  });
}

bool ObjectOccupyOwner(ModelHandle model, TObjectHandle object, int recursive) {
  return _ModelExport("ObjectOccupyOwner", model, object != nullptr, false,
                      [&](bool& occupied, AcApDocument* document) {
                        // The new owner is the module kind of the calling model, so the model
                        // argument decides both the drawing and who takes the object.
                        occupied = _ObjectOccupyOwner(document->database(), _ModelGetKind(model),
                                                      _HandleObjectId(object), recursive != 0);
                      });
}

bool ObjectReleaseOwner(ModelHandle model, TObjectHandle object, int recursive) {
  return _ModelExport("ObjectReleaseOwner", model, object != nullptr, false,
                      [&](bool& released, AcApDocument* document) {
                        released = _ObjectReleaseOwner(document->database(), _HandleObjectId(object), recursive != 0);
                      });
}

// --- Relations, box, redraw, transformation ---------------------------------------------

int ObjectGetParents(ModelHandle model, TObjectHandle object, TObjectHandle* parents, int flags, int unused) {
  (void)unused;
  return _ModelExport("ObjectGetParents", model, object != nullptr, 0, [&](int& count, AcApDocument* document) {
    AcDbObjectIdArray ids;
    // Without a parents array the service gets no list and only the number is wanted. A caller can
    // ask that way first and size its array by the answer, since the copy below never writes more
    // than found handles.
    const int found = _ObjectGetParentList(document->database(), _HandleObjectId(object), parents ? &ids : nullptr,
                                           flags);
    // A negative number is the service's error. It is reported as a message and the result stays
    // 0, so the return value alone does not tell an error from an object without parents.
    if (found < 0) {
      _PrintMessage(L"ObjectGetParents: error getting parents");
      return;
    }
    // Each parent stands once in the list; the service counted every link.
    if (parents)
      for (int i = 0; i < ids.length() && i < found; ++i) parents[i] = _ObjectIdHandle(ids[i]);
    // This can exceed the number of handles written: if one parent is linked twice and another
    // once, found is 3 but only two handles are filled in. The rest of the array is left
    // untouched.
    count = found;
  });
}

bool ObjectGetParentList(ModelHandle model, TObjectHandle object, TListHandle list, int flags) {
  TItemList* handles = handleList(list);
  return _ModelExport("ObjectGetParentList", model, object && handles, false, [&](bool& got, AcApDocument* document) {
    AcDbObjectIdArray ids;
    // Zero parents is a success here; only a negative answer gives false.
    got = _ObjectGetParentList(document->database(), _HandleObjectId(object), &ids, flags) >= 0;
    // The parents join what the list already holds, and one that is already there is not added
    // again.
    appendNew(handles, ids);
  });
}

bool ObjectGetChildList(ModelHandle model, TObjectHandle object, TListHandle list, uint8_t flags) {
  (void)flags;
  TItemList* handles = handleList(list);
  return _ModelExport("ObjectGetChildList", model, object && handles, false, [&](bool& got, AcApDocument* document) {
    AcDbObjectIdArray ids;
    got = _ObjectGetChildList(document->database(), _HandleObjectId(object), &ids) >= 0;
    // Unlike the parent list, children are added without looking for an equal handle. A second
    // call with the same list therefore appends them all again.
    for (const AcDbObjectId& id : ids) {
      const TObjectHandle handle = _ObjectIdHandle(id);
      _ListAdd(handles, &handle);
    }
  });
}

bool ObjectGetBox(ModelHandle model, TObjectHandle object, TCADVec3* minimum, TCADVec3* maximum) {
  return _ModelExport("ObjectGetBox", model, object && minimum && maximum, false,
                      [&](bool& got, AcApDocument* document) {
                        const AcDbObjectId id = _HandleObjectId(object);
                        AcGePoint3d low, high;
                        // Both branches fill the same low and high, so the code after the choice
                        // need not know whether the object was a dynamic one or stands in the
                        // database.
                        got = _ObjectDynamicOrDatabase<bool>(
                            document, id, [&](TDynObjHandle handle) {
                              return _DynObjectGetBox(document, handle, low, high);
                            },
                            [&] { return _ObjectGetBox(document->database(), id, low, high); });
                        // The caller's two records are written only on success and keep their old
                        // values otherwise.
                        if (!got) return;
                        *minimum = _RecordOf(low);
                        *maximum = _RecordOf(high);
                      });
}

void ObjectRedraw(ModelHandle model, const TObjectHandle* objects, int count) {
  _ModelExportVoid("ObjectRedraw", model, objects != nullptr, [&](AcApDocument* document) {
    // A count of 0 or below redraws nothing, so only the array pointer is tested beforehand.
    for (int i = 0; i < count; ++i) _ObjectRedraw(document, _HandleObjectId(objects[i]));
  });
}

bool ObjectTransform(ModelHandle model, TObjectHandle object, TTransMatHandle matrix) {
  return _ModelExport("ObjectTransform", model, object != nullptr, false,
                      [&](bool& transformed, AcApDocument* document) {
                        const acad::AcGeMatrix3d* live = _TransMatOfHandle(matrix);
                        // A handle that is no live matrix ends the call with false before the
                        // object is touched.
                        if (!live) return;
                        // The matrix is copied by value, so that the transformation no longer
                        // depends on the object behind the handle.
                        const acad::AcGeMatrix3d copy = *live;
                        transformed = _ObjectTransform(document->database(), _HandleObjectId(object), copy, false);
                      });
}

bool ObjectTransformEx(ModelHandle model, const TObjectHandle* objects, int count, TTransMatHandle matrix, int flags) {
  // At least one object is required: a count of 0 gives false here, whereas ObjectSetGroup accepts
  // an empty list.
  return _ModelExport("ObjectTransformEx", model, objects && count > 0, false,
                      [&](bool& transformed, AcApDocument* document) {
                        const acad::AcGeMatrix3d* live = _TransMatOfHandle(matrix);
                        if (!live) return;
                        const acad::AcGeMatrix3d copy = *live;
                        // The service call stands to the left of the && below, so that it runs for
                        // each object even after a failure. If the second of three fails, the
                        // third is still transformed and the result is false; objects already
                        // transformed are not turned back.
                        bool all = true;
                        for (int i = 0; i < count; ++i)
                          all = _ObjectTransform(document->database(), _HandleObjectId(objects[i]), copy,
                                                 flags != 0) &&
                                all;
                        transformed = all;
                      });
}

// --- Groups --------------------------------------------------------------------------------

TObjectHandle NamedGroupGetByName(ModelHandle model, const char* name) {
  return _ModelExport("NamedGroupGetByName", model, name != nullptr, TObjectHandle{nullptr},
                      [&](TObjectHandle& group, AcApDocument* document) {
                        // Starts as the null id, which the service fills in when it finds the
                        // group.
                        AcDbObjectId id;
                        _NamedGroupGetByName(id, document->database(), qorString(name));
                        group = _ObjectIdHandle(id);
                      });
}

int ObjectGetGroup(ModelHandle model, TObjectHandle group, TObjectHandle* members) {
  return _ModelExport("ObjectGetGroup", model, group != nullptr, 0, [&](int& count, AcApDocument* document) {
    AcDbObjectIdArray ids;
    // A group that cannot be read gives 0 and leaves the caller's array as it was.
    if (!_ObjectGetGroup(document->database(), _HandleObjectId(group), ids)) return;
    // The array comes without a size, so the caller must provide room for the whole group; a call
    // with null members returns the number needed.
    if (members)
      for (int i = 0; i < ids.length(); ++i) members[i] = _ObjectIdHandle(ids[i]);
    count = ids.length();
  });
}

bool ObjectSetGroup(ModelHandle model, TObjectHandle group, const TObjectHandle* members, int count) {
  // A count of 0 is valid even without an array and hands the service an empty member list; a
  // positive count needs the array.
  return _ModelExport("ObjectSetGroup", model, group && count >= 0 && (members || count == 0), false,
                      [&](bool& set, AcApDocument* document) {
                        // Null handles are left out and the order is kept: A, null, B sets the
                        // members A and B.
                        set = _ObjectSetGroup(document->database(), _HandleObjectId(group),
                                              _IdsWithoutNull(members, count));
                      });
}

bool ObjectGetGroupList(ModelHandle model, TObjectHandle group, TListHandle list) {
  TItemList* handles = handleList(list);
  return _ModelExport("ObjectGetGroupList", model, group && handles, false, [&](bool& got, AcApDocument* document) {
    AcDbObjectIdArray ids;
    got = _ObjectGetGroup(document->database(), _HandleObjectId(group), ids);
    // Members already in the caller's list are not added twice, so the lists of several groups can
    // be gathered in one list without repeats.
    appendNew(handles, ids);
  });
}

bool ObjectSetGroupList(ModelHandle model, TObjectHandle group, TListHandle list) {
  TItemList* handles = handleList(list);
  return _ModelExport("ObjectSetGroupList", model, group && handles, false, [&](bool& set, AcApDocument* document) {
    // The handles are copied into a plain array, the form _IdsWithoutNull takes. For an empty list
    // it has no items, and the service gets an empty member list.
    std::vector<TObjectHandle> members(static_cast<std::size_t>(_ListGetCount(handles)));
    for (std::size_t i = 0; i < members.size(); ++i) members[i] = itemOf(handles, static_cast<int>(i));
    set = _ObjectSetGroup(document->database(), _HandleObjectId(group),
                          _IdsWithoutNull(members.data(), static_cast<int>(members.size())));
  });
}

// --- Update brackets and current values ----------------------------------------------------

// The bracket locks the document itself at its outermost level: no frame lock.
void ObjectBeginUpdate(ModelHandle model) {
  _ExportRunVoid("ObjectBeginUpdate", [&] {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    // The busy state starts before the bracket opens and ends after it closes in ObjectEndUpdate.
    // Both calls ask for the sound setting themselves, so the two match as long as the setting
    // stays the same between them.
    if (_SoundsEnabled()) _ProcessBusyInit();
    _DocBeginUpdate(document);
  });
}

void ObjectEndUpdate(ModelHandle model) {
  _ExportRunVoid("ObjectEndUpdate", [&] {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    // Closes the level that ObjectBeginUpdate opened on the same document; each begin needs its
    // own end.
    _DocEndUpdate(document);
    if (_SoundsEnabled()) _ProcessBusyDone();
  });
}

void ObjectCurrentGetValues(ModelHandle model, TObjectParams* params) {
  _ModelExportVoid("ObjectCurrentGetValues", model, params != nullptr,
                   [&](AcApDocument* document) { _ObjectCurrentGetValues(document, params); });
}

void ObjectCurrentSetValues(ModelHandle model, const TObjectParams* params) {
  _ModelExportVoid("ObjectCurrentSetValues", model, params != nullptr,
                   [&](AcApDocument* document) { _ObjectCurrentSetValues(document, params); });
}

void ObjectCurrentGetTextParams(ModelHandle model, TObjectHandle* unused, TTextParams* textParams) {
  _ModelExportVoid("ObjectCurrentGetTextParams", model, true, [&](AcApDocument* document) {
    // Cleared as soon as the model is known, even when no text record was passed.
    if (unused) *unused = nullptr;
    if (!textParams) return;
    // The style is read into a local record first, so that the caller's record stays unchanged
    // when the current text style cannot be read.
    TTextParams current = {};
    if (_TextStyleGetPara(document, document->database()->textstyle(), current)) *textParams = current;
  });
}

void ObjectCurrentSetTextParams(ModelHandle model, TObjectHandle unused, const TTextParams* textParams) {
  (void)unused;
  // Only the height is taken over, as the drawing's current text size; the other fields of the
  // record are not looked at.
  _ModelExportVoid("ObjectCurrentSetTextParams", model, textParams != nullptr,
                   [&](AcApDocument* document) { document->database()->setTextsize(textParams->height); });
}

// --- Polygonization ---------------------------------------------------------------------------

void ObjectAreaPolygonize(ModelHandle model, TObjectHandle area, TObjectPolygonizeProc callback, int unused,
                          void* user) {
  _ModelExportVoid("ObjectAreaPolygonize", model, area && callback, [&](AcApDocument* document) {
    // The record lives on this call's stack, so its address is valid only for callbacks made
    // before _ObjectAreaPolygonize returns.
    TPolygonizeTarget target{callback, user};
    // The integer parameter is handed on to the service in spite of its name, so its value must
    // not be dropped or replaced here.
    _ObjectAreaPolygonize(document, _HandleObjectId(area), polygonizeToModule, unused, &target);
  });
}
