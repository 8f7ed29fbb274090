/*
 * Checks where messages end up and how their text is built. Errors go to a registered document
 * output or, when there is none or it declines, to the command line, and a sound follows either
 * way unless sounds are off. System, call and host errors add a code or an error name to the text,
 * traces add the time and stay silent, and exceptions caught by the guard functions are shown as
 * alerts. The recorders read here are shared by the whole process, so the fixture empties them
 * before each test.
 */
#include "foundation/qorMessage.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "foundation/qorRegSettings.h"
#include "foundation/qorSound.h"
#include "platform/acad/Alert.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/win/CodePage.h"
#include "platform/win/ErrorText.h"
#include "platform/win/Sound.h"
#include "support/TempFolder.h"

namespace {

using acad::AlertBox;
using acad::CommandLine;
using win::Recorder;

class Messages : public testing::Test {
 protected:
  void SetUp() override {
    _RegSettingsInit();
    _SetSoundTimeError(0);  // every error sound plays at once
    CommandLine::instance().clearTranscript();
    Recorder::clear();
    AlertBox::clear();
  }
  void TearDown() override {
    // The output is kept as a pointer to an object local to a test; left in place, it would dangle
    // once that test has ended.
    _SetDocumentErrorOutput(nullptr);
    _RegSettingsExit();
  }
  // Message boxes are recorded as events too, so this equals the number of sounds only where no
  // box was shown.
  static size_t beeps() { return Recorder::events().size(); }
  // As a member it is constructed before SetUp and destroyed after TearDown, so the settings are
  // opened and closed while it exists.
  qortest::TempRegistry registry;
};

// Takes the place of the document's event list. Returning false tells the caller that the text was
// not taken, and the caller then turns to the command line.
struct Bridge : qorDocumentErrorOutput {
  bool reaches = true;
  std::vector<std::wstring> errors;
  bool PutError(const qorString& text) override {
    if (reaches) errors.push_back(text.GetWideText());
    return reaches;
  }
};

TEST_F(Messages, ErrorsGoToTheDocumentOrTheCommandLineAndSound) {
  _PrintMessage(L"_Fn: failed");
  EXPECT_EQ(CommandLine::instance().transcript(), L"\n qor: _Fn: failed");
  EXPECT_EQ(beeps(), 1u);

  Bridge bridge;
  _SetDocumentErrorOutput(&bridge);
  _PrintMessage(L"into the event list");
  EXPECT_EQ(bridge.errors, std::vector<std::wstring>{L"into the event list"});
  EXPECT_EQ(beeps(), 2u) << "the sound follows also when the event list took the text";
  bridge.reaches = false;
  _PrintMessage(L"no state");
  EXPECT_EQ(CommandLine::instance().transcript(), L"\n qor: _Fn: failed\n qor: no state");

  _SetSoundsEnabled(0);
  _PrintMessage(L"quiet");
  // The declined message before made the third sound; this one adds none.
  EXPECT_EQ(beeps(), 3u);
}

TEST_F(Messages, SystemAndCallErrors) {
  // The last argument chooses the command line (false) or a message box (true). The system's text
  // already ends with a line break, which is kept.
  _PrintSystemError(L"_ReadInstallPath", 2, false);
  EXPECT_EQ(CommandLine::instance().transcript(),
            L"\n qor: _ReadInstallPath\n error 2: Das System kann die angegebene Datei nicht finden.\r\n");
  CommandLine::instance().clearTranscript();
  _PrintSystemError(L"nothing", 987654, false);
  EXPECT_EQ(CommandLine::instance().transcript(), L"") << "no text for the code: nothing";
  // _PrintLastError takes its code from here, so no other call that could change it may come in
  // between.
  win::SetLastError(5);
  _PrintLastError(L"_GetFileDate", true);
  ASSERT_FALSE(Recorder::events().empty());
  EXPECT_EQ(Recorder::events().back().text, L"_GetFileDate\n error 5: Zugriff verweigert\r\n");
  EXPECT_EQ(CommandLine::instance().transcript(), L"") << "the box instead of the command line";

  // With a last error of 0 the call's own result is printed. A nonzero one, 87 further down, takes
  // precedence, and -5001 no longer appears in the text.
  win::SetLastError(0);
  _PrintCallError(-5001, L"acedSSGet(CP)");
  EXPECT_EQ(CommandLine::instance().transcript(), L"\n qor: acedSSGet(CP): error -5001");
  CommandLine::instance().clearTranscript();
  win::SetLastError(87);
  _PrintCallError(-5001, L"acedSSGet(WP)");
  EXPECT_EQ(CommandLine::instance().transcript(), L"\n qor: acedSSGet(WP): error 87: Falscher Parameter.\r\n");
}

TEST_F(Messages, HostErrorsWithAndWithoutAnObject) {
  _PrintAcadError(L"_Fn: unable to open", nullptr, acad::eOk);
  EXPECT_EQ(CommandLine::instance().transcript(), L"");
  EXPECT_EQ(beeps(), 0u) << "eOk is no error";
  _PrintAcadError(L"_Fn: unable to open", nullptr, acad::eKeyNotFound);
  EXPECT_EQ(CommandLine::instance().transcript(), L"\n qor: _Fn: unable to open (eKeyNotFound)");
  CommandLine::instance().clearTranscript();
  acad::AcDbDatabase database;
  // Once added, the dictionary belongs to the database: it is closed at the end and not deleted,
  // and it stays open until then so that its handle can be read.
  auto* dictionary = new acad::AcDbDictionary;
  acad::AcDbObjectId id;
  ASSERT_EQ(database.addAcDbObject(id, dictionary), acad::eOk);
  const qorString handle = _GetObjectHandleString(dictionary);
  EXPECT_FALSE(handle.IsEmpty());
  EXPECT_EQ(handle, _GetHandleString(id.handle()));
  // The object's handle is placed between the text and the error name.
  _PrintAcadError(L"_Fn: unable to open", dictionary, acad::eWasErased);
  EXPECT_EQ(CommandLine::instance().transcript(),
            L"\n qor: _Fn: unable to open " + handle.GetWideText() + L" (eWasErased)");
  dictionary->close();
  EXPECT_EQ(_GetObjectHandleString(nullptr), L"");
}

TEST_F(Messages, TracesCarryTheLocalTime) {
  EXPECT_EQ(_FormatTraceStamp(9, 5, 7), L"09:05:07 - ");
  _PrintTrace(L"Notiz");
  const std::wstring line = CommandLine::instance().transcript();
  // The time comes from the clock, so only its shape can be checked. Unlike an error, a trace ends
  // with a line break.
  EXPECT_TRUE(std::regex_match(line, std::wregex(L"\n \\d\\d:\\d\\d:\\d\\d - qor: Notiz\n"))) << line;
  EXPECT_EQ(beeps(), 0u);
}

TEST_F(Messages, ExceptionReportsAsAlerts) {
  struct Case {
    // A lambda without captures converts to this pointer, which lets each row throw a type of its
    // own.
    void (*thrower)();
    const wchar_t* shown;
  };
  // The thrown type decides where the text comes from. A char pointer is shown as it stands, an
  // MFC exception thrown by pointer supplies its message, and one without a message leaves out the
  // colon and the second line. The text of what() is converted from the ANSI code page, and the
  // int ends as "unknown reason".
  const Case cases[] = {
      {[] { throw "Text"; }, L"qor: Exception in (LayerGetColor): \nText"},
      {[] { throw new mfc::CSimpleException(L"MFC-Fehler"); }, L"qor: Exception in (LayerGetColor): \nMFC-Fehler"},
      {[] { throw new mfc::CException; }, L"qor: Exception in (LayerGetColor)"},
      {[] { throw std::runtime_error(win::AnsiFromWide(L"Grüße")); }, L"qor: Exception in (LayerGetColor): \nGrüße"},
      {[] { throw 42; }, L"qor: Exception in (LayerGetColor): \nunknown reason"},
  };
  for (const auto& c : cases) {
    AlertBox::clear();
    // False means that the body threw; a body that runs through gives true.
    EXPECT_FALSE(_RunGuarded(L"LayerGetColor", c.thrower));
    ASSERT_EQ(AlertBox::shown().size(), 1u);
    EXPECT_EQ(AlertBox::shown()[0], c.shown);
  }
  AlertBox::clear();
  EXPECT_TRUE(_RunGuarded(L"Fine", [] {}));
  EXPECT_FALSE(
      _RunGuardedIn(L"NAS::NasDbAdapt::getIntersectingObjectsWith", L"Flurstück", [] { throw std::logic_error("x"); }));
  EXPECT_EQ(AlertBox::shown(), std::vector<std::wstring>{
                                   L"qor: Exception in (NAS::NasDbAdapt::getIntersectingObjectsWith) Flurstück: \nx"});
  // The prepared answer serves one alert only: the first call is cancelled, the next gets the
  // default answer again.
  AlertBox::answer(acad::RTCAN);
  EXPECT_FALSE(_Alert(L"x"));
  EXPECT_TRUE(_Alert(L"y"));
}

}  // namespace
