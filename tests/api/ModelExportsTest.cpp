// The model lifecycle exports: drawings opened, made and stored for a module
// and attached to its caller, found by file name and position, saved, erased,
// and the drawing's facts with their values for a missing drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostVariables.h"
#include "shell/Models.h"
#include "datamodel/ModulRecords.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/win/CodePage.h"
#include "support/KernelShell.h"
#include "support/TempFolder.h"

namespace {

using acad::AcApDocument;

// Runs the model exports on the fixture's drawing and checks them from outside the call: by the
// internal lookups, the files in a temporary folder and the host's queue of command strings. A
// handle from GetBaseModelHandle or _ModelFind goes into ModelOpen as the caller, and the handle
// that comes back is resolved to its document, whose data, attachment and name are then compared.
// Open documents and queued strings belong to one document manager that the tests share, so tests
// either rely on an empty queue at their start or compare against a count taken just before.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class ModelExports : public qortest::KernelShell {
 protected:
  // Runs the strings that ModelOpen and ModelSave queued before the base class tears down. A
  // string left over would upset the next test that expects an exact number, such as 0 or 1.
  void TearDown() override {
    acad::acDocManagerPtr()->executeQueuedStrings();
    KernelShell::TearDown();
  }
  // The record carries its own length, so the text is built from that length and not from a
  // terminator.
  static std::string text(const shortstring& record) { return std::string(record.text, record.length); }
  // Hands back the record still open in the given mode, and the caller has to close it. The table
  // is needed only for the lookup and is closed here.
  static acad::AcDbBlockTableRecord* openModelSpace(acad::AcDbDatabase* database, acad::OpenMode mode) {
    acad::AcDbBlockTable* table = nullptr;
    acad::acdbOpenObject(table, database->blockTableId(), acad::kForRead);
    acad::AcDbSymbolTableRecord* record = nullptr;
    table->getAt(acad::ACDB_MODEL_SPACE, record, mode);
    table->close();
    return acad::AcDbBlockTableRecord::cast(record);
  }
  static int entityCount(acad::AcDbDatabase* database) {
    acad::AcDbBlockTableRecord* block = openModelSpace(database, acad::kForRead);
    int count = 0;
    for (auto it = block->newIterator(); !it->done(); it->step()) ++count;
    block->close();
    return count;
  }
  // Once appended, the line belongs to the database: it is closed here, not deleted, and the block
  // is closed after it so that later opens are not refused.
  static void addLine(acad::AcDbDatabase* database) {
    acad::AcDbBlockTableRecord* block = openModelSpace(database, acad::kForWrite);
    auto* line = new acad::AcDbLine({0, 0, 0}, {1, 0, 0});
    acad::AcDbObjectId id;
    block->appendAcDbEntity(id, line);
    line->close();
    block->close();
  }
  static void addLayer(acad::AcDbDatabase* database, const wchar_t* name) {
    acad::AcDbLayerTable* table = nullptr;
    acad::acdbOpenObject(table, database->layerTableId(), acad::kForWrite);
    auto* layer = new acad::AcDbLayerTableRecord;
    layer->setName(name);
    acad::AcDbObjectId id;
    table->add(id, layer);
    layer->close();
    table->close();
  }
  static bool hasLayer(acad::AcDbDatabase* database, const wchar_t* name) {
    acad::AcDbLayerTable* table = nullptr;
    acad::acdbOpenObject(table, database->layerTableId(), acad::kForRead);
    const bool has = table->has(name);
    table->close();
    return has;
  }

  qortest::TempFolder folder;
};

TEST_F(ModelExports, OpenOfAMissingPathStoresANewDrawingThereAndAttachesItToTheCaller) {
  CDocData* caller = data();
  // These four settings are made on the caller before the open and are expected again on the new
  // drawing's data, so ModelOpen has to carry them over.
  caller->SetPolygonType(1, false);
  caller->SetLeaderSys(0, false);
  caller->SetLeaderType(1, false);
  caller->SetTransactMode(2);
  ModelHandle callerModel = GetBaseModelHandle(document);
  const std::string path = folder.file("Haltungen.dwg");

  ModelHandle model = ModelOpen(callerModel, path.c_str());
  ASSERT_NE(model, nullptr);
  AcApDocument* opened = _ModelGetDocument(model);
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(opened, document);
  EXPECT_EQ(_ModelGetModulId(model), 0) << "the caller is the kernel: the kernel's model";
  EXPECT_EQ(_ModelGetAttachedDocument(model), document);
  ASSERT_TRUE(std::filesystem::exists(path)) << "stored under the path";
  CDocData* made = qorDataManager::GetDocData(opened);
  EXPECT_EQ(made->GetPolygonType(), 1);
  EXPECT_EQ(made->GetLeaderSys(), 0);
  EXPECT_EQ(made->GetLeaderType(), 1);
  EXPECT_EQ(made->GetTransactMode(), 2);
  // Both drawings' data were used during the open, so both lock counts have to be back at zero.
  EXPECT_EQ(caller->GetLockCount(), 0);
  EXPECT_EQ(made->GetLockCount(), 0);
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), 0u) << "no module to start for the kernel";

  // The stored drawing opens again; ModelOpen of the existing file opens it.
  acad::acDocManagerPtr()->closeDocument(opened);
  ModelHandle again = ModelOpen(nullptr, path.c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(_ModelGetAttachedDocument(again), nullptr) << "no caller, no attachment";
  EXPECT_EQ(std::filesystem::path(win::Utf8FromWide(_ModelGetDocument(again)->fileName())), path);
}

TEST_F(ModelExports, OpenForAModuleMakesItsRecordAndQueuesItsStart) {
  ModelHandle module = _ModelFind(document, 3, true);
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(_ModelGetKind(module), 3);
  // The empty path still gives an open drawing. The caller's kind, 3, passes to the new model,
  // which gets a module id of its own in that drawing.
  ModelHandle model = ModelOpen(module, "");
  ASSERT_NE(model, nullptr);
  AcApDocument* opened = _ModelGetDocument(model);
  EXPECT_EQ(_ModelGetKind(model), 3);
  EXPECT_GT(_ModelGetModulId(model), 0);
  EXPECT_FALSE(_UsrModulGet(opened->database(), L"qorMod03", false).isNull());
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), 1u) << "qorStartAppModel for the new model";
  // A default-made iterator is the end iterator, so equality means that the folder has no entry at
  // all.
  EXPECT_EQ(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator())
      << "an empty path stores nothing";
}

TEST_F(ModelExports, GetFindsByFileNameIgnoringCaseAndOnlyAmongTheCallersAttachedDrawings) {
  const std::string path = folder.file("Netz.dwg");
  ModelHandle caller = GetBaseModelHandle(document);
  // Made under the path, closed, and opened again from the file, whose name
  // the document then carries.
  ModelHandle made = ModelOpen(nullptr, path.c_str());
  ASSERT_NE(made, nullptr);
  acad::acDocManagerPtr()->closeDocument(_ModelGetDocument(made));
  ModelHandle opened = ModelOpen(caller, path.c_str());
  ASSERT_NE(opened, nullptr);
  std::string upper = path;
  // The last 8 characters are "Netz.dwg", so only the file name changes case and the folder part
  // stays as it was.
  upper.replace(upper.size() - 8, 8, "NETZ.DWG");
  EXPECT_EQ(ModelGet(nullptr, upper.c_str()), opened);
  EXPECT_EQ(ModelGet(caller, path.c_str()), opened);
  EXPECT_EQ(ModelGet(opened, path.c_str()), nullptr) << "not attached to itself";
  // The address of a local int is not null but belongs to no model. The export has to recognise
  // that by comparing handles, since there is no model behind it to read.
  int stale = 0;
  EXPECT_EQ(ModelGet(&stale, path.c_str()), nullptr);
  EXPECT_EQ(ModelGet(nullptr, folder.file("fehlt.dwg").c_str()), nullptr);
  // The host's own documents are searched when no model has the name.
  const std::wstring first = document->fileName();
  EXPECT_EQ(ModelGet(nullptr, win::AnsiFromWide(first).c_str()), caller);
}

TEST_F(ModelExports, CountAndIndexFollowTheHostsDocuments) {
  ASSERT_EQ(ModelGetCount(), 1);
  EXPECT_EQ(ModelGetByIndex(0), GetBaseModelHandle(document));
  // Valid indexes run from 0 to the count less one; the count itself and -1 both give null.
  EXPECT_EQ(ModelGetByIndex(ModelGetCount()), nullptr);
  EXPECT_EQ(ModelGetByIndex(-1), nullptr);
  acad::acDocManagerPtr()->newDocument();
  EXPECT_EQ(ModelGetCount(), 2);
  EXPECT_NE(ModelGetByIndex(1), nullptr);
}

TEST_F(ModelExports, ValuesOfTheDrawingAndOfAMissingOne) {
  ModelHandle model = GetBaseModelHandle(document);
  acad::AcDbDatabase* db = document->database();
  struct Unit {
    std::int16_t insunits;
    double size;
  } const units[] = {{4, 1}, {5, 0.1}, {6, 0.001}, {7, 0.000001}, {14, 0.01}, {1, 1}, {0, 1}};
  for (const Unit& unit : units) {
    db->setInsunits(unit.insunits);
    EXPECT_DOUBLE_EQ(ModelGetUnitSizeMM(model), unit.size) << unit.insunits;
  }
  // The factor is the scale divided by 1000: 1000 gives 1 here, 500 gives 0.5 further down, and
  // the 1 of a missing drawing gives 0.001.
  EXPECT_DOUBLE_EQ(ModelGetScale(model), 1000);
  EXPECT_DOUBLE_EQ(ModelGetScaleFactor(model), 1);
  acad::AcDbAnnotationScale scale;
  scale.setName(L"1:500");
  scale.setPaperUnits(1);
  scale.setDrawingUnits(0.5);
  ASSERT_EQ(db->objectContextManager()->contextCollection(acad::ACDB_ANNOTATIONSCALES_COLLECTION)->addContext(&scale),
            acad::eOk);
  // The variable holds paper units over drawing units, 1 / 0.5 = 2, which matches the scale just
  // added. The expected scale agrees with it: 1000 / 2 = 500.
  ASSERT_TRUE(acadSetVarAsDouble(db, L"CANNOSCALEVALUE", 2));
  EXPECT_DOUBLE_EQ(ModelGetScale(model), 500);
  EXPECT_DOUBLE_EQ(ModelGetScaleFactor(model), 0.5);

  int stale = 0;
  // Both kinds of missing drawing, the null handle and the unknown one, have to give the same
  // fallback values.
  for (ModelHandle missing : {static_cast<ModelHandle>(nullptr), static_cast<ModelHandle>(&stale)}) {
    EXPECT_DOUBLE_EQ(ModelGetUnitSizeMM(missing), 1);
    EXPECT_DOUBLE_EQ(ModelGetScale(missing), 1);
    EXPECT_DOUBLE_EQ(ModelGetScaleFactor(missing), 0.001);
    EXPECT_EQ(ModelGetUserName(missing).length, 0);
    EXPECT_FALSE(ModelValid(missing));
    EXPECT_FALSE(ModelSave(missing));
    EXPECT_FALSE(ModelEraseComplete(missing));
    TGUID guid;
    // Filled with a pattern first, so that a zero in Data1 can only have been written by the
    // export.
    std::memset(&guid, 0xAB, sizeof guid);
    EXPECT_FALSE(ModelGetGUID(missing, &guid));
    EXPECT_EQ(guid.Data1, 0u) << "zeroed all the same";
  }
  EXPECT_TRUE(ModelValid(model));
  // The handle passed in comes back unchanged here, even though it belongs to no model.
  EXPECT_EQ(ModelGetActiveModel(&stale), &stale);

  const shortstring euro = ModelGetCurrencySymbol(nullptr);
  EXPECT_EQ(euro.length, 1);
  // 0x80 is the euro sign in Windows code page 1252, so the symbol is a single byte and not a
  // UTF-8 sequence.
  EXPECT_EQ(static_cast<unsigned char>(euro.text[0]), 0x80);
  EXPECT_EQ(text(ModelGetUserName(model)), "Bearbeiter");
  EXPECT_EQ(ModelGetLocale(), 0x0407);
  bool outs[15];
  // Every flag starts as true, so the loop below shows that the export cleared all 15 of them
  // although it returned false.
  std::memset(outs, 1, sizeof outs);
  EXPECT_FALSE(ModelGetIntelliDraw(nullptr, &outs[0], &outs[1], &outs[2], &outs[3], &outs[4], &outs[5], &outs[6],
                                   &outs[7], &outs[8], &outs[9], &outs[10], &outs[11], &outs[12], &outs[13],
                                   &outs[14]));
  for (bool out : outs) EXPECT_FALSE(out);
  EXPECT_EQ(ModelGetSymbolPath(model, nullptr), 0);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(ModelExports, GuidIsTheProjectsOnce) {
  ModelHandle model = GetBaseModelHandle(document);
  TGUID first, second;
  ASSERT_TRUE(ModelGetGUID(model, &first)) << "the project record is made with its GUID";
  ASSERT_TRUE(ModelGetGUID(model, &second));
  EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
  // Without a place to write the GUID the call fails, even for a valid model.
  EXPECT_FALSE(ModelGetGUID(model, nullptr));
}

TEST_F(ModelExports, SaveStoresUnderTheDocumentsNameAndQueuesTheQuickSaveUnlessAttached) {
  const std::string path = folder.file("Plan.dwg");
  ModelHandle opened = ModelOpen(nullptr, path.c_str());
  ASSERT_NE(opened, nullptr);
  // Gives the document the name that ModelSave stores under. The file is then removed, so that its
  // presence afterwards proves that ModelSave wrote it.
  acad::acDocManagerPtr()->saveDocument(_ModelGetDocument(opened), win::WideFromUtf8(path).c_str());
  std::filesystem::remove(path);
  // Taken as a starting value because the open may have queued strings too; only the one added by
  // the save counts.
  const size_t queued = acad::acDocManagerPtr()->queuedStrings();
  EXPECT_TRUE(ModelSave(opened));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), queued + 1) << "_QSAVE";

  // Stored, closed and opened again for a caller, under the file's own name.
  const std::string annex = folder.file("Anlage.dwg");
  acad::acDocManagerPtr()->closeDocument(_ModelGetDocument(ModelOpen(nullptr, annex.c_str())));
  ModelHandle attached = ModelOpen(GetBaseModelHandle(document), annex.c_str());
  ASSERT_NE(attached, nullptr);
  ASSERT_NE(_ModelGetAttachedDocument(attached), nullptr);
  // For an attached drawing the save still reports success, but the queue must not grow.
  const size_t before = acad::acDocManagerPtr()->queuedStrings();
  EXPECT_TRUE(ModelSave(attached));
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), before);
}

TEST_F(ModelExports, EraseCompleteLeavesNoEntityAndOnlyTheLayersTheHostKeeps) {
  acad::AcDbDatabase* db = document->database();
  addLine(db);
  addLine(db);
  addLayer(db, L"Schacht");
  ModelHandle model = GetBaseModelHandle(document);
  EXPECT_TRUE(ModelEraseComplete(model));
  EXPECT_EQ(entityCount(db), 0);
  EXPECT_FALSE(hasLayer(db, L"Schacht"));
  // Layer 0 exists in every drawing and the host does not let it go, so it is the one to look for
  // after the erase.
  EXPECT_TRUE(hasLayer(db, L"0"));
  EXPECT_EQ(data()->GetLockCount(), 0);
  // The document's own lock is counted apart from the data's lock count, and both have to be
  // released after the erase.
  EXPECT_EQ(document->lockDepth(), 0);
  EXPECT_TRUE(acad::AlertBox::shown().empty());
}

TEST_F(ModelExports, ObjectDeleteNullsTheHandleAndRefusesWhatItCannotReach) {
  ModelHandle model = GetBaseModelHandle(document);
  addLine(document->database());
  // Two different misses: no place for a handle at all, and a place that holds a null handle.
  EXPECT_FALSE(ObjectDelete(model, nullptr, 0));
  TObjectHandle none = nullptr;
  EXPECT_FALSE(ObjectDelete(model, &none, 0));
  EXPECT_TRUE(ObjectDeleteAll(model));
  EXPECT_FALSE(ObjectDeleteAll(nullptr));
}

}  // namespace
