// The commands that start and stop application modules and the tool modules,
// switch the tools' input events, and start the updater and the support
// programs. The two model commands read the model handle as a decimal number,
// so that a command string can name the model.
#include "api/ExportFrame.h"
#include "app/CommandHandlers.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "modulehost/ModulInstance.h"
#include "modulehost/ModulStart.h"
#include "modulehost/Updater.h"
#include "platform/acad/Documents.h"
#include "platform/mfc/ModuleState.h"
#include "platform/win/Files.h"

using namespace acad;

namespace {

ModelHandle readModel() { return reinterpret_cast<ModelHandle>(_ReadUInt64FromCommandLine()); }

void startTool(const wchar_t* name) {
  if (AcApDocument* document = acDocManagerPtr()->curDocument()) _StartApp(document, kModulTool, name);
}

// The tool instance of the current document while one of its tools runs.
TModulInstance* runningTools() {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  CDocData* data = document ? qorDataManager::GetDocData(document) : nullptr;
  TModulInstance* tools = data ? data->GetModulInstance(kModulTool) : nullptr;
  return tools && tools->IsActive(qorString()) ? tools : nullptr;
}

// A program of the base folder, started without waiting; the quoted path, then
// the arguments.
void startSupportProgram(const wchar_t* fileName, const wchar_t* arguments) {
  const qorString path = _GetBaseDir() + fileName;
  if (!win::PathFileExistsW(path)) {
    qorString message;
    message.Format(L"%s nicht gefunden!", path.GetWide());
    _PrintMessage(message);
    return;
  }
  qorString commandLine = L"\"" + path + L"\"";
  if (*arguments) commandLine += qorString(L" ") + arguments;
  _runProgram(commandLine);
}

}  // namespace

void cmdStartAppModel() {
  const ModelHandle model = readModel();
  if (!model) return;
  AcApDocument* document = _ModelGetDocument(model);
  if (!document) {
    qorString message;
    message.Format(L"error unknown hModel: %s", L"CqorApp::qor_StartAppModel");
    _PrintMessage(message);
    return;
  }
  const TqorModul kind = _ModelGetKind(model);
  if (kind != kModulHost) _StartApp(document, kind, qorString());
}

void cmdStopAppModel() {
  const ModelHandle model = readModel();
  AcApDocument* document = model ? _ModelGetDocument(model) : nullptr;
  if (!document) return;
  const TqorModul kind = _ModelGetKind(model);
  if (kind != kModulHost) _StopApp(document, kind, true);
}

void cmdEbenwartStart() { startTool(L"qorEbenwart"); }
void cmdQuellImpStart() { startTool(L"qorQuell_Import"); }
void cmdLotwerk() { startTool(L"qorLotwerk"); }
void cmdSHPExpStart() { startTool(L"qorFormkarte"); }

void cmdToolStop() {
  if (AcApDocument* document = acDocManagerPtr()->curDocument()) _StopApp(document, kModulTool, true);
}

void cmdToolEventStart() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  if (TModulInstance* tools = runningTools()) tools->EventStart();
}

void cmdToolEventStop() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  if (TModulInstance* tools = runningTools()) tools->EventStop();
}

void cmdUpdateCfg() { _UpdaterConfigure(); }
void cmdUpdateNow() { _UpdaterCheckNow(); }

void cmdPcVisit() { startSupportProgram(L"pcvisit_Support_eVOL.exe", L""); }
void cmdSupport() { startSupportProgram(L"SupportDialog.exe", L"-App:Brennik -Exts:zip;dwg;pdf"); }
