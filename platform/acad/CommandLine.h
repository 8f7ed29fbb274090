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
  // The operator's Enter: a typed answer or command ends its line, so the
  // next text starts a new one even when it brings no line break itself.
  void endLine() { lineEnded_ = true; }

  // Where printed text goes besides the transcript (cadhost: standard output).
  void setSink(Sink sink) { sink_ = std::move(sink); }

  // What was printed since the last clear, for tests and cadhost's expect:
  // the newest kTranscriptWindow characters at least, so that a long run
  // keeps its memory flat; transcriptStart() tells how many characters
  // printed since the clear have left its front.
  static constexpr size_t kTranscriptWindow = size_t{1} << 20;
  // A host that looks back less far (cadhost: to its last expect) keeps a
  // smaller window; what it holds beyond the new one leaves at the next print.
  void setTranscriptWindow(size_t characters) { window_ = characters; }
  const std::wstring& transcript() const { return transcript_; }
  size_t transcriptStart() const { return transcriptStart_; }
  void clearTranscript() {
    transcript_.clear();
    transcriptStart_ = 0;
    lineEnded_ = false;
  }

 private:
  CommandLine() = default;
  std::wstring transcript_;
  size_t transcriptStart_ = 0;
  size_t window_ = kTranscriptWindow;
  Sink sink_;
  bool lineEnded_ = false;
};

// UTF-8 form of a wide text, for the terminal.
std::string toUtf8(std::wstring_view text);
// Wide form of a UTF-8 text; malformed bytes become U+FFFD.
std::wstring fromUtf8(std::string_view text);

}  // namespace acad
