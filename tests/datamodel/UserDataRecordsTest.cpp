// The kernel's own records in a drawing: custom-object opens, the dictionaries
// of user classes, project settings, module records and the project record.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dbopen/DataModelFixture.h"
#include "UserClassFixture.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/ModulRecords.h"
#include "datamodel/ProjectSettings.h"
#include "objects/ObjectModuleFixture.h"
#include "objects/qorAttrDef.h"
#include "objects/qorClass.h"
#include "objects/qorDbData.h"
#include "objects/qorModul.h"
#include "objects/qorObject.h"
#include "platform/acad/DbDictionary.h"

namespace {

using namespace acad;

// Covers the records the kernel keeps in a drawing: typed opens, the dictionaries of a class,
// project settings, module records and the project record. Most tests go through the same steps: a
// getter on an empty drawing, creation on request, a change, and a second look at the stored
// result. Three of them also read the drawing back through its file, where ids are new and only
// handles can be compared. The environment here is registered during static initialisation, so it
// is in place before the tests run, and gtest owns and deletes it.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class UserDataRecords : public qortest::DataModel {
 protected:
  // A user class "Schacht" in "qorClasses", closed, without extension dictionary.
  AcDbObjectId addClass() { return qortest::addClassRecord(db, L"Schacht"); }
  int entries(AcDbObjectId dictionaryId) {
    AcDbDictionary* dictionary = nullptr;
    // -1 means the id could not be opened as a dictionary, which keeps it apart from an empty one
    // with 0 entries.
    if (acdbOpenObject(dictionary, dictionaryId, kForRead) != eOk) return -1;
    const int count = dictionary->numEntries();
    dictionary->close();
    return count;
  }
  // The drawing through its file, read anew.
  std::unique_ptr<AcDbDatabase> reread() {
    // False asks for a database without default contents, as one needs that is to be filled from a
    // file.
    auto read = std::make_unique<AcDbDatabase>(false);
    EXPECT_EQ(read->readDrawing(db->writeDrawing()), eOk) << read->lastError();
    return read;
  }
};

TEST_F(UserDataRecords, OpensCheckTheirClass) {
  struct Case {
    const char* what;
    // The five opens share one signature, so a single loop can check them all.
    TAcadOpenObj* (*open)(AcDbDatabase*, AcDbObjectId);
    const wchar_t* mismatch;
  };
  const Case cases[] = {
      {"module", _OpenModul, L"type mismatch qorModul"},
      {"class", _OpenClass, L"type mismatch qorClass"},
      {"variable", _OpenqorVar, L"type mismatch qorVar"},
      {"project data", _OpenqorDbData, L"type mismatch qorDbData"},
      {"project settings", _OpenqorProjSetVars, L"type mismatch qorProjSetVars"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass must see only its own messages, or the check for silence on the null id would meet
    // those of the pass before.
    acad::CommandLine::instance().clearTranscript();
    EXPECT_EQ(c.open(db, AcDbObjectId::kNull), nullptr);
    EXPECT_TRUE(printed().empty()) << "the null id is no failure";
    // A line exists and can be opened, so the refusal comes from the class check and not from the
    // open.
    EXPECT_EQ(c.open(db, line), nullptr);
    EXPECT_NE(printed().find(c.mismatch), std::wstring::npos);
    EXPECT_EQ(_GetObjectCache()->GetCount(), 0) << "a mismatch is closed again";
  }
  // Unlike the opens in the table, this one reports the null id as a failure.
  EXPECT_EQ(_OpenqorObject(db, AcDbObjectId::kNull, kForRead), nullptr);
  EXPECT_NE(printed().find(L"unable to open (_OpenqorObject)"), std::wstring::npos);
  EXPECT_EQ(_OpenAttrValue(db, line, kForWrite), nullptr);
  EXPECT_NE(printed().find(L"type mismatch qorAttrValue"), std::wstring::npos);
}

TEST_F(UserDataRecords, ClassDictionariesAreMadeOnFirstRequestAndKept) {
  const AcDbObjectId classId = addClass();
  TAcadOpenObj* record = _OpenClass(db, classId);
  ASSERT_NE(record, nullptr);
  const AcDbObjectId extension = record->Object->extensionDictionary();
  ASSERT_FALSE(extension.isNull()) << "the first open gives the class its extension dictionary";
  EXPECT_EQ(entries(extension), 0);
  TAcadOpenObj* objects = record->GetObjDictionary();
  ASSERT_NE(objects, nullptr);
  // The record holds on to the dictionary it opened, so asking again returns the same pointer and
  // does not raise the count.
  EXPECT_EQ(record->GetObjDictionary(), objects) << "kept, not opened again";
  EXPECT_EQ(objects->RefCount, 1);
  TAcadOpenObj* attributes = record->GetAttrDictionary();
  ASSERT_NE(attributes, nullptr);
  // Both dictionaries are now entries of the extension dictionary, which was empty after the first
  // open.
  EXPECT_EQ(entries(extension), 2);
  // The id is copied because the pointer ends with the record's close, while the id can be
  // compared after the next open.
  const AcDbObjectId objectsId = objects->ObjectId;

  // A definition in "qorAttributes", found by name.
  AcDbDictionary* dictionary = nullptr;
  // The new entry needs write access to the dictionary; it goes back to read access once the
  // definition is in.
  ASSERT_TRUE(_UpgradeOpen(attributes->Object, L"test"));
  auto* definition = new qorAttrDef;
  AcDbObjectId definitionId;
  ASSERT_TRUE(
      _setAtDictionary(AcDbDictionary::cast(attributes->Object), L"Tiefe", definition, definitionId, L"test", true));
  // The new definition is still open for write after it is added, so it must be closed before it
  // can be opened by name.
  definition->close();
  _DowngradeOpen(attributes->Object, L"test");
  // Earlier output is cleared so that the silent answer for the unknown name can be checked.
  acad::CommandLine::instance().clearTranscript();
  EXPECT_EQ(_OpenAttrDef(db, attributes, L"Breite"), nullptr);
  EXPECT_TRUE(printed().empty()) << "an unknown name is no failure";
  TAcadOpenObj* found = _OpenAttrDef(db, attributes, L"Tiefe");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->ObjectId, definitionId);
  _CloseAcDbObject(&found, false, L"test");

  // This closes only the attribute dictionary. The one for objects stays open with the record, and
  // the record's own close has to take it along.
  record->CloseAttrDictionary(L"test");
  EXPECT_EQ(record->AttrDict, nullptr);
  _CloseAcDbObject(&record, false, L"test");
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0) << "the final close takes the kept dictionary along";

  record = _OpenClass(db, classId);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Object->extensionDictionary(), extension) << "the second open finds it";
  ASSERT_NE(record->GetObjDictionary(), nullptr);
  // The dictionary is found again and not made a second time, so its id is the same as in the
  // first open.
  EXPECT_EQ(record->GetObjDictionary()->ObjectId, objectsId);
  _CloseAcDbObject(&record, false, L"test");
  (void)dictionary;

  // A record that holds no class keeps nothing.
  TAcadOpenObj* plain = _OpenAcDbObject(db, line, kForRead, L"test");
  EXPECT_EQ(plain->GetObjDictionary(), nullptr);
  EXPECT_NE(printed().find(L"type mismatch qorClass"), std::wstring::npos);
  _CloseAcDbObject(&plain, false, L"test");
}

TEST_F(UserDataRecords, ProjectSettings) {
  AcDbObjectId dictionary;
  EXPECT_TRUE(_GetProjNote(db).IsEmpty());
  EXPECT_TRUE(_GetProjTempDir(db, L"PatternPath").IsEmpty());
  EXPECT_FALSE(_GetProjSetVarsDict(db, dictionary, false)) << "getters make no dictionary";

  // With the create flag the dictionary is made, but empty.
  ASSERT_TRUE(_GetProjSetVarsDict(db, dictionary, true));
  EXPECT_EQ(entries(dictionary), 0);
  // This getter changes the drawing: with the dictionary in place it adds the missing record, so
  // the entries go from 0 to 1.
  EXPECT_TRUE(_GetProjTempDir(db, L"PatternPath").IsEmpty());
  EXPECT_EQ(entries(dictionary), 1) << "a getter makes the missing record";

  EXPECT_TRUE(_SetProjTempDir(db, L"PatternPath", L"/projekt/muster"));
  EXPECT_TRUE(_SetProjNote(db, L"Straße 7"));
  EXPECT_EQ(_GetProjTempDir(db, L"PatternPath").GetWideText(), L"/projekt/muster");
  // Another name does not get the path stored under "PatternPath".
  EXPECT_TRUE(_GetProjTempDir(db, L"Andere").IsEmpty());
  EXPECT_EQ(_GetProjNote(db).GetWideText(), L"Straße 7");
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);

  struct Case {
    TqorModul kind;
    const wchar_t* folder;
    const wchar_t* bin;
  };
  // The folders start from the "PatternPath" set above. Kinds 0 and 19 share the common folder and
  // have no "bin" below it, while kind 1 gets a folder by its code and a "bin" inside.
  const Case cases[] = {
      {0, L"/projekt/muster/gemeinsame Dateien/", L"/projekt/muster/gemeinsame Dateien/"},
      {19, L"/projekt/muster/gemeinsame Dateien/", L"/projekt/muster/gemeinsame Dateien/"},
      {1, L"/projekt/muster/qorMod01/", L"/projekt/muster/qorMod01/bin/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_GetProjectModulDir(db, c.kind).GetWideText(), c.folder) << int(c.kind);
    EXPECT_EQ(_GetProjectModulBinDir(db, c.kind).GetWideText(), c.bin) << int(c.kind);
  }

  // Reading the file anew shows that the settings are stored in the drawing and not just kept in
  // memory.
  auto read = reread();
  EXPECT_EQ(_GetProjNote(read.get()).GetWideText(), L"Straße 7");
  EXPECT_EQ(_GetProjTempDir(read.get(), L"PatternPath").GetWideText(), L"/projekt/muster");
}

TEST_F(UserDataRecords, ModuleRecords) {
  AcDbObjectId moduls;
  // Without the create flag the look-up finds nothing and also leaves no dictionary behind.
  EXPECT_TRUE(_UsrModulGet(db, L"qorMod01", false).isNull());
  EXPECT_FALSE(_GetModulDict(db, moduls, false)) << "no dictionary without the create flag";
  const AcDbObjectId modul = _UsrModulGet(db, L"qorMod01", true);
  ASSERT_FALSE(modul.isNull());
  EXPECT_EQ(_UsrModulGet(db, L"qorMod01", true), modul);
  ASSERT_TRUE(_GetModulDict(db, moduls, false));
  EXPECT_EQ(entries(moduls), 1) << "the second call adds nothing";

  EXPECT_EQ(_UsrModulGetName(db, modul).GetWideText(), L"qorMod01");
  EXPECT_EQ(_UsrModulGetVersion(db, modul), 0);
  EXPECT_TRUE(_UsrModulSetVersion(db, modul, 4));
  EXPECT_TRUE(_UsrModulSetVersion(db, modul, 4)) << "an equal version is written too";
  EXPECT_EQ(_UsrModulGetVersion(db, modul), 4);
  EXPECT_FALSE(_ObjectGetOwnerModulDesc(db, modul).IsEmpty());

  // Renaming to the name it already has is refused, but a change of case alone counts as a new
  // name.
  EXPECT_FALSE(_UsrModulRename(db, modul, L"qorMod01"));
  EXPECT_TRUE(_UsrModulRename(db, modul, L"QORMOD01")) << "case counts";
  EXPECT_EQ(_UsrModulGetName(db, modul).GetWideText(), L"QORMOD01");
  // The first name is put back because the module is looked up by it after the file is read.
  EXPECT_TRUE(_UsrModulRename(db, modul, L"qorMod01"));

  // The networks: live ids only; an equal id is not written.
  EXPECT_TRUE(_UsrModulGetHauptNetz(db, modul).isNull());
  // The line serves as the network, as these calls accept the id of an ordinary entity.
  EXPECT_TRUE(_UsrModulSetHauptNetz(db, modul, line));
  EXPECT_TRUE(_UsrModulSetAnschlussNetz(db, modul, line));
  EXPECT_EQ(_UsrModulGetHauptNetz(db, modul), line);
  EXPECT_EQ(_UsrModulGetAnschlussNetz(db, modul), line);
  AcDbObject* opened = nullptr;
  // While the record is open for read, a second open for write would fail. The success below
  // therefore shows that an equal id is noticed before any write is tried.
  ASSERT_EQ(acdbOpenAcDbObject(opened, modul, kForRead), eOk);
  EXPECT_TRUE(_UsrModulSetHauptNetz(db, modul, line)) << "the stored id: no write open needed";
  opened->close();

  // Missing records.
  for (AcDbObjectId missing : {AcDbObjectId::kNull, line}) {
    // The null id and an object of another class get the same answers: empty text, version 0 and a
    // refused write.
    EXPECT_TRUE(_UsrModulGetName(db, missing).IsEmpty());
    EXPECT_EQ(_UsrModulGetVersion(db, missing), 0);
    EXPECT_FALSE(_UsrModulSetVersion(db, missing, 1));
    EXPECT_TRUE(_ObjectGetOwnerModulDesc(db, missing).IsEmpty());
  }

  auto read = reread();
  const AcDbObjectId back = _UsrModulGet(read.get(), L"qorMod01", false);
  ASSERT_FALSE(back.isNull());
  // Ids belong to one database in memory, so the record is recognised by its handle, which the
  // file keeps.
  EXPECT_EQ(back.handle(), modul.handle());
  EXPECT_EQ(_UsrModulGetVersion(read.get(), back), 4);
  // The network reference must lead to the line of the new database, again compared by handle.
  EXPECT_EQ(_UsrModulGetHauptNetz(read.get(), back).handle(), line.handle());

  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, line, kForWrite), eOk);
  // The module record is not touched and still holds the id; the getter has to notice that its
  // target is erased.
  entity->erase();
  entity->close();
  EXPECT_TRUE(_UsrModulGetHauptNetz(db, modul).isNull()) << "an erased network reads as none";
}

TEST_F(UserDataRecords, ProjectRecord) {
  // Without the create flag a missing record is reported as null, and with it a second call
  // returns the first record.
  EXPECT_TRUE(_GetDbDataObj(db, false).isNull());
  const AcDbObjectId id = _GetDbDataObj(db, true);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(_GetDbDataObj(db, true), id);
  TAcadOpenObj* record = _OpenqorDbData(db, id);
  ASSERT_NE(record, nullptr);
  qorDbData* data = record->GetQorDbData();
  EXPECT_TRUE(data->Get_NasActive()) << "the record's default";
  // The GUID is taken before any change, to show later that neither the edits nor the file alter
  // it.
  const qorString guid = data->Get_ProjektGUID();
  // The setters need write access, which is given back before the record is closed.
  ASSERT_TRUE(_UpgradeOpen(data, L"test"));
  data->Set_NasParams(L"Ziel=SQLite");
  data->Set_NasActive(false);
  data->Set_NasStatic(true);
  data->Set_LCrsEnvelope(1, 2, 3, 4);
  // The sum is 0.30000000000000004 as a double, so it comes back equal only if no digit is lost on
  // the way through the file.
  data->Set_LCrsParams(5, 6, 7, 8, 0.1 + 0.2);
  _DowngradeOpen(data, L"test");
  _CloseAcDbObject(&record, true, L"test");

  auto read = reread();
  const AcDbObjectId back = _GetDbDataObj(read.get(), false);
  ASSERT_EQ(back.handle(), id.handle());
  record = _OpenqorDbData(read.get(), back);
  ASSERT_NE(record, nullptr);
  data = record->GetQorDbData();
  EXPECT_EQ(data->Get_ProjektGUID(), guid);
  EXPECT_EQ(data->Get_NasParams().GetWideText(), L"Ziel=SQLite");
  EXPECT_FALSE(data->Get_NasActive());
  EXPECT_TRUE(data->Get_NasStatic());
  // The arrays start at zero, so the values checked below must come from the record.
  double e[4] = {}, p[5] = {};
  EXPECT_TRUE(data->Get_LCrsEnvelope(e[0], e[1], e[2], e[3]));
  EXPECT_TRUE(data->Get_LCrsParams(p[0], p[1], p[2], p[3], p[4]));
  EXPECT_EQ(e[3], 4);
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(p[4], 0.1 + 0.2);
  _CloseAcDbObject(&record, false, L"test");
}

}  // namespace
