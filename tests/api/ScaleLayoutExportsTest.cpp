// The scale and layout exports: the scale list answered from the kernel-wide
// reading until it is read again or another model, drawing or model record
// asks; the search by factor with the project scale list; the layouts with a
// floating viewport, the viewport set and read through the exports and read
// back by ezdxf; the drawing-property fields of a title block joined by CR LF.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ObjectExportsFixture.h"
#include "elements/AnnotationScales.h"
#include "elements/PaperLayout.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbField.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/SummaryInfo.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

// Registered during static initialization, so it is in place before the tests run. googletest
// takes ownership of the pointer and deletes it; nothing here may free it.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

constexpr double kPi = 3.141592653589793;

class ScaleLayoutExports : public qortest::ObjectExports {
 protected:
  // A scale in the drawing's scale list; its handle.
  static TObjectHandle addScale(AcDbDatabase* database, const wchar_t* name, double paper, double drawing) {
    // The handle is looked up by name after the adding, so the name has to be new to the drawing.
    // A failure is reported with EXPECT because ASSERT would need a function that returns void.
    AcDbObjectContextCollection* collection =
        database->objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
    AcDbAnnotationScale context;
    context.setName(name);
    context.setPaperUnits(paper);
    context.setDrawingUnits(drawing);
    EXPECT_EQ(collection->addContext(&context), eOk);
    return _ObjectIdHandle(collection->scaleIdOf(name));
  }
  std::string scaleName(TObjectHandle scale) {
    // The "?" stays when the export writes nothing, so a failed lookup reads differently from an
    // empty name.
    char text[256] = "?";
    ScaleGetName(model, scale, text);
    return text;
  }
  template <class T>
  void write(TObjectHandle handle, const std::function<void(T&)>& change) {
    T* object = nullptr;
    // ASSERT returns from this helper only: on failure the change is not made, and the calling
    // test goes on with the failure recorded. On success the object is closed before returning, so
    // the next export or the DXF output meets no object still open for writing.
    ASSERT_EQ(acdbOpenObject(object, _HandleObjectId(handle), kForWrite), eOk);
    change(*object);
    object->close();
  }
};

// The factor is b / a: 100 and 1 give 1 / 100 = 0.01, and -2 and 3 give -1.5, so the sign is kept.
// A divisor of zero, or as near to it as 1e-9, gives 1.0 instead of a division.
TEST_F(ScaleLayoutExports, TheQuotientOfTwoNumbers) {
  const struct {
    double a, b, factor;
  } cases[] = {{0, 5, 1.0}, {1e-9, 5, 1.0}, {100, 1, 0.01}, {4, 2, 0.5}, {-2, 3, -1.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ScaleGetCustomScale(c.a, c.b), c.factor) << c.a << " " << c.b;
}

TEST_F(ScaleLayoutExports, ScalesByIndexNameAndUnits) {
  // The drawing may bring scales of its own, so positions are counted from here: the first scale
  // added below lands at index `before`.
  const int before = ScaleGetScaleCount(model);
  // One paper unit to half a drawing unit is a factor of 1 / 0.5 = 2, the number the search by
  // factor uses further down.
  const TObjectHandle half = addScale(db, L"1:500", 1, 0.5);
  addScale(db, L"1:100_XREF", 1, 0.1);
  ASSERT_EQ(ScaleGetScaleCount(model), before + 1) << "xref scales are left out";
  EXPECT_EQ(ScaleGetScale(model, before), half);
  EXPECT_EQ(ScaleGetScale(model, before + 1), nullptr);
  EXPECT_EQ(ScaleGetScale(model, -1), nullptr);
  EXPECT_EQ(scaleName(half), "1:500");
  // A null buffer asks for the size, which counts the closing zero: five characters of "1:500" and
  // one more give 6.
  EXPECT_EQ(ScaleGetName(model, half, nullptr), 6);
  double drawing = -1, paper = -1;
  EXPECT_TRUE(ScaleGetPara(model, half, &drawing, &paper));
  EXPECT_EQ(drawing, 0.5);
  EXPECT_EQ(paper, 1.0);
  EXPECT_FALSE(ScaleGetPara(model, half, nullptr, &paper));
  EXPECT_EQ(ScaleFindScaleByName(model, "1:500"), half);
  EXPECT_EQ(ScaleFindScaleByName(model, "1:500 "), nullptr);
  EXPECT_EQ(ScaleFindScaleByName(model, "1:100_XREF"), nullptr);
  EXPECT_EQ(ScaleFindScaleByCustomScale(model, 2), half);
  // The factor is compared with a tolerance: a deviation of 1e-9 still finds the scale, while the
  // names above must match to the last blank.
  EXPECT_EQ(ScaleFindScaleByCustomScale(model, 2 + 1e-9), half);
  EXPECT_EQ(ScaleFindScaleByCustomScale(model, 3), nullptr);
  EXPECT_EQ(ScaleGetScaleCount(nullptr), 0);
}

// Several scales of one factor: the later one the project scale list names,
// else the first.
TEST_F(ScaleLayoutExports, TheProjectListChoosesAmongScalesOfOneFactor) {
  const TObjectHandle a = addScale(db, L"A", 1, 100);
  const TObjectHandle b = addScale(db, L"B", 1, 100);
  // Entries are parted by semicolons and compared whole, so "AB;" names neither scale and the
  // first one, a, is taken. The order inside the project list does not count: "A;B" and "B;A;"
  // both give b, which stands later in the drawing.
  const struct {
    const wchar_t* projectList;
    TObjectHandle chosen;
  } cases[] = {{L"", a}, {L"B", b}, {L"A", a}, {L"A;B", b}, {L"B;A;", b}, {L"C", a}, {L"AB;", a}};
  for (const auto& c : cases) {
    SCOPED_TRACE(win::Utf8FromWide(c.projectList));
    ASSERT_TRUE(data()->SetScaleList(c.projectList));
    EXPECT_EQ(ScaleFindScaleByCustomScale(model, 0.01), c.chosen);
  }
}

TEST_F(ScaleLayoutExports, TheScaleListIsReadAgainOnlyWhenItMayBeStale) {
  // Asking for the count reads the list afresh, while asking by index answers from the last
  // reading. With `count` entries read, index `count` stays out of range until the count is asked
  // again.
  const int count = ScaleGetScaleCount(model);
  const TObjectHandle added = addScale(db, L"1:250", 1, 0.25);
  EXPECT_EQ(ScaleGetScale(model, count), nullptr) << "the old reading";
  EXPECT_EQ(ScaleGetScaleCount(model), count + 1);
  EXPECT_EQ(ScaleGetScale(model, count), added);

  // Another model of the drawing reads afresh.
  addScale(db, L"1:200", 1, 0.2);
  // The list last read has count + 1 entries, so the scale just added would be at index count + 1.
  // No count is asked in between: only a fresh reading caused by the change of model can find it.
  const ModelHandle kernel = _ModelFind(document, 0, true);
  ASSERT_NE(kernel, model);
  EXPECT_NE(ScaleGetScale(kernel, count + 1), nullptr);

  // A model whose drawing closed reaches no list.
  AcApDocument* other = acDocManagerPtr()->newDocument();
  const ModelHandle closing = _ModelFind(other, kModule, true);
  // This call fills the reading for the model about to lose its drawing, so the null and the 0
  // below cannot come from a list that was empty anyway.
  ASSERT_GT(ScaleGetScaleCount(closing), 0);
  ASSERT_EQ(acDocManagerPtr()->closeDocument(other), eOk);
  EXPECT_EQ(ScaleGetScale(closing, 0), nullptr);
  EXPECT_EQ(ScaleGetScaleCount(closing), 0);
}

// The address of a closed drawing's model given to a new one: its first call
// must not answer from the list read through the old record.
TEST_F(ScaleLayoutExports, AModelRecordAtAReusedAddressReadsItsOwnDrawing) {
  AcApDocument* first = acDocManagerPtr()->newDocument();
  const ModelHandle old = _ModelFind(first, kModule, true);
  // Six more scales make the old list longer than that of the fixture's drawing. Index newCount
  // then exists in the old reading but not in the new one, which is how the test tells them apart.
  for (const wchar_t* name : {L"X1", L"X2", L"X3", L"X4", L"X5", L"X6"}) addScale(first->database(), name, 1, 3);
  const int oldCount = ScaleGetScaleCount(old);
  ASSERT_EQ(acDocManagerPtr()->closeDocument(first), eOk);
  ModelHandle reused = nullptr;
  // The freed record's memory goes to the next record of its size, as a rule.
  for (TqorModul kind = 1; kind <= 27 && !reused; ++kind) {
    // Records of further kinds are made for the open drawing until one has the address of the
    // freed record. Only the pointer values are compared; the old record is not read.
    const ModelHandle candidate = _ModelFind(document, kind, true);
    if (candidate == old) reused = candidate;
  }
  // Whether an address comes back is up to the allocator, so a miss skips the test instead of
  // failing it.
  if (!reused) GTEST_SKIP() << "no record was made at the old address";
  // The length is taken from the list function and not from ScaleGetScaleCount, which would read
  // the list again and hide a stale one. The ScaleGetScale call below must be the first through
  // the reused record.
  const int newCount = _ScaleGetList(db, false).length();
  ASSERT_LT(newCount, oldCount);
  EXPECT_EQ(ScaleGetScale(reused, newCount), nullptr) << "an id of the closed drawing";
  EXPECT_NE(ScaleGetScale(reused, newCount - 1), nullptr);
}

TEST_F(ScaleLayoutExports, OnlyLayoutsWithAFloatingViewportAreListed) {
  EXPECT_EQ(LayoutGetLayoutCount(model), 0) << "Model and an empty Layout1";
  EXPECT_EQ(LayoutGetLayout(model, 0), nullptr);
  EXPECT_EQ(LayoutGetCurrentLayout(model), nullptr);

  const TObjectHandle layout = _ObjectIdHandle(qortest::showLayout1(db));
  qortest::addFloatingViewport(db, AcGePoint3d(150, 100, 0), 100, 50);
  ASSERT_EQ(LayoutGetLayoutCount(model), 1);
  EXPECT_EQ(LayoutGetLayout(model, 0), layout);
  EXPECT_EQ(LayoutGetLayout(model, 1), nullptr);
  EXPECT_EQ(LayoutGetLayout(model, -1), nullptr);
  EXPECT_EQ(LayoutGetLayoutByName(model, "Layout1"), layout);
  EXPECT_EQ(LayoutGetLayoutByName(model, "layout1"), nullptr) << "names compare with case";
  EXPECT_EQ(LayoutGetLayoutByName(model, "Model"), nullptr);
  EXPECT_EQ(LayoutGetCurrentLayout(model), layout);
  char name[64] = "";
  EXPECT_EQ(LayoutGetName(model, layout, name), 8);
  EXPECT_STREQ(name, "Layout1");

  ASSERT_EQ(qortest::layoutManager()->setCurrentLayout(L"Model", db), eOk);
  EXPECT_TRUE(acdbTilemode(db));
  EXPECT_TRUE(LayoutSetCurrentLayout(model, layout));
  // Back to Model once more, so that LayoutShowLayout has to switch by itself and does not find
  // paper space already showing from the call before.
  ASSERT_EQ(qortest::layoutManager()->setCurrentLayout(L"Model", db), eOk);
  LayoutShowLayout(model, layout);
  EXPECT_FALSE(acdbTilemode(db)) << "paper space shows";
  EXPECT_EQ(LayoutGetCurrentLayout(model), layout);
  EXPECT_FALSE(LayoutSetCurrentLayout(model, nullptr));
  EXPECT_EQ(LayoutGetLayoutCount(nullptr), 0);
}

// The viewport's scale and view centre set through the exports, read back
// through LayoutGetPara and by ezdxf from the VIEWPORT entity; then turned.
TEST_F(ScaleLayoutExports, TheViewportSetAndReadAsEzdxfReadsIt) {
  const TObjectHandle layout = _ObjectIdHandle(qortest::showLayout1(db));
  const TObjectHandle viewport = _ObjectIdHandle(qortest::addFloatingViewport(db, AcGePoint3d(150, 100, 0), 100, 50));
  // A height of 50 over a view height of 40 is a scale of 1.25. The 0.5 read later can therefore
  // only come from LayoutSetScale, which has to bring the view height to 100.
  write<AcDbViewport>(viewport, [](AcDbViewport& v) { v.setViewHeight(40); });
  EXPECT_FALSE(LayoutSetScale(model, layout, 0));
  ASSERT_TRUE(LayoutSetScale(model, layout, 0.5));
  const TCADVec2 center{12.5, -3};
  ASSERT_TRUE(LayoutSetModelCenter(model, layout, &center));
  EXPECT_FALSE(LayoutSetModelCenter(model, layout, nullptr));

  qortest::TempFolder folder;
  // The script prints one line for each viewport with an id above 1, leaving out the sheet's own.
  // The scale is not stored as such: it is the viewport's height divided by its view height, 50 /
  // 100 = 0.5.
  const std::string script =
      "import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "for v in d.layouts.get('Layout1').query('VIEWPORT'):\n"
      "    if v.dxf.id > 1:\n"
      "        c, m = v.dxf.center, v.dxf.view_center_point\n"
      "        print('%g %g %g|%g %g|%g|%g' % (c[0], c[1], c[2], m[0], m[1], v.dxf.height / v.dxf.view_height,\n"
      "                                      v.dxf.view_twist_angle))\n";
  // Each call writes the drawing out again, so the answer shows its present state. Python reads
  // the script from standard input, and the path of the DXF is its argument.
  const auto ezdxf = [&] {
    const std::string dxf = folder.file("layout.dxf");
    EXPECT_EQ(db->dxfOut(fromUtf8(dxf).c_str()), eOk);
    const auto result = qortest::runProgram("/usr/bin/python3 - '" + dxf + "'", script);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.output;
  };
  // Prints the export's answers in the format of the script, so both can be compared with one
  // string. The -1 fillers would show an output that was not written.
  const auto para = [&] {
    TCADVec3 paper{-1, -1, -1};
    TCADVec2 shown{-1, -1};
    double scale = -1, twist = -1;
    const int count = LayoutGetPara(model, layout, &paper, &shown, &scale, &twist, nullptr);
    EXPECT_EQ(count, 0) << "an unclipped viewport has no boundary points";
    char text[160];
    std::snprintf(text, sizeof text, "%g %g %g|%g %g|%g|%g\n", paper.x, paper.y, paper.z, shown.x, shown.y, scale,
                  twist);
    return std::string(text);
  };
  EXPECT_EQ(ezdxf(), "150 100 0|12.5 -3|0.5|0\n");
  EXPECT_EQ(para(), "150 100 0|12.5 -3|0.5|0\n");

  // Turned: the twist ezdxf reads is the one the export gives.
  write<AcDbViewport>(viewport, [](AcDbViewport& v) { v.setTwistAngle(kPi / 6); });
  // pi / 6 is 30 degrees. Only the text from the last bar on is compared, which is the twist.
  const std::string turned = ezdxf();
  EXPECT_EQ(turned.substr(turned.rfind('|')), "|30\n");
  EXPECT_EQ(para().substr(para().rfind('|')), "|30\n");

  // Unclipped: no boundary points, and the caller's array is left alone (a
  // module that asked first with null gave room for none).
  TCADVec3 corners[4] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
  EXPECT_EQ(LayoutGetPara(model, layout, nullptr, nullptr, nullptr, nullptr, corners), 0);
  EXPECT_EQ(corners[0].x, -1);
  // Clipped by a triangle: its points, counted with or without room.
  auto* triangle = new AcDbPolyline;
  for (const auto& [x, y] : {std::pair{110.0, 80.0}, {190.0, 80.0}, {150.0, 120.0}})
    triangle->addVertexAt(triangle->numVerts(), AcGePoint2d(x, y));
  triangle->setClosed(true);
  // The clip curve must be in the drawing before the viewport can refer to it, as the reference is
  // by object id.
  const AcDbObjectId clip = acadtest::appendTo(qortest::paperSpaceId(db), triangle);
  write<AcDbViewport>(viewport, [&](AcDbViewport& v) {
    v.setNonRectClipEntityId(clip);
    v.setNonRectClipOn();
  });
  // The closed triangle of three vertices is answered with 4 points, which just fit the array of
  // four. A caller sizing its array by the vertices alone would be one short.
  EXPECT_EQ(LayoutGetPara(model, layout, nullptr, nullptr, nullptr, nullptr, nullptr), 4);
  EXPECT_EQ(LayoutGetPara(model, layout, nullptr, nullptr, nullptr, nullptr, corners), 4);
  EXPECT_EQ(corners[1].x, 190);
  EXPECT_EQ(corners[1].y, 80);
  EXPECT_EQ(corners[2].x, 150);
  EXPECT_EQ(corners[2].y, 120);
  EXPECT_EQ(LayoutGetPara(model, _ObjectIdHandle(db->layerZero()), nullptr, nullptr, nullptr, nullptr, corners), 0);
}

// A title block of two drawing-property fields.
TEST_F(ScaleLayoutExports, TheTitleBlocksPropertiesJoinedByLineBreaks) {
  // The summary info is a copy: it is changed, put back into the drawing and then deleted by the
  // caller. The properties must be stored before the fields are evaluated.
  AcDbDatabaseSummaryInfo* info = nullptr;
  ASSERT_EQ(acdbGetSummaryInfo(db, info), eOk);
  ASSERT_EQ(info->addCustomSummaryInfo(L"A", L"x"), eOk);
  ASSERT_EQ(info->addCustomSummaryInfo(L"B", L"y"), eOk);
  ASSERT_EQ(acdbPutSummaryInfo(info, db), eOk);
  delete info;

  std::vector<AcDbEntity*> definitions;
  for (const wchar_t* tag : {L"A", L"B"})
    definitions.push_back(new AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), L"", tag, L""));
  const AcDbObjectId block = qortest::addBlock(db, L"Schriftfeld", {definitions[0], definitions[1]});
  const wchar_t* codes[] = {L"%<\\AcVar CustomDP.A>%", L"%<\\AcVar CustomDP.B \\f \"%tc1\">%"};
  int at = 0;
  // The codes are matched to the attribute definitions by position, so the block must yield its
  // two entities in the order they were added. The second code formats in upper case, which is why
  // the property "y" reads "Y" at the end.
  for (const AcDbObjectId& part : acadtest::entitiesOf(block)) {
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(object, part, kForWrite), eOk);
    auto* field = new AcDbField(codes[at++], true);
    AcDbObjectId fieldId;
    ASSERT_EQ(acdbSetField(object, L"TEXT", field, fieldId), eOk);
    field->close();
    object->close();
  }
  const AcDbObjectId layout = qortest::layoutManager()->findLayoutNamed(L"Layout1", db);
  // The definition alone belongs to no sheet; the reference in paper space is what brings the
  // title block onto Layout1.
  qortest::insertBlock(qortest::paperSpaceId(db), block);

  const TObjectHandle handle = _ObjectIdHandle(layout);
  // The size includes the closing zero: three characters, CR LF and three characters make 8, so 9
  // is asked for. The text gets at least one character, so that data() has room even if the size
  // were 0.
  const int size = LayoutGetCustomInfoValues(model, handle, nullptr);
  std::string text(size > 0 ? size : 1, '?');
  EXPECT_EQ(LayoutGetCustomInfoValues(model, handle, text.data()), size);
  EXPECT_EQ(std::string(text.c_str()), "A=x\r\nB=Y");
  EXPECT_EQ(LayoutGetCustomInfoValues(model, _ObjectIdHandle(db->layerZero()), nullptr), 1) << "the empty text";
}

}  // namespace
