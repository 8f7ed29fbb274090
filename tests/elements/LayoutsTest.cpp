// Paper layouts and their first floating viewport: listing and look-up, the
// viewport's parameters and outline, its model centre and scale with the
// labels of the scale bars; ezdxf reads the viewports as the kernel set them.
#include "elements/Layouts.h"

#include <cmath>
#include <memory>
#include <sstream>

#include "elements/ElementFixture.h"
#include "elements/GeometryMath.h"
#include "elements/PaperLayout.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbPolyline.h"

namespace {

using acad::AcDbObjectId;
using acad::AcGePoint2d;
using acad::AcGePoint3d;
using qortest::layoutManager;

constexpr double kPi = 3.141592653589793;

// Shows Layout1 before each test and keeps its id in `layout`. Tests add floating viewports to its
// paper space, change them through the kernel with `write`, and compare what the module reports.
// Many end by checking that no object was left open.
class Layouts : public qortest::ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    layout = qortest::showLayout1(db);
    // A fatal failure here keeps the test body from running with a null layout id.
    ASSERT_FALSE(layout.isNull());
  }

  // The frame is 100 wide and by default 50 high around (150, 100), so it spans (100, 75) to (200,
  // 125) on paper. It shows a view 40 high around the model point (7, 8), which gives a scale of
  // 50 / 40 = 1.25.
  AcDbObjectId addViewport(double height = 50) {
    const AcDbObjectId id = qortest::addFloatingViewport(db, AcGePoint3d(150, 100, 0), 100, height);
    write<acad::AcDbViewport>(id, [](acad::AcDbViewport& viewport) {
      viewport.setViewCenter(AcGePoint2d(7, 8));
      viewport.setViewHeight(40);
    });
    return id;
  }

  // T cannot be deduced from a lambda passed as a std::function, so callers name the type. The
  // object is closed before returning, because the module has to open it again afterwards.
  template <class T>
  void write(AcDbObjectId id, const std::function<void(T&)>& change) {
    T* object = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(object, id, acad::kForWrite), acad::eOk);
    change(*object);
    object->close();
  }

  // Scale and twist start at -1, a value no test expects, so a call that leaves them unset is
  // noticed. `read` holds the answer of the call itself.
  struct Para {
    bool read = false;
    AcGePoint3d paper;
    AcGePoint2d model;
    double scale = -1, twist = -1;
    acad::AcGePoint3dArray outline;
  };
  Para paraOf(AcDbObjectId id) {
    Para para;
    para.read = _LayoutGetPara(db, id, para.paper, para.model, para.scale, para.twist, para.outline);
    return para;
  }

  AcDbObjectId layout;
};

// Turns an outline into one string, so a single comparison covers the number, order and position
// of the points, and a failure prints them. The stream's default six digits absorb rounding noise.
std::string points(const acad::AcGePoint3dArray& outline) {
  std::ostringstream text;
  for (const AcGePoint3d& p : outline) text << "(" << p.x << " " << p.y << " " << p.z << ")";
  return text.str();
}

// Each layout has a viewport for its own sheet, which must not count as a floating one. The first
// half asks with that sheet alone and the second after two floating viewports were added.
TEST_F(Layouts, OnlyLayoutsWithAFloatingViewportAreListed) {
  EXPECT_TRUE(_LayoutGetLayoutList(db).isEmpty()) << "Layout1 has its sheet only";
  EXPECT_TRUE(_LayoutGetCurrentLayout(db).isNull());
  EXPECT_TRUE(_LayoutGetLayoutByName(db, L"Layout1").isNull());
  EXPECT_FALSE(paraOf(layout).read);
  EXPECT_FALSE(_LayoutIsLocked(db, layout));
  AcGePoint2d center;
  EXPECT_FALSE(_LayoutGetModelCenter(db, layout, center));
  acad::AcDbObjectIdArray views;
  EXPECT_FALSE(_LayoutGetViewportViews(db, layout, views));
  EXPECT_EQ(_LayoutGetName(db, layout), L"Layout1");
  EXPECT_EQ(_LayoutGetName(db, modelSpaceId()), L"") << "no layout";

  const AcDbObjectId first = addViewport(), second = addViewport();
  AcDbObjectId other, otherBlock;
  ASSERT_EQ(layoutManager()->createLayout(L"Plan 2", other, otherBlock, db), acad::eOk);
  // This is the first viewport in the new layout's block, so it becomes the sheet. "Plan 2"
  // therefore still has no floating viewport and must stay out of the list.
  qortest::addFloatingViewport(db, AcGePoint3d(1, 1, 0), 1, 1, otherBlock);  // the sheet: not initialised
  EXPECT_EQ(_LayoutGetLayoutList(db), acad::AcDbObjectIdArray{layout});
  EXPECT_EQ(_LayoutGetCurrentLayout(db), layout);
  EXPECT_EQ(_LayoutGetLayoutByName(db, L"Layout1"), layout);
  EXPECT_TRUE(_LayoutGetLayoutByName(db, L"layout1").isNull()) << "names compare with case";
  EXPECT_TRUE(_LayoutGetLayoutByName(db, L"Model").isNull());
  EXPECT_TRUE(_LayoutGetViewportViews(db, layout, views));
  // The ids come in the order the viewports were added, without the sheet's.
  EXPECT_EQ(views, (acad::AcDbObjectIdArray{first, second}));
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Layouts, TheFirstFloatingViewportsParameters) {
  const AcDbObjectId viewport = addViewport();
  addViewport();  // a second floating viewport is not looked at
  Para para = paraOf(layout);
  ASSERT_TRUE(para.read);
  EXPECT_EQ(para.paper, AcGePoint3d(150, 100, 0));
  EXPECT_NEAR(para.model.x, 7, 1e-9);
  EXPECT_NEAR(para.model.y, 8, 1e-9);
  EXPECT_NEAR(para.scale, 50.0 / 40, 1e-12);
  EXPECT_EQ(para.twist, 0);
  // The corners run counter-clockwise from the lower left, and the first is not repeated at the
  // end, unlike the closed polygon further down.
  EXPECT_EQ(points(para.outline), "(100 75 0)(200 75 0)(200 125 0)(100 125 0)");

  // Turned a quarter, the model centre maps through the twist.
  write<acad::AcDbViewport>(viewport, [](acad::AcDbViewport& v) { v.setTwistAngle(kPi / 2); });
  para = paraOf(layout);
  // The kernel keeps the twist in radians and the module reports degrees, so pi / 2 reads as 90.
  EXPECT_NEAR(para.twist, 90, 1e-12);
  AcGePoint2d center;
  EXPECT_TRUE(_LayoutGetModelCenter(db, layout, center));
  // Compared with the centre from the parameters and not with fixed numbers: the look-ups by
  // layout and by viewport must agree with it once the view is turned.
  EXPECT_NEAR(center.x, para.model.x, 1e-12);
  EXPECT_NEAR(center.y, para.model.y, 1e-12);
  EXPECT_TRUE(_ViewportGetModelCenter(db, viewport, center));
  EXPECT_NEAR(center.x, para.model.x, 1e-12);

  // Clipped by a polygon: its points; by another entity: its box.
  auto* polyline = new acad::AcDbPolyline;
  for (const auto& [x, y] : {std::pair{110.0, 80.0}, {190.0, 80.0}, {150.0, 120.0}})
    polyline->addVertexAt(polyline->numVerts(), AcGePoint2d(x, y));
  // Closing the polyline makes its outline return to the start, so three vertices give four
  // points.
  polyline->setClosed(true);
  const AcDbObjectId polygon = acadtest::appendTo(qortest::paperSpaceId(db), polyline);
  const AcDbObjectId circle =
      acadtest::appendTo(qortest::paperSpaceId(db), new acad::AcDbCircle(AcGePoint3d(150, 100, 0), {0, 0, 1}, 10));
  // The circle of radius 10 around (150, 100) gives the box from (140, 90) to (160, 110). The
  // viewport is still turned a quarter here, yet both outlines stay unturned, since they lie on
  // the paper.
  const struct {
    AcDbObjectId clip;
    const char* outline;
  } clips[] = {
      {polygon, "(110 80 0)(190 80 0)(150 120 0)(110 80 0)"},
      {circle, "(140 90 0)(160 90 0)(160 110 0)(140 110 0)"},
  };
  for (const auto& c : clips) {
    // Setting the clip entity and switching the clipping on are two separate steps, and both are
    // done for each case.
    write<acad::AcDbViewport>(viewport, [&](acad::AcDbViewport& v) {
      v.setNonRectClipEntityId(c.clip);
      v.setNonRectClipOn();
    });
    EXPECT_EQ(points(paraOf(layout).outline), c.outline);
  }
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Layouts, AViewportWithoutScaleReportsOne) {
  // A frame of height 0 over a view of height 40 would give a scale of 0, which is no use as a
  // divisor; 1 is reported in its place.
  addViewport(0);
  const Para para = paraOf(layout);
  ASSERT_TRUE(para.read);
  EXPECT_EQ(para.scale, 1.0);
}

TEST_F(Layouts, TheModelCentreMovesTheView) {
  const AcDbObjectId viewport = addViewport();
  // A target off the origin and a slanted direction are set first, so the checks below prove that
  // moving the centre also resets both to a plain view from above.
  write<acad::AcDbViewport>(viewport, [](acad::AcDbViewport& v) {
    v.setViewTarget(AcGePoint3d(5, 5, 3));
    v.setViewDirection(acad::AcGeVector3d(1, 1, 1));
  });
  EXPECT_TRUE(_ViewportSetModelCenterById(db, viewport, AcGePoint2d(30, -40)));
  AcGePoint2d center;
  ASSERT_TRUE(_LayoutGetModelCenter(db, layout, center));
  EXPECT_NEAR(center.x, 30, 1e-9);
  EXPECT_NEAR(center.y, -40, 1e-9);
  read<acad::AcDbViewport>(viewport, [](const acad::AcDbViewport& v) {
    EXPECT_EQ(v.viewTarget(), AcGePoint3d(0, 0, 0));
    EXPECT_EQ(v.viewDirection(), acad::AcGeVector3d(0, 0, 1));
  });

  acad::AcDbLayout* open = nullptr;
  // Opened for reading only: the call changes the layout's viewport and does not need the layout
  // itself to be writable.
  ASSERT_EQ(acad::acdbOpenObject(open, layout, acad::kForRead), acad::eOk);
  EXPECT_TRUE(_LayoutSetModelCenterEnt(open, AcGePoint2d(1, 2)));
  EXPECT_TRUE(_LayoutGetModelCenterEnt(open, center));
  open->close();
  EXPECT_NEAR(center.x, 1, 1e-9);
  EXPECT_NEAR(center.y, 2, 1e-9);
  EXPECT_FALSE(_ViewportSetModelCenterById(db, layout, AcGePoint2d(1, 2))) << "no viewport";
  // Setting a centre must leave the user in paper space, with the same layout current.
  EXPECT_FALSE(acad::acdbTilemode(db));
  EXPECT_EQ(_LayoutGetCurrentLayout(db), layout);
  EXPECT_EQ(openCount(), 0);
}

// A scale bar: a block "Massstabsleiste" of a line 10 long, inserted twice as
// large, with its three labels; "text ende" in lower case is no label.
TEST_F(Layouts, TheScaleSetsTheViewportAndTheScaleBars) {
  const AcDbObjectId viewport = addViewport();
  // Locked beforehand, to show that the scale is changed in spite of the lock and that the lock is
  // back afterwards.
  write<acad::AcDbViewport>(viewport, [](acad::AcDbViewport& v) { v.setLocked(); });
  // The text "?" is the starting value of each label; where it is still there after the call, the
  // label was not written.
  const auto definition = [](const wchar_t* tag, bool invisible = false) {
    auto* attribute = new acad::AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), L"?", tag, L"");
    attribute->setInvisible(invisible);
    return attribute;
  };
  // The block's name is in capitals here, so the look-up of scale bars has to ignore case, while
  // the tags of the labels are compared with case. The last definition has a valid tag but is
  // invisible.
  const AcDbObjectId bar = qortest::addBlock(
      db, L"MASSSTABSLEISTE",
      {new acad::AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), definition(L"Text Anfang"),
       definition(L"Text Mitte"), definition(L"Text Ende"), definition(L"text ende"), definition(L"Text Ende", true)});
  const AcDbObjectId reference = qortest::insertBlock(qortest::paperSpaceId(db), bar, 2);
  // A block of another name with a valid label tag, to show that the block's name decides and not
  // the tag alone.
  const AcDbObjectId other = qortest::insertBlock(
      qortest::paperSpaceId(db), qortest::addBlock(db, L"Rahmen", {definition(L"Text Ende")}), 2);

  // A scale of 0 is refused before anything is changed.
  EXPECT_FALSE(_LayoutSetScale(db, layout, 0));
  ASSERT_TRUE(_LayoutSetScale(db, layout, 0.5));
  std::vector<std::wstring> texts;
  for (const AcDbObjectId& id : {reference, other}) {
    read<acad::AcDbBlockReference>(id, [&](const acad::AcDbBlockReference& insertion) {
      for (auto it = insertion.attributeIterator(); !it->done(); it->step())
        read<acad::AcDbAttribute>(it->objectId(),
                                  [&](const acad::AcDbAttribute& attribute) { texts.push_back(attribute.textString()); });
    });
  }
  // The bar is 10 * 2 = 20 long on paper, which at 0.5 stands for 20 / 0.5 = 40 in the model, with
  // 20 at the middle. The three "?" are the lower-case tag, the invisible label and the label in
  // the other block.
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"0", L"20", L"40", L"?", L"?", L"?"}));
  read<acad::AcDbViewport>(viewport, [](const acad::AcDbViewport& v) {
    EXPECT_NEAR(v.customScale(), 0.5, 1e-12);
    EXPECT_TRUE(v.isLocked()) << "locked again";
    // The viewport hands out a copy that the caller has to free, hence the unique_ptr.
    const std::unique_ptr<acad::AcDbAnnotationScale> scale(v.annotationScale());
    ASSERT_NE(scale, nullptr);
    acad::AcString name;
    scale->getName(name);
    // A model metre drawn 0.5 mm long on paper gives 1000 / 0.5 = 2000.
    EXPECT_STREQ(name.kwszPtr(), L"1:2000 (m)");
  });
  // Scales are compared with a tolerance, so a difference of 1e-9 counts as no change and the call
  // answers false without a message.
  EXPECT_FALSE(_LayoutSetScale(db, layout, 0.5 + 1e-9)) << "the scale it has";
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);

  // ezdxf reads the custom scale (frame height over view height) and the
  // view centre the kernel wrote.
  ASSERT_TRUE(_LayoutSetModelCenter(db, layout, AcGePoint2d(12.5, -3)));
  // The viewport with id 1 is the sheet and is skipped. With the frame still 50 high, the ratio of
  // 0.5 means that the view height went from 40 to 100.
  const auto result = ezdxf(
      "import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "for v in d.layouts.get('Layout1').query('VIEWPORT'):\n"
      "    if v.dxf.id > 1:\n"
      "        c = v.dxf.view_center_point\n"
      "        print(f'{v.dxf.height / v.dxf.view_height:g} {c[0]:g} {c[1]:g}')\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "0.5 12.5 -3\n");
}

TEST_F(Layouts, ALayoutWithoutFloatingViewportTakesNoScale) {
  EXPECT_FALSE(_LayoutSetScale(db, layout, 0.5));
  // With no viewport found, the call goes on to open a null id, and that failed open is what gets
  // printed. The scale of 0 above was refused silently.
  EXPECT_NE(printed().find(L"_LayoutSetScale"), std::wstring::npos) << "the open of no viewport is reported";
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Layouts, ALineOutsideTheDrawing) {
  // A current linetype scale other than the usual 1 shows that the new line takes it from the
  // drawing.
  ASSERT_EQ(db->setCeltscale(2.5), acad::eOk);
  // The line never enters the database, so the caller owns it and has to free it; its null object
  // id below confirms this.
  const std::unique_ptr<acad::AcDbEntity> line(
      _ObjectCreateLine(document, AcGePoint3d(1, 2, 0), AcGePoint3d(4, 6, 0), nullptr));
  ASSERT_NE(line, nullptr);
  const auto* created = acad::AcDbLine::cast(line.get());
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->endPoint(), AcGePoint3d(4, 6, 0));
  EXPECT_EQ(line->linetypeScale(), 2.5);
  EXPECT_TRUE(line->objectId().isNull());
  // Without a document there are no settings to take over, and the result is a null pointer.
  EXPECT_EQ(_ObjectCreateLine(nullptr, AcGePoint3d(), AcGePoint3d(1, 0, 0), nullptr), nullptr);
}

}  // namespace
