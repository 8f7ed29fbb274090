// The report, help and exchange commands: the parts catalogue report, the help
// of the local coordinate system, and the conversion into and out of it.
#include <cstdio>

#include "api/ExportFrame.h"
#include "api/qorInterface.h"
#include "app/CommandHandlers.h"
#include "app/HostPaths.h"
#include "app/qorApp.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorPaths.h"
#include "geotrans/LocalCrsDialog.h"
#include "modulehost/ModelFunctions.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/com/Com.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/ModuleState.h"
#include "platform/win/CodePage.h"
#include "platform/win/Sound.h"

using namespace acad;

namespace {

// The catalogue sections, each a header line and the part families of one
// domain. The pipe application's documents offer no parts lists to walk, so
// each section holds its header only.
struct CatalogueSection {
  const char* header;
  int domain;
};
constexpr CatalogueSection kCatalogueSections[] = {
    {"----- ROHR-Katalog -----\n", 1},
    {"----- SCHACHT-Katalog -----\n", 2},
    {"----- LEITUNG-Katalog -----\n", 3},
    {"----- UNBEKANNT-Katalog -----\n", 0},
};

}  // namespace

void cmdCatReport() {
  const qorString path = _GetKernelDir() + L"Komponenten.txt";
  std::FILE* file = std::fopen(win::Utf8FromWide(path.GetWide()).c_str(), "wb");
  if (!file) return;
  const com::HRESULT initialised = com::CoInitialize(nullptr);
  for (const CatalogueSection& section : kCatalogueSections) std::fputs(section.header, file);
  if (initialised >= 0) com::CoUninitialize();
  std::fclose(file);
  acutPrintf(L"\n%ls: Katalogdaten exportiert.", L"qor");
}

// Without a program for web addresses there is nothing to open the help in.
void cmdCrsHelp() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  const qorString address = _GetHelpUrl(_GetModulCode(kModulLCrs, true), 2, qorString());
  wchar_t program[1024] = {};
  win::DWORD size = static_cast<win::DWORD>(std::size(program));
  if (win::AssocQueryStringW(win::ASSOCF_IS_PROTOCOL, win::ASSOCSTR_EXECUTABLE, L"http", nullptr, program, &size) !=
          0 ||
      !*program)
    return;
  win::ShellExecuteW(nullptr, L"open", program, address, nullptr, 0);
}

// The dialog of the local coordinate system, when the drawing is on the side
// the command starts from.
void cmdConvertToLCRS() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document) return;
  if (_ModelIsLocalCrs(document->database()))
    _Alert(L"aktuelles Koordinatensystem ist schon Local CRS!");
  else
    RunLocalCrsDialog(document, true);
}

void cmdConvertFromLCRS() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document) return;
  if (!_ModelIsLocalCrs(document->database()))
    _Alert(L"aktuelles Koordinatensystem ist KEIN Local CRS!");
  else
    RunLocalCrsDialog(document, false);
}

// The product and the build of the kernel module's file version.
void cmdInfoDlg() {
  int major = 0, minor = 0, build = 0, revision = 0;
  ApplGetVersion(&major, &minor, &build, &revision);
  qorString text;
  text.Format(L"%s\nBuild: %d", kProductName, revision);
  mfc::AfxMessageBox(text, win::MB_OK);
}
