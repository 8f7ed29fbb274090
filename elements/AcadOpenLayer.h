// The layer tree that modules see. The host keeps its layers in one flat table;
// the tree is derived from the complete names (elements/LayerNames.h) and kept
// per document in a cache of layer objects: one TAcadOpenLayer per layer that
// has been asked for, made on demand, in a TAcadOpenLayerList that the
// document's data owns. Nothing of the tree is stored.
//
// The whole cache is thrown away at the start of every outermost update
// bracket, so every layer object, and every TLayerHandle (the address of one),
// dies there. A handle that comes back from a module is therefore only ever
// resolved by looking its address up among the live objects of a list
// (_LayerFromHandle), never by a cast: an unknown or stale handle gives null.
// Dead objects are not freed but kept, cut off from the tree, until the list
// itself goes with the document's data: a module may still hold their
// addresses, and a new object must never reuse one and so answer to a handle
// of a layer that died.
//
// Parents stand before their children in a list. A visible child is inserted
// in front of its parent's children, a hidden one appended, so that a scan in
// table order lists the visible children last-first and the hidden ones after.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "records/InterfaceRecords.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}  // namespace acad

class TAcadOpenLayerList;

class TAcadOpenLayer {
 public:
  // Derives the parent at once (GetParent), which may make the parent objects.
  TAcadOpenLayer(TAcadOpenLayerList* list, acad::AcDbObjectId parentId, acad::AcDbObjectId id);
  // The parent gets this object as a child.
  TAcadOpenLayer(TAcadOpenLayerList* list, TAcadOpenLayer* parent, acad::AcDbObjectId id);
  ~TAcadOpenLayer();
  TAcadOpenLayer(const TAcadOpenLayer&) = delete;
  TAcadOpenLayer& operator=(const TAcadOpenLayer&) = delete;

  // The layer table record; the layer table itself for the root.
  acad::AcDbObjectId GetId() const { return id_; }
  // Null, with a message, when the id is invalid or erased.
  acad::AcDbDatabase* Db() const;
  acad::AcApDocument* Doc() const;
  bool IsRoot() const;
  TAcadOpenLayerList* GetList() const { return list_; }

  // The stored name without "*"; "Default" for the root. Inside an update
  // bracket read once and then served from the cache.
  qorString GetNameComplete();
  // Renames the record; the cached name follows only a successful rename.
  // True when the record has the name now (false for the root).
  bool SetNameComplete(const qorString& name);
  qorString GetNameWithoutXref();
  // The short name when the parent path names an existing layer, else the
  // complete name.
  qorString GetName();
  // Renames within the same parent, the children following; the names of
  // xref layers never change here.
  void SetName(const qorString& shortName);
  void RenameChildren(const qorString& newName);

  TAcadOpenLayer* GetParent();
  // Moves the layer under the new parent (null: after its name, the root for
  // a top-level name), the children following.
  void SetParent(TAcadOpenLayer* parent);
  void ClearParent();
  void AddChild(TAcadOpenLayer* layer);
  void RemoveChild(TAcadOpenLayer* layer);
  TAcadOpenLayer* GetFirstChild();
  TAcadOpenLayer* GetNextChild();
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  TAcadOpenLayer* GetChild(int index) const { return children_[index]; }
  bool IsXrefLayer() const;
  // Carries a change of this layer's effective visibility down its subtree.
  void UpdateChildVisibility();
  // Leaves the parent's children; the children lose their parent link.
  void Detach();

 private:
  TAcadOpenLayerList* list_;
  acad::AcDbObjectId id_;
  qorString name_;
  acad::AcDbObjectId parentId_;
  TAcadOpenLayer* parent_ = nullptr;
  // Not owned; the list owns every object.
  std::vector<TAcadOpenLayer*> children_;
};

class TAcadOpenLayerList {
 public:
  explicit TAcadOpenLayerList(acad::AcApDocument* document = nullptr);
  ~TAcadOpenLayerList();
  TAcadOpenLayerList(const TAcadOpenLayerList&) = delete;
  TAcadOpenLayerList& operator=(const TAcadOpenLayerList&) = delete;

  acad::AcApDocument* GetDocument() const { return document_; }
  // Deletes every layer object; the next request scans the table again.
  void Clear();
  // True for the outermost call, which clears the cache.
  bool BeginUpdate();
  // The outermost end (or an end without a bracket) applies pending layer
  // table changes and updates the display; true when that work ran, false for
  // an inner end and for a negative count.
  bool EndUpdate();
  bool IsUpdating() const { return updateCount_ > 0; }
  int GetUpdateCount() const { return updateCount_; }
  void SetRegen(bool regen = true) {
    if (regen) regen_ = true;
  }
  bool GetRegen() const { return regen_; }
  // Makes the objects of every record (with a filter: of those whose complete
  // name contains it) once after each clearing.
  void ScanLayers(const qorString& filter);
  void EnsureScanned(TAcadOpenLayer* layer);

  // Null for a null, invalid or erased id, and for an unknown one without
  // create.
  TAcadOpenLayer* GetLayer(acad::AcDbObjectId id, acad::AcDbObjectId parentId, bool create);
  TAcadOpenLayer* FindByName(const qorString& prefix, const qorString& name, TAcadOpenLayer* under, bool recurse);
  // An existing layer of that name under the parent is answered as it is.
  TAcadOpenLayer* CreateLayer(TqorModul owner, const qorString& name, const TLayerData& data);
  // Only a layer not in use is erased; the caller's id is nulled then.
  bool DeleteLayer(acad::AcDbObjectId& id);
  void RemoveLayer(TAcadOpenLayer** slot);

  // The live object at that address, or null: how handles are resolved.
  TAcadOpenLayer* Find(const void* handle) const;
  int GetCount() const { return static_cast<int>(layers_.size()); }
  TAcadOpenLayer* GetAt(int index) const { return layers_[index]; }
  // Objects that died and are kept until the list goes.
  int GetDeadCount() const { return static_cast<int>(dead_.size()); }

 private:
  friend class TAcadOpenLayer;
  // Cuts the object off from the tree and keeps it among the dead.
  void Retire(TAcadOpenLayer* layer);

  // In table-look-up order, parents before their children.
  std::vector<TAcadOpenLayer*> layers_;
  // The addresses handles are checked against. An object enters while it is
  // being made, before it is filed under its parent.
  std::unordered_set<const void*> live_;
  std::vector<TAcadOpenLayer*> dead_;
  int updateCount_ = 0;
  bool regen_ = false;
  bool scanned_ = false;
  acad::AcApDocument* document_;
};

// The process-wide flag "layer table changes pending": the record setters of
// the layer properties set it, the update brackets consume it.
bool _LayerChangesPending();
void _LayerSetChangesPending(bool pending);

// The document's list; null for a document without data.
TAcadOpenLayerList* _LayerGetList(acad::AcApDocument* document);
TAcadOpenLayerList* _LayerGetListByDb(acad::AcDbDatabase* database);
// The live layer object of the handle in the document's list; null for a null,
// unknown or stale handle.
TAcadOpenLayer* _LayerFromHandle(acad::AcApDocument* document, TLayerHandle handle);

TAcadOpenLayer* _LayerRoot(acad::AcApDocument* document);
TAcadOpenLayer* _LayerGetById(acad::AcApDocument* document, acad::AcDbObjectId id);
TAcadOpenLayer* _LayerFindByName(acad::AcApDocument* document, const qorString& name, TAcadOpenLayer* under,
                                 bool recurse);
// A Parent of the data that is no live layer of the document stands for none.
TAcadOpenLayer* _LayerCreateIndirect(acad::AcApDocument* document, TqorModul owner, const qorString& name,
                                     TLayerData data);
bool _LayerDelete(acad::AcApDocument* document, acad::AcDbObjectId id);
bool _LayerBeginUpdate(acad::AcApDocument* document);
bool _LayerEndUpdate(acad::AcApDocument* document);
// The object of the next record in table order; the root's next is the first.
TAcadOpenLayer* _LayerGetNext(TAcadOpenLayer* layer);
// Fills the layer's children from the table (inside a bracket the root only).
void _LayerGetChilds(TAcadOpenLayer* layer);
