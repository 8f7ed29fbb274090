#include "platform/acad/HostWindows.h"

#include "platform/acad/Documents.h"
#include "platform/win/Window.h"

namespace acad {

namespace {

struct Windows {
  mfc::CMDIFrameWnd frame;
  mfc::CView view;
  Windows() {
    frame.m_hWnd = win::WindowStation::create(L"application frame");
    view.m_hWnd = win::WindowStation::create(L"drawing view");
    acedGetAcadWinApp()->m_pMainWnd = &frame;
  }
};

// Made on first use and kept for the process, as the host's own windows.
Windows& windows() {
  static auto* made = new Windows;
  return *made;
}

int initAcUiDll = 0;

}  // namespace

mfc::CWinApp* acedGetAcadWinApp() { return mfc::AfxGetApp(); }
mfc::CMDIFrameWnd* acedGetApplicationFrame() { return &windows().frame; }
mfc::CWnd* AcUiMainWindow() { return &windows().frame; }

mfc::CView* acedGetAcadDwgView() {
  return AcApDocManager::instance().curDocument() ? &windows().view : nullptr;
}

void InitAcUiDLL() { ++initAcUiDll; }
int acadInitAcUiDllCount() { return initAcUiDll; }

}  // namespace acad
