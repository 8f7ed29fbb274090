#include "platform/acad/HostApplicationServices.h"

#include <algorithm>

#include "platform/acad/Documents.h"
#include "platform/acad/HostRegistry.h"
#include "platform/win/Journal.h"

namespace acad {

void AcDbLayoutManager::addReactor(AcDbLayoutManagerReactor* reactor) {
  if (!reactor || std::find(reactors_.begin(), reactors_.end(), reactor) != reactors_.end()) return;
  reactors_.push_back(reactor);
  win::Journal::note(L"reactor add layout manager");
}

void AcDbLayoutManager::removeReactor(AcDbLayoutManagerReactor* reactor) {
  auto it = std::find(reactors_.begin(), reactors_.end(), reactor);
  if (it == reactors_.end()) return;
  reactors_.erase(it);
  win::Journal::note(L"reactor remove layout manager");
}

// A copy of the list: a reactor may remove itself while it is told.
template <class Call>
void AcDbLayoutManager::tell(Call call) {
  for (AcDbLayoutManagerReactor* reactor : std::vector(reactors_)) call(reactor);
}

void AcDbLayoutManager::layoutCreated(const wchar_t* name, const AcDbObjectId& id) {
  tell([&](AcDbLayoutManagerReactor* r) { r->layoutCreated(name, id); });
}
void AcDbLayoutManager::layoutToBeRemoved(const wchar_t* name, const AcDbObjectId& id) {
  tell([&](AcDbLayoutManagerReactor* r) { r->layoutToBeRemoved(name, id); });
}
void AcDbLayoutManager::layoutRemoved(const wchar_t* name, const AcDbObjectId& id) {
  tell([&](AcDbLayoutManagerReactor* r) { r->layoutRemoved(name, id); });
}
void AcDbLayoutManager::layoutRenamed(const wchar_t* oldName, const wchar_t* newName, const AcDbObjectId& id) {
  tell([&](AcDbLayoutManagerReactor* r) { r->layoutRenamed(oldName, newName, id); });
}
void AcDbLayoutManager::layoutSwitched(const wchar_t* name, const AcDbObjectId& id) {
  tell([&](AcDbLayoutManagerReactor* r) { r->layoutSwitched(name, id); });
}

AcDbDatabase* AcDbHostApplicationServices::workingDatabase() const {
  return acdbHostApplicationServicesWorkingDatabase();
}
AcDbLayoutManager* AcDbHostApplicationServices::layoutManager() { return &layouts_; }
const wchar_t* AcDbHostApplicationServices::getMachineRegistryProductRootKey() const {
  return acadMachineProductRootKey();
}
const wchar_t* AcDbHostApplicationServices::getUserRegistryProductRootKey() const { return AcUiRootKey(); }

AcDbHostApplicationServices* acdbHostApplicationServices() {
  static AcDbHostApplicationServices services;
  return &services;
}

}  // namespace acad
