#include "platform/mfc/Dialog.h"

#include <algorithm>
#include <deque>
#include <filesystem>

#include "platform/mfc/WindowData.h"

namespace mfc {

namespace detail {
const std::vector<std::wstring>& journalAll();
void clearJournal();
}  // namespace detail

using detail::find;

namespace {

// The screen the stand-in's top-level dialogs are centred on.
constexpr LONG kScreenWidth = 1920, kScreenHeight = 1080;

std::deque<DialogStep>& steps() {
  static std::deque<DialogStep> queue;
  return queue;
}
std::function<void(const std::wstring&)>& output() {
  static std::function<void(const std::wstring&)> sink;
  return sink;
}

WPARAM commandParam(int id, UINT code) { return static_cast<WPARAM>((code << 16) | (id & 0xFFFF)); }

const wchar_t* kindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kStatic:
      return L"static";
    case ControlKind::kEdit:
      return L"edit";
    case ControlKind::kButton:
      return L"button";
    case ControlKind::kDropDownList:
      return L"list";
    case ControlKind::kTab:
      return L"tab";
    case ControlKind::kLine:
      return L"line";
  }
  return L"?";
}

bool shownOnScreen(HWND window) {
  for (HWND at = window; find(at); at = find(at)->parent)
    if (!win::IsWindowVisible(at)) return false;
  return true;
}

// Every control of the id below the window, visible ones first.
std::vector<HWND> controlsOf(HWND window, int id) {
  std::vector<HWND> shown, hidden;
  std::function<void(HWND)> walk = [&](HWND at) {
    const detail::WindowData* data = find(at);
    if (!data) return;
    for (HWND child : data->children) {
      const detail::WindowData* item = find(child);
      if (item->dialog)
        walk(child);
      else if (item->id == id)
        (shownOnScreen(child) ? shown : hidden).push_back(child);
    }
  };
  walk(window);
  shown.insert(shown.end(), hidden.begin(), hidden.end());
  return shown;
}

HWND controlOf(HWND window, int id, ControlKind kind) {
  for (HWND control : controlsOf(window, id))
    if (find(control)->kind == kind) return control;
  return nullptr;
}

// Notifications go to the control's parent window.
CWnd* parentObject(HWND control) {
  const detail::WindowData* data = find(control);
  return data ? CWnd::FromHandlePermanent(data->parent) : nullptr;
}

void command(HWND control, UINT code) {
  if (CWnd* parent = parentObject(control))
    parent->OnCommand(commandParam(find(control)->id, code), reinterpret_cast<LPARAM>(control));
}

// The focus moves as the system moves it: the edit that loses it tells its parent.
void moveFocus(HWND target) {
  const HWND previous = win::GetFocus();
  if (previous == target) return;
  win::SetFocus(target);
  if (const detail::WindowData* data = find(previous); data && !data->dialog && data->kind == ControlKind::kEdit)
    command(previous, EN_KILLFOCUS);
}

bool usable(HWND control, const DialogStep& step) {
  if (control && win::IsWindowEnabled(control) && shownOnScreen(control)) return true;
  detail::journal(L"step on control " + std::to_wstring(step.id) + (control ? L" not usable" : L" not found"));
  return false;
}

void resize(CDialog& dialog, LONG width, LONG height) {
  MINMAXINFO info;
  dialog.OnGetMinMaxInfo(&info);
  width = std::max(width, info.ptMinTrackSize.x);
  height = std::max(height, info.ptMinTrackSize.y);
  CRect rect;
  dialog.GetWindowRect(&rect);
  dialog.MoveWindow(rect.left, rect.top, width, height);
  dialog.OnSize(SIZE_RESTORED, width, height);
}

void runStep(CDialog& dialog, DialogStep& step) {
  const HWND window = dialog.m_hWnd;
  switch (step.kind) {
    case DialogStep::kChoose: {
      const HWND list = controlOf(window, step.id, ControlKind::kDropDownList);
      if (!usable(list, step)) return;
      detail::WindowData* data = find(list);
      int index = -1;
      for (size_t i = 0; i < data->items.size(); ++i)
        if (data->items[i].first == step.text) index = static_cast<int>(i);
      if (index < 0) {
        detail::journal(L"no item '" + step.text + L"' in list " + std::to_wstring(step.id));
        return;
      }
      moveFocus(list);
      data->selection = index;
      data->text = data->items[index].first;
      command(list, CBN_SELCHANGE);
      command(list, CBN_SELENDOK);
      return;
    }
    case DialogStep::kTab: {
      const HWND tab = controlOf(window, step.id, ControlKind::kTab);
      if (!usable(tab, step)) return;
      detail::WindowData* data = find(tab);
      if (step.x < 0 || step.x >= static_cast<int>(data->items.size())) return;
      data->selection = step.x;
      NMHDR header{tab, static_cast<UINT_PTR>(step.id), TCN_SELCHANGE};
      win::LRESULT result = 0;
      if (CWnd* parent = parentObject(tab))
        parent->OnNotify(static_cast<WPARAM>(step.id), reinterpret_cast<LPARAM>(&header), &result);
      return;
    }
    case DialogStep::kType: {
      const HWND edit = controlOf(window, step.id, ControlKind::kEdit);
      if (!usable(edit, step) || (find(edit)->style & ES_READONLY)) return;
      moveFocus(edit);
      if (detail::WindowData* data = find(edit)) data->text = step.text;
      return;
    }
    case DialogStep::kLeave: {
      const HWND edit = controlOf(window, step.id, ControlKind::kEdit);
      if (edit && win::GetFocus() == edit) moveFocus(window);
      return;
    }
    case DialogStep::kClick: {
      const HWND button = controlOf(window, step.id, ControlKind::kButton);
      if (!usable(button, step)) return;
      moveFocus(button);
      command(button, BN_CLICKED);
      return;
    }
    case DialogStep::kClose:
      if (!dialog.OnCommand(commandParam(IDCANCEL, BN_CLICKED), 0)) dialog.OnCancel();
      return;
    case DialogStep::kMove:
      dialog.SetWindowPos(nullptr, step.x, step.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      return;
    case DialogStep::kSize:
      resize(dialog, step.x, step.y);
      return;
    case DialogStep::kMinimize:
      dialog.OnSysCommand(SC_MINIMIZE, 0);
      return;
    case DialogStep::kRestore:
      dialog.OnSysCommand(SC_RESTORE, 0);
      return;
    case DialogStep::kShow:
      for (HWND control : controlsOf(window, step.id)) {
        CWnd wrapper;
        wrapper.m_hWnd = control;
        if (output()) output()(DescribeControl(wrapper));
        wrapper.m_hWnd = nullptr;
      }
      return;
    case DialogStep::kInspect:
      if (step.inspect) step.inspect(dialog);
      return;
  }
}

}  // namespace

CRect MapDialogRect(int x, int y, int cx, int cy) {
  const auto px = [](int units) { return static_cast<LONG>(units * 6 / 4); };
  const auto py = [](int units) { return static_cast<LONG>(units * 13 / 8); };
  return {px(x), py(y), px(x + cx), py(y + cy)};
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
  ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
  return find(m_hWnd) ? win::TRUE : win::FALSE;
}

int CComboBox::AddString(const std::wstring& text) { return InsertString(-1, text); }
int CComboBox::InsertString(int index, const std::wstring& text) {
  detail::WindowData* data = find(m_hWnd);
  if (!data) return CB_ERR;
  if (index < 0 || index > static_cast<int>(data->items.size())) index = static_cast<int>(data->items.size());
  data->items.insert(data->items.begin() + index, {text, 0});
  return index;
}
int CComboBox::GetCount() const {
  const detail::WindowData* data = find(m_hWnd);
  return data ? static_cast<int>(data->items.size()) : CB_ERR;
}
int CComboBox::SetItemData(int index, DWORD_PTR value) {
  detail::WindowData* data = find(m_hWnd);
  if (!data || index < 0 || index >= static_cast<int>(data->items.size())) return CB_ERR;
  data->items[index].second = value;
  return 0;
}
DWORD_PTR CComboBox::GetItemData(int index) const {
  const detail::WindowData* data = find(m_hWnd);
  if (!data || index < 0 || index >= static_cast<int>(data->items.size())) return static_cast<DWORD_PTR>(CB_ERR);
  return data->items[index].second;
}
int CComboBox::GetCurSel() const {
  const detail::WindowData* data = find(m_hWnd);
  return data ? data->selection : CB_ERR;
}
int CComboBox::SetCurSel(int index) {
  detail::WindowData* data = find(m_hWnd);
  if (!data) return CB_ERR;
  if (index < 0 || index >= static_cast<int>(data->items.size())) {
    data->selection = -1;
    data->text.clear();
    return CB_ERR;
  }
  data->selection = index;
  data->text = data->items[index].first;
  return index;
}
std::wstring CComboBox::GetLBText(int index) const {
  const detail::WindowData* data = find(m_hWnd);
  if (!data || index < 0 || index >= static_cast<int>(data->items.size())) return std::wstring();
  return data->items[index].first;
}

int CTabCtrl::InsertItem(int index, const std::wstring& text) {
  detail::WindowData* data = find(m_hWnd);
  if (!data) return -1;
  if (index < 0 || index > static_cast<int>(data->items.size())) index = static_cast<int>(data->items.size());
  data->items.insert(data->items.begin() + index, {text, 0});
  if (data->selection < 0) data->selection = 0;
  return index;
}
int CTabCtrl::GetItemCount() const {
  const detail::WindowData* data = find(m_hWnd);
  return data ? static_cast<int>(data->items.size()) : 0;
}
int CTabCtrl::GetCurSel() const {
  const detail::WindowData* data = find(m_hWnd);
  return data ? data->selection : -1;
}
int CTabCtrl::SetCurSel(int index) {
  detail::WindowData* data = find(m_hWnd);
  if (!data || index < 0 || index >= static_cast<int>(data->items.size())) return -1;
  std::swap(data->selection, index);
  return index;
}
// The tabs take a row of 24 pixels at the top, the frame 2 pixels around.
void CTabCtrl::AdjustRect(BOOL larger, CRect* rect) const {
  if (!rect) return;
  const LONG sign = larger ? -1 : 1;
  rect->left += sign * 2;
  rect->right -= sign * 2;
  rect->top += sign * 24;
  rect->bottom -= sign * 2;
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  if (!exchange || !exchange->m_pDlgWnd || control.m_hWnd) return;
  const detail::WindowData* dialog = find(exchange->m_pDlgWnd->m_hWnd);
  if (!dialog) return;
  for (HWND child : dialog->children)
    if (detail::WindowData* item = find(child); item && item->id == id) {
      control.Attach(child);
      return;
    }
}

CDialog::CDialog(const DialogTemplate& dialogTemplate, CWnd* parent) : parent_(parent), template_(dialogTemplate) {}

CDialog::~CDialog() {
  if (find(m_hWnd)) DestroyWindow();
}

HWND CDialog::makeWindow(CWnd* parent) {
  const HWND window = win::WindowStation::create(L"dialog " + std::to_wstring(template_.id));
  detail::WindowData& data = detail::make(window);
  data.dialog = true;
  data.id = template_.id;
  data.text = template_.caption;
  data.parent = parent ? parent->m_hWnd : nullptr;
  if (detail::WindowData* parentData = find(data.parent)) parentData->children.push_back(window);
  const CRect size = MapDialogRect(0, 0, template_.cx, template_.cy);
  if (template_.child)
    data.rect = size;
  else
    data.rect = {(kScreenWidth - size.Width()) / 2, (kScreenHeight - size.Height()) / 2,
                 (kScreenWidth + size.Width()) / 2, (kScreenHeight + size.Height()) / 2};
  Attach(window);
  for (const ControlTemplate& control : template_.controls) {
    const HWND item = win::WindowStation::create(L"control " + std::to_wstring(control.id));
    detail::WindowData& itemData = detail::make(item);
    itemData.parent = window;
    itemData.id = control.id;
    itemData.kind = control.kind;
    itemData.text = control.kind == ControlKind::kDropDownList ? std::wstring() : control.text;
    itemData.style = control.style & ~WS_DISABLED;
    itemData.rect = MapDialogRect(control.x, control.y, control.cx, control.cy);
    if (control.style & WS_DISABLED) win::EnableWindow(item, win::FALSE);
    find(window)->children.push_back(item);
  }
  return window;
}

BOOL CDialog::Create(const DialogTemplate& dialogTemplate, CWnd* parent) {
  if (&dialogTemplate != &template_ || m_hWnd) return win::FALSE;
  parent_ = parent;
  makeWindow(parent);
  OnInitDialog();
  // A page stays hidden until its owner shows it.
  win::WindowStation::setVisible(m_hWnd, false);
  return win::TRUE;
}

int CDialog::DoModal() {
  ended_ = false;
  result_ = IDCANCEL;
  makeWindow(parent_);
  detail::journal(L"dialog " + std::to_wstring(template_.id) + L" opened");
  // Shown as the operator sees it: its title and buttons, then how it ended.
  if (output()) {
    std::wstring buttons;
    for (const ControlTemplate& control : template_.controls) {
      if (control.kind != ControlKind::kButton) continue;
      std::wstring text = control.text;
      std::erase(text, L'&');
      buttons += (buttons.empty() ? L"" : L"/") + text;
    }
    output()(L"[" + template_.caption + L"] (" + buttons + L")");
  }
  const bool scripted = !steps().empty();
  OnInitDialog();
  while (!ended_) {
    if (steps().empty()) {
      // The operator closes the window.
      if (!OnCommand(commandParam(IDCANCEL, BN_CLICKED), 0)) OnCancel();
      if (!ended_) EndDialog(IDCANCEL);
      break;
    }
    DialogStep step = std::move(steps().front());
    steps().pop_front();
    runStep(*this, step);
  }
  detail::journal(L"dialog " + std::to_wstring(template_.id) + L" ended " + std::to_wstring(result_));
  if (output())
    output()(L"[" + template_.caption + L"] " +
             (result_ == IDOK       ? std::wstring(L"OK")
              : result_ == IDCANCEL ? std::wstring(L"Abbrechen")
                                    : std::to_wstring(result_)) +
             (scripted ? L"" : L" (keine Schritte vorgegeben)"));
  if (find(m_hWnd)) DestroyWindow();
  return result_;
}

void CDialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(win::FALSE);
  return win::TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
  if ((wParam >> 16) != BN_CLICKED) return win::FALSE;
  if ((wParam & 0xFFFF) == IDOK)
    OnOK();
  else if ((wParam & 0xFFFF) == IDCANCEL)
    OnCancel();
  else
    return win::FALSE;
  return win::TRUE;
}

BOOL CDialog::UpdateData(BOOL) {
  CDataExchange exchange(this);
  DoDataExchange(&exchange);
  return win::TRUE;
}

void CPaintDC::DrawIcon(int x, int y, HICON icon) {
  detail::journal(L"icon drawn at " + std::to_wstring(x) + L"," + std::to_wstring(y) + (icon ? L"" : L" (no icon)") +
                  (window_ && window_->IsIconic() ? L" minimised" : L""));
}

HICON LoadIconFile(const std::wstring& path, bool shared, bool defaultSize) {
  static std::uintptr_t next = 0x1000;
  std::error_code error;
  const bool exists = std::filesystem::is_regular_file(std::filesystem::path(path), error);
  detail::journal(L"icon " + path + (shared ? L" shared" : L"") + (defaultSize ? L" default size" : L"") +
                  (exists ? L"" : L" not found"));
  return exists ? reinterpret_cast<HICON>(next += 0x10) : nullptr;
}

void DialogScript::push(DialogStep step) { steps().push_back(std::move(step)); }
void DialogScript::clear() { steps().clear(); }
size_t DialogScript::pending() { return steps().size(); }
void DialogScript::setOutput(std::function<void(const std::wstring&)> sink) { output() = std::move(sink); }
const std::vector<std::wstring>& DialogScript::journal() { return detail::journalAll(); }
void DialogScript::clearJournal() { detail::clearJournal(); }

std::wstring DescribeControl(const CWnd& control) {
  const detail::WindowData* data = find(control.m_hWnd);
  if (!data) return L"no window";
  std::wstring text = std::wstring(L"dialog ") + (data->dialog ? L"page" : kindName(data->kind)) + L" " +
                      std::to_wstring(data->id) + L": '" + data->text + L"'";
  text += win::IsWindowEnabled(control.m_hWnd) ? L" enabled" : L" disabled";
  text += shownOnScreen(control.m_hWnd) ? L" visible" : L" hidden";
  if (data->style & ES_READONLY) text += L" readonly";
  return text;
}

}  // namespace mfc
