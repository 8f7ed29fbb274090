// The removal of the kernel's data: the target beside the drawing, the
// questions and their "no", a read-only drawing, and after the removal a saved
// drawing without the five dictionaries whose elements and layers no module
// owns, which ezdxf audits clean as DXF.
#include "modulehost/DataRemoval.h"

#include <filesystem>
#include <fstream>

#include "dbopen/Dictionaries.h"
#include "modulehost/MaintenanceFixture.h"
#include "platform/acad/DbDictionary.h"
#include "platform/win/Sound.h"

namespace {

using namespace acad;
namespace fs = std::filesystem;

const wchar_t* const kDictionaries[] = {L"qorClasses", L"qorDbData", L"qorModuls", L"qorProjSetVars", L"qorVars"};

class DataRemoval : public qortest::MaintenanceTest {
 protected:
  // Plan.dwg with the kernel's five dictionaries, a line and a layer a module
  // owns, open as a document of its own.
  AcApDocument* openPlan(const char* name = "Plan.dwg", bool readOnly = false) {
    const AcDbObjectId layer = programLayer(L"Schacht");
    const AcDbObjectId line = lineOn(layer);
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, line, kForWrite), eOk);
    SetXDataOwner(entity, kOwner);
    entity->close();
    AcDbObjectId id;
    for (auto make : {_GetModulDict, _GetClassesDict, _GetVarsDict, _GetDbDatasDict, _GetProjSetVarsDict})
      EXPECT_TRUE(make(db, id, true));
    plan = folder.file(name);
    EXPECT_EQ(db->saveAs(fromUtf8(plan).c_str()), eOk);
    AcApDocument* opened = acDocManagerPtr()->openDocument(fromUtf8(plan).c_str(), readOnly);
    EXPECT_NE(opened, nullptr);
    qorDataManager::GetDocData(opened);  // its notice log
    return opened;
  }
  static std::vector<std::wstring> dictionariesOf(AcDbDatabase* database) {
    std::vector<std::wstring> found;
    AcDbDictionary* named = nullptr;
    EXPECT_EQ(acdbOpenObject(named, database->namedObjectsDictionaryId(), kForRead), eOk);
    for (const wchar_t* key : kDictionaries)
      if (named->has(key)) found.push_back(key);
    named->close();
    return found;
  }
  static std::vector<std::wstring> all() { return {std::begin(kDictionaries), std::end(kDictionaries)}; }
  // Module owners of model space's entities and of the layers.
  static int ownedIn(AcDbDatabase* database) {
    int owned = 0;
    AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(acdbOpenObject(blocks, database->blockTableId(), kForRead), eOk);
    AcDbObjectId modelId;
    blocks->getAt(ACDB_MODEL_SPACE, modelId);
    blocks->close();
    AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acdbOpenObject(model, modelId, kForRead), eOk);
    std::vector<AcDbObjectId> ids;
    for (auto it = model->newIterator(); !it->done(); it->step()) ids.push_back(it->getEntityId());
    model->close();
    AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(acdbOpenObject(layers, database->layerTableId(), kForRead), eOk);
    for (auto it = layers->newIterator(); !it->done(); it->step()) ids.push_back(it->getRecordId());
    layers->close();
    for (const AcDbObjectId id : ids) {
      AcDbObject* object = nullptr;
      EXPECT_EQ(acdbOpenObject(object, id, kForRead), eOk);
      if (GetXDataOwner(object) != 0) ++owned;
      object->close();
    }
    return owned;
  }
  std::string target() const { return folder.file("Plan (ohne qor-Daten).dwg"); }
  static std::vector<std::wstring> boxTexts() {
    std::vector<std::wstring> texts;
    for (const win::Recorded& event : win::Recorder::events())
      if (event.kind == win::Recorded::kMessageBox) texts.push_back(event.text);
    return texts;
  }

  qortest::TempFolder folder;
  std::string plan;
};

TEST_F(DataRemoval, TheTargetLiesBesideTheDrawingUnderItsNameUpToTheFirstDot) {
  struct Case {
    const wchar_t* drawing;
    const wchar_t* target;
  };
  for (const Case& c : {Case{L"C:\\Projekt\\Plan.dwg", L"C:\\Projekt\\Plan (ohne qor-Daten).dwg"},
                        Case{L"C:\\Projekt\\Plan.alt.dwg", L"C:\\Projekt\\Plan (ohne qor-Daten).dwg"},
                        Case{L"/projekt/Plan.alt.dwg", L"/projekt/Plan (ohne qor-Daten).dwg"}})
    EXPECT_EQ(_DBRemoveTarget(c.drawing), c.target);
}

TEST_F(DataRemoval, ReadOnlyOrNoChangesNothing) {
  struct Case {
    bool readOnly;
    std::vector<int> answers;
    bool targetExists;
    std::wstring lastBox;
  };
  const std::wstring overwrite =
      L"Die Datei wird nach der Datenentfernung automatisch gespeichert.\r\nDatei existiert bereits. Kann diese "
      L"gelöscht werden?";
  for (const Case& c :
       {Case{true, {}, false, L"Entfernen bei schreibgeschütztem Projekt nicht möglich!"},
        Case{false, {win::IDNO}, false, L"Sollen wirklich alle qor-Daten (außer grafische Daten) gelöscht werden?"},
        Case{false, {win::IDYES, win::IDNO}, true, overwrite}}) {
    SCOPED_TRACE(c.answers.size());
    qortest::MaintenanceTest::TearDown();
    qortest::MaintenanceTest::SetUp();
    AcApDocument* opened = openPlan("Plan.alt.dwg", c.readOnly);
    if (c.targetExists) std::ofstream(target()) << "kept";
    const auto planSize = fs::file_size(plan);
    win::Recorder::clear();
    for (int answer : c.answers) win::Recorder::answerMessageBox(answer);
    _DBRemoveData(opened);
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts().back(), c.lastBox);
    EXPECT_EQ(dictionariesOf(opened->database()), all());
    EXPECT_EQ(ownedIn(opened->database()), 2);
    EXPECT_EQ(fs::file_size(plan), planSize);
    EXPECT_EQ(fs::exists(target()), c.targetExists);
    if (c.targetExists) EXPECT_EQ(fs::file_size(target()), 4u) << "the old target is left";
  }
}

TEST_F(DataRemoval, TheSavedDrawingKeepsItsGraphicsWithoutTheKernelsData) {
  AcApDocument* opened = openPlan();
  std::ofstream(target()) << "old";
  win::Recorder::answerMessageBox(win::IDYES);
  win::Recorder::answerMessageBox(win::IDYES);
  _DBRemoveData(opened);
  const std::wstring log = _NoticeListGet(opened).GetWideText();
  for (const wchar_t* line : {L"Entfernung des Löschschutzes", L"  bei 1 Grafikelementen den qorSchutz entfernt.",
                              L"  bei 1 Layern den qorSchutz entfernt.", L"Entfernung der Einstellungen",
                              L"qor-Daten erfolgreich entfernt."})
    EXPECT_NE(log.find(line), std::wstring::npos) << acad::toUtf8(line) << "\n" << acad::toUtf8(log);
  EXPECT_NE(log.find(L"Daten als <" + fromUtf8(target()) + L"> gespeichert."), std::wstring::npos);
  EXPECT_TRUE(dictionariesOf(opened->database()).empty());
  EXPECT_EQ(ownedIn(opened->database()), 0);
  EXPECT_TRUE(opened->database()->undoRecording());
  // Deleted before the save, the old target left no backup behind.
  EXPECT_FALSE(fs::exists(folder.file("Plan (ohne qor-Daten).bak")));

  AcDbDatabase saved(false, true);
  ASSERT_EQ(saved.readDwgFile(fromUtf8(target()).c_str()), eOk);
  EXPECT_TRUE(dictionariesOf(&saved).empty());
  EXPECT_EQ(ownedIn(&saved), 0);

  // As DXF: sound for ezdxf, and no dictionary of the kernel's left.
  const std::string dxf = folder.file("Plan.dxf");
  ASSERT_EQ(saved.dxfOut(fromUtf8(dxf).c_str()), eOk);
  const qortest::ProgramResult audit = qortest::runProgram(
      "/usr/bin/python3 - '" + dxf + "'",
      "import sys, ezdxf\nd = ezdxf.readfile(sys.argv[1])\nauditor = d.audit()\n"
      "assert not auditor.has_errors, [str(e) for e in auditor.errors]\n"
      "names = [k for k in d.rootdict.keys() if k.lower().startswith('qor')]\n"
      "assert not names, names\nprint(len(d.modelspace()))\n");
  EXPECT_EQ(audit.exitCode, 0) << audit.errors;
  EXPECT_EQ(audit.output, "1\n") << "the line stays";
}

}  // namespace
