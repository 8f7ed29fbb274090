// The line-style exports on a module's model: creating and finding by
// category and name, names read back, counting the built-ins, one handle per
// line type, the definition list turned into dashes, the host's dialog with
// scripted answers, and handles the kernel did not give out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectExportsFixture.h"
#include "platform/acad/Editor.h"
#include "platform/acad/LinetypeDialog.h"

namespace {

using namespace acad;

// The initialiser runs during static initialisation, so the environment is registered before
// RUN_ALL_TESTS starts, as GoogleTest requires. GoogleTest takes ownership and deletes the object;
// the variable is there to make the call happen.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// A copy of what the tests compare, so that no record has to stay open while they do. The defaults
// are also the answer of patternOf when the record cannot be opened: no name, length 0, no dashes.
struct Pattern {
  std::wstring name;
  double patternLength = 0;
  std::vector<double> dashes;
};

// Goes from the handle to its id with LineStyleGetID and opens the record behind it for reading. A
// failed open is not reported here; it shows as an empty Pattern in the caller's comparison. The
// record is closed before returning, since one left open for reading would stand in the way of a
// later open for writing, such as a change of the same line type.
Pattern patternOf(TLineStyleHandle handle) {
  Pattern pattern;
  AcDbLinetypeTableRecord* record = nullptr;
  if (acdbOpenObject(record, _HandleObjectId(LineStyleGetID(handle)), kForRead) != eOk) return pattern;
  pattern.name = record->name();
  pattern.patternLength = record->patternLength();
  // A positive length is a drawn dash and a negative one a gap, so 5 drawn and 5 left out arrive
  // as {5, -5}.
  for (int i = 0; i < record->numDashes(); ++i) pattern.dashes.push_back(record->dashLengthAt(i));
  record->close();
  return pattern;
}

// Calls the getter twice: with a null buffer for the size, then with a buffer of that size. The
// size goes back to the caller because the tests check it as well. "-" marks a getter that
// reported no size, which keeps it apart from an empty text of size 1.
std::string text(int (*get)(TLineStyleHandle, char*), TLineStyleHandle handle, int& size) {
  size = get(handle, nullptr);
  if (size <= 0) return "-";
  std::string buffer(size, '?');
  get(handle, buffer.data());
  // The size counts the terminator, so "b" has size 2. Going through c_str() cuts the text there;
  // the whole buffer would carry an extra zero character and compare unequal.
  return buffer.c_str();
}

// Adds one definition list to the model of the base fixture. GoogleTest builds a new fixture for
// each test, so the entries one test adds do not reach the next.
class LineStyleExports : public qortest::ObjectExports {
 protected:
  // Adds a segment on the x axis from x1 to x2; the five optional arguments stay null.
  bool addLine(double x1, double x2) {
    const TCADVec2 start{x1, 0}, end{x2, 0};
    return LineStyleDefListAddLine(list, nullptr, nullptr, nullptr, nullptr, nullptr, &start, &end);
  }
  // The list is freed first, while what the base fixture set up still stands; the base's own
  // TearDown comes last.
  void TearDown() override {
    LineStyleDefListFree(&list);
    qortest::ObjectExports::TearDown();
  }
  // Made while the fixture is constructed, which is before SetUp runs.
  TLineStyleDefList list = LineStyleDefListCreate();
};

TEST_F(LineStyleExports, NamesAreComposedOfCategoryAndNameAndSplitBack) {
  struct Case {
    // The record column is the name expected in the drawing's table. The readBack column is the
    // category the export returns, which differs from the given one where that is empty: "" comes
    // back as "System".
    const char *kategorie, *name, *record, *readBack;
  } cases[] = {
      {"A", "b", "[A]b", "A"},
      // A plain name belongs to the built-ins' category.
      {"", "Grenze", "Grenze", "System"},
      {"Kanal", "Haltung", "[Kanal]Haltung", "Kanal"},
  };
  for (const Case& c : cases) {
    const TLineStyleHandle made = LineStyleCreate(model, c.kategorie, c.name);
    ASSERT_NE(made, nullptr) << c.record;
    EXPECT_EQ(patternOf(made).name, qorString(c.record).GetWide());
    // Creating is also a lookup: a second call with the same category and name returns the first
    // handle and makes no second line type.
    EXPECT_EQ(LineStyleCreate(model, c.kategorie, c.name), made) << "the existing one";
    int size = 0;
    EXPECT_EQ(text(LineStyleGetName, made, size), c.name);
    // One more than the characters for the terminator: "Haltung" has 7, so the size is 8.
    EXPECT_EQ(size, static_cast<int>(std::string(c.name).size()) + 1);
    EXPECT_EQ(text(LineStyleGetKategorie, made, size), c.readBack);
    EXPECT_EQ(size, static_cast<int>(std::string(c.readBack).size()) + 1);
  }
  // A category alone is not enough: without a name, or without a model, there is no handle.
  EXPECT_EQ(LineStyleCreate(model, "A", ""), nullptr);
  EXPECT_EQ(LineStyleCreate(model, "A", nullptr), nullptr);
  EXPECT_EQ(LineStyleCreate(nullptr, "A", "b"), nullptr);
}

TEST_F(LineStyleExports, FindingABuiltInMakesItAndClearsTheInteger) {
  // Set to a value other than 0 before each call, so that the 0 afterwards proves the export wrote
  // it.
  int reserved = 7;
  const TLineStyleHandle solid = LineStyleFindByName(model, "System", "durchgezogen", &reserved);
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(reserved, 0);
  // A built-in's record carries its category as a prefix, unlike a plain name created with an
  // empty category, although both read back as "System".
  EXPECT_EQ(patternOf(solid).name, L"[System]durchgezogen");
  EXPECT_EQ(LineStyleFindByName(model, "System", "durchgezogen", nullptr), solid) << "a null integer is not written";
  reserved = 7;
  // The integer is cleared even when nothing is found, and below even when there is no model.
  EXPECT_EQ(LineStyleFindByName(model, "Keine", "solche", &reserved), nullptr);
  EXPECT_EQ(reserved, 0);
  reserved = 7;
  EXPECT_EQ(LineStyleFindByName(nullptr, "System", "durchgezogen", &reserved), nullptr);
  EXPECT_EQ(reserved, 0);
}

TEST_F(LineStyleExports, CountingMakesTheSevenBuiltInsAndGetWalksTheTable) {
  // Counting comes first because it puts the built-ins into the table; the loop then walks indices
  // 0 to count - 1.
  const int count = LineStyleCount(model);
  const char* const builtIns[] = {"durchgezogen", "gepunktet", "gestrichelt", "langer Strich",
                                  "langer Strich Strich Strich", "Strich Punkt", "Strich Punkt Punkt"};
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    const TLineStyleHandle handle = LineStyleGet(model, i);
    ASSERT_NE(handle, nullptr) << i;
    EXPECT_EQ(LineStyleGet(model, i), handle) << "one handle per line type";
    int size = 0;
    // The table may hold line types of other categories, so names are collected for "System" alone
    // and the check below asks for presence, not for order or number.
    if (text(LineStyleGetKategorie, handle, size) == "System") names.push_back(text(LineStyleGetName, handle, size));
  }
  for (const char* name : builtIns) EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  // The index count is one past the last entry.
  EXPECT_EQ(LineStyleGet(model, count), nullptr);
  EXPECT_EQ(LineStyleGet(model, -1), nullptr);
  // A second count finds the built-ins in place and adds nothing.
  EXPECT_EQ(LineStyleCount(model), count);
}

TEST_F(LineStyleExports, OneHandlePerLineTypeAndIdsBack) {
  const TLineStyleHandle made = LineStyleCreate(model, "A", "b");
  // Id and handle convert both ways: the id taken from the handle leads LineStyleByID back to the
  // same handle, and null gives null in either direction.
  const TObjectHandle id = LineStyleGetID(made);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(LineStyleByID(model, id), made);
  EXPECT_EQ(LineStyleByID(model, id), LineStyleByID(model, id));
  EXPECT_EQ(LineStyleByID(model, nullptr), nullptr);
  EXPECT_EQ(LineStyleGetID(nullptr), nullptr);
}

// A handle that is not the kernel's reaches no drawing: every export that
// takes one answers its failure value and opens nothing.
TEST_F(LineStyleExports, UnknownHandlesTouchNoDrawing) {
  // Zeroed memory of the test's own, whose address serves as the unknown handle. Anything written
  // through it would show in the comparison of all 64 bytes at the end.
  char foreign[64] = {};
  const TLineStyleHandle unknown = foreign;
  // The list gets a segment that would make a valid dash at length 10, so the false from
  // LineStyleSetDefList below comes from the handle and not from an empty list.
  ASSERT_TRUE(addLine(0, 5));
  // Prefilled, so that a getter writing even a terminator on failure would be noticed.
  char buffer[8] = "keep";
  for (TLineStyleHandle handle : {TLineStyleHandle{nullptr}, unknown}) {
    EXPECT_EQ(LineStyleGetName(handle, buffer), 0);
    EXPECT_EQ(LineStyleGetKategorie(handle, buffer), 0);
    EXPECT_EQ(LineStyleGetID(handle), nullptr);
    EXPECT_FALSE(LineStyleSetDefList(handle, list, 10, false, false, false));
  }
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(std::string(foreign, sizeof foreign), std::string(sizeof foreign, '\0'));
}

TEST_F(LineStyleExports, TheDefinitionListBecomesTheDashes) {
  const TLineStyleHandle handle = LineStyleCreate(model, "Test", "Strich");
  // Drawn from 0 to 5 of a pattern length of 10: the dash is 5 and the remaining 5 become the gap,
  // hence {5, -5}.
  ASSERT_TRUE(addLine(0, 5));
  EXPECT_TRUE(LineStyleSetDefList(handle, list, 10, true, false, true));
  Pattern pattern = patternOf(handle);
  EXPECT_EQ(pattern.patternLength, 10);
  EXPECT_EQ(pattern.dashes, (std::vector<double>{5, -5}));
  EXPECT_EQ(list->Count, 1) << "the list is only read";

  // One segment: success, and the line type keeps its pattern.
  LineStyleDefListClear(list);
  // The segment fills the whole length from 0 to 10, so there is no gap to make a dash pattern
  // with.
  ASSERT_TRUE(addLine(0, 10));
  EXPECT_TRUE(LineStyleSetDefList(handle, list, 10, false, false, false));
  pattern = patternOf(handle);
  EXPECT_EQ(pattern.dashes, (std::vector<double>{5, -5}));

  // Nothing that draws: no segment, false.
  LineStyleDefListClear(list);
  ASSERT_TRUE(LineStyleDefListAddPolyline(list));
  EXPECT_FALSE(LineStyleSetDefList(handle, list, 0, false, false, false));
  // A missing list fails like one without segments.
  EXPECT_FALSE(LineStyleSetDefList(handle, nullptr, 10, false, false, false));
}

TEST_F(LineStyleExports, GetDefListAnswersItsFixedValues) {
  ASSERT_TRUE(addLine(0, 5));
  double length = 0;
  // The flags start true and the length at 0, so the values checked below must have been written
  // by the export.
  bool flags[3] = {true, true, true};
  EXPECT_TRUE(LineStyleGetDefList(LineStyleCreate(model, "A", "b"), list, &length, &flags[0], &flags[1], &flags[2]));
  EXPECT_EQ(length, 1.0);
  EXPECT_FALSE(flags[0] || flags[1] || flags[2]);
  EXPECT_EQ(list->Count, 1);
  // Handle, list and result pointers may all be null; the answer is still true.
  EXPECT_TRUE(LineStyleGetDefList(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

  // The setters answer true, yet the getters go on answering false. A true here says nothing about
  // a stored value.
  EXPECT_TRUE(LineStyleSetOptimized(model, true));
  EXPECT_FALSE(LineStyleGetOptimized(model));
  EXPECT_TRUE(LineStyleSetLineWidthISMM(model, true));
  EXPECT_FALSE(LineStyleGetLineWidthISMM(model));
}

TEST_F(LineStyleExports, TheDialogsChoiceOrThePreselectionComesBack) {
  // Finding the built-ins makes them, so both exist in the drawing before the dialog is asked.
  const TLineStyleHandle dashed = LineStyleFindByName(model, "System", "gestrichelt", nullptr);
  const TLineStyleHandle dotted = LineStyleFindByName(model, "System", "Strich Punkt", nullptr);
  TLineStyleHandle chosen = dashed;
  // The answer has to be queued before LineStyleSelect, which runs the scripted dialog within the
  // call.
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"[System]Strich Punkt");
  EXPECT_EQ(LineStyleSelect(model, &chosen), 1);
  EXPECT_EQ(chosen, dotted);
  // The dialog was opened on the preselected line type, passed on as its object id.
  EXPECT_EQ(acadLastLinetypeDialogCall().oldLinetype, _HandleObjectId(LineStyleGetID(dashed)));

  chosen = dashed;
  ScriptedInput::instance().push(ScriptedInput::Kind::kCancel);
  EXPECT_EQ(LineStyleSelect(model, &chosen), 0);
  EXPECT_EQ(chosen, dashed) << "the preselection stays";

  // Without a preselection the drawing's current line type is the answer.
  chosen = nullptr;
  ScriptedInput::instance().push(ScriptedInput::Kind::kCancel);
  EXPECT_EQ(LineStyleSelect(model, &chosen), 0);
  // The expected handle is built from the database's current line type: its id is turned into an
  // object handle and then looked up in the model.
  EXPECT_EQ(chosen, LineStyleByID(model, _ObjectIdHandle(db->celtype())));
  EXPECT_NE(chosen, nullptr);

  // With nowhere to put the choice the call answers 0; no scripted answer is queued for it.
  EXPECT_EQ(LineStyleSelect(model, nullptr), 0);
}

// The dialog shows the current drawing; a model of another drawing gets its
// choice back by category and name.
TEST_F(LineStyleExports, TheChoiceInTheCurrentDrawingIsCarriedOver) {
  AcApDocument* other = acDocManagerPtr()->newDocument();
  ASSERT_NE(other, nullptr);
  // From here on the current drawing is the new one, while model still belongs to the first.
  // LineStyleSelect has to bridge the two.
  ASSERT_EQ(acDocManagerPtr()->activateDocument(other), eOk);
  ASSERT_EQ(acDocManagerPtr()->curDocument(), other);
  const TLineStyleHandle mine = LineStyleCreate(model, "Kanal", "Haltung");
  const TLineStyleHandle trench = LineStyleCreate(model, "Kanal", "Graben");
  const ModelHandle otherModel = _ModelFind(other, kModule, true);
  // The scripted choice must exist in the current drawing too. "Haltung" is deliberately made in
  // the first drawing alone.
  const TLineStyleHandle trenchThere = LineStyleCreate(otherModel, "Kanal", "Graben");
  ASSERT_TRUE(mine && trench && trenchThere);
  // The same category and name in two drawings are two line types with two handles, so the check
  // of the choice can tell which one came back.
  ASSERT_NE(trench, trenchThere);
  TLineStyleHandle chosen = mine;
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"[Kanal]Graben");
  EXPECT_EQ(LineStyleSelect(model, &chosen), 1);
  EXPECT_EQ(chosen, trench) << "the model's own line type of that category and name";
  // The preselection was brought into the current drawing for the dialog.
  const AcDbObjectId shown = acadLastLinetypeDialogCall().oldLinetype;
  // An id belongs to one database, so the dialog cannot have been given the first drawing's id of
  // "Haltung".
  EXPECT_EQ(shown.database(), other->database());
  EXPECT_EQ(LineStyleByID(otherModel, _ObjectIdHandle(shown)), LineStyleFindByName(otherModel, "Kanal", "Haltung", nullptr));
}

}  // namespace
