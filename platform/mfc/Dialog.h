// Dialogs as MFC builds them from a template: a dialog window with child
// controls (static texts, edits, buttons, drop-down lists, a tab control) and
// child pages, the notifications a dialog handles, and a modal loop that an
// operator's script drives step by step. Nothing is drawn.
//
// The state of every window (text, enabled, visible, position, list items)
// lives with its handle, so a member control bound with DDX_Control and the
// window made from the template are one window, as in MFC.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/Wnd.h"

namespace mfc {

// Control kinds and the styles the stand-in keeps.
enum class ControlKind { kStatic, kEdit, kButton, kDropDownList, kTab, kLine };
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD SS_RIGHT = 0x0002;

// One control of a template; position and size in dialog units. Id -1 is a
// control without id (a label, a line).
struct ControlTemplate {
  int id;
  ControlKind kind;
  std::wstring text;
  int x, y, cx, cy;
  DWORD style = 0;
};

// A dialog resource: a frame or a child page.
struct DialogTemplate {
  int id;
  std::wstring caption;
  std::wstring font;
  int pointSize;
  int cx, cy;
  bool child;
  std::vector<ControlTemplate> controls;
};

// Dialog units to pixels with the base units of the template font (MS Shell
// Dlg 8 at 96 dpi: 6 by 13 pixels).
CRect MapDialogRect(int x, int y, int cx, int cy);

class CStatic : public CWnd {};
class CButton : public CWnd {};
class CEdit : public CWnd {
 public:
  BOOL SetReadOnly(BOOL readOnly = win::TRUE);
};
class CComboBox : public CWnd {
 public:
  int AddString(const std::wstring& text);
  int InsertString(int index, const std::wstring& text);
  int GetCount() const;
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  int GetCurSel() const;
  int SetCurSel(int index);
  std::wstring GetLBText(int index) const;
};
class CTabCtrl : public CWnd {
 public:
  int InsertItem(int index, const std::wstring& text);
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  // The display area of a tab control of the given window rectangle.
  void AdjustRect(BOOL larger, CRect* rect) const;
};

// DoDataExchange's argument; only control binding is exchanged.
class CDataExchange {
 public:
  explicit CDataExchange(CWnd* dialog) : m_pDlgWnd(dialog) {}
  CWnd* m_pDlgWnd;
};
// Binds the member control to the dialog's window of that id.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

class CDialog : public CWnd {
 public:
  CDialog(const DialogTemplate& dialogTemplate, CWnd* parent);
  ~CDialog() override;

  // A modeless child page of the parent.
  virtual BOOL Create(const DialogTemplate& dialogTemplate, CWnd* parent);
  // Runs the dialog modally: the window is made, OnInitDialog runs, then the
  // scripted steps until EndDialog; without steps left the operator closes it
  // (IDCANCEL).
  virtual int DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  // IDOK and IDCANCEL end the dialog through OnOK and OnCancel.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  virtual void DoDataExchange(CDataExchange* exchange);
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  BOOL UpdateData(BOOL saveAndValidate = win::TRUE);

  const DialogTemplate& dialogTemplate() const { return template_; }

 protected:
  CWnd* parent_;

 private:
  HWND makeWindow(CWnd* parent);
  const DialogTemplate& template_;
  bool ended_ = false;
  int result_ = 0;
};

// Draws the icon in a minimised window's paint (recorded).
class CPaintDC {
 public:
  explicit CPaintDC(CWnd* window) : window_(window) {}
  void DrawIcon(int x, int y, HICON icon);

 private:
  CWnd* window_;
};

// Loads an icon file (LR_LOADFROMFILE); null when the file does not exist.
// Recorded with the path.
HICON LoadIconFile(const std::wstring& path, bool shared, bool defaultSize);

// What the operator does in a modal dialog, in order. A step finds its
// control by id and kind in the dialog and its visible pages first, then in
// hidden ones.
struct DialogStep {
  enum Kind { kChoose, kTab, kType, kLeave, kClick, kClose, kMove, kSize, kMinimize, kRestore, kShow, kInspect };
  Kind kind;
  int id = 0;
  std::wstring text;  // the item chosen, the text typed
  int x = 0, y = 0;   // tab index; position; size
  std::function<void(CDialog&)> inspect;
};

class DialogScript {
 public:
  static void push(DialogStep step);
  static void clear();
  static size_t pending();
  // Where "show" steps print ("dialog <kind> <id>: '<text>' enabled visible").
  static void setOutput(std::function<void(const std::wstring&)> output);
  // What happened: dialogs run, icons drawn, steps that found no control.
  static const std::vector<std::wstring>& journal();
  static void clearJournal();
};

// The window's text and states as a "show" step prints them.
std::wstring DescribeControl(const CWnd& control);

}  // namespace mfc
