// The element tests of regions and solids: what a creation leaves outside the
// drawing is counted (the document's data, which holds objects of its own, is
// made first), the drawing's program variables can be saved (their class is
// registered as the object module registers it), the measures of a solid, and
// solids saved, opened again and audited as DXF by ezdxf.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "elements/ElementFixture.h"
#include "objects/qorVar.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSolid.h"
#include "platform/win/CodePage.h"

namespace qortest {

class SolidTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    qorVar::rxInit();
    data();
  }

  // Objects in memory that no drawing holds: the temporary curves, regions
  // and working solids a call forgot.
  static std::size_t outside() { return acad::detail::objectsOutsideDatabases(); }

  // A group of the drawing's entities, as a profile is drawn.
  acad::AcDbObjectId groupOf(const acad::AcDbObjectIdArray& members) {
    auto* group = new acad::AcDbGroup;
    acad::AcDbObjectId id;
    db->addAcDbObject(id, group);
    for (const acad::AcDbObjectId& member : members) group->append(member);
    group->close();
    return id;
  }
  // Lines through the corners in the drawing, each to the next, the last one
  // back to the first unless open.
  acad::AcDbObjectIdArray drawnLoop(const std::vector<acad::AcGePoint3d>& corners, bool open = false) {
    acad::AcDbObjectIdArray ids;
    for (size_t i = 0; i + (open ? 1 : 0) < corners.size(); ++i)
      ids.append(add(new acad::AcDbLine(corners[i], corners[(i + 1) % corners.size()])));
    return ids;
  }
  bool isErased(acad::AcDbObjectId id) const {
    acad::AcDbObject* object = nullptr;
    if (acad::acdbOpenObject(object, id, acad::kForRead, true) != acad::eOk) return false;
    const bool erased = object->isErased();
    object->close();
    return erased;
  }

  // The call's result with what it left: the entities it added to model space
  // (less those it erased) and no object forgotten outside the drawing.
  acad::AcDbObjectId create(const std::function<acad::AcDbObjectId()>& call, int added = 1) {
    const std::size_t before = outside();
    const int count = modelSpaceCount();
    const acad::AcDbObjectId id = call();
    EXPECT_EQ(outside(), before) << "temporaries deleted";
    EXPECT_EQ(modelSpaceCount(), count + added);
    EXPECT_EQ(openCount(), 0);
    return id;
  }
  void expectBody(acad::AcDbObjectId id, double volume, const acad::AcGePoint3d& min, const acad::AcGePoint3d& max) {
    ASSERT_FALSE(id.isNull());
    const Measures m = measures(id);
    EXPECT_NEAR(m.volume, volume, 1e-6 * volume);
    EXPECT_TRUE(m.min.isEqualTo(min, 1e-6)) << m.min.x << " " << m.min.y << " " << m.min.z;
    EXPECT_TRUE(m.max.isEqualTo(max, 1e-6)) << m.max.x << " " << m.max.y << " " << m.max.z;
  }

  // The drawing saved and opened again: each solid of the ids has its volume
  // there, and the reopened drawing written as DXF is audited clean by ezdxf
  // with the number of 3D solids in its model space.
  void expectSavedAndReopened(const std::vector<acad::AcDbObjectId>& ids) {
    const std::wstring path = win::WideFromUtf8(dxfFolder.file("solids.dwg"));
    ASSERT_EQ(db->saveAs(path.c_str()), acad::eOk);
    acad::AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(path.c_str()), acad::eOk);
    for (const acad::AcDbObjectId& id : ids) {
      acad::AcDbObjectId again;
      ASSERT_EQ(reopened.getAcDbObjectId(again, false, id.handle()), acad::eOk);
      acad::AcDbObject* object = nullptr;
      ASSERT_EQ(acad::acdbOpenObject(object, again, acad::kForRead), acad::eOk);
      const auto* solid = acad::AcDb3dSolid::cast(object);
      EXPECT_NE(solid, nullptr);
      double volume = -1;
      acad::AcGePoint3d centroid;
      double moments[3], products[3], principal[3], radii[3];
      acad::AcGeVector3d axes[3];
      acad::AcDbExtents extents;
      if (solid) solid->getMassProp(volume, centroid, moments, products, principal, axes, radii, extents);
      EXPECT_NEAR(volume, measures(id).volume, 1e-9 * std::max(1.0, volume));
      object->close();
    }
    const std::string dxf = dxfFolder.file("solids.dxf");
    ASSERT_EQ(reopened.dxfOut(acad::fromUtf8(dxf).c_str()), acad::eOk);
    const ProgramResult result = runProgram("/usr/bin/python3 - '" + dxf + "'", R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors), 'solids', len(doc.modelspace().query('3DSOLID')))
)");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, "audit 0 solids " + std::to_string(ids.size()) + "\n");
  }

  struct Measures {
    double volume = 0;
    acad::AcGePoint3d min, max;
  };
  Measures measures(acad::AcDbObjectId id) const {
    Measures m;
    read<acad::AcDb3dSolid>(id, [&](const acad::AcDb3dSolid& solid) {
      acad::AcGePoint3d centroid;
      double moments[3], products[3], principal[3], radii[3];
      acad::AcGeVector3d axes[3];
      acad::AcDbExtents extents;
      EXPECT_EQ(solid.getMassProp(m.volume, centroid, moments, products, principal, axes, radii, extents),
                acad::eOk);
      m.min = extents.minPoint();
      m.max = extents.maxPoint();
    });
    return m;
  }
};

}  // namespace qortest
