// A window of the host's user interface over its handle: text, enabled and
// visible state, position, icon, focus, and the handlers its messages reach.
// The state lives with the handle (platform/win), so two C++ objects bound to
// one window see the same window, as in MFC. Nothing is drawn.
#pragma once

#include <string>

#include "platform/com/Com.h"
#include "platform/win/Types.h"
#include "platform/win/Window.h"

namespace mfc {

using win::BOOL;
using win::HWND;

class CObject {
 public:
  virtual ~CObject() = default;
};

class CCmdTarget : public CObject {
 public:
  // The object's automation interface, with a reference for the caller when
  // addRef is set; null for an object without one.
  com::IDispatch* GetIDispatch(BOOL addRef);

 protected:
  com::IDispatch* dispatch_ = nullptr;
};

using win::DWORD;
using win::LONG;
using win::LPARAM;
using win::UINT;
using win::WPARAM;
using DWORD_PTR = std::uintptr_t;

struct HICON__;
using HICON = HICON__*;

struct CPoint {
  LONG x = 0, y = 0;
};
struct CRect {
  LONG left = 0, top = 0, right = 0, bottom = 0;
  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }
};
struct MINMAXINFO {
  CPoint ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};

// Notification codes and messages handled.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_SELENDOK = 9;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_RESTORE = 0xF120;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int CB_ERR = -1;
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOZORDER = 0x0004;

using win::UINT_PTR;
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

class CDataExchange;
class CDialog;

// A window over its handle. The virtual handlers stand in for the entries of
// a message map: the modal loop calls them as the system would send the
// messages.
class CWnd : public CCmdTarget {
 public:
  HWND m_hWnd = nullptr;

  ~CWnd() override;

  void SetWindowText(const std::wstring& text);
  std::wstring GetWindowText() const;
  BOOL EnableWindow(BOOL enable = win::TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int show);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  int GetDlgCtrlID() const;
  CWnd* SetFocus();
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = win::TRUE);
  void MoveWindow(const CRect& rect, BOOL repaint = win::TRUE) {
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
  }
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
  // Screen coordinates of the frame; the client rectangle starts at (0, 0).
  void GetWindowRect(CRect* rect) const;
  void GetClientRect(CRect* rect) const;
  // Into the client coordinates of this window (from screen coordinates).
  void ScreenToClient(CRect* rect) const;
  HICON SetIcon(HICON icon, BOOL big);
  DWORD GetStyle() const;
  void ModifyStyle(DWORD remove, DWORD add);
  BOOL DestroyWindow();

  // Handlers; the defaults do what the system would.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, win::LRESULT* result);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnGetMinMaxInfo(MINMAXINFO* info);
  virtual void OnPaint();
  virtual void OnSysCommand(UINT id, LPARAM lParam);

  // The C++ object bound to a window, null for none.
  static CWnd* FromHandlePermanent(HWND window);

 protected:
  void Attach(HWND window);
  friend class CDialog;
  friend void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
};

}  // namespace mfc
