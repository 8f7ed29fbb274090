#include "platform/mfc/Application.h"

#include <algorithm>

#include "platform/com/HostApplication.h"

namespace mfc {

namespace {

// Lives as long as the process: a module still loaded when the process ends
// leaves the chain from its library exit, after the static objects are gone.
std::vector<CDynLinkLibrary*>& chain() {
  static auto* libraries = new std::vector<CDynLinkLibrary*>;
  return *libraries;
}

}  // namespace

com::IDispatch* CCmdTarget::GetIDispatch(BOOL addRef) {
  if (dispatch_ && addRef) dispatch_->AddRef();
  return dispatch_;
}

CWinApp::CWinApp() { dispatch_ = com::HostApplication::instance().application(); }

CWinApp* AfxGetApp() {
  static auto* application = new CWinApp;  // lives as long as the host
  return application;
}

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module) {
  if (state.bInitialized) return win::TRUE;
  state.hModule = module;
  state.hResource = module;
  state.bInitialized = win::TRUE;
  return win::TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL /*all*/) {
  std::vector<CDynLinkLibrary*> going;
  for (CDynLinkLibrary* library : chain())
    if (library->m_hModule == state.hModule) going.push_back(library);
  for (CDynLinkLibrary* library : going) delete library;
  state = AFX_EXTENSION_MODULE{};
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL /*system*/)
    : m_hModule(state.hModule), m_hResource(state.hResource) {
  chain().push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() { chain().erase(std::remove(chain().begin(), chain().end(), this), chain().end()); }

const std::vector<CDynLinkLibrary*>& AfxExtensionLibraries() { return chain(); }

}  // namespace mfc
