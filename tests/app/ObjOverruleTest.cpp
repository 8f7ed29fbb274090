// The object overrule: the element protection of elements that application
// modules own, the overrule on the host's classes and on the Civil 3D classes
// found later, the link to the user object kept out of copies of Civil 3D
// elements, the copies of module elements that the protection does not hold,
// and the overrule's removal when classes have gone.
#include "app/ObjOverrule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/EditorReactor.h"
#include "datamodel/ObjectOwner.h"
#include "elements/Area.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbIdMapping.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Editor.h"
#include "platform/acad/LongTransactions.h"
#include "platform/win/Journal.h"
#include "support/KernelShell.h"

namespace {

using namespace acad;

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Classes that modules of the host or of Civil 3D bring along, registered and
// deleted by the tests; their descriptors are looked up by name every time.
template <const wchar_t* Name, class Base>
struct Loaded : Base {
  static AcRxClass* desc() { return acrxFindClass(Name); }
  AcRxClass* isA() const override { return desc(); }
  static AcRxClass* registerClass(const wchar_t* parent) {
    return newAcRxClass(Name, parent, 0, 0, 0, [] { return static_cast<AcRxObject*>(new Loaded); }, Name, L"");
  }
  static void deleteClass() { deleteAcRxClass(desc()); }
};
constexpr wchar_t kPipeName[] = L"AeccDbPipe";
constexpr wchar_t kStructureName[] = L"AeccDbStructure";
constexpr wchar_t kRasterName[] = L"AcDbRasterImage";
constexpr wchar_t kDerivedLineName[] = L"qorTestDerivedLine";
using Pipe = Loaded<kPipeName, AcDbEntity>;
using Structure = Loaded<kStructureName, AcDbEntity>;
using RasterImage = Loaded<kRasterName, AcDbEntity>;
using DerivedLine = Loaded<kDerivedLineName, AcDbLine>;

int count(const std::wstring& entry) {
  const auto& entries = win::Journal::entries();
  return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
}

class ObjOverrule : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    qorObjOverrule::rxInit();
    acrxBuildClassHierarchy();
    win::Journal::clear();
    qorObjOverrule::AddOverrule();
    database = document->database();
  }
  void TearDown() override {
    qorObjOverrule::RemoveOverrule();
    qorObjOverrule::rxUninit();
    for (auto deleteClass : {Pipe::deleteClass, Structure::deleteClass, RasterImage::deleteClass})
      deleteClass();
    KernelShell::TearDown();
  }

  AcDbObjectId modelSpace() const {
    AcDbBlockTable* blocks = nullptr;
    acdbOpenObject(blocks, database->blockTableId(), kForRead);
    AcDbObjectId model;
    blocks->getAt(ACDB_MODEL_SPACE, model);
    blocks->close();
    return model;
  }
  AcDbObjectId append(AcDbEntity* entity) {
    AcDbBlockTableRecord* model = nullptr;
    acdbOpenObject(model, modelSpace(), kForWrite);
    AcDbObjectId id;
    EXPECT_EQ(model->appendAcDbEntity(id, entity), eOk);
    entity->close();
    model->close();
    return id;
  }
  AcDbObjectId addLayer(const wchar_t* name) {
    AcDbLayerTable* layers = nullptr;
    acdbOpenObject(layers, database->layerTableId(), kForWrite);
    auto* layer = new AcDbLayerTableRecord;
    layer->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(layers->add(id, layer), eOk);
    layer->close();
    layers->close();
    return id;
  }
  AcDbObjectId ownedBy(AcDbObjectId id, TqorModul kind) {
    EXPECT_TRUE(_ObjectOccupyOwner(database, kind, id, false));
    return id;
  }
  static ErrorStatus erase(AcDbObjectId id, bool erasing = true) {
    AcDbObject* object = nullptr;
    const ErrorStatus opened = acdbOpenAcDbObject(object, id, kForWrite, true);
    if (opened != eOk) return opened;
    const ErrorStatus status = object->erase(erasing);
    object->close();
    return status;
  }
  // A dictionary as the entry of the element's extension dictionary.
  static void addToExtension(AcDbObjectId id, const wchar_t* key) {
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
  static std::vector<std::wstring> extensionKeys(AcDbObjectId id) {
    std::vector<std::wstring> keys;
    AcDbObject* object = nullptr;
    if (acdbOpenAcDbObject(object, id, kForRead) != eOk) return keys;
    AcDbDictionary* dictionary = nullptr;
    if (acdbOpenObject(dictionary, object->extensionDictionary(), kForRead) == eOk) {
      for (auto it = dictionary->newIterator(); !it->done(); it->next()) keys.push_back(it->name());
      dictionary->close();
    }
    object->close();
    return keys;
  }

  AcDbDatabase* database = nullptr;
};

TEST_F(ObjOverrule, ProtectsElementsThatAModuleOwns) {
  DerivedLine::registerClass(L"AcDbLine");
  struct Case {
    const char* element;
    std::function<AcDbObjectId()> make;
    bool protection;
    ErrorStatus status;
  };
  auto line = [&] { return append(new AcDbLine({0, 0, 0}, {1, 0, 0})); };
  const Case cases[] = {
      {"a line of module 5", [&] { return ownedBy(line(), 5); }, true, eNotApplicable},
      {"the same with protection off", [&] { return ownedBy(line(), 5); }, false, eOk},
      {"a line of the kernel (owner 0)", [&] { return ownedBy(line(), 0); }, true, eOk},
      {"a line without extended data", line, true, eOk},
      {"a circle of module 1", [&] { return ownedBy(append(new AcDbCircle({0, 0, 0}, 1)), 1); }, true, eNotApplicable},
      {"a layer of module 3", [&] { return ownedBy(addLayer(L"Wege"), 3); }, true, eNotApplicable},
      {"a layer of module 3 from an external reference", [&] { return ownedBy(addLayer(L"Lageplan|Wege"), 3); },
       true, eOk},
      {"an element of a class derived from a protected one",
       [&] {
         auto* derived = static_cast<AcDbLine*>(DerivedLine::desc()->create());
         derived->setStartPoint({0, 0, 0});
         derived->setEndPoint({2, 0, 0});
         return ownedBy(append(derived), 5);
       },
       true, eOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    const AcDbObjectId id = c.make();
    _SchutzSetActive(c.protection);
    EXPECT_EQ(erase(id), c.status);
    EXPECT_EQ(id.isErased(), c.status == eOk);
  }
  deleteAcRxClass(DerivedLine::desc());
}

TEST_F(ObjOverrule, ErasedElementsStayErasedAndReferenceEditsMayErase) {
  const AcDbObjectId erased = ownedBy(append(new AcDbLine({0, 0, 0}, {1, 0, 0})), 5);
  _SchutzSetActive(false);
  ASSERT_EQ(erase(erased), eOk);
  _SchutzSetActive(true);
  EXPECT_EQ(erase(erased, false), eNotApplicable) << "un-erasing is refused the same way";
  EXPECT_TRUE(erased.isErased());

  const AcDbObjectId edited = ownedBy(append(new AcDbLine({0, 0, 0}, {2, 0, 0})), 5);
  AcDbObjectId transaction;
  ASSERT_EQ(acapLongTransactionManagerPtr()->checkOut(transaction, {edited}, modelSpace()), eOk);
  EXPECT_EQ(erase(edited), eOk) << "inside a reference edit";
  EXPECT_EQ(acapLongTransactionManagerPtr()->abortLongTransaction(transaction), eOk);
}

// COPY and INSERT make the operator's own elements, which the protection does
// not hold (the editor reactor releases their owner); a wblock takes the
// element as it is into another drawing.
TEST_F(ObjOverrule, CopiesOfModuleElementsAreNotProtectedButAWblockKeepsTheOwner) {
  qorEditorReactor reactor;
  acedEditor()->addReactor(&reactor);
  _SchutzSetActive(true);
  const AcDbObjectId element = ownedBy(append(new AcDbLine({0, 0, 0}, {1, 0, 0})), 5);
  const struct {
    DeepCloneType context;
    TqorModul owner;
    ErrorStatus erased;
  } cases[] = {{kDcCopy, 0, eOk}, {kDcInsert, 0, eOk}, {kDcInsertCopy, 0, eOk}, {kDcWblock, 5, eNotApplicable}};
  for (const auto& c : cases) {
    SCOPED_TRACE("context " + std::to_string(c.context));
    AcDbIdMapping map(c.context);
    ASSERT_EQ(database->deepCloneObjects({element}, modelSpace(), map), eOk);
    AcDbIdPair pair(element, AcDbObjectId(), false);
    ASSERT_TRUE(map.compute(pair));
    EXPECT_EQ(_ObjectGetOwnerModulKind(database, pair.value()), c.owner);
    EXPECT_EQ(erase(pair.value()), c.erased);
  }
  EXPECT_EQ(_ObjectGetOwnerModulKind(database, element), 5) << "the original keeps its owner";
  EXPECT_EQ(erase(element), eNotApplicable);
  acedEditor()->removeReactor(&reactor);
}

// An area's children are its boundary objects; while the copy is translated
// the copied area still points at the originals, which keep their owner.
TEST_F(ObjOverrule, ACopiedAreaLeavesTheOwnerOfTheOriginalBoundary) {
  qorEditorReactor reactor;
  acedEditor()->addReactor(&reactor);
  AcDbObjectIdArray boundary;
  boundary.append(append(new AcDbLine({0, 0, 0}, {10, 0, 0})));
  boundary.append(append(new AcDbLine({10, 0, 0}, {0, 10, 0})));
  boundary.append(append(new AcDbLine({0, 10, 0}, {0, 0, 0})));
  AcDbObjectIdArray loop = boundary;
  AcDbObjectId area;
  _ObjectStoFilledArea(area, 5, document, loop, 1, 1, L"ObjectStoArea", nullptr);
  ASSERT_FALSE(area.isNull());
  ASSERT_TRUE(_ObjectOccupyOwner(database, 5, area, true));
  for (const AcDbObjectId& part : boundary) ASSERT_EQ(_ObjectGetOwnerModulKind(database, part), 5);
  std::vector<AcDbObjectId> copied{area};
  for (const AcDbObjectId& part : boundary) copied.push_back(part);
  const struct {
    const char* what;
    std::vector<AcDbObjectId> ids;
  } cases[] = {{"the area alone", {area}}, {"the area with its boundary", copied}};
  for (const auto& c : cases) {
    AcDbIdMapping map(kDcCopy);
    ASSERT_EQ(database->deepCloneObjects(c.ids, modelSpace(), map), eOk) << c.what;
    for (const AcDbObjectId& id : c.ids) {
      AcDbIdPair pair(id, AcDbObjectId(), false);
      ASSERT_TRUE(map.compute(pair)) << c.what;
      EXPECT_EQ(_ObjectGetOwnerModulKind(database, pair.value()), 0) << c.what << ": a copy is the operator's";
    }
    EXPECT_EQ(_ObjectGetOwnerModulKind(database, area), 5) << c.what;
    for (const AcDbObjectId& part : boundary)
      EXPECT_EQ(_ObjectGetOwnerModulKind(database, part), 5) << c.what << ": an original keeps its owner";
  }
  acedEditor()->removeReactor(&reactor);
}

TEST_F(ObjOverrule, TheSwitchNeedsTheInstance) {
  EXPECT_TRUE(_SchutzIsActive()) << "on when the instance is made";
  EXPECT_TRUE(_SchutzExchangeActive(false));
  EXPECT_FALSE(_SchutzIsActive());
  EXPECT_FALSE(_SchutzExchangeActive(true));
  EXPECT_TRUE(_SchutzIsActive());
  qorObjOverrule::RemoveOverrule();
  EXPECT_FALSE(_SchutzIsActive());
  EXPECT_FALSE(_SchutzExchangeActive(true));
  EXPECT_FALSE(_SchutzIsActive()) << "nothing changes without the instance";
  _SchutzSetActive(true);
  EXPECT_FALSE(_SchutzIsActive());
  qorObjOverrule::AddOverrule();
  EXPECT_TRUE(_SchutzIsActive()) << "on again with a new instance";
}

TEST_F(ObjOverrule, HostClassesOnceAndCivilClassesWhenADocumentIsCreated) {
  EXPECT_EQ(count(L"overrule add AcDbLine"), 1);
  EXPECT_EQ(count(L"overrule add AcDbLayerTableRecord"), 1);
  EXPECT_EQ(count(L"overruling on"), 1);
  qorObjOverrule::AddOverrule();
  EXPECT_EQ(count(L"overrule add AcDbLine"), 1) << "the host classes receive it once";
  EXPECT_EQ(count(L"overruling on"), 2) << "switched on at every call";

  Structure::registerClass(L"AcDbEntity");
  Pipe::registerClass(L"AcDbEntity");
  acDocManagerPtr()->newDocument();
  acDocManagerPtr()->newDocument();
  EXPECT_EQ(count(L"overrule add AeccDbStructure"), 1);
  EXPECT_EQ(count(L"overrule add AeccDbPipe"), 1);
  EXPECT_EQ(count(L"overrule add AcDbLine"), 1);

  // Civil 3D's classes are found by name again: one that has gone took its
  // overrules with it.
  Structure::deleteClass();
  win::Journal::clear();
  clearPrinted();
  qorObjOverrule::RemoveOverrule();
  EXPECT_EQ(count(L"overrule remove AeccDbPipe"), 1);
  EXPECT_EQ(count(L"overrule remove AeccDbStructure"), 0);
  EXPECT_EQ(count(L"overrule remove AcDbLine"), 1);
  EXPECT_EQ(count(L"overruling off"), 1);
  EXPECT_EQ(printed(), L"") << "no notice";
}

TEST_F(ObjOverrule, CopiesOfCivilElementsLoseTheirUserObjectLink) {
  qorObjOverrule::RemoveOverrule();
  Pipe::registerClass(L"AcDbEntity");
  qorObjOverrule::AddOverrule();
  const AcDbObjectId linked = append(static_cast<AcDbEntity*>(Pipe::desc()->create()));
  addToExtension(linked, L"qorObject");
  addToExtension(linked, L"Daten");
  const AcDbObjectId plain = append(static_cast<AcDbEntity*>(Pipe::desc()->create()));

  AcDbIdMapping idMap;
  ASSERT_EQ(database->deepCloneObjects({linked, plain}, modelSpace(), idMap), eOk);
  EXPECT_EQ(extensionKeys(linked), (std::vector<std::wstring>{L"Daten", L"qorObject"})) << "the original keeps it";
  AcDbIdPair copy(linked, AcDbObjectId::kNull, false);
  ASSERT_TRUE(idMap.compute(copy));
  EXPECT_EQ(extensionKeys(copy.value()), std::vector<std::wstring>{L"Daten"});
  int primaries = 0;
  for (const AcDbIdPair& pair : idMap.pairs()) primaries += pair.isPrimary();
  EXPECT_EQ(primaries, 2) << "one copy of each, the one without a link too";
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0) << "every shared open closed again";
}

TEST_F(ObjOverrule, TheRasterImageOnlyWhileItsClassIsTheOneOverruled) {
  struct Case {
    const char* scenario;
    std::function<void()> meanwhile;
    int removals;
  };
  const Case cases[] = {
      {"the class is still there", [] {}, 1},
      {"its module has gone", [] { RasterImage::deleteClass(); }, 0},
      {"another class of the name came since",
       [] {
         RasterImage::deleteClass();
         RasterImage::registerClass(L"AcDbEntity");
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    qorObjOverrule::RemoveOverrule();
    RasterImage::registerClass(L"AcDbEntity");
    // The host's own raster-image class is there from the start.
    win::Journal::clear();
    qorObjOverrule::AddOverrule();
    ASSERT_EQ(count(L"overrule add AcDbRasterImage"), 1);
    c.meanwhile();
    win::Journal::clear();
    clearPrinted();
    qorObjOverrule::RemoveOverrule();
    EXPECT_EQ(count(L"overrule remove AcDbRasterImage"), c.removals);
    EXPECT_EQ(count(L"overrule remove AcDbLine"), 1);
    EXPECT_EQ(printed(), L"") << "no notice";
    RasterImage::deleteClass();
    win::Journal::clear();
  }
}

}  // namespace
