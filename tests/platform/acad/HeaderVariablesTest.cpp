// The drawing's header variables: kept per drawing, refused outside their
// ranges, reached through the system variables of the working drawing, and
// filed with the drawing and its DXF.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostText.h"

namespace {

using namespace acad;

AcDbObjectId addLinetype(AcDbDatabase& db, const wchar_t* name) {
  AcDbLinetypeTable* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, db.linetypeTableId(), kForWrite), eOk);
  auto* record = new AcDbLinetypeTableRecord;
  record->setName(name);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, record), eOk);
  record->close();
  table->close();
  return id;
}

std::wstring textVar(const wchar_t* name) {
  resbuf value;
  EXPECT_EQ(acedGetVar(name, &value), RTNORM) << toUtf8(name);
  if (value.restype != RTSTR) return L"?";
  std::wstring text = value.resval.rstring;
  delete[] value.resval.rstring;
  return text;
}

int setText(const wchar_t* name, const wchar_t* text) {
  resbuf value;
  value.restype = RTSTR;
  value.resval.rstring = const_cast<wchar_t*>(text);
  return acedSetVar(name, &value);
}

TEST(HeaderVariables, NewDrawingDefaultsAndRefusals) {
  AcDbDatabase db;
  EXPECT_TRUE(db.cecolor().isByLayer());
  EXPECT_EQ(db.celtype(), db.byLayerLinetype());
  EXPECT_EQ(db.celtscale(), 1.0);
  EXPECT_EQ(db.lwdefault(), 25);
  EXPECT_EQ(db.textsize(), 2.5);
  EXPECT_EQ(db.insunits(), 6);
  ASSERT_FALSE(db.textstyle().isNull()) << "a new drawing holds \"Standard\"";
  EXPECT_EQ(detail::findRecord(db.textStyleTableId(), L"Standard"), db.textstyle());

  AcDbDatabase other;
  EXPECT_EQ(db.setCeltype(other.byLayerLinetype()), eInvalidInput) << "a record of another drawing";
  EXPECT_EQ(db.setCeltype(db.layerZero()), eInvalidInput) << "no line type";
  EXPECT_EQ(db.setTextstyle(db.byLayerLinetype()), eInvalidInput);
  for (double bad : {0.0, -1.0, std::nan("")}) {
    EXPECT_EQ(db.setCeltscale(bad), eInvalidInput) << bad;
    EXPECT_EQ(db.setTextsize(bad), eInvalidInput) << bad;
  }
  for (int bad : {-1, 24, 212, 1000}) EXPECT_EQ(db.setLwdefault(bad), eInvalidInput) << bad;
  for (int16_t bad : {int16_t{-1}, int16_t{25}}) EXPECT_EQ(db.setInsunits(bad), eInvalidInput) << bad;
  AcCmColor none;
  none.setNone();
  EXPECT_EQ(db.setCecolor(none), eInvalidInput);
  EXPECT_EQ(db.dbmod(), 0) << "refusals change nothing";
  EXPECT_EQ(db.setLwdefault(50), eOk);
  EXPECT_EQ(db.dbmod() & AcDbDatabase::kDbmodVariables, AcDbDatabase::kDbmodVariables);
}

TEST(HeaderVariables, SystemVariablesAreTheWorkingDrawings) {
  AcApDocManager& manager = AcApDocManager::instance();
  AcApDocument* first = manager.newDocument();
  const AcDbObjectId dashed = addLinetype(*first->database(), L"Strich");
  ASSERT_EQ(setText(L"CELTYPE", L"strich"), RTNORM) << "names without case";
  EXPECT_EQ(first->database()->celtype(), dashed);
  EXPECT_EQ(setText(L"CELTYPE", L"Fehlt"), RTERROR) << "a line type the drawing lacks";
  EXPECT_EQ(first->database()->celtype(), dashed);
  ASSERT_EQ(setText(L"CECOLOR", L"RGB:10,20,30"), RTNORM);
  EXPECT_EQ(textVar(L"CECOLOR"), L"RGB:10,20,30");
  for (const wchar_t* bad : {L"0", L"256", L"RGB:1,2", L"RGB:1,2,300", L"rot"})
    EXPECT_EQ(setText(L"CECOLOR", bad), RTERROR) << toUtf8(bad);
  EXPECT_EQ(setText(L"TEXTSTYLE", L"Fehlt"), RTERROR);
  resbuf units;
  units.restype = RTSHORT;
  units.resval.rint = 4;
  ASSERT_EQ(acedSetVar(L"INSUNITS", &units), RTNORM);

  AcApDocument* second = manager.newDocument();
  ASSERT_EQ(manager.activateDocument(second), eOk);
  EXPECT_EQ(textVar(L"CELTYPE"), L"ByLayer") << "each drawing its own";
  EXPECT_EQ(textVar(L"CECOLOR"), L"BYLAYER");
  resbuf read;
  ASSERT_EQ(acedGetVar(L"INSUNITS", &read), RTNORM);
  EXPECT_EQ(read.resval.rint, 6);
  ASSERT_EQ(manager.activateDocument(first), eOk);
  EXPECT_EQ(textVar(L"CELTYPE"), L"Strich");
  ASSERT_EQ(acedGetVar(L"INSUNITS", &read), RTNORM);
  EXPECT_EQ(read.resval.rint, 4);
  EXPECT_EQ(textVar(L"CANNOSCALE"), L"1:1");
  EXPECT_EQ(setText(L"CANNOSCALE", L"1:7"), RTERROR) << "a scale the drawing lacks";
  manager.closeAll();
  acedResetSystemVariables();
}

void setAll(AcDbDatabase& db) {
  AcCmColor color;
  color.setRGB(200, 100, 50);
  ASSERT_EQ(db.setCecolor(color), eOk);
  ASSERT_EQ(db.setCeltype(addLinetype(db, L"Strich")), eOk);
  ASSERT_EQ(db.setCeltscale(0.5), eOk);
  ASSERT_EQ(db.setLwdefault(35), eOk);
  ASSERT_EQ(db.setTextsize(3.5), eOk);
  ASSERT_EQ(db.setInsunits(4), eOk);
}

TEST(HeaderVariables, FiledWithTheDrawing) {
  AcDbDatabase written;
  setAll(written);
  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(written.writeDrawing()), eOk) << read.lastError();
  EXPECT_EQ(read.cecolor(), written.cecolor());
  EXPECT_EQ(read.celtype().handle().value(), written.celtype().handle().value());
  EXPECT_EQ(read.celtscale(), 0.5);
  EXPECT_EQ(read.lwdefault(), 35);
  EXPECT_EQ(read.textsize(), 3.5);
  EXPECT_EQ(read.insunits(), 4);
  EXPECT_EQ(read.textstyle().handle().value(), written.textstyle().handle().value());
  EXPECT_EQ(read.textStyleTableId().handle().value(), written.textStyleTableId().handle().value());
}

TEST(HeaderVariables, FiledWithTheDxf) {
  AcDbDatabase written;
  setAll(written);
  AcCmColor index;
  index.setColorIndex(3);
  ASSERT_EQ(written.setCecolor(index), eOk) << "DXF's header has no true colour";
  std::string text;
  ASSERT_EQ(written.writeDxf(text), eOk) << written.lastError();
  AcDbDatabase read(false);
  ASSERT_EQ(read.readDxf(text), eOk) << read.lastError();
  EXPECT_EQ(read.cecolor().colorIndex(), 3);
  EXPECT_EQ(detail::findRecord(read.linetypeTableId(), L"Strich"), read.celtype());
  EXPECT_EQ(read.celtscale(), 0.5);
  EXPECT_EQ(read.textsize(), 3.5);
  EXPECT_EQ(read.insunits(), 4);
  EXPECT_FALSE(read.textstyle().isNull());
}

}  // namespace
