// The kernel's prefix of width, slant and decoration codes, checked as text and
// as ezdxf's multi-line text parser reads it back from a DXF of the drawing.
#include "elements/TextFormatCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "dbopen/DataModelFixture.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbMText.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;

constexpr double kPi = 3.141592653589793;
double tanDegrees(double angle) { return std::tan(angle * kPi / 180); }

struct FormatCase {
  const wchar_t* text;
  double height, charWidth;
  bool italic;
  double slant;
  std::uint8_t decoration;
  const wchar_t* contents;
  // As the parser reads it: width factor, obliquing angle, decoration (1 "\L",
  // 3 "\O", 5 "\K", 0 none).
  double width, oblique;
  int readDecoration;
};

const FormatCase kCases[] = {
    {L"text", 2.5, 1.6675, false, 0, 0, L"text", 1.0, 0, 0},  // width factor 1: no code, no braces
    {L"text", 2.5, 1.250625, false, 0, 0, L"{\\W0.75;text}", 0.75, 0, 0},
    {L"text", 2.5, 1.6675, true, tanDegrees(15), 1, L"{\\Q15;\\Ltext}", 1.0, 15, 1},
    {L"text", 2.5, 1.004 * 1.6675, false, 0, 0, L"text", 1.0, 0, 0},  // rounds to 1.00
    {L"text", 2.5, 1.006 * 1.6675, false, 0, 0, L"{\\W1.006;text}", 1.006, 0, 0},
    {L"text", 2.5, 1.6675, true, tanDegrees(-20), 3, L"{\\Q-20;\\Otext}", 1.0, -20, 3},
    {L"text", 2.5, 1.6675, true, 0, 0, L"{\\Q0;text}", 1.0, 0, 0},    // the italic flag alone writes the code
    {L"text", 0, 5, false, 0, 5, L"{\\Ktext}", 1.0, 0, 5},            // no height: no width
    {L"text", 2.5, 1.6675, false, 0, 2, L"text", 1.0, 0, 0},          // the frame is no code
    {L"text", 2.5, 1.6675, false, tanDegrees(30), 0, L"text", 1.0, 0, 0},  // a slant without italic
    {L"H\u00F6he 12 m", 4, 0.8 * 4 * 0.667, false, 0, 1, L"{\\W0.8;\\LH\u00F6he 12 m}", 0.8, 0, 1},
    // A text that carries the kernel's prefix already loses it first.
    {L"{\\W0.5;\\Q10;\\Ktext}", 2.5, 1.250625, false, 0, 3, L"{\\W0.75;\\Otext}", 0.75, 0, 3},
    {L"{\\W0.5;\\Q10;\\Ktext}", 2.5, 1.6675, false, 0, 0, L"text", 1.0, 0, 0},
};

TTextParams paramsOf(const FormatCase& c) {
  TTextParams params{};
  params.height = c.height;
  params.charWidth = c.charWidth;
  params.italic = c.italic;
  params.slant = c.slant;
  params.decoration = c.decoration;
  return params;
}

TEST(TextFormatCodes, Stacked) {
  for (const FormatCase& c : kCases) {
    const TTextParams params = paramsOf(c);
    EXPECT_EQ(_TextFormatStacked(c.text, &params), c.contents) << toUtf8(c.contents);
  }
  EXPECT_EQ(_TextFormatStacked(L"{\\W2;x}", nullptr), L"x");
}

TEST(TextFormatCodes, ObliqueToSlant) {
  const struct {
    double angle, slant;
  } cases[] = {{0, 0}, {15, tanDegrees(15)}, {85, tanDegrees(85)}, {90, tanDegrees(85)},
               {-100, tanDegrees(-85)}, {-85, tanDegrees(-85)}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(_TextObliqueToSlant(c.angle), c.slant) << c.angle;
}

class TextFormatCodesInDxf : public qortest::DataModel {
 protected:
  AcDbObjectId addText(const qorString& contents) {
    auto* text = new AcDbMText;
    text->setTextHeight(2.5);
    EXPECT_EQ(text->setContents(contents.GetWide()), eOk);
    return addToModelSpace(text);
  }
};

// Each contents in a text of its own; ezdxf gives per text its plain text and,
// for every word, width factor, obliquing angle and decoration, which must be
// the same for all words of the text.
TEST_F(TextFormatCodesInDxf, ParserReadsWhatWasAsked) {
  std::map<std::string, const FormatCase*> byHandle;
  for (const FormatCase& c : kCases) {
    const TTextParams params = paramsOf(c);
    const AcDbObjectId id = addText(_TextFormatStacked(c.text, &params));
    byHandle[toUtf8(id.handle().getIntoAsciiBuffer())] = &c;
  }
  qortest::TempFolder folder;
  const std::string path = folder.file("codes.dxf");
  ASSERT_EQ(db->dxfOut(fromUtf8(path).c_str()), eOk);
  const char* script =
      "import sys, ezdxf\n"
      "from ezdxf.tools.text import MTextParser, TokenType\n"
      "sys.stdout.reconfigure(encoding='utf-8')\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "print('audit|%d|' % len(d.audit().errors))\n"
      "for e in d.modelspace().query('MTEXT'):\n"
      "    looks = set()\n"
      "    for t in MTextParser(e.text):\n"
      "        if t.type == TokenType.WORD:\n"
      "            c = t.ctx\n"
      "            deco = 1 if c.underline else 3 if c.overline else 5 if c.strike_through else 0\n"
      "            looks.add('%g %g %d' % (c.width_factor, c.oblique, deco))\n"
      "    print(e.dxf.handle + '|' + '/'.join(sorted(looks)) + '|' + e.plain_text())\n";
  const auto result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::istringstream lines(result.output);
  std::string audit;
  std::getline(lines, audit);
  EXPECT_EQ(audit, "audit|0|");
  size_t read = 0;
  for (std::string line; std::getline(lines, line); ++read) {
    const size_t first = line.find('|'), second = line.find('|', first + 1);
    ASSERT_NE(second, std::string::npos) << line;
    const auto found = byHandle.find(line.substr(0, first));
    ASSERT_NE(found, byHandle.end()) << line;
    const FormatCase& c = *found->second;
    SCOPED_TRACE(toUtf8(c.contents));
    char expected[64];
    std::snprintf(expected, sizeof expected, "%g %g %d", c.width, c.oblique, c.readDecoration);
    EXPECT_EQ(line.substr(first + 1, second - first - 1), expected);
    EXPECT_EQ(fromUtf8(line.substr(second + 1)), _TextRemoveFormatCodes(c.text).GetWideText());
  }
  EXPECT_EQ(read, byHandle.size());
}

}  // namespace
