// Documents: reactor event orders, nested locks and their refusal, the
// modeless-operation notices and saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/acad/CommandStack.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"

namespace {

using namespace acad;

// Records every document event as "event name(file name)".
struct EventLog : AcApDocManagerReactor, AcEditorReactor {
  std::vector<std::wstring> events;
  void note(const wchar_t* event, const AcApDocument* document) {
    events.push_back(std::wstring(event) + L"(" + (document ? document->fileName() : L"") + L")");
  }
  void documentCreated(AcApDocument* d) override { note(L"created", d); }
  void documentToBeDestroyed(AcApDocument* d) override { note(L"toBeDestroyed", d); }
  void documentDestroyed(const wchar_t* fileName) override {
    events.push_back(std::wstring(L"destroyed(") + fileName + L")");
  }
  void documentBecameCurrent(AcApDocument* d) override { note(L"becameCurrent", d); }
  void documentToBeActivated(AcApDocument* d) override { note(L"toBeActivated", d); }
  void documentToBeDeactivated(AcApDocument* d) override { note(L"toBeDeactivated", d); }
  void documentActivated(AcApDocument* d) override { note(L"activated", d); }
  void modelessOperationWillStart(const wchar_t* context) override {
    events.push_back(std::wstring(L"modelessStart(") + context + L")");
  }
  void modelessOperationEnded(const wchar_t* context) override {
    events.push_back(std::wstring(L"modelessEnd(") + context + L")");
  }
  void beginSave(AcDbDatabase*, const wchar_t* name) override {
    events.push_back(std::wstring(L"beginSave(") + name + L")");
    if (refuseSave) veto();
  }
  void saveComplete(AcDbDatabase*, const wchar_t* name) override {
    events.push_back(std::wstring(L"saveComplete(") + name + L")");
  }
  bool refuseSave = false;
};

class Documents : public ::testing::Test {
 protected:
  void SetUp() override {
    manager.addReactor(&log);
    acedEditor()->addReactor(&log);
  }
  void TearDown() override {
    manager.closeAll();
    manager.removeReactor(&log);
    acedEditor()->removeReactor(&log);
  }
  std::vector<std::wstring> take() { return std::exchange(log.events, {}); }

  AcApDocManager& manager = AcApDocManager::instance();
  EventLog log;
};

TEST_F(Documents, EventsOfCreationActivationAndDestruction) {
  AcApDocument* first = manager.newDocument();
  const std::wstring a = first->fileName();
  EXPECT_EQ(take(), (std::vector<std::wstring>{L"created(" + a + L")", L"toBeActivated(" + a + L")",
                                               L"becameCurrent(" + a + L")", L"activated(" + a + L")"}));
  AcApDocument* second = manager.newDocument();
  const std::wstring b = second->fileName();
  EXPECT_NE(a, b);
  EXPECT_EQ(take(), (std::vector<std::wstring>{L"created(" + b + L")", L"toBeDeactivated(" + a + L")",
                                               L"toBeActivated(" + b + L")", L"becameCurrent(" + b + L")",
                                               L"activated(" + b + L")"}));
  EXPECT_EQ(manager.mdiActiveDocument(), second);
  EXPECT_EQ(manager.curDocument(), second);
  EXPECT_EQ(manager.document(first->database()), first);
  EXPECT_EQ(manager.documents(), (std::vector<AcApDocument*>{first, second}));
  EXPECT_EQ(acdbHostApplicationServicesWorkingDatabase(), second->database());

  ASSERT_EQ(manager.activateDocument(first), eOk);
  EXPECT_EQ(take(), (std::vector<std::wstring>{L"toBeDeactivated(" + b + L")", L"toBeActivated(" + a + L")",
                                               L"becameCurrent(" + a + L")", L"activated(" + a + L")"}));
  ASSERT_EQ(manager.activateDocument(first), eOk);
  EXPECT_TRUE(take().empty()) << "activating the active document tells nobody";

  ASSERT_EQ(manager.setCurDocument(second), eOk);
  EXPECT_EQ(take(), std::vector<std::wstring>{L"becameCurrent(" + b + L")"});
  EXPECT_EQ(manager.mdiActiveDocument(), first);

  ASSERT_EQ(manager.closeDocument(first), eOk);
  EXPECT_EQ(take(), (std::vector<std::wstring>{L"toBeDestroyed(" + a + L")", L"destroyed(" + a + L")",
                                               L"toBeActivated(" + b + L")", L"becameCurrent(" + b + L")",
                                               L"activated(" + b + L")"}));
  EXPECT_EQ(manager.closeDocument(first), eNoDocument);
  EXPECT_EQ(manager.documentCount(), 1);
}

TEST_F(Documents, LocksNestAndTheHostsCommandLockCountsApart) {
  AcApDocument* document = manager.newDocument();
  EXPECT_EQ(document->lockMode(true), kNotLocked);
  ASSERT_EQ(manager.lockDocument(document, kWrite, L"qorCommand", L"qorCommand"), eOk);
  ASSERT_EQ(manager.lockDocument(document, kRead), eOk);
  EXPECT_EQ(document->lockMode(true), kRead);
  EXPECT_EQ(document->myLockMode(), kRead);
  EXPECT_EQ(document->lockMode(false), kNotLocked) << "only the application's own locks";
  EXPECT_EQ(manager.unlockDocument(document), eOk);
  EXPECT_EQ(document->lockMode(true), kWrite);
  EXPECT_EQ(document->lockGlobalCommand(), L"qorCommand");
  EXPECT_EQ(manager.unlockDocument(document), eOk);
  EXPECT_EQ(manager.unlockDocument(document), eNotApplicable);
  EXPECT_EQ(document->lockMode(true), kNotLocked);

  EXPECT_EQ(manager.lockDocument(nullptr), eNoDocument);
  EXPECT_EQ(manager.lockDocument(document, kNone), eInvalidInput);
  EXPECT_STREQ(acadErrorStatusText(eLockConflict), L"eLockConflict");

  EXPECT_TRUE(acedSendModelessOperationStart(L"qorCommand"));
  EXPECT_TRUE(acedSendModelessOperationEnded(L"qorCommand"));
  const auto events = take();
  EXPECT_EQ(std::vector<std::wstring>(events.end() - 2, events.end()),
            (std::vector<std::wstring>{L"modelessStart(qorCommand)", L"modelessEnd(qorCommand)"}));
}

TEST_F(Documents, SavingTellsTheEditorAndMayBeVetoed) {
  const std::wstring path =
      (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "doc.qdwg")).wstring();
  AcApDocument* document = manager.newDocument();
  take();
  log.refuseSave = true;
  EXPECT_EQ(manager.saveDocument(document, path.c_str()), eInvalidInput);
  EXPECT_FALSE(std::filesystem::exists(path));
  log.refuseSave = false;
  ASSERT_EQ(manager.saveDocument(document, path.c_str()), eOk);
  EXPECT_EQ(document->fileName(), path);
  EXPECT_EQ(take(), (std::vector<std::wstring>{L"beginSave(" + path + L")", L"beginSave(" + path + L")",
                                               L"saveComplete(" + path + L")"}));
  AcApDocument* reopened = manager.openDocument(path.c_str(), true);
  ASSERT_NE(reopened, nullptr) << std::string(manager.lastError().begin(), manager.lastError().end());
  EXPECT_TRUE(reopened->isReadOnly());
  EXPECT_EQ(manager.saveDocument(reopened), eFileAccessErr);
  EXPECT_EQ(manager.openDocument(L"/no/such.qdwg"), nullptr);
  EXPECT_NE(manager.lastError().find(L"eFileNotFound"), std::wstring::npos);
  std::filesystem::remove(path);
}

// What a command sees of its own document while it runs.
struct InsideCommand {
  static inline ErrorStatus lock = eOk, close = eOk;
  static inline DocLockMode mode = kNone;
  static inline bool closeOwn = false;
  static inline int openWhileRunning = 0;
  static void run() {
    AcApDocManager& manager = AcApDocManager::instance();
    AcApDocument* document = manager.curDocument();
    mode = document->lockMode(false);
    lock = manager.lockDocument(document, kWrite, L"qorCommand", L"qorCommand");
    if (lock == eOk) manager.unlockDocument(document);
    if (closeOwn) close = manager.closeDocument(document);
    openWhileRunning = manager.documentCount();
  }
};

// While a command runs its document is busy: an exclusive command lock
// refuses the application's lock as well, an ordinary one admits it; the
// command that closes its own document has it closed once it returned.
TEST_F(Documents, CommandLocksRefuseClosingAndExclusiveOnesLocking) {
  struct Case {
    const wchar_t* command;
    int flags;
    DocLockMode mode;
    ErrorStatus lock;
  };
  const Case cases[] = {
      {L"QORWRITE", ACRX_CMD_MODAL, kWrite, eOk},
      {L"QOREXCLUSIVE", ACRX_CMD_DOCEXCLUSIVELOCK, kXWrite, eLockConflict},
  };
  AcApDocument* document = manager.newDocument();
  InsideCommand::closeOwn = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.command)));
    ASSERT_EQ(acedRegCmds()->addCommand(L"QOR_TEST", c.command, c.command, c.flags, &InsideCommand::run), eOk);
    ASSERT_EQ(acedRegCmds()->runCommand(c.command), eOk);
    EXPECT_EQ(InsideCommand::mode, c.mode);
    EXPECT_EQ(InsideCommand::lock, c.lock);
    EXPECT_EQ(manager.documentCount(), 1);
    EXPECT_EQ(document->lockMode(true), kNotLocked) << "the command's lock ends with it";
  }
  // A command that closes its own document: the close waits for its return.
  InsideCommand::closeOwn = true;
  ASSERT_EQ(acedRegCmds()->runCommand(L"QORWRITE"), eOk);
  EXPECT_EQ(InsideCommand::close, eOk);
  EXPECT_EQ(InsideCommand::openWhileRunning, 1) << "the close waits for the command";
  EXPECT_EQ(manager.documentCount(), 0);
  InsideCommand::closeOwn = false;
  acedRegCmds()->removeGroup(L"QOR_TEST");
  document = manager.newDocument();
  ASSERT_EQ(manager.lockDocument(document, kXWrite), eOk);
  EXPECT_EQ(manager.lockDocument(document, kWrite), eOk) << "the application's own exclusive lock admits it";
  manager.unlockDocument(document);
  manager.unlockDocument(document);
  EXPECT_EQ(manager.closeDocument(document), eOk) << "idle again";
}

// DBMOD shows the working drawing's modification flags; a save clears them.
TEST_F(Documents, DbmodOfTheWorkingDrawing) {
  auto dbmod = [] {
    resbuf value{};
    EXPECT_EQ(acedGetVar(L"DBMOD", &value), RTNORM);
    return value.resval.rint;
  };
  AcApDocument* first = manager.newDocument();
  EXPECT_EQ(dbmod(), 0);
  acdbSetDbmod(first->database(), 1);
  EXPECT_EQ(dbmod(), 1);
  AcApDocument* second = manager.newDocument();
  EXPECT_EQ(dbmod(), 0) << "the new drawing's";
  manager.activateDocument(first);
  EXPECT_EQ(dbmod(), 1);
  const std::string file = (std::filesystem::temp_directory_path() / "qor-dbmod-test.dwg").string();
  ASSERT_EQ(manager.saveDocument(first, std::wstring(file.begin(), file.end()).c_str()), eOk);
  EXPECT_EQ(dbmod(), 0);
  std::filesystem::remove(file);
  manager.closeDocument(second);
}

}  // namespace
