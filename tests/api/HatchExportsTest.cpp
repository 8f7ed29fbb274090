// The hatch exports: the kernel's pattern list by index through the frame,
// the system styles, registration by cleaned name, the definition readers,
// the pattern dialog with scripted answers, and the pattern file of two
// dashed line styles as ezdxf's pattern parser reads it. Module names that
// climb folders still land in the pattern folder.
//
// The list is loaded on first use after it was emptied, as each test does
// first, from the shipped "gemeinsame Dateien" and the support folder each
// test sets.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ObjectExportsFixture.h"
#include "elements/HatchPatterns.h"
#include "elements/patterns/DashedLineStyle.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostServices.h"
#include "platform/com/HostApplication.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;
namespace fs = std::filesystem;

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

com::HostApplication::Preferences& preferences() { return com::HostApplication::instance().preferences(); }

class HatchExports : public qortest::ObjectExports {
 protected:
  void SetUp() override {
    ObjectExports::SetUp();
    // Every test starts from the list a kernel start reads: the folders below
    // are the ones it is loaded from.
    _HatchPatternsFree();
    qorRegSettings machine;
    machine.Init(L"SOFTWARE\\WOW6432Node\\eVOL", L"", 1);
    machine.SetString(L"qorInstallPath", fromUtf8(QOR_SOURCE_DIR "/install").c_str());
    savedSupportPath = preferences().supportPath;
    patterns = std::make_unique<qortest::TempFolder>();
    preferences().supportPath = fromUtf8(patternFolder());
    fs::create_directories(patternFolder());
  }
  void TearDown() override {
    preferences().supportPath = savedSupportPath;
    _HatchPatternsFree();
    ScriptedInput::instance().clear();
    ObjectExports::TearDown();
  }

  std::string name(int index) {
    const int size = HatchGetName(model, index, nullptr);
    std::string text(size > 0 ? size : 1, '\0');
    EXPECT_EQ(HatchGetName(model, index, text.data()), size);
    return text.c_str();
  }
  std::string kategorie(int index) {
    char text[256] = "?";
    HatchGetKategorie(model, index, text);
    return text;
  }
  // Two levels down, so that a file climbing out would still be found below
  // the temporary folder.
  std::string patternFolder() const { return patterns->path() + "/a/b/muster"; }
  TLineStyleHandle lineStyle(const wchar_t* name, std::initializer_list<double> dashes) {
    return qortest::dashedLineStyle(document, name, dashes);
  }
  // The files of the pattern folder and everything beside it.
  std::string filesBelowTheTemporaryFolder() const {
    std::string files;
    for (const auto& entry : fs::recursive_directory_iterator(patterns->path()))
      if (entry.is_regular_file()) files += fs::relative(entry.path(), patterns->path()).string() + "\n";
    return files;
  }

  std::wstring savedSupportPath;
  std::unique_ptr<qortest::TempFolder> patterns;
};

TEST_F(HatchExports, IndicesNamesCategoriesAndSystemStyles) {
  const int count = HatchGetHatchDefCount(model);
  ASSERT_GE(count, 6) << "the six system styles";
  EXPECT_EQ(HatchGetHatchDef(model, 0), 1);
  EXPECT_EQ(HatchGetHatchDef(model, count + 4), count + 5) << "unchecked";
  EXPECT_EQ(HatchGetHatchDef(nullptr, 0), 0) << "unknown model";
  EXPECT_EQ(kategorie(1), "System");

  const char* const styles[] = {
      "Diagonal negativ geneigt", "Diagonal positiv geneigt", "Horizontal", "Vertikal", "Gekreuzt",
      "Diagonal gekreuzt"};
  for (int style = 1; style <= 6; ++style) {
    SCOPED_TRACE(style);
    int unused = -1;
    const int index = HatchStyleGetDefault(model, static_cast<uint8_t>(style));
    EXPECT_GT(index, 0);
    EXPECT_EQ(index, HatchGetHatchByName(model, "System", styles[style - 1], &unused));
    EXPECT_EQ(unused, 0);
    EXPECT_EQ(HatchGetSysStyle(model, index), style);
    EXPECT_EQ(name(index), styles[style - 1]);
    EXPECT_EQ(kategorie(index), "System");
  }
  const struct {
    int index;
    const char *name, *kategorie;
    int style;
  } outside[] = {
      {0, "SOLID", "vordefiniert", 10}, {count + 1, "SOLID", "vordefiniert", 10}, {-3, "SOLID", "vordefiniert", 10}};
  for (const auto& c : outside) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(HatchGetName(model, c.index, nullptr), 6);
    EXPECT_EQ(name(c.index), c.name);
    EXPECT_EQ(kategorie(c.index), c.kategorie);
    EXPECT_EQ(HatchGetSysStyle(model, c.index), c.style);
  }
  for (int style : {0, 7, 10, 255}) EXPECT_EQ(HatchStyleGetDefault(model, static_cast<uint8_t>(style)), 0) << style;

  int unused = -1;
  EXPECT_EQ(HatchGetHatchByName(model, "Kat", "fehlt", &unused), 0);
  EXPECT_EQ(unused, 0);
  EXPECT_EQ(HatchGetHatchByName(model, "System", "Horizontal", nullptr), 0) << "no int: the failure value";
  EXPECT_EQ(HatchGetSysStyle(nullptr, 1), 10);
  EXPECT_EQ(printed(), L"");
}

TEST_F(HatchExports, NamesAreCleanedAndRegisteredOnce) {
  const int count = HatchGetHatchDefCount(model);
  const TCADVec3 scale{2, 2, 2}, vector{1, 0, 0};
  const int index = HatchCreateWithSyb(model, nullptr, &scale, &vector, 0, 0, "50%/a,b", "Kat");
  EXPECT_EQ(index, count + 1);
  EXPECT_EQ(name(index), "50Proz-a_b");
  EXPECT_EQ(kategorie(index), "Kat");
  EXPECT_EQ(HatchCreateWithSyb(model, nullptr, nullptr, nullptr, 0, 0, "50%/a,b", "Kat"), index);
  EXPECT_EQ(HatchCreateWithImage(model, nullptr, 1, 2, 3, 4, "50Proz-a_b", "kat"), index) << "the same key";
  EXPECT_EQ(HatchGetHatchDefCount(model), count + 1);
  int unused = -1;
  EXPECT_EQ(HatchGetHatchByName(model, "Kat", "50%/a,b", &unused), index);
  EXPECT_EQ(HatchCreateWithImage(model, nullptr, 1, 2, 3, 4, "Bild", "Kat"), count + 2);
  EXPECT_EQ(HatchCreateWithSyb(nullptr, nullptr, nullptr, nullptr, 0, 0, "neu", "Kat"), 0) << "unknown model";
  EXPECT_EQ(HatchGetHatchDefCount(model), count + 2);
}

// The readers zero what they are given, the scale to (1, 1, 1), and pass
// over what they are not.
TEST_F(HatchExports, TheDefinitionReadersAnswerFalse) {
  TObjectHandle handle = &handle;
  TLineStyleHandle second = &second;
  double d[6] = {5, 5, 5, 5, 5, 5};
  TCADVec3 scale{7, 7, 7}, vector{7, 7, 7};
  bool parallel = true;
  EXPECT_FALSE(HatchGetDefinitionWithImage(model, 1, &handle, &d[0], &d[1], &d[2], &d[3]));
  EXPECT_EQ(handle, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d[i], 0.0);

  handle = &handle;
  EXPECT_FALSE(HatchGetDefinitionWithSyb(model, 1, &handle, &scale, &vector, &d[0], &d[1]));
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(scale.x, 1.0);
  EXPECT_EQ(scale.y, 1.0);
  EXPECT_EQ(scale.z, 1.0);
  EXPECT_EQ(vector.x + vector.y + vector.z, 0.0);

  handle = &handle;
  for (double& value : d) value = 5;
  EXPECT_FALSE(
      HatchGetDefinitionWithLineStyle(model, 1, &handle, &d[0], &d[1], &d[2], &second, &d[3], &d[4], &d[5], &parallel));
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(second, nullptr);
  for (double value : d) EXPECT_EQ(value, 0.0);
  EXPECT_FALSE(parallel);

  EXPECT_FALSE(HatchGetDefinitionWithImage(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(HatchGetDefinitionWithSyb(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(HatchGetDefinitionWithLineStyle(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr));
}

TEST_F(HatchExports, TheDialogsChoiceIsRegisteredWhenNew) {
  ScriptedInput::instance().push(ScriptedInput::Kind::kCancel);
  EXPECT_EQ(HatchSelectHatch(model), 0);
  EXPECT_EQ(acadLastHatchPaletteCall().currentPattern, L"SOLID");
  EXPECT_TRUE(acadLastHatchPaletteCall().showCustom);

  const int count = HatchGetHatchDefCount(model);
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"/opt/muster/Beton--Sand.pat");
  EXPECT_EQ(HatchSelectHatch(model), count + 1);
  EXPECT_EQ(name(count + 1), "Sand");
  EXPECT_EQ(kategorie(count + 1), "Beton");
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"Beton--Sand");
  EXPECT_EQ(HatchSelectHatch(model), count + 1) << "known: not registered again";
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"Horizontal");
  EXPECT_EQ(HatchSelectHatch(model), HatchStyleGetDefault(model, 3));
  EXPECT_EQ(HatchGetHatchDefCount(model), count + 1);
}

// Two dashed line styles: the header, then exactly two families with angle,
// origin, offset and at most six dashes, as ezdxf parses them; the offsets it
// gives back turned into the line's direction are turned back here.
TEST_F(HatchExports, ThePatternOfTwoLineStylesParsedByEzdxf) {
  const TLineStyleHandle dashed = lineStyle(L"strich", {0.75, -0.25, 0.125, -0.25});
  const TLineStyleHandle long_ = lineStyle(L"lang", {1, -0.5, 2, -0.5, 3, -0.5, 4, -0.5});
  const int count = HatchGetHatchDefCount(model);
  const int index = HatchCreateWithLineStyle(model, dashed, 0.3, 30, 0, long_, 0.7, 0, 0, false, "50%/a,b", "Kat");
  EXPECT_EQ(index, count + 1);
  EXPECT_EQ(HatchCreateWithLineStyle(model, long_, 1, 0, 0, dashed, 1, 0, 0, true, "50%/a,b", "Kat"), index);
  EXPECT_EQ(HatchGetHatchDefCount(model), count + 1) << "registered once";
  EXPECT_EQ(name(index), "50Proz-a_b");

  const std::string path = patternFolder() + "/Kat--50Proz-a_b.pat";
  std::ifstream in(path, std::ios::binary);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "*Kat--50Proz-a_b, 50%/a,b\r");
  const std::string script = R"(
import sys, math
from ezdxf.tools import pattern
for name, lines in pattern.parse(open(sys.argv[1], encoding='cp1252').read()).items():
    print(name, len(lines))
    for angle, base, offset, dashes in lines:
        a = -math.radians(angle)
        ox = offset[0] * math.cos(a) - offset[1] * math.sin(a)
        oy = offset[0] * math.sin(a) + offset[1] * math.cos(a)
        print(' '.join('%g' % (round(v, 9) + 0.0) for v in [angle, base[0], base[1], ox, oy] + list(dashes)))
)";
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output,
            "Kat--50Proz-a_b 2\n"
            "30 0 0 0 0.3 0.75 -0.25 0.125 -0.25\n"
            "-60 0 0 0 0.7 1 -0.5 2 -0.5 3 -0.5\n");
}

// A name or a category that climbs folders is mapped into one plain file of
// the pattern folder; the index is that of the mapped key.
TEST_F(HatchExports, ClimbingNamesStayInThePatternFolder) {
  const struct {
    const char *name, *category, *file, *patternName;
  } cases[] = {
      {"..\\..\\x", "Kat", "a/b/muster/Kat--..-..-x.pat\n", "..-..-x"},
      {"n", "..\\..\\k", "a/b/muster/..-..-k--n.pat\n", "n"},
      {"../../y", "Kat", "a/b/muster/Kat--..-..-y.pat\n", "..-..-y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    patterns = std::make_unique<qortest::TempFolder>();
    fs::create_directories(patternFolder());
    preferences().supportPath = fromUtf8(patternFolder());
    const int index = HatchCreateWithLineStyle(model, nullptr, 1, 0, 0, nullptr, 1, 0, 0, false, c.name, c.category);
    EXPECT_GT(index, 0);
    int unused = -1;
    EXPECT_EQ(index, HatchGetHatchByName(model, c.category, c.name, &unused));
    EXPECT_EQ(name(index), c.patternName);
    EXPECT_EQ(filesBelowTheTemporaryFolder(), c.file);
  }
}

}  // namespace
