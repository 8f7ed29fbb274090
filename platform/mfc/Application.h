// The MFC application and window classes as the host's parts hand them out: the
// host's application object with its automation interface, windows with their
// handle, and the extension-module entry of a module.
#pragma once

#include <vector>

#include "platform/com/Com.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Modules.h"
#include "platform/win/Types.h"

namespace mfc {

using win::BOOL;
using win::HINSTANCE;
using win::HMODULE;
using win::HWND;

class CFrameWnd : public CWnd {};
class CMDIFrameWnd : public CFrameWnd {};
class CView : public CWnd {};

// The host's application: its automation interface is the host's application
// object (platform/com, HostApplication.h).
class CWinApp : public CCmdTarget {
 public:
  CWinApp();
  const wchar_t* m_pszAppName = L"cadhost";
  CWnd* m_pMainWnd = nullptr;
};

// The application object of the process: the host's.
CWinApp* AfxGetApp();

// An extension module's state, as its DLL entry keeps it.
struct AFX_EXTENSION_MODULE {
  BOOL bInitialized = win::FALSE;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
};

// The first call for the state makes it an extension module of the module and
// answers TRUE; later calls change nothing and answer TRUE as well.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
// Deletes the module's CDynLinkLibrary objects and clears the state.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = win::FALSE);

// The link of an extension module into MFC's chain of resources and classes;
// made with new by the module's DLL entry, deleted by AfxTermExtensionModule.
class CDynLinkLibrary : public CCmdTarget {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system = win::FALSE);
  ~CDynLinkLibrary() override;
  HMODULE m_hModule = nullptr;
  HMODULE m_hResource = nullptr;
};

// The libraries in the chain, oldest first (for tests).
const std::vector<CDynLinkLibrary*>& AfxExtensionLibraries();

}  // namespace mfc
