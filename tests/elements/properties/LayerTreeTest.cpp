// The layer tree on one small drawing: the order of children after a scan,
// parents found by name or not at all, renaming with the children following,
// a refused rename that leaves tree and drawing as they were, reparenting,
// creation and deletion, and the update brackets.
#include "elements/AcadOpenLayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/Models.h"
#include "datamodel/ObjectOwner.h"
#include "elements/LayerProperties.h"
#include "platform/acad/HostServices.h"
#include "elements/properties/PropertiesFixture.h"

namespace {

using namespace acad;

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Table order "0", A, [A]-B, C, [[A]-B]-C, [Q]-B, X|A, and the hidden H.
class LayerTree : public qortest::Properties {
 protected:
  void SetUp() override {
    Properties::SetUp();
    a = addLayer(L"A");
    ab = addLayer(L"[A]-B");
    c = addLayer(L"C");
    abc = addLayer(L"[[A]-B]-C");
    qb = addLayer(L"[Q]-B");
    xa = addLayer(L"X|A");
    h = addLayer(L"H", true);
    DisplayRecord::clear();
  }

  TAcadOpenLayer* layer(AcDbObjectId id) { return _LayerGetById(document, id); }

  std::vector<std::wstring> childNames(TAcadOpenLayer* parent) {
    std::vector<std::wstring> names;
    for (TAcadOpenLayer* child = parent->GetFirstChild(); child; child = child->GetNextChild())
      names.push_back(static_cast<const std::wstring&>(child->GetNameComplete()));
    return names;
  }

  AcDbObjectId a, ab, c, abc, qb, xa, h;
};

using Names = std::vector<std::wstring>;

TEST_F(LayerTree, ScanOrdersVisibleChildrenLastFirstAndHiddenOnesLast) {
  TAcadOpenLayer* root = _LayerRoot(document);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->IsRoot());
  EXPECT_EQ(root->GetNameComplete(), L"Default");
  EXPECT_EQ(root->GetParent(), nullptr);
  EXPECT_EQ(childNames(root), (Names{L"X|A", L"[Q]-B", L"C", L"A", L"0", L"H"}));
  EXPECT_EQ(childNames(layer(a)), (Names{L"[A]-B"}));
  EXPECT_EQ(childNames(layer(ab)), (Names{L"[[A]-B]-C"}));
  EXPECT_EQ(layer(ab)->GetParent(), layer(a));
  // One object per record; parents stand before their children.
  EXPECT_EQ(list->GetCount(), 9);
  for (int i = 0; i < list->GetCount(); ++i) {
    TAcadOpenLayer* parent = list->GetAt(i)->GetParent();
    for (int j = i; parent && j < list->GetCount(); ++j) EXPECT_NE(list->GetAt(j), parent) << i;
  }
}

TEST_F(LayerTree, DisplayNamesAndXrefLayers) {
  EXPECT_EQ(layer(qb)->GetParent(), _LayerRoot(document));  // no layer Q
  EXPECT_EQ(layer(qb)->GetName(), L"[Q]-B");
  EXPECT_EQ(layer(ab)->GetName(), L"B");
  EXPECT_EQ(layer(abc)->GetName(), L"C");
  EXPECT_EQ(layer(xa)->GetName(), L"X|A");
  EXPECT_EQ(layer(xa)->GetNameWithoutXref(), L"A");
  EXPECT_TRUE(layer(xa)->IsXrefLayer());
  EXPECT_FALSE(layer(a)->IsXrefLayer());
  EXPECT_FALSE(_LayerRoot(document)->IsXrefLayer());
  EXPECT_EQ(_LayerFindByName(document, L"X|A", nullptr, false), layer(xa));
  EXPECT_EQ(_LayerFindByName(document, L"B", layer(a), false), layer(ab));
  EXPECT_EQ(_LayerFindByName(document, L"C", layer(a), false), nullptr);
  EXPECT_EQ(_LayerFindByName(document, L"C", layer(a), true), layer(abc));  // found under [A]-B
  EXPECT_EQ(_LayerFindByName(document, L"Z", _LayerRoot(document), true), nullptr);
}

TEST_F(LayerTree, RenamingCarriesTheChildrenButNeverAnXrefLayer) {
  layer(a)->SetName(L"Z");
  EXPECT_EQ(recordName(a), L"Z");
  EXPECT_EQ(recordName(ab), L"[Z]-B");
  EXPECT_EQ(recordName(abc), L"[[Z]-B]-C");
  EXPECT_EQ(layer(abc)->GetNameComplete(), L"[[Z]-B]-C");
  layer(ab)->SetName(L"b/c");  // made valid within the same parent
  EXPECT_EQ(recordName(ab), L"[Z]-b-c");
  EXPECT_EQ(recordName(abc), L"[[Z]-b-c]-C");
  layer(xa)->SetName(L"Y");
  EXPECT_EQ(recordName(xa), L"X|A");
  EXPECT_EQ(printed(), L"");
}

// The drawing refuses the name (another record has it): the tree keeps the
// name the record still has, and the children keep theirs.
TEST_F(LayerTree, ARefusedRenameChangesNeitherTheCacheNorTheChildren) {
  ASSERT_TRUE(_LayerBeginUpdate(document));  // names are served from the cache here
  TAcadOpenLayer* layerA = layer(a);
  EXPECT_EQ(layerA->GetNameComplete(), L"A");
  EXPECT_FALSE(layerA->SetNameComplete(L"C"));
  EXPECT_NE(printed().find(L"TAcadOpenLayer::SetNameComplete: error setting layer name (C) (eDuplicateKey)"),
            std::wstring::npos)
      << printed();
  EXPECT_EQ(layerA->GetNameComplete(), L"A");
  layerA->SetName(L"C");
  EXPECT_EQ(recordName(a), L"A");
  EXPECT_EQ(recordName(ab), L"[A]-B");
  EXPECT_EQ(layer(ab)->GetNameComplete(), L"[A]-B");
  layer(ab)->SetParent(layer(c));
  EXPECT_EQ(recordName(ab), L"[C]-B");  // a rename that works still does
  layer(qb)->SetParent(layer(c));       // "[C]-B" is taken now
  EXPECT_EQ(recordName(qb), L"[Q]-B");
  EXPECT_EQ(layer(qb)->GetParent(), _LayerRoot(document));
  _LayerEndUpdate(document);
}

TEST_F(LayerTree, ReparentingAndBack) {
  TAcadOpenLayer* b = layer(ab);
  b->SetParent(layer(c));
  EXPECT_EQ(recordName(ab), L"[C]-B");
  EXPECT_EQ(recordName(abc), L"[[C]-B]-C");
  EXPECT_EQ(childNames(layer(a)), Names{});
  EXPECT_EQ(childNames(layer(c)), (Names{L"[C]-B"}));
  EXPECT_EQ(b->GetParent(), layer(c));
  b->SetParent(nullptr);
  EXPECT_EQ(recordName(ab), L"B");
  EXPECT_EQ(recordName(abc), L"[B]-C");
  EXPECT_EQ(b->GetParent(), _LayerRoot(document));
  EXPECT_EQ(childNames(layer(c)), Names{});
  b->SetParent(layer(a));
  EXPECT_EQ(recordName(ab), L"[A]-B");
  EXPECT_EQ(recordName(abc), L"[[A]-B]-C");
  EXPECT_EQ(childNames(layer(a)), (Names{L"[A]-B"}));
}

TEST_F(LayerTree, CreatingUnderAParent) {
  TLayerData data{};
  data.Visible = true;
  data.Parent = layer(a);
  data.Color = 0x0000FF;
  data.Order = 4;
  data.LineWidth = 0.5;
  const AcDbObjectId dashed = addLinetype(L"STRICH");
  data.LineStyle = _LineStyleHandleGet(document, dashed, true);
  TAcadOpenLayer* made = _LayerCreateIndirect(document, 0, L"a/b", data);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetNameComplete(), L"[A]-a-b");
  EXPECT_EQ(made->GetParent(), layer(a));
  EXPECT_EQ(made->GetName(), L"a-b");
  EXPECT_EQ(_LayerCreateIndirect(document, 0, L"a/b", data), made);
  EXPECT_FALSE(_LayerGetHidden(db, made->GetId()));
  EXPECT_EQ(_LayerGetColor(db, made->GetId()), 0x0000FFu);
  EXPECT_EQ(_LayerGetOrder(db, made->GetId()), 4);
  EXPECT_EQ(_LayerGetLineWidth(db, made->GetId()), 0.5);
  EXPECT_TRUE(_LayerIsVisible(db, made->GetId()));
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, made->GetId()), 0);
  TLayerData read;
  std::memset(&read, 0xAB, sizeof read);
  ASSERT_TRUE(_LayerGetData(made, read));
  EXPECT_TRUE(read.Visible && read.Pickable);
  EXPECT_FALSE(read.Grayed || read.ReadOnly || read.Scaleable);
  EXPECT_EQ(read.Reserved[0] | read.Reserved[1] | read.Reserved[2], 0);
  EXPECT_EQ(read.Color, 0x0000FFu);
  EXPECT_EQ(read.Order, 4);
  EXPECT_EQ(read.LineWidth, 0.5);
  EXPECT_EQ(read.LineStyle, data.LineStyle);
  EXPECT_EQ(read.Parent, layer(a));
  EXPECT_FALSE(_LayerGetData(nullptr, read));

  // For a module: hidden in the host's layer manager, owned by it. A parent
  // that is no live layer object stands for none.
  int madeUp = 0;
  data.Parent = &madeUp;
  data.Visible = false;
  data.LineStyle = nullptr;
  TAcadOpenLayer* modules = _LayerCreateIndirect(document, 4, L"Kanal", data);
  ASSERT_NE(modules, nullptr);
  EXPECT_EQ(modules->GetNameComplete(), L"Kanal");
  EXPECT_TRUE(_LayerGetHidden(db, modules->GetId()));
  EXPECT_FALSE(_LayerIsVisible(db, modules->GetId()));
  EXPECT_FALSE(_LayerGetVisible(db, modules->GetId()));
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, modules->GetId()), 4);
  AcDbObjectId linetype;
  EXPECT_EQ(_LayerGetLineStyle(linetype, db, modules->GetId()), _GetContinuousLinetypeId(db));
  EXPECT_EQ(printed(), L"");
}

TEST_F(LayerTree, DeletingOnlyWhatIsNotInUse) {
  TAcadOpenLayer* b = layer(ab);
  EXPECT_EQ(b->GetParent(), layer(a));
  auto* line = new AcDbLine({0, 0, 0}, {2, 0, 0});
  line->setDatabaseDefaults(db);
  const AcDbObjectId onC = addEntity(line);
  {
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, onC, kForWrite), eOk);
    entity->setLayer(c);
    entity->close();
  }
  _LayerSetEntriesData(db);
  EXPECT_TRUE(_LayerHasEntries(db, c));
  EXPECT_FALSE(_LayerHasEntries(db, a));
  EXPECT_FALSE(_LayerDelete(document, c));
  EXPECT_FALSE(c.isErased());

  AcDbObjectId id = a;
  EXPECT_TRUE(list->DeleteLayer(id));
  EXPECT_TRUE(id.isNull());
  EXPECT_TRUE(a.isErased());
  // The child lost its parent object and finds none by name now.
  EXPECT_EQ(b->GetParent(), _LayerRoot(document));
  EXPECT_EQ(printed(), L"");
}

TEST_F(LayerTree, OnlyTheOutermostBracketClearsAndApplies) {
  TAcadOpenLayer* before = layer(a);
  EXPECT_EQ(list->Find(before), before);
  EXPECT_TRUE(_LayerBeginUpdate(document));
  EXPECT_EQ(list->Find(before), nullptr);  // every object went
  EXPECT_FALSE(_LayerBeginUpdate(document));
  _LayerSetColor(db, a, 0x00FF00);
  EXPECT_TRUE(_LayerChangesPending());
  EXPECT_FALSE(_LayerEndUpdate(document));
  EXPECT_EQ(DisplayRecord::layerChangesApplied(), 0);
  EXPECT_TRUE(_LayerEndUpdate(document));
  EXPECT_EQ(DisplayRecord::layerChangesApplied(), 1);
  EXPECT_FALSE(_LayerChangesPending());

  // Without a bracket the end still applies what is pending.
  _LayerSetColor(db, a, 0x0000FF);
  EXPECT_TRUE(_LayerEndUpdate(document));
  EXPECT_EQ(DisplayRecord::layerChangesApplied(), 2);

  // A refusal is reported and keeps the changes pending.
  acadScriptLayerChangesStatus(eNotApplicable);
  _LayerSetColor(db, a, 0x00FF00);
  EXPECT_TRUE(_LayerEndUpdate(document));
  acadScriptLayerChangesStatus(eOk);
  EXPECT_TRUE(_LayerChangesPending());
  EXPECT_NE(printed().find(L"TAcadOpenLayerList::EndUpdate: error applying layer changes (eNotApplicable)"),
            std::wstring::npos);
  // A begin clears the flag.
  _LayerBeginUpdate(document);
  EXPECT_FALSE(_LayerChangesPending());
  _LayerEndUpdate(document);

  // A layer shown again regenerates the display at the bracket's end, once;
  // one hidden only updates it.
  DisplayRecord::clear();
  _LayerBeginUpdate(document);
  _LayerSetVisible(db, c, false);
  EXPECT_FALSE(list->GetRegen());
  _LayerSetVisible(db, c, true);
  EXPECT_TRUE(list->GetRegen());
  _LayerEndUpdate(document);
  EXPECT_FALSE(list->GetRegen());
  EXPECT_EQ(DisplayRecord::regens(), 1);
  _LayerBeginUpdate(document);
  _LayerSetVisible(db, c, false);
  _LayerEndUpdate(document);
  EXPECT_EQ(DisplayRecord::regens(), 1);
  EXPECT_EQ(DisplayRecord::updates(), 2);
}

TEST_F(LayerTree, FlatIterationAndTheChildrenFromTheTable) {
  std::vector<std::wstring> names;
  for (TAcadOpenLayer* at = _LayerGetNext(_LayerRoot(document)); at; at = _LayerGetNext(at))
    names.push_back(static_cast<const std::wstring&>(at->GetNameComplete()));
  EXPECT_EQ(names, (Names{L"0", L"A", L"[A]-B", L"C", L"[[A]-B]-C", L"[Q]-B", L"X|A", L"H"}));
  EXPECT_EQ(_LayerGetNext(nullptr), nullptr);

  TAcadOpenLayer* layerA = layer(a);
  _LayerGetChilds(layerA);
  EXPECT_EQ(layerA->GetChildCount(), 1);  // [[A]-B]-C does not begin with "[A]-"

  // Every name begins with the root's prefix, but a layer with a parent
  // stands in that parent's children only: deleting it leaves no pointer
  // behind in the root's.
  TAcadOpenLayer* root = _LayerRoot(document);
  _LayerGetChilds(root);
  EXPECT_EQ(childNames(root), (Names{L"X|A", L"[Q]-B", L"C", L"A", L"0", L"H"}));
  _LayerSetEntriesData(db);
  EXPECT_TRUE(_LayerDelete(document, abc));
  EXPECT_EQ(childNames(layer(ab)), Names{});
  EXPECT_EQ(childNames(root).size(), 6u);
}

}  // namespace
