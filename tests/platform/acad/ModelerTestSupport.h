// Helpers of the solid and region tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbSymbolTables.h"

namespace acadtest {

inline double volumeOf(const acad::AcDb3dSolid& solid) {
  double volume = 0, moments[3], products[3], principal[3], radii[3];
  acad::AcGePoint3d centroid;
  acad::AcGeVector3d axes[3];
  acad::AcDbExtents extents;
  EXPECT_EQ(solid.getMassProp(volume, centroid, moments, products, principal, axes, radii, extents), acad::eOk);
  return volume;
}

// Appends a new entity to the drawing's model space and closes it.
inline acad::AcDbObjectId appendToModelSpace(acad::AcDbDatabase& db, acad::AcDbEntity* entity) {
  using namespace acad;
  AcDbBlockTable* blocks = nullptr;
  EXPECT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForRead), eOk);
  AcDbObjectId modelSpaceId, id;
  blocks->getAt(ACDB_MODEL_SPACE, modelSpaceId);
  blocks->close();
  AcDbBlockTableRecord* modelSpace = nullptr;
  EXPECT_EQ(acdbOpenObject(modelSpace, modelSpaceId, kForWrite), eOk);
  EXPECT_EQ(modelSpace->appendAcDbEntity(id, entity), eOk);
  entity->close();
  modelSpace->close();
  return id;
}

}  // namespace acadtest
