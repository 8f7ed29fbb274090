// The host's load of line-type files: the statuses of every fault, text and
// shape elements (shape files on the support path), "*" on the shipped
// Brennik.lin, and its patterns beside what ezdxf's lin_compiler makes of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/com/HostApplication.h"
#include "support/EzdxfLinetypes.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

// Writes small line-type files into temporary folders, loads them into new databases and checks
// the status, the table's entry count and the records that result. Shape elements also need a
// compiled shape file, which is built here byte by byte, and a support path, which is a
// process-wide preference and is therefore restored after use. The last test loads the shipped
// file and compares each line type with a line printed by a Python script, so the two sides must
// agree on the text format.
const std::string kShippedFile = QOR_SOURCE_DIR "/install/gemeinsame Dateien/Brennik.lin";

// The stream is a temporary and closes at the end of the statement, so the bytes are on disk
// before a load reads them. Binary mode keeps "\r\n" and the shape file's bytes as given.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Counts every entry, the host's three included, by walking the table. The open is checked with
// EXPECT because ASSERT returns without a value and cannot be used in a function that returns int.
int linetypeCount(AcDbDatabase& db) {
  AcDbLinetypeTable* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, db.linetypeTableId(), kForRead), eOk);
  int count = 0;
  for (auto it = table->newIterator(); !it->done(); it->step()) ++count;
  table->close();
  return count;
}

// A compiled shape file of two shapes, 131 "ZAUN" and 132 "BOX".
std::string shapeFile() {
  std::string bytes = "test shapes 1.0\r\n\x1A";
  // Appends 16 bits, low byte first: 131 becomes 0x83 0x00.
  auto word = [&](int value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
  };
  // The lengths are given because the data holds zero bytes; without them each string would end
  // after its name. "ZAUN", its zero and three bytes make 8, "BOX", its zero and two bytes make 6.
  const std::string zaun("ZAUN\0\x01\x02\x00", 8), box("BOX\0\x01\x00", 6);
  // First the lowest number, the highest and the count, then a number and a size for each shape.
  // The sizes must match the definitions appended below, in the same order.
  word(131), word(132), word(2);
  word(131), word(static_cast<int>(zaun.size()));
  word(132), word(static_cast<int>(box.size()));
  return bytes + zaun + box;
}

// Sets the host's support path for one test and puts it back.
class SupportPath {
 public:
  // The old path is saved in the initializer, before the body overwrites it. The destructor puts
  // it back even when a failed ASSERT leaves the test early.
  explicit SupportPath(const std::wstring& path) : saved_(prefs().supportPath) { prefs().supportPath = path; }
  ~SupportPath() { prefs().supportPath = saved_; }

 private:
  static com::HostApplication::Preferences& prefs() { return com::HostApplication::instance().preferences(); }
  std::wstring saved_;
};

TEST(LinetypeFile, EveryFaultHasItsStatusAndAddsNothing) {
  qortest::TempFolder folder;
  const std::string textStyle = "*T,t\nA,.5,[\"x\",Fehlt,S=.1],-.2\n";
  struct Case {
    const char* what;
    std::string file;
    const wchar_t* name;
    ErrorStatus status;
  };
  // The limits are met from just outside: thirteen lengths are one more than the twelve a record
  // takes, and 1e999 is a well-formed number too large for a double. The last case asks for
  // "continuous" and meets "Continuous", so the duplicate is found without regard to case and the
  // existing entry is not replaced.
  const Case cases[] = {
      {"no such entry", "*Grenze,g\nA,.5,-.1\n", L"Achse", eUndefinedLineType},
      {"no pattern line", "*Grenze,g\n*Achse,a\nA,1,-.2\n", L"Grenze", eBadLinetypeDefinition},
      {"truncated after the header", "*Grenze,g\n", L"Grenze", eBadLinetypeDefinition},
      {"another alignment", "*Grenze,g\nB,.5,-.1\n", L"Grenze", eBadLinetypeDefinition},
      {"a length that is no number", "*Grenze,g\nA,.5,-.1x\n", L"Grenze", eBadLinetypeDefinition},
      {"a length out of range", "*Grenze,g\nA,1e999,-.1\n", L"Grenze", eBadLinetypeDefinition},
      {"a trailing comma", "*Grenze,g\nA,.5,\n", L"Grenze", eBadLinetypeDefinition},
      {"no dash at all", "*Grenze,g\nA,\n", L"Grenze", eBadLinetypeDefinition},
      {"thirteen dashes", "*Grenze,g\nA,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1\n", L"Grenze", eBadLinetypeDefinition},
      {"an element before any dash", "*Grenze,g\nA,[\"x\",Standard],.5\n", L"Grenze", eBadLinetypeDefinition},
      {"two elements on a dash", "*Grenze,g\nA,.5,[\"x\",Standard],[\"y\",Standard]\n", L"Grenze",
       eBadLinetypeDefinition},
      {"an unclosed bracket", "*Grenze,g\nA,.5,[\"x\",Standard,S=.1\n", L"Grenze", eBadLinetypeDefinition},
      {"an unclosed quote", "*Grenze,g\nA,.5,[\"x,Standard],-.1\n", L"Grenze", eBadLinetypeDefinition},
      {"an unknown key", "*Grenze,g\nA,.5,[\"x\",Standard,Q=1],-.1\n", L"Grenze", eBadLinetypeDefinition},
      {"an element without a style", "*Grenze,g\nA,.5,[\"x\"],-.1\n", L"Grenze", eBadLinetypeDefinition},
      {"an empty text", "*Grenze,g\nA,.5,[\"\",Standard],-.1\n", L"Grenze", eBadLinetypeDefinition},
      {"a text style the drawing lacks", textStyle, L"T", eKeyNotFound},
      {"a shape file nowhere", "*Z,z\nA,.25,[ZAUN,fehlt.shx,S=.1],-.1\n", L"Z", eMissingShapeFile},
      {"a line type the drawing has", "*Continuous,c\nA,.5,-.1\n", L"continuous", eDuplicateKey},
  };
  for (const Case& c : cases) {
    // A new database for each case, so an entry added by mistake cannot change the count or the
    // status of the next one. The file is overwritten under the same name.
    AcDbDatabase db;
    const std::string path = folder.file("case.lin");
    writeFile(path, c.file);
    const int before = linetypeCount(db);
    EXPECT_EQ(db.loadLineTypeFile(c.name, fromUtf8(path).c_str()), c.status) << c.what;
    EXPECT_FALSE(db.lastError().empty()) << c.what;
    EXPECT_EQ(linetypeCount(db), before) << c.what;
  }

  AcDbDatabase db;
  EXPECT_EQ(db.loadLineTypeFile(L"Grenze", fromUtf8(folder.file("none.lin")).c_str()), eFileNotFound);
  EXPECT_EQ(db.loadLineTypeFile(L"Grenze", fromUtf8(folder.path()).c_str()), eFileAccessErr) << "a folder";
  // No x.lin is created here, yet the status is about the name: the name is checked before the
  // file is looked for.
  EXPECT_EQ(db.loadLineTypeFile(nullptr, L"x.lin"), eNullObjectPointer);
  EXPECT_EQ(db.loadLineTypeFile(L"", L"x.lin"), eInvalidInput);
}

TEST(LinetypeFile, AFaultyEntryKeepsNoOtherOut) {
  qortest::TempFolder folder;
  const std::string path = folder.file("mixed.lin");
  // A pattern line ahead of any header, a good entry, one whose length "x" is no number, and a
  // good one whose header has no description.
  writeFile(path, "A,.5,-.1\n*Gut,gut\nA,.5,-.1\n*Schlecht,schlecht\nA,x\n*Auch gut\nA,1,-1\n");
  AcDbDatabase db;
  EXPECT_EQ(db.loadLineTypeFile(L"Gut", fromUtf8(path).c_str()), eOk) << "a stray line belongs to no entry";
  // "Gut" is in the drawing by now and comes first in the file, but the status is that of
  // "Schlecht": under "*" an entry already present is not reported as the fault. The load also
  // goes on past the fault, as "Auch gut" shows.
  EXPECT_EQ(db.loadLineTypeFile(L"*", fromUtf8(path).c_str()), eBadLinetypeDefinition) << "the first fault";
  EXPECT_FALSE(detail::findRecord(db.linetypeTableId(), L"Auch gut").isNull());
  EXPECT_TRUE(detail::findRecord(db.linetypeTableId(), L"Schlecht").isNull());
}

TEST(LinetypeFile, TextElementsTakeTheirTransforms) {
  qortest::TempFolder folder;
  const std::string path = folder.file("text.lin");
  // Mixes what the reader has to tolerate: comment and blank lines, "\r\n" endings, blanks around
  // names and values, keys in either case and a header without a description. The keys A, R and U
  // each give a rotation but set different orientation flags.
  writeFile(path,
            ";; comment\r\n\r\n*Gas , Gasleitung ---- GAS ----\r\n"
            "A, .5, -.2, [\"GAS\", standard, s=.1, a=30, X=-0.1, Y=-.05], -.25, 0\r\n"
            "*Units\r\nA,.5,[\"a\",Standard,R=1.5r],-.1,[\"b\",Standard,U=100g],-.1,[\"c\",Standard,r=45d]\r\n");
  AcDbDatabase db;
  ASSERT_EQ(db.loadLineTypeFile(L"gas", fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  AcDbLinetypeTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, detail::findRecord(db.linetypeTableId(), L"Gas"), kForRead), eOk);
  EXPECT_EQ(record->name(), L"Gas") << "the file's spelling";
  std::wstring text;
  record->comments(text);
  EXPECT_EQ(text, L"Gasleitung ---- GAS ----");
  // 0.5 + 0.2 + 0.25 + 0 = 0.95: gaps count by their magnitude, and the dot adds nothing.
  EXPECT_DOUBLE_EQ(record->patternLength(), 0.95) << "the sum of the dashes' lengths";
  ASSERT_EQ(record->numDashes(), 4);
  EXPECT_DOUBLE_EQ(record->dashLengthAt(1), -0.2);
  // An element belongs to the length before it. "GAS" follows -.2, the second length, and so sits
  // at index 1.
  ASSERT_EQ(record->textAt(1, text), eOk);
  EXPECT_EQ(text, L"GAS");
  EXPECT_EQ(record->shapeStyleAt(1), detail::findRecord(db.textStyleTableId(), L"Standard"));
  EXPECT_EQ(record->shapeNumberAt(1), 0);
  EXPECT_DOUBLE_EQ(record->shapeScaleAt(1), 0.1);
  // An angle without a unit is in degrees: 30 becomes pi/6. Written with A, it also sets the UCS
  // orientation checked next.
  EXPECT_NEAR(record->shapeRotationAt(1), M_PI / 6, 1e-15);
  EXPECT_TRUE(record->shapeIsUcsOrientedAt(1));
  EXPECT_DOUBLE_EQ(record->shapeOffsetAt(1).x, -0.1);
  EXPECT_DOUBLE_EQ(record->shapeOffsetAt(1).y, -0.05);
  EXPECT_EQ(record->textAt(0, text), eKeyNotFound);
  record->close();

  ASSERT_EQ(db.loadLineTypeFile(L"Units", fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  ASSERT_EQ(acdbOpenObject(record, detail::findRecord(db.linetypeTableId(), L"Units"), kForRead), eOk);
  // The suffix picks the unit: 1.5r is taken as radians, 100g is a quarter turn and so pi/2, 45d
  // is pi/4.
  EXPECT_DOUBLE_EQ(record->shapeRotationAt(0), 1.5);
  EXPECT_NEAR(record->shapeRotationAt(1), M_PI / 2, 1e-15);
  EXPECT_TRUE(record->shapeIsUprightAt(1));
  EXPECT_FALSE(record->shapeIsUcsOrientedAt(1));
  EXPECT_NEAR(record->shapeRotationAt(2), M_PI / 4, 1e-15);
  EXPECT_DOUBLE_EQ(record->shapeScaleAt(2), 1) << "an omitted scale";
  record->close();
}

TEST(LinetypeFile, ShapeElementsNeedTheirShapeFileOnTheSupportPath) {
  qortest::TempFolder folder, shapes;
  // Kept in a folder of its own, so the support path can first be set to one that lacks it.
  writeFile(shapes.file("zaun.shx"), shapeFile());
  const std::string path = folder.file("shapes.lin");
  writeFile(path,
            "*Zaun,Zaun\nA,.25,-.1,[ZAUN,zaun.shx,S=.1,X=-.1],-.1,1\n"
            "*Kasten,Kasten\nA,.25,-.1,[box,zaun,S=.2],-.1\n"
            "*Fehlt,Fehlt\nA,.25,-.1,[KREIS,zaun.shx],-.1\n");
  AcDbDatabase db;
  {
    // Lives for this block only; the path is restored before the wider one below is set.
    SupportPath none(fromUtf8(folder.path()));
    EXPECT_EQ(db.loadLineTypeFile(L"Zaun", fromUtf8(path).c_str()), eMissingShapeFile);
  }
  // Folders are separated by ";". The shape file is in the second, so the search must go on after
  // the first fails.
  SupportPath support(fromUtf8(folder.path()) + L";" + fromUtf8(shapes.path()));
  // The same entry failed above. Had that load left a record behind, this one would report a
  // duplicate.
  ASSERT_EQ(db.loadLineTypeFile(L"Zaun", fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  ASSERT_EQ(db.loadLineTypeFile(L"Kasten", fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  // The shape file is found here, so the status differs from the one for a file that is nowhere.
  EXPECT_EQ(db.loadLineTypeFile(L"Fehlt", fromUtf8(path).c_str()), eKeyNotFound) << "no such shape in the file";

  AcDbLinetypeTableRecord *zaun = nullptr, *kasten = nullptr;
  ASSERT_EQ(acdbOpenObject(zaun, detail::findRecord(db.linetypeTableId(), L"Zaun"), kForRead), eOk);
  ASSERT_EQ(acdbOpenObject(kasten, detail::findRecord(db.linetypeTableId(), L"Kasten"), kForRead), eOk);
  // The lengths are .25, -.1, -.1 and 1; the bracketed element between them is no dash of its own.
  EXPECT_EQ(zaun->numDashes(), 4);
  EXPECT_EQ(zaun->shapeNumberAt(1), 131);
  EXPECT_EQ(kasten->shapeNumberAt(1), 132) << "names compare without case; \".shx\" is implied";
  std::wstring text;
  EXPECT_EQ(zaun->textAt(1, text), eKeyNotFound) << "a shape is no text";
  const AcDbObjectId style = zaun->shapeStyleAt(1);
  EXPECT_EQ(kasten->shapeStyleAt(1), style) << "one style per shape file";
  zaun->close();
  kasten->close();
  AcDbTextStyleTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, style, kForRead), eOk);
  EXPECT_TRUE(record->isShapeFile());
  // The style made for a shape file has no name, so it is reached by its id or its file name. The
  // file name is the spelling of the first entry loaded, "zaun.shx", not the bare "zaun" of the
  // second.
  EXPECT_TRUE(record->name().empty());
  record->fileName(text);
  EXPECT_EQ(text, L"zaun.shx");
  record->close();

  // ezdxf audits the shape element and its nameless style.
  const std::string dxf = folder.file("shapes.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(dxf).c_str()), eOk);
  // The script follows the style handle held in the pattern, as a nameless style cannot be looked
  // up by name. It prints the number of audit errors, then the font and the flags, where 1 marks a
  // shape file.
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); print(len(d.audit().errors)); "
      "l = d.linetypes.get('Zaun'); s = d.entitydb[l.pattern_tags.get_style_handle()]; "
      "print(s.dxf.font, s.dxf.flags)\" '" + dxf + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "0\nzaun.shx 1\n");
}

// ezdxf's compiler reads the pattern lines of the entries without shapes
// (it wants shape numbers, not names); ours loads them from the same file.
TEST(LinetypeFile, ShippedFileLoadsAsEzdxfCompilesIt) {
  AcDbDatabase db;
  // The missing shape file is reported for the whole load, though the other entries are added, as
  // the count at the end confirms.
  EXPECT_EQ(db.loadLineTypeFile(L"*", fromUtf8(kShippedFile).c_str()), eMissingShapeFile)
      << "the fence needs Brennik.shx, which the installation leaves to the support path";
  EXPECT_TRUE(detail::findRecord(db.linetypeTableId(), L"[Kataster]Zaun").isNull());

  // The script goes in through standard input, which "-" tells Python to read. The encoding is
  // fixed because the output is decoded as UTF-8 below and would otherwise depend on the locale.
  const auto result = qortest::runProgram("PYTHONIOENCODING=utf-8 /usr/bin/python3 - '" + kShippedFile + "'",
                                          qortest::linCompilerScript);
  ASSERT_EQ(result.exitCode, 0) << result.errors;

  std::istringstream lines(result.output);
  int compared = 0;
  for (std::string line; std::getline(lines, line); ++compared) {
    // The name runs up to the first blank, so this relies on the compared names having none.
    const std::wstring name = fromUtf8(line.substr(0, line.find(' ')));
    AcDbLinetypeTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, detail::findRecord(db.linetypeTableId(), name.c_str()), kForRead), eOk)
        << line;
    EXPECT_EQ(qortest::describeLinetype(*record), line);
    record->close();
  }
  // Without a fixed count, a script that printed nothing and exited with 0 would pass with no
  // comparison made. With 14 compared, the table must hold 3 + 14 = 17 entries.
  EXPECT_EQ(compared, 14) << result.output;
  EXPECT_EQ(linetypeCount(db), 3 + compared) << "the host's three and every entry but the fence";
}

}  // namespace
