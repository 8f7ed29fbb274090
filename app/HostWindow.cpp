#include "app/HostWindow.h"

#include "platform/acad/HostWindows.h"

win::HWND _GetAppFrameWindow() {
  static win::HWND frame = nullptr;
  if (frame) return frame;
  if (mfc::CMDIFrameWnd* object = acad::acedGetApplicationFrame()) frame = object->m_hWnd;
  return frame;
}
