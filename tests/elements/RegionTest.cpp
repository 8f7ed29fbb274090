// Regions: one region of outer contours minus inner ones, beside GEOS; region
// elements from drawing curves and from point lists; the gaps of a profile
// closed by drawn lines; regions saved as DXF, audited by ezdxf. Nothing a
// call makes for itself outlives it.
#include "elements/Region.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "elements/GeosPeer.h"
#include "elements/PointLists.h"
#include "elements/SolidFixture.h"
#include "elements/SolidFrame.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbRegion.h"

namespace {

using namespace acad;
using Corners = std::vector<AcGePoint2d>;

// Curves drawn for a call are held by the fixture and lent to the call, so a test can count with
// outside() what the call itself created.
class Regions : public qortest::SolidTest {
 protected:

  // The closed loop of lines through the corners at the height, in no
  // database.
  void addLoop(const Corners& corners, AcDbVoidPtrArray& curves, double z = 0) {
    // The index wraps with the modulo, so the last corner is joined back to the first: kSquare
    // gives four lines, the fourth from (0,10) to (0,0).
    for (size_t i = 0; i < corners.size(); ++i) {
      const AcGePoint2d& a = corners[i];
      const AcGePoint2d& b = corners[(i + 1) % corners.size()];
      // One pointer goes into two lists. temporaries owns the line and the array merely lends it
      // to the call, so a line deleted by hand must leave both lists.
      curves.append(temporaries.Add(new AcDbLine({a.x, a.y, z}, {b.x, b.y, z})));
    }
  }
  // A method that returns a value cannot use ASSERT_EQ, so a failed getArea is recorded and the
  // test goes on. The start value -1 is no possible area and fails the comparison after it if
  // nothing was written.
  double areaOf(const AcDbRegion& region) const {
    double area = -1;
    EXPECT_EQ(region.getArea(area), eOk);
    return area;
  }
  // Lines in the drawing.
  AcDbObjectIdArray drawnLines(const std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& ends) {
    AcDbObjectIdArray ids;
    for (const auto& [from, to] : ends) ids.append(add(new AcDbLine(from, to)));
    return ids;
  }

  SolidFrame::TEntities temporaries;
};

const Corners kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST_F(Regions, ContoursMakeOneRegion) {
  const Corners inner = {{2, 2}, {4, 2}, {4, 4}, {2, 4}};
  // innerOpen drops the last inner line and innerHeight lifts the hole out of the plane z = 0. The
  // hole is 2 by 2, so 100 - 4 = 96 where it is cut. In the two failing cases the outer region
  // still comes back whole with 100, and message is the text that must be printed.
  const struct {
    const char* what;
    std::vector<Corners> outer, inner;
    bool innerOpen;
    double innerHeight;
    double area;
    const wchar_t* message;
  } cases[] = {
      {"square", {kSquare}, {}, false, 0, 100, L""},
      {"two outer loops: the first", {kSquare, {{20, 0}, {23, 0}, {23, 3}, {20, 3}}}, {}, false, 0, 100, L""},
      {"square with a hole", {kSquare}, {inner}, false, 0, 96, L""},
      {"inner curves that close no loop", {kSquare}, {inner}, true, 0, 100,
       L"_CreateRegionOfContours-Caller: unable to createFromCurves inner (eInvalidInput)"},
      {"a hole in another plane", {kSquare}, {inner}, false, 1, 100,
       L"_CreateRegionOfContours-Caller: unable to booleanOper (eNonCoplanarGeometry)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearPrinted();
    AcDbVoidPtrArray outerCurves, innerCurves;
    for (const Corners& loop : c.outer) addLoop(loop, outerCurves);
    for (const Corners& loop : c.inner) addLoop(loop, innerCurves, c.innerHeight);
    if (c.innerOpen) {
      // The inner loops were added after the outer ones, so the last item of temporaries is the
      // very line deleted here. It must leave both lists, or Clear() would delete it again and the
      // call would read a dead pointer.
      delete static_cast<AcDbEntity*>(innerCurves.last());
      temporaries.Items().removeLast();
      innerCurves.removeLast();
    }
    // Counted after the curves are made, so they are part of live and a curve deleted or left
    // behind by the call would shift the number.
    const std::size_t live = outside();
    std::unique_ptr<AcDbRegion> region(_CreateRegionOfContours(document, outerCurves, innerCurves, L"Caller"));
    ASSERT_NE(region, nullptr);
    EXPECT_NEAR(areaOf(*region), c.area, 1e-9);
    // An empty message has a zero first character and means that the call must print nothing.
    // Otherwise a part of the printed text is enough.
    if (*c.message) EXPECT_NE(printed().find(c.message), std::wstring::npos) << printed();
    else EXPECT_EQ(printed(), L"");
    // The unique_ptr still holds the region here, which accounts for the one object more.
    EXPECT_EQ(outside(), live + 1) << "the region alone";
    // The next case needs an empty list, since its count and its removeLast start from what is
    // held then.
    temporaries.Clear();
  }
  clearPrinted();
  EXPECT_EQ(_CreateRegionOfContours(document, {}, {}, L"Caller"), nullptr);
  EXPECT_EQ(printed(), L"") << "no outer curves: nothing to say";
  AcDbVoidPtrArray open;
  addLoop(kSquare, open);
  // Three sides remain, which close no loop. Unlike a failed inner contour, a failed outer one
  // leaves no region to return.
  delete static_cast<AcDbEntity*>(open.last());
  temporaries.Items().removeLast();
  open.removeLast();
  EXPECT_EQ(_CreateRegionOfContours(document, open, {}, L"Caller"), nullptr);
  EXPECT_NE(printed().find(L"_CreateRegionOfContours-Caller: unable to createFromCurves outer (eInvalidInput)"),
            std::wstring::npos);
}

// Random star polygons with a star hole: the region's area is GEOS's polygon
// area.
TEST_F(Regions, AreasAgreeWithGeos) {
  const qortest::Geos geos;
  // A fixed seed repeats the same shapes on each run with the same library, so the shape number
  // printed on a failure is enough to find it again.
  std::mt19937 random(40);
  std::uniform_real_distribution<double> radius(0.5, 1.0), centre(-1e4, 1e4);
  for (int shape = 0; shape < 20; ++shape) {
    const AcGePoint2d middle(centre(random), centre(random));
    // Shapes 0 to 16 have 5 to 21 corners, and shapes 17 to 19 start again with 5, 6 and 7.
    const int count = 5 + shape % 17;
    Corners outer, inner;
    for (int i = 0; i < count; ++i) {
      const double angle = 2 * M_PI * i / count;
      const double r = 100 * radius(random);
      outer.push_back(middle + AcGeVector2d(std::cos(angle), std::sin(angle)) * r);
      // The inner corner lies on the same ray as the outer one, at no more than 0.3 of its
      // distance: with r from 50 to 100 it is 7.5 to 30 from the middle. The hole therefore lies
      // wholly inside, and the expected area is a plain difference of two polygon areas.
      inner.push_back(middle + AcGeVector2d(std::cos(angle), std::sin(angle)) * (r * 0.3 * radius(random)));
    }
    AcDbVoidPtrArray outerCurves, innerCurves;
    addLoop(outer, outerCurves);
    addLoop(inner, innerCurves);
    std::unique_ptr<AcDbRegion> region(_CreateRegionOfContours(document, outerCurves, innerCurves, L"Caller"));
    ASSERT_NE(region, nullptr);
    GEOSGeometry* outerPolygon = geos.polygon(outer);
    GEOSGeometry* innerPolygon = geos.polygon(inner);
    const double expected = geos.area(outerPolygon) - geos.area(innerPolygon);
    geos.destroy(outerPolygon);
    geos.destroy(innerPolygon);
    // The tolerance grows with the area, because the shapes differ in size and may lie up to 10000
    // from the origin on either axis.
    EXPECT_NEAR(areaOf(*region), expected, 1e-9 * expected) << shape;
    temporaries.Clear();
  }
}

TEST_F(Regions, RegionElementsFromCurvesAndPoints) {
  // The third and fourth sides run against the direction of the first two, so the contour must
  // close whichever way its lines were drawn.
  AcDbObjectIdArray square = drawnLines(
      {{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 10, 0}}, {{0, 10, 0}, {10, 10, 0}}, {{0, 0, 0}, {0, 10, 0}}});
  // An id that does not open is passed over.
  AcDbObjectIdArray withGone = square;
  AcDbObjectId gone = add(new AcDbLine({50, 50, 0}, {60, 50, 0}));
  read<AcDbObject>(gone, [](const AcDbObject&) {});
  {
    AcDbObject* object = nullptr;
    // Erasing needs the object open for write, and it must be closed again for the openCount()
    // checks below to hold.
    ASSERT_EQ(acdbOpenObject(object, gone, kForWrite), eOk);
    object->erase();
    object->close();
  }
  // The erased id stands between the first and second side, so a call that stopped at it would
  // have one line and no loop.
  withGone.insertAt(1, gone);
  clearPrinted();
  const std::size_t live = outside();
  const AcDbObjectId region = _ObjectSto3dRegion(kOwner, document, withGone, nullptr);
  ASSERT_FALSE(region.isNull());
  EXPECT_EQ(outside(), live);
  read<AcDbRegion>(region, [&](const AcDbRegion& r) {
    EXPECT_NEAR(areaOf(r), 100, 1e-9);
    EXPECT_EQ(r.linetypeScale(), 1.0);
  });
  EXPECT_EQ(ownerOf(region), kOwner);
  EXPECT_EQ(openCount(), 0);

  // An erased id and a null id leave no curve at all, so the result is null and nothing stays
  // open.
  AcDbObjectIdArray none;
  none.append(gone);
  none.append(AcDbObjectId());
  clearPrinted();
  EXPECT_TRUE(_ObjectSto3dRegion(kOwner, document, none, nullptr).isNull());
  EXPECT_EQ(openCount(), 0);

  // From points: the drawing's 2D polygon type stays, the polyline drawn for
  // the region is erased, and the heights stay.
  CDocData* data = qorDataManager::GetDocData(document);
  ASSERT_NE(data, nullptr);
  // Set to a known value first, so that a type changed by the call and not put back shows in the
  // check after it.
  data->SetPolygonType(0, false);
  const int before = modelSpaceCount();
  const AcDbObjectId fromPoints = _ObjectSto3dRegionPoly(
      kOwner, document, qortest::points({{0, 0, 5}, {4, 0, 5}, {4, 3, 5}, {0, 3, 5}}), nullptr);
  ASSERT_FALSE(fromPoints.isNull());
  EXPECT_EQ(data->GetPolygonType(), 0);
  // The count taken before the call rises by one although a polyline was drawn too, which proves
  // that it was erased.
  EXPECT_EQ(modelSpaceCount(), before + 1) << "the region alone";
  read<AcDbRegion>(fromPoints, [&](const AcDbRegion& r) {
    EXPECT_NEAR(areaOf(r), 12, 1e-9);
    AcDbExtents extents;
    ASSERT_EQ(r.getGeomExtents(extents), eOk);
    EXPECT_NEAR(extents.minPoint().z, 5, 1e-9);
    EXPECT_NEAR(extents.maxPoint().z, 5, 1e-9);
  });
  EXPECT_EQ(openCount(), 0);
  EXPECT_EQ(outside(), live);

  // The two regions are the one from the four lines and the one from the points. The refused call
  // in between adds none, and the erased line must not upset the audit.
  const qortest::ProgramResult result = ezdxf(R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print('audit', len(doc.audit().errors))
print('regions', len(doc.modelspace().query('REGION')))
)");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "audit 0\nregions 2\n");
}

TEST_F(Regions, ProfileGapsAreClosedByLines) {
  const AcGePoint3d a(0, 0, 0), b(10, 0, 0), c(10, 10, 0), d(0, 10, 0);
  // Four lines touching end to end, in any order and direction.
  const std::vector<std::vector<std::pair<AcGePoint3d, AcGePoint3d>>> closed = {
      {{a, b}, {b, c}, {c, d}, {d, a}},
      {{a, b}, {c, d}, {c, b}, {a, d}},
      {{b, a}, {d, a}, {b, c}, {d, c}},
  };
  for (const auto& ends : closed) {
    AcDbObjectIdArray ids = drawnLines(ends);
    // Taken after this round's lines are drawn, since the lines of earlier rounds stay in the same
    // model space.
    const int before = modelSpaceCount();
    // The id array is also an output: closing lines are appended to it. A contour already closed
    // keeps its four ids.
    EXPECT_TRUE(_CloseContourGaps(kOwner, document, ids, nullptr));
    EXPECT_EQ(ids.length(), 4);
    EXPECT_EQ(modelSpaceCount(), before);
  }
  // A U of three lines: one closing line, from the start of the first curve
  // to the free end of the last one reached.
  AcDbObjectIdArray u = drawnLines({{a, b}, {d, c}, {b, c}});
  EXPECT_TRUE(_CloseContourGaps(kOwner, document, u, nullptr));
  ASSERT_EQ(u.length(), 4);
  read<AcDbLine>(u[3], [&](const AcDbLine& line) {
    EXPECT_EQ(line.startPoint(), a);
    EXPECT_EQ(line.endPoint(), d);
  });
  EXPECT_EQ(ownerOf(u[3]), kOwner);
  // A gap inside the chain is bridged from the end reached to the nearest end.
  AcDbObjectIdArray gap = drawnLines({{a, b}, {AcGePoint3d(10, 1, 0), c}, {c, a}});
  EXPECT_TRUE(_CloseContourGaps(kOwner, document, gap, nullptr));
  ASSERT_EQ(gap.length(), 4);
  read<AcDbLine>(gap[3], [&](const AcDbLine& line) {
    EXPECT_EQ(line.startPoint(), b);
    EXPECT_EQ(line.endPoint(), AcGePoint3d(10, 1, 0));
  });
  // The closed contour makes a region.
  EXPECT_FALSE(_ObjectSto3dRegion(kOwner, document, u, nullptr).isNull());
  // A single line counts as done: the call succeeds and adds no line back to its start.
  AcDbObjectIdArray one = drawnLines({{a, b}});
  EXPECT_TRUE(_CloseContourGaps(kOwner, document, one, nullptr));
  EXPECT_EQ(one.length(), 1);
  EXPECT_EQ(openCount(), 0);
}

}  // namespace
