#include "elements/LayerStates.h"

#include "elements/LayerNames.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/LayerStates.h"

using namespace acad;

namespace {

// On/off, frozen, locked, colour, line type and line weight (231); plot,
// viewport, plot-style and transparency properties are not the kernel's.
constexpr auto kStateMask = static_cast<AcDbLayerStateManager::LayerStateMask>(
    AcDbLayerStateManager::kOn | AcDbLayerStateManager::kFrozen | AcDbLayerStateManager::kLocked |
    AcDbLayerStateManager::kColor | AcDbLayerStateManager::kLineType | AcDbLayerStateManager::kLineWeight);
static_assert(kStateMask == 231);

AcDbLayerStateManager* stateManager(AcDbDatabase* database) {
  return database ? database->getLayerStateManager() : nullptr;
}

// True for eOk; otherwise the message with the function, the name as the
// caller passed it and the host's text for the status.
bool succeeded(ErrorStatus status, const wchar_t* format, const wchar_t* function, const qorString& name) {
  if (status == eOk) return true;
  qorString message;
  message.Format(format, function, name.GetWide(), acadErrorStatusText(status));
  _PrintMessage(message);
  return false;
}

}  // namespace

bool _LayerStatusSave(AcDbDatabase* database, qorString name) {
  AcDbLayerStateManager* manager = stateManager(database);
  if (!manager) return false;
  return succeeded(manager->saveLayerState(_LayerMakeValidName(name).GetWide(), kStateMask, AcDbObjectId::kNull),
                   L"%s: error saving layerstatus name (%s) (%s)", L"_LayerStatusSave", name);
}

bool _LayerStatusDelete(AcDbDatabase* database, qorString name) {
  AcDbLayerStateManager* manager = stateManager(database);
  if (!manager) return false;
  return succeeded(manager->deleteLayerState(_LayerMakeValidName(name).GetWide()),
                   L"%s: error deleting layerstatus name (%s) (%s)", L"_LayerStatusDelete", name);
}

bool _LayerStatusExist(AcDbDatabase* database, qorString name) {
  AcDbLayerStateManager* manager = stateManager(database);
  return manager && manager->hasLayerState(_LayerMakeValidName(name).GetWide());
}

bool _LayerStatusRestore(AcDbDatabase* database, qorString name) {
  AcDbLayerStateManager* manager = stateManager(database);
  if (!manager) return false;
  return succeeded(manager->restoreLayerState(_LayerMakeValidName(name).GetWide()),
                   L"%s: error restoring layerstatus name (%s) (%s)", L"_LayerStatusRestore", name);
}

bool _LayerStatusRename(AcDbDatabase* database, qorString oldName, qorString newName) {
  AcDbLayerStateManager* manager = stateManager(database);
  if (!manager) return false;
  // The new name is made valid as well: every other function looks the state
  // up under the valid form of the name it is given.
  return succeeded(manager->renameLayerState(_LayerMakeValidName(oldName).GetWide(),
                                             _LayerMakeValidName(newName).GetWide()),
                   L"%s: error renaming layerstatus name (%s) (%s)", L"_LayerStatusRename", oldName);
}

bool _LayerStatusGetList(AcDbDatabase* database, qorArray<qorString>& names) {
  names.RemoveAll();
  AcDbLayerStateManager* manager = stateManager(database);
  if (!manager) return false;
  if (manager->layerStatesDictionaryId(false).isNull()) return false;
  AcStringArray found;
  const ErrorStatus status = manager->getLayerStateNames(found, true, false);
  if (status != eOk) {
    qorString message;
    message.Format(L"%s: error getting layerstatus list (%s)", L"_LayerStatusGetList", acadErrorStatusText(status));
    _PrintMessage(message);
    return false;
  }
  for (const AcString& name : found) names.Add(qorString(name.kwszPtr()));
  return true;
}
