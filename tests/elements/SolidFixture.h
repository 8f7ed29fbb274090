// The element tests of regions and solids: what a creation leaves outside the
// drawing is counted (the document's data, which holds objects of its own, is
// made first), the drawing's program variables can be saved (their class is
// registered as the object module registers it), and the measures of a solid.
#pragma once

#include <cstddef>

#include "elements/ElementFixture.h"
#include "objects/qorVar.h"
#include "platform/acad/DbSolid.h"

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
