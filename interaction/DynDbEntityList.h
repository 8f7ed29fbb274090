// In-memory entities that hold other in-memory entities and draw them as one:
// the base list, and the per-document list of dynamic objects whose previews the
// selection jig draws while an input pass runs. Never added to a drawing.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/DbEntity.h"

struct TDynObjStru;

class qorDbEntityList : public acad::AcDbEntity {
 public:
  qorDbEntityList() = default;
  // Deletes the held entities and the exploded parts of their groups.
  ~qorDbEntityList() override;

  int GetCount() const { return entities_.length(); }

 private:
  // The held entities in the order they were added, and per entity its group:
  // the entity itself, then what is drawn in place of a block reference.
  acad::AcArray<acad::AcDbEntity*> entities_;
  acad::AcArray<acad::AcArray<acad::AcDbEntity*>> groups_;
};

class qorDynDbEntityList : public qorDbEntityList {
 public:
  qorDynDbEntityList() = default;
  ~qorDynDbEntityList() override = default;

  int GetRecordCount() const { return records_.length(); }

 private:
  // One record per dynamic object; every record's preview is held by the base.
  acad::AcArray<TDynObjStru*> records_;
};
