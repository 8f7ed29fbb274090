// Solids lofted through sections: shafts and channels, solid and hollow,
// between point lists, between drawn profiles set across their direction,
// and lattices of quadrilaterals: volumes and extents against their formulas,
// nothing left outside the drawing, the results saved, opened again and
// audited as DXF.
#include "elements/Loft.h"

#include <cmath>
#include <vector>

#include "elements/PointLists.h"
#include "elements/SolidFixture.h"

namespace {

using namespace acad;
using qortest::points;

const AcGeVector3d kX = AcGeVector3d::kXAxis, kY = AcGeVector3d::kYAxis, kZ = AcGeVector3d::kZAxis;

class Lofts : public qortest::SolidTest {
 protected:
  std::vector<AcDbObjectId> solids;
};

TEST_F(Lofts, ShaftsAndChannels) {
  const double pi = M_PI;
  const AcGePoint3d origin(0, 0, 0), top(0, 0, 3), far(10, 0, 0);
  const struct {
    const char* what;
    AcGePoint3d end;
    AcGeVector3d normal, direction;
    bool circular;
    double width, height, wall, startThickness, endThickness;
    bool openEnd, openStart;
    double volume;
    AcGePoint3d min, max;
  } cases[] = {
      {"rectangle, not turned", top, kZ, kX, false, 2, 1, 0, 0, 0, false, false, 6, {-1, -0.5, 0}, {1, 0.5, 3}},
      {"rectangle along Y: a quarter turn about Z", top, kZ, kY, false, 2, 1, 0, 0, 0, false, false, 6,
       {-0.5, -1, 0}, {0.5, 1, 3}},
      // The inner loft from 0.3 to 2.8, its sizes 1.8.
      {"hollow shaft, plates 0.3 and 0.2", top, kZ, kX, false, 2, 2, 0.2, 0.3, 0.2, false, false,
       12 - 1.8 * 1.8 * 2.5, {-1, -1, 0}, {1, 1, 3}},
      // The inner loft 0.1 × D beyond both ends cuts them open.
      {"hollow shaft, both ends open", top, kZ, kX, false, 2, 2, 0.2, 0.3, 0.2, true, true, 12 - 1.8 * 1.8 * 3,
       {-1, -1, 0}, {1, 1, 3}},
      {"circular shaft", top, kZ, kX, true, 2, 2, 0, 0, 0, false, false, pi * 3, {-1, -1, 0}, {1, 1, 3}},
      // Without a height difference the plates are measured along the
      // channel: the inner loft from 0.3 to 9.8.
      {"hollow level channel", far, kX, kX, true, 2, 2, 0.2, 0.3, 0.2, false, false, pi * 10 - pi * 0.81 * 9.5,
       {0, -1, -1}, {10, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearPrinted();
    const AcDbObjectId id = create([&] {
      return _ObjectSto3dLoft(kOwner, document, origin, c.normal, c.direction, c.circular, c.width, c.height, c.end,
                              c.normal, c.direction, c.circular, c.width, c.height, c.wall, c.startThickness,
                              c.endThickness, c.openEnd, c.openStart, nullptr);
    });
    expectBody(id, c.volume, c.min, c.max);
    EXPECT_EQ(printed(), L"");
    EXPECT_EQ(ownerOf(id), kOwner);
    solids.push_back(id);
  }
  // A circle needs a positive height too.
  clearPrinted();
  EXPECT_TRUE(create([&] { return _ObjectSto3dLoft(kOwner, document, origin, kZ, kX, true, 1, 0, top, kZ, kX, true,
                                                   1, 1, 0, 0, 0, false, false, nullptr); },
                     0)
                  .isNull());
  EXPECT_EQ(printed(), L"");
  // A circular taper between two points.
  const AcDbObjectId taper = create(
      [&] { return _ObjectSto3dLoftCircular(kOwner, document, origin, kZ, 2, top, kZ, 1, 0, 0, 0, false, false, nullptr); });
  expectBody(taper, pi * (1 + 0.5 + 0.25), {-1, -1, 0}, {1, 1, 3});
  solids.push_back(taper);
  // Between two point lists, in place.
  const AcDbObjectId between = create([&] {
    return _ObjectSto3dLoftPoly(kOwner, document, points({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}),
                                points({{0, 0, 3}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}}), nullptr);
  });
  expectBody(between, 12, {0, 0, 0}, {2, 2, 3});
  solids.push_back(between);
  // Two equal sections make no loft: reported, nothing left behind.
  clearPrinted();
  const AcGePoint3dArray square = points({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  EXPECT_TRUE(create([&] { return _ObjectSto3dLoftPoly(kOwner, document, square, square, nullptr); }, 0).isNull());
  EXPECT_NE(printed().find(L"_ObjectSto3dLoftPoly: unable to createLoftedSolid ("), std::wstring::npos) << printed();
  expectSavedAndReopened(solids);
}

TEST_F(Lofts, Profiles) {
  // A rectangle 2 wide and 1 high beside the origin, its last side short of
  // the first corner.
  const auto profile = [&] {
    AcDbObjectIdArray sides = drawnLoop({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, true);
    sides.append(add(new AcDbLine({0, 1, 0}, {0, 0.5, 0})));
    return groupOf(sides);
  };
  // Along X the profile's X goes to (0, -1, 0) and its Y to (0, 0, 1).
  AcDbObjectId begin = profile(), end = profile();
  const AcDbObjectId along = create(
      [&] { return _ObjectSto3dLoftProfil(kOwner, document, begin, end, {0, 0, 0}, {5, 0, 0}, nullptr); },
      1 + 2 - 8);
  expectBody(along, 10, {0, -2, 0}, {5, 0, 1});
  EXPECT_TRUE(isErased(begin));
  EXPECT_TRUE(isErased(end));
  // Up a vertical direction the profiles stay in the XY plane.
  AcDbObjectId low = profile(), high = profile();
  const AcDbObjectId up = create(
      [&] { return _ObjectSto3dLoftProfil(kOwner, document, low, high, {0, 0, 0}, {0, 0, 4}, nullptr); }, 1 + 2 - 8);
  expectBody(up, 8, {0, 0, 0}, {2, 1, 4});
  // Without an end profile nothing is made, but the begin profile goes with
  // its curves, and the line drawn across its gap stays.
  AcDbObjectId alone = profile();
  std::vector<AcDbObjectId> members;
  read<AcDbGroup>(alone, [&](const AcDbGroup& group) { members = group.allEntityIds(); });
  ASSERT_EQ(members.size(), 4u);
  EXPECT_TRUE(
      create([&] { return _ObjectSto3dLoftProfil(kOwner, document, alone, {}, {0, 0, 0}, {5, 0, 0}, nullptr); },
             1 - 4)
          .isNull());
  EXPECT_TRUE(isErased(alone));
  for (const AcDbObjectId& member : members) EXPECT_TRUE(isErased(member));
  expectSavedAndReopened({along, up});
}

TEST_F(Lofts, Lattices) {
  // Squares of sides 4, 3 and 2 at heights 0, 1 and 2 on one taper: the
  // frustum from side 4 to side 2.
  AcGePoint3dArray edges[4];
  for (int i = 0; i < 3; ++i) {
    const double h = (4.0 - i) / 2, z = i;
    edges[0].append({-h, -h, z});
    edges[1].append({h, -h, z});
    edges[2].append({h, h, z});
    edges[3].append({-h, h, z});
  }
  const AcDbObjectId lattice = create([&] {
    return _ObjectSto3d4Kantengitter(kOwner, document, edges[0], edges[1], edges[2], edges[3], nullptr);
  });
  expectBody(lattice, 2.0 / 3 * (16 + 4 + 8), {-2, -2, 0}, {2, 2, 2});
  // A section that makes no region (its quadrilateral crosses itself) refuses
  // the whole lattice.
  AcGePoint3dArray flat[4] = {edges[0], edges[1], edges[3], edges[2]};
  flat[2][0] = edges[2][0];
  flat[3][0] = edges[3][0];
  clearPrinted();
  EXPECT_TRUE(create([&] {
                return _ObjectSto3d4Kantengitter(kOwner, document, flat[0], flat[1], flat[2], flat[3], nullptr);
              },
                     0)
                  .isNull());
  EXPECT_NE(printed().find(L"_CreateRegionOfContours-_ObjectSto3d4Kantengitter: unable to createFromCurves outer"),
            std::wstring::npos)
      << printed();
  EXPECT_TRUE(create([&] {
                return _ObjectSto3d4Kantengitter(kOwner, document, points({{0, 0, 0}}), edges[1], edges[2], edges[3],
                                                 nullptr);
              },
                     0)
                  .isNull());
  expectSavedAndReopened({lattice});
}

}  // namespace
