// The status pane, the error output and the notice list as modules reach
// them: repeated notices, the warning sound of every notice, clearing that
// keeps the last notice, and what a handle without drawing gives.
#include <gtest/gtest.h>

#include <string>

#include "api/qorInterface.h"
#include "shell/StatusPane.h"
#include "foundation/qorSound.h"
#include "objects/ObjectModuleFixture.h"
#include "support/KernelShell.h"
#include "support/RecordedSounds.h"

namespace {

using qortest::soundsPlayed;

// gtest owns the registered environment; the variable is there to make the call run before the
// tests.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// The text by the two calls of the size protocol.
template <class Export>
std::string textOf(Export exported, ModelHandle model) {
  const int size = exported(model, nullptr);
  // The filler is neither a terminator nor expected text, so a zero in the last place proves that
  // the export wrote it. The size must be at least 1, since back() on an empty string is
  // undefined. For "\nA\nB" the size is 5, and dropping the terminator leaves 4 characters.
  std::string text(static_cast<std::size_t>(size), '\x7f');
  EXPECT_EQ(exported(model, text.data()), size);
  EXPECT_EQ(text.back(), '\0');
  text.pop_back();
  return text;
}

class StatusExports : public qortest::KernelShell {};

TEST_F(StatusExports, RepeatedNoticesAreDroppedButEachRequestsTheWarning) {
  ModelHandle model = GetBaseModelHandle(document);
  data();
  EXPECT_EQ(NoticeListGet(model, nullptr), 1) << "an empty list";
  NoticeListAdd(model, "A");
  // A notice is dropped when it equals the one before it, so A, A, B leaves two entries. Each
  // entry is preceded by a line break, the first one included.
  NoticeListAdd(model, "A");
  NoticeListAdd(model, "B");
  EXPECT_EQ(textOf(NoticeListGet, model), "\nA\nB");
  EXPECT_EQ(soundsPlayed(), 0) << "the defaults keep warnings apart by 15 s";

  NoticeListClear(model);
  EXPECT_EQ(NoticeListGet(model, nullptr), 1);
  // The last notice is remembered apart from the list. B is still refused although the list is
  // empty, and C, which differs from it, goes in.
  NoticeListAdd(model, "B");
  EXPECT_EQ(NoticeListGet(model, nullptr), 1) << "the last notice outlives the clearing";
  NoticeListAdd(model, "C");
  EXPECT_EQ(textOf(NoticeListGet, model), "\nC");
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(StatusExports, EveryNoticeRequestsTheWarningSound) {
  assignSound(L"QOR_WARN");
  // With a gap of 0 seconds, requests that follow each other at once are all played. The second A
  // stays out of the list but still sounds, which makes three sounds and not two.
  ASSERT_TRUE(_SetSoundTimeWarn(0));
  ModelHandle model = GetBaseModelHandle(document);
  data();
  for (const char* notice : {"A", "A", "B"}) NoticeListAdd(model, notice);
  EXPECT_EQ(soundsPlayed(), 3);
  _SetSoundsEnabled(0);
  // C is a new notice with no gap to wait for, so only the switch can hold its sound back.
  NoticeListAdd(model, "C");
  EXPECT_EQ(soundsPlayed(), 3) << "sounds off";
}

TEST_F(StatusExports, AnEmptyTextHidesThePaneAndTheNextShowsIt) {
  ModelHandle model = GetBaseModelHandle(document);
  qorAcPane* pane = data()->GetStatusPane();
  ASSERT_NE(pane, nullptr);
  StatusMessage(model, "Haltungen werden gezeichnet");
  EXPECT_TRUE(pane->IsVisible());
  EXPECT_EQ(textOf(StatusGetMessage, model), "Haltungen werden gezeichnet");
  StatusMessage(model, "");
  EXPECT_FALSE(pane->IsVisible());
  EXPECT_EQ(StatusGetMessage(model, nullptr), 1);
  // The literal is split because a hex escape takes every hex digit that follows: written in one
  // piece, the e would be read as part of the escape and the value would not fit a char.
  StatusMessage(model,
                "Stra\xdf"
                "e");
  EXPECT_TRUE(pane->IsVisible());
  // The qualified call reads the text through the host's base class, past anything the derived
  // pane declares under the same name.
  EXPECT_EQ(std::wstring(pane->acad::AcPane::GetText().kwszPtr()), L"Stra\u00dfe")
      << "the narrow text is the ANSI code page";
  StatusMessage(model, nullptr);
  EXPECT_FALSE(pane->IsVisible());
}

TEST_F(StatusExports, AHandleWithoutDrawingReadsEmptyAndTracesTheNotice) {
  int stale = 0;
  ModelHandle handle = &stale;
  StatusMessage(handle, "x");
  NoticeListClear(handle);
  // The buffer starts filled so that the zero in front shows a write. Four bytes are enough
  // because an empty text is the terminator alone.
  char buffer[4] = "abc";
  EXPECT_EQ(StatusGetMessage(handle, buffer), 1);
  EXPECT_EQ(NoticeListGet(handle, buffer), 1);
  EXPECT_EQ(buffer[0], '\0');
  // There is no drawing whose list could take the notice, so it is printed instead. The search
  // leaves open what stands before the prefix.
  NoticeListAdd(handle, "Ohne Zeichnung");
  EXPECT_NE(printed().find(L" - qor: Ohne Zeichnung\n"), std::wstring::npos);
}

TEST_F(StatusExports, ErrorMessagesGoToTheCommandLine) {
  // The null text comes first, while nothing has been printed yet, so the empty output shows that
  // it is ignored.
  ErrorMessage(nullptr);
  EXPECT_EQ(printed(), L"");
  ErrorMessage("Haltung fehlt");
  EXPECT_NE(printed().find(L"qor: Haltung fehlt"), std::wstring::npos);
}

}  // namespace
