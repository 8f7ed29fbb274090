// Sounds, message boxes and the shell: recorded for tests, never played or shown.
#pragma once

#include <deque>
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
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int SW_SHOW = 5;

// A sound "plays" (TRUE) when its file exists; with SND_NODEFAULT nothing else is
// tried. Recorded either way.
BOOL PlaySoundW(const wchar_t* sound, HMODULE module, DWORD flags);
BOOL MessageBeep(UINT type);
// The answer is the next scripted one, IDOK when none is left.
int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
// Recorded, not run; answers 42 (above 32: started).
HINSTANCE ShellExecuteW(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                        const wchar_t* directory, int show);

// What was asked of the machine's sound, boxes and shell, in order.
struct Recorded {
  enum Kind { kSound, kBeep, kMessageBox, kShell };
  Kind kind;
  std::wstring text;    // sound file, box text, started file
  std::wstring detail;  // box caption, shell parameters
  unsigned flags = 0;   // sound flags, beep type, box type, show mode
  bool succeeded = false;
};

class Recorder {
 public:
  static const std::vector<Recorded>& events();
  static void clear();
  static void answerMessageBox(int answer);  // queued, used in order
};

}  // namespace win
