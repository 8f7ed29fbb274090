#include "platform/cadhost/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "platform/acad/CommandLine.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DynamicLinker.h"

namespace cadhost {

namespace {

std::string expandVariables(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '{') {
      const size_t end = text.find('}', i + 2);
      if (end != std::string::npos) {
        const char* value = std::getenv(text.substr(i + 2, end - i - 2).c_str());
        if (value) out += value;
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string joined(const ScriptRunner::Arguments& args, size_t from) {
  std::string text;
  for (size_t i = from; i < args.size(); ++i) text += (i > from ? " " : "") + args[i];
  return text;
}

bool needsPath(ScriptRunner& runner, const ScriptRunner::Arguments& args) {
  if (args.size() == 2) return true;
  runner.error(args[0] + " needs exactly one path");
  return false;
}

}  // namespace

ScriptRunner::ScriptRunner() {
  addDirective("load", "load <module file>", [](ScriptRunner& runner, const Arguments& args) {
    if (!needsPath(runner, args)) return false;
    auto& linker = acad::DynamicLinker::instance();
    if (linker.loadModule(args[1])) return true;
    runner.error(linker.lastError());
    return false;
  });
  addDirective("unload", "unload <module file>", [](ScriptRunner& runner, const Arguments& args) {
    if (!needsPath(runner, args)) return false;
    auto& linker = acad::DynamicLinker::instance();
    if (linker.unloadModule(args[1])) return true;
    runner.error(linker.lastError());
    return false;
  });
  addDirective("modules", "modules", [](ScriptRunner&, const Arguments&) {
    for (const std::string& path : acad::DynamicLinker::instance().loadedModules())
      acad::CommandLine::instance().printUtf8("\n" + path);
    return true;
  });
  addDirective("echo", "echo <text>", [](ScriptRunner&, const Arguments& args) {
    acad::CommandLine::instance().printUtf8("\n" + joined(args, 1));
    return true;
  });
  // expect <text>: the command line received the text since the last expect.
  addDirective("expect", "expect <text>", [](ScriptRunner& runner, const Arguments& args) {
    const std::string wanted = joined(args, 1);
    if (wanted.empty()) {
      return runner.usage("expect");
    }
    const std::wstring text = acad::fromUtf8(wanted);
    const acad::CommandLine& commandLine = acad::CommandLine::instance();
    // Positions count from the transcript's first character ever, in
    // characters as the transcript counts; what left its window is passed.
    const size_t start = commandLine.transcriptStart();
    const size_t at = commandLine.transcript().find(text, std::max(runner.expectFrom_, start) - start);
    if (at == std::wstring::npos) {
      runner.error("expected on the command line: " + wanted);
      return false;
    }
    runner.expectFrom_ = start + at + text.size();
    return true;
  });
  // strict on|off: a failing line ends the run (for test scripts), or the
  // run goes on to the script's end.
  addDirective("strict", "strict on|off", [](ScriptRunner& runner, const Arguments& args) {
    if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) {
      return runner.usage("strict");
    }
    runner.strict_ = args[1] == "on";
    return true;
  });
  // help [<directive>]: every directive's usage and the registered commands
  // by group, or the one directive's usage.
  addDirective("help", "help [<directive>]", [](ScriptRunner& runner, const Arguments& args) {
    acad::CommandLine& commandLine = acad::CommandLine::instance();
    if (args.size() == 2) {
      const auto it = runner.directives_.find(args[1]);
      if (it == runner.directives_.end()) {
        runner.error("help: no directive " + args[1]);
        return false;
      }
      commandLine.printUtf8("\n" + it->second.usage);
      return true;
    }
    if (args.size() != 1) return runner.usage("help");
    commandLine.print(L"\nDirektiven:");
    for (const std::string& line : runner.usages()) commandLine.printUtf8("\n  " + line);
    const acad::AcEdCommandStack* stack = acad::acedRegCmds();
    for (const std::wstring& group : stack->groupNames()) {
      std::wstring line = L"\nBefehle " + group + L":";
      for (const acad::AcEdCommand* command : stack->commands(group.c_str())) line += L" " + command->globalName;
      commandLine.print(line);
    }
    return true;
  });
  fallback_ = [](ScriptRunner& runner, const Arguments& args) {
    runner.unknownCommand(args[0]);
    return false;
  };
}

bool ScriptRunner::number(const std::string& text, double& value) {
  const char* first = text.data() + (text.size() > 1 && text[0] == '+' && text[1] != '-' ? 1 : 0);
  const char* last = text.data() + text.size();
  double read = 0;
  const auto [end, error] = std::from_chars(first, last, read);
  if (error != std::errc() || end != last || !std::isfinite(read)) return false;
  value = read;
  return true;
}

void ScriptRunner::addDirective(const std::string& name, std::string usage, Handler handler) {
  directives_[name] = Directive{std::move(usage), std::move(handler)};
}

std::vector<std::string> ScriptRunner::usages() const {
  std::vector<std::string> lines;
  for (const auto& [name, directive] : directives_) lines.push_back(directive.usage);
  return lines;
}

bool ScriptRunner::usage(const std::string& name) {
  const auto it = directives_.find(name);
  error("usage: " + (it != directives_.end() ? it->second.usage : name));
  return false;
}

bool ScriptRunner::split(const std::string& line, Arguments& args) {
  args.clear();
  std::string current;
  bool inQuotes = false, hasToken = false;
  for (char c : line) {
    if (c == '"') {
      inQuotes = !inQuotes;
      hasToken = true;
    } else if (!inQuotes && c == ';') {
      break;
    } else if (!inQuotes && (c == ' ' || c == '\t' || c == '\r')) {
      if (hasToken) args.push_back(expandVariables(current));
      current.clear();
      hasToken = false;
    } else {
      current += c;
      hasToken = true;
    }
  }
  if (inQuotes) return false;
  if (hasToken) args.push_back(expandVariables(current));
  return true;
}

bool ScriptRunner::runLine(const std::string& line) {
  Arguments args;
  if (!split(line, args)) {
    error("unterminated quote");
    return false;
  }
  if (args.empty()) return true;
  // The line was typed and ended by Enter: what it prints starts a new line.
  acad::CommandLine::instance().endLine();
  // Nothing thrown ends the host: it fails the line.
  try {
    auto it = directives_.find(args[0]);
    const bool succeeded = it != directives_.end() ? it->second.handler(*this, args) : fallback_(*this, args);
    if (succeeded && afterLine_) afterLine_();
    return succeeded;
  } catch (const std::exception& exception) {
    error(std::string("failed: ") + exception.what());
    return false;
  }
}

std::string ScriptRunner::shortened(const std::string& text) {
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    // A UTF-8 character begins at every byte that is no continuation byte.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && characters++ == kMaxEchoedCharacters)
      return text.substr(0, at) + "...";
  }
  return text;
}

void ScriptRunner::write(std::wstring_view text) {
  if (terminal_ && atLineStart_ && !text.empty() && text.front() == L'\n') text.remove_prefix(1);
  if (text.empty()) return;
  std::cout << acad::toUtf8(text) << std::flush;
  atLineStart_ = text.back() == L'\n';
}

void ScriptRunner::error(const std::string& message) {
  if (terminal_ && !atLineStart_) std::cout << '\n';
  atLineStart_ = true;
  std::cout.flush();
  std::cerr << "cadhost: " << sourceName_ << ':' << lineNumber_ << ": " << shortened(message) << std::endl;
}

void ScriptRunner::stop(const std::string& message) {
  error(message);
  stopped_ = true;
}

void ScriptRunner::unknownCommand(const std::string& name) {
  acad::CommandLine::instance().print(L"\nUnbekannter Befehl \"" + acad::fromUtf8(shortened(name)) +
                                      L"\". Dr\u00fccken Sie F1 f\u00fcr Hilfe.");
  error("unknown command " + name);
}

int ScriptRunner::run(std::istream& input, const std::string& sourceName) {
  sourceName_ = sourceName;
  lineNumber_ = 0;
  std::string line;
  std::streambuf& in = *input.rdbuf();
  bool failed = false;
  for (;;) {
    line.clear();
    int c = 0;
    // At a terminal the host's prompt asks for the next command.
    if (terminal_) write(L"\nBefehl: ");
    try {
      while ((c = in.sbumpc()) != EOF && c != '\n' && line.size() <= kMaxLineBytes)
        line.push_back(static_cast<char>(c));
    } catch (const std::exception& exception) {
      ++lineNumber_;
      error(std::string("cannot read the script (") + exception.what() + ")");
      return 1;
    }
    if (c == EOF && line.empty()) return failed ? 1 : 0;
    ++lineNumber_;
    if (terminal_) typed();
    if (line.size() > kMaxLineBytes) {
      error("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
      return 1;
    }
    if (!runLine(line) || stopped_) {
      failed = true;
      if (strict_ || stopped_) return 1;
    }
  }
}

}  // namespace cadhost
