// Fill polygons: the refusal of two points, orientation (also of outlines
// whose first three points lie on one line), closing, elevation, the solid
// pattern, rewriting, and the closed polyline stored when no MPolygon can be
// made. The fallback polygon follows the drawing's polygon type setting, so
// the object module is loaded.
#include "elements/FillPolygon.h"

#include "elements/ElementFixture.h"
#include "elements/PointLists.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbPolyline.h"

namespace {

using namespace acad;
using qortest::points;

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class FillPolygons : public qortest::ElementTest {};

std::vector<AcGePoint2d> loopOf(const AcDbMPolygon& polygon) {
  AcGePoint2dArray vertices;
  AcGeDoubleArray bulges;
  EXPECT_EQ(polygon.getMPolygonLoopAt(0, vertices, bulges), eOk);
  std::vector<AcGePoint2d> v;
  for (int i = 0; i < vertices.length(); ++i) v.push_back(vertices[i]);
  return v;
}

TEST_F(FillPolygons, TwoPointsAreNotEnough) {
  const int before = modelSpaceCount();
  AcDbObjectId id;
  EXPECT_TRUE(_ObjectStoFillPolygon(id, kOwner, document, points({{0, 0, 0}, {1, 1, 0}}), true, nullptr).isNull());
  EXPECT_NE(printed().find(L"_ObjectStoFillPolygon: not enough points (2)"), std::wstring::npos) << printed();
  EXPECT_EQ(modelSpaceCount(), before);
}

// Stored counter-clockwise and closed once.
TEST_F(FillPolygons, OrientedAndClosed) {
  struct Case {
    const char* name;
    std::initializer_list<AcGePoint3d> given;
    std::vector<AcGePoint2d> loop;
  } cases[] = {
      {"clockwise triangle", {{0, 0, 0}, {0, 5, 0}, {5, 0, 0}}, {{5, 0}, {0, 5}, {0, 0}, {5, 0}}},
      {"counter-clockwise triangle", {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, {{0, 0}, {5, 0}, {0, 5}, {0, 0}}},
      {"closed square",
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}},
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
      // The first three points on one line: the whole outline decides.
      {"collinear start, clockwise",
       {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, -4, 0}, {0, -4, 0}},
       {{0, -4}, {4, -4}, {4, 0}, {2, 0}, {0, 0}, {0, -4}}},
      {"collinear start, counter-clockwise",
       {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}},
       {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbObjectId id;
    _ObjectStoFillPolygon(id, kOwner, document, points(c.given), true, nullptr);
    ASSERT_FALSE(id.isNull());
    read<AcDbMPolygon>(id, [&](const AcDbMPolygon& polygon) {
      EXPECT_EQ(polygon.numMPolygonLoops(), 1);
      EXPECT_EQ(loopOf(polygon), c.loop);
      EXPECT_STREQ(polygon.patternName(), L"SOLID");
    });
    EXPECT_EQ(ownerOf(id), kOwner);
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(FillPolygons, ElevationUnfilledAndRewritten) {
  AcDbObjectId id;
  _ObjectStoFillPolygon(id, kOwner, document, points({{0, 0, 12}, {6, 0, 12}, {6, 6, 12}}), false, nullptr);
  ASSERT_FALSE(id.isNull());
  read<AcDbMPolygon>(id, [](const AcDbMPolygon& polygon) {
    EXPECT_EQ(polygon.elevation(), 12);
    EXPECT_EQ(polygon.normal(), AcGeVector3d::kZAxis);
  });
  AcGePoint3dArray outline = points({{9, 9, 9}});
  std::uint8_t fill = 0;
  EXPECT_EQ(_ObjectGetFillPolygon(document, id, outline, fill), 4);
  EXPECT_EQ(fill, 1) << "read as filled all the same";
  for (int i = 0; i < outline.length(); ++i) EXPECT_EQ(outline[i].z, 0);

  ASSERT_TRUE(_ObjectSetFillPolygon(document, id, points({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}), false));
  read<AcDbMPolygon>(id, [](const AcDbMPolygon& polygon) {
    EXPECT_EQ(polygon.numMPolygonLoops(), 1);
    EXPECT_EQ(loopOf(polygon).size(), 5u);
    EXPECT_STREQ(polygon.patternName(), L"SOLID") << "rewriting always fills";
  });
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  fill = 0;
  EXPECT_EQ(_ObjectGetFillPolygon(document, line, outline, fill), 0);
  EXPECT_EQ(fill, 0);
  EXPECT_FALSE(_ObjectSetFillPolygon(document, line, points({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}), true));
  EXPECT_EQ(openCount(), 0);
}

// Without the fill flag the loop is appended and the answer is false; with
// it the solid hatch is evaluated.
TEST(FillPolygonLoop, AppendedAndFilled) {
  const AcGePoint3dArray outline = points({{0, 0, 0}, {6, 0, 0}, {6, 6, 0}});
  for (const bool fill : {false, true}) {
    SCOPED_TRACE(fill);
    AcDbMPolygon polygon;
    EXPECT_EQ(_FillPolySetLoopAndPara(&polygon, outline, fill), fill);
    EXPECT_EQ(polygon.numMPolygonLoops(), 1);
    if (fill) EXPECT_STREQ(polygon.patternName(), L"SOLID");
  }
  EXPECT_FALSE(_FillPolySetLoopAndPara(nullptr, outline, true));
}

// An outline the MPolygon refuses as a loop reaches the drawing as a closed
// polyline.
TEST_F(FillPolygons, WithoutAnMPolygonAClosedPolyline) {
  AcDbObjectId id;
  _ObjectStoFillPolygon(id, kOwner, document, points({{0, 0, 0}, {5, 5, 0}, {0, 0, 0}}), true, nullptr);
  ASSERT_FALSE(id.isNull());
  read<AcDbEntity>(id, [](const AcDbEntity& entity) {
    const auto* polyline = AcRxObject::cast<AcDbPolyline>(&entity);
    ASSERT_NE(polyline, nullptr);
    EXPECT_TRUE(polyline->isClosed());
  });
  EXPECT_NE(printed().find(L"_FillPolySetLoopAndPara: unable set boundary"), std::wstring::npos) << printed();
  EXPECT_EQ(openCount(), 0);
}

}  // namespace
