// The drawing's view variables through acedGetVar and acedSetVar, filed with
// it; the window's size, caption and colours; the host's view commands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/DbVisualStyle.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostViewCommands.h"
#include "platform/acad/HostViewWindow.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;

class ViewVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    AcApDocManager::instance().closeAll();
    document = AcApDocManager::instance().newDocument();
    ASSERT_NE(document, nullptr);
    db = document->database();
  }
  void TearDown() override { AcApDocManager::instance().closeAll(); }

  // The variable as text: a number, or the coordinates of a point.
  static std::string get(const wchar_t* name) {
    resbuf value{};
    if (acedGetVar(name, &value) != RTNORM) return "error";
    char text[96];
    if (value.restype == RTSHORT) std::snprintf(text, sizeof text, "%d", value.resval.rint);
    if (value.restype == RTREAL) std::snprintf(text, sizeof text, "%g", value.resval.rreal);
    if (value.restype == RTPOINT) std::snprintf(text, sizeof text, "%g,%g", value.resval.rpoint[0], value.resval.rpoint[1]);
    if (value.restype == RT3DPOINT)
      std::snprintf(text, sizeof text, "%g,%g,%g", value.resval.rpoint[0], value.resval.rpoint[1],
                    value.resval.rpoint[2]);
    return text;
  }
  static int setShort(const wchar_t* name, short number) {
    resbuf value{};
    value.restype = RTSHORT;
    value.resval.rint = number;
    return acedSetVar(name, &value);
  }
  AcDbObjectId active() const { return detail::findRecord(db->viewportTableId(), L"*Active"); }
  AcApDocument* document = nullptr;
  AcDbDatabase* db = nullptr;
};

TEST_F(ViewVariables, DefaultsOfANewDrawing) {
  const struct {
    const wchar_t* name;
    const char* value;
  } cases[] = {
      {L"LIMMIN", "0,0"},       {L"LIMMAX", "420,297"},    {L"EXTMIN", "1e+20,1e+20,1e+20"},
      {L"FILLMODE", "1"},       {L"LWDISPLAY", "0"},       {L"AUNITS", "0"},
      {L"ANGDIR", "0"},         {L"UPDATETHUMBNAIL", "15"}, {L"CVPORT", "2"},
      {L"TILEMODE", "1"},       {L"SCREENSIZE", "1600,900"}, {L"VIEWSIZE", "297"},
      {L"VIEWCTR", "210,148.5,0"},
  };
  for (const auto& c : cases) EXPECT_EQ(get(c.name), c.value) << toUtf8(c.name);
}

// Each setting takes what the host takes and refuses the rest unchanged;
// what the drawing keeps is filed with it.
TEST_F(ViewVariables, SettingsTakeTheirRangesAndAreFiled) {
  const struct {
    const wchar_t* name;
    short value;
    bool accepted;
  } cases[] = {
      {L"AUNITS", 2, true},    {L"AUNITS", 5, false},          {L"ANGDIR", 1, true},
      {L"ANGDIR", 2, false},   {L"FILLMODE", 0, true},         {L"FILLMODE", 2, false},
      {L"LWDISPLAY", 1, true}, {L"UPDATETHUMBNAIL", 0, true},  {L"UPDATETHUMBNAIL", 16, false},
      {L"CVPORT", 0, false},   {L"TILEMODE", 0, true},
  };
  for (const auto& c : cases) {
    const std::string before = get(c.name);
    EXPECT_EQ(setShort(c.name, c.value), c.accepted ? RTNORM : RTERROR) << toUtf8(c.name) << " " << c.value;
    EXPECT_EQ(get(c.name), c.accepted ? std::to_string(c.value) : before) << toUtf8(c.name);
  }
  resbuf limit{};
  limit.restype = RTPOINT;
  limit.resval.rpoint[0] = -10;
  limit.resval.rpoint[1] = 5;
  EXPECT_EQ(acedSetVar(L"LIMMIN", &limit), RTNORM);
  EXPECT_EQ(get(L"LIMMIN"), "-10,5");
  EXPECT_EQ(acedSetVar(L"SCREENSIZE", &limit), RTERROR) << "the window's, not settable";

  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(db->writeDrawing()), eOk) << toUtf8(read.lastError());
  EXPECT_EQ(acdbAunits(&read), 2);
  EXPECT_EQ(acdbAngdir(&read), 1);
  EXPECT_FALSE(acdbFillmode(&read));
  EXPECT_TRUE(acdbLineWeightDisplay(&read));
  EXPECT_EQ(acdbUpdateThumbnail(&read), 0);
  EXPECT_FALSE(acdbTilemode(&read));
  EXPECT_EQ(acdbLimmin(&read).x, -10);
}

TEST_F(ViewVariables, WindowSizeAndCaption) {
  ASSERT_EQ(acadSetScreenSize(db, 800, 800), eOk);
  EXPECT_EQ(get(L"SCREENSIZE"), "800,800");
  EXPECT_DOUBLE_EQ(detail::liveView(db)->width(), 297) << "the live view takes the window's shape";
  EXPECT_EQ(acadSetScreenSize(db, 0, 800), eInvalidInput);

  EXPECT_EQ(acadWindowCaption(document), document->fileName());
  ASSERT_EQ(acadSetWindowCaption(document, L"Lageplan Süd"), eOk);
  EXPECT_EQ(acadWindowCaption(document), L"Lageplan Süd");
  ASSERT_FALSE(acadWindowCaptions().empty());
  EXPECT_EQ(acadWindowCaptions().back().second, L"Lageplan Süd");
  EXPECT_EQ(acadSetWindowCaption(nullptr, L"x"), eNoDocument);

}

// The three commands of the 3D view, each run to its end: the extents fill
// the window, the visual style "_g" and the south-west view land in "*Active".
TEST_F(ViewVariables, HostViewCommandsChangeTheActiveRecord) {
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, detail::findRecord(db->blockTableId(), ACDB_MODEL_SPACE), kForWrite), eOk);
  auto* line = new AcDbLine({0, 0, 0}, {100, 50, 0});
  AcDbObjectId id;
  model->appendAcDbEntity(id, line);
  line->close();
  model->close();

  ASSERT_EQ(acedCommandS(RTSTR, L"_zoom", RTSTR, L"_e", RTNONE), RTNORM);
  EXPECT_EQ(get(L"VIEWCTR"), "50,25,0");
  EXPECT_EQ(get(L"VIEWSIZE"), "56.25") << "100 wide in a 16:9 window";
  EXPECT_EQ(get(L"EXTMAX"), "100,50,0");
  AcDbViewportTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, active(), kForRead), eOk);
  EXPECT_TRUE(record->target().isEqualTo({50, 25, 0}));
  EXPECT_DOUBLE_EQ(record->height(), 56.25);
  record->close();

  ASSERT_EQ(acedCommandS(RTSTR, L"_-visualstyles", RTSTR, L"_c", RTSTR, L"_g", RTNONE), RTNORM);
  ASSERT_EQ(acdbOpenObject(record, active(), kForRead), eOk);
  EXPECT_EQ(record->visualStyle(), acdbVisualStyleId(db, L"Shades of Gray"));
  record->close();

  ASSERT_EQ(acedCommandS(RTSTR, L"_-view", RTSTR, L"_swiso", RTNONE), RTNORM);
  ASSERT_EQ(acdbOpenObject(record, active(), kForRead), eOk);
  EXPECT_TRUE(record->viewDirection().isEqualTo({-1, -1, 1}));
  EXPECT_DOUBLE_EQ(record->viewTwist(), 0);
  EXPECT_TRUE(record->target().isEqualTo({50, 25, 0}));
  record->close();

  CommandLine::instance().clearTranscript();
  ASSERT_EQ(acedCommandS(RTSTR, L"_-view", RTSTR, L"_sideways", RTNONE), RTNORM);
  EXPECT_NE(CommandLine::instance().transcript().find(L"Invalid option keyword."), std::wstring::npos);
  ASSERT_EQ(acdbOpenObject(record, active(), kForRead), eOk);
  EXPECT_TRUE(record->viewDirection().isEqualTo({-1, -1, 1})) << "an unknown view changes nothing";
  record->close();
  EXPECT_EQ(acedCommandS(RTSTR, L"_nosuchcommand", RTSTR, L"x", RTNONE), RTERROR);
  EXPECT_EQ(ScriptedInput::instance().pending(), 0u) << "its answers do not stay behind";
}

// Coordinates at the end of the numbers: ZOOM E stores no view and no
// extents that are not finite, and the drawing is saved as DXF (ezdxf audits
// it clean) whatever the view could show.
TEST_F(ViewVariables, ZoomToExtentsBeyondTheNumbersStoresNothingThatIsNoNumber) {
  struct Case {
    const char* what;
    AcGePoint3d from, to;
    double scale;  // 0: the points in model space, else in a block referenced at that scale
    bool shown;    // the view shows the extents
  };
  const Case cases[] = {
      {"from -1e308 to 1e308: the extents' size is no number", {-1e308, -1e308, 0}, {1e308, 1e308, 0}, 0, false},
      {"from 1e308 to 1.6e308: the sum of the corners is no number", {1e308, 1e308, 0}, {1.6e308, 1.6e308, 0}, 0,
       true},
      {"scaled by 10: the extents are no number", {0, 0, 0}, {1e308, 1e308, 0}, 10, false},
  };
  qortest::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const AcDbObjectId model = detail::findRecord(db->blockTableId(), ACDB_MODEL_SPACE);
    AcDbObjectId block = model;
    if (c.scale != 0) {
      AcDbBlockTable* blocks = nullptr;
      ASSERT_EQ(acdbOpenObject(blocks, db->blockTableId(), kForWrite), eOk);
      auto* record = new AcDbBlockTableRecord;
      record->setName(L"Weit");
      ASSERT_EQ(blocks->add(block, record), eOk);
      record->close();
      blocks->close();
    }
    auto appendTo = [](AcDbObjectId to, AcDbEntity* entity) {
      AcDbBlockTableRecord* record = nullptr;
      ASSERT_EQ(acdbOpenObject(record, to, kForWrite), eOk);
      ASSERT_EQ(record->appendAcDbEntity(entity), eOk);
      entity->close();
      record->close();
    };
    appendTo(block, new AcDbPoint(c.from));
    appendTo(block, new AcDbPoint(c.to));
    if (c.scale != 0) {
      auto* reference = new AcDbBlockReference({0, 0, 0}, block);
      ASSERT_EQ(reference->setScale(c.scale), eOk);
      appendTo(model, reference);
    }
    const std::string centre = get(L"VIEWCTR"), size = get(L"VIEWSIZE");

    ASSERT_EQ(acedCommandS(RTSTR, L"_zoom", RTSTR, L"_e", RTNONE), RTNORM);
    AcDbViewportTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, active(), kForRead), eOk);
    for (double value : {record->target().x, record->target().y, record->height(), record->width()})
      EXPECT_TRUE(std::isfinite(value));
    if (c.shown) {
      EXPECT_TRUE(record->target().isEqualTo({1.3e308, 1.3e308, 0}, 1e294));
      EXPECT_NEAR(record->height(), 6e307, 1e294) << "the extents are square";
    } else {
      EXPECT_EQ(get(L"VIEWCTR"), centre) << "the view stays";
      EXPECT_EQ(get(L"VIEWSIZE"), size);
    }
    record->close();
    for (const AcGePoint3d& corner : {acdbExtmin(db), acdbExtmax(db)})
      for (double value : {corner.x, corner.y, corner.z}) EXPECT_TRUE(std::isfinite(value));

    const std::string path = folder.file("far.dxf");
    ASSERT_EQ(db->dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db->lastError());
    const auto audit = qortest::runProgram(
        "/usr/bin/python3 -c \"import sys, ezdxf; print(len(ezdxf.readfile(sys.argv[1]).audit().errors))\" '" +
        path + "'");
    ASSERT_EQ(audit.exitCode, 0) << audit.errors;
    EXPECT_EQ(audit.output, "0\n");
  }
  EXPECT_EQ(acdbSetExtmin(db, {std::nan(""), 0, 0}), eInvalidInput);
  EXPECT_EQ(acdbSetLimmax(db, {HUGE_VAL, 0}), eInvalidInput);
}

// The limits, extents and display settings in the DXF header: ezdxf reads
// them with the audit clean, and our reader takes them back.
TEST_F(ViewVariables, DisplayVariablesInTheDxfHeader) {
  ASSERT_EQ(acdbSetLimmin(db, {-10, 5}), eOk);
  ASSERT_EQ(acdbSetLimmax(db, {800, 600}), eOk);
  ASSERT_EQ(acdbSetExtmin(db, {1, 2, 0}), eOk);
  ASSERT_EQ(acdbSetExtmax(db, {30, 40, 5}), eOk);
  ASSERT_EQ(acdbSetFillmode(db, false), eOk);
  ASSERT_EQ(acdbSetLineWeightDisplay(db, true), eOk);
  ASSERT_EQ(acdbSetAunits(db, 2), eOk);
  ASSERT_EQ(acdbSetAngdir(db, 1), eOk);
  ASSERT_EQ(setShort(L"TILEMODE", 0), RTNORM);

  qortest::TempFolder folder;
  const std::string path = folder.file("display.dxf");
  ASSERT_EQ(db->dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db->lastError());
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1]); a = d.audit(); print(len(a.errors), len(a.fixes))\n"
      "h = d.header\n"
      "print(*[h[n] for n in ('\\$LIMMIN', '\\$LIMMAX', '\\$EXTMIN', '\\$EXTMAX')])\n"
      "print(*[h[n] for n in ('\\$TILEMODE', '\\$FILLMODE', '\\$LWDISPLAY', '\\$AUNITS', '\\$ANGDIR')])\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output,
            "0 0\n"
            "(-10.0, 5.0) (800.0, 600.0) (1.0, 2.0, 0.0) (30.0, 40.0, 5.0)\n"
            "0 0 1 2 1\n");

  AcDbDatabase read(false);
  ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
  EXPECT_TRUE(acdbLimmin(&read).isEqualTo({-10, 5}));
  EXPECT_TRUE(acdbLimmax(&read).isEqualTo({800, 600}));
  EXPECT_TRUE(acdbExtmin(&read).isEqualTo({1, 2, 0}));
  EXPECT_TRUE(acdbExtmax(&read).isEqualTo({30, 40, 5}));
  EXPECT_FALSE(acdbTilemode(&read));
  EXPECT_FALSE(acdbFillmode(&read));
  EXPECT_TRUE(acdbLineWeightDisplay(&read));
  EXPECT_EQ(acdbAunits(&read), 2);
  EXPECT_EQ(acdbAngdir(&read), 1);
}

// A saved DXF carries the extents of what model space holds, not what
// EXTMIN and EXTMAX said when last brought up to date (nor the empty ±1e20 of
// a drawing never zoomed): ezdxf audits it clean and reads them as ZOOM E
// finds them.
TEST_F(ViewVariables, DxfHeaderCarriesTheExtentsOfModelSpace) {
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, detail::findRecord(db->blockTableId(), ACDB_MODEL_SPACE), kForWrite), eOk);
  for (AcDbEntity* entity : std::initializer_list<AcDbEntity*>{new AcDbLine({-20, 5, 0}, {100, 50, 3}),
                                                               new AcDbCircle({300, -40, 0}, AcGeVector3d::kZAxis, 10)}) {
    AcDbObjectId id;
    ASSERT_EQ(model->appendAcDbEntity(id, entity), eOk);
    entity->close();
  }
  model->close();
  ASSERT_EQ(acdbSetExtmin(db, {1, 2, 0}), eOk) << "stale extents, not written";

  qortest::TempFolder folder;
  const std::string path = folder.file("extents.dxf");
  ASSERT_EQ(db->dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db->lastError());
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1]); a = d.audit(); print(len(a.errors), len(a.fixes))\n"
      "print(*[tuple(d.header[n]) for n in ('\\$EXTMIN', '\\$EXTMAX')])\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "0 0\n(-20.0, -50.0, 0.0) (310.0, 50.0, 3.0)\n");

  ASSERT_EQ(acedCommandS(RTSTR, L"_zoom", RTSTR, L"_e", RTNONE), RTNORM);
  EXPECT_EQ(get(L"EXTMIN"), "-20,-50,0");
  EXPECT_EQ(get(L"EXTMAX"), "310,50,3");
}

}  // namespace
