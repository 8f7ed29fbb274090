#include "modulehost/ItemList.h"

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/Models.h"
#include "modulehost/ModulInstance.h"

TMenuHandle _MenuItemAdd(ModelHandle owner, const qorString& caption, const qorString& text, std::int32_t value,
                         std::int16_t flags, TCommandHandle command, TMenuHandle parent) {
  auto* item = new TMenuItem{owner, caption, text, value, flags, command, parent, qorString()};
  bool taken = false;
  if (acad::AcApDocument* document = _ModelGetDocument(owner)) {
    CDocData* data = qorDataManager::GetDocData(document);
    const TModulInstance* instance = data ? data->GetModulInstance(_ModelGetKind(owner)) : nullptr;
    // The command handle is the module's own value: the command is asked for
    // by the name the item carries.
    if (instance) taken = instance->AcceptsMenuItem(item->Text);
  }
  if (taken) return item;
  delete item;
  return nullptr;
}

void _MenuItemDelete(TMenuHandle* item) {
  if (!item) return;
  if (*item) {
    // The owner's document is resolved as the export does; the record goes either way.
    (void)_ModelGetDocument(static_cast<TMenuItem*>(*item)->Owner);
    delete static_cast<TMenuItem*>(*item);
  }
  *item = nullptr;
}
