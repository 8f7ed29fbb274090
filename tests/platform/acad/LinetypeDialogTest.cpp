// The line-type dialog answers from the scripted input: a line type of the
// current drawing by name, the two by-entries only when offered, cancel.
#include <gtest/gtest.h>

#include <string>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/HostText.h"
#include "platform/acad/LinetypeDialog.h"

namespace {

using namespace acad;
using Kind = ScriptedInput::Kind;

// Queues scripted answers, calls the dialog on the document just made, and checks what comes back:
// the return value, the id, the name and the recorded arguments of the call. The table gets one
// more line type first, so a found id can be told from the host's own entries. The cases share one
// document and one input queue; clearing the queue at the start of each keeps leftovers of a
// failed case out of the next.
TEST(LinetypeDialog, ChoosesALinetypeOfTheCurrentDrawing) {
  AcApDocManager& manager = AcApDocManager::instance();
  AcApDocument* document = manager.newDocument();
  AcDbDatabase& db = *document->database();
  AcDbLinetypeTable* table = nullptr;
  ASSERT_EQ(acdbOpenObject(table, db.linetypeTableId(), kForWrite), eOk);
  auto* record = new AcDbLinetypeTableRecord;
  record->setName(L"[System]Strich");
  AcDbObjectId dashed;
  ASSERT_EQ(table->add(dashed, record), eOk);
  // The table has taken the record over in add, so it is closed here and not deleted.
  record->close();
  table->close();
  const AcDbObjectId continuous = detail::findRecord(db.linetypeTableId(), L"Continuous");
  const AcDbObjectId byLayer = detail::findRecord(db.linetypeTableId(), L"ByLayer");

  struct Case {
    const char* what;
    std::vector<ScriptedInput::Answer> answers;
    bool byEntries;
    bool chosen;
    AcDbObjectId id;
    const wchar_t* name;
  };
  const Case cases[] = {
      {"a name, without case", {{Kind::kValue, L"[system]strich"}}, false, true, dashed, L"[System]Strich"},
      {"a name the drawing lacks asks again",
       {{Kind::kValue, L"Fehlt"}, {Kind::kValue, L"continuous"}},
       false,
       true,
       continuous,
       L"Continuous"},
      {"ByLayer is not offered", {{Kind::kValue, L"ByLayer"}, {Kind::kCancel, L""}}, false, false, {}, nullptr},
      {"ByLayer when offered", {{Kind::kValue, L"BYLAYER"}}, true, true, byLayer, L"ByLayer"},
      {"cancel", {{Kind::kCancel, L""}}, false, false, {}, nullptr},
      {"no answer", {}, false, false, {}, nullptr},
      {"an empty answer", {{Kind::kNone, L""}}, false, false, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedInput::instance().clear();
    ScriptedInput::instance().prepend(c.answers);
    wchar_t* name = nullptr;
    // Starts as a real id, so a cancelled dialog passes only if it resets the id to null.
    AcDbObjectId id = dashed;
    EXPECT_EQ(acedLinetypeDialog(continuous, c.byEntries, name, id), c.chosen);
    EXPECT_EQ(id, c.id);
    // "-" stands for a null name on both sides, since a wstring cannot be built from null.
    EXPECT_EQ(name ? std::wstring(name) : L"-", c.name ? c.name : L"-");
    // The caller owns the returned name; this also runs with null after a cancel.
    acutDelString(name);
    EXPECT_EQ(acadLastLinetypeDialogCall().oldLinetype, continuous);
    EXPECT_EQ(acadLastLinetypeDialogCall().includeByBlockByLayer, c.byEntries);
    EXPECT_TRUE(ScriptedInput::instance().empty()) << "one choice takes the answers up to it";
  }
  manager.closeAll();
}

}  // namespace
