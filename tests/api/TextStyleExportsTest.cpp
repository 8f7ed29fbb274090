// The font and text-style exports: look-ups by category and name with the
// module's int, names read back, enumeration into a kernel list, the
// TTextParams record read and written at its offsets with the padding left as
// the module had it, and the STYLE record ezdxf reads from the saved DXF.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ObjectExportsFixture.h"
#include "elements/ItemListRecord.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

// The environment is registered before any test runs and belongs to gtest afterwards.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class TextStyleExports : public qortest::ObjectExports {
 protected:
  TObjectHandle create(const char* face, const char* category, double height, double width, double slant) {
    // The braces zero all fields that are not set below. The character width is a length, not a
    // factor: the style stores width divided by height, so 2.0 at height 2.5 becomes 0.8.
    TTextParams params{};
    params.height = height;
    params.charWidth = width;
    params.slant = slant;
    return TextStyleCreate(model, face, category, &params);
  }
  std::string text(int (*get)(ModelHandle, TObjectHandle, char*), TObjectHandle style) {
    const int size = get(model, style, nullptr);
    // A failing getter returns 0, and the buffer then still has one byte to point at. The size
    // includes the terminator, so the result is built from c_str(), which ends the text there.
    std::string buffer(size > 0 ? size : 1, '\0');
    EXPECT_EQ(get(model, style, buffer.data()), size);
    return buffer.c_str();
  }
  TObjectHandle styleNamed(const wchar_t* name) const {
    // The table is searched directly, so the expected handle does not depend on the look-ups being
    // tested. The table has to be closed again before the return, as an object left open can block
    // later access.
    AcDbTextStyleTable* table = nullptr;
    if (acdbOpenObject(table, db->textStyleTableId(), kForRead) != eOk) return nullptr;
    AcDbObjectId id;
    table->getAt(name, id);
    table->close();
    return _ObjectIdHandle(id);
  }
};

TEST_F(TextStyleExports, NamesLookUpsAndTheModulesInt) {
  // Category and face are stored as one record name, "[Kat]Arial", and the getters take it apart
  // again.
  const TObjectHandle arial = create("Arial", "Kat", 2.5, 2.0, 15);
  ASSERT_NE(arial, nullptr);
  EXPECT_EQ(text(FontGetName, arial), "Arial");
  EXPECT_EQ(FontGetName(model, arial, nullptr), 6);
  EXPECT_EQ(text(FontGetKategorie, arial), "Kat");
  EXPECT_EQ(text(TextStyleGetName, arial), "Arial");
  EXPECT_EQ(text(TextStyleGetKategorie, arial), "Kat");
  EXPECT_TRUE(FontIsTrueTypeFont(model, arial));
  EXPECT_TRUE(FontAddTrueTypeFont(model, "Arial", "Kat")) << "it exists";
  // With an empty category the record gets the plain name without brackets, which is how
  // styleNamed finds it below.
  EXPECT_TRUE(FontAddTrueTypeFont(model, "Courier New", ""));
  // Composed names are cleaned before they are sought or made.
  const TObjectHandle cleaned = create("A/B<C>+D,E", "K", 1, 1, 0);
  // Traced through: the slash becomes a hyphen, the angle brackets and the plus become
  // underscores, the comma becomes a dot. The brackets around the category are kept. The look-up
  // with the uncleaned name below must therefore clean it in the same way to find this record.
  read<AcDbTextStyleTableRecord>(cleaned, [](const AcDbTextStyleTableRecord& record) {
    EXPECT_EQ(record.name(), std::wstring(L"[K]A-B_C__D.E"));
  });

  const TObjectHandle courier = styleNamed(L"Courier New");
  ASSERT_NE(courier, nullptr);
  using Find = TObjectHandle (*)(ModelHandle, const char*, const char*, int*);
  // Both look-ups have the same signature and run through the same table. They must return the
  // same handles, because a font and a text style are one record here.
  for (Find find : {Find{FontGetFontByName}, Find{TextStyleGetByName}}) {
    const struct {
      const char *category, *name;
      TObjectHandle expected;
    } cases[] = {
        {"Kat", "Arial", arial},
        {"K", "A/B<C>+D,E", cleaned},
        {"", "Courier New", courier},
        // The plain name when the composed one is missing.
        {"Andere", "Courier New", courier},
        {"Kat", "Verdana", nullptr},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.category) + "/" + c.name);
      // Starting at -1 shows that the 0 is written even for "Verdana", for which neither the
      // composed nor the plain name exists.
      int unused = -1;
      EXPECT_EQ(find(model, c.category, c.name, &unused), c.expected);
      EXPECT_EQ(unused, 0) << "set in every case";
      // Without the int: the failure value, nothing written.
      EXPECT_EQ(find(model, c.category, c.name, nullptr), nullptr);
    }
  }
  EXPECT_EQ(FontGetFontByName(nullptr, "Kat", "Arial", nullptr), nullptr);

  // A handle that is no text style reads as the defaults.
  const TObjectHandle layer = _ObjectIdHandle(db->layerZero());
  // A valid handle of the wrong kind gives the default name, while an unknown model gives the size
  // 0. Callers can tell a wrong object from a missing drawing only by this difference.
  EXPECT_EQ(text(FontGetName, layer), "Standard");
  EXPECT_EQ(text(FontGetKategorie, layer), "");
  EXPECT_FALSE(FontIsTrueTypeFont(model, layer));
  EXPECT_FALSE(FontIsTrueTypeFont(model, nullptr));
  EXPECT_EQ(FontGetName(nullptr, arial, nullptr), 0) << "unknown model";
}

TEST_F(TextStyleExports, EnumerationDefaultAndTheFixedAnswers) {
  create("Arial", "Kat", 2.5, 2.0, 0);
  EXPECT_EQ(FontSelectFont(model), nullptr);
  EXPECT_EQ(FontGetDefault(model), _ObjectIdHandle(db->textstyle()));
  // Only a lower bound is assumed, because the drawing brings styles of its own besides the one
  // made above. The valid indices run from 0 to count - 1.
  const int count = FontGetFontDefCount(model);
  ASSERT_GE(count, 2);
  EXPECT_EQ(FontGetFontDef(model, count), nullptr);
  EXPECT_EQ(FontGetFontDef(model, -1), nullptr);

  // The item size given here has to be that of a handle. TextStyleGetDef leaves a list with
  // another item size empty, as the list of points below shows.
  TItemList* list = _ListCreate(sizeof(TObjectHandle));
  TextStyleGetDef(model, list);
  ASSERT_EQ(_ListGetCount(list), count);
  for (int i = 0; i < count; ++i) {
    TObjectHandle item = nullptr;
    _ListGetItem(list, i, &item);
    // The list must have the order of the indexed access, so a module may use either way with the
    // same index.
    EXPECT_EQ(item, FontGetFontDef(model, i)) << i;
    EXPECT_NE(item, nullptr);
  }
  // A list of other items, and one the kernel does not know, take nothing.
  TItemList* points = _ListCreate(sizeof(TCADVec3));
  TextStyleGetDef(model, points);
  EXPECT_EQ(_ListGetCount(points), 0);
  // The address of an int stands in for a list the kernel never created. There is no result to
  // compare; the call merely has to return without using it.
  int notAList = 0;
  TextStyleGetDef(model, reinterpret_cast<TListHandle>(&notAList));
  _ListFree(&points);
  _ListFree(&list);

  EXPECT_FALSE(TextStyleGetLineWidth(model));
  EXPECT_EQ(TextStyleGetLineStyle(model), nullptr);
  TextStyleBeginUpdate(model);
  TextStyleEndUpdate(nullptr);
  EXPECT_EQ(printed(), L"");
}

// Every byte the reading writes, and the padding it leaves: the record is
// filled with 0x5A first.
TEST_F(TextStyleExports, TheRecordIsReadAndWrittenAtItsOffsets) {
  // The drawing's own text size, which is what a style with height 0 reports as its height.
  const double defaultSize = db->textsize();
  const TObjectHandle style = create("Arial", "Kat", 2.5, 2.0, 15);
  const struct {
    const char* what;
    double setHeight, setWidth, setSlant;
    bool set;
    double height, width;
    int italic;
    double slant;
  } cases[] = {
      {"as made", 0, 0, 0, false, 2.5, 2.0, 1, 15},
      {"text size 0", 0, 7, 0, true, defaultSize, 0.8 * defaultSize, 0, 0},
      {"set again", 4, 2, -10, true, 4, 2, 1, -10},
  };
  // The rows run on one style and build on each other. The first only reads what create wrote. In
  // the second, height 0 makes the given width 7 irrelevant: the factor 2.0 / 2.5 = 0.8 stays and
  // is applied to the drawing's text size. The third sets the factor 2 / 4 = 0.5. The italic flag
  // follows any slant other than 0, so -10 sets it too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.set) {
      TTextParams params{};
      params.height = c.setHeight;
      params.charWidth = c.setWidth;
      params.slant = c.setSlant;
      EXPECT_TRUE(TextStyleSetPara(model, style, &params));
    }
    TTextParams read;
    std::memset(&read, 0x5A, sizeof read);
    ASSERT_TRUE(TextStyleGetPara(model, style, &read));
    EXPECT_EQ(read.style, style);
    EXPECT_NEAR(read.height, c.height, 1e-12);
    EXPECT_NEAR(read.charWidth, c.width, 1e-12);
    EXPECT_EQ(read.reserved1, 0.0);
    EXPECT_EQ(read.lineSpacing, 0.0);
    EXPECT_EQ(read.reserved2, 0);
    EXPECT_EQ(read.italic, c.italic);
    EXPECT_NEAR(read.slant, c.slant, 1e-12);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&read);
    const unsigned char at56[] = {0, 0, 3, 0, 0, 0, 0, 0};
    // Compared as raw bytes, because modules rely on the memory layout of the record and not just
    // on the values of its fields.
    EXPECT_EQ(std::memcmp(bytes + 56, at56, sizeof at56), 0);
    EXPECT_EQ(bytes[64], 0);
    EXPECT_EQ(bytes[66], 0);
    EXPECT_EQ(bytes[67], 0);
    // These bytes belong to no field, so they must still hold the fill. The export therefore has
    // to write field by field; assigning a whole record could overwrite them.
    for (int at : {42, 43, 44, 45, 46, 47, 65, 68, 69, 70, 71}) EXPECT_EQ(bytes[at], 0x5A) << "byte " << at;
  }
  // Height 0 set the text size 0 and kept the width factor of 2 / 2.5.
  read<AcDbTextStyleTableRecord>(
      style, [](const AcDbTextStyleTableRecord& record) { EXPECT_NEAR(record.xScale(), 0.5, 1e-12); });

  // Nothing is written for what is no text style, nor read without a record.
  TTextParams untouched;
  std::memset(&untouched, 0x5A, sizeof untouched);
  // All three refused reads share this copy, and the comparison covers the padding too, so a write
  // by any one of them would show.
  TTextParams copy = untouched;
  EXPECT_FALSE(TextStyleGetPara(model, _ObjectIdHandle(db->layerZero()), &copy));
  EXPECT_FALSE(TextStyleGetPara(model, nullptr, &copy));
  EXPECT_FALSE(TextStyleGetPara(nullptr, style, &copy));
  EXPECT_EQ(std::memcmp(&copy, &untouched, sizeof copy), 0);
  EXPECT_FALSE(TextStyleGetPara(model, style, nullptr));
  EXPECT_FALSE(TextStyleSetPara(model, style, nullptr));
  // The record passed here is the fill pattern, not usable values; the call has to refuse the
  // layer before it takes anything from it.
  EXPECT_FALSE(TextStyleSetPara(model, _ObjectIdHandle(db->layerZero()), &untouched));
  EXPECT_EQ(TextStyleCreate(model, "Arial", "Kat", nullptr), nullptr);
}

TEST_F(TextStyleExports, EzdxfReadsTheStyleMadeThroughTheExport) {
  ASSERT_NE(create("Arial", "Kat", 2.5, 2.0, 15), nullptr);
  qortest::TempFolder folder;
  const std::string dxf = folder.file("styles.dxf");
  ASSERT_EQ(db->dxfOut(fromUtf8(dxf).c_str()), eOk);
  // A separate program reads the file, so the check does not rest on the kernel's own reading. The
  // script arrives on standard input and the path as its argument. The path stands in single
  // quotes, so it must not contain one, and the test needs a Python with ezdxf installed.
  const auto result = qortest::runProgram(
      "/usr/bin/python3 - '" + dxf + "'",
      "import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "print(len(d.audit().errors))\n"
      "s = d.styles.get('[Kat]Arial')\n"
      "print('%s|%s|%.9g|%.9g|%.9g' % (s.dxf.name, s.dxf.font, s.dxf.height, s.dxf.width, s.dxf.oblique))\n");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // The first line is the number of audit errors. In the second, 0.8 is the width factor 2.0 /
  // 2.5, and nine digits hide the rounding of the stored doubles.
  EXPECT_EQ(result.output, "0\n[Kat]Arial|Arial|2.5|0.8|15\n");
}

}  // namespace
