// The view window of view records: read as a world box with three angles,
// written from one, and shown in the active viewport.
#include "elements/Views.h"

#include <Eigen/Geometry>

#include <cmath>
#include <limits>
#include <random>

#include "elements/ElementFixture.h"
#include "elements/GeometryMath.h"
#include "elements/Layouts.h"
#include "elements/PaperLayout.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/Geometry.h"
#include "platform/acad/HostApplicationServices.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/HostViewWindow.h"

namespace {

using acad::AcGePoint3d;
using acad::AcGeVector3d;

// For view twists, which the records hold in radians while the functions under test take and
// return degrees.
constexpr double kPi = 3.141592653589793;

// Fixture for tests that put a view record into the drawing with addView, write a box with
// _ViewSetWind and read it back through windowOf. PaperViews builds on it for the paper space
// cases.
class Views : public qortest::ElementTest {
 protected:
  // A named view in the drawing's view table, set up by the caller.
  acad::AcDbObjectId addView(const std::function<void(acad::AcDbViewTableRecord&)>& setUp) {
    // The checks are EXPECT and not ASSERT because a function that returns a value cannot use
    // ASSERT.
    acad::AcDbViewTable* table = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(table, db->viewTableId(), acad::kForWrite), acad::eOk);
    auto* view = new acad::AcDbViewTableRecord;
    // The counter is raised before use, so the first view of a test is "V1", a name one test
    // relies on. Each test has its own fixture object and starts again at 1.
    view->setName((L"V" + std::to_wstring(++views_)).c_str());
    setUp(*view);
    acad::AcDbObjectId id;
    EXPECT_EQ(table->add(id, view), acad::eOk);
    // The table owns the record once it is added, so it is closed and not deleted.
    view->close();
    table->close();
    return id;
  }

  // The angles start at -1, a value no test expects, so an angle that _ViewWind left unset would
  // be noticed.
  struct Window {
    AcGePoint3d lowerLeft, upperRight;
    double tilt = -1, direction = -1, twist = -1;
  };
  Window windowOf(acad::AcDbObjectId id) {
    Window window;
    _ViewWind(db, id, window.lowerLeft, window.upperRight, window.tilt, window.direction, window.twist);
    return window;
  }

 private:
  int views_ = 0;
};

// Compares each axis by itself with an absolute tolerance, which suits the small coordinates of
// the fixed cases; the random tests scale theirs.
void expectNear(const AcGePoint3d& actual, const AcGePoint3d& expected) {
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(actual[axis], expected[axis], 1e-9) << "axis " << axis;
}

TEST_F(Views, TheActiveViewportIsTheRecordActive) {
  acad::AcDbObjectId active;
  _ViewCurrent(active, db);
  ASSERT_FALSE(active.isNull());
  read<acad::AcDbViewportTableRecord>(active, [](const acad::AcDbViewportTableRecord& record) {
    std::wstring name;
    record.getName(name);
    EXPECT_EQ(name, L"*Active");
  });
  // The id still holds the record found above, so a null id afterwards shows that the call clears
  // it when there is no drawing.
  _ViewCurrent(active, nullptr);
  EXPECT_TRUE(active.isNull());
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Views, APlanViewSpansItsRectangleAroundTheTarget) {
  // The window is the centre plus and minus half the size: 10 - 20 = -10 and 10 + 20 = 30 in x, 20
  // - 15 = 5 and 20 + 15 = 35 in y.
  const acad::AcDbObjectId id = addView([](acad::AcDbViewTableRecord& view) {
    view.setCenterPoint(acad::AcGePoint2d(10, 20));
    view.setWidth(40);
    view.setHeight(30);
  });
  const Window window = windowOf(id);
  expectNear(window.lowerLeft, AcGePoint3d(-10, 5, 0));
  expectNear(window.upperRight, AcGePoint3d(30, 35, 0));
  EXPECT_EQ(window.tilt, 0);
  EXPECT_EQ(window.direction, 0);
  EXPECT_EQ(window.twist, 0);
}

TEST_F(Views, DirectionsAndTwistBecomeDegrees) {
  // The tilt is measured from the z axis, the direction in the xy plane from the x axis, both in
  // degrees.
  struct Case {
    const char* name;
    AcGeVector3d direction;
    double twist;
    double tilt, directionAngle, twistDegrees;
  };
  // Negative angles come back as their positive counterpart: (0, -1, 0) lies at -90 degrees and
  // reads 270, and a twist of -kPi / 2 reads 270 too. For (-1, 1, sqrt 2) the horizontal length is
  // also sqrt 2, hence a tilt of 45, and the direction is 135. In plan the direction reads 0.
  const Case cases[] = {
      {"from the south", AcGeVector3d(0, -1, 0), 0, 90, 270, 0},
      {"from the east", AcGeVector3d(1, 0, 0), 0, 90, 0, 0},
      {"plan, turned back a quarter", AcGeVector3d(0, 0, 1), -kPi / 2, 0, 0, 270},
      {"from above the north-west", AcGeVector3d(-1, 1, std::sqrt(2.0)), 0, 45, 135, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const acad::AcDbObjectId id = addView([&](acad::AcDbViewTableRecord& view) {
      view.setViewDirection(c.direction);
      view.setViewTwist(c.twist);
    });
    const Window window = windowOf(id);
    EXPECT_NEAR(window.tilt, c.tilt, 1e-9);
    EXPECT_NEAR(window.direction, c.directionAngle, 1e-9);
    EXPECT_NEAR(window.twist, c.twistDegrees, 1e-9);
  }
}

TEST_F(Views, ABoxWrittenIntoARecordKeepsItsAspect) {
  acad::AcDbViewTableRecord record;
  record.setWidth(4);
  record.setHeight(2);
  record.setCenterPoint(acad::AcGePoint2d(7, 8));
  // The corners may come in either order. The record had 4 by 2, a ratio of 2, and the box is 100
  // by 10: the width of 100 decides and the height becomes 50, more than the 10 needed. The target
  // moves to the middle of the box and the centre point to zero, so the old centre (7, 8) no
  // longer shifts the view.
  _ViewSetWindRecord(&record, AcGePoint3d(100, 10, 0), AcGePoint3d(0, 0, 0), 0, 0, 0);
  EXPECT_NEAR(record.width(), 100, 1e-9);
  EXPECT_NEAR(record.height(), 50, 1e-9);
  expectNear(record.target(), AcGePoint3d(50, 5, 0));
  EXPECT_EQ(record.centerPoint(), acad::AcGePoint2d(0, 0));
  EXPECT_EQ(record.viewDirection(), AcGeVector3d::kZAxis);

  // An infinite corner is no box: the record stays.
  _ViewSetWindRecord(&record, AcGePoint3d(std::numeric_limits<double>::infinity(), 0, 0), AcGePoint3d(1, 1, 0), 30, 40,
                     50);
  EXPECT_NEAR(record.width(), 100, 1e-9);
  expectNear(record.target(), AcGePoint3d(50, 5, 0));
  // A null record must simply be ignored; getting past this call is the whole check.
  _ViewSetWindRecord(nullptr, AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0), 0, 0, 0);
}

TEST_F(Views, AWindowWrittenIsTheWindowRead) {
  const acad::AcDbObjectId id = addView([](acad::AcDbViewTableRecord& view) {
    view.setWidth(3);
    view.setHeight(3);
  });
  // Box and record are both square, so a quarter turn maps the window onto itself and the corners
  // come back exactly as written. A box with unequal sides would come back larger.
  _ViewSetWind(db, id, AcGePoint3d(10, 20, 0), AcGePoint3d(40, 50, 0), 0, 0, 90);
  Window window = windowOf(id);
  expectNear(window.lowerLeft, AcGePoint3d(10, 20, 0));
  expectNear(window.upperRight, AcGePoint3d(40, 50, 0));
  EXPECT_NEAR(window.twist, 90, 1e-9);

  // Seen from the south at 60 degrees from the zenith.
  _ViewSetWind(db, id, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 10), 60, 270, 0);
  window = windowOf(id);
  EXPECT_NEAR(window.tilt, 60, 1e-9);
  EXPECT_NEAR(window.direction, 270, 1e-9);
  read<acad::AcDbViewTableRecord>(
      id, [](const acad::AcDbViewTableRecord& view) { expectNear(view.target(), AcGePoint3d(5, 5, 5)); });
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Views, TheActiveViewportShowsTheBox) {
  acad::AcDbObjectId active;
  _ViewCurrent(active, db);
  ASSERT_FALSE(active.isNull());
  // The ratio is read before writing, as the viewport has to keep it whatever the box looks like.
  double aspect = 0;
  read<acad::AcDbViewportTableRecord>(
      active, [&](const acad::AcDbViewportTableRecord& record) { aspect = record.width() / record.height(); });
  _ViewSetWind(db, active, AcGePoint3d(100, 200, 0), AcGePoint3d(300, 300, 0), 0, 0, 0);
  EXPECT_EQ(printed(), L"");
  read<acad::AcDbViewportTableRecord>(active, [&](const acad::AcDbViewportTableRecord& record) {
    expectNear(record.target(), AcGePoint3d(200, 250, 0));
    // Only lower bounds, since one side grows to keep the ratio. At 16:9, a height of 100 would
    // give a width of about 178, too little for 200; so the width is 200 and the height 112.5.
    EXPECT_GE(record.width(), 200 - 1e-9);
    EXPECT_GE(record.height(), 100 - 1e-9);
    EXPECT_NEAR(record.width() / record.height(), aspect, 1e-6) << "the viewport's aspect stays";
  });
  const Window window = windowOf(active);
  EXPECT_LE(window.lowerLeft.x, 100 + 1e-9);
  EXPECT_GE(window.upperRight.y, 300 - 1e-9);
  EXPECT_EQ(openCount(), 0);
}

// Written boxes checked with Eigen: the record keeps its aspect, and the box
// seen along the written direction, turned by the written twist, lies within
// the written width and height around the written target.
TEST_F(Views, RandomBoxesFitTheWrittenWindow) {
  // The seed is fixed, so the run number printed on a failure leads back to the same box.
  std::mt19937_64 random(47);
  // Sizes stay above zero, so no box is flat here, and the angles go past a full turn in both
  // directions.
  std::uniform_real_distribution<double> coordinate(-1e4, 1e4), size(1e-3, 1e3), angle(-720, 720);
  for (int run = 0; run < 10000; ++run) {
    acad::AcDbViewTableRecord record;
    const double formerWidth = size(random), formerHeight = size(random);
    record.setWidth(formerWidth);
    record.setHeight(formerHeight);
    const AcGePoint3d corner1(coordinate(random), coordinate(random), coordinate(random));
    // The second corner is higher in x and z but lower in y, so neither corner is the minimum of
    // the box.
    const AcGePoint3d corner2(corner1.x + size(random), corner1.y - size(random), corner1.z + size(random));
    _ViewSetWindRecord(&record, corner1, corner2, angle(random), angle(random), angle(random));

    const double width = record.width(), height = record.height();
    // The tolerance grows with the ratio, which can lie anywhere from about 1e-6 to 1e6 with these
    // sizes.
    ASSERT_NEAR(width / height, formerWidth / formerHeight, 1e-8 * formerWidth / formerHeight) << run;
    const Eigen::Vector3d d(record.viewDirection().x, record.viewDirection().y, record.viewDirection().z);
    ASSERT_NEAR(d.norm(), 1, 1e-12);
    // World y without its part along the view direction gives the upward axis of the view. In
    // plan, d = (0, 0, 1), it stays (0, 1, 0). When d runs along y nothing is left that could be
    // normalised, so x takes its place.
    Eigen::Vector3d up = Eigen::Vector3d::UnitY() - Eigen::Vector3d::UnitY().dot(d) * d;
    if (up.norm() < 1e-12) up = Eigen::Vector3d::UnitX() - Eigen::Vector3d::UnitX().dot(d) * d;
    // The upward axis is turned about the view direction by the twist, and the cross product gives
    // the axis to the right: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    const Eigen::Vector3d y = (Eigen::AngleAxisd(record.viewTwist(), d) * up.normalized()).normalized();
    const Eigen::Vector3d x = y.cross(d).normalized();
    const Eigen::Vector3d middle(record.target().x, record.target().y, record.target().z);
    // Rounding errors grow with the coordinates, so the allowance follows the size of the window
    // and its distance from the origin.
    const double reach = 1e-9 * (width + height + middle.norm());
    // Checking the eight corners is enough, because the furthest point of a box along a direction
    // is one of its corners.
    for (const double cx : {corner1.x, corner2.x})
      for (const double cy : {corner1.y, corner2.y})
        for (const double cz : {corner1.z, corner2.z}) {
          const Eigen::Vector3d offset = Eigen::Vector3d(cx, cy, cz) - middle;
          ASSERT_LE(std::fabs(offset.dot(x)), width / 2 + reach) << run;
          ASSERT_LE(std::fabs(offset.dot(y)), height / 2 + reach) << run;
        }
  }
}

// A plan view of a flat box, turned by any twist, reads back a window whose
// x and y ranges hold the box.
TEST_F(Views, PlanViewsReadBackAroundTheirBox) {
  // One record serves all runs, so its 16:9 ratio has to survive each write for the next one.
  const acad::AcDbObjectId id = addView([](acad::AcDbViewTableRecord& view) {
    view.setWidth(16);
    view.setHeight(9);
  });
  std::mt19937_64 random(8141);
  std::uniform_real_distribution<double> coordinate(-1e4, 1e4), size(1e-2, 1e3), angle(0, 360);
  for (int run = 0; run < 2000; ++run) {
    // Both corners share this z, which makes the box flat.
    const double z = coordinate(random);
    const AcGePoint3d low(coordinate(random), coordinate(random), z);
    const AcGePoint3d high(low.x + size(random), low.y + size(random), z);
    // The upper corner is passed first, so the result must not depend on the order of the corners.
    _ViewSetWind(db, id, high, low, 0, 0, angle(random));
    const Window window = windowOf(id);
    const double reach = 1e-9 * (std::fabs(low.x) + std::fabs(low.y) + 1e3);
    // The window read back may be larger than the box, as the twist and the kept ratio both widen
    // it; it must not be smaller on any side.
    ASSERT_LE(window.lowerLeft.x, low.x + reach) << run;
    ASSERT_LE(window.lowerLeft.y, low.y + reach) << run;
    ASSERT_GE(window.upperRight.x, high.x - reach) << run;
    ASSERT_GE(window.upperRight.y, high.y - reach) << run;
    ASSERT_EQ(window.tilt, 0);
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Views, NamesOptionsCaptionAndScreen) {
  const acad::AcDbObjectId id = addView([](acad::AcDbViewTableRecord&) {});
  acad::AcDbObjectId active;
  _ViewCurrent(active, db);
  EXPECT_EQ(_ViewGetName(db, id), L"V1");
  EXPECT_EQ(_ViewGetName(db, active), L"*Active");
  // The id of model space stands for an object that is no view record, here and in the checks
  // below.
  EXPECT_EQ(_ViewGetName(db, modelSpaceId()), L"") << "no view record";

  acad::AcColorSettings colors;
  // The background read back comes from these colour settings: the 0xFF handed to _ViewSetOptions
  // next does not show up in the result.
  colors.dwGfxModelBkColor = 0x00123456;
  acad::acadSetCurrentColors(colors);
  _ViewSetOptions(db, id, false, true, true, 0xFF);
  EXPECT_FALSE(acad::acdbFillmode(db));
  EXPECT_TRUE(acad::acdbLineWeightDisplay(db));
  // Each flag starts as the opposite of what is expected, so an output left unwritten would fail.
  bool fill = true, second = true, lineWeights = false;
  std::uint32_t background = 0;
  _ViewGetOptions(db, id, fill, second, lineWeights, background);
  EXPECT_FALSE(fill);
  EXPECT_FALSE(second) << "always false";
  EXPECT_TRUE(lineWeights);
  EXPECT_EQ(background, 0x00123456u);
  // No view record: only the colour.
  fill = true, second = true, lineWeights = false, background = 0;
  // Asks for the opposite of the fill setting in force; that it stays off shows the call was
  // ignored. The three flags then keep their values from the line above, and only the colour is
  // filled in.
  _ViewSetOptions(db, modelSpaceId(), true, false, false, 0);
  _ViewGetOptions(db, modelSpaceId(), fill, second, lineWeights, background);
  EXPECT_FALSE(acad::acdbFillmode(db));
  EXPECT_TRUE(fill && second && !lineWeights);
  EXPECT_EQ(background, 0x00123456u);

  EXPECT_TRUE(_ViewSetCaption(document, id, L"Lageplan"));
  EXPECT_EQ(acad::acadWindowCaption(document), L"Lageplan");
  // A refused call returns false and leaves the earlier caption standing.
  EXPECT_FALSE(_ViewSetCaption(document, modelSpaceId(), L"Nein"));
  EXPECT_EQ(acad::acadWindowCaption(document), L"Lageplan");

  // The live view of the 1600 x 900 window: its middle and height.
  _ViewSetWind(db, active, AcGePoint3d(0, 0, 0), AcGePoint3d(160, 90, 0), 0, 0, 0);
  acad::AcDbExtents2d extents, screen;
  // The id is that of V1, which never received this box, so the extents come from the live view
  // and not from the record named.
  _ViewGetExtents(db, id, extents);
  _ViewGetScreenExtents(db, screen);
  EXPECT_NEAR(extents.minPoint().x, 0, 1e-9);
  EXPECT_NEAR(extents.minPoint().y, 0, 1e-9);
  EXPECT_NEAR(extents.maxPoint().x, 160, 1e-9);
  EXPECT_NEAR(extents.maxPoint().y, 90, 1e-9);
  EXPECT_EQ(screen.maxPoint(), extents.maxPoint());
  EXPECT_EQ(openCount(), 0);
}

// Paper space: "Layout1" current with one floating viewport of a 2:1 frame.
class PaperViews : public Views {
 protected:
  // The layout has to be current before the floating viewport is added. The view centre (7, 8) and
  // height 40 are starting values that the tests compare with: an untouched viewport still shows
  // both, a moved one keeps the height.
  void SetUp() override {
    Views::SetUp();
    ASSERT_FALSE(qortest::showLayout1(db).isNull());
    ASSERT_FALSE(acad::acdbTilemode(db));
    floating = qortest::addFloatingViewport(db, AcGePoint3d(150, 100, 0), 100, 50);
    acad::AcDbViewport* viewport = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(viewport, floating, acad::kForWrite), acad::eOk);
    viewport->setViewCenter(acad::AcGePoint2d(7, 8));
    viewport->setViewHeight(40);
    viewport->close();
    // The active record is fetched with paper space current; the tests write their box to this id
    // and look for the effect in the floating viewport.
    _ViewCurrent(active, db);
    ASSERT_FALSE(active.isNull());
  }

  // The view centre is stored in display coordinates, so it is converted to world coordinates
  // before it is compared. The height is checked on each call as well.
  acad::AcGePoint2d modelCenter() {
    acad::AcGePoint2d center;
    read<acad::AcDbViewport>(floating, [&](const acad::AcDbViewport& viewport) {
      _ViewportDcsToWcs(center, &viewport, viewport.viewCenter());
      EXPECT_NEAR(viewport.viewHeight(), 40, 1e-9) << "the size of the box is not applied";
    });
    return center;
  }

  acad::AcDbObjectId floating, active;
};

TEST_F(PaperViews, TheLayoutsViewportShowsTheMiddleOfTheBox) {
  const acad::AcDbObjectId layout = _LayoutGetCurrentLayout(db);
  ASSERT_FALSE(layout.isNull());
  EXPECT_EQ(_LayoutGetLayoutList(db).length(), 1);
  // The middle of this box is ((10 + 110) / 2, (20 + 70) / 2) = (60, 45). The viewport takes over
  // this point but not the size of 100 by 50.
  _ViewSetWind(db, active, AcGePoint3d(10, 20, 0), AcGePoint3d(110, 70, 0), 0, 0, 0);
  EXPECT_EQ(printed(), L"");
  const acad::AcGePoint2d center = modelCenter();
  EXPECT_NEAR(center.x, 60, 1e-9);
  EXPECT_NEAR(center.y, 45, 1e-9);
  EXPECT_FALSE(acad::acdbTilemode(db)) << "paper space stays current";
  EXPECT_EQ(_LayoutGetCurrentLayout(db), layout);
  EXPECT_EQ(openCount(), 0);
}

TEST_F(PaperViews, ALockedViewportIsNotMoved) {
  acad::AcDbViewport* viewport = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(viewport, floating, acad::kForWrite), acad::eOk);
  viewport->setLocked();
  viewport->close();
  // Makes sure the lock of the viewport is seen as a lock of the layout, before the refusal is
  // tested.
  ASSERT_TRUE(_LayoutIsLocked(db, _LayoutGetCurrentLayout(db)));
  _ViewSetWind(db, active, AcGePoint3d(10, 20, 0), AcGePoint3d(110, 70, 0), 0, 0, 0);
  // The user is told why nothing moved, and the centre stays at the (7, 8) from SetUp.
  EXPECT_NE(printed().find(L"Anzeige des Ansichtsfensters ist gesperrt!"), std::wstring::npos) << printed();
  const acad::AcGePoint2d center = modelCenter();
  EXPECT_NEAR(center.x, 7, 1e-9);
  EXPECT_NEAR(center.y, 8, 1e-9);
  EXPECT_EQ(openCount(), 0);
}

TEST_F(PaperViews, ALayoutWithoutFloatingViewportIsNotListed) {
  acad::AcDbObjectId second, block;
  ASSERT_EQ(acad::acdbHostApplicationServices()->layoutManager()->createLayout(L"Leer", second, block, db), acad::eOk);
  // "Leer" is now the current layout, yet without a floating viewport it is not reported as one,
  // and the null id below is the normal answer.
  ASSERT_EQ(acad::acdbHostApplicationServices()->layoutManager()->setCurrentLayoutId(second), acad::eOk);
  EXPECT_EQ(_LayoutGetLayoutList(db).length(), 1) << "only Layout1 has a floating viewport";
  EXPECT_TRUE(_LayoutGetCurrentLayout(db).isNull());
  // With no viewport to move, the call does nothing, prints nothing and stays in paper space.
  _ViewSetWind(db, active, AcGePoint3d(10, 20, 0), AcGePoint3d(110, 70, 0), 0, 0, 0);
  EXPECT_EQ(printed(), L"");
  EXPECT_FALSE(acad::acdbTilemode(db));
}

TEST_F(PaperViews, SettingTheModelCentreFromTheModelTabLeavesTheModelTab) {
  ASSERT_EQ(acad::acdbSetTilemode(db, true), acad::eOk);
  // Looked up by name, because the model tab is current now and Layout1 is not.
  const acad::AcDbObjectId layout = acad::acdbHostApplicationServices()->layoutManager()->findLayoutNamed(L"Layout1", db);
  // The layout need not be showing for its viewport to be moved, and the model tab must still be
  // current after the call.
  EXPECT_TRUE(_LayoutSetModelCenter(db, layout, acad::AcGePoint2d(-3, 4)));
  EXPECT_TRUE(acad::acdbTilemode(db));
  const acad::AcGePoint2d center = modelCenter();
  EXPECT_NEAR(center.x, -3, 1e-9);
  EXPECT_NEAR(center.y, 4, 1e-9);
  EXPECT_EQ(openCount(), 0);
}

}  // namespace
