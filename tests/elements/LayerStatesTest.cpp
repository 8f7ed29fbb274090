// Layer states through the kernel: names made valid on every road in, the
// properties a restore brings back, the host's list and the messages of
// refused host calls.
#include "elements/LayerStates.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dbopen/DataModelFixture.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/LayerStates.h"
#include "tests/support/LayerLook.h"

namespace {

using namespace acad;

// Runs the module's layer-state functions against an in-memory drawing and checks them from the
// other side, by asking the kernel's own layer state manager. The drawing, `db`, comes from the
// base fixture, so states saved in one step of a test are there for the next.
class LayerStates : public qortest::DataModel {
 protected:
  AcDbLayerStateManager* host() { return db->getLayerStateManager(); }

  // The name is set before the add, since a symbol table files a record under its name. After the
  // add the table owns the record, so it is closed here and not deleted; tests go on with the id.
  AcDbObjectId addRecord(AcDbObjectId tableId, AcDbSymbolTableRecord* record, const wchar_t* name) {
    AcDbSymbolTable* table = nullptr;
    EXPECT_EQ(acdbOpenObject(table, tableId, kForWrite), eOk);
    EXPECT_EQ(record->setName(name), eOk);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, record), eOk);
    record->close();
    table->close();
    return id;
  }

  // The array starts with a "stale" entry, so a call that appends without emptying it first shows
  // up as an extra name. `expected` is the answer the call itself should give, which is false when
  // the drawing has no states' dictionary.
  std::vector<std::wstring> list(bool expected = true) {
    qorArray<qorString> names;
    names.Add(L"stale");
    EXPECT_EQ(_LayerStatusGetList(db, names), expected);
    std::vector<std::wstring> result;
    for (const qorString& name : names) result.push_back(name.GetWideText());
    return result;
  }
};

TEST_F(LayerStates, NamesAreMadeValidOnEveryRoadIn) {
  EXPECT_EQ(list(false), std::vector<std::wstring>{}) << "a drawing that never had a state";
  ASSERT_TRUE(_LayerStatusSave(db, L"A/B"));
  // The host is asked directly, because the module's own look-up converts the name and would hide
  // which form was stored.
  EXPECT_TRUE(host()->hasLayerState(L"A-B"));
  EXPECT_FALSE(host()->hasLayerState(L"A/B"));
  // The slash form is converted before the look-up, the hyphen form is already valid, and "a-b"
  // shows that the look-up ignores case.
  for (const wchar_t* name : {L"A/B", L"A-B", L"a-b"}) EXPECT_TRUE(_LayerStatusExist(db, name)) << name;
  EXPECT_FALSE(_LayerStatusExist(db, L"A"));
  EXPECT_EQ(list(), std::vector<std::wstring>{L"A-B"});

  // The renamed state is stored under the valid form of the new name and
  // reached under the name as passed.
  ASSERT_TRUE(_LayerStatusRename(db, L"A/B", L"C/D"));
  EXPECT_EQ(list(), std::vector<std::wstring>{L"C-D"});
  EXPECT_TRUE(_LayerStatusExist(db, L"C/D"));
  EXPECT_TRUE(_LayerStatusRestore(db, L"C/D"));
  EXPECT_FALSE(_LayerStatusExist(db, L"A/B"));
  EXPECT_TRUE(_LayerStatusDelete(db, L"C/D"));
  EXPECT_FALSE(_LayerStatusExist(db, L"C-D"));
  EXPECT_EQ(list(), std::vector<std::wstring>{}) << "the states' dictionary stays, empty";
  EXPECT_EQ(printed(), L"");
}

TEST_F(LayerStates, RestoreBringsBackTheSixPropertiesOfEveryLayer) {
  const AcDbObjectId walls = addRecord(db->layerTableId(), new AcDbLayerTableRecord, L"Mauern");
  const AcDbObjectId dashed = addRecord(db->linetypeTableId(), new AcDbLinetypeTableRecord, L"Strich");
  // A new layer's linetype is read from the layer itself, so the saved look can name it without
  // looking it up in the linetype table.
  const AcDbObjectId continuous = qortest::lookOf(walls).linetype;
  const qortest::LayerLook saved{false, false, false, false, 3, continuous, kLnWt050};
  qortest::changeLook(walls, saved);
  ASSERT_TRUE(_LayerStatusSave(db, L"Plan/Alt"));
  AcDbLayerStateManager::LayerStateMask mask{};
  ASSERT_EQ(host()->getLayerStateMask(L"Plan-Alt", mask), eOk);
  // 231 is 128 + 64 + 32 + 4 + 2 + 1, six bits for the six properties in the test's name.
  EXPECT_EQ(mask, 231u);

  // Each value differs from the saved look, so a property the restore left out would keep its new
  // value and fail the comparison below.
  qortest::changeLook(walls, {true, true, true, true, 1, dashed, kLnWt025});
  ASSERT_TRUE(_LayerStatusRestore(db, L"Plan/Alt"));
  qortest::LayerLook expected = saved;
  expected.hidden = true;  // not a property of the kernel's states
  EXPECT_EQ(qortest::lookOf(walls), expected);
  // The restore reaches layer 0 too, although the test changed Mauern alone, and applies the full
  // mask of 231 to both.
  const std::vector<AcDbLayerStateManager::RestoredLayer> touched{{L"0", 231}, {L"Mauern", 231}};
  EXPECT_EQ(host()->lastRestore(), touched);
  EXPECT_EQ(printed(), L"");
}

TEST_F(LayerStates, ListInTheHostsOrderWithHiddenStatesWithoutThoseOfReferences) {
  ASSERT_TRUE(_LayerStatusSave(db, L"Bestand"));
  ASSERT_TRUE(_LayerStatusSave(db, L"ausgabe"));
  // Saved through the host because the module's save takes no mask. The bit 0x8000 marks the state
  // as hidden; the list is expected to contain it all the same.
  ASSERT_EQ(host()->saveLayerState(L"Versteckt", static_cast<AcDbLayerStateManager::LayerStateMask>(231 | 0x8000)),
            eOk);
  // The bar in the name marks a state that came with an external reference. It must be absent from
  // both lists below.
  ASSERT_EQ(host()->saveLayerState(L"Ref|Stand", static_cast<AcDbLayerStateManager::LayerStateMask>(231)), eOk);
  std::vector<std::wstring> hostOrder;
  AcStringArray names;
  // The two flags ask for hidden states and leave out those of references, the same choice the
  // module's list has to make.
  ASSERT_EQ(host()->getLayerStateNames(names, true, false), eOk);
  for (const AcString& name : names) hostOrder.emplace_back(name.kwszPtr());
  EXPECT_EQ(list(), hostOrder);
  // Fixed names back up the comparison with the host: "ausgabe" comes first although it was saved
  // second and is in lower case, so the order is neither that of saving nor that of character
  // codes.
  EXPECT_EQ(list(), (std::vector<std::wstring>{L"ausgabe", L"Bestand", L"Versteckt"}));
}

TEST_F(LayerStates, RefusedHostCallsAreReportedAndAnswerFalse) {
  ASSERT_TRUE(_LayerStatusSave(db, L"A/B"));
  // The messages quote the name as the caller passed it, "A/B" and not the stored "A-B". The
  // lambdas capture nothing and get the fixture's database when they are run.
  const struct {
    LayerStateCall call;
    std::function<bool(AcDbDatabase*)> run;
    const wchar_t* message;
  } cases[] = {
      {LayerStateCall::kSave, [](AcDbDatabase* d) { return _LayerStatusSave(d, L"N/1"); },
       L"_LayerStatusSave: error saving layerstatus name (N/1) (eFileAccessErr)"},
      {LayerStateCall::kDelete, [](AcDbDatabase* d) { return _LayerStatusDelete(d, L"A/B"); },
       L"_LayerStatusDelete: error deleting layerstatus name (A/B) (eFileAccessErr)"},
      {LayerStateCall::kRestore, [](AcDbDatabase* d) { return _LayerStatusRestore(d, L"A/B"); },
       L"_LayerStatusRestore: error restoring layerstatus name (A/B) (eFileAccessErr)"},
      {LayerStateCall::kRename, [](AcDbDatabase* d) { return _LayerStatusRename(d, L"A/B", L"C/D"); },
       L"_LayerStatusRename: error renaming layerstatus name (A/B) (eFileAccessErr)"},
      {LayerStateCall::kNames,
       [](AcDbDatabase* d) {
         qorArray<qorString> names;
         return _LayerStatusGetList(d, names);
       },
       L"_LayerStatusGetList: error getting layerstatus list (eFileAccessErr)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.message));
    // Emptied for each case, so that the message found below was printed by this call and not by
    // an earlier one.
    CommandLine::instance().clearTranscript();
    // Makes the host answer this one kind of call with an error. It is set back to eOk right after
    // the run; otherwise the refused list call would still be in force when `list()` is used after
    // the loop.
    acadScriptLayerStateStatus(c.call, eFileAccessErr);
    EXPECT_FALSE(c.run(db));
    acadScriptLayerStateStatus(c.call, eOk);
    EXPECT_NE(printed().find(c.message), std::wstring::npos) << toUtf8(printed());
  }
  // The refused save added no "N-1", and the refused delete and rename left "A-B" in place.
  EXPECT_EQ(list(), std::vector<std::wstring>{L"A-B"}) << "a refused call changes nothing";

  // What the host does not find is refused as well; a test only asks.
  CommandLine::instance().clearTranscript();
  EXPECT_FALSE(_LayerStatusRestore(db, L"X"));
  EXPECT_NE(printed().find(L"_LayerStatusRestore: error restoring layerstatus name (X) (eKeyNotFound)"),
            std::wstring::npos);
  CommandLine::instance().clearTranscript();
  EXPECT_FALSE(_LayerStatusExist(db, L"X"));
  EXPECT_EQ(printed(), L"");
}

// Without a database the calls answer false, and the list call still empties the caller's array,
// so no old names are left to be taken for a result.
TEST_F(LayerStates, NoDatabase) {
  qorArray<qorString> names;
  names.Add(L"stale");
  EXPECT_FALSE(_LayerStatusGetList(nullptr, names));
  EXPECT_TRUE(names.IsEmpty());
  EXPECT_FALSE(_LayerStatusSave(nullptr, L"A"));
  EXPECT_FALSE(_LayerStatusDelete(nullptr, L"A"));
  EXPECT_FALSE(_LayerStatusExist(nullptr, L"A"));
  EXPECT_FALSE(_LayerStatusRestore(nullptr, L"A"));
  EXPECT_FALSE(_LayerStatusRename(nullptr, L"A", L"B"));
}

}  // namespace
