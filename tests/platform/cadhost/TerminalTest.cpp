// cadhost typed at a terminal (tmux): what the operator sees on the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

// A tmux server of the test's own, on its own socket.
class Terminal {
 public:
  explicit Terminal(const std::string& command) : tmux_("tmux -L cadhost-test-" + std::to_string(getpid()) + " ") {
    qortest::runProgram(tmux_ + "new-session -d -x 200 -y 120 -s t \"" + command + "\"");
  }
  ~Terminal() { qortest::runProgram(tmux_ + "kill-server"); }
  void type(const std::string& line) { qortest::runProgram(tmux_ + "send-keys -t t -l '" + line + "'"), enter(); }
  void enter() { qortest::runProgram(tmux_ + "send-keys -t t Enter"); }
  std::string screen() { return qortest::runProgram(tmux_ + "capture-pane -p -t t").output; }
  // The screen once it shows the text; what it shows after a generous wait
  // otherwise (the test then fails on its content, not on time).
  std::string screenShowing(const std::string& text) {
    std::string shown;
    for (int i = 0; i < 200 && (shown = screen()).find(text) == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return shown;
  }

 private:
  std::string tmux_;
};

// The screen's lines from the one that begins with the text on, without the
// blanks at their ends.
std::vector<std::string> linesFrom(const std::string& screen, const std::string& first) {
  std::vector<std::string> lines;
  size_t at = screen.find("\n" + first);
  if (at == std::string::npos) return lines;
  for (++at; at < screen.size();) {
    const size_t end = screen.find('\n', at);
    std::string line = screen.substr(at, end - at);
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

TEST(CadhostTerminal, AnUnknownCommandHelpAndABoxAnsweredByTyping) {
  const qortest::TempFolder folder;
  Terminal terminal("QOR_TREE=" + folder.path() + " QOR_REGISTRY_FILE=" + folder.file("registry.txt") + " " +
                    CADHOST_PATH + "; sleep 60");
  terminal.screenShowing("Befehl: ");
  terminal.type("new");
  terminal.screenShowing("Befehl: new\nBefehl: ");
  terminal.type(std::string("load ") + HOST_CALLS_MODULE_PATH);
  terminal.screenShowing("h: init");
  terminal.type("xyz");
  terminal.screenShowing("F1");
  terminal.type("help strict");
  terminal.screenShowing("strict on|off");
  terminal.type("HBOXES");
  terminal.screenShowing("(Ja/Nein)");
  terminal.type("ja");
  terminal.screenShowing("(OK)");
  terminal.enter();
  const std::string screen = terminal.screenShowing("h: box");
  const std::vector<std::string> expected{
      "Befehl: new",
      std::string("Befehl: load ") + HOST_CALLS_MODULE_PATH,
      "h: init",
      "h: load drawing Drawing1.dwg",
      "Befehl: xyz",
      "Unbekannter Befehl \"xyz\". Dr\xC3\xBC"
      "cken Sie F1 f\xC3\xBCr Hilfe.",
      "cadhost: <stdin>:3: unknown command xyz",
      "Befehl: help strict",
      "strict on|off",
      "Befehl: HBOXES",
      "[Daten im Local CRS] Soll wirklich gespeichert werden? (Ja/Nein) ja",
      "[cadhost] Build: 1 (OK)",
      "h: box yes afx ok",
      "Befehl:",
  };
  EXPECT_EQ(linesFrom("\n" + screen, "Befehl: new"), expected) << screen;
}

}  // namespace
