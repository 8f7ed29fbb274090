// The kernel's hatch-pattern list loaded from the shipped "gemeinsame Dateien"
// and a support folder of host, categorised and plain pattern files; the
// pattern files written for line styles and for masking, byte for byte and as
// ezdxf's pattern parser reads them; the palette's choice registered.
//
// The list is loaded once per process, on first use: the folders are set up
// before any test of the program uses it and live as long as the program.
#include "elements/HatchPatterns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/Models.h"
#include "elements/HatchKeys.h"
#include "elements/patterns/DashedLineStyle.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostServices.h"
#include "platform/com/HostApplication.h"
#include "platform/win/CodePage.h"
#include "support/KernelShell.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;
namespace fs = std::filesystem;

// Returns a reference to settings shared by the whole process. An assignment to a member takes
// effect for the kernel at once and lasts until somebody sets it back, which TearDown does for the
// support path.
com::HostApplication::Preferences& preferences() { return com::HostApplication::instance().preferences(); }

// Binary mode keeps the carriage returns, without which a comparison byte for byte would mean
// nothing. A file that does not exist reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the file is complete on disk before
// the next line runs.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The program's installation and support folder.
struct Folders {
  qortest::TempFolder installation, support;
  // The trailing slash is needed because file names are appended directly to this path.
  std::string common() const { return installation.path() + "/gemeinsame Dateien/"; }
  Folders() {
    fs::create_directories(common());
    for (const auto& entry : fs::directory_iterator(QOR_SOURCE_DIR "/install/gemeinsame Dateien"))
      if (entry.path().extension() == ".pat") fs::copy_file(entry.path(), common() + entry.path().filename().string());
    // The host's file: its names are "vordefiniert" whatever they look like.
    writeFile(support.file("acad.pat"),
              "*ANSI31, ANSI Iron, Brick, Stone masonry\r\n45, 0,0, 0,.125\r\n*X--Y, host\r\n0, 0,0, 0,1\r\n");
    // Pattern lines before the first header are skipped; the last header has
    // no line end.
    writeFile(support.file("Misc.PAT"), "0, 0,0, 0,1\n*Beton--Kies, Kies\n0, 0,0, 0,1\n*Plain, eben\n"
                                        "*freistellen, masking\n*Horizontal, again\n*A\\B, slashed\n*, empty\n*Last");
    // A folder whose name ends in .pat must not be taken for a pattern file; the expected list has
    // no entry for it.
    fs::create_directories(support.file("folder.pat"));
  }
};

// Built by the first SetUp and then shared by all tests here. Files that one test writes into the
// support folder are still there for the next, so tests use names of their own or remove what they
// made.
Folders& folders() {
  static Folders instance;
  return instance;
}

class HatchPatterns : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    qorRegSettings machine;
    // The installation path has to be in the registry before the pattern list is first used,
    // because the kernel's own pattern folder is found through it.
    machine.Init(L"SOFTWARE\\WOW6432Node\\eVOL", L"", 1);
    machine.SetString(L"qorInstallPath", fromUtf8(folders().installation.path()).c_str());
    savedSupportPath = preferences().supportPath;
    // The support folder comes first because new pattern files are written to the first entry of
    // the path. The common folder is added to show that a folder already loaded as the kernel's
    // own is not read again.
    preferences().supportPath = fromUtf8(folders().support.path() + ";" + folders().common());
    db = document->database();
  }
  void TearDown() override {
    preferences().supportPath = savedSupportPath;
    // Answers a test did not use up are dropped, so that they cannot reach a prompt of the next
    // test.
    ScriptedInput::instance().clear();
    KernelShell::TearDown();
  }

  TLineStyleHandle lineStyle(const wchar_t* name, std::initializer_list<double> dashes) {
    return qortest::dashedLineStyle(document, name, dashes);
  }

  std::string supportFile(const std::string& name) const { return folders().support.file(name); }

  std::wstring savedSupportPath;
  AcDbDatabase* db = nullptr;
};

struct Entry {
  const wchar_t *category, *name;
};

TEST_F(HatchPatterns, TheFirstUseLoadsTheKernelsFolderAndTheSupportPath) {
  // This first call loads the list. The exact count holds only while no other test in the process
  // has added patterns, which is why the later tests compare with a count of their own.
  const int count = _HatchGetHatchDefCount();
  // Six system styles from the kernel's folder, then the support folder; the
  // common folder, also on the support path, is not read twice.
  const Entry expected[] = {{L"System", L"Diagonal negativ geneigt"},
                            {L"System", L"Diagonal positiv geneigt"},
                            {L"System", L"Horizontal"},
                            {L"System", L"Vertikal"},
                            {L"System", L"Gekreuzt"},
                            {L"System", L"Diagonal gekreuzt"},
                            {L"vordefiniert", L"ANSI31"},
                            {L"vordefiniert", L"Y"},
                            {L"Beton", L"Kies"},
                            {L"benutzerdefiniert", L"Plain"},
                            {L"System", L"Freistellen"},
                            {L"benutzerdefiniert", L"A-B"},
                            {L"benutzerdefiniert", L"Last"}};
  // Six system styles, two patterns from acad.pat and five from Misc.PAT make 13. Misc.PAT has
  // seven headers, but "Horizontal" is already in the list as a system style and the header with
  // an empty name gives no pattern.
  EXPECT_EQ(count, static_cast<int>(std::size(expected)));
  for (const Entry& entry : expected) {
    SCOPED_TRACE(toUtf8(entry.name));
    const int index = _HatchGetHatchByName(entry.category, entry.name);
    // Indices of listed patterns start at 1; 0 stands for SOLID, which is not an entry of the
    // list.
    ASSERT_GT(index, 0);
    EXPECT_EQ(_HatchGetKategorie(index), entry.category);
    EXPECT_EQ(_HatchGetName(index), entry.name);
  }
  for (std::uint8_t style = 1; style <= 6; ++style) {
    // The order of the six within their folder is left open. Only the way there and back is fixed:
    // the default pattern of a style must report that same style.
    const int index = _HatchStyleGetDefault(style);
    EXPECT_GE(index, 1);
    EXPECT_LE(index, 6) << "the kernel's own folder comes first";
    EXPECT_EQ(_HatchGetSysStyle(index), style);
  }
  EXPECT_EQ(_HatchGetSysStyle(_HatchGetHatchByName(L"System", L"Gekreuzt")), 5);
  EXPECT_EQ(_HatchGetSysStyle(_HatchGetHatchByName(L"vordefiniert", L"ANSI31")), 10);
  // 10 is the answer for a pattern that is none of the six system styles, SOLID at index 0
  // included. In the other direction, styles outside 1 to 6 lead to index 0.
  EXPECT_EQ(_HatchGetSysStyle(0), 10);
  EXPECT_EQ(_HatchStyleGetDefault(0), 0);
  EXPECT_EQ(_HatchStyleGetDefault(7), 0);

  const struct {
    int index;
    const wchar_t *name, *category;
  } outside[] = {{0, L"SOLID", L"vordefiniert"}, {-1, L"SOLID", L"vordefiniert"}, {count + 1, L"SOLID", L"vordefiniert"}};
  for (const auto& c : outside) {
    EXPECT_EQ(_HatchGetName(c.index), c.name) << c.index;
    EXPECT_EQ(_HatchGetKategorie(c.index), c.category) << c.index;
  }
  // The result is the index plus one, and it is not limited to the length of the list: count + 4
  // gives count + 5.
  EXPECT_EQ(_HatchGetHatchDef(0), 1);
  EXPECT_EQ(_HatchGetHatchDef(count + 4), count + 5);

  // A folder read again adds nothing: the list holds no duplicates.
  _HatchReadPatternFolder(fromUtf8(folders().support.path()).c_str(), L"");
  // A missing folder adds nothing and stops nothing; the count below stays the same.
  _HatchReadPatternFolder(L"/no/such/folder", L"System");
  EXPECT_EQ(_HatchGetHatchDefCount(), count);
  // A single file under a module's category.
  qortest::TempFolder module;
  // The folder goes away with the test, but its two patterns stay in the list for the rest of the
  // process.
  writeFile(module.file("eins.pat"), "*Sand, Sand\n0, 0,0, 0,1\n*Andere--Kies, Kies\n");
  _HatchReadPatternFolder(fromUtf8(module.path()).c_str(), L"Modul");
  EXPECT_EQ(_HatchGetHatchDefCount(), count + 2);
  EXPECT_EQ(_HatchGetKategorie(_HatchGetHatchByName(L"Modul", L"Sand")), L"Modul");
  EXPECT_GT(_HatchGetHatchByName(L"Modul", L"Kies"), 0) << "the folder's category replaces the key's";
}

// Each case's file as written, byte for byte; "%g" numbers, DOS line ends.
TEST_F(HatchPatterns, LineStylePatternFiles) {
  const TLineStyleHandle continuous = lineStyle(L"durchgezogen", {});
  // A pattern of one dash has no gap and is written like a continuous line: where this style is
  // the second one in the cases, its line carries no dashes.
  const TLineStyleHandle single = lineStyle(L"ein Strich", {0.5});
  // Only the first six of the eight dashes reach the file: the case "gestrichelt" ends with
  // 2,-0.25, and 3,-1 are left out.
  const TLineStyleHandle eight = lineStyle(L"acht", {1, -0.5, 0, -0.5, 2, -0.25, 3, -1});
  // Without parallel the second family is turned by -90 degrees, so 45 gives -45 and 10 gives -80,
  // each with its own spacing. With parallel both keep the angle and repeat at the sum of the
  // spacings, 1 + 2 = 3. The second then starts at spacing2 / sin(angle) along x: 2 / sin 30 = 4
  // and 2 / sin 90 = 2. At angle 0 there is no such point on the x axis, so it is moved along y,
  // by 0.25.
  const struct {
    const wchar_t *category, *name;
    TLineStyleHandle style1, style2;
    double spacing1, angle, spacing2;
    bool parallel;
    // The key in the header and the file name are cleaned: "%" becomes "Proz", "," becomes "_" and
    // "/" becomes "-". The description behind the comma keeps the name as it was given. File name
    // and text are in the ANSI code page, where \xDF is one byte.
    const char *file, *text;
  } cases[] = {
      {L"Kat", L"gekreuzt", continuous, continuous, 1, 45, 2, false, "Kat--gekreuzt.pat",
       "*Kat--gekreuzt, gekreuzt\r\n45, 0,0, 0,1\r\n-45, 0,0, 0,2\r\n"},
      {L"Kat", L"doppelt senkrecht", continuous, single, 1, 90, 2, true, "Kat--doppelt senkrecht.pat",
       "*Kat--doppelt senkrecht, doppelt senkrecht\r\n90, 0,0, 0,3\r\n90, 2,0, 0,3\r\n"},
      // Across the lines the second family lies s2 = 2 from the first.
      {L"Kat", L"doppelt 30", continuous, continuous, 1, 30, 2, true, "Kat--doppelt 30.pat",
       "*Kat--doppelt 30, doppelt 30\r\n30, 0,0, 0,3\r\n30, 4,0, 0,3\r\n"},
      {L"Kat", L"doppelt waagerecht", continuous, continuous, 0.5, 0, 0.25, true, "Kat--doppelt waagerecht.pat",
       "*Kat--doppelt waagerecht, doppelt waagerecht\r\n0, 0,0, 0,0.75\r\n0, 0,0.25, 0,0.75\r\n"},
      {L"Kat", L"gestrichelt", eight, single, 1.5, 10, 0.1, false, "Kat--gestrichelt.pat",
       "*Kat--gestrichelt, gestrichelt\r\n10, 0,0, 0,1.5,1,-0.5,0,-0.5,2,-0.25\r\n-80, 0,0, 0,0.1\r\n"},
      {L"Beton", L"Kies 50%", continuous, continuous, 1, 0, 1, false, "Beton--Kies 50Proz.pat",
       "*Beton--Kies 50Proz, Kies 50%\r\n0, 0,0, 0,1\r\n-90, 0,0, 0,1\r\n"},
      {L"", L"Ma\u00DF, 1/2", continuous, continuous, 1, 0, 1, false, "Ma\xDF_ 1-2.pat",
       "*Ma\xDF_ 1-2, Ma\xDF, 1/2\r\n0, 0,0, 0,1\r\n-90, 0,0, 0,1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const int index = _HatchCreateWithLineStyle(document, c.style1, c.spacing1, c.angle, 0, c.style2, c.spacing2, 0,
                                                0, c.parallel, c.name, c.category);
    // The look-up gets the category and name as the caller wrote them, not cleaned, and still has
    // to find the entry: "Kies 50%" leads to the pattern filed as "Kies 50Proz".
    EXPECT_EQ(index, _HatchGetHatchByName(c.category, c.name));
    EXPECT_EQ(index, _HatchGetHatchDefCount()) << "appended";
    // The expected name is in the ANSI code page while the file system takes UTF-8, so it is
    // converted by way of wide characters.
    const std::string path = folders().support.path() + "/" + win::Utf8FromWide(win::WideFromAnsi(c.file));
    EXPECT_EQ(readFile(path), c.text);
    // Made again with other values: the first file stays, the index too.
    EXPECT_EQ(_HatchCreateWithLineStyle(document, c.style2, 7, 0, 0, c.style1, 8, 0, 0, !c.parallel, c.name,
                                        c.category),
              index);
    EXPECT_EQ(readFile(path), c.text);
  }
}

// A category or name holding "\" or "..\" is no way out of the support folder.
TEST_F(HatchPatterns, KeysWithBackslashesStayInTheSupportFolder) {
  // A null line style is accepted and counts as a continuous line.
  const int index = _HatchCreateWithLineStyle(document, nullptr, 1, 0, 0, nullptr, 1, 0, 0, false, L"..\\..\\boese",
                                              L"..\\Modul");
  EXPECT_GT(index, 0);
  // Each backslash becomes "-" while the dots stay, so what is left is a plain file name without
  // any folder part.
  EXPECT_EQ(_HatchKeyToFileName(L"..\\Modul--..\\..\\boese"), L"..-Modul--..-..-boese");
  EXPECT_TRUE(fs::exists(supportFile("..-Modul--..-..-boese.pat")));
  EXPECT_EQ(_HatchGetName(index), L"..-..-boese");
  // One and two levels above the support folder are the places where the "..\" parts of the name
  // would lead.
  EXPECT_FALSE(fs::exists(fs::path(folders().support.path()).parent_path() / "boese.pat"));
  EXPECT_FALSE(fs::exists(fs::path(folders().support.path()).parent_path().parent_path() / "boese.pat"));
}

TEST_F(HatchPatterns, AFileThatCannotBeMadeIsReportedAndThePatternStillRegistered) {
  // Only the first entry of the support path counts for writing. When it does not exist, the file
  // is not put into the second one instead.
  preferences().supportPath = L"/no/such/folder;" + fromUtf8(folders().common());
  EXPECT_EQ(_HatchGetPatternFilePath(L"Kat--fehlt"), L"/no/such/folder/Kat--fehlt.pat");
  const int index = _HatchCreateWithLineStyle(document, nullptr, 1, 0, 0, nullptr, 1, 0, 0, false, L"fehlt", L"Kat");
  EXPECT_EQ(index, _HatchGetHatchByName(L"Kat", L"fehlt"));
  EXPECT_GT(index, 0);
  EXPECT_EQ(printed(), L"\n qor: _HatchCreateWithLineStyle: could not create file <Kat--fehlt>");
  // With an empty path no folder is put in front of the name. TearDown restores the path for the
  // tests that follow.
  preferences().supportPath = L"";
  EXPECT_EQ(_HatchGetPatternFilePath(L"name"), L"name.pat") << "the current folder without a support path";
}

TEST_F(HatchPatterns, TheMaskingPatternIsWrittenOnce) {
  const std::string path = supportFile("Freistellen.pat");
  const int index = _HatchCreateFreistellen();
  EXPECT_EQ(index, _HatchGetHatchByName(L"System", L"Freistellen"));
  // The literal is split after \xE4 because a hexadecimal escape takes in all hex digits that
  // follow, and the "c" of "che" is one.
  EXPECT_EQ(readFile(path), "*Freistellen, Freistellfl\xE4" "che\r\n0, 0,0, 0,0\r\n");
  // The changed content shows that the mere existence of the file decides: the second call leaves
  // it alone and returns the same index.
  writeFile(path, "kept");
  EXPECT_EQ(_HatchCreateFreistellen(), index);
  EXPECT_EQ(readFile(path), "kept");
  // The support folder is shared, so the file is removed to let a repeated run of this test start
  // without it.
  fs::remove(path);
}

TEST_F(HatchPatterns, RegistrationOnly) {
  const int count = _HatchGetHatchDefCount();
  EXPECT_EQ(_HatchCreateWithSyb(nullptr, {1, 0, 0}, {0, 1, 0}, 2, 3, L"Symbol", L"Modul"), count + 1);
  EXPECT_EQ(_HatchCreateWithImage(nullptr, 1, 2, 3, 4, L"Bild", L"Modul"), count + 2);
  // "bild" and "modul" differ from the entry before only in case, so its index comes back and
  // nothing is added.
  EXPECT_EQ(_HatchCreateWithImage(nullptr, 1, 2, 3, 4, L"bild", L"modul"), count + 2);
  EXPECT_FALSE(fs::exists(supportFile("Modul--Symbol.pat")));
  EXPECT_FALSE(fs::exists(supportFile("Modul--Bild.pat")));
}

TEST_F(HatchPatterns, ThePalettesChoiceIsRegistered) {
  // The answer has to be queued before the call, as the palette takes it from the script.
  // Cancelling returns 0, the index of SOLID, and adds no pattern.
  ScriptedInput::instance().push(ScriptedInput::Kind::kCancel);
  EXPECT_EQ(_HatchSelectHatch(), 0);
  EXPECT_EQ(acadLastHatchPaletteCall().currentPattern, L"SOLID");
  EXPECT_TRUE(acadLastHatchPaletteCall().showCustom);

  const int count = _HatchGetHatchDefCount();
  // Of a chosen file only the name without folder and extension counts. It is split at "--":
  // "Beton--Sand" gives the category "Beton" and the name "Sand".
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"/opt/muster/Beton--Sand.pat");
  EXPECT_EQ(_HatchSelectHatch(), count + 1);
  EXPECT_EQ(_HatchGetKategorie(count + 1), L"Beton");
  EXPECT_EQ(_HatchGetName(count + 1), L"Sand");
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"ANSI31");
  // ANSI31 is already listed under "vordefiniert", yet a new entry is made, because category and
  // name together identify a pattern.
  EXPECT_EQ(_HatchSelectHatch(), count + 2) << "a name without category is \"benutzerdefiniert\"";
  EXPECT_EQ(_HatchGetKategorie(count + 2), L"benutzerdefiniert");
}

// ezdxf's pattern parser reads the written lines as written ("%g"), its
// offsets rotated by the line angle.
TEST_F(HatchPatterns, EzdxfParsesTheWrittenFiles) {
  const TLineStyleHandle dashed = lineStyle(L"strich", {0.75, -0.25, 0.125, -0.25});
  _HatchCreateWithLineStyle(document, dashed, 0.3, 37.5, 0, dashed, 0.7, 0, 0, false, L"schraeg", L"Peer");
  // The parallel case with spacings 0.3 and 0.2 repeats both families every 0.5. The second,
  // without a style, is continuous, so its output line ends after the offset.
  _HatchCreateWithLineStyle(document, dashed, 0.3, 60, 0, nullptr, 0.2, 0, 0, true, L"doppelt", L"Peer");
  // The script turns each offset back by the line angle, so that it can be compared with the plain
  // "0,0.3" of the file. Rounding to nine places removes the noise of the two rotations, and
  // adding 0.0 turns a negative zero into a plain one, which would otherwise print with a minus
  // sign.
  const std::string script = R"(
import sys, math
from ezdxf.tools import pattern
for path in sys.argv[1:]:
    for name, lines in pattern.parse(open(path, encoding='cp1252').read()).items():
        for angle, base, offset, dashes in lines:
            a = -math.radians(angle)
            ox = offset[0] * math.cos(a) - offset[1] * math.sin(a)
            oy = offset[0] * math.sin(a) + offset[1] * math.cos(a)
            print(name, ' '.join('%.9f' % (round(v, 9) + 0.0) for v in [angle, base[0], base[1], ox, oy] + list(dashes)))
)";
  const qortest::ProgramResult result =
      qortest::runProgram("/usr/bin/python3 - '" + supportFile("Peer--schraeg.pat") + "' '" +
                              supportFile("Peer--doppelt.pat") + "'",
                          script);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // The columns are the angle, the base point, the offset turned back and then the dashes. The
  // second line of "schraeg" lies at 37.5 - 90 = -52.5.
  EXPECT_EQ(result.output,
            "Peer--schraeg 37.500000000 0.000000000 0.000000000 0.000000000 0.300000000 0.750000000 -0.250000000 "
            "0.125000000 -0.250000000\n"
            "Peer--schraeg -52.500000000 0.000000000 0.000000000 0.000000000 0.700000000 0.750000000 -0.250000000 "
            "0.125000000 -0.250000000\n"
            "Peer--doppelt 60.000000000 0.000000000 0.000000000 0.000000000 0.500000000 0.750000000 -0.250000000 "
            "0.125000000 -0.250000000\n"
            // 0.2 / sin 60 as "%g" wrote it.
            "Peer--doppelt 60.000000000 0.230940000 0.000000000 0.000000000 0.500000000\n");
}

}  // namespace
