/*
 * Keeps one module's records as slots addressed by index and frees whatever the slots still hold
 * when the list is cleared or destroyed. Removing a record only empties its slot, so the other
 * records keep their numbers and every search has to step over null slots.
 */
#include "commands/CommandList.h"

#include "commands/CommandRegistration.h"
#include "commands/ModulQueries.h"
#include "shell/DataManager.h"

TCommandList::~TCommandList() { Clear(); }

int TCommandList::Add(TCommand* command) {
  records_.append(command);
  return records_.length() - 1;
}

int TCommandList::Remove(TCommand*& command) {
  for (int i = 0; i < records_.length(); ++i) {
    if (records_[i] && records_[i] == command) {
      // From here on Clear no longer sees the record, so the caller has to delete it or add it
      // again, which gives it a new slot number.
      records_[i] = nullptr;
      command = nullptr;
      return i;
    }
  }
  return -1;
}

int TCommandList::IndexOf(const qorString& key) const {
  for (int i = 0; i < records_.length(); ++i)
    if (records_[i] && records_[i]->displayCaption == key) return i;
  return -1;
}

void TCommandList::Clear() {
  for (TCommand* command : records_) delete command;
  records_.setLogicalLength(0);
}

int TCommandList::AddCommand(const qorString& group, const qorString& globalName, const qorString& localName,
                             std::int32_t flags, void (*function)()) {
  return _RegisterCommand(group, globalName, localName, kind_, flags, function);
}

void TCommandList::StopIfRunning(acad::AcApDocument* document, TqorModul kind, TqorModul unlessKind) {
  if (!document || !qorDataManager::HasDocData(document)) return;
  TModulQueries& modules = _ModulQueries();
  if (!modules.IsRunning(document, kind)) return;
  if (unlessKind != 0 && modules.IsRunning(document, unlessKind)) return;
  modules.Stop(document, kind, true);
}
