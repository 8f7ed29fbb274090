/*
 * Mirrors the layer table of a document as a tree of TAcadOpenLayer objects, whose parents are
 * read from the layer names, with the layer table itself as root. The list makes these objects on
 * demand through GetLayer, and a scan of the table makes them ahead so that child lists are
 * filled. Renaming or moving a layer changes the record first and the tree afterwards, and then
 * renames the children to match. Removed objects are kept until the list dies, because callers
 * hold their addresses as handles. An update bracket caches names and puts off the display update
 * to its end.
 */
#include "elements/AcadOpenLayer.h"

#include <algorithm>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/Models.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ObjectOwner.h"
#include "elements/LayerNames.h"
#include "elements/LayerProperties.h"
#include "foundation/qorMessage.h"
#include "foundation/qorSound.h"
#include "shell/DocForwarders.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostServices.h"

using namespace acad;

namespace {

// Shared by all documents: the host applies the layer table changes of the
// current drawing only, whichever document made them.
bool changesPending = false;

// A null id, one that is not valid and one of an erased object are all refused; GetLayer makes no
// object for them.
bool isLive(AcDbObjectId id) { return !id.isNull() && id.isValid() && !id.isErased(); }

qorString withoutStars(qorString name) {
  name.Replace(L"*", L"");
  return name;
}

// The record's complete name (without "*"); false when it is no layer record
// or its name cannot be read.
bool readCompleteName(AcDbDatabase* database, AcDbObjectId id, const qorString& caller, qorString& name) {
  // On false the name is left untouched. GetNameComplete depends on this to keep its cached name
  // when the record cannot be read.
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, caller);
  if (!open) return false;
  bool read = false;
  if (auto* record = AcDbLayerTableRecord::cast(open->Object)) {
    qorString stored;
    if (_LayergetName(record, stored) == eOk) {
      name = withoutStars(stored);
      read = true;
    }
  }
  _CloseAcDbObject(&open, false, caller);
  return read;
}

AcDbDatabase* databaseOf(AcApDocument* document) { return document ? document->database() : nullptr; }

}  // namespace

bool _LayerChangesPending() { return changesPending; }
void _LayerSetChangesPending(bool pending) { changesPending = pending; }

// --- TAcadOpenLayer -------------------------------------------------------------

TAcadOpenLayer::TAcadOpenLayer(TAcadOpenLayerList* list, AcDbObjectId parentId, AcDbObjectId id)
    : list_(list), id_(id), parentId_(parentId) {
  // Registered before the parent is derived, since Find accepts only addresses in live_.
  list_->live_.insert(this);
  GetParent();
}

TAcadOpenLayer::TAcadOpenLayer(TAcadOpenLayerList* list, TAcadOpenLayer* parent, AcDbObjectId id)
    : list_(list), id_(id), parentId_(parent ? parent->GetId() : AcDbObjectId::kNull), parent_(parent) {
  list_->live_.insert(this);
  if (parent_) parent_->AddChild(this);
}

TAcadOpenLayer::~TAcadOpenLayer() { Detach(); }

// Cuts the links in both directions without deleting a child. A child left without a parent
// derives a new one at its next GetParent. A second call finds nothing to cut, so the destructor
// may run it again after Retire.
void TAcadOpenLayer::Detach() {
  if (parent_) parent_->RemoveChild(this);
  parent_ = nullptr;
  for (TAcadOpenLayer* child : children_) child->ClearParent();
  children_.clear();
}

AcDbDatabase* TAcadOpenLayer::Db() const {
  if (isLive(id_)) return id_.database();
  _PrintMessage(qorString(L"TAcadOpenLayer::Db: error getting database"));
  return nullptr;
}

AcApDocument* TAcadOpenLayer::Doc() const {
  AcDbDatabase* database = Db();
  AcApDocument* document = database ? acDocManagerPtr()->document(database) : nullptr;
  if (!document) _PrintMessage(qorString(L"TAcadOpenLayer::Doc: error getting document"));
  return document;
}

bool TAcadOpenLayer::IsRoot() const {
  AcDbDatabase* database = id_.database();
  // The root stands for the table, not for a record, so its id is the table's id. A null id
  // without a database compares equal to kNull and would also count as root, but GetLayer refuses
  // such ids.
  return id_ == (database ? database->layerTableId() : AcDbObjectId::kNull);
}

qorString TAcadOpenLayer::GetNameComplete() {
  // Outside an update bracket every call reads the drawing again, so renames made elsewhere are
  // seen. Inside one the name is read once and then taken from the cache as long as it is not
  // empty.
  if (list_->GetUpdateCount() < 1 || name_.IsEmpty()) {
    if (IsRoot()) {
      name_ = cLayerRootName;
    } else {
      // A record that cannot be read leaves the name as it was.
      readCompleteName(id_.database(), id_, L"TAcadOpenLayer::GetNameComplete", name_);
    }
  }
  return name_;
}

bool TAcadOpenLayer::SetNameComplete(const qorString& name) {
  const qorString label = L"TAcadOpenLayer::SetNameComplete";
  if (IsRoot()) return false;
  TAcadOpenObj* open = _OpenAcDbObject(id_.database(), id_, kForWrite, label);
  if (!open) return false;
  bool renamed = false;
  if (auto* record = AcDbLayerTableRecord::cast(open->Object)) {
    // Both flags are read before the rename: hidden is needed to set the state again afterwards,
    // dependent only chooses the wording of the messages.
    const bool hidden = record->isHidden();
    const bool dependent = record->isDependent();
    qorString message;
    ErrorStatus status = record->setName(name.GetWide());
    if (status != eOk) {
      message.Format(dependent ? L"%s: error setting layer name (xref-dependent) (%s) (%s)"
                               : L"%s: error setting layer name (%s) (%s)",
                     label.GetWide(), name.GetWide(), acadErrorStatusText(status));
      _PrintMessage(message);
    } else {
      // Set before the hidden state is restored, because the record carries the new name even if
      // that second step fails.
      renamed = true;
      if (hidden && (status = record->setIsHidden(true)) != eOk) {
        message.Format(dependent ? L"%s: error setting layer hidden (xref-dependent) (%s) (%s)"
                                 : L"%s: error setting layer hidden (%s) (%s)",
                       label.GetWide(), name.GetWide(), acadErrorStatusText(status));
        _PrintMessage(message);
      }
    }
  }
  _CloseAcDbObject(&open, true, label);
  // The cache follows the drawing: a refused rename keeps the old name.
  if (renamed) name_ = name;
  return renamed;
}

qorString TAcadOpenLayer::GetNameWithoutXref() {
  qorString prefix, rest;
  _LayerSplitXrefName(GetNameComplete(), prefix, rest);
  return rest;
}

qorString TAcadOpenLayer::GetName() {
  const qorString complete = GetNameComplete();
  if (complete.IsEmpty()) return GetNameWithoutXref();
  qorString prefix, parentPath, shortName;
  // The short name is enough only when the parent path leads to an existing layer, under which the
  // tree can show it. Otherwise the longer name is returned, so the unresolved path stays visible.
  if (_LayerSplitNameComplete(complete, prefix, parentPath, shortName) &&
      list_->FindByName(prefix, parentPath, nullptr, false))
    return shortName;
  return _LayerJoinXrefName(GetNameWithoutXref(), prefix);
}

void TAcadOpenLayer::SetName(const qorString& shortName) {
  // The scan has to come before the rename. Scanned later, the children would still name the old
  // parent path, find no such layer, hang under the root and be missed by RenameChildren.
  list_->EnsureScanned(nullptr);
  qorString prefix, parentPath, oldShortName;
  if (!_LayerSplitNameComplete(GetNameComplete(), prefix, parentPath, oldShortName)) return;
  // The names of xref layers belong to their drawing.
  if (!prefix.IsEmpty()) return;
  // The parent path stays as it was; only the last part is replaced, after it has been made valid.
  const qorString newName = _LayerGetChildPrefix(parentPath) + _LayerMakeValidName(shortName);
  // Children are renamed only under a parent path that a record has.
  if (SetNameComplete(newName)) RenameChildren(newName);
}

void TAcadOpenLayer::RenameChildren(const qorString& newName) {
  list_->EnsureScanned(nullptr);
  // A parent path never holds the xref prefix.
  qorString prefix, parentPath;
  _LayerSplitXrefName(newName, prefix, parentPath);
  for (TAcadOpenLayer* child = children_.empty() ? nullptr : children_.front(); child;) {
    const qorString childName = child->GetNameComplete();
    const qorString oldPath = _LayerGetParentPart(childName);
    if (!oldPath.IsEmpty()) {
      const int open = childName.Find(L"[");
      // The old path sits right behind the bracket and is cut out by its length. With the bracket
      // at position 0 and an old path of 5 characters, end is 6: character 0 is kept, the new path
      // follows, and then everything from character 6 on.
      const int end = open + 1 + oldPath.GetLength();
      const qorString renamed = childName.Mid(0, open + 1) + parentPath + childName.Mid(end);
      // The recursion carries the new path down level by level, and only below a child whose own
      // rename succeeded. The children of a refused one keep the path that its record still has.
      if (renamed != childName && child->SetNameComplete(renamed)) child->RenameChildren(renamed);
    }
    list_->EnsureScanned(child);
    child = child->GetNextChild();
  }
}

TAcadOpenLayer* TAcadOpenLayer::GetParent() {
  if (parent_) return parent_;
  TAcadOpenLayer* parent = nullptr;
  // A known parent id is preferred over the name. If that id yields no layer, the name is not
  // consulted and the root takes over below.
  if (!parentId_.isNull()) {
    parent = list_->GetLayer(parentId_, AcDbObjectId::kNull, true);
  } else {
    qorString prefix, parentPath, shortName;
    if (_LayerSplitNameComplete(GetNameComplete(), prefix, parentPath, shortName) && !parentPath.IsEmpty())
      parent = list_->FindByName(prefix, parentPath, nullptr, false);
  }
  // A parent path that names no layer hangs the layer under the root.
  if (!parent && !IsRoot()) {
    AcDbDatabase* database = id_.database();
    if (database) parent = list_->GetLayer(database->layerTableId(), AcDbObjectId::kNull, true);
  }
  // Keeps a layer from becoming its own parent, which would make a walk up the tree endless.
  if (parent == this) parent = nullptr;
  if (parent) {
    parent_ = parent;
    parent->AddChild(this);
  }
  return parent_;
}

void TAcadOpenLayer::SetParent(TAcadOpenLayer* parent) {
  if (parent == GetParent()) return;
  // As in SetName, the children must be known before the record gets its new name.
  list_->EnsureScanned(nullptr);
  qorString prefix, oldParentPath, shortName;
  if (!_LayerSplitNameComplete(GetNameComplete(), prefix, oldParentPath, shortName)) return;
  // The new parent's xref prefix is dropped and the layer's own is put back in the next line, so a
  // move does not change the drawing a name belongs to. A null parent leaves the short name alone,
  // which is a top-level name.
  qorString newName = parent ? _LayerGetChildPrefix(parent->GetNameWithoutXref()) + shortName : shortName;
  newName = _LayerJoinXrefName(newName, prefix);
  // A refused rename leaves the layer where its name says it is.
  if (!SetNameComplete(newName)) return;
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  // With a null parent both links are empty, so the next GetParent derives the parent from the new
  // name and ends at the root.
  parentId_ = parent ? parent->GetId() : AcDbObjectId::kNull;
  if (parent) parent->AddChild(this);
  RenameChildren(newName);
}

void TAcadOpenLayer::ClearParent() {
  parent_ = nullptr;
  // The id is cleared too; otherwise GetParent would go back to the parent that has just been
  // detached instead of reading the name.
  parentId_ = AcDbObjectId::kNull;
}

void TAcadOpenLayer::AddChild(TAcadOpenLayer* layer) {
  if (!layer || std::find(children_.begin(), children_.end(), layer) != children_.end()) return;
  // Hidden layers go to the end and others to the front, so hidden ones stay behind. Adding A, B,
  // hidden H and then C gives C, B, A, H: the visible ones stand in reverse order of arrival.
  if (_LayerGetHidden(layer->GetId().database(), layer->GetId()))
    children_.push_back(layer);
  else
    children_.insert(children_.begin(), layer);
}

void TAcadOpenLayer::RemoveChild(TAcadOpenLayer* layer) {
  const auto at = std::find(children_.begin(), children_.end(), layer);
  if (at != children_.end()) children_.erase(at);
}

TAcadOpenLayer* TAcadOpenLayer::GetFirstChild() {
  list_->EnsureScanned(nullptr);
  return children_.empty() ? nullptr : children_.front();
}

TAcadOpenLayer* TAcadOpenLayer::GetNextChild() {
  // If nothing was scanned yet, this is a filtered scan that makes only layers whose names contain
  // this layer's child prefix, and it then counts as the scan of the list.
  list_->EnsureScanned(this);
  TAcadOpenLayer* parent = GetParent();
  if (!parent) return nullptr;
  const auto& siblings = parent->children_;
  const auto at = std::find(siblings.begin(), siblings.end(), this);
  // The position in the parent's array is searched anew on each call, so a loop over siblings
  // costs more the longer the array is, but it bears layers being added between two steps.
  if (at == siblings.end() || at + 1 == siblings.end()) return nullptr;
  return *(at + 1);
}

bool TAcadOpenLayer::IsXrefLayer() const { return !IsRoot() && !_LayerGetXrefPrefix(name_).IsEmpty(); }

void TAcadOpenLayer::UpdateChildVisibility() {
  AcDbDatabase* database = Db();
  if (!database) return;
  list_->EnsureScanned(nullptr);
  for (TAcadOpenLayer* child = children_.empty() ? nullptr : children_.front(); child;) {
    const AcDbObjectId childId = child->GetId();
    // The value just read is written back, so that _LayerSetVisible runs again for the child. Only
    // direct children are visited here.
    _LayerSetVisible(database, childId, _LayerGetVisible(database, childId));
    list_->EnsureScanned(child);
    child = child->GetNextChild();
  }
}

// --- TAcadOpenLayerList ---------------------------------------------------------

TAcadOpenLayerList::TAcadOpenLayerList(AcApDocument* document) : document_(document) { layers_.reserve(8); }

TAcadOpenLayerList::~TAcadOpenLayerList() {
  Clear();
  // Clear has moved the remaining layers to dead_, so this one loop frees all that the list took
  // in.
  for (TAcadOpenLayer* layer : dead_) delete layer;
}

void TAcadOpenLayerList::Clear() {
  for (TAcadOpenLayer* layer : layers_) Retire(layer);
  layers_.clear();
  live_.clear();
  // Forces a new scan at the next EnsureScanned; without it the emptied list would pass for a
  // complete one.
  scanned_ = false;
}

// The object leaves live_ but its memory stays. An old handle is then refused by Find, and because
// the address is not freed, no new layer can appear under it and be taken for the old one.
void TAcadOpenLayerList::Retire(TAcadOpenLayer* layer) {
  layer->Detach();
  live_.erase(layer);
  dead_.push_back(layer);
}

bool TAcadOpenLayerList::BeginUpdate() {
  // Changes made before the bracket were shown already: only those made
  // inside it decide whether its end regenerates.
  if (updateCount_ == 0) {
    // Names are cached inside the bracket, so it starts with no objects and reads each name
    // afresh. Pointers taken before the outermost begin are no longer live afterwards.
    Clear();
    regen_ = false;
  }
  return ++updateCount_ == 1;
}

bool TAcadOpenLayerList::EndUpdate() {
  const qorString label = L"TAcadOpenLayerList::EndUpdate";
  if (updateCount_ < 0) return false;
  // Only the outermost end goes on. From 2 the count falls to 1 and the call returns false; from 1
  // it falls to 0 and the work is done. A call at 0, without a bracket, also goes on and refreshes
  // at once.
  if (updateCount_ > 0 && --updateCount_ > 0) return false;
  if (changesPending) {
    const ErrorStatus status = acedApplyCurDwgLayerTableChanges();
    if (status != eOk) {
      qorString message;
      message.Format(L"%s: error applying layer changes (%s)", label.GetWide(), acadErrorStatusText(status));
      _PrintMessage(message);
    } else {
      // Cleared only on success; after a failure the flag stays set, so a later end can try again
      // unless _LayerBeginUpdate resets it first.
      changesPending = false;
    }
  }
  _DocUpdateDisplay(document_, regen_, label.GetWide());
  regen_ = false;
  return true;
}

void TAcadOpenLayerList::ScanLayers(const qorString& filter) {
  const qorString label = L"TAcadOpenLayerList::ScanLayers";
  if (scanned_) return;
  AcDbDatabase* database = databaseOf(document_);
  // The early returns up to the open leave scanned_ false, so a scan that could not start is tried
  // again by the next caller.
  if (!database) return;
  TAcadOpenObj* open = _OpenAcDbObject(database, database->layerTableId(), kForRead, label);
  if (!open) return;
  if (auto* table = AcDbLayerTable::cast(open->Object)) {
    for (auto it = table->newIterator(); !it->done(); it->step()) {
      const AcDbObjectId id = it->getRecordId();
      qorString name;
      // Without a filter no name is read here. With one, the text may stand anywhere in the name,
      // so an xref prefix in front of it does not matter.
      if (filter.IsEmpty() || (readCompleteName(database, id, label, name) && name.Find(filter) >= 0))
        GetLayer(id, AcDbObjectId::kNull, true);
    }
  }
  _CloseAcDbObject(&open, false, label);
  // Also after a filtered scan: the first scan decides what is made ahead.
  scanned_ = true;
}

void TAcadOpenLayerList::EnsureScanned(TAcadOpenLayer* layer) {
  if (scanned_) return;
  ScanLayers(layer ? _LayerGetChildPrefix(layer->GetNameComplete()) : qorString());
}

TAcadOpenLayer* TAcadOpenLayerList::GetLayer(AcDbObjectId id, AcDbObjectId parentId, bool create) {
  if (!isLive(id)) return nullptr;
  TAcadOpenLayer* parent = nullptr;
  for (TAcadOpenLayer* layer : layers_) {
    if (layer->GetId() == id) return layer;
    // The parent is looked for in the same pass and used only if the id itself is not found. A
    // layer that already exists is returned with the parent it has, whatever parentId says.
    if (!parentId.isNull() && layer->GetId() == parentId) parent = layer;
  }
  if (!create) return nullptr;
  // The parents a new object derives are appended before it.
  auto* layer = parent ? new TAcadOpenLayer(this, parent, id) : new TAcadOpenLayer(this, parentId, id);
  layers_.push_back(layer);
  return layer;
}

TAcadOpenLayer* TAcadOpenLayerList::FindByName(const qorString& prefix, const qorString& name, TAcadOpenLayer* under,
                                               bool recurse) {
  AcDbObjectId id;
  _GetLayerIdByName(id, databaseOf(document_), prefix, name, under ? under->GetNameComplete() : qorString());
  if (!id.isNull()) return GetLayer(id, AcDbObjectId::kNull, true);
  // Without a starting layer the search ends before the scan. GetParent calls it that way while
  // ScanLayers is still making layers, so no second scan starts inside the first.
  if (!under || !recurse) return nullptr;
  EnsureScanned(nullptr);
  // A copy: looking up may make layers and so add children.
  std::vector<TAcadOpenLayer*> children;
  for (int i = 0; i < under->GetChildCount(); ++i) children.push_back(under->GetChild(i));
  // Depth first: the whole branch of one child is searched before its next sibling, and the first
  // hit wins.
  for (TAcadOpenLayer* child : children)
    if (TAcadOpenLayer* found = FindByName(prefix, name, child, true)) return found;
  return nullptr;
}

TAcadOpenLayer* TAcadOpenLayerList::CreateLayer(TqorModul owner, const qorString& name, const TLayerData& data) {
  const qorString label = L"TAcadOpenLayerList::CreateLayer";
  AcDbDatabase* database = databaseOf(document_);
  if (!database) return nullptr;
  // The parent comes as a handle, and Find turns a stale one into null. The layer is then made at
  // the top level.
  TAcadOpenLayer* parent = Find(data.Parent);
  AcDbObjectId id;
  _GetLayerIdByName(id, database, qorString(), name, parent ? parent->GetNameComplete() : qorString());
  const qorString completeName = parent ? _LayerGetChildPrefix(parent->GetNameWithoutXref()) + _LayerMakeValidName(name)
                                        : _LayerMakeValidName(name);
  // A layer that already has the name is returned as it is; the colour, line and visibility values
  // in data apply only to a new record.
  if (id.isNull()) {
    TAcadOpenObj* open = _OpenAcDbObject(database, database->layerTableId(), kForRead, label);
    if (!open) return nullptr;
    auto* table = AcDbLayerTable::cast(open->Object);
    auto* record = new AcDbLayerTableRecord;
    if (!table || !_UpgradeOpen(table, label)) {
      delete record;
    } else {
      qorString message;
      ErrorStatus status = record->setName(completeName.GetWide());
      if (status != eOk) {
        message.Format(L"%s: error setting layername (%s) (%s)", label.GetWide(), name.GetWide(),
                       acadErrorStatusText(status));
        _PrintMessage(message);
      }
      AcCmColor white;
      white.setColorIndex(7);
      record->setColor(white);
      _LayerSetColorEnt(record, data.Color);
      _LayerSetLineStyleEnt(database, record, _LineStyleHandleGetId(data.LineStyle));
      _LayerSetLineWidthEnt(record, data.LineWidth);
      _LayerSetOrderEnt(record, data.Order);
      _LayerSetReadOnlyEnt(record, data.ReadOnly);
      status = table->add(id, record);
      if (status != eOk) {
        message.Format(L"%s: error adding layername (%s) (%s)", label.GetWide(), name.GetWide(),
                       acadErrorStatusText(status));
        _PrintMessage(message);
        // A record the table refused has no owner yet and must be deleted here.
        delete record;
        id = AcDbObjectId::kNull;
      } else {
        // Closed before the calls that follow, because they work from the id and not from this
        // pointer.
        _CloseNewlyAcDbObject(database, &record, label);
        _ObjectOccupyOwner(database, owner, id, false);
        _LayerSetVisible(database, id, data.Visible);
        // Layers made for modules stay out of the host's layer manager.
        if (owner != 0) _LayerSetHidden(database, id, true);
      }
      _DowngradeOpen(table, label);
    }
    _CloseAcDbObject(&open, true, label);
  }
  if (id.isNull()) return nullptr;
  return GetLayer(id, parent ? parent->GetId() : AcDbObjectId::kNull, true);
}

bool TAcadOpenLayerList::DeleteLayer(AcDbObjectId& id) {
  const qorString label = L"TAcadOpenLayerList::DeleteLayer";
  TAcadOpenObj* open = _OpenAcDbObject(id.database(), id, kForWrite, label);
  if (!open) return false;
  bool deleted = false;
  auto* record = AcDbLayerTableRecord::cast(open->Object);
  // A layer in use is refused silently.
  if (record && !record->isInUse()) {
    SetXDataOwner(record, 0);
    // Looked up before the erase: afterwards the id would no longer be live and GetLayer would
    // return null, leaving the object in the list.
    TAcadOpenLayer* layer = isLive(id) ? GetLayer(id, AcDbObjectId::kNull, false) : nullptr;
    const ErrorStatus status = record->erase();
    if (status != eOk) {
      qorString message;
      message.Format(L"%s: unable to erase (%s)", label.GetWide(), acadErrorStatusText(status));
      _PrintMessage(message);
    } else {
      // The tree changes only after the record is erased, so a refused erase keeps the layer
      // object usable.
      RemoveLayer(&layer);
      id = AcDbObjectId::kNull;
      deleted = true;
    }
  }
  _CloseAcDbObject(&open, true, label);
  return deleted;
}

void TAcadOpenLayerList::RemoveLayer(TAcadOpenLayer** slot) {
  if (!slot || !*slot) return;
  const auto at = std::find(layers_.begin(), layers_.end(), *slot);
  // The slot is nulled in any case, but only an object found in layers_ is retired, so it cannot
  // enter dead_ twice and be deleted twice.
  if (at != layers_.end()) {
    layers_.erase(at);
    Retire(*slot);
  }
  *slot = nullptr;
}

TAcadOpenLayer* TAcadOpenLayerList::Find(const void* handle) const {
  // Only an address found among the live ones is ever turned into an object.
  if (!handle || !live_.count(handle)) return nullptr;
  return static_cast<TAcadOpenLayer*>(const_cast<void*>(handle));
}

// --- Document-level functions ---------------------------------------------------

TAcadOpenLayerList* _LayerGetList(AcApDocument* document) {
  CDocData* data = qorDataManager::GetDocData(document);
  return data ? data->GetOpenLayerList() : nullptr;
}

TAcadOpenLayerList* _LayerGetListByDb(AcDbDatabase* database) {
  CDocData* data = qorDataManager::GetDocDataByDb(database);
  return data ? data->GetOpenLayerList() : nullptr;
}

TAcadOpenLayer* _LayerFromHandle(AcApDocument* document, TLayerHandle handle) {
  TAcadOpenLayerList* list = handle ? _LayerGetList(document) : nullptr;
  return list ? list->Find(handle) : nullptr;
}

TAcadOpenLayer* _LayerRoot(AcApDocument* document) {
  TAcadOpenLayerList* list = _LayerGetList(document);
  AcDbDatabase* database = databaseOf(document);
  if (!list || !database || database->layerTableId().isNull()) return nullptr;
  // The table id serves as the layer id here, which is what makes IsRoot true for the object.
  return list->GetLayer(database->layerTableId(), AcDbObjectId::kNull, true);
}

TAcadOpenLayer* _LayerGetById(AcApDocument* document, AcDbObjectId id) {
  TAcadOpenLayerList* list = _LayerGetList(document);
  return list ? list->GetLayer(id, AcDbObjectId::kNull, true) : nullptr;
}

TAcadOpenLayer* _LayerFindByName(AcApDocument* document, const qorString& name, TAcadOpenLayer* under,
                                 bool recurse) {
  TAcadOpenLayerList* list = _LayerGetList(document);
  if (!list) return nullptr;
  qorString prefix, rest;
  // FindByName takes the xref prefix and the name as separate arguments, so a complete name is
  // split first.
  _LayerSplitXrefName(name, prefix, rest);
  return list->FindByName(prefix, rest, under, recurse);
}

TAcadOpenLayer* _LayerCreateIndirect(AcApDocument* document, TqorModul owner, const qorString& name,
                                     TLayerData data) {
  TAcadOpenLayerList* list = _LayerGetList(document);
  return list ? list->CreateLayer(owner, name, data) : nullptr;
}

bool _LayerDelete(AcApDocument* document, AcDbObjectId id) {
  TAcadOpenLayerList* list = _LayerGetList(document);
  // DeleteLayer nulls the id it is given, but here that is a copy: the caller's id keeps its value
  // after the layer is gone.
  return list && list->DeleteLayer(id);
}

bool _LayerBeginUpdate(AcApDocument* document) {
  TAcadOpenLayerList* list = _LayerGetList(document);
  if (!list) return false;
  changesPending = false;
  if (_SoundsEnabled()) _ProcessBusyInit();
  return list->BeginUpdate();
}

bool _LayerEndUpdate(AcApDocument* document) {
  TAcadOpenLayerList* list = _LayerGetList(document);
  if (!list) return false;
  // The list finishes its display work before the busy signal that _LayerBeginUpdate started is
  // ended.
  const bool done = list->EndUpdate();
  if (_SoundsEnabled()) _ProcessBusyDone();
  return done;
}

TAcadOpenLayer* _LayerGetNext(TAcadOpenLayer* layer) {
  const qorString label = L"_LayerGetNext";
  if (!layer) return nullptr;
  AcDbDatabase* database = databaseOf(layer->GetList()->GetDocument());
  if (!database) return nullptr;
  TAcadOpenObj* open = _OpenAcDbObject(database, database->layerTableId(), kForRead, label);
  if (!open) return nullptr;
  AcDbObjectId next;
  if (auto* table = AcDbLayerTable::cast(open->Object)) {
    auto it = table->newIterator();
    // The root has no record, so its successor is the first one. In a table holding 0, A and B,
    // the root gives 0, A gives B, and B gives null.
    if (!layer->IsRoot()) {
      while (!it->done() && it->getRecordId() != layer->GetId()) it->step();
      // A record the table does not hold has no next one.
      if (!it->done()) it->step();
      else it.reset();
    }
    if (it && !it->done()) next = it->getRecordId();
  }
  _CloseAcDbObject(&open, false, label);
  return next.isNull() ? nullptr : layer->GetList()->GetLayer(next, AcDbObjectId::kNull, true);
}

void _LayerGetChilds(TAcadOpenLayer* layer) {
  const qorString label = L"_LayerGetChilds";
  if (!layer) return;
  TAcadOpenLayerList* list = layer->GetList();
  // Inside an update bracket only the root's children are collected; for other layers the call
  // does nothing.
  if (list->IsUpdating() && !layer->IsRoot()) return;
  AcDbDatabase* database = databaseOf(list->GetDocument());
  if (!database) return;
  qorString prefix, rest;
  _LayerSplitXrefName(layer->GetNameComplete(), prefix, rest);
  // The xref prefix is put in front again, so that only layers from the same drawing match.
  const qorString childPrefix = _LayerJoinXrefName(_LayerGetChildPrefix(rest), prefix);
  TAcadOpenObj* open = _OpenAcDbObject(database, database->layerTableId(), kForRead, label);
  if (!open) return;
  if (auto* table = AcDbLayerTable::cast(open->Object)) {
    auto it = table->newIterator();
    // The first record is layer "0", which is nobody's child.
    if (!it->done()) it->step();
    for (; !it->done(); it->step()) {
      qorString name;
      if (!readCompleteName(database, it->getRecordId(), label, name)) continue;
      // A name that is no longer than the prefix has no part of its own behind it and is not a
      // child.
      if (!name.StartsWith(childPrefix, true) || name.GetLength() <= childPrefix.GetLength()) continue;
      // Every name begins with the root's empty prefix: a layer that has a
      // parent of its own already stays in that parent's children only, so
      // that no layer stands in two arrays (and none is left behind in one
      // when it is deleted).
      TAcadOpenLayer* child = list->GetLayer(it->getRecordId(), layer->GetId(), true);
      if (child && child->GetParent() == layer) layer->AddChild(child);
    }
  }
  _CloseAcDbObject(&open, false, label);
}
