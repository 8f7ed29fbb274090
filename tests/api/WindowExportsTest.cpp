// The drawing's window through the interface: the limits read back as a
// window, the standard 3D view, the bounds of model space against ezdxf's
// extents of the same DXF, and the flash of objects with its timer pumped by
// the test and event 1039 at its end.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "api/UserDataHandles.h"
#include "api/WindowExports.h"
#include "api/qorInterface.h"
#include "elements/Views.h"
#include "foundation/qorTimers.h"
#include "modulehost/ModulHostFixture.h"
#include "modulehost/ModulStart.h"
#include "modules/ModuleJournal.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/Documents.h"
#include "platform/win/CodePage.h"
#include "platform/win/Timers.h"
#include "support/BlockEntities.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using acad::AcDbObjectId;
using acad::AcGePoint3d;

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Every test starts with a base model for the fixture's document and with the flash's end
// procedure installed, so a timer tick can report the end to the modules.
class WindowExports : public qortest::ModulHostShell {
 protected:
  void SetUp() override {
    ModulHostShell::SetUp();
    model = GetBaseModelHandle(document);
    _SetFlashEndProc(_FlashObjectEnd);
  }
  // The flash is stopped first, while the document and its modules still exist, and the end
  // procedure is removed before the base class takes them down.
  void TearDown() override {
    _FlashObjectStop();
    _SetFlashEndProc(nullptr);
    ModulHostShell::TearDown();
  }
  AcDbObjectId line(double x1, double y1, double x2, double y2) {
    return qortest::appendToBlock(document->database(), acad::ACDB_MODEL_SPACE,
                                  new acad::AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0)));
  }
  // An entity that cannot be opened also counts as not highlighted, so a false here is only
  // meaningful for an id known to be good.
  static bool highlighted(AcDbObjectId id) {
    acad::AcDbEntity* entity = nullptr;
    if (acad::acdbOpenObject(entity, id, acad::kForRead) != acad::eOk) return false;
    const bool on = entity->isHighlighted();
    entity->close();
    return on;
  }
  // The models that heard event 1039 since the journal was cleared.
  static std::vector<void*> flashEnds() {
    // The event number is the first four bytes of the message, so shorter messages are skipped
    // before they are read. The models come in the order in which they were called.
    std::vector<void*> models;
    for (const modjournal::Call& call : modjournal::calls())
      if (call.entry == "ModulEvent" && call.message.size() >= 4 &&
          *reinterpret_cast<const int32_t*>(call.message.data()) == 1039)
        models.push_back(call.model);
    return models;
  }
  struct View {
    AcGePoint3d low, high;
    double tilt = 0, direction = 0, twist = 0;
  };
  // Reads the view straight from the drawing, not through ModelWind, which reports the limits and
  // gives 0 for all angles.
  View activeView() {
    View view;
    AcDbObjectId id;
    _ViewCurrent(id, document->database());
    _ViewWind(document->database(), id, view.low, view.high, view.tilt, view.direction, view.twist);
    return view;
  }
  ModelHandle model = nullptr;
  qortest::TempFolder folder;
};

TEST_F(WindowExports, TheWindowReadsBackAsTheLimitsWithDepthOneAndNoAngles) {
  // The z values 5 and 3 and the three angles are not 0 or 1 by accident of choice: none of them
  // comes back through ModelWind, which gives 0, 1.0 and three zeros in their place.
  ModelSetWind(model, 10, 20, 5, 100, 50, 3, 30, 45, 10);
  // Filled with -1, which none of the expected results equals, so each of the nine values must
  // have been written.
  double w[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  ModelWind(model, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8]);
  EXPECT_EQ(std::vector<double>(w, w + 9), (std::vector<double>{10, 20, 0, 100, 50, 1.0, 0, 0, 0}));
  const View view = activeView();
  EXPECT_NEAR(view.tilt, 30, 1e-9) << "the view took the angles";
  EXPECT_NEAR(view.direction, 45, 1e-9);
  EXPECT_NEAR(view.twist, 10, 1e-9);
  // The address of a local int serves as a model handle that was never given out.
  int unknown = 0;
  w[0] = -1;
  ModelWind(&unknown, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8]);
  EXPECT_EQ(w[0], -1) << "an unknown model writes nothing";
}

TEST_F(WindowExports, TheThreeDViewIsTheSouthWestIsometricOfTheExtentsInGray) {
  line(100, 100, 200, 150);
  ModelSet3DView(model);
  AcDbObjectId id;
  _ViewCurrent(id, document->database());
  acad::AcDbViewportTableRecord* record = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(record, id, acad::kForRead), acad::eOk);
  const acad::AcGeVector3d direction = record->viewDirection().normal();
  record->close();
  // The expected direction is (-1, -1, 1) brought to length 1, which makes each component 1 /
  // sqrt(3) in size, about 0.577.
  EXPECT_NEAR(direction.x, -1 / std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(direction.y, -1 / std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(direction.z, 1 / std::sqrt(3.0), 1e-9);
  EXPECT_EQ(acad::acdbExtmin(document->database()), AcGePoint3d(100, 100, 0)) << "the zoom to the extents ran";
  EXPECT_EQ(printed().find(L"Invalid option keyword."), std::wstring::npos) << printed();
  EXPECT_EQ(data()->GetLockCount(), 0);
}

// ezdxf's extents of model space, "x0 y0 x1 y1" of the file.
std::vector<double> ezdxfExtents(const std::string& file) {
  static const char* const kScript = R"(
import sys, ezdxf
from ezdxf import bbox
box = bbox.extents(ezdxf.readfile(sys.argv[1]).modelspace())
print(box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y)
)";
  // The dash makes Python read the script from standard input, and the file name arrives as
  // sys.argv[1]. The quotes keep a path with spaces together as one argument.
  const auto result = qortest::runProgram("/usr/bin/python3 - '" + file + "'", kScript);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  std::vector<double> values;
  std::istringstream in(result.output);
  // Reading stops at the first text that is not a number, so a failed script gives too few values.
  // The caller checks for four before using them.
  for (double v = 0; in >> v;) values.push_back(v);
  return values;
}

TEST_F(WindowExports, TheBoundsAreEzdxfsExtentsAndAnEntityOnAnAxisIsLeftOut) {
  // Lines, circles, arcs and polylines, none near an axis. ezdxf bounds an
  // arc by its Bezier approximation, some 2e-4 of the radius off: the arcs
  // stay small enough for the tolerance.
  const std::string file = folder.file("bounds.dxf");
  // The fixed seed gives the same drawing on every run. Centres start at x = 120 and y = 150 and
  // radii end at 90, so no circle comes closer to an axis than 30.
  static const char* const kFixture = R"(
import sys, random, ezdxf
random.seed(49)
doc = ezdxf.new()
msp = doc.modelspace()
p = lambda: (random.uniform(120, 880), random.uniform(150, 700))
for i in range(40):
    msp.add_line(p(), p())
    msp.add_circle(p(), random.uniform(1, 90))
    msp.add_arc(p(), random.uniform(1, 40), random.uniform(0, 360), random.uniform(0, 360))
    msp.add_lwpolyline([p(), p(), p()])
doc.saveas(sys.argv[1])
)";
  const auto made = qortest::runProgram("/usr/bin/python3 - '" + file + "'", kFixture);
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  acad::AcApDocument* drawing = acad::acDocManagerPtr()->openDocument(win::WideFromUtf8(file).c_str());
  ASSERT_NE(drawing, nullptr);
  const ModelHandle opened = GetBaseModelHandle(drawing);
  const std::vector<double> expected = ezdxfExtents(file);
  ASSERT_EQ(expected.size(), 4u);
  TCADVec3 low{}, high{};
  ASSERT_TRUE(ModelCalcBounds(opened, &low, &high));
  // The largest arc has radius 40, and 2e-4 of that is 0.008, which stays just inside the
  // tolerance of 0.01.
  EXPECT_NEAR(low.x, expected[0], 0.01);
  EXPECT_NEAR(low.y, expected[1], 0.01);
  EXPECT_NEAR(high.x, expected[2], 0.01);
  EXPECT_NEAR(high.y, expected[3], 0.01);

  // A line from the origin does not count.
  qortest::appendToBlock(drawing->database(), acad::ACDB_MODEL_SPACE,
                         new acad::AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(950, 950, 0)));
  TCADVec3 again{}, againHigh{};
  // If the new line counted, the lower corner would fall to 0, 0. The results are compared
  // exactly, because the same entities must give the same numbers again.
  ASSERT_TRUE(ModelCalcBounds(opened, &again, &againHigh));
  EXPECT_EQ(std::vector<double>({again.x, again.y, againHigh.x, againHigh.y}),
            std::vector<double>({low.x, low.y, high.x, high.y}));
}

TEST_F(WindowExports, AnEmptyModelSpaceGivesTheLimitsBox) {
  // Starting from 1 everywhere shows that the corners are written. The box expected is that of the
  // limits, with z from 0 to 1.
  TCADVec3 low{1, 1, 1}, high{1, 1, 1};
  ASSERT_TRUE(ModelCalcBounds(model, &low, &high));
  const acad::AcGePoint2d limmin = acad::acdbLimmin(document->database());
  const acad::AcGePoint2d limmax = acad::acdbLimmax(document->database());
  EXPECT_EQ(std::vector<double>({low.x, low.y, low.z, high.x, high.y, high.z}),
            std::vector<double>({limmin.x, limmin.y, 0, limmax.x, limmax.y, 1}));
  int unknown = 0;
  low.x = 7;
  EXPECT_FALSE(ModelCalcBounds(&unknown, &low, &high));
  EXPECT_EQ(low.x, 7);
}

// The flash highlights at once, and the timer's next tick after its two
// seconds unhighlights and tells each running module of the drawing once; a
// module of another drawing hears nothing.
TEST_F(WindowExports, AFlashEndsAtTheTimersTickWithOneEventPerRunningModule) {
  acad::AcApDocument* other = acad::acDocManagerPtr()->newDocument();
  ASSERT_TRUE(_StartApp(document, 8, L""));
  ASSERT_TRUE(_StartApp(document, 3, L""));
  ASSERT_TRUE(_StartApp(other, 3, L""));
  acad::acDocManagerPtr()->setCurDocument(document);
  const AcDbObjectId a = line(100, 100, 200, 200), b = line(300, 100, 400, 200);
  const TObjectHandle objects[] = {_ObjectIdHandle(a), _ObjectIdHandle(b)};
  // Starting the modules leaves calls in the journal too. Clearing it here means that what follows
  // belongs to the flash.
  modjournal::calls().clear();
  FlashObject(model, objects, 2, false);
  EXPECT_TRUE(highlighted(a));
  EXPECT_TRUE(highlighted(b));
  const auto running = win::TimerQueue::running();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].interval, 2000u);
  EXPECT_TRUE(flashEnds().empty());
  // The test fires the timer itself, so it does not have to wait out the 2000 milliseconds.
  win::TimerQueue::pump();
  EXPECT_FALSE(highlighted(a));
  EXPECT_FALSE(highlighted(b));
  // Module 3 is expected before module 8, although 8 was started first. The module 3 of the other
  // document is absent.
  EXPECT_EQ(flashEnds(), (std::vector<void*>{_ModelFind(document, 3, false), _ModelFind(document, 8, false)}));
  win::TimerQueue::pump();
  EXPECT_EQ(flashEnds().size(), 2u) << "a later tick finds nothing";
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(WindowExports, ANewFlashEndsTheRunningOneAndCountZeroStartsNone) {
  ASSERT_TRUE(_StartApp(document, 8, L""));
  const AcDbObjectId a = line(100, 100, 200, 200), b = line(300, 100, 400, 200);
  const TObjectHandle first[] = {_ObjectIdHandle(a)}, second[] = {_ObjectIdHandle(b)};
  modjournal::calls().clear();
  FlashObject(model, first, 1, false);
  // Only one flash runs at a time. This call first ends the one on a, which unhighlights it and
  // sends its event at once, without a tick of the timer.
  FlashObject(model, second, 1, false);
  EXPECT_FALSE(highlighted(a)) << "the first flash ended at the second call";
  EXPECT_TRUE(highlighted(b));
  EXPECT_EQ(flashEnds().size(), 1u);
  win::TimerQueue::pump();
  EXPECT_EQ(flashEnds().size(), 2u) << "the second one ends two seconds later";

  FlashObject(model, first, 1, false);
  // A count of 0 still ends the running flash and sends the third event, but leaves no timer
  // behind. The tick after it therefore adds nothing.
  FlashObject(model, first, 0, false);
  EXPECT_FALSE(highlighted(a));
  EXPECT_EQ(flashEnds().size(), 3u);
  EXPECT_EQ(_FlashTimerNumber(), 0u) << "count 0 starts no flash";
  win::TimerQueue::pump();
  EXPECT_EQ(flashEnds().size(), 3u);
}

TEST_F(WindowExports, TheZoomKeepsTheViewsAnglesAndObjectsWithoutABoxLeaveItAlone) {
  AcDbObjectId id;
  _ViewCurrent(id, document->database());
  _ViewSetWind(document->database(), id, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 1000, 0), 30, 45, 10);
  const View before = activeView();
  // A layer is a table record without geometry, so it is a valid object that offers no extents to
  // zoom to.
  const AcDbObjectId layer = document->database()->layerZero();
  const TObjectHandle boxless[] = {_ObjectIdHandle(layer)};
  FlashObject(model, boxless, 1, true);
  const View unchanged = activeView();
  EXPECT_EQ(unchanged.low, before.low);
  EXPECT_EQ(unchanged.high, before.high);

  // The line is small against the window of 1000 by 1000, so a zoom to it has to change the upper
  // corner noticeably.
  const AcDbObjectId a = line(100, 100, 120, 110);
  const TObjectHandle objects[] = {_ObjectIdHandle(a)};
  FlashObject(model, objects, 1, true);
  const View zoomed = activeView();
  EXPECT_NE(zoomed.high, before.high) << "the view moved to the object";
  EXPECT_NEAR(zoomed.tilt, 30, 1e-9);
  EXPECT_NEAR(zoomed.direction, 45, 1e-9);
  EXPECT_NEAR(zoomed.twist, 10, 1e-9);
}

}  // namespace
