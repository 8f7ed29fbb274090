// The import of NAS files and folders through the controller and the import
// exports into an SQLite file: the questions and their answers, the progress
// steps, the report with the rows sqlite3 counts, the messages of the reads
// that fail, a folder read with one delete question, and the extents of files.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "NasImportFixture.h"
#include "nas/adapter/NasDbAdapt.h"
#include "api/NasInterface.h"
#include "elements/ModelFunctions.h"
#include "elements/Views.h"
#include "foundation/qorTimers.h"
#include "geotrans/ModelCoordSystem.h"
#include "nas/db/DatabaseFixture.h"
#include "nas/controller/NasQueries.h"
#include "nas/import/Registration.h"
#include "shell/Models.h"
#include "support/RunProgram.h"

namespace {

using namespace nastest;

// One answer is queued where the SQLite test queues two: the server's database already exists, so
// no question about creating a file comes and only the size question waits. That leaves two boxes,
// the question and the report.
TEST_F(NasImportPostgres, TheMunicipalityIsReadAndReportedWithThePsqlCounts) {
  answer({win::IDYES});
  ASSERT_EQ(import(NAS_TEST_FILE), 1) << win::Utf8FromWide(printed());
  EXPECT_EQ(count("ax11001_flurstueck"), 140);
  EXPECT_GT(count("_nda_lookup"), 0) << "the adapter prepared the database";
  const std::vector<std::wstring> shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], sizeQuestion(L"1 MB"));
  EXPECT_EQ(shown[1], report(L"1x BDA-Format\r\n", {L"Eingefügt: " + std::to_wstring(inserted())}, stock()));
}

// The list holds the answers for the first import into a fresh database: one for creating the file
// and one for the size. The PostgreSQL twin passes just the size answer; the steps themselves are
// shared by both dialects.
TEST_F(NasImport, AFailedReadAfterTheDeleteQuestionKeepsTheStock) {
  expectFailedReadsKeepTheStock({win::IDYES, win::IDYES});
}

TEST_F(NasImportPostgres, AFailedReadAfterTheDeleteQuestionKeepsTheStock) {
  expectFailedReadsKeepTheStock({win::IDYES});
}

TEST_F(NasImport, AFailedPreparationAnswersNothingAndSaysWhatToDo) {
  expectAFailedPreparationAnswersNothing({win::IDYES, win::IDYES});
}

TEST_F(NasImportPostgres, AFailedPreparationAnswersNothingAndSaysWhatToDo) {
  expectAFailedPreparationAnswersNothing({win::IDYES});
}

TEST_F(NasImport, EveryFileReadLeavesItsImportInformation) {
  expectTheImportInformationOfEveryFile({win::IDYES, win::IDYES});
}

TEST_F(NasImportPostgres, EveryFileReadLeavesItsImportInformation) {
  expectTheImportInformationOfEveryFile({win::IDYES});
}

// A drawing and its database copied to another folder: the copy opened there
// reads and imports into the database beside it, the original stays as it was.
TEST_F(NasImport, ADrawingCopiedWithItsDatabaseUsesTheCopy) {
  // The trailing slash lets file names be appended directly to these strings further down.
  const std::string first = folder.file("erst/"), second = folder.file("zweit/");
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  ASSERT_TRUE(save(first + "plan.dwg"));
  // Named by its file, as the save under a new name names the copy it makes.
  nas()->ReleaseDatabase();
  // The setting takes the full path of the database file, and the parameters then read back as
  // plain "plan", without the folder and without the ending "_qorALKIS.sqlite".
  nas()->SetConnectionParams(L"SQLite", L"", 0, win::WideFromUtf8(first + "plan_qorALKIS.sqlite").c_str(), L"", L"");
  EXPECT_EQ(nas()->GetParams(), L"DataTarget=SQLite\r\nDatabase=plan");
  answer({win::IDYES, win::IDYES});
  ASSERT_EQ(import(NAS_TEST_FILE), NasImportRead) << win::Utf8FromWide(printed());
  // Saved a second time so that the drawing file about to be copied is the one written after the
  // import, not the one from before the database was named.
  ASSERT_TRUE(save(first + "plan.dwg"));
  for (const char* name : {"plan.dwg", "plan_qorALKIS.sqlite"}) std::filesystem::copy_file(first + name, second + name);
  // The original loses half its parcels; the copy keeps them all.
  const auto parcels = [](const std::string& file) {
    // sqlite3 runs as a program of its own on the given path, so the count comes from the file
    // itself and not from a controller's connection. Its output ends with a newline, hence the
    // comparisons with "70\n" and "140\n".
    return qortest::runProgram(qortest::sqlite3Command(file) + " 'SELECT count(*) FROM ax11001_flurstueck'").output;
  };
  // The key of row 2 must be fetched before the delete below, which removes the even rowids.
  // Afterwards only the copy still holds this parcel, so finding it proves which database the
  // copied drawing reads.
  std::string gone = qortest::runProgram(qortest::sqlite3Command(first + "plan_qorALKIS.sqlite") +
                                         " 'SELECT gmlid FROM ax11001_flurstueck WHERE rowid = 2'")
                         .output;
  ASSERT_FALSE(gone.empty());
  // Cuts off the newline sqlite3 prints after the value. The check above guarantees there is a
  // character to remove.
  gone.pop_back();
  // Every second of the 140 parcels goes, which leaves 70. From here the two databases differ, so
  // a mix-up of original and copy shows in the counts.
  ASSERT_EQ(qortest::runProgram(qortest::sqlite3Command(first + "plan_qorALKIS.sqlite") +
                                " 'DELETE FROM ax11001_flurstueck WHERE rowid % 2 = 0'")
                .exitCode,
            0);
  const std::string originalParcels = parcels(first + "plan_qorALKIS.sqlite");
  ASSERT_EQ(originalParcels, "70\n");

  acad::AcApDocument* copy = acad::acDocManagerPtr()->openDocument(win::WideFromUtf8(second + "plan.dwg").c_str());
  ASSERT_NE(copy, nullptr);
  TNas* copyNas = qorDataManager::GetDocData(copy)->GetNas();
  ModelHandle copyModel = _ModelFind(copy, 23, true);
  ASSERT_NE(copyNas->GetDbAdapt(), nullptr);
  EXPECT_EQ(copyNas->GetDatabaseName(), win::WideFromUtf8(second + "plan_qorALKIS.sqlite").c_str());
  shortstring id{};
  qorString::ToShortString(id, qorString(gone.c_str()));
  EXPECT_GT(NasGetParcelInfo(copyModel, id, nullptr), 1) << gone << ": the copy still holds it";
  // Each call hands out the boxes shown since the last one, so calling it without using the result
  // drops the earlier ones.
  boxes();
  answer({win::IDYES, win::IDYES});
  // The database beside the copy exists and holds tables, so the two answers go to the size and
  // the delete question. Deleting and reading anew gives 140 parcels again in the copy, while the
  // original stays at 70.
  EXPECT_EQ(NasImportFile(copyModel, NAS_TEST_FILE, false, nullptr, 0), NasImportRead);
  EXPECT_EQ(parcels(second + "plan_qorALKIS.sqlite"), "140\n");
  EXPECT_EQ(parcels(first + "plan_qorALKIS.sqlite"), originalParcels) << "the original is not touched";
  // The copy has a controller of its own, separate from the one the fixture hands out as nas(), so
  // its database is let go here.
  copyNas->ReleaseDatabase();
}

TEST(NasImportSizes, TheSizeTextTakesTheLargestUnitBelowTheCount) {
  // A unit is left only when the count exceeds 1024 of it, and the number is cut to whole units:
  // 1024 stays "1024 B", while 1025 / 1024 = 1.0009 becomes "1 KB". Likewise 1048576 is still
  // "1024 KB" and one byte more is "1 MB".
  const std::map<std::int64_t, std::wstring> cases = {
      {0, L"0 B"},          {1024, L"1024 B"},          {1025, L"1 KB"},   {1048576, L"1024 KB"},
      {1048577, L"1 MB"},   {5LL << 30, L"5 GB"},      {(1LL << 40) + 1, L"1 TB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(TNas::GetFileSizeText(bytes), text.c_str()) << bytes;
}

TEST_F(NasImport, TheMunicipalityIsReadReportedAndAskedAboutWhenItComesAgain) {
  std::vector<Step> steps;
  // On a fresh SQLite file the first answer goes to the question about creating the database and
  // the second to the size question. The order of the queue has to match the order of the boxes.
  answer({win::IDYES, win::IDYES});
  ASSERT_EQ(import(NAS_TEST_FILE, &steps), 1) << win::Utf8FromWide(printed());
  EXPECT_EQ(count("ax11001_flurstueck"), 140);
  const std::vector<std::wstring> shown = boxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], createQuestion());
  EXPECT_EQ(shown[1], sizeQuestion(L"1 MB"));
  EXPECT_EQ(shown[2], report(L"1x BDA-Format\r\n", {L"Eingefügt: " + std::to_wstring(inserted())}, stock()));
  // The inserted number covers the objects of other tables too, so it must exceed the 140 parcels
  // alone.
  EXPECT_GT(inserted(), 140);
  EXPECT_NE(printed().find(L"ALKIS: Importiere Datei " + win::WideFromUtf8(NAS_TEST_FILE)), std::wstring::npos);
  EXPECT_EQ(count("_nda_lookup") > 0, true) << "the adapter prepared the database";

  // The read's steps, then the preparation's through the same callback.
  ASSERT_GE(steps.size(), 4u);
  EXPECT_EQ(steps.front(), (Step{0, 0}));
  // Finds the first event with step 2, which closes the read; what follows belongs to the
  // preparation. The check after the loop keeps the index valid if no such event came.
  std::size_t end = 0;
  while (end < steps.size() && steps[end].step != 2) ++end;
  ASSERT_LT(end, steps.size());
  EXPECT_EQ(steps[end], (Step{2, 100}));
  // Starts at 1 because event 0 is the opening {0, 0}, with which the first percent value is
  // compared. The strict comparison means that no percent is reported twice and that 0 is not
  // repeated.
  for (std::size_t i = 1; i < end; ++i) {
    EXPECT_EQ(steps[i].step, 1);
    EXPECT_GT(steps[i].value, steps[i - 1].value) << "whole percents, rising";
    EXPECT_LE(steps[i].value, 100);
  }
  EXPECT_EQ(steps[end + 1], (Step{0, 0}));
  EXPECT_EQ(steps.back(), (Step{2, 100}));

  // Again: the database holds tables, so the BDA question comes.
  const std::wstring question =
      L"[Hinweis] Die zu importierenden Daten liegen im nicht fortschreibungsfähigen BDA-Format vor.\r\n"
      L"Die gewählte Datenbank enthält bereits Daten.\r\n"
      L"Sollen die Daten gelöscht werden? (richtig bei Vorliegen AKTUALISIERTER Daten)";
  clearMessages();
  // Cancel at the delete question gives -1, which differs from the 0 of a failed read or a refused
  // size question. Nothing is reported as a failure and the stored parcels stay.
  answer({win::IDYES, win::IDCANCEL});
  EXPECT_EQ(import(NAS_TEST_FILE), -1);
  EXPECT_EQ(boxes(), (std::vector<std::wstring>{sizeQuestion(L"1 MB"), question}));
  EXPECT_FALSE(messaged(L"Fehler bei Datei"));
  EXPECT_EQ(count("ax11001_flurstueck"), 140);

  // No: read on top. A new session's writer does not know the stored keys, so
  // the database refuses the first one again and the file's transaction is
  // rolled back: a failed read, the stored data as it was, no report.
  answer({win::IDYES, win::IDNO});
  EXPECT_EQ(import(NAS_TEST_FILE), 0);
  EXPECT_EQ(captions(boxes()), (std::vector<std::wstring>{L"[Import]", L"[Hinweis]"}));
  EXPECT_TRUE(messaged(L"Fehler bei Datei <" + win::WideFromUtf8(NAS_TEST_FILE) + L">!"));
  EXPECT_EQ(count("ax11001_flurstueck"), 140);

  // Yes: every table goes, the file comes anew.
  sql("CREATE TABLE fremd(a)");
  answer({win::IDYES, win::IDYES});
  EXPECT_EQ(import(NAS_TEST_FILE), 1);
  EXPECT_EQ(captions(boxes()),
            (std::vector<std::wstring>{L"[Import]", L"[Hinweis]", L"[Informationen zum Import]"}));
  EXPECT_EQ(count("ax11001_flurstueck"), 140);
  EXPECT_EQ(sql("SELECT name FROM sqlite_master WHERE name='fremd'"), "");
  // With the old rows gone no key of the file meets a stored one, so nothing is refused.
  EXPECT_EQ(nas()->GetRefusedCount(), 0);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

// The adapter an import lets go hands its table map to the next one on the
// database: that map is what a whole read gives, and a table another client
// made meanwhile is in it.
TEST_F(NasImport, TheNextAdapterAfterAnImportKnowsTheTablesAsTheyAre) {
  answer({win::IDYES, win::IDYES});
  ASSERT_EQ(import(NAS_TEST_FILE), 1) << win::Utf8FromWide(printed());
  // Turns each table into one line of its key, its text and every column with its type, so a
  // difference in a single column makes two lists unequal. Without an adapter the list is empty,
  // which the check below catches before the comparison could pass on two empty lists.
  auto described = [this] {
    std::vector<std::string> out;
    NAS::NasDbAdapt* adapter = nas()->GetDbAdapt();
    if (!adapter) return out;
    for (const auto& [key, table] : adapter->getTableMap()) {
      std::string line = win::Utf8FromWide(key.GetWideText()) + win::Utf8FromWide(table.toString().GetWideText());
      for (const auto& [name, column] : table)
        line += " " + win::Utf8FromWide(name.GetWideText()) + ":" + win::Utf8FromWide(column.typeName.GetWideText());
      out.push_back(line);
    }
    return out;
  };
  // The first list describes the adapter that follows the import. After ReleaseDatabase() the same
  // lambda obtains its adapter from a newly opened database, and both must agree line by line.
  const std::vector<std::string> handed = described();
  ASSERT_FALSE(handed.empty());
  nas()->ReleaseDatabase();
  EXPECT_EQ(described(), handed) << "a whole read";

  // The controller's own import, without the export's drawing after it.
  answer({win::IDYES, win::IDYES});
  // The first import left tables behind, so the answers here go to the size and the delete
  // question.
  ASSERT_EQ(nas()->ImportFile(23, true, NAS_TEST_FILE, 0, 0, 0, 0, nullptr, 0), NasImportRead);
  // Created after the import has ended and before the adapter is asked for. A table map passed on
  // unchecked would lack it.
  sql("CREATE TABLE ax99001_neu (gmlid varchar, wert varchar)");
  NAS::NasDbAdapt* adapter = nas()->GetDbAdapt();
  ASSERT_NE(adapter, nullptr);
  EXPECT_TRUE(adapter->hasTable(L"ax99001_neu"));
  EXPECT_TRUE(adapter->hasTable(L"ax11001_flurstueck"));
}

TEST_F(NasImport, FailedReadsAreReportedAndAnswerNothing) {
  const std::string missing = folder.file("fehlt.xml");
  const std::string foreign = folder.file("fremd.xml");
  // Well-formed XML whose root is no NAS element: the file exists and can be parsed, so the read
  // fails on its content and not earlier.
  std::ofstream(foreign) << "<?xml version=\"1.0\"?><liste><eintrag/></liste>\n";
  struct Case {
    std::string file;
    std::vector<int> answers;
    std::vector<std::wstring> messages;
  };
  // The order matters. The first case meets a fresh database and needs an answer for creating it
  // as well; the second finds the database already made and needs the size answer alone.
  const std::vector<Case> cases = {
      {missing, {win::IDYES, win::IDYES}, {L"TNas::_NasImportFile: Die Eingabedatei existiert nicht!"}},
      {foreign, {win::IDYES}, {L"TNas::_NasImportFile: Die Datei " + win::WideFromUtf8(foreign) + L" enthält keine NAS-Daten"}},
  };
  for (const Case& c : cases) {
    for (int a : c.answers) win::Recorder::answerMessageBox(a);
    std::vector<Step> steps;
    EXPECT_EQ(import(c.file, &steps), 0) << c.file;
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps.front(), (Step{0, 0})) << c.file;
    EXPECT_EQ(steps.back(), (Step{2, 100})) << c.file << ": also after a failed read";
    // Exactly two events are not percent steps, the opening {0, 0} and the closing {2, 100}. A
    // preparation would add a pair of its own, so this also shows that none ran.
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [](const Step& s) { return s.step != 1; }), 2) << c.file;
    for (const std::wstring& text : c.messages) EXPECT_TRUE(messaged(text)) << win::Utf8FromWide(text);
    EXPECT_TRUE(messaged(L"Fehler bei Datei <" + win::WideFromUtf8(c.file) + L">!")) << c.file;
    const std::vector<std::wstring> shown = boxes();
    ASSERT_FALSE(shown.empty());
    // The last box is still the size question; a report would carry the caption "[Informationen
    // zum Import]".
    EXPECT_EQ(captions(shown).back(), L"[Import]") << "no report after a failure";
    clearMessages();
  }
  EXPECT_NE(nas()->GetConnection(), nullptr) << "a failed read keeps the database objects";

  // No at the size question: nothing is read, the callback is not called.
  win::Recorder::answerMessageBox(win::IDNO);
  std::vector<Step> steps;
  // The result is 0 as after a failed read. The two are told apart by the empty step list and the
  // absent "Fehler bei Datei" message.
  EXPECT_EQ(import(NAS_TEST_FILE, &steps), 0);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(boxes(), std::vector<std::wstring>{sizeQuestion(L"1 MB")});
  EXPECT_FALSE(messaged(L"Fehler bei Datei"));
}

// An import that cannot reach a database says so and why, for a file as for a
// folder, and reads nothing.
TEST_F(NasImport, RefusalsSayThatNothingWasImported) {
  const std::wstring noTarget = L"TNas::_NasImportFile: Keine Datenbank eingestellt! Es wurde nichts importiert.";
  const std::wstring refused = L"TNas::_NasImportFile: Keine Datenbankverbindung! Es wurde nichts importiert.";
  const std::wstring own = L"DataTarget=SQLite\r\nDatabase=" + win::WideFromUtf8(base);
  struct Case {
    const char* why;
    std::wstring params;
    std::vector<int> answers;
    std::vector<std::wstring> boxes;
    std::wstring message;
  };
  // The first two cases name no usable database and stop before any box appears, so they need no
  // answers. The third gets as far as the question about creating the file and is answered No,
  // which gives the other message.
  const std::vector<Case> cases = {
      {"no database set", L"DataTarget=SQLite", {}, {}, noTarget},
      {"a target that is none", L"DataTarget=Oracle\r\nDatabase=muni", {}, {}, noTarget},
      {"the database not to be made", own, {win::IDNO}, {createQuestion()}, refused},
  };
  const std::string input = folder.file("eingang/");
  std::filesystem::create_directories(input);
  std::filesystem::copy_file(NAS_TEST_FILE, input + "a.xml");
  for (const Case& c : cases) {
    for (bool directory : {false, true}) {
      SCOPED_TRACE(std::string(c.why) + (directory ? ", folder" : ", file"));
      // Applying the parameters succeeds even for a target the import will not accept: the refusal
      // comes from the import and not from the setting.
      ASSERT_TRUE(nas()->ApplyParams(c.params.c_str(), true, false));
      clearMessages();
      boxes();
      for (int a : c.answers) win::Recorder::answerMessageBox(a);
      const int result = directory ? NasImportDirectory(model, input.c_str(), false, nullptr, 0)
                                   : NasImportFile(model, NAS_TEST_FILE, false, nullptr, 0);
      EXPECT_EQ(result, NasImportFailed);
      EXPECT_EQ(boxes(), c.boxes);
      EXPECT_TRUE(messaged(c.message)) << win::Utf8FromWide(printed());
      // Holds for the No answer too: declining leaves no empty database file behind.
      EXPECT_FALSE(std::filesystem::exists(sqlite));
    }
  }
}

TEST_F(NasImport, AFolderIsReadFileByFileWithOneDeleteQuestion) {
  const std::string input = folder.file("eingang/");
  // A folder whose name ends like an input file, with a real NAS file inside. Of everything placed
  // here only a.xml, b.xml and c.xml may count, which gives the 3 in the size question.
  std::filesystem::create_directories(input + "unter.xml");
  for (const char* name : {"a.xml", "b.xml", "c.xml", "unter.xml/d.xml"})
    std::filesystem::copy_file(NAS_TEST_FILE, input + name);
  std::ofstream(input + "notiz.txt") << "kein NAS";
  // Fills the database first, because the delete question of the folder import comes only when
  // tables exist.
  answer({win::IDYES, win::IDYES});
  ASSERT_EQ(import(NAS_TEST_FILE), 1);
  boxes();
  // The parcels of a single copy. The folder brings the same file three times into an emptied
  // database, and the count must come out the same, not threefold.
  const int first = count("ax11001_flurstueck");

  std::vector<Step> steps;
  answer({win::IDYES, win::IDYES});
  // The callback gets the address of the vector as a plain integer and writes through it, so the
  // vector has to outlive the call.
  EXPECT_EQ(NasImportDirectory(model, input.c_str(), false, recordStep, reinterpret_cast<int64_t>(&steps)), 1)
      << win::Utf8FromWide(printed());
  const std::vector<std::wstring> shown = boxes();
  ASSERT_EQ(shown.size(), 3u);
  // Cut before " mit" so that the total size in the rest of the sentence plays no part in the
  // comparison.
  EXPECT_EQ(shown[0].substr(0, shown[0].find(L" mit")), L"[Import] Es werden 3 Dateien")
      << "neither the folder named like a file nor what lies below it";
  EXPECT_EQ(captions(shown), (std::vector<std::wstring>{L"[Import]", L"[Hinweis]", L"[Informationen zum Import]"}));
  EXPECT_NE(shown[2].find(L"3x BDA-Format\r\n"), std::wstring::npos);
  EXPECT_EQ(count("ax11001_flurstueck"), first);
  // Repeated keys inside one folder run are refused and counted while the import still returns 1.
  // A single file read on top in a new session fails as a whole instead, as the test of the
  // municipality shows.
  EXPECT_GT(nas()->GetRefusedCount(), 0) << "the second and third copies are refused";
  EXPECT_NE(shown[2].find(L"\r\nNicht übernommen: " + std::to_wstring(nas()->GetRefusedCount()) +
                          L"\r\n-----"),
            std::wstring::npos)
      << win::Utf8FromWide(shown[2]);
  // Three files yield one closing event together, not one each; the second {2, 100} comes from the
  // preparation.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), Step{2, 100}), 2) << "the folder's end and the preparation's";
  EXPECT_NE(printed().find(L"ALKIS: Importiere Verzeichnis .."), std::wstring::npos);
}

// An update file naming objects the database does not hold: its deletes and
// its change did nothing, and the report does not say they happened.
TEST_F(NasImport, DeletesAndChangesOfAbsentObjectsAreNotReportedAsDone) {
  answer({win::IDYES, win::IDYES});
  ASSERT_EQ(import(NAS_TEST_FILE), 1) << win::Utf8FromWide(printed());
  const int before = stock();
  // The beginning of a real update file, up to its first update element, serves as the head of the
  // file built below, so only the operations are the test's own.
  std::ifstream in(NAS_DATA_DIR "/nba/3_update.xml", std::ios::binary);
  const std::string series((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string head = series.substr(0, series.find("<wfs:Update"));
  const std::string filter = "<ogc:Filter><ogc:FeatureId fid=\"DENW3999999999XX20240630T000000Z\"/></ogc:Filter>";
  // Works on a copy of the filter and replaces the two placeholder characters: "91" turns
  // DENW3999999999XX into DENW399999999991. The three operations so name three different absent
  // objects.
  auto of = [&](const char* id) {
    std::string text = filter;
    return text.replace(text.find("XX"), 2, id);
  };
  const std::string path = folder.file("abwesend.xml");
  // The stream is a temporary that closes at the end of this statement, so the file is completely
  // written before the import opens it.
  std::ofstream(path, std::ios::binary)
      << head << "<wfs:Delete typeName=\"AX_Gebaeude\">" << of("91") << "</wfs:Delete>\n"
      << "<wfs:Delete typeName=\"AX_Gebaeude\">" << of("92") << "</wfs:Delete>\n"
      << "<wfs:Update typeName=\"AX_Gebaeude\"><wfs:Property><wfs:Name>adv:gebaeudefunktion</wfs:Name>"
      << "<wfs:Value>2000</wfs:Value></wfs:Property>" << of("93") << "</wfs:Update>\n"
      << "</wfs:Transaction></geaenderteObjekte>\n</AX_NutzerbezogeneBestandsdatenaktualisierung_NBA>\n";
  clearMessages();
  // Yes to the size and No to the deletion, because the file must meet the existing stock; Yes
  // would empty it and spoil the comparison with the count taken before.
  answer({win::IDYES, win::IDNO});
  // An operation that finds no object does not make the read fail: the result is 1 and the report
  // names what was not done.
  ASSERT_EQ(import(path), 1) << win::Utf8FromWide(printed());
  const std::vector<std::wstring> shown = boxes();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), report(L"1x NBA-Format\r\n",
                                 {L"Nicht vorhanden, nicht gelöscht: 2", L"Nicht vorhanden, nicht geändert: 1"},
                                 before + 1))  // the stock counts every table's rows, the file's "_nas_info" row too
      << win::Utf8FromWide(printed());
}

TEST_F(NasImport, ExtentsNeedABoxOfTwoValuesACorner) {
  const std::string nrw = NAS_DATA_DIR "/simple_nrw.xml";
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  // The function fills x minimum, x maximum, y minimum, y maximum; the vectors below regroup them
  // as lower corner, then upper corner.
  ASSERT_TRUE(nas()->GetFileExtents(nrw.c_str(), xMin, xMax, yMin, yMax));
  EXPECT_EQ(std::vector<double>({xMin, yMin, xMax, yMax}),
            std::vector<double>({360000.0, 5620000.0, 360440.0, 5620520.0}));

  // One value a corner, and a file without a box: no extent.
  std::ifstream in(nrw);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string shortened = folder.file("kurz.xml");
  const auto at = text.find("360000.000 5620000.000");
  ASSERT_NE(at, std::string::npos);
  // The searched text is 22 characters long (10 + 1 + 11), so skipping 22 and writing only
  // "360000.000" leaves a lower corner with x and no y.
  std::ofstream(shortened) << text.substr(0, at) << "360000.000" << text.substr(at + 22);
  EXPECT_FALSE(nas()->GetFileExtents(shortened.c_str(), xMin, xMax, yMin, yMax));
  EXPECT_FALSE(nas()->GetFileExtents(NAS_TEST_FILE, xMin, xMax, yMin, yMax));

  const std::string two = folder.file("zwei/");
  std::filesystem::create_directories(two);
  std::filesystem::copy_file(nrw, two + "a.xml");
  ASSERT_TRUE(nas()->GetDirectoryExtents(two.c_str(), xMin, xMax, yMin, yMax));
  EXPECT_EQ(std::vector<double>({xMin, yMin, xMax, yMax}),
            std::vector<double>({360000.0, 5620000.0, 360440.0, 5620520.0}));
  // The document's functions answer the controller's, nothing without a document.
  xMin = xMax = yMin = yMax = 0;
  ASSERT_TRUE(_NasGetFileExtents(document, nrw.c_str(), xMin, xMax, yMin, yMax));
  EXPECT_EQ(std::vector<double>({xMin, yMin, xMax, yMax}),
            std::vector<double>({360000.0, 5620000.0, 360440.0, 5620520.0}));
  xMin = xMax = yMin = yMax = 0;
  ASSERT_TRUE(_NasGetDirectoryExtents(document, two.c_str(), xMin, xMax, yMin, yMax));
  EXPECT_EQ(std::vector<double>({xMin, yMin, xMax, yMax}),
            std::vector<double>({360000.0, 5620000.0, 360440.0, 5620520.0}));
  EXPECT_FALSE(_NasGetFileExtents(nullptr, nrw.c_str(), xMin, xMax, yMin, yMax));
  EXPECT_FALSE(_NasGetDirectoryExtents(nullptr, two.c_str(), xMin, xMax, yMin, yMax));
  // A box wholly below zero (a local system's coordinates): the union is that
  // box, not one held at the smallest positive double.
  const std::string below = folder.file("unter_null/");
  std::filesystem::create_directories(below);
  // Both corners as one piece of text, so the replacement exchanges the whole box and leaves the
  // rest of the file alone. If the file wrote them differently, the check below would stop the
  // test.
  const std::string box = "<gml:lowerCorner>360000.000 5620000.000</gml:lowerCorner>"
                          "<gml:upperCorner>360440.000 5620520.000</gml:upperCorner>";
  const auto boxAt = text.find(box);
  ASSERT_NE(boxAt, std::string::npos);
  std::ofstream(below + "a.xml") << text.substr(0, boxAt)
                                 << "<gml:lowerCorner>-500.000 -700.000</gml:lowerCorner>"
                                    "<gml:upperCorner>-100.000 -200.000</gml:upperCorner>"
                                 << text.substr(boxAt + box.size());
  ASSERT_TRUE(nas()->GetDirectoryExtents(below.c_str(), xMin, xMax, yMin, yMax));
  EXPECT_EQ(std::vector<double>({xMin, yMin, xMax, yMax}), std::vector<double>({-500.0, -700.0, -100.0, -200.0}));

  // The folder now holds one file with a full box and one without. A single file without extents
  // denies them to the whole folder; no union of the remaining files is given.
  std::filesystem::copy_file(shortened, two + "b.xml");
  EXPECT_FALSE(nas()->GetDirectoryExtents(two.c_str(), xMin, xMax, yMin, yMax));
  EXPECT_FALSE(_NasGetDirectoryExtents(document, two.c_str(), xMin, xMax, yMin, yMax));

  // The envelope of the short box filters nothing: the whole file is read.
  answer({win::IDYES, win::IDYES});
  // The envelope is one unit wide and high. Were it applied, few parcels could pass, so the full
  // 140 show that it was ignored.
  EXPECT_EQ(NasImportFileWithEnvelope(model, shortened.c_str(), 360000.0, 360001.0, 5620000.0, 5620001.0, false,
                                      nullptr, 0),
            1);
  EXPECT_EQ(count("ax11001_flurstueck"), 140);
}

// The envelope is given in drawing coordinates and reaches the reader in the
// data's system: the same town in ETRS89 UTM 32 and in Gauss-Krueger strip 3,
// read through the same envelope of a UTM drawing, gives the same parcels.
TEST_F(NasImport, TheEnvelopeIsConvertedIntoTheSystemOfTheData) {
  // EPSG 25832 is ETRS89 / UTM zone 32N, the system of the drawing. The BeTA2007 grid settings
  // give the shift between it and the older German datum that the Gauss-Krueger file uses.
  ASSERT_TRUE(_ModelSetCoordSystem(document, 25832));
  ASSERT_TRUE(_ModelSetCoordCountry(database(), L"DE"));
  ASSERT_TRUE(_ModelSetCoordRegion(database(), L"Bundeseinheitliches Transformationsgitter BeTA2007"));
  ASSERT_TRUE(_ModelSetCoordGridFile(database(), L"BETA2007"));
  std::map<std::string, int> parcels;
  for (const std::string srs : {"ETRS89_UTM32", "DE_DHDN_3GK3_BW100"}) {
    const std::string file = folder.file(srs + ".xml");
    const auto made = qortest::runProgram(std::string("/usr/bin/python3 '") + NASGEN_PATH + "' nrw '" + file +
                                          "' --srs " + srs);
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    // Each round needs a fresh database, or the second count would include the first round's
    // parcels. The controller lets the file go before it is removed, and the two answers then fit
    // the create and size questions again.
    nas()->ReleaseDatabase();
    std::filesystem::remove(sqlite);
    answer({win::IDYES, win::IDYES});
    // Corners inside parcels, so that no parcel lies on the edge.
    ASSERT_EQ(NasImportFileWithEnvelope(model, file.c_str(), 360020.0, 360180.0, 5620020.0, 5620180.0, false,
                                        nullptr, 0),
              1)
        << srs << win::Utf8FromWide(printed());
    parcels[srs] = count("ax11001_flurstueck");
  }
  // Some parcels but not all: without these two bounds the equality below would also hold if the
  // envelope let nothing through, or everything, in both systems.
  EXPECT_GT(parcels["ETRS89_UTM32"], 0);
  EXPECT_LT(parcels["ETRS89_UTM32"], 140);
  EXPECT_EQ(parcels["DE_DHDN_3GK3_BW100"], parcels["ETRS89_UTM32"]);
}


// A read import shows its data at once, no timer left to wait for: with
// showAll the current view is zoomed to the data and drawn, without it the
// view stays where it was and what it shows is drawn. The four imports alike.
struct ShowCase {
  // Becomes the last part of the test's name, so it must be unique and consist of characters
  // GoogleTest accepts there.
  const char* name;
  bool folder, envelope, showAll;
};
class NasImportShows : public NasImport, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(NasImportShows, AReadImportDrawsTheCurrentViewAtOnce) {
  const ShowCase& c = GetParam();
  const std::string input = folder.file("eingang/");
  std::filesystem::create_directories(input);
  std::filesystem::copy_file(NAS_TEST_FILE, input + "a.xml");
  acad::AcDbObjectId viewport;
  _ViewCurrent(viewport, database());
  ASSERT_FALSE(viewport.isNull());
  // Far from the data with showAll; over a part of the town without.
  const acad::AcGePoint3d lower = c.showAll ? acad::AcGePoint3d(0, 0, 0) : acad::AcGePoint3d(359990, 5619990, 0);
  const acad::AcGePoint3d upper = c.showAll ? acad::AcGePoint3d(10, 10, 0) : acad::AcGePoint3d(360100, 5620100, 0);
  _ViewSetWind(database(), viewport, lower, upper, 0, 0, 0);
  // Timers are looked up by the viewport's id. The loop below ends those already pending, so that
  // the check at the end concerns only what the import starts.
  const void* owner = reinterpret_cast<const void*>(viewport.asOldId());
  while (const win::UINT_PTR timer = _TimerFind(owner, 1)) _TimerKill(timer);
  // The envelope spans 2000 units each way, far beyond the small view window, so it is the view
  // and not the envelope that limits what is drawn without showAll. The zeros are never passed on,
  // as the calls without an envelope take no corners.
  const double x1 = c.envelope ? 359000 : 0, x2 = c.envelope ? 361000 : 0;
  const double y1 = c.envelope ? 5619000 : 0, y2 = c.envelope ? 5621000 : 0;
  const std::string file = c.folder ? input : std::string(NAS_TEST_FILE);
  answer({win::IDYES, win::IDYES});
  int result = 0;
  if (c.folder && c.envelope)
    result = NasImportDirectoryWithEnvelope(model, file.c_str(), x1, x2, y1, y2, c.showAll, nullptr, 0);
  else if (c.folder)
    result = NasImportDirectory(model, file.c_str(), c.showAll, nullptr, 0);
  else if (c.envelope)
    result = NasImportFileWithEnvelope(model, file.c_str(), x1, x2, y1, y2, c.showAll, nullptr, 0);
  else
    result = NasImportFile(model, file.c_str(), c.showAll, nullptr, 0);
  ASSERT_EQ(result, NasImportRead) << win::Utf8FromWide(printed());

  acad::AcGePoint3d lowerLeft, upperRight;
  double tilt = 0, direction = 0, twist = 0;
  _ViewWind(database(), viewport, lowerLeft, upperRight, tilt, direction, twist);
  const int drawn = nas()->GetElementList(viewport)->GetCount();
  if (c.showAll) {
    acad::AcGePoint3d min, max;
    ASSERT_TRUE(nas()->GetDatabaseExtents(min, max));
    // The window must contain the data and need not equal its extents, since a view keeps
    // proportions of its own. The tolerance absorbs rounding.
    EXPECT_LE(lowerLeft.x, min.x + 1e-6);
    EXPECT_LE(lowerLeft.y, min.y + 1e-6);
    EXPECT_GE(upperRight.x, max.x - 1e-6);
    EXPECT_GE(upperRight.y, max.y - 1e-6);
    EXPECT_GE(drawn, count("ax11001_flurstueck")) << "every parcel at least";
  } else {
    // The sum of opposite corners is twice the centre, here 359990 + 360100 = 720090. Comparing
    // centres lets the window differ in size while still catching any shift of the view.
    EXPECT_NEAR(lowerLeft.x + upperRight.x, lower.x + upper.x, 1e-6) << "the view stays";
    EXPECT_NEAR(lowerLeft.y + upperRight.y, lower.y + upper.y, 1e-6) << "the view stays";
    EXPECT_GT(drawn, 0);
    // The list may hold elements other than parcels and must still stay below the number of
    // parcels, which a drawing of the whole town could not.
    EXPECT_LT(drawn, count("ax11001_flurstueck")) << "what the view shows, not the whole town";
  }
  EXPECT_EQ(_TimerFind(owner, 1), 0u) << "drawn, not put off";
  // Locks and transactions must be balanced again when the import returns, whichever of the four
  // ways it took.
  EXPECT_EQ(data()->GetLockCount(), 0);
  EXPECT_EQ(data()->GetTransactionCount(), 0);
}

// Three switches give 2 x 2 x 2 = 8 cases: each of the four exports once with showAll and once
// without.
INSTANTIATE_TEST_SUITE_P(FourImports, NasImportShows,
                         ::testing::Values(ShowCase{"FileShowAll", false, false, true}, ShowCase{"File", false, false, false},
                                           ShowCase{"FileWithEnvelopeShowAll", false, true, true},
                                           ShowCase{"FileWithEnvelope", false, true, false},
                                           ShowCase{"DirectoryShowAll", true, false, true},
                                           ShowCase{"Directory", true, false, false},
                                           ShowCase{"DirectoryWithEnvelopeShowAll", true, true, true},
                                           ShowCase{"DirectoryWithEnvelope", true, true, false}),
                         [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

}  // namespace
