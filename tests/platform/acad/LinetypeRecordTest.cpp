// Line-type records: the host's own three, the pattern with its text and
// shape elements and the refusals of its setters, filing (older and newer
// record layouts) and DXF, which ezdxf audits and reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "RecordLayouts.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

// Builds one line type that has a plain dash, a text element, a shape element and a dot, and sends
// it through the drawing format, DXF and ezdxf. The helper that adds it and the one that checks it
// hold the same values, so a change to one needs the same change in the other and in the expected
// DXF groups. Other tests use the same record to try refused setter calls and to produce bytes in
// an older and a newer layout.
AcDbObjectId standardStyle(AcDbDatabase& db) { return detail::findRecord(db.textStyleTableId(), L"Standard"); }

// "Gas": a dash, a gap with the text "GAS" on it, a gap with a shape, a dot.
AcDbObjectId addGasLine(AcDbDatabase& db) {
  AcDbLinetypeTable* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, db.linetypeTableId(), kForWrite), eOk);
  auto* record = new AcDbLinetypeTableRecord;
  EXPECT_EQ(record->setName(L"Gas"), eOk);
  EXPECT_EQ(record->setComments(L"Gasleitung ---- GAS ----"), eOk);
  // The sum of the magnitudes below: 0.5 + 0.2 + 0.75 + 0 = 1.45.
  EXPECT_EQ(record->setPatternLength(1.45), eOk);
  // Must come before the setters that take a dash index, which refuse an index past the current
  // count.
  EXPECT_EQ(record->setNumDashes(4), eOk);
  const double lengths[] = {0.5, -0.2, -0.75, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(record->setDashLengthAt(i, lengths[i]), eOk);
  // The style must come from the same database; one of another drawing is refused.
  EXPECT_EQ(record->setShapeStyleAt(1, standardStyle(db)), eOk);
  EXPECT_EQ(record->setTextAt(1, L"GAS"), eOk);
  EXPECT_EQ(record->setShapeScaleAt(1, 0.1), eOk);
  EXPECT_EQ(record->setShapeRotationAt(1, M_PI / 6), eOk);
  EXPECT_EQ(record->setShapeIsUcsOrientedAt(1, true), eOk);
  EXPECT_EQ(record->setShapeOffsetAt(1, {-0.1, -0.05}), eOk);
  EXPECT_EQ(record->setShapeNumberAt(2, 131), eOk);
  EXPECT_EQ(record->setShapeScaleAt(2, 0.25), eOk);
  EXPECT_EQ(record->setShapeIsUprightAt(2, true), eOk);
  AcDbObjectId id;
  // The table owns the record from here on; both are then closed so that later code can open them
  // again.
  EXPECT_EQ(table->add(id, record), eOk);
  record->close();
  table->close();
  return id;
}

// Looks the record up by name, because the drawing read back is a different database with its own
// ids. A failed ASSERT leaves this helper, not the test that called it.
void expectGasLine(AcDbDatabase& db) {
  AcDbObjectId id = detail::findRecord(db.linetypeTableId(), L"Gas");
  AcDbLinetypeTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, id, kForRead), eOk);
  std::wstring text;
  record->comments(text);
  EXPECT_EQ(text, L"Gasleitung ---- GAS ----");
  EXPECT_DOUBLE_EQ(record->patternLength(), 1.45);
  ASSERT_EQ(record->numDashes(), 4);
  EXPECT_DOUBLE_EQ(record->dashLengthAt(0), 0.5);
  EXPECT_DOUBLE_EQ(record->dashLengthAt(3), 0);
  EXPECT_EQ(record->textAt(0, text), eKeyNotFound) << "a dash without a text";
  ASSERT_EQ(record->textAt(1, text), eOk);
  EXPECT_EQ(text, L"GAS");
  // Compared with the style of the database passed in, so after a read the reference must point
  // into the new drawing and not the one it was written from.
  EXPECT_EQ(record->shapeStyleAt(1), standardStyle(db));
  EXPECT_DOUBLE_EQ(record->shapeScaleAt(1), 0.1);
  EXPECT_DOUBLE_EQ(record->shapeRotationAt(1), M_PI / 6);
  EXPECT_TRUE(record->shapeIsUcsOrientedAt(1));
  EXPECT_DOUBLE_EQ(record->shapeOffsetAt(1).x, -0.1);
  EXPECT_DOUBLE_EQ(record->shapeOffsetAt(1).y, -0.05);
  EXPECT_EQ(record->shapeNumberAt(2), 131);
  EXPECT_DOUBLE_EQ(record->shapeScaleAt(2), 0.25);
  EXPECT_TRUE(record->shapeIsUprightAt(2));
  EXPECT_FALSE(record->shapeIsUcsOrientedAt(2));
  record->close();
}

TEST(LinetypeRecord, NewDrawingHoldsTheHostsOwnThree) {
  AcDbDatabase db;
  for (const wchar_t* name : {L"ByBlock", L"ByLayer", L"Continuous"}) {
    AcDbLinetypeTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, detail::findRecord(db.linetypeTableId(), name), kForRead), eOk)
        << toUtf8(name);
    EXPECT_EQ(record->numDashes(), 0);
    EXPECT_EQ(record->patternLength(), 0);
    record->close();
  }
  // The database's own ids must name the same records as the lookup by name.
  EXPECT_EQ(db.byLayerLinetype(), detail::findRecord(db.linetypeTableId(), L"ByLayer"));
  EXPECT_EQ(db.byBlockLinetype(), detail::findRecord(db.linetypeTableId(), L"ByBlock"));
}

TEST(LinetypeRecord, SettersRefuseWhatNoPatternHolds) {
  AcDbDatabase db, other;
  const AcDbObjectId id = addGasLine(db);
  AcDbLinetypeTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, id, kForWrite), eOk);
  struct Case {
    const char* what;
    ErrorStatus status;
  };
  // The setters run while the array is filled, top to bottom and on the same record. Only their
  // statuses are kept, and the loop below compares them by position, so both lists must stay in
  // the same order.
  const Case cases[] = {
      {"thirteen dashes", record->setNumDashes(13)},
      {"negative count", record->setNumDashes(-1)},
      {"negative pattern length", record->setPatternLength(-1)},
      {"pattern length not a number", record->setPatternLength(NAN)},
      {"dash index past the pattern", record->setDashLengthAt(4, 1)},
      {"negative dash index", record->setTextAt(-1, L"x")},
      {"dash length not a number", record->setDashLengthAt(0, INFINITY)},
      {"style of another drawing", record->setShapeStyleAt(1, standardStyle(other))},
      {"style that is a line type", record->setShapeStyleAt(1, db.byLayerLinetype())},
      {"no text", record->setTextAt(1, nullptr)},
  };
  // The record has four dashes, so 4 is the first index past the end and gives eInvalidIndex, as
  // -1 does; a bad value at a good index gives eInvalidInput.
  const ErrorStatus expected[] = {eInvalidInput, eInvalidInput, eInvalidInput, eInvalidInput, eInvalidIndex,
                                  eInvalidIndex, eInvalidInput, eInvalidInput, eInvalidInput, eNullObjectPointer};
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].status, expected[i]) << cases[i].what;
  EXPECT_EQ(record->numDashes(), 4) << "refusals change nothing";
  std::wstring text;
  EXPECT_EQ(record->textAt(4, text), eInvalidIndex);
  // This getter returns a bare number and has no status to give, so an index past the pattern
  // reads as 0, the same as a dot.
  EXPECT_EQ(record->dashLengthAt(12), 0);
  // Twelve is the highest count accepted. Going down to 2 then drops the later dashes, while index
  // 1 with its text stays.
  EXPECT_EQ(record->setNumDashes(12), eOk);
  EXPECT_EQ(record->setNumDashes(2), eOk);
  EXPECT_EQ(record->textAt(1, text), eOk) << "the dashes that stay keep their elements";
  EXPECT_EQ(record->setTextAt(1, L""), eOk);
  EXPECT_EQ(record->textAt(1, text), eKeyNotFound) << "an empty text removes the element";
  record->close();

  // Valid arguments again, so that the mode in which the record is open is the sole reason for a
  // refusal.
  ASSERT_EQ(acdbOpenObject(record, id, kForRead), eOk);
  EXPECT_EQ(record->setComments(L"x"), eNotOpenForWrite);
  EXPECT_EQ(record->setDashLengthAt(0, 1), eNotOpenForWrite);
  EXPECT_EQ(record->setNumDashes(1), eNotOpenForWrite);
  record->close();
}

TEST(LinetypeRecord, FiledWithTheDrawingAndTheDxf) {
  AcDbDatabase written;
  addGasLine(written);
  // With false the database starts without the default contents, so what is found afterwards came
  // from the drawing read in.
  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(written.writeDrawing()), eOk) << toUtf8(read.lastError());
  expectGasLine(read);
  // Comparing the whole output also covers what the field checks leave out, such as the order of
  // entries.
  EXPECT_EQ(read.writeDrawing(), written.writeDrawing()) << "written again, the same file";
}

TEST(LinetypeRecord, OlderRecordsReadWithoutPatternNewerOnesAreProxies) {
  AcDbDatabase db;
  AcDbLinetypeTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, addGasLine(db), kForRead), eOk);
  // The bytes are taken from the open record, so both filers are filled before it is closed.
  MemoryFiler olderBytes(&db, acadtest::olderRecordBytes(*record), kFileFiler);
  MemoryFiler newerBytes(&db, acadtest::newerRecordBytes(*record), kFileFiler);
  record->close();
  // Both stand alone, in no table; reading the fields needs only the filer.
  AcDbLinetypeTableRecord older, newer;
  ASSERT_EQ(older.dwgInFields(&olderBytes), eOk);
  EXPECT_EQ(older.name(), L"Gas");
  // The pattern is left empty although the source had four dashes, while the name is read. A
  // layout that is too new is turned down with eMakeMeProxy instead of being read in part.
  EXPECT_EQ(older.numDashes(), 0);
  EXPECT_EQ(newer.dwgInFields(&newerBytes), eMakeMeProxy);
}

TEST(LinetypeRecord, EzdxfAuditsThePatternAndReadsItBack) {
  qortest::TempFolder folder;
  const std::string path = folder.file("linetypes.dxf");
  AcDbDatabase db;
  addGasLine(db);
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  // A missing style prints as None instead of ending the script with an error. Group 340 is left
  // out of the dump because it holds a handle; the style is checked by its name instead.
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "print('errors', len(doc.audit().errors))\n"
      "print(sorted(l.dxf.name for l in doc.linetypes))\n"
      "l = doc.linetypes.get('Gas')\n"
      "print(l.dxf.description, l.pattern_tags.tags.get_first_value(40), l.pattern_tags.is_complex_type())\n"
      "style = doc.entitydb.get(l.pattern_tags.get_style_handle())\n"
      "print('style', style.dxf.name if style else None)\n"
      "print(' '.join('%d=%s' % (t.code, t.value) for t in l.pattern_tags.tags if t.code not in (340,)))\n";
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_NE(result.output.find("errors 0\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("['ByBlock', 'ByLayer', 'Continuous', 'Gas']"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Gasleitung ---- GAS ---- 1.45 True"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("style Standard"), std::string::npos) << result.output;
  // Group 74 tells the elements apart: 0 for the dash and the dot, 3 for the UCS-oriented text, 12
  // for the upright shape. The rotation is written in radians, pi/6 = 0.5235987755982988, and the
  // values not set for the shape appear as 0.0.
  EXPECT_NE(result.output.find("72=65 73=4 40=1.45 49=0.5 74=0 49=-0.2 74=3 75=0 46=0.1 50=0.5235987755982988 "
                               "44=-0.1 45=-0.05 9=GAS 49=-0.75 74=12 75=131 46=0.25 50=0.0 44=0.0 45=0.0 "
                               "49=0.0 74=0"),
            std::string::npos)
      << result.output;

  // Read into a database without default contents, so the Standard style that the text refers to
  // must be restored from the file as well.
  AcDbDatabase read(false);
  ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
  expectGasLine(read);
}

}  // namespace
