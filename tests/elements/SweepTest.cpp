// Pipes and bodies swept along a path, and prisms extruded from point lists:
// volumes and extents against their formulas, nothing left outside the
// drawing, profiles used up with their curves, the results saved, opened again
// and audited as DXF.
#include "elements/Sweep.h"

#include <cmath>
#include <vector>

#include "elements/PointLists.h"
#include "elements/SolidFixture.h"

namespace {

using namespace acad;
using qortest::points;

class Sweeps : public qortest::SolidTest {
 protected:
  std::vector<AcDbObjectId> solids;
};

TEST_F(Sweeps, PipesAlongPaths) {
  const double pi = M_PI;
  const struct {
    const char* what;
    AcGePoint3dArray path;
    double radius, wall;
    double volume;
    AcGePoint3d min, max;
  } cases[] = {
      {"radius 0: a disc of 0.01", points({{0, 0, 0}, {10, 0, 0}}), 0, 0.1, pi * 1e-4 * 10, {0, -0.01, -0.01},
       {10, 0.01, 0.01}},
      {"wall of the radius: a full disc", points({{0, 0, 0}, {10, 0, 0}}), 0.5, 0.5, pi * 0.25 * 10,
       {0, -0.5, -0.5}, {10, 0.5, 0.5}},
      {"a ring", points({{0, 0, 0}, {10, 0, 0}}), 0.5, 0.05, 10 * pi * (0.25 - 0.2025), {0, -0.5, -0.5},
       {10, 0.5, 0.5}},
      // The legs meet in a mitre, each counting to the corner.
      {"round a corner", points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), 0.5, 0, pi * 0.25 * 20, {0, -0.5, -0.5},
       {10.5, 10, 0.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearPrinted();
    const AcDbObjectId id =
        create([&] { return _ObjectSto3dSweep(kOwner, document, c.path, c.radius, c.wall, nullptr); });
    expectBody(id, c.volume, c.min, c.max);
    EXPECT_EQ(printed(), L"");
    EXPECT_EQ(ownerOf(id), kOwner);
    solids.push_back(id);
  }
  // The pipe between two points: its ring in the plane x = 0.
  const AcDbObjectId pipe =
      create([&] { return _ObjectSto3dPipe(kOwner, document, {0, 0, 0}, {10, 0, 0}, 0.5, 0.05, nullptr); });
  expectBody(pipe, 10 * pi * (0.25 - 0.2025), {0, -0.5, -0.5}, {10, 0.5, 0.5});
  solids.push_back(pipe);
  EXPECT_TRUE(create([&] { return _ObjectSto3dSweep(kOwner, document, points({{0, 0, 0}}), 1, 0, nullptr); }, 0)
                  .isNull());
  expectSavedAndReopened(solids);
}

TEST_F(Sweeps, ProfilesAlongPaths) {
  // A square of side 2 about the origin whose last side stops short: the gap
  // is closed by a drawn line.
  const std::vector<AcGePoint3d> square = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  const auto outer = [&] {
    AcDbObjectIdArray sides = drawnLoop(square, true);
    sides.append(add(new AcDbLine({-1, 1, 0}, {-1, -0.5, 0})));
    return groupOf(sides);
  };
  const auto hole = [&] {
    return groupOf(drawnLoop({{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}}));
  };
  // Across X: the profile stands in the plane x = 0.
  AcDbObjectId profile = outer(), inner = hole();
  AcDbObjectIdArray curves;
  const AcDbObjectId along = create(
      [&] {
        return _ObjectSto3dSweepProfil(kOwner, document, profile, inner, points({{0, 0, 0}, {10, 0, 0}}), nullptr);
      },
      1 + 1 - 4 - 4);
  expectBody(along, 3 * 10, {0, -1, -1}, {10, 1, 1});
  EXPECT_TRUE(isErased(profile));
  EXPECT_TRUE(isErased(inner));
  // Up a vertical path the profile stays in the XY plane.
  AcDbObjectId upright = outer();
  const AcDbObjectId up = create(
      [&] { return _ObjectSto3dSweepProfil(kOwner, document, upright, {}, points({{0, 0, 0}, {0, 0, 5}}), nullptr); },
      1 + 1 - 4);
  expectBody(up, 4 * 5, {-1, -1, 0}, {1, 1, 5});
  // A profile without curves, or none, is refused before anything is opened.
  EXPECT_TRUE(create([&] { return _ObjectSto3dSweepProfil(kOwner, document, groupOf({}), {},
                                                          points({{0, 0, 0}, {0, 0, 5}}), nullptr); },
                     0)
                  .isNull());
  EXPECT_TRUE(create([&] { return _ObjectSto3dSweepProfil(kOwner, document, {}, {}, points({{0, 0, 0}, {0, 0, 5}}),
                                                          nullptr); },
                     0)
                  .isNull());
  expectSavedAndReopened({along, up});
}

// Sections the host refuses: reported, nothing made, nothing left behind, and
// a profile used up all the same.
TEST_F(Sweeps, RefusedSectionsLeaveNothing) {
  clearPrinted();
  const AcDbObjectIdArray open = drawnLoop({{0, 0, 0}, {1, 0, 0}}, true);
  const AcDbObjectId profile = groupOf(open);
  EXPECT_TRUE(create([&] { return _ObjectSto3dSweepProfil(kOwner, document, profile, {},
                                                          points({{0, 0, 0}, {5, 0, 0}}), nullptr); },
                     -1)
                  .isNull());
  EXPECT_NE(printed().find(L"_ObjectSto3dSweepProfil: unable to createFromCurves outer (eInvalidInput)"),
            std::wstring::npos)
      << printed();
  EXPECT_TRUE(isErased(profile));
  EXPECT_TRUE(isErased(open[0]));
  clearPrinted();
  EXPECT_TRUE(create([&] { return _ObjectSto3dExtrudArea(kOwner, document, points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}),
                                                         1, nullptr); },
                     0)
                  .isNull());
  EXPECT_NE(printed().find(L"_CreateRegionOfContours-_ObjectSto3dExtrudArea: unable to createFromCurves outer"),
            std::wstring::npos)
      << printed();
}

TEST_F(Sweeps, Extrusions) {
  const AcGePoint3dArray square = points({{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}});
  const AcGePoint3dArray clockwise = points({{0, 0, 1}, {0, 4, 1}, {4, 4, 1}, {4, 0, 1}});
  const struct {
    const char* what;
    const AcGePoint3dArray& corners;
    double height, volume, bottom, top;
  } cases[] = {
      {"up", square, 2, 32, 1, 3},
      {"up, whichever way the loop runs", clockwise, 2, 32, 1, 3},
      {"down", square, -2, 32, -1, 1},
      {"height 0: 0.01", square, 0, 0.16, 1, 1.01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AcDbObjectId id =
        create([&] { return _ObjectSto3dExtrudArea(kOwner, document, c.corners, c.height, nullptr); });
    expectBody(id, c.volume, {0, 0, c.bottom}, {4, 4, c.top});
    solids.push_back(id);
  }
  EXPECT_TRUE(create([&] { return _ObjectSto3dExtrudArea(kOwner, document, points({{0, 0, 0}}), 1, nullptr); }, 0)
                  .isNull());
  expectSavedAndReopened(solids);
}

}  // namespace
