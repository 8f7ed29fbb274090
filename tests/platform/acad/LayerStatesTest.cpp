// Layer states and the layer filter tree: what a restore brings back (and
// what not), the names the manager lists, the scripted refusals, the filter
// tree's copies and its writing back; both filed with the drawing and written
// to DXF as xrecords that ezdxf reads without audit errors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/LayerFilters.h"
#include "platform/acad/LayerStates.h"
#include "support/LayerLook.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

constexpr auto kMask231 = static_cast<AcDbLayerStateManager::LayerStateMask>(231);

// A new record of the table.
template <class Table, class Record>
AcDbObjectId addRecord(AcDbObjectId tableId, const wchar_t* name) {
  Table* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, tableId, kForWrite), eOk);
  auto* record = new Record;
  EXPECT_EQ(record->setName(name), eOk);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, record), eOk);
  record->close();
  table->close();
  return id;
}

AcDbObjectId addLayer(AcDbDatabase& db, const wchar_t* name) {
  return addRecord<AcDbLayerTable, AcDbLayerTableRecord>(db.layerTableId(), name);
}

AcDbObjectId addLinetype(AcDbDatabase& db, const wchar_t* name) {
  return addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(db.linetypeTableId(), name);
}

using qortest::LayerLook;

std::vector<std::wstring> names(AcDbLayerStateManager* states, bool hidden, bool xref) {
  AcStringArray list;
  EXPECT_EQ(states->getLayerStateNames(list, hidden, xref), eOk);
  std::vector<std::wstring> result;
  for (const AcString& name : list) result.emplace_back(name.kwszPtr());
  return result;
}

qortest::ProgramResult ezdxf(const std::string& path, const std::string& script) {
  return qortest::runProgram("/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); " + script +
                             "; print(len(d.audit().errors))\" '" + path + "'");
}

TEST(LayerStates, RestoreBringsBackTheMaskedPropertiesAndNothingElse) {
  AcDbDatabase db;
  const AcDbObjectId walls = addLayer(db, L"Mauern"), dashed = addLinetype(db, L"Strich");
  const AcDbObjectId continuous = detail::findRecord(db.linetypeTableId(), L"Continuous");
  const LayerLook saved{false, false, false, false, 3, continuous, kLnWt050};
  qortest::changeLook(walls, saved);
  AcDbLayerStateManager* states = db.getLayerStateManager();
  ASSERT_EQ(states->saveLayerState(L"Plan-Alt", kMask231), eOk);

  qortest::changeLook(walls, {true, true, true, true, 1, dashed, kLnWt025});
  ASSERT_EQ(states->restoreLayerState(L"plan-alt"), eOk) << "the host looks names up without case";
  LayerLook expected = saved;
  expected.hidden = true;  // no property of a layer state
  EXPECT_EQ(qortest::lookOf(walls), expected);

  const std::vector<AcDbLayerStateManager::RestoredLayer> touched{{L"0", 231}, {L"Mauern", 231}};
  EXPECT_EQ(states->lastRestore(), touched);

  // The drawing's current layer cannot be frozen: the restore leaves it thawed.
  ASSERT_EQ(states->saveLayerState(L"Eis", kMask231), eOk);
  AcDbLayerTableRecord* zero = nullptr;
  ASSERT_EQ(acdbOpenObject(zero, db.layerZero(), kForWrite), eOk);
  zero->setIsOff(true);
  zero->close();
  ASSERT_EQ(states->restoreLayerState(L"Eis"), eOk);
  EXPECT_FALSE(qortest::lookOf(db.layerZero()).off);

  // A state of colour only touches colour.
  qortest::changeLook(walls, {true, false, false, false, 5, continuous, kLnWt050});
  ASSERT_EQ(states->saveLayerState(L"Farbe", AcDbLayerStateManager::kColor), eOk);
  qortest::changeLook(walls, {false, false, false, false, 6, continuous, kLnWt050});
  ASSERT_EQ(states->restoreLayerState(L"Farbe"), eOk);
  EXPECT_EQ(qortest::lookOf(walls), (LayerLook{false, false, false, false, 5, continuous, kLnWt050}));
  EXPECT_EQ(states->lastRestore().back(), (AcDbLayerStateManager::RestoredLayer{L"Mauern", 0x20}));
}

TEST(LayerStates, NamesDictionaryAndRefusals) {
  AcDbDatabase db;
  AcDbLayerStateManager* states = db.getLayerStateManager();
  EXPECT_TRUE(states->layerStatesDictionaryId().isNull());
  EXPECT_TRUE(states->layerStatesDictionaryId(false).isNull()) << "asking does not make it";
  EXPECT_TRUE(names(states, true, false).empty());
  EXPECT_FALSE(states->hasLayerState(L"A"));

  ASSERT_EQ(states->saveLayerState(L"B", kMask231), eOk);
  ASSERT_EQ(states->saveLayerState(L"a", kMask231), eOk);
  ASSERT_EQ(states->saveLayerState(L"Versteckt",
                                   static_cast<AcDbLayerStateManager::LayerStateMask>(231 | 0x8000)),
            eOk);
  ASSERT_EQ(states->saveLayerState(L"Ref|Stand", kMask231), eOk);
  EXPECT_FALSE(states->layerStatesDictionaryId().isNull());
  EXPECT_EQ(names(states, true, false), (std::vector<std::wstring>{L"a", L"B", L"Versteckt"}));
  EXPECT_EQ(names(states, false, true), (std::vector<std::wstring>{L"a", L"B", L"Ref|Stand"}));
  AcDbLayerStateManager::LayerStateMask mask{};
  ASSERT_EQ(states->getLayerStateMask(L"B", mask), eOk);
  EXPECT_EQ(mask, 231u);

  struct Case {
    const char* what;
    ErrorStatus status;
    ErrorStatus expected;
  };
  const Case cases[] = {
      {"save without a name", states->saveLayerState(L"", kMask231), eInvalidInput},
      {"save with a viewport", states->saveLayerState(L"V", kMask231, db.layerZero()), eNotImplementedYet},
      {"restore of no state", states->restoreLayerState(L"C"), eKeyNotFound},
      {"delete of no state", states->deleteLayerState(L"C"), eKeyNotFound},
      {"rename of no state", states->renameLayerState(L"C", L"D"), eKeyNotFound},
      {"rename onto a state", states->renameLayerState(L"a", L"b"), eDuplicateKey},
      {"rename to nothing", states->renameLayerState(L"a", L""), eInvalidInput},
      {"rename", states->renameLayerState(L"a", L"C/D"), eOk},
      {"delete", states->deleteLayerState(L"b"), eOk},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
  EXPECT_EQ(names(states, true, true), (std::vector<std::wstring>{L"C/D", L"Ref|Stand", L"Versteckt"}));

  struct Scripted {
    LayerStateCall call;
    ErrorStatus (*run)(AcDbLayerStateManager*);
  };
  const Scripted scripted[] = {
      {LayerStateCall::kSave, [](AcDbLayerStateManager* m) { return m->saveLayerState(L"N", kMask231); }},
      {LayerStateCall::kRestore, [](AcDbLayerStateManager* m) { return m->restoreLayerState(L"C/D"); }},
      {LayerStateCall::kDelete, [](AcDbLayerStateManager* m) { return m->deleteLayerState(L"C/D"); }},
      {LayerStateCall::kRename, [](AcDbLayerStateManager* m) { return m->renameLayerState(L"C/D", L"E"); }},
      {LayerStateCall::kNames,
       [](AcDbLayerStateManager* m) {
         AcStringArray list;
         return m->getLayerStateNames(list, true, false);
       }},
  };
  for (const Scripted& s : scripted) {
    acadScriptLayerStateStatus(s.call, eFileAccessErr);
    EXPECT_EQ(s.run(states), eFileAccessErr);
    acadScriptLayerStateStatus(s.call, eOk);
  }
  EXPECT_TRUE(states->hasLayerState(L"C/D")) << "a refused call changes nothing";
  EXPECT_FALSE(states->hasLayerState(L"N"));
}

AcLyLayerFilter* newFilter(const wchar_t* name, const wchar_t* expression) {
  auto* filter = new AcLyLayerFilter;
  EXPECT_EQ(filter->setName(name), eOk);
  EXPECT_EQ(filter->setFilterExpression(expression), eOk);
  return filter;
}

// The tree as text: name and expression per filter, nested ones indented.
std::wstring describe(const AcLyLayerFilter* filter, int depth = 0) {
  std::wstring text = std::wstring(depth * 2, L' ') + filter->name() + L" [" + filter->filterExpression() + L"]" +
                      (filter->allowRename() ? L"" : L" fixed") + L"\n";
  for (const AcLyLayerFilter* nested : filter->getNestedFilters()) text += describe(nested, depth + 1);
  return text;
}

TEST(LayerFilters, TreeIsCopiedOutAndWrittenBackWhole) {
  AcDbDatabase db;
  AcLyLayerFilterManager* manager = aclyGetLayerFilterManager(&db);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(aclyGetLayerFilterManager(nullptr), nullptr);
  AcLyLayerFilter *root = nullptr, *current = nullptr;
  ASSERT_EQ(manager->getFilters(root, current), eOk);
  EXPECT_EQ(describe(root), L"All [] fixed\n  All Used Layers [] fixed\n");
  EXPECT_EQ(current, root);
  AcLyLayerFilter* used = root->getNestedFilters()[0];
  EXPECT_EQ(used->setName(L"Anders"), eNotApplicable);
  EXPECT_FALSE(used->allowNested());

  AcLyLayerFilter* top = newFilter(L"Kanal", L"NAME==\"K*\"");
  ASSERT_EQ(root->addNested(top), eOk);
  AcLyLayerFilter* nested = newFilter(L"Schacht", L"NAME==\"KS*\" AND COLOR==\"1\"");
  ASSERT_EQ(top->addNested(nested), eOk);
  ASSERT_EQ(root->addNested(newFilter(L"Wasser", L"")), eOk);

  struct Case {
    const char* what;
    ErrorStatus status;
    ErrorStatus expected;
  };
  AcLyLayerFilter loose;
  // Refused, so it stays the test's.
  const std::unique_ptr<AcLyLayerFilter> twin(newFilter(L"kanal", L""));
  const Case cases[] = {
      {"an empty name", loose.setName(L""), eInvalidInput},
      {"a name with a slash", loose.setName(L"A/B"), eInvalidInput},
      {"unpaired quotes", loose.setFilterExpression(L"NAME==\"K*"), eInvalidInput},
      {"unpaired parentheses", loose.setFilterExpression(L"(NAME==\"K*\""), eInvalidInput},
      {"a second filter of one name", root->addNested(twin.get()), eDuplicateKey},
      {"a filter that has a parent", root->addNested(nested), eInvalidInput},
      {"into the host's own filter", used->addNested(&loose), eInvalidInput},
      {"no filter", root->addNested(nullptr), eNullObjectPointer},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
  ASSERT_EQ(manager->setFilters(root, nested), eOk);
  EXPECT_EQ(manager->setFilters(nested, nested), eInvalidInput) << "not a root";
  delete root;

  const std::wstring tree =
      L"All [] fixed\n  All Used Layers [] fixed\n  Kanal [NAME==\"K*\"]\n"
      L"    Schacht [NAME==\"KS*\" AND COLOR==\"1\"]\n  Wasser []\n";
  ASSERT_EQ(manager->getFilters(root, current), eOk);
  EXPECT_EQ(describe(root), tree);
  EXPECT_EQ(std::wstring(current->name()), L"Schacht");
  delete root;

  // Filed with the drawing.
  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(db.writeDrawing()), eOk) << toUtf8(read.lastError());
  ASSERT_EQ(aclyGetLayerFilterManager(&read)->getFilters(root, current), eOk);
  EXPECT_EQ(describe(root), tree);
  delete root;

  acadScriptLayerFilterStatus(LayerFilterCall::kGetFilters, eInvalidInput);
  EXPECT_EQ(manager->getFilters(root, current), eInvalidInput);
  EXPECT_EQ(root, nullptr);
  acadScriptLayerFilterStatus(LayerFilterCall::kGetFilters, eOk);
  for (LayerFilterCall call : {LayerFilterCall::kSetName, LayerFilterCall::kSetExpression,
                               LayerFilterCall::kAddNested, LayerFilterCall::kSetFilters}) {
    acadScriptLayerFilterStatus(call, eFileAccessErr);
    AcLyLayerFilter filter;
    ASSERT_EQ(manager->getFilters(root, current), eOk);
    const ErrorStatus status = call == LayerFilterCall::kSetName         ? filter.setName(L"X")
                               : call == LayerFilterCall::kSetExpression ? filter.setFilterExpression(L"X")
                               : call == LayerFilterCall::kAddNested     ? root->addNested(&filter)
                                                                         : manager->setFilters(root, current);
    EXPECT_EQ(status, eFileAccessErr);
    acadScriptLayerFilterStatus(call, eOk);
    delete root;
  }
}

TEST(LayerStates, FiledAndWrittenAsXrecordsOfTheLayerTable) {
  AcDbDatabase db;
  const AcDbObjectId walls = addLayer(db, L"Mauern");
  qortest::changeLook(walls, {true, false, true, false, 3, detail::findRecord(db.linetypeTableId(), L"Continuous"), kLnWt050});
  ASSERT_EQ(db.getLayerStateManager()->saveLayerState(L"Plan-Alt", kMask231), eOk);
  AcLyLayerFilter *root = nullptr, *current = nullptr;
  ASSERT_EQ(aclyGetLayerFilterManager(&db)->getFilters(root, current), eOk);
  ASSERT_EQ(root->addNested(newFilter(L"Kanal", L"NAME==\"K*\"")), eOk);
  ASSERT_EQ(aclyGetLayerFilterManager(&db)->setFilters(root, current), eOk);
  delete root;

  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(db.writeDrawing()), eOk) << toUtf8(read.lastError());
  AcDbLayerStateManager* states = read.getLayerStateManager();
  EXPECT_TRUE(states->hasLayerState(L"Plan-Alt"));
  const AcDbObjectId readWalls = detail::findRecord(read.layerTableId(), L"Mauern");
  qortest::changeLook(readWalls, {false, false, false, false, 1, detail::findRecord(read.linetypeTableId(), L"Continuous"),
                     kLnWt025});
  ASSERT_EQ(states->restoreLayerState(L"Plan-Alt"), eOk);
  EXPECT_EQ(qortest::lookOf(readWalls),
            (LayerLook{true, false, true, false, 3, detail::findRecord(read.linetypeTableId(), L"Continuous"),
                       kLnWt050}));

  qortest::TempFolder folder;
  const std::string path = folder.file("states.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  const auto result = ezdxf(
      path,
      "x = d.layers.head.get_extension_dict(); s = x['ACAD_LAYERSTATES']; r = s['Plan-Alt']; "
      "t = [v for c, v in r.tags if c in (8, 90, 62, 370, 6)]; print(s.dxftype(), r.dxftype(), *t); "
      "print(*[v for c, v in x['ACLYDICTIONARY']['FILTERS'].tags if c in (1, 300, 70)])");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output,
            "DICTIONARY XRECORD 0 0 7 -3 Continuous Mauern 5 3 50 Continuous\n"
            "Kanal NAME==\"K*\" 1\n0\n");
}

}  // namespace
