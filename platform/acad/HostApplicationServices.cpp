#include "platform/acad/HostApplicationServices.h"

#include <algorithm>

#include "platform/acad/Documents.h"
#include "platform/acad/HostRegistry.h"

namespace acad {

void AcDbLayoutManager::addReactor(AcDbLayoutManagerReactor* reactor) {
  if (reactor && std::find(reactors_.begin(), reactors_.end(), reactor) == reactors_.end())
    reactors_.push_back(reactor);
}

void AcDbLayoutManager::removeReactor(AcDbLayoutManagerReactor* reactor) {
  reactors_.erase(std::remove(reactors_.begin(), reactors_.end(), reactor), reactors_.end());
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
