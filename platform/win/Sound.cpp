#include "platform/win/Sound.h"

#include <sys/stat.h>

#include <cwchar>
#include <cwctype>
#include <map>
#include <utility>

#include "platform/win/CodePage.h"
#include "platform/win/Files.h"

namespace win {

namespace {

struct State {
  std::vector<Recorded> events;
  struct Answer {
    int answer;
    std::wstring question;  // empty: for whatever box comes
  };
  std::deque<Answer> answers;
  Recorder::MessageBoxDisplay display;
  std::map<std::wstring, std::wstring> associations;  // keys in lower case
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

// The answer of a box closed without a choice.
int dismissed(UINT type) {
  switch (type & 0xF) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
      return IDCANCEL;
    case MB_YESNO:
      return IDNO;
    default:
      return IDOK;
  }
}

std::wstring lowerCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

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
  MessageBoxView view{orEmpty(text), orEmpty(caption), type, dismissed(type), false, {}};
  std::deque<State::Answer>& answers = state().answers;
  if (!answers.empty()) {
    const State::Answer& next = answers.front();
    const bool asked = next.question.empty() || view.text.find(next.question) != std::wstring::npos;
    if (asked) {
      view.answer = next.answer;
      view.queued = true;
      answers.pop_front();
    } else if ((type & 0xF) != MB_OK) {
      view.unansweredQuestion = next.question;
      answers.clear();
    }
  }
  state().events.push_back(Recorded{Recorded::kMessageBox, view.text, view.caption, type, true});
  return state().display ? state().display(view) : view.answer;
}

void Recorder::setMessageBoxDisplay(MessageBoxDisplay display) { state().display = std::move(display); }

HINSTANCE ShellExecuteW(HWND /*owner*/, const wchar_t* /*verb*/, const wchar_t* file, const wchar_t* parameters,
                        const wchar_t* /*directory*/, int show) {
  state().events.push_back(
      Recorded{Recorded::kShell, orEmpty(file), orEmpty(parameters), static_cast<unsigned>(show), true});
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(42));
}

HRESULT AssocQueryStringW(DWORD flags, int kind, const wchar_t* association, const wchar_t* /*extra*/, wchar_t* out,
                          DWORD* size) {
  std::wstring key = lowerCase(orEmpty(association));
  if (!(flags & ASSOCF_IS_PROTOCOL) && !key.empty() && key.front() != L'.') key.insert(key.begin(), L'.');
  const auto it = state().associations.find(key);
  const std::wstring program = it != state().associations.end() && kind == ASSOCSTR_EXECUTABLE ? it->second : L"";
  state().events.push_back(Recorded{Recorded::kAssociation, orEmpty(association), program, flags, !program.empty()});
  if (program.empty()) return kHRESULT_NO_ASSOCIATION;
  if (!size) return static_cast<HRESULT>(0x80004003u);
  const auto needed = static_cast<DWORD>(program.size() + 1);
  if (!out) {
    *size = needed;
    return 1;
  }
  if (*size < needed) {
    *size = needed;
    return static_cast<HRESULT>(0x80004003u);
  }
  std::wmemcpy(out, program.c_str(), needed);
  *size = needed;
  return 0;
}

void Recorder::associate(const std::wstring& association, const std::wstring& program) {
  std::wstring key = lowerCase(association);
  if (program.empty())
    state().associations.erase(key);
  else
    state().associations[key] = program;
}

const std::vector<Recorded>& Recorder::events() { return state().events; }
void Recorder::clear() {
  state().events.clear();
  state().answers.clear();
  state().associations.clear();
}

void Recorder::note(Recorded event) { state().events.push_back(std::move(event)); }
void Recorder::answerMessageBox(int answer, std::wstring question) {
  state().answers.push_back(State::Answer{answer, std::move(question)});
}

}  // namespace win
