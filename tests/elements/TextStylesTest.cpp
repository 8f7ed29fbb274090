// Fonts and text styles: TrueType faces made once per category, found by
// valid and bare names, names read back, the parameters read and written,
// and the STYLE records ezdxf reads from the drawing's DXF.
#include "elements/TextStyles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "elements/ItemListRecord.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/KernelShell.h"
#include "support/RunProgram.h"

namespace {

using namespace acad;

using TextStyles = qortest::KernelShell;

// Creates text styles through the font and style functions and checks them from three sides: the
// symbol table record itself, the kernel's own getters, and the DXF as ezdxf reads it. Category
// and face share one record name, "[Kanal]Arial", or the bare face when the category is empty;
// creation, look-up and the name getters all rest on that form. The drawing's current style and
// TEXTSIZE act as shared state: the first supplies a font when a face is refused, the second the
// height of a style that has none. Messages to the host's command line are checked through
// printed().
struct Font {
  std::wstring name, typeface;
  // The defaults are values the tests do not expect, so a record that fontOf could not open fails
  // the checks instead of passing by chance.
  bool bold = true, italic = true;
  int charset = -1, pitch = -1, family = -1;
};

Font fontOf(AcDbObjectId id) {
  Font font;
  AcDbTextStyleTableRecord* record = nullptr;
  if (acdbOpenObject(record, id, kForRead) != eOk) return font;
  font.name = record->name();
  record->font(font.typeface, font.bold, font.italic, font.charset, font.pitch, font.family);
  record->close();
  return font;
}

AcDbObjectId idOf(const TTextParams& params) {
  // The style field carries the id's old-id integer, not an address to follow.
  return AcDbObjectId::fromOldId(reinterpret_cast<std::int64_t>(params.style));
}

TEST_F(TextStyles, AFaceIsMadeOncePerCategory) {
  AcDbDatabase* db = document->database();
  // Counts are compared with this start value because a new drawing already has styles such as
  // Standard.
  const int before = _FontGetFontDefCount(document);
  const AcDbObjectId id = _FontAddTrueTypeFont(document, L"Arial", L"Kanal");
  ASSERT_FALSE(id.isNull());
  const Font font = fontOf(id);
  EXPECT_EQ(font.name, L"[Kanal]Arial");
  EXPECT_EQ(font.typeface, L"Arial");
  EXPECT_FALSE(font.bold);
  EXPECT_FALSE(font.italic);
  EXPECT_EQ(font.charset, 1);
  EXPECT_EQ(font.pitch, 0);
  EXPECT_EQ(font.family, 0);
  // The same face and category give the existing record, so the count below rises by one, not two.
  EXPECT_EQ(_FontAddTrueTypeFont(document, L"Arial", L"Kanal"), id);
  EXPECT_EQ(_FontGetFontDefCount(document), before + 1);
  EXPECT_TRUE(_FontIsTrueTypeFont(document, id));
  EXPECT_FALSE(_FontIsTrueTypeFont(document, _FontGetFontByName(document, L"System", L"Standard")))
      << "a style on a font file";

  const AcDbObjectId plain = _FontAddTrueTypeFont(document, L"Arial", L"");
  EXPECT_EQ(fontOf(plain).name, L"Arial") << "no category, no brackets";
  EXPECT_NE(plain, id);
  // Indices start at 0 and a new style comes last; an index equal to the count gives a null id,
  // not an error.
  EXPECT_EQ(_FontGetFontDef(document, _FontGetFontDefCount(document) - 1), plain);
  EXPECT_TRUE(_FontGetFontDef(document, _FontGetFontDefCount(document)).isNull());
  EXPECT_EQ(_FontGetDefault(document), db->textstyle());
  EXPECT_TRUE(_FontSelectFont(document).isNull());
  EXPECT_EQ(printed(), L"");
}

// The host refuses an empty face; the record takes the current style's font,
// and without a face there either it is reported and stays without one.
TEST_F(TextStyles, ARefusedFaceTakesTheCurrentStylesFont) {
  const AcDbObjectId standard = _FontGetDefault(document);
  // The record is added even though its font is refused. Standard is current here and has no
  // typeface to lend, which is why the message appears.
  const AcDbObjectId empty = _FontAddTrueTypeFont(document, L"", L"Leer");
  ASSERT_FALSE(empty.isNull());
  EXPECT_EQ(fontOf(empty).name, L"[Leer]");
  EXPECT_NE(printed().find(L"_FontAddTrueTypeFont: unable to setFont- ("), std::wstring::npos) << printed();

  const AcDbObjectId courier = _FontAddTrueTypeFont(document, L"Courier New", L"");
  // From here on the current style has a typeface, so the next refused face takes Courier New
  // without a message.
  ASSERT_EQ(document->database()->setTextstyle(courier), eOk);
  // Drops the message of the first refusal, which would otherwise fail the check for empty output
  // below.
  clearPrinted();
  const AcDbObjectId fallback = _FontAddTrueTypeFont(document, L"", L"Ersatz");
  EXPECT_EQ(fontOf(fallback).typeface, L"Courier New");
  EXPECT_EQ(fontOf(fallback).charset, 1);
  EXPECT_EQ(printed(), L"");
  EXPECT_NE(standard, courier);
}

TEST_F(TextStyles, NamesAreMadeValidAndFoundUnchanged) {
  const struct {
    const wchar_t *name, *valid;
  } cases[] = {{L"a/b", L"a-b"}, {L"<a>", L"_a_"}, {L"a,b", L"a.b"}, {L"a+b", L"a_b"}, {L"a=&b", L"a=&b"}};
  for (const auto& c : cases) EXPECT_EQ(_FontValidName(c.name), c.valid) << toUtf8(c.name);

  const AcDbObjectId id = _FontAddTrueTypeFont(document, L"Times New Roman, Bold+Italic", L"Beschriftung");
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(fontOf(id).name, L"[Beschriftung]Times New Roman. Bold_Italic");
  EXPECT_EQ(fontOf(id).typeface, L"Times New Roman, Bold+Italic") << "the face as given";
  // The look-up makes the name valid just as the creation does, so the caller can pass the
  // original spelling.
  EXPECT_EQ(_FontGetFontByName(document, L"Beschriftung", L"Times New Roman, Bold+Italic"), id);
  EXPECT_EQ(_TextStyleGetByName(document, L"Beschriftung", L"Times New Roman, Bold+Italic"), id);
  // The name getter returns the valid form with full stop and underscore; the original spelling
  // survives in the record's typeface.
  EXPECT_EQ(_FontGetName(document, id), L"Times New Roman. Bold_Italic");
  EXPECT_EQ(_FontGetKategorie(document, id), L"Beschriftung");
  EXPECT_EQ(_TextStyleGetKategorie(document, id), L"Beschriftung");
}

TEST_F(TextStyles, LookUpsAndDefaults) {
  const AcDbObjectId standard = _FontGetFontByName(document, L"System", L"Standard");
  ASSERT_FALSE(standard.isNull()) << "found by its bare name";
  EXPECT_EQ(_FontGetName(document, standard), L"Standard");
  // A record name without brackets reports the category System, and the look-up accepts that
  // category for it. A null id gives the name Standard too, but an empty category.
  EXPECT_EQ(_FontGetKategorie(document, standard), L"System");
  EXPECT_TRUE(_FontGetFontByName(document, L"Kanal", L"Unbekannt").isNull());

  EXPECT_EQ(_FontGetName(document, AcDbObjectId::kNull), L"Standard");
  EXPECT_EQ(_FontGetKategorie(document, AcDbObjectId::kNull), L"");
  EXPECT_EQ(_TextStyleGetName(document, document->database()->layerZero()), L"Standard") << "no text style";

  // A record named by its font file alone is found through the walk.
  AcDbDatabase* db = document->database();
  AcDbTextStyleTable* table = nullptr;
  ASSERT_EQ(acdbOpenObject(table, db->textStyleTableId(), kForWrite), eOk);
  auto* shapes = new AcDbTextStyleTableRecord;
  shapes->setIsShapeFile(true);
  // The record gets no name of its own; category and name are both taken from the bracketed file
  // name.
  shapes->setFileName(L"[Symbole]ltypeshp.shx");
  AcDbObjectId shapeId;
  ASSERT_EQ(table->add(shapeId, shapes), eOk);
  // Record and table are open for write and must be closed before the look-ups, which could not
  // open them for read otherwise. Once added, the record belongs to the database and is closed,
  // not deleted.
  shapes->close();
  table->close();
  EXPECT_EQ(_FontGetName(document, shapeId), L"ltypeshp.shx");
  EXPECT_EQ(_FontGetKategorie(document, shapeId), L"Symbole");
  EXPECT_EQ(_FontGetFontByName(document, L"Symbole", L"ltypeshp.shx"), shapeId);

  // The 8 matches the size of the int64 old id that _ListGetItem copies out below.
  TItemList* list = _ListCreate(8);
  _TextStyleGetDef(document, list);
  EXPECT_EQ(_ListGetCount(list), _FontGetFontDefCount(document));
  std::int64_t first = 0;
  _ListGetItem(list, 0, &first);
  EXPECT_EQ(first, _FontGetFontDef(document, 0).asOldId());
  _ListFree(&list);
}

TEST_F(TextStyles, ParametersReadAndWritten) {
  AcDbDatabase* db = document->database();
  // Differs from the style's own height of 2.0, so the later read of a style without height shows
  // where its value comes from.
  ASSERT_EQ(db->setTextsize(3.5), eOk);
  TTextParams params{};
  params.height = 2.0;
  // Stored as a width factor: 1.6 / 2.0 = 0.8.
  params.charWidth = 1.6;
  params.slant = 15;
  const AcDbObjectId id = _TextStyleCreate(document, L"Arial", L"Kanal", params);
  ASSERT_FALSE(id.isNull());

  TTextParams read;
  // Filled with a pattern so that a field the getter forgets to write does not pass as 0.
  std::memset(&read, 0xAB, sizeof read);
  ASSERT_TRUE(_TextStyleGetPara(document, id, read));
  EXPECT_EQ(idOf(read), id);
  EXPECT_DOUBLE_EQ(read.height, 2.0);
  EXPECT_DOUBLE_EQ(read.charWidth, 1.6) << "width factor 0.8 x height";
  EXPECT_NEAR(read.slant, 15, 1e-12);
  // Italic was 0 in the record written; on reading it follows from the slant, which for styles is
  // in degrees.
  EXPECT_EQ(read.italic, 1);
  EXPECT_EQ(read.reserved1, 0);
  EXPECT_EQ(read.lineSpacing, 0);
  EXPECT_EQ(read.reserved2, 0);
  EXPECT_EQ(read.decoration, 0);
  EXPECT_EQ(read.horzAlign, 0);
  EXPECT_EQ(read.vertAlign, 3);
  EXPECT_EQ(read.fillMode, 0);
  EXPECT_EQ(read.fillColor, 0u);
  EXPECT_EQ(read.reserved3, 0);
  EXPECT_EQ(read.reserved4, 0);

  // Height 0 keeps the width factor; the style then reports TEXTSIZE.
  TTextParams zero{};
  // With height 0 there is nothing to divide by, so the 5 is ignored and the factor stays 0.8; the
  // width then reads 0.8 * 3.5 = 2.8.
  zero.charWidth = 5;
  ASSERT_TRUE(_TextStyleSetPara(document, id, zero));
  ASSERT_TRUE(_TextStyleGetPara(document, id, read));
  EXPECT_DOUBLE_EQ(read.height, 3.5);
  EXPECT_DOUBLE_EQ(read.charWidth, 0.8 * 3.5);
  EXPECT_EQ(read.italic, 0);

  // The creation updates a style that exists.
  params.height = 1;
  params.charWidth = 1;
  params.slant = 0;
  EXPECT_EQ(_TextStyleCreate(document, L"Arial", L"Kanal", params), id);
  ASSERT_TRUE(_TextStyleGetPara(document, id, read));
  EXPECT_DOUBLE_EQ(read.height, 1);
  EXPECT_DOUBLE_EQ(read.charWidth, 1);

  TTextParams untouched;
  std::memset(&untouched, 0x5A, sizeof untouched);
  TTextParams copy = untouched;
  EXPECT_FALSE(_TextStyleGetPara(document, db->layerZero(), copy));
  // Compares the whole record, reserved fields included.
  EXPECT_EQ(std::memcmp(&copy, &untouched, sizeof copy), 0) << "left unchanged";
  EXPECT_FALSE(_TextStyleGetPara(document, AcDbObjectId::kNull, copy));
  EXPECT_FALSE(_TextStyleSetPara(document, db->layerZero(), params));
}

TEST_F(TextStyles, EzdxfReadsTheStyles) {
  TTextParams params{};
  params.height = 2.5;
  params.charWidth = 2.0;
  params.slant = 15;
  ASSERT_FALSE(_TextStyleCreate(document, L"Arial", L"Kanal", params).isNull());
  // The character width of 2.0 stays in the record but has no effect at height 0: the new style
  // keeps the factor 1, as the last check shows.
  params.height = 0;
  params.slant = -10;
  ASSERT_FALSE(_TextStyleCreate(document, L"Courier New", L"", params).isNull());

  qortest::TempFolder folder;
  const std::string dxf = folder.file("schriften.dxf");
  ASSERT_EQ(document->database()->dxfOut(fromUtf8(dxf).c_str()), eOk);
  const auto result = qortest::runProgram(
      "PYTHONIOENCODING=utf-8 /usr/bin/python3 - '" + dxf + "'",
      "import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "for name in ('[Kanal]Arial', 'Courier New'):\n"
      "    s = d.styles.get(name)\n"
      "    print('%s|%s|%.9g|%.9g|%.9g' % (s.dxf.name, s.dxf.font, s.dxf.height, s.dxf.width, s.dxf.oblique))\n");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // Nine significant digits absorb the rounding of the angle conversion. The width 0.8 is 2.0 /
  // 2.5, and the height 0 reaches the file as 0, not as TEXTSIZE.
  EXPECT_EQ(result.output, "[Kanal]Arial|Arial|2.5|0.8|15\nCourier New|Courier New|0|1|-10\n");
}

}  // namespace
