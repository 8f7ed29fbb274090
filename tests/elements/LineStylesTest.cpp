// Line styles: the built-ins made on demand, look-up by category and name,
// the line-style file in its two places with the support path around the
// load, the shipped file beside ezdxf, counting and listing, the host's dialog
// and the import of library drawings.
#include "elements/LineStyles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "shell/Notices.h"
#include "dbopen/ShellServices.h"
#include "elements/CategoryNames.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Editor.h"
#include "platform/acad/LinetypeDialog.h"
#include "platform/com/HostApplication.h"
#include "support/EzdxfLinetypes.h"
#include "support/KernelShell.h"
#include "support/RunProgram.h"

namespace {

using namespace acad;

// The path is joined from string literals at compile time, so the build has to define
// QOR_SOURCE_DIR as a quoted string. Tests copy this file into a temporary folder for the load,
// while ezdxf reads it where it stands.
const std::string kShippedFile = QOR_SOURCE_DIR "/install/gemeinsame Dateien/Brennik.lin";
const std::string kLibraryA = LINETYPE_LIBRARY_DIR "/Bibliothek-A.dwg";
const std::string kLibraryB = LINETYPE_LIBRARY_DIR "/Bibliothek-B.dwg";

std::string templateFolder;  // answered by the shell's template-path seam
// The shell takes a plain function without state, so the folder reaches it through templateFolder,
// which SetUp fills before it registers this function.
qorString templatePath() { return templateFolder.c_str(); }

// Gives a reference into the host's single instance. A changed support path or a logged write
// therefore outlives the test that caused it, which is why SetUp and TearDown save, clear and
// restore.
com::HostApplication::Preferences& preferences() { return com::HostApplication::instance().preferences(); }

// A copy of a record's values, so that tests can compare them after the record is closed again.
struct Pattern {
  std::wstring name, comment;
  double patternLength = 0;
  // Positive lengths are drawn and negative ones are gaps, in the order of the record.
  std::vector<double> dashes;
};

// An id that cannot be opened gives an empty Pattern. That has no dashes and length 0, just like a
// continuous line, so a test of dashes alone does not prove that the record exists; compare the
// name or the id too.
Pattern patternOf(AcDbObjectId id) {
  Pattern pattern;
  AcDbLinetypeTableRecord* record = nullptr;
  if (acdbOpenObject(record, id, kForRead) != eOk) return pattern;
  pattern.name = record->name();
  record->comments(pattern.comment);
  pattern.patternLength = record->patternLength();
  for (int i = 0; i < record->numDashes(); ++i) pattern.dashes.push_back(record->dashLengthAt(i));
  record->close();
  return pattern;
}

// Walks the table itself instead of asking _LineStyleCount, which adds the built-ins before it
// counts and would spoil a before-and-after comparison.
int recordCount(AcDbDatabase* db) {
  AcDbLinetypeTable* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, db->linetypeTableId(), kForRead), eOk);
  int count = 0;
  for (auto it = table->newIterator(); !it->done(); it->step()) ++count;
  table->close();
  return count;
}

// Writes to the table directly, past the line-style functions, so a test can set up a record name
// without a category prefix. Once added, the record belongs to the database and is closed, not
// deleted.
AcDbObjectId addLinetype(AcDbDatabase* db, const wchar_t* name) {
  AcDbLinetypeTable* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, db->linetypeTableId(), kForWrite), eOk);
  auto* record = new AcDbLinetypeTableRecord;
  record->setName(name);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, record), eOk);
  record->close();
  table->close();
  return id;
}

// The kernel's shell with a template folder and an installation of its own,
// both without the line-style file unless a test puts it there.
class LineStyles : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    // The template path ends in a slash. The folder expected on the support path is this string
    // followed by "gemeinsame Dateien/".
    templateFolder = templates.path() + "/";
    _SetTemplatePathQuery(templatePath);
    qorRegSettings machine;
    machine.Init(L"SOFTWARE\\WOW6432Node\\eVOL", L"", 1);
    // The installation is found through this registry value, so pointing it at an empty temporary
    // folder keeps a real installation's line-style file out of the tests.
    machine.SetString(L"qorInstallPath", fromUtf8(installation.path()).c_str());
    savedSupportPath = preferences().supportPath;
    // The log of writes lives in the host's single instance, so entries of an earlier test would
    // be counted here.
    preferences().writes.clear();
    db = document->database();
  }
  // Undoes the settings of SetUp before the base class takes down its own. Scripted answers left
  // unread are dropped, or the next test's dialog would receive them.
  void TearDown() override {
    preferences().supportPath = savedSupportPath;
    _SetTemplatePathQuery(nullptr);
    ScriptedInput::instance().clear();
    KernelShell::TearDown();
  }

  // Puts the shipped file into the folder's "gemeinsame Dateien".
  static void installFile(const qortest::TempFolder& folder) {
    // The folder may exist already, but copy_file throws if the file does, so this can run only
    // once for each folder.
    std::filesystem::create_directories(folder.path() + "/gemeinsame Dateien");
    std::filesystem::copy_file(kShippedFile, folder.path() + "/gemeinsame Dateien/Brennik.lin");
  }
  // Keeps the letters of the temporary path as they are. Tests lower or raise the case themselves,
  // depending on what they compare.
  std::wstring templateCommonFiles() const { return fromUtf8(templates.path() + "/gemeinsame Dateien/"); }

  // GoogleTest makes a new fixture object for each test, so both folders start out empty every
  // time.
  qortest::TempFolder templates, installation;
  std::wstring savedSupportPath;
  AcDbDatabase* db = nullptr;
};

// Neither folder holds the file here, so the pattern can only come from the program's own
// definition. The second look-up has to return the same id and leave the record count alone.
TEST_F(LineStyles, ABuiltInIsMadeOnceWithoutTheFile) {
  const int before = recordCount(db);
  const AcDbObjectId id = _LineStyleFindByName(db, L"System", L"gestrichelt");
  ASSERT_FALSE(id.isNull());
  const Pattern pattern = patternOf(id);
  EXPECT_EQ(pattern.name, L"[System]gestrichelt");
  EXPECT_EQ(pattern.comment, L"gestrichelt");
  // The pattern length adds up dashes and gaps without their signs: 0.5 + 0.25 = 0.75.
  EXPECT_DOUBLE_EQ(pattern.patternLength, 0.75);
  EXPECT_EQ(pattern.dashes, (std::vector<double>{0.5, -0.25}));
  EXPECT_EQ(recordCount(db), before + 1);

  EXPECT_EQ(_LineStyleFindByName(db, L"System", L"gestrichelt"), id);
  EXPECT_EQ(recordCount(db), before + 1) << "found again, nothing made";
  EXPECT_EQ(printed(), L"");
}

TEST_F(LineStyles, TheSevenBuiltIns) {
  const struct {
    const wchar_t* name;
    // Equals the sum of the absolute dash lengths, for example 0.25 + 0.24 + 0.02 + 0.24 = 0.75
    // for "Strich Punkt". A changed dash needs its length changed with it.
    double patternLength;
    std::vector<double> dashes;
  } cases[] = {
      {L"durchgezogen", 0, {}},
      {L"gepunktet", 0.25, {0.02, -0.23}},
      {L"gestrichelt", 0.75, {0.5, -0.25}},
      {L"langer Strich", 0.85, {0.6, -0.25}},
      {L"langer Strich Strich Strich", 2.35, {0.6, -0.25, 0.5, -0.25, 0.5, -0.25}},
      {L"Strich Punkt", 0.75, {0.25, -0.24, 0.02, -0.24}},
      {L"Strich Punkt Punkt", 0.75, {0.25, -0.15, 0.025, -0.15, 0.025, -0.15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.name));
    EXPECT_TRUE(_IsSystemLineStyle(L"System", c.name));
    EXPECT_FALSE(_IsSystemLineStyle(L"Kanal", c.name));
    // The category is part of the test for a built-in: a known name under another category gives
    // null instead of a "[Kanal]" record.
    EXPECT_TRUE(_CreateSystemLineStyle(db, L"Kanal", c.name).isNull());
    const AcDbObjectId id = _CreateSystemLineStyle(db, L"System", c.name);
    const Pattern pattern = patternOf(id);
    EXPECT_EQ(pattern.name, L"[System]" + std::wstring(c.name));
    EXPECT_EQ(pattern.comment, c.name);
    EXPECT_DOUBLE_EQ(pattern.patternLength, c.patternLength);
    EXPECT_EQ(pattern.dashes, c.dashes);
    // The record is called "[System]..." but name and category are read back separately, without
    // the brackets.
    EXPECT_EQ(_LineStyleGetName(db, id), c.name);
    EXPECT_EQ(_LineStyleGetKategorie(db, id), L"System");
  }
  EXPECT_FALSE(_IsSystemLineStyle(L"System", L"Gestrichelt")) << "names compare case-sensitively";
  EXPECT_FALSE(_IsSystemLineStyle(L"system", L"gestrichelt"));
  // "Kanal" is no built-in name, so even the right category makes nothing.
  EXPECT_TRUE(_CreateSystemLineStyle(db, L"System", L"Kanal").isNull());
}

// A style of "System" can be stored as "[System]gestrichelt" or as plain "gestrichelt". With the
// plain record present, look-up has to return it and must not add the bracketed built-in beside
// it.
TEST_F(LineStyles, SystemAlsoAnswersToTheBareRecordName) {
  const AcDbObjectId bare = addLinetype(db, L"gestrichelt");
  const int before = recordCount(db);
  EXPECT_EQ(_LineStyleFindByName(db, L"System", L"gestrichelt"), bare);
  EXPECT_EQ(_LineStyleGetByName(db, L"System", L"gestrichelt"), bare);
  EXPECT_EQ(recordCount(db), before);
  EXPECT_TRUE(_LineStyleGetByName(db, L"Kanal", L"gestrichelt").isNull()) << "other categories do not";
}

// Comma, equals sign and ampersand become underscores and the slash becomes a hyphen, while angle
// brackets and semicolons pass. Different names can thus meet: "a,b" and "a=b" both give "a_b".
TEST_F(LineStyles, NamesAreMadeValidCommentsAreNot) {
  const struct {
    const wchar_t *name, *valid;
  } cases[] = {
      {L"a,b", L"a_b"}, {L"a/b", L"a-b"}, {L"a=b", L"a_b"}, {L"a&b", L"a_b"}, {L"<a>;b", L"<a>;b"}, {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(_LineStyleValidName(c.name), c.valid) << toUtf8(c.name);

  const AcDbObjectId id = _LineStyleCreate(db, L"Kanal", L"Gas, Wasser/Abwasser = A&B");
  ASSERT_FALSE(id.isNull());
  const Pattern pattern = patternOf(id);
  EXPECT_EQ(pattern.name, L"[Kanal]Gas_ Wasser-Abwasser _ A_B");
  // The comment is the only place where the name survives as it was typed.
  EXPECT_EQ(pattern.comment, L"Gas, Wasser/Abwasser = A&B");
  EXPECT_TRUE(pattern.dashes.empty()) << "continuous until it gets segments";
  // Look-up puts the name through the same replacement, so callers can go on using the original
  // spelling.
  EXPECT_EQ(_LineStyleFindByName(db, L"Kanal", L"Gas, Wasser/Abwasser = A&B"), id);
  EXPECT_EQ(_LineStyleCreate(db, L"Kanal", L"Gas, Wasser/Abwasser = A&B"), id) << "an existing one is kept";
  EXPECT_EQ(_LineStyleGetName(db, id), L"Gas_ Wasser-Abwasser _ A_B") << "read back from the record";
}

// With no file in either place, look-up has nothing left to try after the drawing and the
// built-ins. It must return null without leaving a half-made record.
TEST_F(LineStyles, UnknownNamesGiveNullAndMakeNothing) {
  const int before = recordCount(db);
  EXPECT_TRUE(_LineStyleFindByName(db, L"Kanal", L"Unbekannt").isNull());
  EXPECT_TRUE(_LineStyleFindByName(db, L"System", L"Unbekannt").isNull());
  EXPECT_TRUE(_LineStyleFindByName(db, L"System", L"").isNull());
  // An empty name is refused, so no record named just "[Kanal]" can come about.
  EXPECT_TRUE(_LineStyleCreate(db, L"Kanal", L"").isNull());
  EXPECT_EQ(recordCount(db), before);
  EXPECT_TRUE(preferences().writes.empty()) << "no file, no support path change";
}

TEST_F(LineStyles, CountListAndDefaults) {
  // The first call adds the seven built-ins to the drawing and counts them with the three host
  // records; the second call finds them there and gives the same number.
  const int count = _LineStyleCount(db);
  EXPECT_EQ(count, 3 + 7) << "the host's ByBlock, ByLayer and Continuous and the built-ins";
  EXPECT_EQ(recordCount(db), count) << "the built-ins stay";
  EXPECT_EQ(_LineStyleCount(db), count);
  std::set<std::wstring> names;
  // Collecting the names in a set shows that each index gives a different record: ten indexes, ten
  // names.
  for (int i = 0; i < count; ++i) names.insert(patternOf(_LineStyleGet(db, i)).name);
  EXPECT_EQ(names.size(), 10u);
  EXPECT_TRUE(names.count(L"Continuous"));
  EXPECT_TRUE(names.count(L"[System]Strich Punkt Punkt"));
  // Valid indexes run from 0 to count - 1, here 0 to 9; the two values just outside give a null
  // id.
  EXPECT_TRUE(_LineStyleGet(db, count).isNull());
  EXPECT_TRUE(_LineStyleGet(db, -1).isNull());

  // A null id still has a name to show, that of the continuous style, but an empty category.
  EXPECT_EQ(_LineStyleGetName(db, AcDbObjectId::kNull), L"durchgezogen");
  EXPECT_EQ(_LineStyleGetKategorie(db, AcDbObjectId::kNull), L"");
  EXPECT_EQ(_LineStyleGetName(db, db->layerZero()), L"durchgezogen") << "no line-type record";
  // ByLayer carries no bracketed prefix, and a record without one counts as "System".
  EXPECT_EQ(_LineStyleGetKategorie(db, db->byLayerLinetype()), L"System");
  EXPECT_EQ(_LineStyleGetName(db, db->byLayerLinetype()), L"ByLayer");
}

TEST_F(LineStyles, TheTemplateFolderStandsOnTheSupportPathOnlyWhileTheHostLoads) {
  installFile(templates);
  const std::wstring before = preferences().supportPath;
  std::wstring folder = templateCommonFiles();
  // The folder is put on the support path in lower case, so the expected text is lowered the same
  // way.
  for (wchar_t& c : folder) c = std::towlower(c);

  // This style is in neither the drawing nor the built-ins, so the look-up has to go on to the
  // file in the template folder.
  const AcDbObjectId gas = _LineStyleFindByName(db, L"Leitung", L"Gas");
  ASSERT_FALSE(gas.isNull());
  EXPECT_EQ(patternOf(gas).name, L"[Leitung]Gas");
  // A load that fails (the fence's shape file is nowhere) restores it as well.
  EXPECT_EQ(_LineStyleLoadFromFile(db, L"Kataster", L"Zaun"), eMissingShapeFile);
  EXPECT_EQ(preferences().supportPath, before);
  // Each load writes the support path twice, once to append the folder and once to restore the old
  // value. Two loads, one good and one refused, make four writes: indexes 0 and 2 append, 1 and 3
  // restore.
  ASSERT_EQ(preferences().writes.size(), 4u);
  for (int load = 0; load < 2; ++load) {
    EXPECT_EQ(preferences().writes[2 * load].name, L"SupportPath");
    EXPECT_EQ(preferences().writes[2 * load].value, before + L";" + folder) << "lower case, appended";
    EXPECT_EQ(preferences().writes[2 * load + 1].value, before);
  }
  EXPECT_TRUE(_LineStyleGetByName(db, L"Kataster", L"Zaun").isNull()) << "the refusal loads nothing";

  // A support path that has the folder already, in other letters, stays.
  preferences().writes.clear();
  // The folder is compared without regard to case, so the upper-case form counts as present and is
  // not appended again.
  std::wstring upper = templateCommonFiles();
  for (wchar_t& c : upper) c = std::towupper(c);
  preferences().supportPath = before + L";" + upper;
  // Asks for a style not loaded before. "Gas" is in the drawing by now and would be found without
  // a load, which would prove nothing about the support path.
  EXPECT_FALSE(_LineStyleFindByName(db, L"Leitung", L"Wasser").isNull());
  EXPECT_TRUE(preferences().writes.empty());
}

TEST_F(LineStyles, TheInstallationsFileIsTheSecondPlace) {
  // Tells a missing file from a missing entry: eFileNotFound here, eUndefinedLineType at the end
  // of the test once the file is there.
  EXPECT_EQ(_LineStyleLoadFromFile(db, L"Leitung", L"Gas"), eFileNotFound) << "neither place has it";
  installFile(installation);
  const AcDbObjectId gas = _LineStyleFindByName(db, L"Leitung", L"Gas");
  ASSERT_FALSE(gas.isNull());
  EXPECT_TRUE(preferences().writes.empty()) << "the second place leaves the support path alone";

  // An entry of "System" is loaded by its bare name and found as "System".
  const AcDbObjectId grenze = _LineStyleFindByName(db, L"System", L"Grenze");
  ASSERT_FALSE(grenze.isNull());
  // The record keeps the bare name from the file, without "[System]"; it is found because look-up
  // in "System" accepts both forms.
  EXPECT_EQ(patternOf(grenze).name, L"Grenze");
  EXPECT_EQ(_LineStyleGetKategorie(db, grenze), L"System");
  EXPECT_EQ(_LineStyleLoadFromFile(db, L"Kanal", L"Unbekannt"), eUndefinedLineType);
}

// Every entry ezdxf's compiler reads (the fence with its shape is not loaded
// and not compared) has the same dashes and texts in the drawing, and ezdxf
// reads those patterns back from the drawing's DXF.
TEST_F(LineStyles, TheShippedFileLoadsAsEzdxfCompilesItAndReadsBackFromDxf) {
  installFile(installation);
  // The star asks for all entries. The status reports the refused fence although the others are
  // loaded, and the comparison below relies on them.
  EXPECT_EQ(_LineStyleLoadFromFile(db, L"System", L"*"), eMissingShapeFile) << "all but the fence";
  // Python takes its program from standard input because of the "-". The encoding is fixed because
  // the output is decoded as UTF-8 here, and the quotes hold the path together across its blank.
  const auto compiled = qortest::runProgram("PYTHONIOENCODING=utf-8 /usr/bin/python3 - '" + kShippedFile + "'",
                                            qortest::linCompilerScript);
  ASSERT_EQ(compiled.exitCode, 0) << compiled.errors;

  qortest::TempFolder folder;
  const std::string dxf = folder.file("linienarten.dxf");
  ASSERT_EQ(db->dxfOut(fromUtf8(dxf).c_str()), eOk);
  const auto read = qortest::runProgram("PYTHONIOENCODING=utf-8 /usr/bin/python3 - '" + dxf + "'",
                                        qortest::dxfLinetypesScript);
  ASSERT_EQ(read.exitCode, 0) << read.errors;
  // Holds the descriptions that ezdxf gives of the written DXF, one per line, so each compiled
  // pattern can be looked up as a whole line whatever the order.
  std::set<std::string> inDxf;
  std::istringstream dxfLines(read.output);
  for (std::string line; std::getline(dxfLines, line);) inDxf.insert(line);

  std::istringstream lines(compiled.output);
  int compared = 0;
  for (std::string line; std::getline(lines, line); ++compared) {
    // The first field of a line is the record name and ends at the first blank. It is split into
    // category and name next, since _LineStyleGetByName wants the two apart.
    const std::wstring recordName = fromUtf8(line.substr(0, line.find(' ')));
    const qorString kategorie = _KategorieNameGetKategorie(recordName.c_str());
    AcDbLinetypeTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, _LineStyleGetByName(db, kategorie, _KategorieNameGetName(recordName.c_str())), kForRead), eOk)
        << line;
    // The description must match the script's output character for character, so a change to the
    // number format on either side breaks the comparison even if the pattern is right.
    EXPECT_EQ(qortest::describeLinetype(*record), line);
    record->close();
    EXPECT_TRUE(inDxf.count(line)) << line << "\n" << read.output;
  }
  // Without this count an empty compiler output would pass, as the loop would have nothing to
  // compare. The number has to follow when the shipped file gains or loses an entry.
  EXPECT_EQ(compared, 14);
}

TEST_F(LineStyles, TheDialogsChoiceReplacesTheIdACancelKeepsIt) {
  const AcDbObjectId dashed = _LineStyleFindByName(db, L"System", L"gestrichelt");
  AcDbObjectId id = dashed;
  // The answer has to be queued before the call, because the dialog takes it from the script while
  // _LineStyleSelect runs. It names the record in full, with its category.
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"[System]Strich Punkt");
  EXPECT_TRUE(_LineStyleSelect(db, id));
  EXPECT_EQ(patternOf(id).name, L"[System]Strich Punkt");
  EXPECT_EQ(acadLastLinetypeDialogCall().oldLinetype, dashed);
  EXPECT_FALSE(acadLastLinetypeDialogCall().includeByBlockByLayer);

  id = dashed;
  ScriptedInput::instance().push(ScriptedInput::Kind::kCancel);
  // The false result tells the caller that nothing was chosen.
  EXPECT_FALSE(_LineStyleSelect(db, id));
  EXPECT_EQ(id, dashed);

  // A null id becomes CELTYPE's, and the dialog has no preselection.
  id = AcDbObjectId::kNull;
  ScriptedInput::instance().push(ScriptedInput::Kind::kCancel);
  EXPECT_FALSE(_LineStyleSelect(db, id));
  // The id has changed although the call returned false, so a caller who starts with a null id
  // cannot take false to mean that the id is untouched.
  EXPECT_EQ(id, db->celtype());
  EXPECT_TRUE(acadLastLinetypeDialogCall().oldLinetype.isNull());
}

TEST_F(LineStyles, ALineStyleOfAnotherDrawingIsMappedThroughTheCurrentOne) {
  AcDbDatabase other;
  const AcDbObjectId own = _LineStyleCreate(&other, L"Kanal", L"Haltung");
  ASSERT_FALSE(own.isNull());
  ASSERT_TRUE(_LineStyleGetByName(db, L"Kanal", L"Haltung").isNull());
  // Exists in the current drawing only, for the last step, where the choice has no counterpart in
  // the other drawing.
  const AcDbObjectId hereOnly = _LineStyleCreate(db, L"Kanal", L"Nur hier");

  // The preselection is a copy in the current drawing; the choice there is
  // found in the other drawing again.
  AcDbObjectId id = own;
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"Continuous");
  EXPECT_TRUE(_LineStyleSelect(&other, id));
  // The dialog shows the current drawing's line types, so the other drawing's style has to be
  // present here to be preselected. The copy is still there after the dialog has closed.
  const AcDbObjectId copy = _LineStyleGetByName(db, L"Kanal", L"Haltung");
  EXPECT_FALSE(copy.isNull());
  EXPECT_EQ(acadLastLinetypeDialogCall().oldLinetype, copy);
  // The choice is carried over by category and name, not by id: the caller gets the other
  // drawing's own Continuous.
  EXPECT_EQ(id, _LineStyleGetByName(&other, L"System", L"Continuous"));
  EXPECT_EQ(id.database(), &other);

  // A second round starts from that Continuous and leads back to the style the other drawing had
  // at first, with no duplicate made.
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"[Kanal]Haltung");
  EXPECT_TRUE(_LineStyleSelect(&other, id));
  EXPECT_EQ(id, own);
  EXPECT_EQ(acadLastLinetypeDialogCall().oldLinetype, _LineStyleGetByName(db, L"System", L"Continuous"))
      << "its namesake here";

  // A choice the other drawing cannot find or make is no choice.
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"[Kanal]Nur hier");
  EXPECT_FALSE(_LineStyleSelect(&other, id));
  EXPECT_EQ(id, own);
  EXPECT_FALSE(hereOnly.isNull());
  EXPECT_TRUE(_LineStyleGetByName(&other, L"Kanal", L"Nur hier").isNull());
}

TEST_F(LineStyles, LibraryImportKeepsOrReplaces) {
  data();  // the document's notice log exists
  // With false, styles already in the drawing are kept; with true, the library's versions replace
  // them.
  EXPECT_TRUE(_LineStyleImportLibOpt(document, kLibraryA.c_str(), false)) << printed();
  const AcDbObjectId bahn = _LineStyleGetByName(db, L"Bibliothek", L"Bahn");
  ASSERT_FALSE(bahn.isNull());
  EXPECT_EQ(patternOf(bahn).dashes, (std::vector<double>{1.0, -0.2, -0.2}));
  EXPECT_EQ(_NoticeListGet(document).GetWideText(), L"\nLinienarten aus <" + fromUtf8(kLibraryA) + L"> importiert.");

  EXPECT_TRUE(_LineStyleImportLibOpt(document, kLibraryB.c_str(), false));
  EXPECT_EQ(_LineStyleGetByName(db, L"Bibliothek", L"Bahn"), bahn);
  EXPECT_EQ(patternOf(bahn).dashes, (std::vector<double>{1.0, -0.2, -0.2})) << "the first copy stays";
  // These dashes came with the first library. The second one has a pattern of its own under the
  // same name, which shows up only after the replacing import below.
  EXPECT_EQ(patternOf(_LineStyleGetByName(db, L"Kanal", L"Schmutzwasser")).dashes,
            (std::vector<double>{0.4, -0.1}));

  EXPECT_TRUE(_LineStyleImportLibOpt(document, kLibraryB.c_str(), true));
  // The style is looked up by name again, so the test does not depend on the old id surviving the
  // replacement.
  EXPECT_EQ(patternOf(_LineStyleGetByName(db, L"Bibliothek", L"Bahn")).dashes, (std::vector<double>{2.0, -0.5}))
      << "the second wins";
  EXPECT_EQ(patternOf(_LineStyleGetByName(db, L"Kanal", L"Schmutzwasser")).dashes,
            (std::vector<double>{0.8, -0.2, 0.1, -0.2}));
  EXPECT_EQ(printed().find(L"could not copy"), std::wstring::npos) << printed();
}

TEST_F(LineStyles, AnUnreadableLibraryIsReportedWithoutANotice) {
  data();  // the document's notice log exists
  qortest::TempFolder folder;
  const std::string broken = folder.file("kaputt.dwg");
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the import opens the file.
  std::ofstream(broken) << "keine Zeichnung";
  // The first path is a file that is no drawing, the second does not exist. Both have to fail in
  // the same way.
  for (const std::string& path : {broken, folder.file("fehlt.dwg")}) {
    clearPrinted();
    EXPECT_FALSE(_LineStyleImportLibOpt(document, path.c_str(), false));
    // Only the text up to the bracket is compared; the status inside it may differ between the two
    // failures.
    EXPECT_NE(printed().find(L"_LineStyleImportLibOpt: error opening dwg ("), std::wstring::npos) << printed();
  }
  EXPECT_EQ(_NoticeListGet(document).GetWideText(), L"");
}

}  // namespace
