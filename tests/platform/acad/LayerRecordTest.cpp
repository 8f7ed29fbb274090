// Layer records: colour (with the foreground), line type, line weight, the
// xref-dependent flag and its scripted refusal of hidden-state changes, the
// current layer that cannot be frozen, usage data, and their filing; the
// host's recorded redraws and layer-change applications.
#include <gtest/gtest.h>

#include <string>

#include "platform/acad/AdsResult.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/SelectionSets.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

AcDbObjectId addLayer(AcDbDatabase& db, const wchar_t* name) {
  AcDbLayerTable* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, db.layerTableId(), kForWrite), eOk);
  auto* record = new AcDbLayerTableRecord;
  EXPECT_EQ(record->setName(name), eOk);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, record), eOk);
  record->close();
  table->close();
  return id;
}

AcDbObjectId addLine(AcDbDatabase& db, AcDbObjectId layer) {
  AcDbBlockTableRecord* space = nullptr;
  EXPECT_EQ(acdbOpenObject(space, detail::findRecord(db.blockTableId(), ACDB_MODEL_SPACE), kForWrite), eOk);
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
  AcDbObjectId id;
  EXPECT_EQ(space->appendAcDbEntity(id, line), eOk);
  EXPECT_EQ(line->setLayer(layer), eOk);
  line->close();
  space->close();
  return id;
}

TEST(LayerRecord, PropertiesAndTheirRefusals) {
  AcDbDatabase db, other;
  const AcDbObjectId id = addLayer(db, L"*[Bestand]-Kanal");
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, id, kForWrite), eOk);
  EXPECT_EQ(layer->name(), L"*[Bestand]-Kanal") << "names with \"*\" are taken";
  EXPECT_EQ(layer->color().colorIndex(), 7);
  EXPECT_EQ(layer->linetypeObjectId(), detail::findRecord(db.linetypeTableId(), L"Continuous"));
  EXPECT_EQ(layer->lineWeight(), kLnWtByLwDefault);
  AcCmColor byLayer;
  EXPECT_EQ(layer->setColor(byLayer), eInvalidInput);
  EXPECT_EQ(layer->setLinetypeObjectId(other.byLayerLinetype()), eInvalidInput);
  EXPECT_EQ(layer->setLinetypeObjectId(db.layerZero()), eInvalidInput);
  EXPECT_EQ(layer->setLineWeight(kLnWtByLayer), eInvalidInput);
  EXPECT_EQ(layer->setLineWeight(static_cast<LineWeight>(212)), eInvalidInput);
  AcCmColor rgb;
  rgb.setRGB(10, 20, 30);
  EXPECT_EQ(layer->setColor(rgb), eOk);
  EXPECT_EQ(layer->setLineWeight(kLnWt050), eOk);
  EXPECT_FALSE(layer->isDependent());
  layer->close();

  ASSERT_EQ(acdbOpenObject(layer, id, kForRead), eOk);
  EXPECT_EQ(layer->setLineWeight(kLnWt025), eNotOpenForWrite);
  EXPECT_EQ(layer->setIsFrozen(true), eNotOpenForWrite);
  layer->close();
}

TEST(LayerRecord, ForegroundColour) {
  AcCmColor foreground;
  foreground.setForeground();
  EXPECT_TRUE(foreground.isForeground());
  EXPECT_EQ(foreground.colorIndex(), 7);
  AcCmColor white;
  white.setRGB(255, 255, 255);
  EXPECT_FALSE(white.isForeground()) << "a true colour is none by default";
  acadScriptForegroundRgb(true, 255, 255, 255);
  EXPECT_TRUE(white.isForeground());
  AcCmColor index;
  index.setColorIndex(7);
  EXPECT_FALSE(index.isForeground());
  acadScriptForegroundRgb(false);
  EXPECT_FALSE(white.isForeground());
}

TEST(LayerRecord, CurrentLayerCannotBeFrozen) {
  AcDbDatabase db;
  const AcDbObjectId other = addLayer(db, L"Andere");
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, db.clayer(), kForWrite), eOk);
  EXPECT_EQ(layer->setIsFrozen(true), eInvalidInput);
  EXPECT_FALSE(layer->isFrozen());
  layer->setIsOff(true);
  EXPECT_TRUE(layer->isOff()) << "switching it off is allowed";
  layer->close();
  ASSERT_EQ(acdbOpenObject(layer, other, kForWrite), eOk);
  EXPECT_EQ(layer->setIsFrozen(true), eOk);
  layer->close();
}

TEST(LayerRecord, HiddenStateOfXrefDependentRecords) {
  AcDbDatabase db;
  const AcDbObjectId byName = addLayer(db, L"Plan|Kanal");
  const AcDbObjectId byFlag = addLayer(db, L"Gebunden");
  const AcDbObjectId own = addLayer(db, L"Eigen");
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, byFlag, kForWrite), eOk);
  acadSetXrefDependent(layer, true);
  layer->close();

  struct Case {
    ErrorStatus scripted;
    AcDbObjectId id;
    ErrorStatus expected;
  } cases[] = {
      {eOk, byName, eOk},
      {eInvalidXrefDependent, byName, eInvalidXrefDependent},
      {eInvalidInput, byFlag, eInvalidInput},
      {eInvalidXrefDependent, own, eOk},
  };
  for (const Case& c : cases) {
    acadScriptDependentHiddenRefusal(c.scripted);
    ASSERT_EQ(acdbOpenObject(layer, c.id, kForWrite), eOk);
    EXPECT_TRUE(c.id == own || layer->isDependent());
    EXPECT_EQ(layer->setIsHidden(true), c.expected) << static_cast<int>(c.scripted);
    EXPECT_EQ(layer->isHidden(), c.expected == eOk);
    layer->setIsHidden(false);
    layer->close();
  }
  acadScriptDependentHiddenRefusal(eOk);
}

TEST(LayerRecord, UsageData) {
  AcDbDatabase db;
  const AcDbObjectId used = addLayer(db, L"Belegt");
  const AcDbObjectId empty = addLayer(db, L"Leer");
  const AcDbObjectId erasedOnly = addLayer(db, L"Geloescht");
  addLine(db, used);
  const AcDbObjectId line = addLine(db, erasedOnly);
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, line, kForWrite), eOk);
  entity->erase();
  entity->close();
  AcDbLayerTable* table = nullptr;
  ASSERT_EQ(acdbOpenObject(table, db.layerTableId(), kForRead), eOk);
  table->generateUsageData();
  table->close();
  for (auto [id, inUse] : {std::pair{used, true}, {empty, false}, {erasedOnly, false}, {db.layerZero(), true}}) {
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, id, kForRead), eOk);
    EXPECT_EQ(layer->isInUse(), inUse) << layer->name();
    layer->close();
  }
}

void setUp(AcDbDatabase& db) {
  const AcDbObjectId id = addLayer(db, L"Plan|Kanal");
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, id, kForWrite), eOk);
  AcCmColor rgb;
  rgb.setRGB(200, 100, 50);
  layer->setColor(rgb);
  layer->setLineWeight(kLnWt050);
  layer->setIsLocked(true);
  layer->setIsOff(true);
  layer->close();
  const AcDbObjectId index = addLayer(db, L"Blau");
  ASSERT_EQ(acdbOpenObject(layer, index, kForWrite), eOk);
  AcCmColor blue;
  blue.setColorIndex(5);
  layer->setColor(blue);
  layer->setIsFrozen(true);
  layer->close();
}

void expectSetUp(AcDbDatabase& db) {
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, detail::findRecord(db.layerTableId(), L"Plan|Kanal"), kForRead), eOk);
  EXPECT_TRUE(layer->color().isByColor());
  EXPECT_EQ(layer->color().red(), 200);
  EXPECT_EQ(layer->color().blue(), 50);
  EXPECT_EQ(layer->lineWeight(), kLnWt050);
  EXPECT_TRUE(layer->isLocked());
  EXPECT_TRUE(layer->isOff());
  EXPECT_TRUE(layer->isDependent());
  EXPECT_EQ(layer->linetypeObjectId(), detail::findRecord(db.linetypeTableId(), L"Continuous"));
  layer->close();
  ASSERT_EQ(acdbOpenObject(layer, detail::findRecord(db.layerTableId(), L"Blau"), kForRead), eOk);
  EXPECT_EQ(layer->color().colorIndex(), 5);
  EXPECT_TRUE(layer->isFrozen());
  EXPECT_FALSE(layer->isOff());
  layer->close();
}

TEST(LayerRecord, FiledWithTheDrawingAndTheDxf) {
  AcDbDatabase written;
  setUp(written);
  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(written.writeDrawing()), eOk) << read.lastError();
  expectSetUp(read);
  std::string text;
  ASSERT_EQ(written.writeDxf(text), eOk);
  AcDbDatabase fromDxf(false);
  ASSERT_EQ(fromDxf.readDxf(text), eOk) << fromDxf.lastError();
  expectSetUp(fromDxf);
}

TEST(LayerRecord, EzdxfReadsTheFlagsColoursAndWeights) {
  qortest::TempFolder folder;
  const std::string path = folder.file("layers.dxf");
  AcDbDatabase db;
  setUp(db);
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk);
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "a = doc.audit()\n"
      "print('errors', len(a.errors))\n"
      "for name in ('Plan|Kanal', 'Blau'):\n"
      "    l = doc.layers.get(name)\n"
      "    print(name, l.dxf.flags, l.dxf.color, l.dxf.get('true_color', -1), l.dxf.lineweight, l.dxf.linetype)\n";
  const qortest::ProgramResult result = qortest::runProgram("/usr/bin/python3 - '" + path + "'", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_NE(result.output.find("errors 0"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Plan|Kanal 20 -7 13132850 50 Continuous"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Blau 1 5 -1 -3 Continuous"), std::string::npos) << result.output;
}

TEST(HostDisplay, RedrawsAndLayerChangesAreRecorded) {
  AcApDocManager& manager = AcApDocManager::instance();
  AcApDocument* document = manager.newDocument();
  const AcDbObjectId line = addLine(*document->database(), document->database()->layerZero());
  DisplayRecord::clear();
  ads_name name = {0, 0};
  EXPECT_EQ(acedRedraw(name, 1), RTNORM) << "the whole view";
  ASSERT_EQ(acdbGetAdsName(name, line), eOk);
  EXPECT_EQ(acedRedraw(name, 3), RTNORM);
  EXPECT_EQ(acedRedraw(name, 5), RTERROR);
  ads_name bogus = {1, 1};
  EXPECT_EQ(acedRedraw(bogus, 1), RTERROR);
  ASSERT_EQ(DisplayRecord::redraws().size(), 2u);
  EXPECT_TRUE(DisplayRecord::redraws()[0].entity.isNull());
  EXPECT_EQ(DisplayRecord::redraws()[1].entity.value(), line.handle().value());
  EXPECT_EQ(DisplayRecord::redraws()[1].mode, 3);

  EXPECT_EQ(acedApplyCurDwgLayerTableChanges(), eOk);
  acadScriptLayerChangesStatus(eNotApplicable);
  EXPECT_EQ(acedApplyCurDwgLayerTableChanges(), eNotApplicable);
  acadScriptLayerChangesStatus(eOk);
  EXPECT_EQ(DisplayRecord::layerChangesApplied(), 2);
  DisplayRecord::clear();
  manager.closeAll();
}

}  // namespace
