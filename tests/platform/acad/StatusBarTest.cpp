// Drawing status bars with their panes, and the progress meter.
#include "platform/acad/StatusBar.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/acad/Documents.h"

namespace {

using namespace acad;

class StatusBars : public ::testing::Test {
 protected:
  void TearDown() override { AcApDocManager::instance().closeAll(); }
};

TEST_F(StatusBars, EachDocumentHasItsBarWithPanes) {
  AcApDocument* first = AcApDocManager::instance().newDocument();
  AcApDocument* second = AcApDocManager::instance().newDocument();
  AcApStatusBar* bar = first->drawingStatusBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(first->drawingStatusBar(), bar);
  EXPECT_NE(second->drawingStatusBar(), bar) << "one bar per drawing";

  AcPane pane, other;
  EXPECT_EQ(bar->Add(&pane), 0);
  EXPECT_EQ(bar->Add(&other, false), 1);
  EXPECT_EQ(bar->updates(), 1) << "only the first add asked for a redraw";
  EXPECT_EQ(bar->Add(&pane), -1) << "a pane in a bar already";
  EXPECT_EQ(second->drawingStatusBar()->Add(&pane), -1);
  EXPECT_EQ(bar->Add(nullptr), -1);
  EXPECT_EQ(bar->GetPane(1), &other);
  EXPECT_EQ(bar->GetPane(2), nullptr);

  EXPECT_TRUE(pane.SetText(L"Import läuft"));
  pane.SetToolTipText(L"Import läuft");
  pane.SetVisible(false);
  pane.Enable(false);
  pane.SetMinWidth(200);
  pane.SetMaxWidth(200);
  EXPECT_EQ(std::wstring(pane.GetText()), L"Import läuft");
  EXPECT_EQ(std::wstring(pane.GetToolTipText()), L"Import läuft");
  EXPECT_FALSE(pane.IsVisible());
  EXPECT_FALSE(pane.IsEnabled());
  EXPECT_EQ(pane.GetMaxWidth(), 200);
  EXPECT_EQ(pane.textChanges(), 1);

  EXPECT_TRUE(bar->Remove(&pane, false));
  EXPECT_FALSE(bar->Remove(&pane)) << "removed already";
  EXPECT_EQ(bar->GetPaneCount(), 1);
  EXPECT_TRUE(bar->ShowStatusBar(false)) << "it was visible";
  EXPECT_FALSE(bar->IsStatusBarVisible());
  EXPECT_FALSE(bar->ShowStatusBar());
  {
    auto shortLived = std::make_unique<AcPane>();
    bar->Add(shortLived.get());
  }
  EXPECT_EQ(bar->GetPaneCount(), 1) << "a deleted pane leaves its bar";
  AcApDocManager::instance().closeDocument(first);
  EXPECT_EQ(second->drawingStatusBar()->Add(&other), 0) << "the bar went with its document and let its panes go";
  second->drawingStatusBar()->Remove(&other);
}

TEST(ProgressMeter, StartPositionsAndRestoreAreRecorded) {
  ProgressMeter::clear();
  EXPECT_EQ(acedSetStatusBarProgressMeterPos(3), -1) << "no meter runs";
  EXPECT_EQ(acedSetStatusBarProgressMeter(L"Import", 0, 10), 0);
  EXPECT_TRUE(ProgressMeter::running());
  EXPECT_EQ(acedSetStatusBarProgressMeterPos(4), 0);
  EXPECT_EQ(ProgressMeter::position(), 4);
  acedRestoreStatusBar();
  EXPECT_FALSE(ProgressMeter::running());
  EXPECT_EQ(acedSetStatusBarProgressMeter(nullptr, 5, 4), -1) << "a range that ends before it starts";
  EXPECT_EQ(acedSetStatusBarProgressMeter(nullptr, 0, 2), 0);
  const auto& events = ProgressMeter::events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, ProgressEvent::kStart);
  EXPECT_EQ(events[0].label, L"Import");
  EXPECT_EQ(events[0].second, 10);
  EXPECT_EQ(events[1].first, 4);
  EXPECT_EQ(events[2].kind, ProgressEvent::kRestore);
  EXPECT_EQ(events[3].label, L"") << "no label";
  ProgressMeter::clear();
}

}  // namespace
