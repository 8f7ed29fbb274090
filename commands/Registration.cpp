#include "commands/Registration.h"

#include "shell/DocData.h"
#include "shell/DocParts.h"
#include "commands/ContextMenus.h"

namespace {

// No context menu may keep serving the document once its data is gone.
void documentDataToBeDeleted(CDocData* data) { _ContextMenusDocumentDeleted(data->GetDocument()); }

}  // namespace

void _RegisterCommands() { _AddDocDataListener(TDocDataListener{documentDataToBeDeleted, nullptr}); }
