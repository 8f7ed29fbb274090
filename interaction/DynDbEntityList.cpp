#include "interaction/DynDbEntityList.h"

qorDbEntityList::~qorDbEntityList() {
  for (int i = 0; i < groups_.length(); ++i) {
    // Element 0 of a group is the held entity itself, deleted below.
    acad::AcArray<acad::AcDbEntity*>& group = groups_[i];
    for (int part = 1; part < group.length(); ++part) delete group[part];
  }
  for (acad::AcDbEntity* entity : entities_) delete entity;
}
