// Single properties of drawing elements beside their parameters: visibility,
// transparency, render material, the link to the cadastral (NAS) object an
// element was drawn from and the free-text element kind. The Ent forms work on
// an opened object; their twins open the id, call them and close it again.
#pragma once

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbEntity;
class AcDbObject;
}  // namespace acad

// False for null, for any object that is no entity and for an id that does
// not open.
bool _ObjectGetVisible(acad::AcApDocument* document, acad::AcDbObjectId id);
bool _ObjectGetVisibleEnt(const acad::AcDbObject* object);

// Per cent, 0 opaque and 100 fully transparent. Only a transparency given by
// an alpha value counts: by layer, by block and failures read 0.0.
double _ObjectGetTransparency(acad::AcApDocument* document, acad::AcDbObjectId id);
double _ObjectGetTransparencyEnt(const acad::AcDbObject* object);
// Makes the transparency one by alpha (0 too: opaque, no longer by layer),
// including sub-entities. An object held for write stays so.
bool _ObjectSetTransparency(acad::AcApDocument* document, acad::AcDbObjectId id, double percent);
bool _ObjectSetTransparencyEnt(acad::AcDbObject* object, double percent);

// Nothing for the null material.
void _ObjectSetMaterial(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcDbObjectId material);

// True when both texts are found and not empty.
bool _ObjectGetNasData(acad::AcDbDatabase* database, acad::AcDbObjectId id, qorString& className, qorString& gmlId);
bool _ObjectGetNasDataEnt(const acad::AcDbObject* object, qorString& className, qorString& gmlId);
bool _ObjectSetNasData(acad::AcDbDatabase* database, acad::AcDbObjectId id, qorString className, qorString gmlId);

// The NAS link for the next entity a creating function appends while this
// lives: written in the entity's creating open, in one write with its owner.
// A map pass creates entities by the ten thousand, and reopening each one to
// link it cost as much as making it. Linked() names the entity that took it
// (null: none did, so the caller links it by id).
class TNasLinkForNew {
 public:
  // The texts are the caller's and must outlive the link: no temporaries.
  TNasLinkForNew(const qorString& className, const qorString& gmlId);
  TNasLinkForNew(const qorString&&, const qorString&) = delete;
  TNasLinkForNew(const qorString&, const qorString&&) = delete;
  TNasLinkForNew(const qorString&&, const qorString&&) = delete;
  ~TNasLinkForNew();
  TNasLinkForNew(const TNasLinkForNew&) = delete;
  TNasLinkForNew& operator=(const TNasLinkForNew&) = delete;
  acad::AcDbObjectId Linked() const { return linked_; }

 private:
  friend bool _ObjectOccupyOwnerNewEnt(acad::AcDbObject* entity, TqorModul owner);
  const qorString& className_;
  const qorString& gmlId_;
  TNasLinkForNew* outer_;
  acad::AcDbObjectId linked_;
};

// The owner of a new entity the caller holds open for write (appended, not
// yet closed), and the waiting NAS link if any, in one write of the data.
bool _ObjectOccupyOwnerNewEnt(acad::AcDbObject* entity, TqorModul owner);

// Empty when there is none or the object cannot be had.
qorString _ObjectGetElemKind(acad::AcDbDatabase* database, acad::AcDbObjectId id);
qorString _ObjectGetElemKindEnt(const acad::AcDbObject* object);
// Replaces the kind; the element keeps one kind group.
bool _ObjectSetElemKind(acad::AcDbDatabase* database, acad::AcDbObjectId id, qorString kind);
bool _ObjectSetElemKindEnt(acad::AcDbObject* object, qorString kind);
