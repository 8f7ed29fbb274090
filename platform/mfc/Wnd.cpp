#include "platform/mfc/Wnd.h"

#include <algorithm>
#include <filesystem>

#include "platform/mfc/WindowData.h"

namespace mfc {

namespace detail {

namespace {
std::map<HWND, WindowData>& windows() {
  static std::map<HWND, WindowData> table;
  return table;
}
std::vector<std::wstring>& journalLines() {
  static std::vector<std::wstring> lines;
  return lines;
}
}  // namespace

WindowData* find(HWND window) {
  auto it = windows().find(window);
  return it == windows().end() ? nullptr : &it->second;
}
WindowData& make(HWND window) { return windows()[window]; }
void erase(HWND window) { windows().erase(window); }
void journal(const std::wstring& line) { journalLines().push_back(line); }
const std::vector<std::wstring>& journalAll() { return journalLines(); }
void clearJournal() { journalLines().clear(); }

}  // namespace detail

using detail::find;

namespace {

// The screen position of a window's client origin.
CPoint screenOrigin(HWND window) {
  CPoint origin;
  for (const detail::WindowData* data = find(window); data; data = find(data->parent)) {
    origin.x += data->rect.left;
    origin.y += data->rect.top;
  }
  return origin;
}

}  // namespace

CWnd::~CWnd() {
  if (detail::WindowData* data = find(m_hWnd); data && data->object == this) data->object = nullptr;
}

void CWnd::Attach(HWND window) {
  m_hWnd = window;
  if (detail::WindowData* data = find(window)) data->object = this;
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  const detail::WindowData* data = find(window);
  return data ? data->object : nullptr;
}

void CWnd::SetWindowText(const std::wstring& text) {
  if (detail::WindowData* data = find(m_hWnd)) data->text = text;
}
std::wstring CWnd::GetWindowText() const {
  const detail::WindowData* data = find(m_hWnd);
  return data ? data->text : std::wstring();
}
BOOL CWnd::EnableWindow(BOOL enable) { return win::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return win::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int show) {
  const BOOL was = win::IsWindowVisible(m_hWnd);
  win::WindowStation::setVisible(m_hWnd, show != SW_HIDE);
  return was;
}
BOOL CWnd::IsWindowVisible() const { return win::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const {
  const detail::WindowData* data = find(m_hWnd);
  return data && data->iconic ? win::TRUE : win::FALSE;
}
int CWnd::GetDlgCtrlID() const {
  const detail::WindowData* data = find(m_hWnd);
  return data ? data->id : 0;
}

CWnd* CWnd::SetFocus() {
  const HWND previous = win::SetFocus(m_hWnd);
  return FromHandlePermanent(previous);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
  if (detail::WindowData* data = find(m_hWnd)) data->rect = {x, y, x + width, y + height};
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
  detail::WindowData* data = find(m_hWnd);
  if (!data) return win::FALSE;
  const LONG width = (flags & SWP_NOSIZE) ? data->rect.Width() : cx;
  const LONG height = (flags & SWP_NOSIZE) ? data->rect.Height() : cy;
  data->rect = {x, y, x + width, y + height};
  return win::TRUE;
}

void CWnd::GetWindowRect(CRect* rect) const {
  const detail::WindowData* data = find(m_hWnd);
  if (!rect || !data) return;
  const CPoint origin = screenOrigin(data->parent);
  *rect = {origin.x + data->rect.left, origin.y + data->rect.top, origin.x + data->rect.right,
           origin.y + data->rect.bottom};
}

void CWnd::GetClientRect(CRect* rect) const {
  const detail::WindowData* data = find(m_hWnd);
  if (!rect || !data) return;
  *rect = {0, 0, data->rect.Width(), data->rect.Height()};
}

void CWnd::ScreenToClient(CRect* rect) const {
  if (!rect) return;
  const CPoint origin = screenOrigin(m_hWnd);
  *rect = {rect->left - origin.x, rect->top - origin.y, rect->right - origin.x, rect->bottom - origin.y};
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
  detail::WindowData* data = find(m_hWnd);
  if (!data) return nullptr;
  HICON& slot = big ? data->bigIcon : data->smallIcon;
  std::swap(slot, icon);
  return icon;
}

DWORD CWnd::GetStyle() const {
  const detail::WindowData* data = find(m_hWnd);
  return data ? data->style : 0;
}
void CWnd::ModifyStyle(DWORD remove, DWORD add) {
  if (detail::WindowData* data = find(m_hWnd)) data->style = (data->style & ~remove) | add;
}

BOOL CWnd::DestroyWindow() {
  detail::WindowData* data = find(m_hWnd);
  if (!data) return win::FALSE;
  const std::vector<HWND> children = data->children;
  for (HWND child : children) {
    CWnd* object = FromHandlePermanent(child);
    CWnd wrapper;
    CWnd& target = object ? *object : wrapper;
    if (!object) target.m_hWnd = child;
    target.DestroyWindow();
  }
  data = find(m_hWnd);
  if (detail::WindowData* parent = find(data->parent))
    parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), m_hWnd),
                           parent->children.end());
  const HWND window = m_hWnd;
  detail::erase(window);
  win::WindowStation::destroy(window);
  m_hWnd = nullptr;
  return win::TRUE;
}

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return win::FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, win::LRESULT*) { return win::FALSE; }
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {}
void CWnd::OnPaint() {}

void CWnd::OnSysCommand(UINT id, LPARAM) {
  detail::WindowData* data = find(m_hWnd);
  if (!data) return;
  if ((id & 0xFFF0) == SC_MINIMIZE && !data->iconic) {
    data->iconic = true;
    OnSize(SIZE_MINIMIZED, 0, 0);
    OnPaint();
  } else if ((id & 0xFFF0) == SC_RESTORE && data->iconic) {
    data->iconic = false;
    OnSize(SIZE_RESTORED, data->rect.Width(), data->rect.Height());
  }
}

}  // namespace mfc
