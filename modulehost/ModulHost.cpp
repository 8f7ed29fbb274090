#include "modulehost/ModulHost.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "shell/Notices.h"
#include "commands/MenuGroups.h"
#include "elements/TextParams.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModuleLifetime.h"
#include "foundation/qorPaths.h"
#include "geotrans/GeoTrans.h"
#include "modulehost/ModulInstance.h"
#include "platform/acad/AcArray.h"
#include "platform/win/Environment.h"
#include "platform/win/Modules.h"
#include "records/LineStyleDefList.h"
#include "records/UserDataInterface.h"

using acad::AcApDocument;

static_assert(sizeof(acad::AcDbObjectId) == 8, "modules read the ids of event 1007 as 8-byte values");

namespace {

// The kernel's own size of each interface type, from its records.
struct TKernelTypeSize {
  std::int32_t Index;
  std::size_t Size;
};
constexpr TKernelTypeSize kKernelTypeSizes[] = {
    {1, kShortStringSize},
    {2, sizeof(std::uint32_t)},
    {3, kColorSize},
    {4, sizeof(win::HWND)},
    {5, sizeof(bool)},
    {6, kGUIDSize},
    {10, sizeof(ModelHandle)},
    {11, sizeof(TObjectHandle)},
    {12, sizeof(TUsrClassHandle)},
    {13, sizeof(TUsrObjectHandle)},
    {14, sizeof(void*)},  // a view: a kernel pointer
    {15, sizeof(TListHandle)},
    {16, sizeof(TIndexFltHandle)},
    {17, sizeof(TEventProcHandle)},
    {18, sizeof(TMenuHandle)},
    {19, sizeof(TCommandHandle)},
    {20, sizeof(TLineStyleHandle)},
    {21, sizeof(TLayerHandle)},
    {22, sizeof(TTransMatHandle)},
    {23, sizeof(TLineStyleDefList)},
    {50, sizeof(TDGMPoints)},
    {100, 1},
    {101, 1},
    {102, 1},
    {103, 1},
    {104, 1},
    {105, 1},
    {106, 1},
    {107, 1},
    {108, sizeof(TCADObjectKind)},
    {109, sizeof(TStyleIgnoreMask)},
    {110, kTextParamsSize},
    {111, 1},
    {112, kLayerDataSize},
    {113, 1},
    {114, sizeof(TRect)},
    {115, 1},
    {116, 1},
    {117, 1},
    {118, 1},
    {119, sizeof(TCADObjKindSet)},
    {120, 1},
    {121, 1},
    {122, 1},
    {123, 1},
    {124, 1},
    {1000, kObjectParamsSize},
    {1001, sizeof(TCADUsrAttrDesc)},
    {1002, kCADVec2Size},
    {1003, kCADVec3Size},
    {1004, sizeof(TCADMessage)},
    {1005, sizeof(TMsg)},
    {1500, kDGMPointSize},
};

// The header's table (what the check compares and the modules answer) states
// the sizes of the kernel's records: a record that changes without the table,
// or the table without the record, stops the kernel's build.
constexpr bool tableHoldsKernelSizes() {
  if (std::size(kKernelTypeSizes) != std::size(kInterfaceTypes)) return false;
  for (std::size_t i = 0; i < std::size(kInterfaceTypes); ++i) {
    if (kInterfaceTypes[i].Index != kKernelTypeSizes[i].Index) return false;
    if (static_cast<std::size_t>(kInterfaceTypes[i].Size) != kKernelTypeSizes[i].Size) return false;
  }
  return true;
}
static_assert(tableHoldsKernelSizes(), "the interface-type table of records/qorModule.h and the kernel's records differ");

}  // namespace

namespace {

// The loaded-module table, in creation order.
// Lives as long as the process: the records stay reachable after the static
// destructors ran, for a module that is exited late. Given back with its
// records when the kernel is unloaded.
acad::AcArray<TModulLoaded*>& loadedTable() {
  static auto* table = _ModuleKeepWithRecords(new acad::AcArray<TModulLoaded*>);
  return *table;
}

// The PATH buffer the variable is first offered; a longer PATH is read whole.
constexpr win::DWORD kPathBufferSize = 37767;

// The name in the start and exit notices.
qorString noticeName(ModelHandle model, TqorModul kind) {
  return kind == kModulTool ? _ModelGetName(model) : _GetModulLongName(kind, true);
}

// A tool's library name is read from the drawing: only a plain file name
// stays inside the shared folder.
bool isPlainFileName(const qorString& name) {
  const std::wstring text = name.GetWide();
  if (text.empty() || text == L"." || text.find(L"..") != std::wstring::npos) return false;
  return text.find_first_of(L"/\\:") == std::wstring::npos;
}

// The record of the model for every call but the initialisation, with the
// model that the library is handed: a tool record of a module id answers for
// that tool's model in the document.
TModulLoaded* libraryRecord(ModelHandle model, ModelHandle& libraryModel) {
  libraryModel = model;
  TModulLoaded* record = _ModulLoadedFind(_ModelGetKind(model), _ModelGetModulId(model), true);
  if (!record || !record->Library) return nullptr;
  if (record->Kind == kModulTool && record->ModulId != 0) {
    if (ModelHandle tool = _ModelFindOrCreate(_ModelGetDocument(model), record->ModulId, false)) libraryModel = tool;
  }
  return record;
}

template <class Function>
Function entryPoint(const TModulLoaded* record, const char* name) {
  return reinterpret_cast<Function>(win::GetProcAddress(record->Library, name));
}

qorString readPath() {
  std::vector<wchar_t> buffer(kPathBufferSize, L'\0');
  const win::DWORD length = win::GetEnvironmentVariableW(L"PATH", buffer.data(), kPathBufferSize);
  if (length < kPathBufferSize) return qorString(buffer.data());
  // Too long for the buffer: reported, then read whole, so that the extension
  // never replaces a PATH by the two folders alone.
  _PrintLastError(L"CADApplInit getenv", false);
  std::vector<wchar_t> whole(length + 1, L'\0');
  win::GetEnvironmentVariableW(L"PATH", whole.data(), length + 1);
  return qorString(whole.data());
}

// Makes the base and the module folder findable for the libraries the module
// loads itself.
void extendPath(const qorString& moduleFolder) {
  qorString path = readPath();
  const qorString baseFolder = _GetBaseDir();
  const bool hasBase = path.Find(baseFolder) >= 0;
  const bool hasModule = path.Find(moduleFolder) >= 0;
  if (hasBase && hasModule) return;
  if (!hasBase) path += qorString(L";") + baseFolder;
  if (!hasModule) path += qorString(L";") + moduleFolder;
  if (!win::SetEnvironmentVariableW(L"PATH", path.GetWide())) _PrintLastError(L"CADApplInit setenv", false);
}

void markStarted(AcApDocument* document, TqorModul kind, bool started, const qorString& name) {
  if (!document) return;
  CDocData* data = qorDataManager::GetDocData(document);
  if (TModulInstance* instance = data ? data->GetModulInstance(kind) : nullptr) instance->SetStarted(started, name);
}

bool init(ModelHandle model) {
  if (!_ModelIsValid(model)) return false;
  AcApDocument* document = _ModelGetDocument(model);
  TDocumentLock lock(document);
  const TqorModul kind = _ModelGetKind(model);
  const qorString modulName = _ModelGetName(model);
  if (kind == kModulTool && !isPlainFileName(modulName)) return false;

  qorString notice;
  notice.Format(L"Anwendung wird gestartet <%s>.", noticeName(model, kind).GetWide());
  _NoticeOut(document, notice, true);

  TModulLoaded* record = _ModulLoadedFind(kind, _ModelGetModulId(model), false);
  if (!record) {
    _PrintLastError(L"CADApplInit", false);
    return false;
  }
  if (!record->Library) {
    const qorString fileName = (kind == kModulTool ? modulName : _GetModulCode(kind, true)) + L"_64";
    const qorString folder = _GetModulInstallDir(kind);
    extendPath(folder);
    record->Library = win::LoadLibraryW((folder + fileName).GetWide());
  }
  if (!record->Library) {
    // With the dynamic linker's reason: the file is often there, and the
    // system's "module not found" hides the symbol the module lacks.
    _PrintLastError(L"CADApplInit", false, win::LoadLibraryFailure().c_str());
    return false;
  }
  if (record->RefCount == 0) _LoadModulMenuGroup(kind);
  ++record->RefCount;

  const auto modulInit = entryPoint<ModulInitFunction>(record, "ModulInit");
  if (!modulInit) {
    // The menu group stays loaded: the next start finds it.
    if (--record->RefCount == 0 && win::FreeLibrary(record->Library)) record->Library = nullptr;
    return false;
  }
  const bool initialised = modulInit(_GetAppFrameWindow(), _GetMainWindowHandle(), model);
  if (initialised) markStarted(document, kind, true, modulName);
  return initialised;
}

bool exitModule(ModelHandle model, bool quiet) {
  AcApDocument* document = _ModelGetDocument(model);
  TDocumentLock lock(document);
  ModelHandle libraryModel = nullptr;
  TModulLoaded* record = libraryRecord(model, libraryModel);
  if (!record) return false;
  const TqorModul kind = _ModelGetKind(model);
  if (!quiet) CADApplEventModelWillClose(model);

  qorString notice;
  notice.Format(L"Anwendung wird beendet <%s>.", noticeName(model, kind).GetWide());
  _NoticeOut(document, notice, true);

  // The event may have ended the module meanwhile.
  if (!record->Library) return false;
  const auto modulExit = entryPoint<ModulExitFunction>(record, "ModulExit");
  if (!modulExit) return false;
  const bool exited = modulExit(libraryModel);
  if (exited && record->RefCount > 0 && --record->RefCount == 0) {
    _UnloadModulMenuGroup(kind);
    if (win::FreeLibrary(record->Library)) record->Library = nullptr;
  }
  markStarted(document, kind, false, _ModelGetName(model));
  return exited;
}

bool interfaceCheck(ModelHandle model) {
  TDocumentLock lock(_ModelGetDocument(model));
  ModelHandle libraryModel = nullptr;
  const TModulLoaded* record = libraryRecord(model, libraryModel);
  if (!record) return false;
  const auto sizeOf = entryPoint<CADInterfaceCheckFunction>(record, "CADInterfaceCheck");
  if (!sizeOf) {
    // The caller gets its plain false; the operator learns why the module
    // that just started is exited again.
    _NoticeOut(_ModelGetDocument(model),
               L"Fehler im Interface festgestellt: das Modul exportiert CADInterfaceCheck nicht.", true);
    return false;
  }
  qorString lines;
  for (const TInterfaceType& type : kInterfaceTypes) {
    const std::int32_t answer = sizeOf(type.Index);
    if (answer == type.Size || (type.UnknownAccepted && answer == -1)) continue;
    qorString line;
    line.Format(L"%s C:%d!=D:%d\n", qorString(type.Name).GetWide(), type.Size, answer);
    lines += line;
  }
  if (lines.IsEmpty()) return true;
  _Alert(qorString(L"Fehler im Interface festgestellt!\n") + lines);
  return false;
}

void deliver(ModelHandle model, TCADMessage* message) {
  AcApDocument* document = _ModelGetDocument(model);
  TDocumentLock lock(document);
  if (!document || !qorDataManager::HasDocData(document)) return;
  CDocData* data = qorDataManager::GetDocData(document);
  const TModulInstance* instance = data->GetModulInstance(_ModelGetKind(model));
  if (!instance || !instance->IsActive(qorString())) return;
  ModelHandle libraryModel = nullptr;
  const TModulLoaded* record = libraryRecord(model, libraryModel);
  if (!record) return;
  TMsg windowMessage{};
  CADApplTranslateMsg(model, &windowMessage);
  if (const auto modulEvent = entryPoint<ModulEventFunction>(record, "ModulEvent")) {
    modulEvent(libraryModel, message);
    data->SetEventOption(message->Option);
  }
}

// One sender: the record, then the delivery, guarded under the sender's name.
void send(const wchar_t* senderName, ModelHandle model, TCADMessage message) {
  _RunGuarded(senderName, [&] { CADApplEvent(model, &message); });
}

void putPoint(TCADMessage& message, double x, double y, double z) {
  const double point[3] = {x, y, z};
  std::memcpy(reinterpret_cast<std::uint8_t*>(&message) + kMessagePointOffset, point, sizeof point);
}

}  // namespace

TModulLoaded* _ModulLoadedFind(TqorModul kind, std::int64_t modulId, bool anyTool) {
  acad::AcArray<TModulLoaded*>& table = loadedTable();
  for (TModulLoaded* record : table)
    if (record->Kind == kind && (kind != kModulTool || record->ModulId == modulId)) return record;
  if (anyTool) {
    if (kind != kModulTool) return nullptr;
    for (TModulLoaded* record : table)
      if (record->Kind == kModulTool && record->Library) return record;
    return nullptr;
  }
  auto* record = new (std::nothrow) TModulLoaded;
  if (!record) return nullptr;
  record->Kind = kind;
  record->ModulId = kind == kModulTool ? modulId : 0;
  table.append(record);
  return record;
}

int _ModulLoadedCount() { return loadedTable().length(); }

TModulLoaded* _ModulLoadedItem(int index) {
  return index >= 0 && index < loadedTable().length() ? loadedTable()[index] : nullptr;
}

bool CADApplInit(ModelHandle model) {
  bool result = false;
  _RunGuarded(L"CADApplInit", [&] { result = init(model); });
  return result;
}

void CADApplRun(ModelHandle model) {
  _RunGuarded(L"CADApplRun", [&] {
    TDocumentLock lock(_ModelGetDocument(model));
    ModelHandle libraryModel = nullptr;
    if (const TModulLoaded* record = libraryRecord(model, libraryModel))
      if (const auto modulRun = entryPoint<ModulRunFunction>(record, "ModulRun")) modulRun(libraryModel);
  });
}

bool CADApplExit(ModelHandle model, bool quiet) {
  bool result = false;
  _RunGuarded(L"CADApplExit", [&] { result = exitModule(model, quiet); });
  return result;
}

bool CADInterfaceCheck(ModelHandle model) {
  bool result = false;
  _RunGuarded(L"CADInterfaceCheck", [&] { result = interfaceCheck(model); });
  return result;
}

bool CADApplTranslateMsg(ModelHandle model, TMsg* message) {
  bool result = false;
  _RunGuarded(L"CADApplTranslateMsg", [&] {
    TDocumentLock lock(_ModelGetDocument(model));
    ModelHandle libraryModel = nullptr;
    if (const TModulLoaded* record = libraryRecord(model, libraryModel))
      if (const auto translate = entryPoint<ModulTranslateMsgFunction>(record, "ModulTranslateMsg"))
        result = translate(libraryModel, message);
  });
  return result;
}

bool CADApplCanTransform(ModelHandle model) {
  bool result = false;
  _RunGuarded(L"CADApplCanTransform", [&] {
    TDocumentLock lock(_ModelGetDocument(model));
    ModelHandle libraryModel = nullptr;
    if (const TModulLoaded* record = libraryRecord(model, libraryModel))
      if (const auto canTransform = entryPoint<ModulCanTransformFunction>(record, "ModulCanTransform"))
        result = canTransform();
  });
  return result;
}

void CADApplTransform(ModelHandle model, TGeoTrans* run, std::uint8_t direction, std::uint8_t* stop) {
  _RunGuarded(L"CADApplTransform", [&] {
    TDocumentLock lock(_ModelGetDocument(model));
    moduleTransformExport = direction != 0;
    ModelHandle libraryModel = nullptr;
    if (const TModulLoaded* record = libraryRecord(model, libraryModel))
      if (const auto transform = entryPoint<ModulTransformFunction>(record, "ModulTransform"))
        transform(libraryModel, run, stop);
  });
}

void CADApplEvent(ModelHandle model, TCADMessage* message) {
  if (!message) return;
  _RunGuarded(L"CADApplEvent", [&] { deliver(model, message); });
}

TCADMessage _ModulMessage(std::int32_t code, void* data, std::uint8_t option) {
  TCADMessage message;
  std::memset(&message, 0, sizeof message);
  message.Code = code;
  message.Data = data;
  message.Option = option;
  message.One = 1.0;
  return message;
}

void _ModulSendToActive(AcApDocument* document, void (*sender)(ModelHandle)) {
  if (!document || !sender || !qorDataManager::HasDocData(document)) return;
  CDocData* data = qorDataManager::GetDocData(document);
  for (int kind = 1; kind < kModulCount; ++kind) {
    const TModulInstance* instance = data->GetModulInstance(static_cast<TqorModul>(kind));
    if (instance && instance->IsActive(qorString())) sender(_ModelFind(document, static_cast<TqorModul>(kind), false));
  }
}

void CADApplEventModelActivate(ModelHandle model) {
  send(L"CADApplEventModelActivate", model, _ModulMessage(1000, nullptr, 1));
}

void CADApplEventModelDeActivate(ModelHandle model) {
  send(L"CADApplEventModelDeActivate", model, _ModulMessage(1001, nullptr, 1));
}

void CADApplEventCommand(ModelHandle model, void* data) {
  send(L"CADApplEventCommand", model, _ModulMessage(1003, data, 1));
}

void CADApplEventPoint(ModelHandle model, double x, double y, double z, void* data) {
  TCADMessage message = _ModulMessage(1005, data, 1);
  putPoint(message, x, y, z);
  send(L"CADApplEventPoint", model, message);
}

void CADApplEventMove(ModelHandle model, double x, double y, double z, void* data) {
  TCADMessage message = _ModulMessage(1006, data, 1);
  putPoint(message, x, y, z);
  send(L"CADApplEventMove", model, message);
}

void CADApplEventSelect(ModelHandle model, acad::AcDbObjectId* ids, std::int32_t count, double x, double y, double z,
                        void* data) {
  TCADMessage message = _ModulMessage(1007, data, 1);
  putPoint(message, x, y, z);
  auto* bytes = reinterpret_cast<std::uint8_t*>(&message);
  std::memcpy(bytes + kMessageIdsOffset, &ids, sizeof ids);
  std::memcpy(bytes + kMessageIdCountOffset, &count, sizeof count);
  send(L"CADApplEventSelect", model, message);
}

void CADApplEventBreak(ModelHandle model, void* data) {
  send(L"CADApplEventBreak", model, _ModulMessage(1008, data, 0));
}

void CADApplEventInitLoop(ModelHandle model, void* data) {
  send(L"CADApplEventInitLoop", model, _ModulMessage(1010, data, 1));
}

void CADApplEventModelWillClose(ModelHandle model) {
  send(L"CADApplEventModelWillClose", model, _ModulMessage(1014, nullptr, 1));
}

void CADApplEventSaved(ModelHandle model) { send(L"CADApplEventSaved", model, _ModulMessage(1015, nullptr, 1)); }

void CADApplEventValue(ModelHandle model, std::int32_t fieldId, double value, std::uint8_t locked,
                       const qorString& /*text*/, void* data) {
  TCADMessage message = _ModulMessage(1016, data, 1);
  auto* bytes = reinterpret_cast<std::uint8_t*>(&message);
  std::memcpy(bytes + kMessageFieldIdOffset, &fieldId, sizeof fieldId);
  std::memcpy(bytes + kMessageFieldValueOffset, &value, sizeof value);
  bytes[kMessageFieldLockedOffset] = locked ? 1 : 0;
  send(L"CADApplEventValue", model, message);
}

void CADApplEventWillSave(ModelHandle model) { send(L"CADApplEventWillSave", model, _ModulMessage(1024, nullptr, 1)); }

void CADApplEventFlashEnd(ModelHandle model) { send(L"CADApplEventFlashEnd", model, _ModulMessage(1039, nullptr, 1)); }

void CADApplEventClassStruChanged(ModelHandle model) {
  send(L"CADApplEventClassStruChanged", model, _ModulMessage(1049, nullptr, 1));
}

void CADApplEventGeorefChanged(ModelHandle model) {
  send(L"CADApplEventGeorefChanged", model, _ModulMessage(1050, nullptr, 1));
}

void CADApplEventColorThemeChanged(ModelHandle model) {
  send(L"CADApplEventColorThemeChanged", model, _ModulMessage(1051, nullptr, 1));
}
