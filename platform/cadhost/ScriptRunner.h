// Runs cadhost scripts: one command per line, ';' starts a comment.
//
// A line is either one of cadhost's own directives (load, unload, new, open, ...)
// or a host command run through the command stack. Arguments are separated by blanks;
// double quotes keep blanks inside one argument (a quote left open fails the
// line); ${NAME} is replaced by the environment variable NAME.
#pragma once

#include <functional>
#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cadhost {

class ScriptRunner {
 public:
  using Arguments = std::vector<std::string>;
  // A directive answers false when it failed; it reports why through error().
  using Handler = std::function<bool(ScriptRunner&, const Arguments&)>;

  ScriptRunner();

  // The usage is one line ("open <file> [read-only]"): help prints it, and so
  // does a line with bad arguments.
  void addDirective(const std::string& name, std::string usage, Handler handler);
  // Every directive's usage, by name: what help lists and the README documents.
  std::vector<std::string> usages() const;
  // Reports the directive's usage as the failure of the line; answers false.
  bool usage(const std::string& name);
  // What runs a line whose first word is no directive.
  void setFallback(Handler handler) { fallback_ = std::move(handler); }
  // What runs after every line that succeeded (the host's queued commands).
  void setAfterLine(std::function<void()> afterLine) { afterLine_ = std::move(afterLine); }

  // Whether the script is typed at a terminal: boxes then wait for the
  // operator's answer.
  void setTerminal(bool terminal) { terminal_ = terminal; }
  bool terminal() const { return terminal_; }
  // The command line's text on standard output. At a terminal a typed line's
  // echo ended the line already: a line break that follows it is not doubled.
  void write(std::wstring_view text);
  // A line the operator typed at the terminal, its Enter echoed.
  void typed() { atLineStart_ = true; }
  bool strict() const { return strict_; }

  // Whether the last message box was answered, by the script or the
  // operator, rather than closed with its own answer (Boxes.cpp sets it).
  void setBoxAnswered(bool answered) { boxAnswered_ = answered; }
  bool boxAnswered() const { return boxAnswered_; }
  // Reports the failure and ends the run after the current line, strict or
  // not: what the script goes on to say was meant for another course.
  void stop(const std::string& message);
  bool stopped() const { return stopped_; }

  // Runs the script to its end, or with "strict on" to its first failing
  // line; answers the exit code, 1 when any line failed. A line longer than
  // kMaxLineBytes, or a script that cannot be read on, ends the run: a
  // device or a file without line ends must not take the memory.
  static constexpr size_t kMaxLineBytes = size_t{1} << 20;
  int run(std::istream& input, const std::string& sourceName);
  bool runLine(const std::string& line);

  // Reports a failure of the current line on standard error, cut after
  // kMaxEchoedCharacters characters: it may repeat a line of any length.
  void error(const std::string& message);
  // The host's answer to a word that names no command, on the command line,
  // and the failure of the line.
  void unknownCommand(const std::string& name);

  // The line's arguments; false when a quote is left open.
  static bool split(const std::string& line, Arguments& args);
  // The argument as a finite number (C notation, a leading "+" allowed);
  // false for anything else, "nan", "inf" and what lies beyond a double's
  // range included.
  static bool number(const std::string& text, double& value);

 private:
  // UTF-8 text cut after kMaxEchoedCharacters characters, marked by "...".
  static std::string shortened(const std::string& text);
  static constexpr size_t kMaxEchoedCharacters = 200;

  struct Directive {
    std::string usage;
    Handler handler;
  };
  std::map<std::string, Directive> directives_;
  Handler fallback_;
  std::function<void()> afterLine_;
  std::string sourceName_;
  int lineNumber_ = 0;
  bool strict_ = false;
  bool stopped_ = false;  // set by stop(), ends the run after the line
  bool boxAnswered_ = false;
  bool terminal_ = false;
  bool atLineStart_ = true;  // on the terminal
  size_t expectFrom_ = 0;  // transcript position already matched by "expect" (CommandLine::transcriptStart)
};

}  // namespace cadhost
