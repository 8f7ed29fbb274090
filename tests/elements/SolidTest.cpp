// Boxes, frustums and spheres, solid and hollow, and the union and difference
// of two solids: volumes and extents against their formulas, nothing left
// outside the drawing by any call, the results saved, opened again and
// audited as DXF.
#include "elements/Solid3d.h"

#include <cmath>
#include <functional>
#include <vector>

#include "elements/SolidFixture.h"
#include "platform/acad/DbEntities.h"

namespace {

using namespace acad;

class Solids : public qortest::SolidTest {
 protected:
  // The ids a test wants saved. Each test gets a fixture of its own, so the list starts empty.
  std::vector<AcDbObjectId> solids;
};

const AcGeVector3d kX = AcGeVector3d::kXAxis, kY = AcGeVector3d::kYAxis, kZ = AcGeVector3d::kZAxis;

TEST_F(Solids, Boxes) {
  // The base point is the middle of the bottom face: a box 4 by 2 by 3 spans x 1 ± 2, y 2 ± 1 and
  // z 3 to 6.
  const AcGePoint3d base(1, 2, 3);
  // The volume is the outer box less the inner one, which loses the wall on both sides. The
  // chamber is 4 - 1 = 3 long, 2 - 1 = 1 wide and 3 - 0.5 - 0.25 = 2.25 high, so 24 - 6.75 = 17.25
  // is left. The tube ignores its plates of 0.5 because both ends are open, and its inner box is
  // the full 3 high.
  const struct {
    const char* what;
    AcGeVector3d normal, direction;
    double length, width, height, wall, bottom, top;
    bool openTop, openBottom;
    double volume;
    AcGePoint3d min, max;
  } cases[] = {
      {"only moved", kZ, kX, 4, 2, 3, 0, 0, 0, false, false, 24, {-1, 1, 3}, {3, 3, 6}},
      {"height 0: 0.01 high and solid", kZ, kX, 4, 2, 0, 0.5, 0.5, 0.5, false, false, 0.08, {-1, 1, 3}, {3, 3, 3.01}},
      {"direction Y: a quarter turn about Z", kZ, kY, 4, 2, 3, 0, 0, 0, false, false, 24, {0, 0, 3}, {2, 4, 6}},
      {"direction -X: a half turn about Z", kZ, -kX, 4, 2, 3, 0, 0, 0, false, false, 24, {-1, 1, 3}, {3, 3, 6}},
      {"normal -Z: a half turn about X, hanging", -kZ, kX, 4, 2, 3, 0, 0, 0, false, false, 24, {-1, 1, 0}, {3, 3, 3}},
      {"normal X: on its side", kX, kX, 4, 2, 3, 0, 0, 0, false, false, 24, {1, 1, 1}, {4, 3, 5}},
      {"tube: both ends open", kZ, kX, 4, 2, 3, 0.5, 0.5, 0.5, true, true, 24 - 3 * 1 * 3, {-1, 1, 3}, {3, 3, 6}},
      {"chamber: plates 0.5 and 0.25", kZ, kX, 4, 2, 3, 0.5, 0.5, 0.25, false, false, 24 - 3 * 1 * 2.25,
       {-1, 1, 3}, {3, 3, 6}},
      {"wall of half the width: inner box 0.01 wide", kZ, kX, 4, 2, 3, 1, 0, 0, true, true, 24 - 2 * 0.01 * 3,
       {-1, 1, 3}, {3, 3, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearPrinted();
    // The default of one added entity also proves that the inner box of a hollow case does not
    // stay in the drawing.
    const AcDbObjectId id = create([&] {
      return _ObjectSto3dBox(kOwner, document, base, c.normal, c.direction, c.length, c.width, c.height, c.wall,
                             c.bottom, c.top, c.openTop, c.openBottom, nullptr);
    });
    expectBody(id, c.volume, c.min, c.max);
    EXPECT_EQ(printed(), L"");
    EXPECT_EQ(ownerOf(id), kOwner);
    solids.push_back(id);
  }
  // The audit compares the number of 3D solids in model space with the length of the list, so a
  // solid made here and not pushed would fail it.
  expectSavedAndReopened(solids);
}

TEST_F(Solids, FrustumsAndSpheres) {
  const AcGePoint3d base(0, 0, 1);
  const double pi = M_PI;
  // The inner frustum of the hollow one, by its plates: radii 1.8 and 0.8,
  // the top one to 0.9 and the bottom one to 1.71 where the plates end.
  const double innerFrustum = pi * 2.4 / 3 * (1.71 * 1.71 + 1.71 * 0.9 + 0.9 * 0.9);
  // A frustum holds pi * h / 3 * (R² + R * r + r²): radii 2 and 1 at height 3 give 7 * pi. The
  // hollow cylinder loses radius 0.8 over 3 - 0.5 - 0.3 = 2.2. In the hollow cone the wall would
  // take the inner top radius to -0.2.
  const struct {
    const char* what;
    double height, bottomRadius, topRadius, wall, bottom, top;
    double volume;
    AcGePoint3d min, max;
  } cases[] = {
      {"cone", 3, 1, 0, 0, 0, 0, pi, {-1, -1, 1}, {1, 1, 4}},
      {"frustum", 3, 2, 1, 0, 0, 0, 7 * pi, {-2, -2, 1}, {2, 2, 4}},
      {"hollow cylinder: equal inner radii", 3, 1, 1, 0.2, 0.5, 0.3, pi * 3 - pi * 0.64 * 2.2, {-1, -1, 1}, {1, 1, 4}},
      {"hollow frustum", 3, 2, 1, 0.2, 0.3, 0.3, 7 * pi - innerFrustum, {-2, -2, 1}, {2, 2, 4}},
      {"hollow cone: the inner one refused, solid", 3, 1, 0, 0.2, 0, 0, pi, {-1, -1, 1}, {1, 1, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AcDbObjectId id = create([&] {
      return _ObjectSto3dFrustum(kOwner, document, base, c.height, c.bottomRadius, c.topRadius, c.wall, c.bottom,
                                 c.top, false, false, nullptr);
    });
    expectBody(id, c.volume, c.min, c.max);
    solids.push_back(id);
  }
  clearPrinted();
  for (double topRadius : {-0.5}) {
    // The second argument 0 says that a refused call must leave model space as it was.
    const AcDbObjectId refused = create(
        [&] { return _ObjectSto3dFrustum(kOwner, document, base, 3, 1, topRadius, 0, 0, 0, false, false, nullptr); },
        0);
    EXPECT_TRUE(refused.isNull());
  }
  EXPECT_EQ(printed(), L"") << "refused without a word";

  const AcDbObjectId sphere = create([&] { return _ObjectSto3dSphere(kOwner, document, {5, 6, 7}, 2, nullptr); });
  expectBody(sphere, 4.0 / 3 * pi * 8, {3, 4, 5}, {7, 8, 9});
  // Radius 0 is drawn as 0.01, whose cube is the 1e-6 in the volume.
  const AcDbObjectId tiny = create([&] { return _ObjectSto3dSphere(kOwner, document, {0, 0, 0}, 0, nullptr); });
  expectBody(tiny, 4.0 / 3 * pi * 1e-6, {-0.01, -0.01, -0.01}, {0.01, 0.01, 0.01});
  solids.push_back(sphere);
  solids.push_back(tiny);
  expectSavedAndReopened(solids);
}

TEST_F(Solids, UnionsAndDifferences) {
  // Cubes of side 2 and volume 8, centred on the base point in x and y and standing on it.
  const auto box = [&](const AcGePoint3d& base) {
    return _ObjectSto3dBox(kOwner, document, base, kZ, kX, 2, 2, 2, 0, 0, 0, false, false, nullptr);
  };
  // Overlapping boxes unite into one body; both inputs go.
  AcDbObjectId a = box({0, 0, 0}), b = box({1, 0, 0});
  // The cubes share 1 by 2 by 2, so 8 + 8 - 4 = 12. One solid comes and two go, hence -1.
  const AcDbObjectId united = create([&] { return _ObjectSto3dCombine(kOwner, document, a, b, nullptr); }, -1);
  expectBody(united, 12, {-1, -1, 0}, {2, 1, 2});
  EXPECT_TRUE(isErased(a));
  EXPECT_TRUE(isErased(b));
  EXPECT_EQ(ownerOf(united), kOwner);

  // A tool that misses: a copy of the solid, both inputs erased.
  AcDbObjectId solid = box({10, 0, 0}), far = box({20, 0, 0});
  const AcDbObjectId copy = create([&] { return _ObjectSto3dSubtract(kOwner, document, solid, far, nullptr); }, -1);
  expectBody(copy, 8, {9, -1, 0}, {11, 1, 2});
  EXPECT_TRUE(isErased(solid));
  EXPECT_TRUE(isErased(far));

  // A failed operation keeps the first solid and removes the second.
  AcDbObjectId kept = box({30, 0, 0});
  // A solid without a body opens as a solid but cannot be united, so the call gets as far as the
  // boolean operation. With no result and this one erased, the count falls by one.
  AcDbObjectId empty = add(new AcDb3dSolid);
  clearPrinted();
  EXPECT_TRUE(
      create([&] { return _ObjectSto3dCombine(kOwner, document, kept, empty, nullptr); }, -1).isNull());
  EXPECT_NE(printed().find(L"_ObjectSto3dCombine: unable to booleanOper ("), std::wstring::npos) << printed();
  EXPECT_FALSE(isErased(kept));
  EXPECT_TRUE(isErased(empty));

  // A line is no solid: nothing made, and neither the solid nor the line goes.
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  // Cleared because the failure above printed under the same function name.
  clearPrinted();
  EXPECT_TRUE(create([&] { return _ObjectSto3dCombine(kOwner, document, kept, line, nullptr); }, 0).isNull());
  EXPECT_NE(printed().find(L"_ObjectSto3dCombine: unable to copyFrom (eWrongObjectType)"), std::wstring::npos)
      << printed();
  EXPECT_FALSE(isErased(kept));
  EXPECT_FALSE(isErased(line));
  // A null id for the tool is refused as well, and the solid stays.
  EXPECT_TRUE(create([&] { return _ObjectSto3dSubtract(kOwner, document, kept, {}, nullptr); }, 0).isNull());
  EXPECT_FALSE(isErased(kept));

  // These three are the solids left in model space: the other inputs were erased, and the line is
  // not counted by the query.
  expectSavedAndReopened({united, copy, kept});
}

}  // namespace
