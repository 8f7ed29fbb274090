// The layer-table, filter and state exports on a module's model: the fixed
// answers of the layer tables, filters one level deep, and states under
// cleaned names with their list joined by line breaks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ObjectExportsFixture.h"

namespace {

// Covers three groups of calls that differ in how much they keep. The layer-table calls answer
// constants whatever model, table or layer is passed, so their tests look mainly at what happens
// to the output variables. Filters and states are stored: the tests create, rename or delete them
// and ask again under the old and the new name. An unknown model is refused by the filter and
// state calls, unlike by the table calls.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class LayerTableExports : public qortest::ObjectExports {
 protected:
  // Asks for the size first and then for the text, and hands the size back so that a test can
  // check it too. The size includes the terminating zero, and 0 means there is no list, shown as
  // "-".
  std::string stateList(int& size) {
    size = LayerStatusGetList(model, nullptr);
    if (size <= 0) return "-";
    std::string buffer(size, '?');
    LayerStatusGetList(model, buffer.data());
    return buffer.c_str();
  }
};

// Each getter writes a zero of its output's width over a filled output.
TEST_F(LayerTableExports, LayerTablesAnswerTheirFixedValues) {
  EXPECT_TRUE(LayerTablesGet(model, nullptr, nullptr, nullptr));
  EXPECT_EQ(LayerTableGetCurrent(model), 0);
  EXPECT_TRUE(LayerTableSetCurrent(model, 3));
  // The description is the exception among the outputs: the call returns length 0 and leaves the
  // buffer as it was.
  char descr[4] = "abc";
  EXPECT_EQ(LayerTableGetDescr(model, 0, descr), 0);
  EXPECT_STREQ(descr, "abc");
  EXPECT_EQ(LayerTableGetScale(model, 0), 1.0);

  using BoolGetter = bool (*)(ModelHandle, int, TLayerHandle, bool*);
  for (BoolGetter get : {LayerTableGetVisible, LayerTableGetActive, LayerTableGetGrayed, LayerTableGetReadOnly,
                         LayerTableGetScalable, LayerTableGetTresholdByLayer}) {
    // Starts as true, because the getter returns false in any case and only the changed variable
    // shows that it wrote.
    bool value = true;
    EXPECT_FALSE(get(model, 0, nullptr, &value));
    EXPECT_FALSE(value);
    EXPECT_FALSE(get(model, 0, nullptr, nullptr));
  }
  // Both start with every byte that counts filled, so a write narrower than the variable would
  // leave a value other than 0.
  std::int32_t order = -1;
  TColor color = 0xFFFFFF;
  EXPECT_FALSE(LayerTableGetOrder(model, 0, nullptr, &order));
  EXPECT_FALSE(LayerTableGetColor(model, 0, nullptr, &color));
  EXPECT_EQ(order, 0);
  EXPECT_EQ(color, 0u);
  using RealGetter = bool (*)(ModelHandle, int, TLayerHandle, double*);
  for (RealGetter get : {LayerTableGetLineWidth, LayerTableGetTreshold, LayerTableGetTresholdOff}) {
    double value = 7;
    EXPECT_FALSE(get(model, 0, nullptr, &value));
    EXPECT_EQ(value, 0.0);
  }
  // Any address that is not null will do, so that the null written by the getter shows.
  TObjectHandle lineStyle = &order;
  EXPECT_FALSE(LayerTableGetLineStyleID(model, 0, nullptr, &lineStyle));
  EXPECT_EQ(lineStyle, nullptr);
  // No drawing is asked: an unknown model gets the same answers.
  EXPECT_EQ(LayerTableGetScale(nullptr, 0), 1.0);
  EXPECT_TRUE(LayerTablesGet(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(LayerTableExports, FiltersOneLevelDeep) {
  EXPECT_FALSE(LayerFilterExist(model, "Plan", ""));
  ASSERT_TRUE(LayerFilterCreate(model, "Plan", "NAME==\"A*\"", ""));
  // Plan is the parent here, so Kanal is found only when Plan is named as its parent.
  ASSERT_TRUE(LayerFilterCreate(model, "Kanal", "NAME==\"K*\"", "Plan"));
  // The false cases cover a filter looked up outside its parent, a filter inside itself, a name in
  // the wrong case and a parent that does not exist.
  struct Case {
    const char *name, *parent;
    bool exists;
  } cases[] = {
      {"Plan", "", true},   {"Kanal", "", false},      {"Kanal", "Plan", true},
      {"Plan", "Plan", false}, {"plan", "", false},    {"Kanal", "Keiner", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayerFilterExist(model, c.name, c.parent), c.exists) << c.name << " in '" << c.parent << "'";

  // The last argument names the parent, as the filter to rename lies inside Plan.
  EXPECT_TRUE(LayerFilterRename(model, "Kanal", "Schacht", "", "Plan"));
  EXPECT_TRUE(LayerFilterExist(model, "Schacht", "Plan"));
  EXPECT_FALSE(LayerFilterExist(model, "Kanal", "Plan"));
  EXPECT_FALSE(LayerFilterRename(model, "Keiner", "X", "", ""));
  EXPECT_FALSE(LayerFilterExist(nullptr, "Plan", ""));
}

TEST_F(LayerTableExports, StatesAreKeptUnderCleanedNamesAndListedJoined) {
  int size = 0;
  EXPECT_EQ(stateList(size), "-");
  EXPECT_EQ(size, 0) << "a drawing without states";

  ASSERT_TRUE(LayerStatusSave(model, "a/b:c"));
  // The name asked for is cleaned like the stored one, with "/" turned into "-" and ":" into ".".
  // So "a/b:c" and "a-b.c" name the same state, and deleting accepts the raw spelling too.
  EXPECT_TRUE(LayerStatusExist(model, "a/b:c"));
  EXPECT_TRUE(LayerStatusExist(model, "a-b.c"));
  EXPECT_EQ(stateList(size), "a-b.c");
  EXPECT_EQ(size, 6);
  EXPECT_TRUE(LayerStatusDelete(model, "a/b:c"));
  EXPECT_FALSE(LayerStatusExist(model, "a-b.c"));

  ASSERT_TRUE(LayerStatusSave(model, "A"));
  ASSERT_TRUE(LayerStatusSave(model, "X"));
  ASSERT_TRUE(LayerStatusRename(model, "X", "B"));
  // A, carriage return, line feed, B and the terminating zero make 5. No line break follows the
  // last name.
  EXPECT_EQ(LayerStatusGetList(model, nullptr), 5);
  char buffer[5];
  std::memset(buffer, '?', sizeof buffer);
  EXPECT_EQ(LayerStatusGetList(model, buffer), 5);
  // Compared with an explicit length, since a plain C string comparison would stop before the
  // terminating zero.
  EXPECT_EQ(std::string(buffer, 5), std::string("A\r\nB\0", 5));
  EXPECT_TRUE(LayerStatusRestore(model, "A"));
  EXPECT_FALSE(LayerStatusRestore(model, "Keiner"));
  EXPECT_FALSE(LayerStatusSave(nullptr, "A"));
}

}  // namespace
