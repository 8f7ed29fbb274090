// The layer exports on a module's model: the root and the walk of the table,
// creating under a parent, the attributes with the ones that are not kept,
// the whole record both ways, the update bracket with what it asks of the
// host, and handles that died at an outermost bracket or were never given.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ObjectExportsFixture.h"
#include "elements/AcadOpenLayer.h"
#include "elements/LayerProperties.h"
#include "platform/acad/HostServices.h"

namespace {

using namespace acad;

// Drives the layer calls against the model the fixture supplies and checks each effect through the
// getters or by opening the host's own records. Handles are compared as plain pointers, because
// one layer keeps yielding the same handle until an outermost update bracket begins. LayerGetID
// with _HandleObjectId leads from a handle to a database id, and LayerByID leads back, which is
// how a test crosses such a begin. The record names show the tree: a layer's parent is written
// into its name, so renaming or moving a layer also changes what the host table holds.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Asks twice: the call without a buffer returns the size including the terminating zero, and the
// second call fills a buffer of that size. A refused handle gives size 0 and so "-". Returning
// through c_str() drops the terminating zero, which would otherwise count as a character in
// comparisons.
std::string nameOf(TLayerHandle layer) {
  const int size = LayerGetName(layer, nullptr);
  if (size <= 0) return "-";
  std::string buffer(size, '?');
  LayerGetName(layer, buffer.data());
  return buffer.c_str();
}

class LayerExports : public qortest::ObjectExports {
 protected:
  // Fixes all attributes but name, colour and parent, so tests differ only in what they pass.
  // Without a parent the layer lands directly below the root. If the name already exists below
  // that parent, the existing layer comes back and the colour given here is ignored.
  TLayerHandle create(const char* name, TColor color, TLayerHandle parent = nullptr) {
    return LayerCreate(model, name, color, true, true, false, false, 0, 0.25, nullptr, parent);
  }
  // Reads the name from the host record and not through LayerGetName, so the parent prefix shows:
  // layer B below A reads "[A]-B". The record has to be closed before returning, since a record
  // left open for reading would block later changes to it.
  std::wstring recordName(TLayerHandle layer) const {
    AcDbLayerTableRecord* record = nullptr;
    if (acdbOpenObject(record, _HandleObjectId(LayerGetID(layer)), kForRead) != eOk) return L"-";
    std::wstring name = record->name();
    record->close();
    return name;
  }
  // Collects the ids in the host iterator's order, which the walk by LayerGetNext is later
  // measured against. A table that cannot be opened gives an empty list.
  std::vector<AcDbObjectId> tableRecords() const {
    std::vector<AcDbObjectId> ids;
    AcDbLayerTable* table = nullptr;
    if (acdbOpenObject(table, db->layerTableId(), kForRead) != eOk) return ids;
    for (auto it = table->newIterator(); !it->done(); it->step()) ids.push_back(it->getRecordId());
    table->close();
    return ids;
  }
};

TEST_F(LayerExports, TheRootIsTheTableAndChangesNothing) {
  const TLayerHandle root = LayerRoot(model);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(LayerRoot(model), root);
  EXPECT_EQ(nameOf(root), "Default");
  // Seven letters and the terminating zero.
  EXPECT_EQ(LayerGetName(root, nullptr), 8);
  // The root stands for the layer table itself and not for a record in it, so its id cannot be
  // opened as a layer record.
  EXPECT_EQ(_HandleObjectId(LayerGetID(root)), db->layerTableId());
  EXPECT_EQ(LayerGetParent(root), nullptr);
  EXPECT_EQ(LayerGetNextChild(root), nullptr);

  LayerSetColor(root, 0xFF);
  LayerSetVisible(root, false);
  LayerSetReadOnly(root, true);
  LayerSetOrder(root, 5);
  LayerSetLineWidth(root, 0.5);
  LayerSetHidden(root, true);
  // The zeroed fields count as well: Visible and Pickable are false here, so applying this record
  // would flip two of the answers checked below.
  TLayerData data{};
  data.Color = 0xFF;
  data.Order = 3;
  // The result alone proves little, because LayerSetData also returns false after applying a
  // record to an ordinary layer. The table below shows that nothing changed.
  EXPECT_FALSE(LayerSetData(root, &data));
  LayerSetName(root, "Wurzel");
  // Flags, colour, order and width are widened to double so that one table holds them. The
  // expected values differ from what was just set, for example order 0 after 5 and then 3.
  struct Case {
    const char* what;
    double value, expected;
  } cases[] = {
      {"visible", double(LayerGetVisible(root)), 1},   {"pickable", double(LayerGetPickable(root)), 1},
      {"in use", double(LayerHasEntries(root)), 1},    {"read-only", double(LayerGetReadOnly(root)), 0},
      {"hidden", double(LayerGetHidden(root)), 0},     {"grayed", double(LayerGetGrayed(root)), 0},
      {"scaleable", double(LayerGetScaleable(root)), 0}, {"colour", double(LayerGetColor(root)), 0},
      {"order", double(LayerGetOrder(root)), 0},       {"width", LayerGetLineWidth(root), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
  EXPECT_EQ(nameOf(root), "Default");
}

TEST_F(LayerExports, GetNextWalksTheWholeTableHiddenLayersToo) {
  const TLayerHandle a = create("A", 0xFF);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(LayerGetHidden(a)) << "layers of modules stay out of the layer manager";
  const TLayerHandle shown = create("Sichtbar", 0xFF00);
  LayerSetHidden(shown, false);
  create("B", 0xFF0000, a);

  const std::vector<AcDbObjectId> records = tableRecords();
  EXPECT_EQ(LayerCount(model), static_cast<int>(records.size()));
  // Layer "0", which the drawing has from the start, and the three made above.
  EXPECT_EQ(records.size(), 4u);
  std::vector<AcDbObjectId> walked;
  std::set<TLayerHandle> seen;
  // The root is only the starting point and is not a record, so the walk begins with its
  // successor. The limit of 10 ends the loop if the walk ever runs in a circle.
  for (TLayerHandle layer = LayerGetNext(LayerRoot(model)); layer && walked.size() < 10; layer = LayerGetNext(layer)) {
    walked.push_back(_HandleObjectId(LayerGetID(layer)));
    seen.insert(layer);
  }
  // Compares order as well as content: the walk has to follow the host's iterator.
  EXPECT_EQ(walked, records);
  // As many handles as records, so no two layers share one.
  EXPECT_EQ(seen.size(), records.size());
  EXPECT_EQ(LayerGetNext(nullptr), nullptr);

  EXPECT_EQ(nameOf(LayerGetHelpLayer(model)), "0");
  EXPECT_EQ(LayerByID(model, LayerGetID(a)), a);
  EXPECT_EQ(LayerByID(model, nullptr), nullptr);
}

TEST_F(LayerExports, LayersBelowAParentAreNamedAfterItAndFoundAgain) {
  const TLayerHandle a = create("A", 0xFF);
  const TLayerHandle b = create("B", 0xFF00, a);
  const TLayerHandle c = create("C", 0xFF0000, b);
  ASSERT_TRUE(a && b && c);
  // The prefix is the parent's full record name in brackets. B gives "[A]-B", and C below it wraps
  // that once more into "[[A]-B]-C", while LayerGetName returns only the last part.
  EXPECT_EQ(recordName(b), L"[A]-B");
  EXPECT_EQ(recordName(c), L"[[A]-B]-C");
  EXPECT_EQ(nameOf(c), "C");
  EXPECT_EQ(LayerGetParent(c), b);
  EXPECT_EQ(LayerGetParent(b), a);
  EXPECT_EQ(LayerGetParent(a), LayerRoot(model));
  EXPECT_EQ(LayerGetFirstChild(a), b);
  EXPECT_EQ(LayerGetNextChild(b), nullptr);
  EXPECT_FALSE(LayerIsXrefLayer(c));

  const int count = LayerCount(model);
  EXPECT_EQ(create("B", 0x00, a), b) << "the existing layer";
  EXPECT_EQ(LayerGetColor(b), 0xFF00u) << "and unchanged";
  EXPECT_EQ(LayerCount(model), count);

  EXPECT_EQ(LayerFindByName(model, "B", nullptr, a), b);
  // Without a parent the search covers the layers directly below the root.
  EXPECT_EQ(LayerFindByName(model, "A", nullptr, nullptr), a);
  EXPECT_EQ(LayerFindByName(model, "C", nullptr, a), nullptr) << "only directly below";
  EXPECT_EQ(LayerFindByName(model, nullptr, nullptr, a), nullptr);

  // The names of the layers below contain this one, so their records must be renamed too. The
  // handles b and c stay usable throughout.
  LayerSetName(b, "B2");
  EXPECT_EQ(recordName(b), L"[A]-B2");
  EXPECT_EQ(recordName(c), L"[[A]-B2]-C") << "the layers below follow";
  LayerSetParent(c, a);
  EXPECT_EQ(recordName(c), L"[A]-C");
  EXPECT_EQ(LayerGetParent(c), a);
}

TEST_F(LayerExports, AttributesThatAreNotKeptReadFalse) {
  const TLayerHandle layer = create("A", 0xFF);
  LayerSetGrayed(layer, true);
  LayerSetScaleable(layer, true);
  LayerSetPickable(layer, false);
  EXPECT_FALSE(LayerGetGrayed(layer));
  EXPECT_FALSE(LayerGetScaleable(layer));
  EXPECT_TRUE(LayerGetPickable(layer));

  LayerSetReadOnly(layer, true);
  EXPECT_TRUE(LayerGetReadOnly(layer));
  // This follows from the lock and not from the LayerSetPickable call above, which had no effect.
  EXPECT_FALSE(LayerGetPickable(layer)) << "locked";
  LayerSetOrder(layer, 12);
  EXPECT_EQ(LayerGetOrder(layer), 12);
  // The host knows only fixed line weights. 0.33 lies 0.02 from 0.35 and 0.03 from 0.30, so 0.35
  // is read back.
  LayerSetLineWidth(layer, 0.33);
  EXPECT_EQ(LayerGetLineWidth(layer), 0.35) << "the closest line weight";
  // Three different bytes, so swapped red and blue would show as 0x563412.
  LayerSetColor(layer, 0x123456);
  EXPECT_EQ(LayerGetColor(layer), 0x123456u);
}

TEST_F(LayerExports, LineStylesOfLayersNullAndUnknownAreContinuous) {
  const TLayerHandle layer = create("A", 0xFF);
  const TLineStyleHandle dashed = LineStyleFindByName(model, "System", "gestrichelt", nullptr);
  LayerSetLineStyle(layer, dashed);
  EXPECT_EQ(LayerGetLineStyle(layer), dashed);
  const TLineStyleHandle continuous = LineStyleByID(model, _ObjectIdHandle(_GetContinuousLinetypeId(db)));
  ASSERT_NE(continuous, nullptr);
  // The address of a local buffer is not null, yet the kernel never gave it out as a handle. It
  // must be recognised without being taken for a line style.
  char foreign[16] = {};
  for (TLineStyleHandle handle : {TLineStyleHandle{nullptr}, TLineStyleHandle{foreign}}) {
    // Set again in each pass, so that reading continuous afterwards proves a change and not a
    // leftover from the pass before.
    LayerSetLineStyle(layer, dashed);
    LayerSetLineStyle(layer, handle);
    EXPECT_EQ(LayerGetLineStyle(layer), continuous);
  }
}

TEST_F(LayerExports, TheWholeRecordBothWays) {
  const TLayerHandle parent = create("P", 0xFF);
  const TLayerHandle layer = create("A", 0xFF);
  const TLineStyleHandle dotted = LineStyleFindByName(model, "System", "gepunktet", nullptr);
  // Pickable, Grayed and Scaleable are set to true on purpose: all three must read back false, the
  // first because ReadOnly locks the layer.
  TLayerData data{};
  data.Visible = true;
  data.Pickable = true;
  data.Grayed = true;
  data.ReadOnly = true;
  data.Scaleable = true;
  data.Color = 0x00FF00;
  data.Order = 7;
  data.LineWidth = 0.5;
  data.LineStyle = dotted;
  // Parent in the record moves the layer, which is why the name "A" becomes "[P]-A".
  data.Parent = parent;
  EXPECT_FALSE(LayerSetData(layer, &data)) << "false also after applying it";
  EXPECT_EQ(recordName(layer), L"[P]-A");

  TLayerData read;
  // Fills the record with a pattern so that a field LayerGetData leaves out would not pass for a
  // zero.
  std::memset(&read, 0xAB, sizeof read);
  LayerGetData(layer, &read);
  EXPECT_TRUE(read.Visible);
  EXPECT_FALSE(read.Pickable) << "locked";
  EXPECT_FALSE(read.Grayed || read.Scaleable);
  EXPECT_TRUE(read.ReadOnly);
  EXPECT_EQ(read.Color, 0x00FF00u);
  EXPECT_EQ(read.Order, 7);
  EXPECT_EQ(read.LineWidth, 0.5);
  EXPECT_EQ(read.LineStyle, dotted);
  EXPECT_EQ(read.Parent, parent);

  // Null records are neither read nor written; null layers leave the record.
  LayerGetData(layer, nullptr);
  EXPECT_FALSE(LayerSetData(layer, nullptr));
  std::memset(&read, 0xAB, sizeof read);
  const TLayerData untouched = read;
  LayerGetData(nullptr, &read);
  EXPECT_EQ(std::memcmp(&read, &untouched, sizeof read), 0);
  EXPECT_EQ(LayerGetName(nullptr, nullptr), 0);
}

TEST_F(LayerExports, InUseAsOfTheLastStockTaking) {
  const TLayerHandle layer = create("A", 0xFF);
  // Counts once while nothing is drawn, so the false below is a counted answer. The use of a layer
  // is remembered from this call and does not follow objects added later.
  LayerSetEntriesData(model);
  EXPECT_FALSE(LayerHasEntries(layer));
  TObjectParams params{};
  params.Layer = layer;
  params.Visible = true;
  ASSERT_NE(ObjectStoPoint(model, 0, 0, 0, &params), nullptr);
  EXPECT_FALSE(LayerHasEntries(layer)) << "not yet taken stock of";
  LayerSetEntriesData(model);
  EXPECT_TRUE(LayerHasEntries(layer));
}

// Ten colour changes inside a bracket are applied once at its end; only a
// change of visibility or line type regenerates the drawing.
TEST_F(LayerExports, TheBracketAppliesTheChangesOnce) {
  const TLayerHandle made = create("A", 0xFF);
  // The id outlives the handle, which dies at the next outermost begin. Each pass looks the layer
  // up again by it inside the bracket.
  const AcDbObjectId id = _HandleObjectId(LayerGetID(made));
  // The last change of visibility, i = 9, sets true, the state the layer started in. One
  // regeneration is still expected, so changes count even when they cancel out.
  struct Case {
    const char* what;
    void (*change)(TLayerHandle layer, int i);
    int regens;
  } cases[] = {
      {"colour", [](TLayerHandle layer, int i) { LayerSetColor(layer, 0x10 * i); }, 0},
      {"visibility", [](TLayerHandle layer, int i) { LayerSetVisible(layer, i % 2 == 1); }, 1},
  };
  for (const Case& c : cases) {
    LayerBeginUpdate(model);
    LayerBeginUpdate(model);
    const TLayerHandle layer = LayerByID(model, _ObjectIdHandle(id));
    // Cleared after both begins, so that only the changes of this bracket are counted.
    DisplayRecord::clear();
    for (int i = 0; i < 10; ++i) c.change(layer, i);
    LayerEndUpdate(model);
    EXPECT_EQ(DisplayRecord::layerChangesApplied(), 0) << c.what << ": an inner end applies nothing";
    LayerEndUpdate(model);
    EXPECT_EQ(DisplayRecord::layerChangesApplied(), 1) << c.what;
    EXPECT_EQ(DisplayRecord::regens(), c.regens) << c.what;
  }
}

// A handle from before the outermost begin names a dead object: refused like
// any handle the kernel did not give out, and never reused by a new object.
TEST_F(LayerExports, HandlesDieAtTheOutermostBeginAndAreNotReused) {
  const TLayerHandle old = create("A", 0xFF);
  const TLayerHandle oldRoot = LayerRoot(model);
  LayerBeginUpdate(model);
  const TLayerHandle root = LayerRoot(model);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(nameOf(root), "Default");
  std::set<TLayerHandle> fresh{root};
  // Forty new layers give the kernel ample occasion to hand out an old address again. The walk
  // after it adds the handles of the layers that were there before.
  for (int i = 0; i < 40; ++i) fresh.insert(create(("N" + std::to_string(i)).c_str(), 0xFF));
  for (TLayerHandle layer = LayerGetNext(root); layer; layer = LayerGetNext(layer)) fresh.insert(layer);
  EXPECT_FALSE(fresh.count(old));
  EXPECT_FALSE(fresh.count(oldRoot));

  TLayerData data;
  std::memset(&data, 0xAB, sizeof data);
  const TLayerData untouched = data;
  char foreign[64] = {};
  // The old layer, the old root and a pointer that never was a handle must all get the same
  // answers.
  for (TLayerHandle dead : {old, oldRoot, TLayerHandle{foreign}}) {
    EXPECT_EQ(LayerGetName(dead, nullptr), 0);
    // Zero is the answer to a refused handle and not the layer's colour, which is 0xFF.
    EXPECT_EQ(LayerGetColor(dead), 0u);
    EXPECT_FALSE(LayerGetVisible(dead));
    EXPECT_EQ(LayerGetParent(dead), nullptr);
    EXPECT_EQ(LayerGetNext(dead), nullptr);
    EXPECT_EQ(LayerGetID(dead), nullptr);
    LayerSetColor(dead, 0x00FF00);
    LayerSetName(dead, "X");
    LayerGetData(dead, &data);
    EXPECT_EQ(std::memcmp(&data, &untouched, sizeof data), 0);
    // The first pass creates K below the root, and the later passes find it there again.
    EXPECT_EQ(recordName(create("K", 0xFF, dead)), L"K") << "a dead parent stands for none";
  }
  // The buffer is still all zeros, so no setter wrote through the false handle.
  EXPECT_EQ(std::string(foreign, sizeof foreign), std::string(sizeof foreign, '\0'));
  // Layer A itself lives on and only its old handle died, so it has to be looked up by name to
  // check it.
  const TLayerHandle again = LayerFindByName(model, "A", nullptr, nullptr);
  EXPECT_EQ(LayerGetColor(again), 0xFFu) << "the dead handle changed nothing";
  EXPECT_EQ(nameOf(again), "A");
  LayerEndUpdate(model);
}

}  // namespace
