/*
 * Plays the line-type dialog from scripted input. Each call is noted in lastCall, which tests read
 * back, and then takes answers until one names a line type on offer or the input gives no value.
 */
#include "platform/acad/LinetypeDialog.h"

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostText.h"
#include "platform/acad/ResBuf.h"

namespace acad {

namespace {

LinetypeDialogCall lastCall;

}  // namespace

bool acedLinetypeDialog(AcDbObjectId oldLinetype, bool includeByBlockByLayer, wchar_t*& newName,
                        AcDbObjectId& newLinetype) {
  newName = nullptr;
  newLinetype = AcDbObjectId::kNull;
  // Noted before the document is looked for, so a call without a drawing counts too.
  lastCall.oldLinetype = oldLinetype;
  lastCall.includeByBlockByLayer = includeByBlockByLayer;
  ++lastCall.calls;
  AcApDocument* document = acDocManagerPtr()->curDocument();
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return false;
  // Answers are taken until one names an offered line type; the list offers
  // the records of the table, the two by-entries only when asked to.
  for (;;) {
    const ScriptedInput::Answer answer = ScriptedInput::instance().take();
    // The way out of the loop when no answer fits: refused names are used up one by one.
    if (answer.kind != ScriptedInput::Kind::kValue) return false;
    const bool byEntry =
        hostCompareNoCase(answer.text, L"ByLayer") == 0 || hostCompareNoCase(answer.text, L"ByBlock") == 0;
    if (byEntry && !includeByBlockByLayer) continue;
    const AcDbObjectId chosen = detail::findRecord(database->linetypeTableId(), answer.text);
    const auto* record = AcDbSymbolTableRecord::cast(detail::objectOf(chosen));
    if (!record) continue;
    newLinetype = chosen;
    // The name is in the table's spelling, not the answer's.
    return acutNewString(record->name().c_str(), newName);
  }
}

const LinetypeDialogCall& acadLastLinetypeDialogCall() { return lastCall; }

}  // namespace acad
