// Command strings for the host, the cancel of a running command, the command-line
// readers, class names, windows, the quit mark.
#include "shell/HostCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dbopen/AcadOpenObj.h"
#include "datamodel/UsrClass.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostWindows.h"
#include "platform/win/CodePage.h"
#include "platform/win/Window.h"
#include "support/KernelShell.h"

namespace {

using acad::ScriptedInput;

// Registered while static objects are initialised, because GoogleTest has to know an environment
// before it runs the tests. GoogleTest takes ownership, so the object is not deleted here.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class HostCommands : public qortest::KernelShell {
 protected:
  // The base class goes first, since its start may itself leave events behind. Posted commands,
  // window events and scripted input are global, so remains of an earlier test would spoil the
  // counts below.
  void SetUp() override {
    KernelShell::SetUp();
    acad::acadClearPostedCommands();
    win::WindowStation::clearEvents();
    ScriptedInput::instance().clear();
  }
  // Tells whether a message was delivered by sending. One that was merely posted has another kind
  // and does not count.
  static bool sent(win::UINT message) {
    const auto& events = win::WindowStation::events();
    return std::any_of(events.begin(), events.end(), [message](const win::WindowEvent& event) {
      return event.kind == win::WindowEvent::kSent && event.message == message;
    });
  }
};

// A command of the host during which the kernel breaks the command running.
struct BreakingCommand {
  // The command stack takes a plain function without context, so the document reaches run()
  // through this static member. It must be set before the command runs.
  static inline acad::AcApDocument* document = nullptr;
  static void run() { acadRunCommand(document, L"qorBreak", true); }
};

TEST_F(HostCommands, CommandStringsReachTheCommandLine) {
  data();
  // Without a document nothing is queued and the call simply returns.
  acadRunCommand(nullptr, L"LINIE", true);
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), 0u);

  acadRunCommand(document, L"qorRegen", true);
  // The call only puts the text into the queue. The command runs when executeQueuedStrings is
  // called, so output can be checked only after that.
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), 1u);
  EXPECT_TRUE(sent(win::WM_MOUSEMOVE)) << "the drawing view hears a mouse move";
  acad::acDocManagerPtr()->executeQueuedStrings();
  EXPECT_NE(printed().find(L"Command: qorRegen\n"), std::wstring::npos) << "with its line break";

  clearPrinted();
  acadRunCommand(document, L"qorRegen", false);
  acad::acDocManagerPtr()->executeQueuedStrings();
  // The command still runs, but the flag false keeps its text off the command line.
  EXPECT_EQ(printed().find(L"Command:"), std::wstring::npos) << "without echo";

  // Only "qorBreak" spelt so breaks; in another case it is a command text.
  win::WindowStation::clearEvents();
  acadRunCommand(document, L"QORBREAK", true);
  // The upper-case spelling goes into the queue like any other command, and no cancel is posted.
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), 1u);
  acad::acDocManagerPtr()->executeQueuedStrings();
  EXPECT_TRUE(acad::acadPostedCommands().empty());

  // An idle document: nothing, not even a change of focus.
  win::WindowStation::clearEvents();
  acadRunCommand(document, L"qorBreak", true);
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), 0u);
  EXPECT_TRUE(acad::acadPostedCommands().empty());
  // Events were cleared just before, so an empty list proves that the break left the focus alone.
  EXPECT_TRUE(win::WindowStation::events().empty());

  // A refusal is reported with the command.
  clearPrinted();
  // The address of a local int stands for a document the host does not know. The host refuses it
  // with eNoDocument, and the report names both the command and that status.
  int notADocument = 0;
  acadRunCommand(reinterpret_cast<acad::AcApDocument*>(&notADocument), L"qorRegen", true);
  EXPECT_NE(printed().find(L"acadRunCommand: sendStringToExecute qorRegen (eNoDocument)"), std::wstring::npos)
      << win::Utf8FromWide(printed());
}

// A break has an effect only while a command is running. The test therefore registers a command
// whose body asks for the break, and looks at the traces after it has returned.
TEST_F(HostCommands, BreakCancelsTheRunningCommand) {
  data();
  BreakingCommand::document = document;
  acad::AcEdCommandStack* commands = acad::acedRegCmds();
  ASSERT_EQ(commands->addCommand(L"qorTestGroup", L"qorTestLauf", L"qorTestLauf", 0, BreakingCommand::run), acad::eOk);
  EXPECT_EQ(commands->runCommand(L"qorTestLauf"), acad::eOk);
  // The command stack is global, so the group is removed at once and later tests do not find the
  // command.
  commands->removeGroup(L"qorTestGroup");
  ASSERT_EQ(acad::acadPostedCommands().size(), 1u);
  EXPECT_EQ(acad::acadPostedCommands()[0], L"CANCELCMD");
  // The cancel is a posted command and not a queued string: one entry there, none here.
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), 0u);
  const auto& events = win::WindowStation::events();
  ASSERT_FALSE(events.empty());
  // The first event is checked, so the focus has to move before anything else happens to the
  // windows.
  EXPECT_EQ(events.front().kind, win::WindowEvent::kFocus);
  EXPECT_EQ(events.front().window, _GetAppFrameWindow()) << "the frame takes the focus for the cancel";
}

TEST_F(HostCommands, CommandLineReaders) {
  struct Case {
    std::wstring input;
    unsigned long long unsignedValue;
    long long signedValue;
  };
  // The same input is read as unsigned and signed. -42 wraps to 2^64 - 42 when unsigned, and 2^64
  // - 1 is held at the largest signed value, 2^63 - 1. Reading stops at the first character that
  // is no digit, so 77abc gives 77 and abc gives 0.
  const Case cases[] = {
      {L"12345", 12345, 12345},
      {L"-42", 18446744073709551574ull, -42},
      {L"18446744073709551615", 18446744073709551615ull, 9223372036854775807ll},
      {L"77abc", 77, 77},
      {L"abc", 0, 0},
      {L"", 0, 0},
      // 132 characters fit, the terminator included; longer input counts as none.
      {std::wstring(131, L'0') + L"7", 7, 7},
      {std::wstring(140, L'1'), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Utf8FromWide(c.input));
    // Each reader takes one entry from the script, so the input is pushed again before the second
    // one.
    ScriptedInput::instance().push(ScriptedInput::Kind::kValue, c.input);
    EXPECT_EQ(_ReadUInt64FromCommandLine(), c.unsignedValue);
    ScriptedInput::instance().push(ScriptedInput::Kind::kValue, c.input);
    EXPECT_EQ(_ReadInt64FromCommandLine(), c.signedValue);
  }
  ScriptedInput::instance().push(ScriptedInput::Kind::kCancel);
  // A cancel gives 0, the same as an input of 0 or of text without digits. Callers cannot tell
  // these apart.
  EXPECT_EQ(_ReadInt64FromCommandLine(), 0);

  const acad::AcDbObjectId layer = document->database()->layerZero();
  // An object id is typed as the decimal number that asOldId gives, and the reader turns it back
  // into the same id.
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, std::to_wstring(layer.asOldId()));
  EXPECT_EQ(_ReadIdFromCommandLine(), layer);
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"kein");
  // Text without digits ends as the null id and not as an error.
  EXPECT_TRUE(_ReadIdFromCommandLine().isNull());

  // A blank ends the text.
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"Zeichnung Süd");
  EXPECT_EQ(_ReadStringFromCommandLine(), L"Zeichnung");
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, std::wstring(1023, L'x'));
  // 1023 characters is the longest text that comes through whole. One more gives an empty string,
  // not a shortened one.
  EXPECT_EQ(_ReadStringFromCommandLine().GetLength(), 1023);
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, std::wstring(1024, L'x'));
  EXPECT_EQ(_ReadStringFromCommandLine(), L"");
}

TEST_F(HostCommands, ClassNames) {
  EXPECT_EQ(_GetClassDxfName(L"AcDbLine"), L"LINE");
  EXPECT_EQ(_GetClassDxfName(L"acdbline"), L"") << "the name is compared exactly";
  EXPECT_EQ(_GetClassDxfName(L"qorVar"), L"QORVAR");
  EXPECT_EQ(_GetClassDxfName(L"AcDbNothing"), L"");

  acad::AcDbDatabase* db = document->database();
  // A null id is accepted and gives an empty name, so callers need no check of their own.
  EXPECT_EQ(_GetObjectDxfName(acad::AcDbObjectId::kNull), L"");
  EXPECT_EQ(_GetObjectDxfName(db->layerZero()), L"LAYER");
  // An object a caller holds open for write is shared, not refused.
  TAcadOpenObj* held = _OpenAcDbObject(db, db->layerZero(), acad::kForWrite, L"test");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(_GetObjectDxfName(db->layerZero()), L"LAYER");
  _CloseAcDbObject(&held, false, L"test");

  EXPECT_EQ(_GetCivilClassName(cCivilCogoPointClass), L"AeccDbCogoPoint");
  EXPECT_EQ(_GetCivilClassName(cCivilFaceClass), L"AeccDbFace");
  // A number that is neither a known class constant nor the id of a matching class falls back to
  // qorClass.
  EXPECT_EQ(_GetCivilClassName(0), L"qorClass");
  struct Case {
    const wchar_t* className;
    const wchar_t* civilName;
  };
  // The whole class name decides. Schachtdeckel begins with Schacht and still gives the fallback,
  // and so does Schacht under qorMod02.
  const Case cases[] = {
      {L"CLS_qorMod01_Schacht", L"AeccDbStructure"},
      {L"CLS_qorMod01_Anschluss-Schacht", L"AeccDbStructure"},
      {L"CLS_qorMod01_Haltung", L"AeccDbPipe"},
      {L"CLS_qorMod01_Anschluss-Leitung", L"AeccDbPipe"},
      {L"CLS_qorMod01_Schachtdeckel", L"qorClass"},
      {L"CLS_qorMod02_Schacht", L"qorClass"},
  };
  for (const Case& c : cases) {
    // The class is created in the drawing first, because the lookup gets only the number of its id
    // and has to find the name from that.
    const acad::AcDbObjectId classId = _UsrClassCreate(db, c.className, nullptr, 0);
    ASSERT_FALSE(classId.isNull()) << c.className;
    EXPECT_EQ(_GetCivilClassName(static_cast<std::uint64_t>(classId.asOldId())), c.civilName) << c.className;
  }
}

TEST_F(HostCommands, WindowsFocusAndTheQuitMark) {
  const win::HWND frame = acad::acedGetApplicationFrame()->m_hWnd;
  EXPECT_EQ(_GetAppFrameWindow(), frame);
  EXPECT_EQ(_GetMainWindowHandle(), acad::AcUiMainWindow()->m_hWnd);

  // The main window is sent the focus message; another window takes the focus.
  win::WindowStation::clearEvents();
  EXPECT_EQ(_SetWindowFocus(_GetMainWindowHandle()), win::TRUE);
  // Exactly one event, and a posted one: the main window gets the message later through its queue,
  // and the call reports TRUE rather than an earlier focus.
  ASSERT_EQ(win::WindowStation::events().size(), 1u);
  EXPECT_EQ(win::WindowStation::events()[0].kind, win::WindowEvent::kPosted);
  EXPECT_EQ(win::WindowStation::events()[0].message, win::WM_SETFOCUS);
  const win::HWND palette = win::WindowStation::create(L"palette");
  // The frame gets the focus first so that the window the next call should return is known.
  win::SetFocus(frame);
  // For any other window the result is the handle that had the focus before, passed back as an
  // integer.
  EXPECT_EQ(_SetWindowFocus(palette), reinterpret_cast<std::intptr_t>(frame));
  EXPECT_EQ(win::GetFocus(), palette);
  // Windows live in the global station, so the palette is removed before the next test.
  win::WindowStation::destroy(palette);

  EXPECT_FALSE(_IsQuitting());
  _SetQuitting(true);
  EXPECT_TRUE(_IsQuitting());
  // The mark takes no document and holds for the whole process. It is set back so that later tests
  // do not run as if the host were closing.
  _SetQuitting(false);
  EXPECT_FALSE(_IsQuitting());
}

}  // namespace
