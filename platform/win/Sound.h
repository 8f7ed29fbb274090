// Sounds, message boxes and the shell: recorded for tests, never played or shown.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/Types.h"

namespace win {

inline constexpr DWORD SND_SYNC = 0x0000;
inline constexpr DWORD SND_ASYNC = 0x0001;
inline constexpr DWORD SND_NODEFAULT = 0x0002;
inline constexpr DWORD SND_FILENAME = 0x00020000;
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int SW_SHOW = 5;

// A sound "plays" (TRUE) when its file exists; with SND_NODEFAULT nothing else is
// tried. Recorded either way.
BOOL PlaySoundW(const wchar_t* sound, HMODULE module, DWORD flags);
BOOL MessageBeep(UINT type);
// The answer is the next scripted one. Without one the box is dismissed: IDOK
// for a box with only OK, IDCANCEL where there is a Cancel button, IDNO for
// Yes and No.
int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
// Recorded, not run; answers 42 (above 32: started).
HINSTANCE ShellExecuteW(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                        const wchar_t* directory, int show);

// The program the shell associates with a file extension (".csv") or a
// protocol ("http", with ASSOCF_IS_PROTOCOL). Only the executable is known.
using HRESULT = std::int32_t;
inline constexpr DWORD ASSOCF_IS_PROTOCOL = 0x00001000;
inline constexpr int ASSOCSTR_EXECUTABLE = 2;
inline constexpr HRESULT kHRESULT_NO_ASSOCIATION = static_cast<HRESULT>(0x80070483u);
// S_OK (0) with the program and its length with the zero in *size; S_FALSE (1)
// with only the size for a null buffer; E_POINTER (0x80004003) when the
// buffer is too small; kHRESULT_NO_ASSOCIATION when nothing is associated.
// Recorded.
HRESULT AssocQueryStringW(DWORD flags, int kind, const wchar_t* association, const wchar_t* extra, wchar_t* out,
                          DWORD* size);

// What was asked of the machine's sound, boxes and shell, in order.
struct Recorded {
  enum Kind { kSound, kBeep, kMessageBox, kShell, kAssociation, kProcess };
  Kind kind;
  std::wstring text;    // sound file, box text, started file, association, command line
  std::wstring detail;  // box caption, shell parameters, the associated program, the process's folder
  unsigned flags = 0;   // sound flags, beep type, box type, show mode
  bool succeeded = false;
};

// A message box as the operator would see it, for a host that shows it.
struct MessageBoxView {
  std::wstring text, caption;
  UINT type = MB_OK;
  int answer = IDOK;    // the queued answer, or the box's own when it is closed without one
  bool queued = false;  // whether the answer was queued
  // The question the next queued answer was meant for, when this box does
  // not ask it: the box is closed with its own answer instead.
  std::wstring unansweredQuestion;
};

class Recorder {
 public:
  // Shows each box and answers what the operator chose (cadhost: the
  // command line); without one boxes are only recorded.
  using MessageBoxDisplay = std::function<int(const MessageBoxView&)>;
  static void setMessageBoxDisplay(MessageBoxDisplay display);
  static const std::vector<Recorded>& events();
  static void clear();
  // Queued, used in order. An answer that names its question (a text of the
  // box's message) is for a box that asks it: a box with only OK passes it
  // by, and any other box closes with its own answer and drops every queued
  // answer, since the answers no longer line up with the boxes.
  static void answerMessageBox(int answer, std::wstring question = {});
  // For the stand-in's other recorded calls (started processes).
  static void note(Recorded event);
  // The program the shell answers for the association (empty: none).
  static void associate(const std::wstring& association, const std::wstring& program);
};

}  // namespace win
