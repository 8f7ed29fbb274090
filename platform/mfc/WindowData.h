// The stand-in's state of a window beside its handle (internal to platform/mfc).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/Dialog.h"

namespace mfc::detail {

struct WindowData {
  CWnd* object = nullptr;     // the permanent C++ object, if any
  HWND parent = nullptr;
  int id = -1;
  bool dialog = false;
  ControlKind kind = ControlKind::kStatic;
  std::wstring text;
  DWORD style = 0;
  CRect rect;  // screen for a top-level window, the parent's client area for a child
  std::vector<std::pair<std::wstring, DWORD_PTR>> items;
  int selection = -1;
  HICON smallIcon = nullptr, bigIcon = nullptr;
  bool iconic = false;
  std::vector<HWND> children;  // in creation order
};

WindowData* find(HWND window);
WindowData& make(HWND window);
void erase(HWND window);
void journal(const std::wstring& line);

}  // namespace mfc::detail
