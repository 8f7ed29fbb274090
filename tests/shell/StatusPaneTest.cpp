// The status pane of a document, its text and the progress meter labelled
// with it, and the display updates of the update bracket.
#include "shell/StatusPane.h"

#include <gtest/gtest.h>

#include "foundation/qorSound.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/HostServices.h"
#include "support/KernelShell.h"

namespace {

using acad::ProgressEvent;
using acad::ProgressMeter;

// Status texts, progress calls and display updates are sent through the shell, and the tests
// compare what the host side recorded: pane changes, meter events, sounds and regenerations. A
// document's pane comes into being with its data, so tests ask for data() first where they need
// one. The recorders are shared by all tests and accumulate, which is why they are cleared in
// set-up and expected counts build on the steps before them.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class StatusPane : public qortest::KernelShell {
 protected:
  // The base clears neither the meter nor the display records. Clearing after it also drops
  // whatever making the document recorded.
  void SetUp() override {
    KernelShell::SetUp();
    ProgressMeter::clear();
    acad::DisplayRecord::clear();
  }
  acad::AcApStatusBar* bar() { return document->drawingStatusBar(); }
};

TEST_F(StatusPane, EveryDocumentsDataHasAPaneInItsStatusBar) {
  qorAcPane* pane = data()->GetStatusPane();
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(bar()->GetPaneCount(), 1);
  EXPECT_EQ(bar()->GetPane(0), pane);
  EXPECT_FALSE(pane->IsEnabled());
  EXPECT_FALSE(pane->IsVisible());
  EXPECT_EQ(pane->GetMinWidth(), 200);
  EXPECT_EQ(pane->GetMaxWidth(), 200);
  EXPECT_EQ(pane->textChanges(), 0);

  // Once in a bar the pane cannot be added again; out of it, not removed.
  EXPECT_FALSE(AcApStatusBar_Add(document, pane));
  EXPECT_NE(printed().find(L"AcApStatusBar_Add: error adding pane"), std::wstring::npos);
  qorAcPane loose;
  EXPECT_FALSE(AcApStatusBar_Remove(document, &loose));
  EXPECT_NE(printed().find(L"AcApStatusBar_Remove: error removing pane"), std::wstring::npos);
  EXPECT_FALSE(AcApStatusBar_Remove(nullptr, &loose));

  // Releasing both takes the pane out of the bar and makes the data forget it, so the text
  // functions below must cope with a null pane.
  data()->ReleaseStatusPane();
  EXPECT_EQ(bar()->GetPaneCount(), 0);
  EXPECT_EQ(data()->GetStatusPane(), nullptr);
  _SetStatusText(document, L"ohne Fenster");
  EXPECT_EQ(_GetStatusText(document), L"") << "no pane, no text";
}

TEST_F(StatusPane, ANewTextChangesTheHostOnceAndAnEmptyOneHidesThePane) {
  qorAcPane* pane = data()->GetStatusPane();
  struct Case {
    const wchar_t* text;
    int changes;  // of the host pane's text so far
    bool visible;
  };
  // The rows run in sequence on one pane, each starting from the text the previous row left. The
  // first finds the text already empty and changes nothing; the repeated "Import" stays at 1;
  // clearing counts as a change, giving 2; and "import" after "Import" raises 3 to 4, because the
  // comparison heeds case.
  const Case cases[] = {
      {L"", 0, false},         {L"Import", 1, true}, {L"Import", 1, true}, {L"", 2, false},
      {L"Import", 3, true},    {L"import", 4, true},
  };
  int updates = bar()->updates();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    _SetStatusText(document, c.text);
    EXPECT_EQ(pane->textChanges(), c.changes);
    EXPECT_EQ(pane->IsVisible(), c.visible);
    // The qualified call bypasses the derived pane and reads the host's own text, which the tool
    // tip has to match.
    EXPECT_EQ(std::wstring(pane->GetToolTipText()), std::wstring(pane->AcPane::GetText()));
    EXPECT_EQ(bar()->updates(), ++updates) << "the bar is asked to update every time";
  }
  // Relies on the last row having left "import" in the pane.
  EXPECT_EQ(pane->SetText(L"import"), 0) << "an unchanged text";
  EXPECT_NE(pane->SetText(L"Export"), 0);

  // What the host pane shows, not the copy kept.
  pane->AcPane::SetText(L"vom Host");
  EXPECT_EQ(_GetStatusText(document), L"vom Host");
  EXPECT_EQ(_GetStatusText(nullptr), L"");
  _SetStatusText(nullptr, L"nirgends");
}

TEST_F(StatusPane, TheProgressMeterTakesThePaneTextAsItsLabel) {
  _SetStatusText(document, L"Import");
  _ProgressStart(document, 10);
  _ProgressSetPos(document, 3);
  _ProgressUpdate(document, 7);
  _ProgressEnd(document);
  _SetStatusText(document, L"");
  _ProgressStart(document, 5);
  _ProgressEnd(document);
  _ProgressStart(nullptr, 5);
  _ProgressSetPos(nullptr, 1);
  _ProgressEnd(nullptr);

  const std::vector<ProgressEvent>& events = ProgressMeter::events();
  // The first run gives start, two positions and restore, the second start and restore: 4 + 2 = 6.
  // The calls with a null document add none. The test stops here on a mismatch because the events
  // are indexed below.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].kind, ProgressEvent::kStart);
  EXPECT_EQ(events[0].label, L"Import");
  EXPECT_EQ(events[0].first, 0);
  EXPECT_EQ(events[0].second, 10);
  EXPECT_EQ(events[1].kind, ProgressEvent::kPosition);
  EXPECT_EQ(events[1].first, 3);
  EXPECT_EQ(events[2].first, 7);
  EXPECT_EQ(events[3].kind, ProgressEvent::kRestore);
  EXPECT_EQ(events[4].kind, ProgressEvent::kStart);
  EXPECT_EQ(events[4].label, L"") << "no label for an empty text";
  EXPECT_EQ(events[5].kind, ProgressEvent::kRestore);
  EXPECT_FALSE(ProgressMeter::running());
}

TEST_F(StatusPane, OnlyTheOutermostProgressEndsWithTheDoneSound) {
  assignSound(L"QOR_DONE");
  ASSERT_TRUE(_SetSoundTimeDone(0));
  // Two starts nest to depth two. The first end returns to one and stays silent; the second
  // reaches zero and plays the sound.
  _ProgressStart(document, 2);
  _ProgressStart(document, 1);
  _ProgressEnd(document);
  EXPECT_TRUE(win::Recorder::events().empty());
  _ProgressEnd(document);
  ASSERT_EQ(win::Recorder::events().size(), 1u);
  EXPECT_EQ(win::Recorder::events()[0].kind, win::Recorded::kSound);
}

TEST_F(StatusPane, ARegenerationAskedInsideAnUpdateBracketHappensOnceAtItsEnd) {
  CDocData* docData = data();
  docData->UpdateDisplay(true, L"test");
  EXPECT_EQ(acad::DisplayRecord::regens(), 1) << "outside a bracket at once";
  acad::DisplayRecord::clear();
  // Two brackets are opened, so the first EndUpdate closes just the inner one. Both requests
  // inside update the display at once, giving 2, but their regenerations merge into a single one
  // that waits for the outer end.
  ASSERT_TRUE(docData->BeginUpdate());
  docData->BeginUpdate();
  docData->UpdateDisplay(true, L"test");
  docData->UpdateDisplay(true, L"test");
  docData->EndUpdate();
  EXPECT_EQ(acad::DisplayRecord::regens(), 0);
  EXPECT_EQ(acad::DisplayRecord::updates(), 2);
  EXPECT_TRUE(docData->EndUpdate());
  EXPECT_EQ(acad::DisplayRecord::regens(), 1);
  EXPECT_EQ(acad::DisplayRecord::updates(), 3) << "the end updates the display once more";
  // An empty bracket shows that the pending request was cleared when it was carried out; otherwise
  // the count would rise to 2.
  docData->BeginUpdate();
  docData->EndUpdate();
  EXPECT_EQ(acad::DisplayRecord::regens(), 1) << "nothing pending any more";
}

TEST_F(StatusPane, TheKernelsUnloadTakesThePanesOutOfTheStatusBars) {
  acad::AcApDocument* other = acad::acDocManagerPtr()->newDocument();
  // Called for its side effect: the data, and with it the pane, is made on first request. The next
  // line does the same for the other document.
  data();
  qorDataManager::GetDocData(other);
  ASSERT_EQ(other->drawingStatusBar()->GetPaneCount(), 1);
  // The manager goes while both documents are still open, so their bars can be inspected
  // afterwards. The reset in TearDown then finds an empty pointer and does nothing.
  manager.reset();
  EXPECT_EQ(bar()->GetPaneCount(), 0);
  EXPECT_EQ(other->drawingStatusBar()->GetPaneCount(), 0);
}

// Whether the document counts as busy while a command of its own runs.
struct BusyProbe {
  // The command is registered as a plain function without a context argument, so the document and
  // the result pass through static members. The document must be set before the command runs.
  static inline acad::AcApDocument* document = nullptr;
  static inline bool busy = false;
  static void run() { busy = qorDataManager::IsDocumentBusy(document); }
};

TEST_F(StatusPane, ADocumentIsBusyWhileACommandRuns) {
  data();
  EXPECT_FALSE(qorDataManager::IsDocumentBusy(document));
  BusyProbe::document = document;
  acad::AcEdCommandStack* commands = acad::acedRegCmds();
  ASSERT_EQ(commands->addCommand(L"qorTestGroup", L"qorTestBusy", L"qorTestBusy", 0, BusyProbe::run), acad::eOk);
  commands->runCommand(L"qorTestBusy");
  // The command stack outlives the test, so the group is removed to keep the command from
  // lingering into later ones.
  commands->removeGroup(L"qorTestGroup");
  EXPECT_TRUE(BusyProbe::busy);
  EXPECT_FALSE(qorDataManager::IsDocumentInJig(document)) << "no jig drags";
}

}  // namespace
