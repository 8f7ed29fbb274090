// Text parameters and contents on texts of a drawing: the format prefix read
// back from a multi-line text's contents, the markers of raised and lowered
// text, the single-line height and alignment conventions, the attachment of
// a justified multi-line text, the annotation factor, the text style pair and
// the drawing's current values; ezdxf's plain text of every multi-line text
// equals the kernel's contents.
#include <cmath>

#include "elements/ElementFixture.h"
#include "elements/ObjectAnnotative.h"
#include "elements/Text.h"
#include "elements/TextParams.h"
#include "platform/acad/AnnotationScale.h"
#include "foundation/qorUtils.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/HostServices.h"

namespace {

using namespace acad;

// Drives the text functions against a live drawing and checks both directions: what they read from
// an entity into a TTextParams record, and what they leave on the entity when the record is
// written back. The helpers add a text and hand back its id; the kernel functions take that id,
// and the checks then open the entity itself, so a getter is not judged by its own setter alone.
// The conversions differ by kind of entity, so multi-line and single-line texts have their own
// tests. The openCount() checks require that no object stays open after a test.
class TextParamsInDrawing : public qortest::ElementTest {
 protected:
  AcDbObjectId addMText(const wchar_t* contents, double height = 2.5) {
    auto* text = new AcDbMText;
    text->setTextHeight(height);
    text->setContents(contents);
    return add(text);
  }
  AcDbObjectId addText(double height, TextHorzMode horizontal = kTextLeft, TextVertMode vertical = kTextBase) {
    auto* text = new AcDbText(AcGePoint3d(1, 2, 0), L"Text", height);
    text->setHorizontalMode(horizontal);
    text->setVerticalMode(vertical);
    // Lies 4 units along X from the position, so the aligned and fitted modes get a base line with
    // a length.
    text->setAlignmentPoint(AcGePoint3d(5, 2, 0));
    return add(text);
  }
  // The raw contents with their codes, unlike _ObjectGetTextText, which drops the prefix and turns
  // the stacking codes back into markers.
  std::wstring contentsOf(AcDbObjectId id) {
    std::wstring contents;
    read<AcDbMText>(id, [&](const AcDbMText& text) { contents = text.contents(); });
    return contents;
  }
};

TEST(TextCodes, CodeValue) {
  const struct {
    const wchar_t *text, *code, *terminator;
    bool found;
    double value;
  } cases[] = {
      {L"{\\W0.8;x}", L"\\W", L";", true, 0.8f},  // single precision
      {L"{\\Q-15;x}", L"\\Q", L";", true, -15},
      {L"x", L"\\W", L";", false, 0},
      {L"\\W0.8", L"\\W", L";", true, 0},    // no terminator anywhere: 0
      {L"\\Wx;", L"\\W", L";", false, 0},    // no number after the code
      {L"a\\W2;b\\W3;", L"\\W", L";", true, 2},  // the first occurrence
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(qorString(c.text).GetWide());
    // Starts at a value no case expects: the 0 of the rows that are not found must be written by
    // the call.
    double value = 99;
    // The result does not vouch for the value: \W0.8 without a terminator is found with 0, while
    // \Wx; is not found.
    EXPECT_EQ(_TextGetCodeValue(c.text, c.code, c.terminator, value), c.found);
    // An exact comparison: the first row expects 0.8f widened to double, about 0.80000001, which
    // the double 0.8 would not equal.
    EXPECT_EQ(value, c.value);
  }
}

TEST(TextCodes, MarkersAndBack) {
  // @5@ opens raised text (\A2;) and @7@ lowered text (\A0;), both at half height; @6@ closes
  // either one. The heights are relative, so 0.5x followed by 2x gives the original size again.
  const qorString codes = _TextMarkersToCodes(L"m@5@2@6@ H@7@2@6@O");
  EXPECT_EQ(codes, L"m\\A2;\\H0.5x;2\\H2x;\\A1; H\\A0;\\H0.5x;2\\H2x;\\A1;O");
  EXPECT_EQ(_TextCodesToMarkers(codes), L"m@5@2@6@ H@7@2@6@O");
}

// The prefix is read wherever the underline code stands.
TEST_F(TextParamsInDrawing, PrefixReadBackFromContents) {
  // The second text has a digit directly after \L, the third has the underline in mid text; they
  // must give the same parameters as the first.
  const wchar_t* contents[] = {L"{\\W0.8;\\Q15;\\LH\u00F6he 12 m}", L"{\\W0.8;\\Q15;\\L12 m}",
                               L"{\\W0.8;\\Q15;H\u00F6he \\L12 m}"};
  const double height = 4;
  for (const wchar_t* c : contents) {
    SCOPED_TRACE(qorString(c).GetWide());
    const AcDbObjectId id = addMText(c, height);
    TTextParams params{};
    ASSERT_TRUE(_ObjectGetTextPara(document, id, params));
    EXPECT_EQ(params.height, height);
    // Width factor times 0.667 times height, here 0.8 * 0.667 * 4 = 2.1344. The factor passes
    // through single precision, hence 0.8f.
    EXPECT_DOUBLE_EQ(params.charWidth, double(0.8f) * 0.667 * height);
    // For a multi-line text the slant is the tangent of the \Q angle: 15 degrees give about 0.268.
    EXPECT_NEAR(params.slant, std::tan(15 * M_PI / 180), 1e-12);
    EXPECT_EQ(params.italic, 1);
    EXPECT_EQ(params.decoration, 1);
    EXPECT_EQ(_ObjectGetTextText(document, id), _TextRemoveFormatCodes(c));
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(TextParamsInDrawing, MarkersWrittenIntoTheExistingPrefix) {
  const AcDbObjectId id = addMText(L"{\\W0.8;\\Lalt}");
  // The new text replaces "alt" between the prefix and the closing brace; width and underline
  // survive.
  ASSERT_TRUE(_ObjectSetTextText(document, id, L"m@5@2@6@"));
  EXPECT_EQ(contentsOf(id), L"{\\W0.8;\\Lm\\A2;\\H0.5x;2\\H2x;\\A1;}");
  EXPECT_EQ(_ObjectGetTextText(document, id), L"m@5@2@6@");
  // A single-line text takes the codes as characters.
  const AcDbObjectId single = addText(2.5);
  ASSERT_TRUE(_ObjectSetTextText(document, single, L"m@5@2"));
  // Nor are the codes turned back on reading, so the markers do not survive the round trip here.
  EXPECT_EQ(_ObjectGetTextText(document, single), L"m\\A2;\\H0.5x;2");
  EXPECT_FALSE(_ObjectSetTextText(document, add(new AcDbLine({0, 0, 0}, {1, 0, 0})), L"x"));
  EXPECT_EQ(openCount(), 0);
}

TEST_F(TextParamsInDrawing, SingleLineHeightWidthAndSlantRoundTrip) {
  const AcDbObjectId id = addText(2.5);
  TTextParams params{};
  ASSERT_TRUE(_ObjectGetTextPara(document, id, params));
  // A single-line height crosses multiplied by 1.333 (2.5 * 1.333 = 3.3325) and is divided by it
  // on writing. The character width builds on the converted height.
  EXPECT_DOUBLE_EQ(params.height, 3.3325);
  EXPECT_DOUBLE_EQ(params.charWidth, 3.3325 * 0.667);
  EXPECT_EQ(params.lineSpacing, 0);
  params.italic = 1;
  // Here the slant is the oblique angle in radians, not its tangent: 0.2 must arrive as 0.2,
  // whereas tan(0.2) is about 0.2027. It is written while italic is set.
  params.slant = 0.2;
  ASSERT_TRUE(_ObjectSetTextPara(document, id, params));
  read<AcDbText>(id, [](const AcDbText& text) {
    EXPECT_NEAR(text.height(), 2.5, 1e-12);
    EXPECT_NEAR(text.widthFactor(), 1, 1e-12);
    EXPECT_NEAR(text.oblique(), 0.2, 1e-12);
  });
  // Clearing italic leaves the angle.
  params.italic = 0;
  params.slant = 0;
  ASSERT_TRUE(_ObjectSetTextPara(document, id, params));
  read<AcDbText>(id, [](const AcDbText& text) { EXPECT_NEAR(text.oblique(), 0.2, 1e-12); });
}

TEST_F(TextParamsInDrawing, SingleLineAlignmentTables) {
  // The columns horz and vert hold the record's codes: 0 left, 1 right, 2 fitted, 3 centred; and 0
  // bottom, 1 middle, 2 top, 3 base line. The codes are coarser than the host's modes, so an
  // aligned text is written back as fitted, and kTextMid becomes centred with the middle moved
  // into the vertical code.
  const struct {
    TextHorzMode horizontal;
    TextVertMode vertical;
    std::uint8_t horz, vert;
    TextHorzMode writtenHorizontal;
  } cases[] = {
      {kTextLeft, kTextBase, 0, 3, kTextLeft},     {kTextCenter, kTextBottom, 3, 0, kTextCenter},
      {kTextRight, kTextTop, 1, 2, kTextRight},    {kTextAlign, kTextBase, 2, 3, kTextFit},
      {kTextMid, kTextBase, 3, 1, kTextCenter},    {kTextFit, kTextVertMid, 2, 1, kTextFit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.horizontal) * 10 + int(c.vertical));
    const AcDbObjectId id = addText(2.5, c.horizontal, c.vertical);
    TTextParams params{};
    ASSERT_TRUE(_ObjectGetTextPara(document, id, params));
    EXPECT_EQ(params.horzAlign, c.horz);
    EXPECT_EQ(params.vertAlign, c.vert);
    ASSERT_TRUE(_ObjectSetTextPara(document, id, params));
    read<AcDbText>(id, [&](const AcDbText& text) { EXPECT_EQ(text.horizontalMode(), c.writtenHorizontal); });
  }
}

TEST_F(TextParamsInDrawing, MultiLineAttachmentSpacingAndFill) {
  auto* text = new AcDbMText;
  text->setContents(L"Text");
  text->setAttachment(AcDbMText::kTopRight);
  text->setWidth(20);
  text->setLineSpacingFactor(1.5);
  text->setBackgroundFill(true);
  AcCmColor red;
  red.setRGB(255, 0, 0);
  text->setBackgroundFillColor(red);
  const AcDbObjectId id = add(text);
  TTextParams params{};
  ASSERT_TRUE(_ObjectGetTextPara(document, id, params));
  // Top right reads as 2, the justified code, not as 1 for right; writing that code back below
  // gives top left.
  EXPECT_EQ(params.horzAlign, 2);
  EXPECT_EQ(params.vertAlign, 2);
  // The record holds the gap between lines, not the host's factor: 1.5 * 1.667 * 2.5 = 6.25125
  // from line to line, less the height 2.5, leaves 3.75125. Writing inverts this, so a changed
  // height also changes the factor.
  EXPECT_NEAR(params.lineSpacing, 1.5 * 1.667 * 2.5 - 2.5, 1e-12);
  EXPECT_EQ(params.fillMode, 2);
  // Red sits in the low byte, as in a Windows COLORREF.
  EXPECT_EQ(params.fillColor, 0x0000FFu);
  params.fillMode = 0;
  ASSERT_TRUE(_ObjectSetTextPara(document, id, params));
  read<AcDbMText>(id, [](const AcDbMText& text) {
    EXPECT_EQ(text.attachment(), AcDbMText::kTopLeft);
    EXPECT_NEAR(text.lineSpacingFactor(), 1.5, 1e-12);
    EXPECT_FALSE(text.backgroundFillOn());
  });
  // The drawing's background: the host's model background colour.
  AcColorSettings colors;
  // Must be set before the write below, which copies this colour into the text besides switching
  // on the background flag.
  colors.dwGfxModelBkColor = 0x00332211;
  acadSetCurrentColors(colors);
  params.fillMode = 1;
  ASSERT_TRUE(_ObjectSetTextPara(document, id, params));
  read<AcDbMText>(id, [](const AcDbMText& text) {
    EXPECT_TRUE(text.backgroundFillOn());
    EXPECT_TRUE(text.useBackgroundColorOn());
    AcCmColor color;
    EXPECT_EQ(text.getBackgroundFillColor(color), eOk);
    EXPECT_EQ(_GetColorRGB(color), 0x00332211u);
  });
  ASSERT_TRUE(_ObjectGetTextPara(document, id, params));
  // Mode 1 comes back although a colour is stored too; a fill with its own colour reads as 2.
  EXPECT_EQ(params.fillMode, 1);
  // The colours belong to the host, not to the drawing, so the defaults are put back. The next
  // write still has fillMode 1, but its checks look at the frame.
  acadSetCurrentColors(AcColorSettings());
  // Framed: the borders, not a code.
  params.decoration = 2;
  ASSERT_TRUE(_ObjectSetTextPara(document, id, params));
  read<AcDbMText>(id, [](const AcDbMText& text) { EXPECT_TRUE(text.showBorders()); });
  ASSERT_TRUE(_ObjectGetTextPara(document, id, params));
  EXPECT_EQ(params.decoration, 2);
  EXPECT_EQ(openCount(), 0);
}

// 1:500: an annotative text of height 1250 that carries the current scale
// crosses as 2.5 and is stored as 1250 again.
TEST_F(TextParamsInDrawing, AnnotativeLengthsCrossByTheAnnotationFactor) {
  AcDbObjectContextCollection* scales = addAnnotationScale(500);
  // The caller owns the context that getContext returns; the unique_ptr deletes it at the end of
  // the test.
  const std::unique_ptr<AcDbObjectContext> added(scales->getContext(L"1:500"));
  ASSERT_EQ(scales->setCurrentContext(added.get()), eOk);
  const AcDbObjectId id = addMText(L"Text", 1250);
  ASSERT_TRUE(_ObjectSetScaleableById(document, id, true));
  ASSERT_TRUE(_ObjectIsScaledById(document, id));
  TTextParams params{};
  ASSERT_TRUE(_ObjectGetTextPara(document, id, params));
  EXPECT_NEAR(params.height, 2.5, 1e-9);
  // A height in the record is a paper height: 3 * 500 = 1500 in the drawing.
  params.height = 3;
  ASSERT_TRUE(_ObjectSetTextPara(document, id, params));
  read<AcDbMText>(id, [](const AcDbMText& text) { EXPECT_NEAR(text.textHeight(), 1500, 1e-9); });
}

TEST_F(TextParamsInDrawing, TextStylePairAndCurrentValues) {
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  // A layer's id can never be a text style, so an output left alone can be told from one that was
  // written.
  AcDbObjectId style = db->layerZero();
  // Reading the style of a line succeeds without a result, while writing it fails; a null id fails
  // on reading as well.
  EXPECT_TRUE(_ObjectGetTextTextStyle(document, line, style));
  EXPECT_EQ(style, db->layerZero()) << "a line leaves the output alone";
  EXPECT_FALSE(_ObjectSetTextTextStyle(document, line, db->textstyle()));
  EXPECT_FALSE(_ObjectGetTextTextStyle(document, AcDbObjectId(), style));

  const AcDbObjectId text = addMText(L"x");
  ASSERT_TRUE(_ObjectSetTextTextStyle(document, text, db->textstyle()));
  ASSERT_TRUE(_ObjectGetTextTextStyle(document, text, style));
  EXPECT_EQ(style, db->textstyle());

  TTextParams current{};
  _ObjectCurrentGetTextParams(document, 0, current);
  EXPECT_EQ(current.height, db->textsize());
  EXPECT_EQ(current.vertAlign, 3);
  current.height = 3.5;
  _ObjectCurrentSetTextParams(document, 0, current);
  // The current height is TEXTSIZE as it stands, without the 1.333 of single-line texts.
  EXPECT_EQ(db->textsize(), 3.5);
  EXPECT_EQ(openCount(), 0);
}

TEST_F(TextParamsInDrawing, NullIdsAndOtherKinds) {
  TTextParams params{};
  // A marker value: the failed reads below must leave the record as it was.
  params.height = 7;
  EXPECT_FALSE(_ObjectGetTextPara(document, AcDbObjectId(), params));
  EXPECT_FALSE(_ObjectSetTextPara(document, AcDbObjectId(), params));
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(_ObjectGetTextPara(document, line, params));
  EXPECT_FALSE(_ObjectSetTextPara(document, line, params));
  EXPECT_EQ(params.height, 7);
  EXPECT_EQ(_ObjectGetTextText(document, line), L"");
  EXPECT_EQ(openCount(), 0);
}

// Contents without markers and with no codes beyond the prefix read as
// ezdxf's plain text of the text.
TEST_F(TextParamsInDrawing, PlainTextEqualsEzdxf) {
  const wchar_t* contents[] = {L"{\\W0.8;\\Q15;\\LH\u00F6he 12 m}", L"Stra\u00DFe", L"{\\O\\Kab c}",
                               L"{\\W1.5;Breit}"};
  // Keyed by handle, so the comparison does not depend on the order in which ezdxf lists the
  // texts.
  std::map<std::string, std::wstring> expected;
  for (const wchar_t* c : contents) {
    const AcDbObjectId id = addMText(c);
    expected[handleOf(id)] = _ObjectGetTextText(document, id).GetWideText();
  }
  const auto result = ezdxf(
      "import sys, ezdxf\n"
      "sys.stdout.reconfigure(encoding='utf-8')\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "print('audit|%d' % len(d.audit().errors))\n"
      "for e in d.modelspace().query('MTEXT'):\n"
      "    print(e.dxf.handle + '|' + e.plain_text())\n");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::istringstream lines(result.output);
  std::string line;
  // The script prints the audit count first; it has to be taken off before the loop reads handle
  // and text pairs.
  std::getline(lines, line);
  EXPECT_EQ(line, "audit|0");
  size_t seen = 0;
  for (; std::getline(lines, line); ++seen) {
    // A handle is hexadecimal, so the first bar is the separator, and further bars would belong to
    // the text.
    const size_t bar = line.find('|');
    // Checked before operator[], which would add an empty entry for an unknown handle and so raise
    // the size compared at the end.
    ASSERT_TRUE(expected.count(line.substr(0, bar))) << line;
    EXPECT_EQ(fromUtf8(line.substr(bar + 1)), expected[line.substr(0, bar)]);
  }
  EXPECT_EQ(seen, expected.size());
}

}  // namespace
