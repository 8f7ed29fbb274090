// The local-coordinate-system dialog driven as the operator drives it: steps
// queued for the modal loop, fields read in the middle of the run, message
// boxes and the file dialog answered from the script.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "../modulehost/ModulHostFixture.h"
#include "ProjPeers.h"
#include "shell/DocData.h"
#include "datamodel/ObjectOwner.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorRegSettings.h"
#include "geotrans/LocalCrsDialog.h"
#include "elements/ModelFunctions.h"
#include "geotrans/ModelCoordSystem.h"
#include "platform/acad/Alert.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/Editor.h"
#include "platform/mfc/Dialog.h"
#include "platform/win/CodePage.h"
#include "platform/win/Sound.h"
#include "support/BlockEntities.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using mfc::DialogStep;

constexpr double kPi = 3.14159265358979323846;

// Shared ground for the dialog tests: a drawing in system 31467 and helpers that queue steps.
// Queued steps do nothing by themselves; RunLocalCrsDialog works through them in order, so a test
// queues first, runs the dialog, and checks the drawing afterwards.
class LocalCrsDialog : public qortest::ModulHostShell {
 protected:
  // The base class goes first because it provides the document used below. The dialog script, its
  // journal and the list of file dialog calls are static state, so they are emptied here to keep
  // an earlier test from leaking into this one.
  void SetUp() override {
    ModulHostShell::SetUp();
    mfc::DialogScript::clear();
    mfc::DialogScript::clearJournal();
    acad::acadClearFileDialogCalls();
    db = document->database();
    // The dialog proposes its parameters from the drawing's system. A fatal failure in SetUp makes
    // the test body be skipped, so no test runs without that system.
    ASSERT_TRUE(_ModelSetCoordSystem(document, 31467));
  }
  void TearDown() override {
    // Steps left over by a test that ended early are dropped before the shell goes down.
    mfc::DialogScript::clear();
    ModulHostShell::TearDown();
  }

  // Adds a flat line (z = 0) to model space and returns its id, by which lineStart can read it
  // again after a transformation.
  acad::AcDbObjectId line(double x0, double y0, double x1, double y1) {
    return qortest::appendToBlock(db, acad::ACDB_MODEL_SPACE,
                                  new acad::AcDbLine(acad::AcGePoint3d(x0, y0, 0), acad::AcGePoint3d(x1, y1, 0)));
  }
  // A site of the given size in GK3, away from the axes.
  void site(double width, double height) { line(3501000, 5540000, 3501000 + width, 5540000 + height); }

  // Queues one operator action. What x and y mean depends on the kind: a position for kMove, a
  // size for kSize, and for kTab x is the page index counted from 0, so 1 brings the parameter
  // page forward. Steps aimed at the dialog itself leave id at 0.
  static void step(DialogStep::Kind kind, int id = 0, const std::wstring& text = {}, int x = 0, int y = 0) {
    DialogStep s{};
    s.kind = kind;
    s.id = id;
    s.text = text;
    s.x = x;
    s.y = y;
    mfc::DialogScript::push(std::move(s));
  }
  // The fields of the running dialog, read when the queue reaches this step.
  void inspect(std::function<void(CToLCRSDlg&)> check) {
    DialogStep s{};
    s.kind = DialogStep::kInspect;
    // The check is captured by value because the parameter is gone by the time the queue reaches
    // the step. Test locals captured by reference inside it stay valid, since the dialog runs
    // before the test returns. The cast is unchecked, so these steps belong in the queue of this
    // dialog alone.
    s.inspect = [check](mfc::CDialog& dialog) { check(static_cast<CToLCRSDlg&>(dialog)); };
    mfc::DialogScript::push(std::move(s));
  }
  // Looks the id up on the parameter page, not on the whole dialog. It also works while that page
  // is hidden behind the first one.
  static std::wstring text(CToLCRSDlg& dialog, int id) { return dialog.parameterPage.Edit(id)->GetWindowText(); }
  // Message boxes in the order shown, each as detail, bar, text, so one comparison covers the
  // heading and the message.
  static std::vector<std::wstring> boxes() {
    std::vector<std::wstring> shown;
    for (const win::Recorded& event : win::Recorder::events())
      if (event.kind == win::Recorded::kMessageBox) shown.push_back(event.detail + L"|" + event.text);
    return shown;
  }
  acad::AcGePoint3d lineStart(acad::AcDbObjectId id) {
    acad::AcDbLine* entity = nullptr;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a point.
    EXPECT_EQ(acad::acdbOpenObject(entity, id, acad::kForRead), acad::eOk);
    const acad::AcGePoint3d p = entity->startPoint();
    // Closed before returning, so that a later dialog run can open the same line for writing.
    entity->close();
    return p;
  }

  // Belongs to the current document; a test that replaces the document has to fetch it again.
  acad::AcDbDatabase* db = nullptr;
};

TEST_F(LocalCrsDialog, ANewDrawingShowsItsExtentsAndTheProposal) {
  site(2000, 1500);
  // Proves that the checks ran at all: expectations inside a queued step that is not reached would
  // pass unnoticed.
  bool ran = false;
  inspect([&](CToLCRSDlg& dialog) {
    ran = true;
    EXPECT_EQ(dialog.GetWindowText(), L"Transformieren nach Local CRS");
    EXPECT_EQ(dialog.listLabel->GetWindowText(), L"aktuelles Koordinatensystem:");
    EXPECT_EQ(dialog.list->GetLBText(0), L"<nicht ausgewählt>");
    EXPECT_EQ(dialog.list->GetLBText(dialog.list->GetCurSel()), L"31467: DHDN / 3-degree Gauss-Kruger zone 3");
    EXPECT_TRUE(dialog.transformButton.IsWindowEnabled());
    EXPECT_TRUE(dialog.systemPage.IsWindowVisible());
    EXPECT_FALSE(dialog.parameterPage.IsWindowVisible());
    // The envelope of the one line, as least and greatest x, then least and greatest y: 3501000 +
    // 2000 gives 3.503.000 and 5540000 + 1500 gives 5.541.500.
    EXPECT_EQ(text(dialog, 1003), L"3.501.000,0000");
    EXPECT_EQ(text(dialog, 1004), L"3.503.000,0000");
    EXPECT_EQ(text(dialog, 1005), L"5.540.000,0000");
    EXPECT_EQ(text(dialog, 1006), L"5.541.500,0000");
    EXPECT_TRUE(dialog.parameterPage.Edit(1003)->GetStyle() & mfc::ES_READONLY);
    // The proposal places the local origin at 5000, 5000, which keeps coordinates of a small site
    // positive. Its degrees follow from the site: zone 3 has its central meridian at 9° with false
    // easting 3500000, so x = 3501000 lies about 1 km east of it, and a northing of 5540000 is
    // close to 50° latitude.
    EXPECT_EQ(text(dialog, 1010), L"5.000,0000");
    EXPECT_EQ(text(dialog, 1011), L"5.000,0000");
    EXPECT_EQ(text(dialog, 1009), L"50");
    EXPECT_EQ(text(dialog, 1008), L"9");
    // Height 0 goes with scale 1; the two fields depend on each other, as the test of the
    // rewritten fields shows.
    EXPECT_EQ(text(dialog, 1001), L"0,0000");
    EXPECT_EQ(text(dialog, 1014), L"1,00000000");
    // rfind with start 0 can match at the beginning alone, so this tests the leading code and
    // leaves the name after it open.
    EXPECT_EQ(dialog.parameterPage.ellipsoid.GetWindowText().rfind(L"7004: ", 0), 0u);
    EXPECT_TRUE(dialog.parameterPage.readProjection.IsWindowVisible());
  });
  // A UTM system on another ellipsoid: no projection file; the fields are
  // refilled because ellipsoid and projection changed.
  step(DialogStep::kChoose, 1000, L"25832: ETRS89 / UTM zone 32N (6-stellig)");
  inspect([](CToLCRSDlg& dialog) {
    EXPECT_FALSE(dialog.parameterPage.readProjection.IsWindowVisible());
    EXPECT_EQ(dialog.parameterPage.ellipsoid.GetWindowText().rfind(L"7019: ", 0), 0u);
    // The proposal reads the GK3 envelope as UTM coordinates now.
    EXPECT_NE(text(dialog, 1008), L"9");
  });
  // This is entry 0 of the list. Without a source system there is nothing to convert from, so the
  // button has to be disabled and the ellipsoid field has to say so.
  step(DialogStep::kChoose, 1000, L"<nicht ausgewählt>");
  inspect([](CToLCRSDlg& dialog) {
    EXPECT_FALSE(dialog.transformButton.IsWindowEnabled());
    EXPECT_EQ(dialog.parameterPage.ellipsoid.GetWindowText(), L"<kein Koordinatensystem gesetzt>");
  });
  // The list lies on the first page: hidden behind the second, it takes no choice.
  step(DialogStep::kTab, 1007, {}, 1);
  step(DialogStep::kChoose, 1000, L"31467: DHDN / 3-degree Gauss-Kruger zone 3");
  // Index 0 is still the choice made before the page change, which shows that the step on the
  // hidden list had no effect.
  inspect([](CToLCRSDlg& dialog) {
    EXPECT_FALSE(dialog.systemPage.IsWindowVisible());
    EXPECT_TRUE(dialog.parameterPage.IsWindowVisible());
    EXPECT_EQ(dialog.list->GetCurSel(), 0);
  });
  // The second argument gives the direction: true goes into the local system, false comes back
  // from it.
  RunLocalCrsDialog(document, true);
  EXPECT_TRUE(ran);
  // An empty queue means that the dialog stayed open long enough to take the last step.
  EXPECT_EQ(mfc::DialogScript::pending(), 0u);
  // Nothing was stored: the dialog was closed.
  double envelope[4] = {1, 1, 1, 1};
  // The values start at 1 so that a call that leaves them untouched cannot pass for a stored
  // envelope of zeros.
  data()->GetTransLCrsEnvelope(envelope[0], envelope[1], envelope[2], envelope[3]);
  EXPECT_EQ(envelope[0], 0.0);
  EXPECT_FALSE(_ModelIsLocalCrs(db));
}

// A width of 25 km brings a question, here answered with no, and 120 km is turned down outright.
// Both must end the same way: the dialog still open, the line unmoved and the drawing not marked
// local.
TEST_F(LocalCrsDialog, TheAreaSizeAsksOrRefuses) {
  struct Case {
    double width;
    int answer;  // 0: no question
    std::wstring box;
  };
  const Case cases[] = {
      {25000, win::IDNO, L"Daten ins Local CRS|" + LocalCrsDialogText(10003).GetWideText()},
      {120000, 0, L"Daten ins Local CRS|" + LocalCrsDialogText(10001).GetWideText()},
  };
  for (const Case& c : cases) {
    // A fresh drawing per case keeps the wide line of one case out of the extents of the next. The
    // document and database of the closed drawing are replaced together, and the new drawing needs
    // its coordinate system set again, as in SetUp.
    acad::acDocManagerPtr()->closeAll();
    document = acad::acDocManagerPtr()->newDocument();
    db = document->database();
    ASSERT_TRUE(_ModelSetCoordSystem(document, 31467));
    const acad::AcDbObjectId id = line(3501000, 5540000, 3501000 + c.width, 5541000);
    // Without this the box of the first case would be counted again in the second.
    win::Recorder::clear();
    if (c.answer) win::Recorder::answerMessageBox(c.answer);
    step(DialogStep::kClick, 1002);
    // The inspection stands behind the click on the transform button, so it is reached only if
    // that click did not close the dialog.
    bool open = false;
    inspect([&](CToLCRSDlg&) { open = true; });
    RunLocalCrsDialog(document, true);
    EXPECT_TRUE(open) << c.width;
    // Must be fatal, because the next line reads the first entry.
    ASSERT_EQ(boxes().size(), 1u) << c.width;
    EXPECT_EQ(boxes()[0], c.box);
    // Compared exactly: a line that was not transformed keeps its coordinate to the last bit,
    // while one sent there and back would not have to.
    EXPECT_EQ(lineStart(id).x, 3501000.0);
    EXPECT_FALSE(_ModelIsLocalCrs(db));
  }
}

TEST_F(LocalCrsDialog, FromTheLocalSystemTheChoiceIsFixed) {
  site(2000, 1000);
  // The arguments are system code, latitude and longitude in radians, east and north offset, and
  // height. 0.87 is about 49.8° and 0.16 about 9.2°. Parameters and local mark are set by hand
  // here, which puts the drawing in the state that a transformation would leave.
  data()->SetTransLCrsParams(31467, 0.87, 0.16, 5000, 5000, 10);
  _ModelSetLocalCrs(db, true);
  inspect([](CToLCRSDlg& dialog) {
    EXPECT_EQ(dialog.GetWindowText(), L"Transformieren von Local CRS");
    EXPECT_EQ(dialog.listLabel->GetWindowText(), L"Ursprungs-Koordinatensystem:");
    EXPECT_FALSE(dialog.list->IsWindowEnabled());
    // On the way back the parameters have to be those used on the way in, so the operator may look
    // at them but not edit them.
    for (int id : {1003, 1004, 1005, 1006, 1008, 1012, 1010, 1009, 1013, 1011, 1001, 1014})
      EXPECT_FALSE(dialog.parameterPage.Edit(id)->IsWindowEnabled()) << id;
    EXPECT_TRUE(dialog.transformButton.IsWindowEnabled());
    // The stored parameters, not a proposal.
    EXPECT_EQ(text(dialog, 1010), L"5.000,0000");
    // The telling value: a proposal would show height 0,0000 here, whereas the offset of 5000
    // would look the same in both cases.
    EXPECT_EQ(text(dialog, 1001), L"10,0000");
  });
  RunLocalCrsDialog(document, false);
  // Closing the dialog without transforming leaves the drawing local.
  EXPECT_TRUE(_ModelIsLocalCrs(db));
}

TEST_F(LocalCrsDialog, FieldsAreRewrittenInTheLocalFormWhenLeft) {
  site(2000, 1000);
  // The fields lie on the second page, which has to be in front before they are typed into.
  step(DialogStep::kTab, 1007, {}, 1);
  step(DialogStep::kType, 1009, L"50");
  step(DialogStep::kType, 1013, L"30");
  // Typing alone does not reformat a field; leaving it does. Here the typed 30 becomes 30,0000.
  step(DialogStep::kLeave, 1013);
  inspect([](CToLCRSDlg& dialog) {
    EXPECT_EQ(text(dialog, 1009), L"50");
    EXPECT_EQ(text(dialog, 1013), L"30,0000");
    // Degrees and minutes combine into one angle in radians: 50 + 30/60 = 50.5°, about 0.8814.
    EXPECT_NEAR(dialog.parameterPage.FieldLatitude(), 50.5 * kPi / 180, 1e-12);
  });
  // Typed with a decimal point and shown with a comma: the input accepts both, the display uses
  // the local form.
  step(DialogStep::kType, 1001, L"12.5");
  step(DialogStep::kLeave, 1001);
  double scaleShown = 0;
  inspect([&](CToLCRSDlg& dialog) {
    EXPECT_EQ(text(dialog, 1001), L"12,5000");
    // Bessel at 50° 30': the mean radius sqrt(M·N).
    const double a = 6377397.155, f = 1 / 299.1528128, e2 = 2 * f - f * f, s = std::sin(50.5 * kPi / 180);
    // At this latitude the radius is about 6381439 m, so a height of 12.5 m gives the scale 1 +
    // 12.5 / 6381439 = 1.00000196. The field shows eight decimals, which rounds by at most 5e-9
    // and stays within the tolerance of 1e-8.
    const double radius = a * std::sqrt(1 - e2) / (1 - e2 * s * s);
    scaleShown = qorString(text(dialog, 1014).c_str()).ToDouble(0);
    EXPECT_NEAR(scaleShown, 1 + 12.5 / radius, 1e-8);
  });
  // The reverse direction: leaving the scale field recomputes the height. 0.00000196 times 6381439
  // m is about 12.508 m, not 12.5, because the scale was typed with eight decimals; hence the
  // tolerance of 0.01.
  step(DialogStep::kType, 1014, L"1,00000196");
  step(DialogStep::kLeave, 1014);
  inspect([](CToLCRSDlg& dialog) {
    EXPECT_EQ(text(dialog, 1014), L"1,00000196");
    EXPECT_NEAR(qorString(text(dialog, 1001).c_str()).ToDouble(0), 12.5, 0.01);
  });
  // Not a number: the box, the focus back, the text as typed.
  step(DialogStep::kType, 1010, L"abc");
  step(DialogStep::kLeave, 1010);
  inspect([](CToLCRSDlg& dialog) {
    EXPECT_EQ(text(dialog, 1010), L"abc");
    EXPECT_EQ(win::GetFocus(), dialog.parameterPage.Edit(1010)->m_hWnd);
  });
  RunLocalCrsDialog(document, true);
  // One box for the whole run, so the valid entries before it raised none.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], LocalCrsDialogText(10005).GetWideText() + L"|" + LocalCrsDialogText(10004).GetWideText());
}

// The usable file and the two bad ones differ in one entry each: the unit is km instead of m, or
// the latitude is a word. The reader is tested directly first, then through the dialog.
TEST_F(LocalCrsDialog, AProjectionFileFillsTheFieldsWhenItIsUsable) {
  site(2000, 1000);
  qortest::TempFolder folder;
  const std::string good = folder.file("good_Proj.txt");
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before it is read.
  std::ofstream(good) << "+proj=tmerc +lat_0=0 +lon_0=9 +k=1.0000 +x_0=3500000 +y_0=0 +ellps=bessel +units=m\n";
  const std::string km = folder.file("km_Proj.txt");
  std::ofstream(km) << "+proj=tmerc +lat_0=0 +lon_0=9 +k=1.0000 +x_0=3500000 +y_0=0 +ellps=bessel +units=km\n";
  const std::string word = folder.file("word_Proj.txt");
  std::ofstream(word) << "+proj=tmerc +lat_0=abc +lon_0=9 +k=1.0000 +x_0=3500000 +y_0=0 +ellps=bessel +units=m\n";
  EXPECT_TRUE(ReadProjectionFile(good.c_str()).usable);
  EXPECT_FALSE(ReadProjectionFile(km.c_str()).usable);
  EXPECT_FALSE(ReadProjectionFile(word.c_str()).usable);
  // A file that does not exist is reported as not usable too, in the same way as one with bad
  // content.
  EXPECT_FALSE(ReadProjectionFile(folder.file("missing_Proj.txt").c_str()).usable);

  // Answers for the file dialog wait in a queue of their own, apart from the dialog steps. The two
  // clicks on 1016 take the two paths in the order they are pushed, so both orders have to match.
  auto& input = acad::ScriptedInput::instance();
  step(DialogStep::kTab, 1007, {}, 1);
  step(DialogStep::kClick, 1016);
  input.push(acad::ScriptedInput::Kind::kValue, win::WideFromUtf8(good));
  inspect([](CToLCRSDlg& dialog) {
    // The file's values spread over the fields: lon_0=9 becomes 9 degrees and 0,0000 minutes, x_0
    // becomes the east offset 3.500.000,0000, and k=1.0000 means a height of 0,0000.
    const std::map<int, std::wstring> expected{{1009, L"0"},      {1013, L"0,0000"},         {1008, L"9"},
                                               {1012, L"0,0000"}, {1010, L"3.500.000,0000"}, {1011, L"0,0000"},
                                               {1001, L"0,0000"}};
    for (const auto& [id, value] : expected) EXPECT_EQ(text(dialog, id), value) << id;
  });
  step(DialogStep::kClick, 1016);
  input.push(acad::ScriptedInput::Kind::kValue, win::WideFromUtf8(km));
  RunLocalCrsDialog(document, true);
  // One alert for two files: it comes from the km file, while the good one was taken silently.
  ASSERT_EQ(acad::AlertBox::shown().size(), 1u);
  EXPECT_EQ(
      acad::AlertBox::shown()[0],
      L"qor: Parameter der Projektdatei für Projektionsumformung nicht verwendbar (Projektion und Ellipsoid müssen "
      L"identisch sein)!");
  // The file dialog starts in the temporary folder.
  ASSERT_EQ(acad::acadFileDialogCalls().size(), 2u);
  const acad::FileDialogCall& call = acad::acadFileDialogCalls()[0];
  EXPECT_EQ(call.title, L"VA-System (*_Proj.txt)");
  EXPECT_EQ(call.ext, L"txt");
  // generic_wstring writes forward slashes, and the slash at the end marks the name as a folder
  // without a file.
  EXPECT_EQ(call.defaultName, std::filesystem::temp_directory_path().generic_wstring() + L"/");
}

TEST_F(LocalCrsDialog, TheDialogComesBackWhereItWasLeft) {
  site(2000, 1000);
  step(DialogStep::kMove, 0, {}, 120, 240);
  step(DialogStep::kClick, 1001);
  RunLocalCrsDialog(document, true);
  // The default of -1 differs from both expected values, so a missing entry cannot look like a
  // stored one.
  EXPECT_EQ(_RegGetModulInt(kModulHost, L"lcrs", L"Left", -1), 120);
  EXPECT_EQ(_RegGetModulInt(kModulHost, L"lcrs", L"Top", -1), 240);
  // First step of the second run: the position must come from the stored values, since no move is
  // queued this time.
  inspect([](CToLCRSDlg& dialog) {
    mfc::CRect rect;
    dialog.GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 240);
    // Dragged smaller than the page needs, it keeps its minimum size.
  });
  // 10 by 10 is far below what the controls need. The checks that follow measure the layout that
  // results, not the size asked for.
  step(DialogStep::kSize, 0, {}, 10, 10);
  inspect([](CToLCRSDlg& dialog) {
    mfc::CRect client, list;
    dialog.GetClientRect(&client);
    dialog.list->GetWindowRect(&list);
    // GetWindowRect answers in screen coordinates; they have to be converted before they can be
    // compared with the client area.
    dialog.ScreenToClient(&list);
    EXPECT_EQ(client.right, list.right + 5);
    mfc::CRect transform;
    dialog.transformButton.GetWindowRect(&transform);
    dialog.ScreenToClient(&transform);
    // The same margin of 5 as at the list: the button sits at the lower left corner and has to
    // follow the bottom edge when the size changes.
    EXPECT_EQ(transform.left, 5);
    EXPECT_EQ(transform.bottom, client.bottom - 5);
  });
  step(DialogStep::kMinimize);
  RunLocalCrsDialog(document, true);
  bool drawn = false;
  // The journal holds other entries as well, so it is searched for a line that begins with this
  // text.
  for (const std::wstring& line : mfc::DialogScript::journal()) drawn = drawn || line.rfind(L"icon drawn", 0) == 0;
  EXPECT_TRUE(drawn);
}

TEST_F(LocalCrsDialog, IntoTheLocalSystemAndBack) {
  // The line spans 1500 by 1800 m, a size at which no question about the area gets in the way.
  const acad::AcDbObjectId id = line(3501000, 5540000, 3502500, 5541800);
  step(DialogStep::kTab, 1007, {}, 1);
  step(DialogStep::kType, 1001, L"250");
  // The height has to be left before the click, so that the scale is recomputed from the 250 m
  // typed.
  step(DialogStep::kLeave, 1001);
  step(DialogStep::kClick, 1002);
  RunLocalCrsDialog(document, true);
  EXPECT_NE(printed().find(L"DHDN / 3-degree Gauss-Kruger zone 3 -> Local CRS (lokal)"), std::wstring::npos)
      << printed();
  EXPECT_TRUE(_ModelIsLocalCrs(db));
  const acad::AcGePoint3d local = lineStart(id);
  // The start was at x = 3501000. Around a local origin of 5000 a site of this size stays below
  // 10000, so the line has really moved.
  EXPECT_LT(local.x, 10000.0);
  int code = 0;
  double lat = 0, lon = 0, east = 0, north = 0, height = 0;
  // The parameters must be stored with the drawing, because the way back is computed from them and
  // not from a new proposal.
  data()->GetTransLCrsParams(code, lat, lon, east, north, height);
  EXPECT_EQ(code, 31467);
  EXPECT_EQ(height, 250.0);
  EXPECT_EQ(east, 5000.0);

  // Drops the report of the first run, so that the search below can find only what the second one
  // prints.
  clearPrinted();
  // No field is typed this time: the return has to work from the stored parameters alone.
  step(DialogStep::kClick, 1002);
  RunLocalCrsDialog(document, false);
  EXPECT_NE(printed().find(L"Local CRS (lokal) -> DHDN / 3-degree Gauss-Kruger zone 3"), std::wstring::npos)
      << printed();
  EXPECT_FALSE(_ModelIsLocalCrs(db));
  const acad::AcGePoint3d back = lineStart(id);
  // A thousandth of a metre is allowed, since the coordinates pass through the projection twice.
  EXPECT_NEAR(back.x, 3501000.0, 1e-3);
  EXPECT_NEAR(back.y, 5540000.0, 1e-3);
}

// A line of a module the kernel does not move stays in the project system:
// the drawing is not marked as local, and the operator reads what moved and
// what stayed.
TEST_F(LocalCrsDialog, ADrawingThatPartlyStaysIsNotMarkedLocal) {
  const acad::AcDbObjectId free = line(3501000, 5540000, 3502500, 5541800);
  const acad::AcDbObjectId owned = line(3501100, 5540100, 3501200, 5540200);
  // Gives the second line an owner other than the operator before the dialog runs; the first stays
  // without one and serves as the contrast.
  ASSERT_TRUE(_ObjectOccupyOwner(db, 16, owned, false));
  step(DialogStep::kTab, 1007, {}, 1);
  step(DialogStep::kType, 1001, L"250");
  step(DialogStep::kLeave, 1001);
  step(DialogStep::kClick, 1002);
  RunLocalCrsDialog(document, true);
  EXPECT_FALSE(_ModelIsLocalCrs(db));
  EXPECT_NE(printed().find(L"1 von 2 Elementen transformiert. Elemente anderer Module nicht transformiert: 1."),
            std::wstring::npos)
      << printed();
  // The message of a complete transformation must be absent, or the operator would take the mixed
  // drawing for a local one.
  EXPECT_EQ(printed().find(L"-> Local CRS (lokal)"), std::wstring::npos) << printed();
  EXPECT_LT(lineStart(free).x, 10000.0);
  // Exact comparison: the owned line must not have been touched.
  EXPECT_EQ(lineStart(owned).x, 3501100.0);
}

// The operator's road in cadhost: both commands, with the dialog answered by
// the script, and the stored system surviving a save and an open.
TEST_F(LocalCrsDialog, TheCommandsOnTheOperatorsRoad) {
  // The heights 3 and 4 on the first line and 0 on the second let the end of the test see whether
  // z survives the round trip.
  const std::vector<std::pair<acad::AcGePoint3d, acad::AcGePoint3d>> lines{
      {{3501000, 5540000, 3}, {3503000, 5542000, 4}}, {{3502500, 5540100, 0}, {3501200, 5541900, 0}}};
  for (const auto& [a, b] : lines) qortest::appendToBlock(db, acad::ACDB_MODEL_SPACE, new acad::AcDbLine(a, b));
  qortest::TempFolder folder;
  const std::string plan = folder.file("site-gk3.dwg"), local = folder.file("site-local.dwg"),
                    back = folder.file("site-back.dwg");
  // cadhost is a separate program and sees nothing of this test's memory, so the drawing has to
  // reach it as a file.
  ASSERT_EQ(db->saveAs(win::WideFromUtf8(plan).c_str()), acad::eOk);
  // Dialog lines stand before the command that opens the dialog, because they are queued for it.
  // Running a command a second time must raise an alert, since the drawing is then already in the
  // state asked for. After the save and reopen no height is typed, so the 250,0000 shown must come
  // from the drawing file. The literal is split after \x9F because the e that follows is a
  // hexadecimal digit and would be read as part of the escape.
  const std::string script = "new\nload " + std::string(LOADER_PATH) + "\nqorStart\nopen " + plan +
                             "\n"
                             "dialog choose 1000 \"31467: DHDN / 3-degree Gauss-Kruger zone 3\"\n"
                             "dialog tab 1007 1\n"
                             "dialog type 1001 250\n"
                             "dialog leave 1001\n"
                             "dialog show 1001\n"
                             "dialog click 1002\n"
                             "qorConvertToLCRS\n"
                             // the dialog as the operator sees it: title, buttons, how it ended
                             "expect \"[Transformation ins Local CRS] (schlie\xC3\x9F" "en/transformieren)\"\n"
                             "expect \"dialog edit 1001: '250,0000' enabled visible\"\n"
                             "expect \"DHDN / 3-degree Gauss-Kruger zone 3 -> Local CRS (lokal)\"\n"
                             "expect \"[Transformation ins Local CRS] OK\"\n"
                             "qorConvertToLCRS\n"
                             "expect \"[Meldung] qor: aktuelles Koordinatensystem ist schon Local CRS! (OK)\"\n"
                             "alerts\n"
                             "expect \"alert: qor: aktuelles Koordinatensystem ist schon Local CRS!\"\n"
                             // The kernel asks before a drawing in its local system is saved.
                             "answer yes\nsave " +
                             local + "\nopen " + local +
                             "\n"
                             "dialog show 1001\n"
                             "dialog click 1002\n"
                             "qorConvertFromLCRS\n"
                             "expect \"dialog edit 1001: '250,0000' disabled hidden\"\n"
                             "expect \"Local CRS (lokal) -> DHDN / 3-degree Gauss-Kruger zone 3\"\n"
                             "qorConvertFromLCRS\nalerts\n"
                             "expect \"alert: qor: aktuelles Koordinatensystem ist KEIN Local CRS!\"\n"
                             "save " +
                             back + "\nqorStop\n";
  const qortest::ProgramResult run = gttest::runCadhost(script);
  // Fatal, because the file read below is written at the end of that script.
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;

  // Built without default contents, as readDwgFile requires, and without a document, since the
  // file is only examined here.
  acad::AcDbDatabase saved(false, true);
  ASSERT_EQ(saved.readDwgFile(win::WideFromUtf8(back).c_str()), acad::eOk);
  acad::AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(blocks, saved.blockTableId(), acad::kForRead), acad::eOk);
  acad::AcDbObjectId modelId;
  blocks->getAt(acad::ACDB_MODEL_SPACE, modelId);
  blocks->close();
  acad::AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(model, modelId, acad::kForRead), acad::eOk);
  const auto it = model->newIterator();
  model->close();
  size_t index = 0;
  // The index pairs each entity with its original, which relies on the lines keeping their order
  // through saving, transforming and reopening.
  for (; !it->done(); it->step(), ++index) {
    acad::AcDbLine* entity = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(entity, it->getEntityId(), acad::kForRead), acad::eOk);
    // Stops at a surplus entity before the index runs past the end of the originals.
    ASSERT_LT(index, lines.size());
    EXPECT_LT(entity->startPoint().distanceTo(lines[index].first), 1e-3) << index;
    EXPECT_LT(entity->endPoint().distanceTo(lines[index].second), 1e-3) << index;
    // Exact, unlike the distances above: the conversion must hand z through unchanged instead of
    // computing it anew.
    EXPECT_EQ(entity->startPoint().z, lines[index].first.z);
    entity->close();
  }
  // Catches missing lines, which the loop would not notice because it just ends sooner.
  EXPECT_EQ(index, lines.size());
}

}  // namespace
