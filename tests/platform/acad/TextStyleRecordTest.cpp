// Text-style records: the drawing's "Standard", the font description and the
// text parameters with their refusals, filing (older and newer layouts) and
// the DXF STYLE table, which ezdxf audits and reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RecordLayouts.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

const double kDegree = M_PI / 180;

// "[Kanal]Arial": the face Arial, bold, 15 degrees slanted, 3.5 high, 0.8 wide.
AcDbObjectId addKanalStyle(AcDbDatabase& db) {
  AcDbTextStyleTable* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, db.textStyleTableId(), kForWrite), eOk);
  auto* record = new AcDbTextStyleTableRecord;
  EXPECT_EQ(record->setName(L"[Kanal]Arial"), eOk);
  EXPECT_EQ(record->setFont(L"Arial", true, false, 1, 2, 32), eOk);
  EXPECT_EQ(record->setBigFontFileName(L"gbcbig.shx"), eOk);
  EXPECT_EQ(record->setTextSize(3.5), eOk);
  EXPECT_EQ(record->setXScale(0.8), eOk);
  EXPECT_EQ(record->setObliquingAngle(15 * kDegree), eOk);
  EXPECT_EQ(record->setFlagBits(2), eOk);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, record), eOk);
  record->close();
  table->close();
  return id;
}

void expectKanalStyle(AcDbDatabase& db, bool withFace) {
  AcDbTextStyleTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, detail::findRecord(db.textStyleTableId(), L"[Kanal]Arial"), kForRead), eOk);
  std::wstring typeface, bigFont;
  bool bold = false, italic = true;
  int charset = -1, pitch = -1, family = -1;
  EXPECT_EQ(record->font(typeface, bold, italic, charset, pitch, family), eOk);
  if (withFace) {
    EXPECT_EQ(typeface, L"Arial");
    EXPECT_TRUE(bold);
    EXPECT_FALSE(italic);
    EXPECT_EQ(charset, 1);
    EXPECT_EQ(pitch, 2);
    EXPECT_EQ(family, 32);
  }
  record->bigFontFileName(bigFont);
  EXPECT_EQ(bigFont, L"gbcbig.shx");
  EXPECT_DOUBLE_EQ(record->textSize(), 3.5);
  EXPECT_DOUBLE_EQ(record->xScale(), 0.8);
  EXPECT_NEAR(record->obliquingAngle(), 15 * kDegree, 1e-12);
  EXPECT_EQ(record->flagBits(), 2);
  record->close();
}

TEST(TextStyleRecord, NewDrawingHoldsStandard) {
  AcDbDatabase db;
  AcDbTextStyleTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, db.textstyle(), kForRead), eOk);
  EXPECT_EQ(record->name(), L"Standard");
  std::wstring file;
  record->fileName(file);
  EXPECT_EQ(file, L"txt");
  EXPECT_EQ(record->textSize(), 0) << "the height is given per text";
  EXPECT_EQ(record->xScale(), 1);
  EXPECT_EQ(record->obliquingAngle(), 0);
  record->close();
}

TEST(TextStyleRecord, SettersRefuseWhatNoStyleHolds) {
  AcDbDatabase db;
  const AcDbObjectId id = addKanalStyle(db);
  AcDbTextStyleTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, id, kForWrite), eOk);
  struct Case {
    const char* what;
    ErrorStatus status, expected;
  };
  const Case cases[] = {
      {"empty typeface", record->setFont(L"", false, false, 1, 0, 0), eInvalidInput},
      {"no typeface", record->setFont(nullptr, false, false, 1, 0, 0), eNullObjectPointer},
      {"character set beyond 255", record->setFont(L"Arial", false, false, 256, 0, 0), eInvalidInput},
      {"pitch beyond 15", record->setFont(L"Arial", false, false, 1, 16, 0), eInvalidInput},
      {"family no multiple of 16", record->setFont(L"Arial", false, false, 1, 0, 17), eInvalidInput},
      {"negative text size", record->setTextSize(-1), eInvalidInput},
      {"text size not a number", record->setTextSize(NAN), eInvalidInput},
      {"width factor 0", record->setXScale(0), eInvalidInput},
      {"obliquing beyond 85 degrees", record->setObliquingAngle(86 * kDegree), eInvalidInput},
      {"generation flag 1", record->setFlagBits(1), eInvalidInput},
      {"no file name", record->setFileName(nullptr), eNullObjectPointer},
      {"obliquing -85 degrees", record->setObliquingAngle(-85 * kDegree), eOk},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
  std::wstring typeface;
  bool bold = false, italic = false;
  int charset = 0, pitch = 0, family = 0;
  record->font(typeface, bold, italic, charset, pitch, family);
  EXPECT_EQ(typeface, L"Arial") << "a refused font changes nothing";
  EXPECT_EQ(record->textSize(), 3.5);
  record->close();

  ASSERT_EQ(acdbOpenObject(record, id, kForRead), eOk);
  EXPECT_EQ(record->setFont(L"Arial", false, false, 1, 0, 0), eNotOpenForWrite);
  EXPECT_EQ(record->setTextSize(1), eNotOpenForWrite);
  record->close();
}

TEST(TextStyleRecord, OnlyShapeFileStylesMayBeNameless) {
  AcDbDatabase db;
  AcDbTextStyleTable* table = nullptr;
  ASSERT_EQ(acdbOpenObject(table, db.textStyleTableId(), kForWrite), eOk);
  auto* plain = new AcDbTextStyleTableRecord;
  EXPECT_EQ(table->add(plain), eInvalidInput);
  delete plain;
  for (int i = 0; i < 2; ++i) {
    auto* shapes = new AcDbTextStyleTableRecord;
    EXPECT_EQ(shapes->setIsShapeFile(true), eOk);
    EXPECT_EQ(table->add(shapes), eOk) << "nameless records are no duplicates of each other";
    shapes->close();
  }
  AcDbObjectId found;
  EXPECT_EQ(table->getAt(L"", found), eKeyNotFound) << "a nameless record is found by no name";
  table->close();
}

TEST(TextStyleRecord, FiledWithTheDrawingOlderAndNewerLayouts) {
  AcDbDatabase written;
  const AcDbObjectId id = addKanalStyle(written);
  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(written.writeDrawing()), eOk) << toUtf8(read.lastError());
  expectKanalStyle(read, true);

  AcDbTextStyleTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, id, kForRead), eOk);
  MemoryFiler olderBytes(&written, acadtest::olderRecordBytes(*record), kFileFiler);
  MemoryFiler newerBytes(&written, acadtest::newerRecordBytes(*record), kFileFiler);
  record->close();
  AcDbTextStyleTableRecord older, newer;
  ASSERT_EQ(older.dwgInFields(&olderBytes), eOk);
  EXPECT_EQ(older.name(), L"[Kanal]Arial");
  EXPECT_EQ(older.xScale(), 1) << "older records read with the defaults";
  EXPECT_EQ(newer.dwgInFields(&newerBytes), eMakeMeProxy);
}

TEST(TextStyleRecord, EzdxfReadsTheStyleTable) {
  qortest::TempFolder folder;
  const std::string path = folder.file("styles.dxf");
  AcDbDatabase db;
  addKanalStyle(db);
  ASSERT_EQ(db.setTextstyle(detail::findRecord(db.textStyleTableId(), L"[Kanal]Arial")), eOk);
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "print('errors', len(doc.audit().errors))\n"
      "for s in doc.styles:\n"
      "    print(s.dxf.name, s.dxf.font, s.dxf.height, s.dxf.width, round(s.dxf.oblique, 9), s.dxf.bigfont)\n"
      "print('current', doc.header['$TEXTSTYLE'])\n";
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_NE(result.output.find("errors 0\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Standard txt 0.0 1.0 0.0 \n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("[Kanal]Arial Arial 3.5 0.8 15.0 gbcbig.shx\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("current [Kanal]Arial"), std::string::npos) << result.output;

  // The file names the face as the style's font; the description itself is
  // the drawing file's.
  AcDbDatabase read(false);
  ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
  expectKanalStyle(read, false);
  EXPECT_EQ(read.textstyle(), detail::findRecord(read.textStyleTableId(), L"[Kanal]Arial"));
}

}  // namespace
