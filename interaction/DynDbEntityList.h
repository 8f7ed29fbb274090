// In-memory entities that hold other in-memory entities and draw them as one:
// the base list, and the per-document list of dynamic objects whose previews the
// selection jig draws while an input pass runs. Never added to a drawing, never
// filed; their holder calls their operations directly.
//
// Every held entity heads a group at its own index: the entity itself, and for
// a visible block reference what is drawn in its place, the parts of its
// explode (null where a part is not drawn: a duplicate of a part kept for any
// group, or an invisible one). Block references are drawn through their parts
// so that parts in the background colour show in its complement.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcGiWorldDraw;
}

struct TDynObjStru;

class qorDbEntityList : public acad::AcDbEntity {
 public:
  qorDbEntityList() = default;
  // Deletes the held entities and the exploded parts of their groups: the list
  // is their only holder.
  ~qorDbEntityList() override;
  qorDbEntityList(const qorDbEntityList&) = delete;
  qorDbEntityList& operator=(const qorDbEntityList&) = delete;

  // Takes the entity over and builds its group.
  void appendEntity(acad::AcDbEntity* entity);
  // The first position of the entity leaves the list with its group, and the
  // entity is deleted; an entity the list does not hold is left alone.
  void removeEntity(acad::AcDbEntity* entity);
  // Builds the group of a held entity again at its index (after its placement
  // or block changed); nothing for an entity the list does not hold.
  void refreshGroup(acad::AcDbEntity* entity);
  // The index of the group headed by the entity; -1 for none.
  int findGroup(const acad::AcDbEntity* entity) const;

  int GetCount() const { return entities_.length(); }
  acad::AcDbEntity* GetEntity(int index) const { return entities_[index]; }
  const acad::AcArray<acad::AcDbEntity*>& GetGroup(int index) const { return groups_[index]; }

  // Nothing is filed: the list is no drawing object.
  acad::ErrorStatus dwgInFields(acad::AcDbDwgFiler* filer) override;
  acad::ErrorStatus dwgOutFields(acad::AcDbDwgFiler* filer) const override;
  acad::ErrorStatus dxfInFields(acad::AcDbDxfFiler* filer) override;
  acad::ErrorStatus dxfOutFields(acad::AcDbDxfFiler* filer) const override;

 protected:
  bool subWorldDraw(acad::AcGiWorldDraw* mode) override;
  // The host's edits do not reach the previews: transforming, copying and
  // grips answer eOk and change nothing (no copy, no grips). The previews
  // move only through their dynamic objects.
  acad::ErrorStatus subTransformBy(const acad::AcGeMatrix3d& transform) override;
  acad::ErrorStatus subGetTransformedCopy(const acad::AcGeMatrix3d& transform,
                                          acad::AcDbEntity*& copy) const override;
  acad::ErrorStatus subGetGripPoints(acad::AcGePoint3dArray& gripPoints, acad::AcDbIntArray& osnapModes,
                                     acad::AcDbIntArray& geomIds) const override;
  acad::ErrorStatus subMoveGripPointsAt(const acad::AcDbIntArray& indices, const acad::AcGeVector3d& offset) override;
  // The extents of the first held entity; eOk whatever it gives.
  acad::ErrorStatus subGetGeomExtents(acad::AcDbExtents& extents) const override;

 private:
  void releaseParts(acad::AcArray<acad::AcDbEntity*>& group);
  // Whether a part equal to the given one is kept in some group already.
  bool isPartKept(const acad::AcDbEntity* part) const;

  // The held entities in the order they were added, and per entity its group.
  acad::AcArray<acad::AcDbEntity*> entities_;
  acad::AcArray<acad::AcArray<acad::AcDbEntity*>> groups_;
};

class qorDynDbEntityList : public qorDbEntityList {
 public:
  qorDynDbEntityList() = default;
  // Frees the records still held (nothing is written back: the document goes),
  // then the base deletes their previews.
  ~qorDynDbEntityList() override;

  // Appends the entity to the list and the record to the records; true.
  bool addDynObj(acad::AcDbEntity* entity, TDynObjStru* record);
  // The last record of the preview is written back with the exit mode and
  // freed (true); in every case the entity then leaves the list.
  bool removeDynObj(acad::AcDbEntity* entity, std::uint8_t exitMode);
  // The first record standing for the element; null for the null id or none.
  TDynObjStru* findByElement(acad::AcDbObjectId element) const;
  TDynObjStru* findByPreview(const acad::AcDbEntity* entity) const;
  // The handle as a preview when it is one of a record; else null.
  acad::AcDbEntity* getPreview(const void* handle) const;
  bool getTextPos(const acad::AcDbEntity* entity, acad::AcGePoint3d& position, acad::AcGeVector3d& direction,
                  acad::AcGeVector3d& alignment) const;
  bool setTextPos(const acad::AcDbEntity* entity, const acad::AcGePoint3d& position,
                  const acad::AcGeVector3d& direction, const acad::AcGeVector3d& alignment);
  bool getBannerPos(const acad::AcDbEntity* entity, acad::AcGePoint3d& point, bool& shown) const;
  bool setBannerPos(const acad::AcDbEntity* entity, const acad::AcGePoint3d& point, bool shown);

  int GetRecordCount() const { return records_.length(); }
  TDynObjStru* GetRecord(int index) const { return records_[index]; }

 private:
  // One record per dynamic object; every record's preview is held by the base.
  acad::AcArray<TDynObjStru*> records_;
};
