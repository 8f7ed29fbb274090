// Starting and stopping modules in documents (module records, models, the
// Civil 3D check, attached documents) and the model functions' worked values.
#include "modulehost/ModulStart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "crs/catalogue/CrsDef.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ModulRecords.h"
#include "elements/Views.h"
#include "foundation/qorRegSettings.h"
#include "elements/ModelFunctions.h"
#include "geotrans/ModelCoordSystem.h"
#include "modulehost/ModulHostFixture.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DrawingStatusBars.h"
#include "platform/acad/StatusBar.h"
#include "support/GeoLocation.h"

namespace {

using acad::AcApDocument;
using acad::AcGePoint3d;
using ModulStart = qortest::ModulHostShell;

TEST_F(ModulStart, AStartMakesTheModuleRecordAndTheModel) {
  acad::AcDbDatabase* db = document->database();
  ASSERT_TRUE(_UsrModulGet(db, L"qorMod03", false).isNull());
  ASSERT_TRUE(_StartApp(document, 3, L"ignored"));
  const acad::AcDbObjectId record = _UsrModulGet(db, L"qorMod03", false);
  ASSERT_FALSE(record.isNull());
  ModelHandle model = _ModelFind(document, 3, false);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(_ModelGetModulId(model), record.asOldId());
  EXPECT_EQ(_ModelGetKind(model), 3);
  EXPECT_TRUE(db->undoRecording()) << "undo recording is back on";
  EXPECT_FALSE(_StartApp(nullptr, 3, L""));
  EXPECT_FALSE(_StartApp(document, 0, L""));
  EXPECT_FALSE(_StopApp(document, 0, false));
  ASSERT_TRUE(_StopApp(document, 3, false));
}

TEST_F(ModulStart, AStartShowsHiddenDrawingStatusBars) {
  acad::acedShowDrawingStatusBars(false);
  ASSERT_FALSE(document->drawingStatusBar()->IsStatusBarVisible());
  EXPECT_FALSE(_StartApp(document, 1, L"")) << "a refused start leaves them";
  EXPECT_FALSE(acad::acedDrawingStatusBarsVisible());
  ASSERT_TRUE(_StartApp(document, 3, L""));
  EXPECT_TRUE(acad::acedDrawingStatusBarsVisible());
  EXPECT_TRUE(document->drawingStatusBar()->IsStatusBarVisible());
  ASSERT_TRUE(_StopApp(document, 3, false));
}

TEST_F(ModulStart, TheFirstModuleNeedsCivil3D) {
  EXPECT_FALSE(_StartApp(document, 1, L""));
  ASSERT_EQ(acad::AlertBox::shown().size(), 1u);
  EXPECT_EQ(acad::AlertBox::shown()[0], L"qor: no Civil3D is running, application not started!");
  EXPECT_TRUE(_UsrModulGet(document->database(), L"qorMod01", false).isNull()) << "the drawing is unchanged";
  EXPECT_EQ(_ModulLoadedFind(1, 0, true), nullptr) << "nothing loaded";
}

TEST_F(ModulStart, AttachedDocumentsStopAndCloseWithTheirOrigin) {
  AcApDocument* opened = acad::acDocManagerPtr()->newDocument();
  ASSERT_TRUE(_StartApp(document, 3, L""));
  ASSERT_TRUE(_StartApp(opened, 3, L""));
  _ModelSetAttachedDocument(opened, document);
  const int documents = _ModelGetCount();
  ASSERT_TRUE(_StopApp(document, 3, false));
  EXPECT_EQ(modjournal::count("qorMod03", "ModulExit"), 2);
  EXPECT_EQ(_ModelGetCount(), documents - 1) << "the attached document closed";
  EXPECT_EQ(loaded(3)->Library, nullptr);

  // With the close flag, a document opened from another one closes when its
  // last module stops.
  AcApDocument* other = acad::acDocManagerPtr()->newDocument();
  ASSERT_TRUE(_StartApp(other, 3, L""));
  _ModelSetAttachedDocument(other, document);
  ASSERT_TRUE(_StopApp(other, 3, true));
  EXPECT_EQ(_ModelGetCount(), documents - 1);
}

TEST_F(ModulStart, DocumentsByIndex) {
  AcApDocument* second = acad::acDocManagerPtr()->newDocument();
  const int count = _ModelGetCount();
  ASSERT_GE(count, 2);
  EXPECT_EQ(_ModelGetByIndex(count - 1), second);
  EXPECT_EQ(_ModelGetByIndex(count), nullptr);
  EXPECT_EQ(_ModelGetByIndex(-1), nullptr);
  EXPECT_EQ(_GetDocumentName(nullptr), L"");
  EXPECT_EQ(_GetDocumentName(second), second->fileName().c_str());

  // A save-locked document closes without the question whether to save it.
  qorDataManager::GetDocData(second)->SetSaveLocked(1);
  acad::acdbSetDbmod(second->database(), 1);
  clearPrinted();
  _CloseDocument(second);
  EXPECT_EQ(_ModelGetCount(), count - 1);
  EXPECT_EQ(printed(), L"");
  _CloseDocument(nullptr);
}

void addScale(acad::AcDbDatabase* database, const wchar_t* name, double paper, double drawing) {
  acad::AcDbAnnotationScale scale;
  scale.setName(name);
  scale.setPaperUnits(paper);
  scale.setDrawingUnits(drawing);
  database->objectContextManager()->contextCollection(acad::ACDB_ANNOTATIONSCALES_COLLECTION)->addContext(&scale);
}

TEST_F(ModulStart, AnnotationScale) {
  acad::AcDbDatabase* db = document->database();
  addScale(db, L"1:500", 1, 0.5);
  ASSERT_TRUE(_ModelSetScale(db, 500));
  EXPECT_EQ(_ModelGetScale(db), 500);
  EXPECT_EQ(_GetAnnoScaleFactor(db), 0.5);
  EXPECT_FALSE(_ModelSetScale(db, 0));
  EXPECT_FALSE(_ModelSetScale(nullptr, 500));

  // A drawing without a current scale has CANNOSCALEVALUE 0.
  acad::AcDbDatabase bare(false);
  EXPECT_EQ(_ModelGetScale(&bare), 1000);
  EXPECT_EQ(_GetAnnoScaleFactor(&bare), 1.0);
  EXPECT_EQ(_ModelGetScale(nullptr), 1);
  EXPECT_EQ(_GetAnnoScaleFactor(nullptr), 0.001);
}

TEST_F(ModulStart, CoordinateSystemVariables) {
  acad::AcDbDatabase* db = document->database();
  EXPECT_EQ(_ModelGetCoordSystem(db), 0);
  ASSERT_TRUE(_ModelSetCoordSystem(document, 25832));
  EXPECT_EQ(_ModelGetCoordSystem(db), 25832);
  EXPECT_EQ(_ModelGetCoordCountry(db), L"") << "no grid variable is made";

  // A grid table that is not found takes the grid variables with it.
  ASSERT_TRUE(_ModelSetCoordCountry(db, L"Deutschland"));
  ASSERT_TRUE(_ModelSetCoordGridFile(db, L"BETA2007.gsb"));
  ASSERT_TRUE(_ModelSetCoordSystem(document, 31467));
  EXPECT_EQ(_ModelGetCoordCountry(db), L"");
  EXPECT_EQ(_ModelGetCoordRegion(db), L"");
  EXPECT_EQ(_ModelGetCoordGridFile(db), L"");
  EXPECT_EQ(_ModelGetCoordSystem(db), 31467);
  EXPECT_FALSE(_ModelSetCoordSystem(nullptr, 1));

  EXPECT_FALSE(_ModelIsLocalCrs(db));
  _ModelSetLocalCrs(db, true);
  EXPECT_TRUE(_ModelIsLocalCrs(db));
  _ModelSetLocalCrs(db, false);
  EXPECT_FALSE(_ModelIsLocalCrs(db));
}

// The drawing keeps its grid table as country key, region display name and
// table item; a code that table transforms from or to keeps them.
TEST_F(ModulStart, GridVariablesStayWithTheCodesOfTheirTable) {
  qortest::TempFolder config;
  const std::string part = config.file("GeoTrans/ntv2/DE/BETA2007/");
  std::filesystem::create_directories(part);
  std::ofstream(part + "BETA2007.gsb") << "";
  std::ofstream(part + "BETA2007.dir") << "<ntv2_dir_info><menue_name>BeTA2007</menue_name></ntv2_dir_info>";
  std::ofstream(part + "BETA2007.gsi")
      << "<ntv2_gsb><epsg_src><list><item><epsg>31467</epsg></item></list></epsg_src>"
         "<epsg_trg><list><item><epsg>25832</epsg></item></list></epsg_trg></ntv2_gsb>";
  qorRegSettings user;
  ASSERT_TRUE(user.OpenPath(_GetRegistryAppKey(), true));
  user.SetString(L"sConfigPath", win::WideFromUtf8(config.path()).c_str());
  acad::AcDbDatabase* db = document->database();
  struct Case {
    const wchar_t* region;
    std::int32_t code;
    bool kept;
  } const cases[] = {
      {L"BeTA2007", 25832, true},
      {L"BeTA2007", 31467, true},
      {L"BeTA2007", 31466, false},
      // The region is found by its display name, not by the folder's key.
      {L"BETA2007", 25832, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code);
    ASSERT_TRUE(_ModelSetCoordCountry(db, L"DE"));
    ASSERT_TRUE(_ModelSetCoordRegion(db, c.region));
    ASSERT_TRUE(_ModelSetCoordGridFile(db, L"BETA2007"));
    ASSERT_TRUE(_ModelSetCoordSystem(document, c.code));
    EXPECT_EQ(_ModelGetCoordSystem(db), c.code);
    EXPECT_EQ(_ModelGetCoordCountry(db), c.kept ? L"DE" : L"");
    EXPECT_EQ(_ModelGetCoordRegion(db), c.kept ? c.region : L"");
    EXPECT_EQ(_ModelGetCoordGridFile(db), c.kept ? L"BETA2007" : L"");
  }
}

TEST_F(ModulStart, DescriptionsComeFromTheCatalogue) {
  acad::AcDbDatabase* db = document->database();
  const CRS::CrsDefs catalogue;
  const CRS::CrsDef* utm = catalogue.get(25832);
  ASSERT_NE(utm, nullptr);
  EXPECT_EQ(_ModelGetCoordSystemDesc(db, 25832), utm->getDesc());
  EXPECT_EQ(_ModelGetCoordSystemOGCWkt(db, 25832), utm->toOGCWkt(qorString()));
  EXPECT_EQ(_ModelGetCoordSystemESRIWkt(db, 25832), utm->toESRIWkt(qorString()));
  EXPECT_EQ(_ModelGetCoordSystemADVDesc(db, 25832), utm->toAdvString());
  EXPECT_FALSE(_ModelGetCoordSystemOGCWkt(db, 25832).IsEmpty());
  EXPECT_EQ(printed(), L"");

  struct Case {
    qorString (*describe)(acad::AcDbDatabase*, std::int32_t, bool);
    const wchar_t* name;
    const wchar_t* unknown;
  };
  const Case cases[] = {
      {_ModelGetCoordSystemDesc, L"_ModelGetCoordSystemDesc", L"unbekannt"},
      {_ModelGetCoordSystemOGCWkt, L"_ModelGetCoordSystemOGCWkt", L""},
      {_ModelGetCoordSystemESRIWkt, L"_ModelGetCoordSystemESRIWkt", L""},
      {_ModelGetCoordSystemADVDesc, L"_ModelGetCoordSystemADVDesc", L"unbekannt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Utf8FromWide(c.name));
    clearPrinted();
    EXPECT_EQ(c.describe(db, 0, true), c.unknown);
    EXPECT_EQ(printed(), L"") << "code 0 is no fault";
    EXPECT_EQ(c.describe(db, 999999, false), c.unknown);
    EXPECT_EQ(printed(), L"") << "asked not to report";
    EXPECT_EQ(c.describe(db, 999999, true), c.unknown);
    EXPECT_NE(printed().find(std::wstring(c.name) + L": undefined type 999999"), std::wstring::npos);
  }
}

TEST_F(ModulStart, TheGeographicLocationAnswersForACodeTheDrawingLacks) {
  acad::AcDbDatabase* db = document->database();
  EXPECT_EQ(_ModelGetCoordSystem(db), 0) << "neither a code nor a location";
  EXPECT_EQ(_ModelGetCoordSystem(nullptr), 0);

  qortest::addGeoLocation(db, qortest::aliasDefinition(L"99001", L"<ObjectId>LOCAL.SITE</ObjectId>").c_str());
  EXPECT_EQ(_ModelGetCoordSystem(db), 99001);
  clearPrinted();
  EXPECT_EQ(_ModelGetCoordSystemDesc(db, 99001), L"LOCAL.SITE");
  EXPECT_EQ(_ModelGetCoordSystemOGCWkt(db, 99001), L"LOCAL.SITE");
  EXPECT_EQ(_ModelGetCoordSystemESRIWkt(db, 99001), L"LOCAL.SITE");
  EXPECT_EQ(_ModelGetCoordSystemADVDesc(db, 99001), L"LOCAL.SITE");
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(_ModelGetCoordSystemDesc(nullptr, 99001), L"unbekannt") << "only a drawing has a location";
  clearPrinted();
  EXPECT_EQ(_ModelGetCoordSystemDesc(db, 99002), L"unbekannt");
  EXPECT_NE(printed().find(L"_ModelGetCoordSystemDesc: undefined type 99002"), std::wstring::npos);

  // The drawing's own code comes first.
  ASSERT_TRUE(_ModelSetCoordSystem(document, 25832));
  EXPECT_EQ(_ModelGetCoordSystem(db), 25832);
}

void addLine(acad::AcDbDatabase* db, const AcGePoint3d& start, const AcGePoint3d& end) {
  TAcadOpenObj* model = _OpenModelSpace(db, acad::kForWrite);
  ASSERT_NE(model, nullptr);
  auto* line = new acad::AcDbLine(start, end);
  ASSERT_EQ(_AppendEntity(model, line), acad::eOk);
  line->close();
  _CloseAcDbObject(&model, true, L"test");
}

TEST_F(ModulStart, BoundsStartFromTheLimits) {
  acad::AcDbDatabase* db = document->database();
  ASSERT_EQ(acad::acdbSetLimmin(db, acad::AcGePoint2d(100, 200)), acad::eOk);
  ASSERT_EQ(acad::acdbSetLimmax(db, acad::AcGePoint2d(500, 600)), acad::eOk);
  double low[3], high[3];
  ASSERT_TRUE(_ModelCalcBounds(document, low, high));
  EXPECT_EQ((std::vector<double>{low[0], low[1], low[2], high[0], high[1], high[2]}),
            (std::vector<double>{100, 200, 0, 500, 600, 1}));
  EXPECT_EQ(_ModelObjCount(db), 0);

  // Extents that touch an axis do not count.
  addLine(db, AcGePoint3d(0, 5, 0), AcGePoint3d(1000, 15, 0));
  addLine(db, AcGePoint3d(3, 1e-9, 0), AcGePoint3d(8, 15, 0));
  ASSERT_TRUE(_ModelCalcBounds(document, low, high));
  EXPECT_EQ(low[0], 100);
  addLine(db, AcGePoint3d(10, 20, -2), AcGePoint3d(30, 40, 5));
  addLine(db, AcGePoint3d(50, 15, 1), AcGePoint3d(60, 25, 1));
  ASSERT_TRUE(_ModelCalcBounds(document, low, high));
  EXPECT_EQ((std::vector<double>{low[0], low[1], low[2], high[0], high[1], high[2]}),
            (std::vector<double>{10, 15, -2, 60, 40, 5}));
  EXPECT_EQ(_ModelObjCount(db), 4);
  EXPECT_EQ(printed(), L"");

  // The walk sees every entity until the callback says stop.
  int seen = 0;
  EXPECT_TRUE(_ModelIterate(
      document,
      [](AcApDocument*, acad::AcDbObjectId, TCADObjectKind, void* user) { return ++*static_cast<int*>(user), true; },
      &seen));
  EXPECT_EQ(seen, 4);
  seen = 0;
  EXPECT_FALSE(_ModelIterate(
      document,
      [](AcApDocument*, acad::AcDbObjectId, TCADObjectKind, void* user) { return ++*static_cast<int*>(user) < 2; },
      &seen));
  EXPECT_EQ(seen, 2);
  EXPECT_FALSE(_ModelIterate(document, nullptr, nullptr));
}

TEST_F(ModulStart, TheWindowIsTheLimits) {
  _ModelSetWind(document, 10, 20, 5, 300, 200, 7, 1, 2, 3);
  acad::AcDbDatabase* db = document->database();
  EXPECT_EQ(acad::acdbExtmin(db), AcGePoint3d(10, 20, 0));
  EXPECT_EQ(acad::acdbExtmax(db), AcGePoint3d(310, 220, 0));
  double window[9];
  _ModelWind(document, window[0], window[1], window[2], window[3], window[4], window[5], window[6], window[7],
             window[8]);
  EXPECT_EQ(std::vector<double>(window, window + 9), (std::vector<double>{10, 20, 0, 300, 200, 1, 0, 0, 0}));
  EXPECT_EQ(printed(), L"");

  // The active view shows the box with the angles, tilt first.
  acad::AcDbObjectId active;
  _ViewCurrent(active, db);
  ASSERT_FALSE(active.isNull());
  AcGePoint3d lowerLeft, upperRight;
  double tilt = 0, direction = 0, twist = 0;
  _ModelSetWind(document, 10, 20, 5, 300, 200, 7, 0, 0, 30);
  _ViewWind(db, active, lowerLeft, upperRight, tilt, direction, twist);
  EXPECT_NEAR(twist, 30, 1e-9);
  EXPECT_NEAR(tilt, 0, 1e-9);
  acad::AcDbViewportTableRecord* record = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(record, active, acad::kForRead), acad::eOk);
  const AcGePoint3d target = record->target();
  record->close();
  EXPECT_NEAR(target.x, 160, 1e-9);
  EXPECT_NEAR(target.y, 120, 1e-9);
  EXPECT_NEAR(target.z, 8.5, 1e-9) << "the middle of z to z + depth";
  _ModelSetWind(document, 10, 20, 5, 300, 200, 7, 90, 270, 0);
  _ViewWind(db, active, lowerLeft, upperRight, tilt, direction, twist);
  EXPECT_NEAR(tilt, 90, 1e-9);
  EXPECT_NEAR(direction, 270, 1e-9);
  EXPECT_EQ(printed(), L"");
}

}  // namespace
