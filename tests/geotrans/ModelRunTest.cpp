// The model run with the journal modules of kinds 4, 10 and 13, which keep
// coordinates of their own and move them with CTFTransformPoint: the order
// they are asked in, the stop flag, the modules started and ended by the run,
// the report and the texts of a failed walk.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../modulehost/ModulHostFixture.h"
#include "ProjPeers.h"
#include "records/GeoTransInterface.h"
#include "app/LayerRegistration.h"
#include "datamodel/ModulRecords.h"
#include "datamodel/ObjectOwner.h"
#include "foundation/qorModulCodes.h"
#include "geotrans/GeoTrans.h"
#include "modulehost/ModuleTransform.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/win/Sound.h"

namespace {

using gttest::ShiftEngine;

bool transformPoint(void* run, double* xy) {
  return CTFTransformPoint(static_cast<TGeoTrans*>(run), reinterpret_cast<TCADVec2*>(xy));
}

class ModelRun : public qortest::ModulHostShell {
 protected:
  void SetUp() override {
    ModulHostShell::SetUp();
    qortest::useTestInstallTree(QOR_COMMAND_INSTALL_TREE);
    db = document->database();
    modjournal::behaviour().canTransform = true;
    modjournal::behaviour().transformPoint = transformPoint;
    run.reset(CreateGeoTrans(document, gtLtkSa, qorString()));
    delete run->ltkSaEngine;
    run->ltkSaEngine = new ShiftEngine();
  }
  void TearDown() override {
    run.reset();
    ModulHostShell::TearDown();
  }
  // The module keeps data in the drawing: its record is there.
  void withData(TqorModul kind, double x, double y) {
    ASSERT_FALSE(_UsrModulGet(db, _GetModulCode(kind, true), true).isNull());
    modjournal::behaviour().coordinates[name(kind)] = {x, y};
  }
  static std::string name(TqorModul kind) {
    char text[16];
    std::snprintf(text, sizeof text, "qorMod%02d", kind);
    return text;
  }
  acad::AcDbObjectId addLine(const acad::AcGePoint3d& a, const acad::AcGePoint3d& b) {
    acad::AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead), acad::eOk);
    acad::AcDbObjectId modelSpace, id;
    blocks->getAt(acad::ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
    acad::AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(model, modelSpace, acad::kForWrite), acad::eOk);
    auto* line = new acad::AcDbLine(a, b);
    EXPECT_EQ(model->appendAcDbEntity(id, line), acad::eOk);
    line->close();
    model->close();
    return id;
  }
  // The modules asked to transform, in order.
  static std::vector<std::string> transformed() {
    std::vector<std::string> names;
    for (const modjournal::Call& call : modjournal::calls())
      if (call.entry == "ModulTransform") names.push_back(call.module);
    return names;
  }
  // The texts and captions of the message boxes shown.
  static std::vector<std::wstring> boxes() {
    std::vector<std::wstring> shown;
    for (const win::Recorded& event : win::Recorder::events())
      if (event.kind == win::Recorded::kMessageBox) shown.push_back(event.detail + L"|" + event.text);
    return shown;
  }

  acad::AcDbDatabase* db = nullptr;
  std::unique_ptr<TGeoTrans> run;
};

TEST_F(ModelRun, ModulesMoveTheirDataInKindOrderBeforeModelSpace) {
  withData(4, 1, 2);
  withData(10, 3, 4);
  withData(13, 5, 6);
  const acad::AcDbObjectId line = addLine({0, 0, 0}, {10, 10, 0});
  ASSERT_TRUE(GTExportModel(run.get()));
  EXPECT_EQ(transformed(), (std::vector<std::string>{"qorMod04", "qorMod10", "qorMod13"}));
  for (const auto& [module, xy] : modjournal::behaviour().coordinates) {
    SCOPED_TRACE(module);
    EXPECT_GE(xy[0], 1000);
    EXPECT_GE(xy[1], 2000);
  }
  // Each module the run started it ended again.
  for (TqorModul kind : {4, 10, 13}) {
    EXPECT_EQ(modjournal::count(name(kind), "ModulInit"), 1) << int(kind);
    EXPECT_EQ(modjournal::count(name(kind), "ModulExit"), 1) << int(kind);
  }
  acad::AcDbLine* moved = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(moved, line, acad::kForRead), acad::eOk);
  EXPECT_EQ(moved->startPoint().x, 1000);
  moved->close();
  EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"Transformation abgeschlossen|Elemente insgesamt: 1\r\n"}));

  // The import follows the direction back, modules included.
  modjournal::calls().clear();
  ASSERT_TRUE(GTImportModel(run.get()));
  EXPECT_EQ(modjournal::behaviour().coordinates["qorMod10"], (std::vector<double>{3, 4}));
}

// The run reaches the modules only through the step the module host
// registered: without it model space still moves, and no module is handed the run.
TEST_F(ModelRun, WithoutTheModuleHostRegisteredModelSpaceMovesAlone) {
  withData(10, 3, 4);
  const acad::AcDbObjectId line = addLine({0, 0, 0}, {10, 10, 0});
  _GTSetModuleDataTransform(nullptr);
  const bool moved = _GTExportModel(run.get());
  _RegisterKernelLayers();
  ASSERT_TRUE(moved);
  EXPECT_TRUE(transformed().empty());
  EXPECT_EQ(run->modulesHanded, 0u);
  EXPECT_EQ(modjournal::behaviour().coordinates["qorMod10"], (std::vector<double>{3, 4}));
  acad::AcDbLine* entity = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(entity, line, acad::kForRead), acad::eOk);
  EXPECT_EQ(entity->startPoint().x, 1000);
  entity->close();
}

TEST_F(ModelRun, AStopAtKindTenSparesKindThirteenAndEndsWhatTheRunStarted) {
  withData(4, 1, 2);
  withData(10, 3, 4);
  withData(13, 5, 6);
  modjournal::behaviour().stopModule = "qorMod10";
  EXPECT_FALSE(TransformModuleData(run.get(), true));
  EXPECT_EQ(transformed(), (std::vector<std::string>{"qorMod04", "qorMod10"}));
  EXPECT_EQ(modjournal::behaviour().coordinates["qorMod13"], (std::vector<double>{5, 6}));
  for (TqorModul kind : {4, 10, 13}) EXPECT_EQ(modjournal::count(name(kind), "ModulExit"), 1) << int(kind);
}

TEST_F(ModelRun, ARefusingModuleIsEndedAndAnActiveOneLeftRunning) {
  withData(4, 1, 2);
  withData(13, 5, 6);
  modjournal::behaviour().refuseTransform = {"qorMod13"};
  ASSERT_TRUE(CADApplInit(_ModelFind(document, 4, true)));
  modjournal::calls().clear();
  EXPECT_TRUE(TransformModuleData(run.get(), true));
  EXPECT_EQ(transformed(), (std::vector<std::string>{"qorMod04"}));
  EXPECT_EQ(modjournal::count("qorMod04", "ModulInit"), 0);
  EXPECT_EQ(modjournal::count("qorMod04", "ModulExit"), 0);
  EXPECT_EQ(modjournal::count("qorMod13", "ModulInit"), 1);
  EXPECT_EQ(modjournal::count("qorMod13", "ModulExit"), 1);
  EXPECT_EQ(modjournal::behaviour().coordinates["qorMod13"], (std::vector<double>{5, 6}));
}

// A walk that moves nothing reports its boxes; the modules' data stays moved.
TEST_F(ModelRun, AFailedWalkKeepsTheModuleDataAndSaysSoInItsOwnWords) {
  struct Case {
    bool exportRun;
    const wchar_t* text;
  } cases[] = {
      {true, L"Information|Keine Transformation erfolgt.\r\nEvtl. falsche Parameter gewählt?"},
      {false, L"Information|Die Transformation ist unvollständig.\r\nDas Ansichtsfenster muß manuell gewählt werden."},
  };
  withData(4, 1, 2);
  addLine({0, 0, 0}, {2e6, 0, 0});
  addLine({5e6, 0, 0}, {1, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exportRun);
    win::Recorder::clear();
    modjournal::behaviour().coordinates["qorMod04"] = {1, 2};
    EXPECT_FALSE(c.exportRun ? _GTExportModel(run.get()) : _GTImportModel(run.get()));
    EXPECT_EQ(modjournal::behaviour().coordinates["qorMod04"][0], c.exportRun ? 1001 : -999);
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{
                           L"Transformation abgeschlossen|Elemente insgesamt: 2\r\nElemente nicht transformierbar: 2\r\n",
                           c.text}));
  }
}

// Elements of a module the kernel does not move stay where they are: the run
// says how many moved and how many stayed with which module, and fails, also
// when the rest moved; a module that got its data accounts for its own.
TEST_F(ModelRun, ElementsOfOtherModulesStayAndTheRunSaysSo) {
  auto owned = [&](TqorModul owner) {
    const acad::AcDbObjectId id = addLine({20, 20, 0}, {30, 30, 0});
    EXPECT_TRUE(_ObjectOccupyOwner(db, owner, id, false));
    return id;
  };
  auto startX = [&](acad::AcDbObjectId id) {
    acad::AcDbLine* line = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(line, id, acad::kForRead), acad::eOk);
    const double x = line->startPoint().x;
    line->close();
    return x;
  };
  auto lastError = [&] {
    const shortstring text = GTGetLastError(run.get());
    return std::string(text.text, text.length);
  };
  struct Case {
    const char* what;
    std::vector<TqorModul> owners;  // 0: no owner
    bool withModuleData;            // module 4 keeps data and is handed it
    bool result;
    int moved;
    const char* error;
    const wchar_t* box;
  } cases[] = {
      {"six lines of module 16", {16, 16, 16, 16, 16, 16}, false, false, 0,
       "0 von 6 Elementen transformiert. Elemente anderer Module nicht transformiert: 6.",
       L"Transformation abgeschlossen|Elemente insgesamt: 6\r\nElemente des Moduls qorMod16 nicht transformiert: 6"},
      {"a mixed drawing", {0, 16, 0, 4}, false, false, 2,
       "2 von 4 Elementen transformiert. Elemente anderer Module nicht transformiert: 2.",
       L"Transformation abgeschlossen|Elemente insgesamt: 4\r\nElemente des Moduls qorMod04 nicht transformiert: 1"
       L"\r\nElemente des Moduls qorMod16 nicht transformiert: 1"},
      {"a module that got its data", {0, 4}, true, true, 2, "",
       L"Transformation abgeschlossen|Elemente insgesamt: 2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.withModuleData) withData(4, 1, 2);
    std::vector<acad::AcDbObjectId> lines;
    for (TqorModul owner : c.owners) lines.push_back(owner ? owned(owner) : addLine({20, 20, 0}, {30, 30, 0}));
    // An error of an earlier call is not this run's.
    const TCADVec2 far{2e6, 0};
    TCADVec2 out{};
    EXPECT_FALSE(GTExportCoord(run.get(), &far, &out));
    win::Recorder::clear();
    EXPECT_EQ(GTExportModel(run.get()), c.result);
    EXPECT_EQ(run->GetCount(), c.moved);
    EXPECT_EQ(lastError(), c.error);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes()[0], c.box);
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(startX(lines[i]), TGeoTrans::IsKernelTransformable(db, lines[i]) ? 1020.0 : 20.0) << i;
  }
}

TEST_F(ModelRun, NoRunOrNoDrawingDoesNothing) {
  EXPECT_FALSE(GTExportModel(nullptr));
  EXPECT_FALSE(_GTImportModel(nullptr));
  std::unique_ptr<TGeoTrans> alone(CreateGeoTrans(nullptr, gtLtkSa, qorString()));
  EXPECT_FALSE(_GTExportModel(alone.get()));
  EXPECT_TRUE(boxes().empty());
  // An empty drawing: no report, no views step, true from the walk.
  EXPECT_TRUE(_GTExportModel(run.get()));
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
