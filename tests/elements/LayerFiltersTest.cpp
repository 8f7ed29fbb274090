// Layer filters through the kernel: the two levels it reaches, creating and
// renaming with what the host refuses, and the tree as the host keeps it.
#include "elements/LayerFilters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dbopen/DataModelFixture.h"
#include "platform/acad/LayerFilters.h"

namespace {

using namespace acad;

// Creates, finds and renames layer filters in a drawing and compares the whole stored tree,
// written as one line of text, with the expected one. tree() fetches the filters from the host's
// manager anew, so it shows what was really stored and not what a call reported. The tables that
// change filters run in order on one drawing, each row starting from the tree the row before it
// left. Refusals by the host are scripted per manager call and stay in force until they are set
// back to eOk.
class LayerFilters : public qortest::DataModel {
 protected:
  // Runs even if an ASSERT ended the test early, so a scripted refusal never reaches the next
  // test.
  void TearDown() override {
    for (auto call : {LayerFilterCall::kGetFilters, LayerFilterCall::kSetFilters, LayerFilterCall::kSetName,
                      LayerFilterCall::kSetExpression, LayerFilterCall::kAddNested})
      acadScriptLayerFilterStatus(call, eOk);
    qortest::DataModel::TearDown();
  }

  // The stored tree below the root: name and expression per filter, a nested
  // one inside the brackets of its parent.
  std::wstring tree() {
    AcLyLayerFilter *root = nullptr, *current = nullptr;
    EXPECT_EQ(aclyGetLayerFilterManager(db)->getFilters(root, current), eOk);
    // getFilters hands the root over to the caller; deleting it frees the nested filters too.
    std::unique_ptr<AcLyLayerFilter> owner(root);
    return text(root);
  }
  // Calls itself for nested filters and leaves out the parent's own name, so the root never
  // appears. Siblings are separated by a space: a top filter Plan with the expression E and the
  // nested filters A and B gives "Plan=E[A B]".
  static std::wstring text(const AcLyLayerFilter* parent) {
    std::wstring result;
    for (const AcLyLayerFilter* filter : parent->getNestedFilters()) {
      if (!result.empty()) result += L" ";
      result += filter->name();
      // Without an expression the equals sign goes too, so the filter Tief prints as its bare
      // name.
      if (*filter->filterExpression()) result += std::wstring(L"=") + filter->filterExpression();
      if (!filter->getNestedFilters().isEmpty()) result += L"[" + text(filter) + L"]";
    }
    return result;
  }
  // A filter three levels down, which the kernel does not reach.
  void nestDeeper(const wchar_t* top, const wchar_t* middle, const wchar_t* name) {
    // Goes to the manager directly, because _LayerFilterCreate looks for a parent only among the
    // top filters.
    AcLyLayerFilterManager* manager = aclyGetLayerFilterManager(db);
    AcLyLayerFilter *root = nullptr, *current = nullptr;
    ASSERT_EQ(manager->getFilters(root, current), eOk);
    std::unique_ptr<AcLyLayerFilter> owner(root);
    AcLyLayerFilter* parent = nullptr;
    for (AcLyLayerFilter* filter : root->getNestedFilters())
      if (std::wstring(filter->name()) == top) parent = filter;
    ASSERT_TRUE(parent);
    // The range is taken from the top filter once, before the first pass, so assigning parent in
    // the body does not change what the loop runs over.
    for (AcLyLayerFilter* filter : parent->getNestedFilters())
      if (std::wstring(filter->name()) == middle) parent = filter;
    auto* deep = new AcLyLayerFilter;
    ASSERT_EQ(deep->setName(name), eOk);
    // From here on the new filter belongs to its parent and is freed with the root.
    ASSERT_EQ(parent->addNested(deep), eOk);
    // The changes so far were made to the fetched tree; only this call stores them in the drawing.
    ASSERT_EQ(manager->setFilters(root, current), eOk);
  }
};

TEST_F(LayerFilters, CreateAndFindOnTwoLevels) {
  ASSERT_TRUE(_LayerFilterCreate(db, L"Plan", L"NAME==\"P*\"", L""));
  ASSERT_TRUE(_LayerFilterCreate(db, L"Detail", L"COLOR==\"1\"", L"Plan"));
  ASSERT_TRUE(_LayerFilterCreate(db, L"Tief", L"", L"Detail"));  // no top filter is named so: a top filter
  // An unknown parent is no error: the call succeeds and the filter lands at the top.
  ASSERT_TRUE(_LayerFilterCreate(db, L"Leer", L"", L"Unbekannt"));
  nestDeeper(L"Plan", L"Detail", L"Ganz unten");
  EXPECT_EQ(tree(),
            L"All Used Layers Plan=NAME==\"P*\"[Detail=COLOR==\"1\"[Ganz unten]] Tief Leer");

  // The look-up is stricter about the parent than the creation. Asking for a filter below
  // "Unbekannt" gives false, though creating one there gave a top filter.
  const struct {
    const wchar_t *name, *parent;
    bool exists;
  } cases[] = {
      {L"Plan", L"", true},          {L"Tief", L"", true},
      {L"plan", L"", false},         // names match exactly
      {L"Detail", L"", false},       // not a top filter
      {L"Detail", L"Plan", true},    {L"Ganz unten", L"Plan", false},  // one level only
      {L"Ganz unten", L"Detail", false},                             // the parent is a top filter
      {L"Detail", L"Tief", false},   {L"Detail", L"Unbekannt", false},
      {L"All Used Layers", L"", true},  // the host's own filter is a top filter too
  };
  for (const auto& c : cases)
    EXPECT_EQ(_LayerFilterExist(db, c.name, c.parent), c.exists) << toUtf8(c.name) << " in " << toUtf8(c.parent);
  EXPECT_EQ(printed(), L"");
}

TEST_F(LayerFilters, CreateWithWhatTheHostRefuses) {
  ASSERT_TRUE(_LayerFilterCreate(db, L"Plan", L"", L""));
  // The tree after the second row holds "Offen", and the third row expects it still. That row also
  // shows that a name counts as taken regardless of case, "plan" beside "Plan", while
  // _LayerFilterExist tells the two apart; this refusal prints nothing.
  const struct {
    const char* what;
    const wchar_t *name, *expression;
    bool created;
    const wchar_t *message, *tree;
  } cases[] = {
      {"a name the host refuses adds nothing", L"A/B", L"", false,
       L"_LayerFilterCreate: error setting layerfilter name (A/B) (eInvalidInput)", L"All Used Layers Plan"},
      {"an expression it refuses is left out", L"Offen", L"NAME==\"(", true,
       L"_LayerFilterCreate: error setting layerfilter expression (Offen) (eInvalidInput)",
       L"All Used Layers Plan Offen"},
      {"a name taken among the parent's filters", L"plan", L"", false, L"", L"All Used Layers Plan Offen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CommandLine::instance().clearTranscript();
    EXPECT_EQ(_LayerFilterCreate(db, c.name, c.expression, L""), c.created);
    // A message is looked for within the printed text, but where none is expected the text must be
    // empty.
    if (*c.message) EXPECT_NE(printed().find(c.message), std::wstring::npos) << toUtf8(printed());
    else EXPECT_EQ(printed(), L"");
    EXPECT_EQ(tree(), c.tree);
  }

  CommandLine::instance().clearTranscript();
  // Fails the last step: the new filter is already in the fetched tree, but that tree is not
  // stored.
  acadScriptLayerFilterStatus(LayerFilterCall::kSetFilters, eFileAccessErr);
  EXPECT_FALSE(_LayerFilterCreate(db, L"Neu", L"", L""));
  EXPECT_NE(printed().find(L"_LayerFilterCreate: error setting layerfilters (Neu) (eFileAccessErr)"),
            std::wstring::npos);
  acadScriptLayerFilterStatus(LayerFilterCall::kSetFilters, eOk);
  // Without the filters none of the three functions can begin, so each returns false.
  acadScriptLayerFilterStatus(LayerFilterCall::kGetFilters, eFileAccessErr);
  EXPECT_FALSE(_LayerFilterCreate(db, L"Neu", L"", L""));
  EXPECT_FALSE(_LayerFilterExist(db, L"Plan", L""));
  EXPECT_FALSE(_LayerFilterRename(db, L"Plan", L"Lageplan", L"", L""));
  // Has to come before tree(), which calls getFilters itself.
  acadScriptLayerFilterStatus(LayerFilterCall::kGetFilters, eOk);
  // Neither attempt to create "Neu" has left a trace.
  EXPECT_EQ(tree(), L"All Used Layers Plan Offen");
  // Without a database each function returns false.
  EXPECT_FALSE(_LayerFilterExist(nullptr, L"Plan", L""));
  EXPECT_FALSE(_LayerFilterCreate(nullptr, L"Plan", L"", L""));
  EXPECT_FALSE(_LayerFilterRename(nullptr, L"Plan", L"Lageplan", L"", L""));
}

TEST_F(LayerFilters, Rename) {
  ASSERT_TRUE(_LayerFilterCreate(db, L"Plan", L"NAME==\"P*\"", L""));
  ASSERT_TRUE(_LayerFilterCreate(db, L"Detail", L"COLOR==\"1\"", L"Plan"));
  // Later rows use the names that earlier rows gave: "Lageplan" exists from the first row until
  // the sixth turns it back into "Plan", which is why the last row finds no such parent.
  const struct {
    const char* what;
    const wchar_t *oldName, *newName, *expression, *parent;
    // Tells about the name only. A refused name gives false and the expression is not touched; a
    // refused expression still gives true, as the new name is stored and the old expression stays.
    bool renamed;
    const wchar_t *message, *tree;
  } cases[] = {
      {"an empty expression keeps the expression", L"Plan", L"Lageplan", L"", L"", true, L"",
       L"All Used Layers Lageplan=NAME==\"P*\"[Detail=COLOR==\"1\"]"},
      {"the old name as new name changes only the expression", L"Lageplan", L"Lageplan", L"NAME==\"L*\"", L"",
       true, L"", L"All Used Layers Lageplan=NAME==\"L*\"[Detail=COLOR==\"1\"]"},
      {"a nested filter in its top filter", L"Detail", L"Einzelheit", L"", L"Lageplan", true, L"",
       L"All Used Layers Lageplan=NAME==\"L*\"[Einzelheit=COLOR==\"1\"]"},
      {"the host's own filter may not be renamed", L"All Used Layers", L"Benutzt", L"NAME==\"B*\"", L"", false, L"",
       L"All Used Layers Lageplan=NAME==\"L*\"[Einzelheit=COLOR==\"1\"]"},
      {"a refused name stores no expression either", L"Lageplan", L"A/B", L"NAME==\"A*\"", L"", false,
       L"_LayerFilterRename: error rename layerfilter (Lageplan) to (A/B) (eInvalidInput)",
       L"All Used Layers Lageplan=NAME==\"L*\"[Einzelheit=COLOR==\"1\"]"},
      {"a refused expression keeps the old one", L"Lageplan", L"Plan", L"NAME==\"(", L"", true,
       L"_LayerFilterRename: error change layerfilter expression (Plan) (eInvalidInput)",
       L"All Used Layers Plan=NAME==\"L*\"[Einzelheit=COLOR==\"1\"]"},
      {"a nested filter is not found at the top", L"Einzelheit", L"X", L"", L"", false, L"",
       L"All Used Layers Plan=NAME==\"L*\"[Einzelheit=COLOR==\"1\"]"},
      {"nor under a parent that is not there", L"Einzelheit", L"X", L"", L"Lageplan", false, L"",
       L"All Used Layers Plan=NAME==\"L*\"[Einzelheit=COLOR==\"1\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CommandLine::instance().clearTranscript();
    EXPECT_EQ(_LayerFilterRename(db, c.oldName, c.newName, c.expression, c.parent), c.renamed);
    if (*c.message) EXPECT_NE(printed().find(c.message), std::wstring::npos) << toUtf8(printed());
    else EXPECT_EQ(printed(), L"");
    EXPECT_EQ(tree(), c.tree);
  }

  CommandLine::instance().clearTranscript();
  acadScriptLayerFilterStatus(LayerFilterCall::kSetFilters, eFileAccessErr);
  EXPECT_FALSE(_LayerFilterRename(db, L"Plan", L"Lageplan", L"", L""));
  // The message carries the new name, although the stored filter keeps the old one.
  EXPECT_NE(printed().find(L"_LayerFilterRename: error setting layerfilters (Lageplan) (eFileAccessErr)"),
            std::wstring::npos);
  acadScriptLayerFilterStatus(LayerFilterCall::kSetFilters, eOk);
  // The rename was made in the fetched tree only, so the drawing still knows the filter as "Plan".
  EXPECT_TRUE(_LayerFilterExist(db, L"Plan", L""));
}

}  // namespace
