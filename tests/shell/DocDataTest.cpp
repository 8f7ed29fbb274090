// The documents' data: what it holds, its notices, and what the data model and
// the message output reach through the document manager.
#include "shell/DocData.h"

#include <gtest/gtest.h>

#include "shell/Notices.h"
#include "civil/Kanal.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/ModulRecords.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "foundation/qorMessage.h"
#include "foundation/qorSound.h"
#include "interaction/DynDbEntityList.h"
#include "modulehost/ModulInstance.h"
#include "objects/ObjectModuleFixture.h"
#include "objects/qorDbData.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/RxObject.h"
#include "platform/civil/Civil.h"
#include "platform/civil/EventList.h"
#include "platform/win/DebugOutput.h"
#include "support/KernelShell.h"

namespace {

using acad::AcApDocument;

// The initializer registers the environment before main runs, which is early enough for its set-up
// to precede the tests. GoogleTest owns and deletes the object, so the pointer is never used
// again.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

using DocData = qortest::KernelShell;

// A new document becomes the current one, so the fixture's document is activated again. The data
// is thus asked for a document in the background. GetDocData makes it on the first call, whereas
// HasDocData only looks.
TEST_F(DocData, MadeOnFirstRequestWithEveryModuleInstanceInactive) {
  AcApDocument* background = acad::acDocManagerPtr()->newDocument();
  acad::acDocManagerPtr()->activateDocument(document);
  EXPECT_FALSE(qorDataManager::HasDocData(background));
  CDocData* data = qorDataManager::GetDocData(background);
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(qorDataManager::HasDocData(background));
  EXPECT_EQ(qorDataManager::GetDocData(background), data);
  EXPECT_EQ(qorDataManager::GetDocDataByDb(background->database()), data);
  EXPECT_EQ(data->GetDocument(), background);

  // Kinds run from 1 to 27, and each instance must report the kind it was asked for. The numbers
  // next to that range, 0 and 28, give null instead of reaching outside the table.
  for (int kind = 1; kind <= 27; ++kind) {
    const TModulInstance* instance = data->GetModulInstance(static_cast<TqorModul>(kind));
    ASSERT_NE(instance, nullptr) << kind;
    EXPECT_EQ(instance->GetKind(), kind);
    EXPECT_FALSE(instance->IsActive(L""));
  }
  EXPECT_EQ(data->GetModulInstance(0), nullptr);
  EXPECT_EQ(data->GetModulInstance(28), nullptr);
  EXPECT_EQ(data->GetActiveModulCount(), 0);
  // The count follows the started state of the instances. The module is stopped again so that the
  // document is closed with none active.
  data->GetModulInstance(4)->SetStarted(true, L"");
  EXPECT_EQ(data->GetActiveModulCount(), 1);
  data->GetModulInstance(4)->SetStarted(false, L"");

  EXPECT_NE(data->GetKanal(), nullptr);
  EXPECT_NE(data->GetLand(), nullptr);
  EXPECT_NE(data->GetNas(), nullptr);
  EXPECT_NE(data->GetDgm(), nullptr);
  EXPECT_NE(data->GetOpenClassList(), nullptr);
  EXPECT_EQ(data->GetJigList()->GetCount(), 0);
  EXPECT_EQ(data->GetTransactMode(), 1);
  EXPECT_EQ(data->GetDrawOrderCache(), 1);
  EXPECT_TRUE(data->GetDrawOrderRequests().IsEmpty());

  // A database outside any document gives null. There is no document here for which data could be
  // made.
  acad::AcDbDatabase loose;
  EXPECT_EQ(qorDataManager::GetDocDataByDb(&loose), nullptr) << "no document holds it";
  EXPECT_EQ(qorDataManager::GetDocData(nullptr), nullptr);
  EXPECT_FALSE(qorDataManager::HasDocData(nullptr));
  EXPECT_FALSE(qorDataManager::IsDocumentBusy(background));
  EXPECT_FALSE(qorDataManager::IsDocumentInJig(background));

  acad::acDocManagerPtr()->closeDocument(background);
  EXPECT_FALSE(qorDataManager::HasDocData(background)) << "deleted before the document goes";
}

// The debugger sees each part of the data come up, in the order they are made
// (the cadastral controller has no line of its own).
TEST_F(DocData, ConstructionTellsTheDebuggerOfEachPartInOrder) {
  AcApDocument* background = acad::acDocManagerPtr()->newDocument();
  acad::acDocManagerPtr()->activateDocument(document);
  // Cleared after the document was made, so that only the output of the data's construction is
  // compared.
  win::DebugOutput::clear();
  ASSERT_NE(qorDataManager::GetDocData(background), nullptr);
  const std::deque<std::wstring> expected = {
      L"DocData:Module ready\n", L"DocData:TKanal ready\n", L"DocData:TLand ready\n",
      L"DocData:TDgm ready\n", L"DocData:AcPane ready\n", L"DocData:TAcadOpenClassList ready\n",
      L"DocData:TAcadOpenLayerList ready\n", L"DocData:ProjSet ready\n", L"DocData:ALL ready\n"};
  // The whole list is compared, so an extra, missing or moved line fails the test.
  EXPECT_EQ(win::DebugOutput::texts(), expected);
  win::DebugOutput::clear();
  qorDataManager::GetDocData(background);
  EXPECT_TRUE(win::DebugOutput::texts().empty()) << "made once";
  acad::acDocManagerPtr()->closeDocument(background);
}

TEST_F(DocData, DataAskedForAfterItWasDeletedIsMadeAnew) {
  AcApDocument* background = acad::acDocManagerPtr()->newDocument();
  acad::acDocManagerPtr()->activateDocument(document);
  // The option 7 marks the old data. Comparing the two pointers would prove nothing, since new
  // data may get the address of the deleted one; the option back at 0 proves a new object.
  qorDataManager::GetDocData(background)->SetEventOption(7);
  // The manager's notice is called directly, so the data goes while the document itself stays open
  // and can ask for new data.
  qorDataManager::Get()->documentToBeDestroyed(background);
  EXPECT_FALSE(qorDataManager::HasDocData(background));
  const CDocData* fresh = qorDataManager::GetDocData(background);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(qorDataManager::HasDocData(background)) << "listed, not the deleted data remembered";
  EXPECT_EQ(fresh->GetEventOption(), 0);
  acad::acDocManagerPtr()->closeDocument(background);
}

TEST_F(DocData, ARepeatedNoticeIsDroppedAlsoAfterTheLogWasCleared) {
  CDocData* docData = data();
  // With true the notice becomes a trace, with false it goes through the bridge. Both kinds enter
  // the same log.
  docData->PutMessage(L"Erste", true);
  EXPECT_NE(printed().find(L" - qor: Erste\n"), std::wstring::npos) << "a time-stamped trace";
  clearPrinted();
  docData->PutMessage(L"Zweite", false);
  EXPECT_EQ(printed(), L"\nqor: Zweite") << "through the pipe-network bridge";
  clearPrinted();
  // The flag differs from the call before but the text is the same, and that is enough for the
  // notice to count as a repeat: nothing is printed and the log gets no second entry.
  docData->PutMessage(L"Zweite", true);
  EXPECT_EQ(printed(), L"");
  qorString log;
  docData->GetNoticeLog(log);
  // Each entry starts with a line break, so the log begins with one.
  EXPECT_EQ(log, L"\nErste\nZweite");

  // Clearing empties the log but not the text that the next notice is compared with. "Zweite" is
  // therefore still dropped and the log stays empty until another text comes.
  docData->ClearNoticeLog();
  docData->PutMessage(L"Zweite", true);
  EXPECT_EQ(printed(), L"") << "the last notice stayed";
  EXPECT_EQ(_NoticeListGet(document), L"");
  _NoticeOut(document, L"Dritte", true);
  EXPECT_EQ(_NoticeListGet(document), L"\nDritte");
  _NoticeListClear(document);
  EXPECT_EQ(_NoticeListGet(document), L"");
  EXPECT_EQ(_NoticeListGet(nullptr), L"");
}

// Neither notice may create data as a side effect. The first asks for the bridge with false, yet
// becomes a trace because the document has no data to hold one; a null document ends the same way.
TEST_F(DocData, NoticesWithoutDataBecomeTracesAndMakeNone) {
  _NoticeOut(document, L"Hinweis", false);
  EXPECT_NE(printed().find(L" - qor: Hinweis\n"), std::wstring::npos);
  EXPECT_FALSE(qorDataManager::HasDocData(document));
  clearPrinted();
  _NoticeOut(nullptr, L"Ohne Zeichnung", true);
  EXPECT_NE(printed().find(L" - qor: Ohne Zeichnung\n"), std::wstring::npos);
}

TEST_F(DocData, TheWarningSoundFollowsEveryWarningNotice) {
  assignSound(L"QOR_WARN");
  // The cases follow each other at once. With a minimum time in force the second warning would
  // stay silent for that reason, and the test would not show that a repeated one still sounds.
  ASSERT_TRUE(_SetSoundTimeWarn(-1)) << "no minimum time between warnings";
  data();
  // Counts the sound events only, since the recorder may hold other kinds too. Each comparison
  // adds 0 or 1.
  auto sounds = [] {
    int count = 0;
    for (const win::Recorded& event : win::Recorder::events()) count += event.kind == win::Recorded::kSound;
    return count;
  };
  struct Case {
    const wchar_t* text;
    bool commandLine;
    int soundsOn;
    int sounds;
  };
  // A sound needs both a warning, that is commandLine false, and sounds switched on. The third
  // case lacks the first condition and the fourth the second.
  const Case cases[] = {
      {L"Achtung", false, 1, 1},
      {L"Achtung", false, 1, 1},  // dropped from the log, still a warning
      {L"Info", true, 1, 0},
      {L"Leise", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    _SetSoundsEnabled(c.soundsOn);
    // Cleared for each case, so that the count is that of a single notice.
    win::Recorder::clear();
    _NoticeOut(document, c.text, c.commandLine);
    EXPECT_EQ(sounds(), c.sounds);
  }
  // The switch is not part of the document's data, so it is put back for the tests that follow.
  _SetSoundsEnabled(1);
}

TEST_F(DocData, CadastralDataIsActiveUnlessTheProjectRecordSaysOff) {
  // Checked before the record exists, because the next call makes it and this default could no
  // longer be seen.
  EXPECT_TRUE(data()->GetNasActive()) << "no project record";
  acad::AcDbDatabase* db = document->database();
  const acad::AcDbObjectId record = _GetDbDataObj(db, true);
  ASSERT_FALSE(record.isNull());
  // Off comes first because it differs from the default without a record. On afterwards shows that
  // the record is read anew and the first answer is not kept.
  for (bool active : {false, true}) {
    TAcadOpenObj* opened = _OpenAcDbObject(db, record, acad::kForWrite, L"test");
    ASSERT_NE(opened, nullptr);
    opened->GetQorDbData()->Set_NasActive(active);
    // The record is closed before the flag is asked for, since GetNasActive opens it itself.
    _CloseAcDbObject(&opened, true, L"test");
    EXPECT_EQ(data()->GetNasActive(), active);
  }
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0) << "the record was closed again";
}

TEST_F(DocData, PickListsAreTakenOver) {
  acad::AcDbObjectIdArray ids;
  ids.append(document->database()->blockTableId());
  // The list takes the ids out of the caller's array, which is empty afterwards. A caller that
  // still needs them must keep a copy.
  data()->SetPickList(ids);
  EXPECT_TRUE(ids.isEmpty());
  EXPECT_EQ(data()->GetPickList().length(), 1);
  data()->ClearPickList();
  EXPECT_TRUE(data()->GetPickList().isEmpty());
}

TEST_F(DocData, TheDataModelAndTheErrorsReachTheDocumentsData) {
  CDocData* docData = data();
  // The same class list is reached by document and by database. Comparing the addresses proves
  // that the data model works on the document's own cache and not on a second one.
  EXPECT_EQ(_GetDocOpenClassList(document), docData->GetOpenClassList());
  EXPECT_EQ(_GetDbOpenClassList(document->database()), docData->GetOpenClassList());
  EXPECT_EQ(_GetDbKanal(document->database()), docData->GetKanal());

  // Making this document also makes it current. It has no data, so the error below is printed in
  // the plain form although the other document has a bridge.
  AcApDocument* other = acad::acDocManagerPtr()->newDocument();
  EXPECT_EQ(_GetDbKanal(other->database()), nullptr) << "a document without data has no bridge";
  EXPECT_FALSE(qorDataManager::HasDocData(other));
  // Errors go to the current document's bridge once it has data.
  _PrintMessage(L"Fehler");
  EXPECT_EQ(printed(), L"\n qor: Fehler");
  clearPrinted();
  acad::acDocManagerPtr()->activateDocument(document);
  // The same text now comes out in the bridge's form, because the current document is the one with
  // data.
  _PrintMessage(L"Fehler");
  EXPECT_EQ(printed(), L"\nqor-ERR: Fehler");
}

TEST_F(DocData, WhereCivil3DRunsWarningsAndErrorsGoToTheEventList) {
  civil::setRunning(true);
  // Civil 3D alone is not enough: the event list is reached through the document's data. This
  // notice enters no log either, so the same text below is not taken for a repeat.
  _NoticeOut(document, L"Warnung", false);
  EXPECT_NE(printed().find(L" - qor: Warnung\n"), std::wstring::npos) << "no data yet: a trace";
  data();
  clearPrinted();
  _NoticeOut(document, L"Warnung", false);
  _NoticeOut(document, L"Info", true);
  _PrintMessage(L"Fehler");
  // Switched off before the checks, because a failing ASSERT_EQ returns at once and would leave it
  // on for later tests.
  civil::setRunning(false);
  const std::vector<civil::EventEntry>& entries = civil::EventList::of(document)->entries();
  // Four messages were sent but only two are entries: the warning with kind 1 and the error with
  // kind 3. The early warning and the informational notice stayed traces.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].kind, 1);
  EXPECT_EQ(entries[0].text, L"Warnung");
  EXPECT_EQ(entries[1].kind, 3);
  EXPECT_EQ(entries[1].text, L"Fehler");
  EXPECT_NE(printed().find(L" - qor: Info\n"), std::wstring::npos) << "informational notices stay traces";
}

TEST_F(DocData, TheKernelsUnloadLeavesTheHostNothingThatPointsIntoIt) {
  data();
  // Ending the manager stands for the unload. The document stays open, so calls through it must
  // fall back to what works without the kernel: a class list that is not null and errors in the
  // plain form.
  manager.reset();
  EXPECT_FALSE(qorDataManager::HasDocData(document));
  EXPECT_NE(_GetDocOpenClassList(document), nullptr) << "the data model's own cache again";
  _PrintMessage(L"Fehler");
  EXPECT_EQ(printed(), L"\n qor: Fehler");
}

}  // namespace
