// A drawing with a horizon layer, and what the terrain tests ask of it: 3D
// faces drawn past the kernel (with any edge hidden), meshes read from them,
// and the plan area of a triangle list.
#pragma once

#include <array>
#include <vector>

#include "elements/ElementFixture.h"
#include "elements/GeometryMath.h"
#include "platform/acad/DbFaces.h"
#include "terrain/Mesh.h"

namespace qortest {

using Corners = std::array<acad::AcGePoint3d, 3>;

class MeshTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    horizon = addLayer(L"DGM", false);
  }

  // Faces through three corners on the layer, model space opened once.
  std::vector<acad::AcDbObjectId> drawFaces(const std::vector<Corners>& faces, acad::AcDbObjectId layer = {}) {
    if (layer.isNull()) layer = horizon;
    acad::AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(model, modelSpaceId(), acad::kForWrite), acad::eOk);
    std::vector<acad::AcDbObjectId> ids;
    ids.reserve(faces.size());
    for (const Corners& corners : faces) {
      auto* face = new acad::AcDbFace(corners[0], corners[1], corners[2]);
      face->setLayer(layer);
      acad::AcDbObjectId id;
      EXPECT_EQ(model->appendAcDbEntity(id, face), acad::eOk);
      face->close();
      ids.push_back(id);
    }
    model->close();
    return ids;
  }

  TMesh readHorizon() {
    TMesh mesh(document, L"DGM", L"*Model_Space");
    mesh.init();
    return mesh;
  }

  static double planArea(const qorArray<TTriangle*>& triangles) {
    double area = 0;
    for (const TTriangle* t : triangles)
      area += _TriangleArea2d(t->getCorner(0)->toPoint(), t->getCorner(1)->toPoint(), t->getCorner(2)->toPoint());
    return area;
  }

  acad::AcDbObjectId horizon;
};

}  // namespace qortest
