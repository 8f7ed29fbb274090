// Overrules: the chain of a class and its parents, the order of adding, the
// switch, removal during a call, and the object overrule's erase and clones
// reached from the host's erase, deep clone and wblock clone.
#include "platform/acad/Overrule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Editor.h"

namespace {

using namespace acad;

std::vector<std::wstring> heard;

// Notes its calls and hands on, or refuses the erase.
struct Noting : AcDbObjectOverrule {
  explicit Noting(std::wstring name, ErrorStatus answer = eOk) : name(std::move(name)), answer(answer) {}
  ErrorStatus erase(AcDbObject* subject, bool erasing) override {
    heard.push_back(name);
    if (removes) removeOverrule(AcDbLine::desc(), removes);
    return answer != eOk ? answer : AcDbObjectOverrule::erase(subject, erasing);
  }
  ErrorStatus wblockClone(const AcDbObject* subject, AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                          bool isPrimary) override {
    heard.push_back(name + L" wblock");
    return AcDbObjectOverrule::wblockClone(subject, owner, clone, idMap, isPrimary);
  }
  std::wstring name;
  ErrorStatus answer;
  AcRxOverrule* removes = nullptr;
};

// Takes the entry "qorObject" out of the subject's extension dictionary for the
// copy and puts it back afterwards, as the kernel keeps a link out of copies.
struct Detaching : AcDbObjectOverrule {
  ErrorStatus deepClone(const AcDbObject* subject, AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                        bool isPrimary) override {
    ++calls;
    AcDbDictionary* dictionary = nullptr;
    AcDbObject* link = nullptr;
    if (acdbOpenObject(dictionary, subject->extensionDictionary(), kForWrite) == eOk) {
      if (dictionary->getAt(L"qorObject", link, kForWrite) == eOk) dictionary->remove(L"qorObject");
      dictionary->close();
    }
    const ErrorStatus status = AcDbObjectOverrule::deepClone(subject, owner, clone, idMap, isPrimary);
    if (link && acdbOpenObject(dictionary, subject->extensionDictionary(), kForWrite) == eOk) {
      AcDbObjectId id;
      dictionary->setAt(L"qorObject", link, id);
      dictionary->close();
    }
    if (link) link->close();
    return status;
  }
  int calls = 0;
};

class Overrules : public ::testing::Test {
 protected:
  void SetUp() override {
    heard.clear();
    AcRxOverrule::setIsOverruling(true);
    AcDbBlockTable* blocks = nullptr;
    acdbOpenObject(blocks, db.blockTableId(), kForRead);
    blocks->getAt(ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
  }
  void TearDown() override {
    AcRxOverrule::setIsOverruling(false);
    for (auto [rxClass, overrule] : added) AcRxOverrule::removeOverrule(rxClass, overrule);
  }
  void add(AcRxClass* rxClass, AcRxOverrule* overrule, bool atLast = true) {
    ASSERT_EQ(AcRxOverrule::addOverrule(rxClass, overrule, atLast), eOk);
    added.emplace_back(rxClass, overrule);
  }
  AcDbObjectId append(AcDbEntity* entity) {
    AcDbBlockTableRecord* record = nullptr;
    acdbOpenObject(record, modelSpace, kForWrite);
    AcDbObjectId id;
    record->appendAcDbEntity(id, entity);
    entity->close();
    record->close();
    return id;
  }
  ErrorStatus eraseById(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    const ErrorStatus opened = acdbOpenAcDbObject(object, id, kForWrite);
    if (opened != eOk) return opened;
    const ErrorStatus status = object->erase();
    object->close();
    return status;
  }
  // A dictionary entry, the object the kernel's link stands for.
  void addToExtension(AcDbObjectId id, const wchar_t* key) {
    AcDbObject* object = nullptr;
    acdbOpenAcDbObject(object, id, kForWrite);
    object->createExtensionDictionary();
    AcDbDictionary* dictionary = nullptr;
    acdbOpenObject(dictionary, object->extensionDictionary(), kForWrite);
    object->close();
    auto* entry = new AcDbDictionary;
    AcDbObjectId entryId;
    dictionary->setAt(key, entry, entryId);
    entry->close();
    dictionary->close();
  }
  std::vector<std::wstring> extensionKeys(AcDbObjectId id) {
    std::vector<std::wstring> keys;
    AcDbObject* object = nullptr;
    acdbOpenAcDbObject(object, id, kForRead);
    AcDbDictionary* dictionary = nullptr;
    if (acdbOpenObject(dictionary, object->extensionDictionary(), kForRead) == eOk) {
      for (auto it = dictionary->newIterator(); !it->done(); it->next()) keys.push_back(it->name());
      dictionary->close();
    }
    object->close();
    return keys;
  }

  AcDbDatabase db;
  AcDbObjectId modelSpace;
  std::vector<std::pair<AcRxClass*, AcRxOverrule*>> added;
};

TEST_F(Overrules, ChainOfTheClassAndItsParentsInTheOrderOfAdding) {
  Noting onLine(L"line"), first(L"entity first"), last(L"entity last");
  add(AcDbEntity::desc(), &last);
  add(AcDbEntity::desc(), &first, false);
  add(AcDbLine::desc(), &onLine);
  EXPECT_EQ(AcRxOverrule::addOverrule(AcDbLine::desc(), &onLine), eDuplicateKey);

  const AcDbObjectId line = append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  const AcDbObjectId circle = append(new AcDbCircle({0, 0, 0}, 1));
  AcDbObject* opened = nullptr;
  acdbOpenAcDbObject(opened, circle, kForRead);
  EXPECT_TRUE(AcRxOverrule::hasOverrule(opened, AcDbObjectOverrule::desc()));
  opened->close();
  ASSERT_EQ(eraseById(line), eOk);
  EXPECT_TRUE(line.isErased());
  EXPECT_EQ(heard, (std::vector<std::wstring>{L"line", L"entity first", L"entity last"}))
      << "the class's own first, then its parents', each handing on to the next";
  heard.clear();
  ASSERT_EQ(eraseById(circle), eOk);
  EXPECT_EQ(heard, (std::vector<std::wstring>{L"entity first", L"entity last"})) << "a derived class is overruled";

  heard.clear();
  AcRxOverrule::setIsOverruling(false);
  const AcDbObjectId other = append(new AcDbLine({0, 0, 0}, {2, 0, 0}));
  ASSERT_EQ(eraseById(other), eOk);
  EXPECT_TRUE(heard.empty()) << "the switch is off";
}

TEST_F(Overrules, RefusedEraseKeepsTheObjectAndRemovedOverrulesAreNotCalled) {
  Noting refusing(L"refusing", eNotApplicable), behind(L"behind");
  add(AcDbLine::desc(), &refusing);
  add(AcDbLine::desc(), &behind);
  const AcDbObjectId line = append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  EXPECT_EQ(eraseById(line), eNotApplicable);
  EXPECT_FALSE(line.isErased()) << "neither erased nor changed";
  EXPECT_EQ(db.dbmod(), AcDbDatabase::kDbmodObjects) << "from the append only";

  heard.clear();
  refusing.answer = eOk;
  refusing.removes = &behind;
  EXPECT_EQ(eraseById(line), eOk);
  EXPECT_EQ(heard, std::vector<std::wstring>{L"refusing"}) << "removed during the call, not called in it";
  EXPECT_TRUE(line.isErased());
  EXPECT_EQ(AcRxOverrule::removeOverrule(AcDbLine::desc(), &behind), eKeyNotFound);
}

TEST_F(Overrules, DeepCloneThroughAnOverruleLeavesTheSourceAsItWas) {
  Detaching detaching;
  add(AcDbLine::desc(), &detaching);
  const AcDbObjectId linked = append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  addToExtension(linked, L"qorObject");
  addToExtension(linked, L"Daten");
  const AcDbObjectId plain = append(new AcDbLine({0, 0, 0}, {2, 0, 0}));

  AcDbIdMapping idMap;
  ASSERT_EQ(db.deepCloneObjects({linked, plain}, modelSpace, idMap), eOk);
  EXPECT_EQ(detaching.calls, 2);
  EXPECT_EQ(extensionKeys(linked), (std::vector<std::wstring>{L"Daten", L"qorObject"})) << "put back";
  AcDbIdPair copy(linked, AcDbObjectId::kNull, false), plainCopy(plain, AcDbObjectId::kNull, false);
  ASSERT_TRUE(idMap.compute(copy));
  EXPECT_EQ(extensionKeys(copy.value()), std::vector<std::wstring>{L"Daten"})
      << "the copy's own extension dictionary, without the link";
  ASSERT_TRUE(idMap.compute(plainCopy));
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, copy.value(), kForRead), eOk);
  EXPECT_NE(object->extensionDictionary(), AcDbObjectId::kNull);
  AcDbObject* source = nullptr;
  acdbOpenAcDbObject(source, linked, kForRead);
  EXPECT_NE(object->extensionDictionary(), source->extensionDictionary()) << "not shared";
  source->close();
  AcDbObject* dictionary = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(dictionary, object->extensionDictionary(), kForRead), eOk);
  EXPECT_EQ(dictionary->ownerId(), copy.value());
  dictionary->close();
  object->close();
  size_t clones = 0;
  for (const AcDbIdPair& pair : idMap.pairs()) clones += pair.isPrimary();
  EXPECT_EQ(clones, 2u) << "one copy of each, the one without a link too";
}

TEST_F(Overrules, WblockCloneIsReachedAndAnAbortErasesPastTheOverrules) {
  Noting noting(L"line");
  add(AcDbLine::desc(), &noting);
  const AcDbObjectId line = append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  addToExtension(line, L"Daten");
  AcDbDatabase target;
  AcDbObjectId targetSpace;
  AcDbBlockTable* blocks = nullptr;
  acdbOpenObject(blocks, target.blockTableId(), kForRead);
  blocks->getAt(ACDB_MODEL_SPACE, targetSpace);
  blocks->close();
  AcDbIdMapping idMap;
  ASSERT_EQ(target.wblockCloneObjects({line}, targetSpace, idMap, AcDbDatabase::kDrcIgnore), eOk);
  EXPECT_EQ(heard, std::vector<std::wstring>{L"line wblock"});
  AcDbIdPair copy(line, AcDbObjectId::kNull, false);
  ASSERT_TRUE(idMap.compute(copy));
  EXPECT_EQ(copy.value().database(), &target);
  EXPECT_EQ(extensionKeys(copy.value()), std::vector<std::wstring>{L"Daten"});

  // An abort erases the copies although an overrule refuses every erase.
  Noting refusing(L"refusing", eNotApplicable);
  add(AcDbEntity::desc(), &refusing);
  struct Refuse : AcEditorReactor {
    void beginDeepCloneXlation(AcDbIdMapping&, ErrorStatus* status) override { *status = eInvalidInput; }
  } refuse;
  acedEditor()->addReactor(&refuse);
  AcDbIdMapping aborted;
  EXPECT_EQ(db.deepCloneObjects({line}, modelSpace, aborted), eInvalidInput);
  acedEditor()->removeReactor(&refuse);
  AcDbIdPair gone(line, AcDbObjectId::kNull, false);
  ASSERT_TRUE(aborted.compute(gone));
  EXPECT_TRUE(gone.value().isErased());
  for (const AcDbIdPair& pair : aborted.pairs()) EXPECT_TRUE(pair.value().isErased()) << "its dictionary too";
}

TEST(Overrule, ClassesTakeTheirOverrulesAlong) {
  AcRxClass* made = newAcRxClass(L"TestOverruledClass", L"AcDbObject", 0, 0, 0, nullptr, L"TESTOVERRULED", L"");
  acrxBuildClassHierarchy();
  Noting noting(L"gone");
  ASSERT_EQ(AcRxOverrule::addOverrule(made, &noting), eOk);
  deleteAcRxClass(made);
  AcRxClass* again = newAcRxClass(L"TestOverruledClass", L"AcDbObject", 0, 0, 0, nullptr, L"TESTOVERRULED", L"");
  EXPECT_EQ(AcRxOverrule::removeOverrule(again, &noting), eKeyNotFound) << "a new class has none";
  deleteAcRxClass(again);
}

}  // namespace
