#include "platform/cadhost/Boxes.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/acad/Alert.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/StatusBar.h"
#include "platform/cadhost/ScriptRunner.h"
#include "platform/win/Sound.h"

namespace cadhost {

namespace {

struct Button {
  int id;
  const wchar_t* name;
  std::vector<std::wstring> typed;  // what the operator may type for it, in lower case
};

// Every button a box may have, in the order a box shows them.
const Button kOk{win::IDOK, L"OK", {L"ok", L"o"}};
const Button kYes{win::IDYES, L"Ja", {L"ja", L"j", L"yes", L"y"}};
const Button kNo{win::IDNO, L"Nein", {L"nein", L"n", L"no"}};
const Button kCancel{win::IDCANCEL, L"Abbrechen", {L"abbrechen", L"a", L"cancel", L"c"}};

std::vector<Button> buttons(win::UINT type) {
  switch (type & 0xF) {
    case win::MB_OKCANCEL:
      return {kOk, kCancel};
    case win::MB_YESNOCANCEL:
      return {kYes, kNo, kCancel};
    case win::MB_YESNO:
      return {kYes, kNo};
    default:
      return {kOk};
  }
}

// The answer's button by name, also for an answer the box has no button for
// (a cancel queued for a box with Yes and No): the module receives it.
std::wstring nameOf(int id) {
  for (const Button* button : {&kOk, &kYes, &kNo, &kCancel})
    if (button->id == id) return button->name;
  return std::to_wstring(id);
}

// The box's text on one line, its line breaks as "\n" (CR LF as one).
std::wstring oneLine(const std::wstring& text) {
  std::wstring line;
  for (size_t at = 0; at < text.size(); ++at) {
    const wchar_t c = text[at];
    if (c == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n') continue;
    line += c == L'\n' || c == L'\r' ? std::wstring(L"\\n") : std::wstring(1, c);
  }
  return line;
}

std::wstring lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

// "[caption] text (buttons) " and the answer: the queued one, the one the
// operator types at a terminal, or the box's own when it is closed. A queued
// answer meant for another question stops the script: the box keeps its own
// answer.
int show(ScriptRunner& runner, const win::MessageBoxView& box) {
  acad::CommandLine& commandLine = acad::CommandLine::instance();
  const std::vector<Button> shown = buttons(box.type);
  std::wstring names;
  for (const Button& button : shown) names += (names.empty() ? L"" : L"/") + std::wstring(button.name);
  commandLine.print(L"\n[" + box.caption + L"] " + box.text + L" (" + names + L") ");
  int answer = box.answer;
  bool answered = box.queued;
  if (box.queued) {
    commandLine.print(nameOf(answer));
  } else if (!box.unansweredQuestion.empty()) {
    commandLine.print(nameOf(answer) + L" (die vorgegebene Antwort ist f\u00fcr \"" + box.unansweredQuestion + L"\")");
    commandLine.endLine();
    runner.stop("the answer for \"" + acad::toUtf8(box.unansweredQuestion) + "\" came to the box \"[" +
                acad::toUtf8(box.caption) + "] " + acad::toUtf8(oneLine(box.text)) + "\"; the script stops");
  } else if (runner.terminal()) {
    for (std::string line; std::getline(std::cin, line);) {
      runner.typed();
      const std::wstring typed = lower(acad::fromUtf8(line));
      const Button* chosen = nullptr;
      for (const Button& button : shown)
        for (const std::wstring& word : button.typed)
          if (typed == word) chosen = &button;
      if (typed.empty() || chosen) {
        if (chosen) answer = chosen->id;
        answered = true;
        break;
      }
      commandLine.print(L"(" + names + L") ");
    }
    // The typed answer and its Enter are on the terminal already.
  } else {
    commandLine.print(nameOf(answer) + L" (keine Antwort vorgegeben)");
  }
  commandLine.endLine();
  runner.setBoxAnswered(answered);
  return answer;
}

// The meter as a line: on a terminal one line, rewritten at most ten times a
// second; elsewhere a line per tenth of the range, so that logs stay short.
class Meter {
 public:
  void operator()(const acad::ProgressEvent& event) {
    acad::CommandLine& commandLine = acad::CommandLine::instance();
    switch (event.kind) {
      case acad::ProgressEvent::kStart:
        label_ = event.label.empty() ? L"" : event.label + L" ";
        minimum_ = event.first;
        maximum_ = event.second;
        running_ = true;
        shown_ = -1;
        show(minimum_, true);
        break;
      case acad::ProgressEvent::kPosition:
        if (running_) show(event.first, false);
        break;
      case acad::ProgressEvent::kRestore:
        // On a terminal the last position seen is shown before the line ends.
        if (running_ && terminal_ && last_ != shown_) print(last_, L"\r");
        if (running_) commandLine.endLine();
        running_ = false;
        break;
    }
  }

 private:
  void show(int position, bool first) {
    const int percent =
        maximum_ > minimum_
            ? static_cast<int>((std::clamp(position, minimum_, maximum_) - minimum_) * 100LL / (maximum_ - minimum_))
            : 100;
    last_ = percent;
    const auto now = std::chrono::steady_clock::now();
    if (terminal_) {
      if (!first && (percent == shown_ || now - shownAt_ < std::chrono::milliseconds(100))) return;
      print(percent, first ? L"\n" : L"\r");
      shownAt_ = now;
    } else if (first || percent / 10 > shown_ / 10) {
      print(percent / 10 * 10, L"\n");
    }
  }
  void print(int percent, const wchar_t* from) {
    acad::CommandLine::instance().print(from + label_ + std::to_wstring(percent) + L" %");
    shown_ = percent;
  }

  const bool terminal_ = isatty(1) != 0;
  std::wstring label_;
  int minimum_ = 0, maximum_ = 0, shown_ = -1, last_ = 0;
  bool running_ = false;
  std::chrono::steady_clock::time_point shownAt_{};
};

}  // namespace

void addBoxes(ScriptRunner& runner) {
  win::Recorder::setMessageBoxDisplay([&runner](const win::MessageBoxView& box) { return show(runner, box); });
  // The host's alert box has its title and one button.
  acad::AlertBox::setDisplay([](const std::wstring& text) {
    acad::CommandLine& commandLine = acad::CommandLine::instance();
    commandLine.print(L"\n[Meldung] " + text + L" (OK)");
    commandLine.endLine();
  });
  acad::ProgressMeter::setDisplay(Meter());
  static bool statusShown = true;
  acad::AcPane::setTextDisplay([](const std::wstring& text) {
    if (statusShown) acad::CommandLine::instance().print(L"\nStatus: " + text);
  });
  // boxes: the message boxes shown since the last "boxes", one a line as
  // "box <caption>: <text>" (line breaks as "\n"), for a following expect.
  runner.addDirective("boxes", "boxes", [](ScriptRunner&, const ScriptRunner::Arguments&) {
    static size_t seen = 0;
    const std::vector<win::Recorded>& events = win::Recorder::events();
    if (seen > events.size()) seen = 0;  // the record was cleared since
    for (; seen < events.size(); ++seen) {
      if (events[seen].kind != win::Recorded::kMessageBox) continue;
      acad::CommandLine::instance().print(L"\nbox " + events[seen].detail + L": " + oneLine(events[seen].text));
    }
    return true;
  });
  // status on|off: the status bar's pane texts are printed when they change.
  runner.addDirective("status", "status on|off", [](ScriptRunner& runner, const ScriptRunner::Arguments& args) {
    if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) {
      return runner.usage("status");
    }
    statusShown = args[1] == "on";
    return true;
  });
}

}  // namespace cadhost
