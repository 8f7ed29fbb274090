#include "platform/win/Sound.h"

#include <sys/stat.h>

#include "platform/win/CodePage.h"
#include "platform/win/Files.h"

namespace win {

namespace {

struct State {
  std::vector<Recorded> events;
  std::deque<int> answers;
};

State& state() {
  static State value;
  return value;
}

bool fileExists(const wchar_t* path) {
  struct stat info {};
  return path && *path && ::stat(linuxPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

const wchar_t* orEmpty(const wchar_t* text) { return text ? text : L""; }

}  // namespace

BOOL PlaySoundW(const wchar_t* sound, HMODULE /*module*/, DWORD flags) {
  const bool played = fileExists(sound);
  state().events.push_back(Recorded{Recorded::kSound, orEmpty(sound), L"", flags, played});
  return played ? TRUE : FALSE;
}

BOOL MessageBeep(UINT type) {
  state().events.push_back(Recorded{Recorded::kBeep, L"", L"", type, true});
  return TRUE;
}

int MessageBoxW(HWND /*owner*/, const wchar_t* text, const wchar_t* caption, UINT type) {
  int answer = IDOK;
  if (!state().answers.empty()) {
    answer = state().answers.front();
    state().answers.pop_front();
  }
  state().events.push_back(Recorded{Recorded::kMessageBox, orEmpty(text), orEmpty(caption), type, true});
  return answer;
}

HINSTANCE ShellExecuteW(HWND /*owner*/, const wchar_t* /*verb*/, const wchar_t* file, const wchar_t* parameters,
                        const wchar_t* /*directory*/, int show) {
  state().events.push_back(
      Recorded{Recorded::kShell, orEmpty(file), orEmpty(parameters), static_cast<unsigned>(show), true});
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(42));
}

const std::vector<Recorded>& Recorder::events() { return state().events; }
void Recorder::clear() {
  state().events.clear();
  state().answers.clear();
}
void Recorder::answerMessageBox(int answer) { state().answers.push_back(answer); }

}  // namespace win
