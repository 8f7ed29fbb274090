// The host's application object and windows as MFC objects: the application
// (whose automation interface is the host's application object), the frame of
// the application window, which is also the main window, and the view of the
// current drawing.
#pragma once

#include "platform/mfc/Application.h"

namespace acad {

mfc::CWinApp* acedGetAcadWinApp();
// The application frame; its window is the host's main window.
mfc::CMDIFrameWnd* acedGetApplicationFrame();
mfc::CWnd* AcUiMainWindow();
// The view of the current document; null without one.
mfc::CView* acedGetAcadDwgView();

// Initialises the host's user-interface library for a module; the stand-in
// only counts the calls.
void InitAcUiDLL();
int acadInitAcUiDllCount();

}  // namespace acad
