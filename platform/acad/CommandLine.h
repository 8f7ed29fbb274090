// The host's command line: everything printed for the operator.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace acad {

class CommandLine {
 public:
  using Sink = std::function<void(std::wstring_view)>;

  static CommandLine& instance();

  void print(std::wstring_view text);
  // The host's own messages (file names, the system's error texts) are UTF-8.
  void printUtf8(std::string_view text);

  // Where printed text goes besides the transcript (cadhost: standard output).
  void setSink(Sink sink) { sink_ = std::move(sink); }

  // Everything printed since the last clear, for tests.
  const std::wstring& transcript() const { return transcript_; }
  void clearTranscript() { transcript_.clear(); }

 private:
  CommandLine() = default;
  std::wstring transcript_;
  Sink sink_;
};

// UTF-8 form of a wide text, for the terminal.
std::string toUtf8(std::wstring_view text);
// Wide form of a UTF-8 text; malformed bytes become U+FFFD.
std::wstring fromUtf8(std::string_view text);

}  // namespace acad
