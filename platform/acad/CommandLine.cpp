/*
 * Passes printed text through one path: an owed line break is added, then the journal, the
 * transcript and the sink get the same text. The UTF-8 decoder feeds that path for narrow
 * messages.
 */
#include "platform/acad/CommandLine.h"

#include <utility>

#include "platform/win/CodePage.h"
#include "platform/win/Journal.h"

namespace acad {

CommandLine& CommandLine::instance() {
  static CommandLine commandLine;
  return commandLine;
}

void CommandLine::print(std::wstring_view text) {
  // Declared out here because text may view it until the sink has run.
  std::wstring onNewLine;
  // An empty text leaves lineEnded_ set, so the break waits for the next text with content.
  if (!text.empty() && std::exchange(lineEnded_, false) && text.front() != L'\n') {
    onNewLine = L"\n";
    onNewLine += text;
    text = onNewLine;
  }
  win::Journal::note(L"print " + std::wstring(text));
  transcript_.append(text);
  // Cut back to the window once it holds twice as much: each character
  // moves once on average.
  if (transcript_.size() > 2 * window_) {
    // With a window of 100, 201 characters lose their first 101, and transcriptStart_ grows by
    // 101.
    const size_t leaving = transcript_.size() - window_;
    transcript_.erase(0, leaving);
    transcriptStart_ += leaving;
  }
  if (sink_) sink_(text);
}

void CommandLine::printUtf8(std::string_view text) { print(fromUtf8(text)); }

std::string toUtf8(std::wstring_view text) { return win::Utf8FromWide(text); }

std::wstring fromUtf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      out += L'\xFFFD';
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid) {
      out += L'\xFFFD';
      // Steps over one byte only, so the bytes after it are tried as leads again.
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(c);
    i += length;
  }
  return out;
}

}  // namespace acad
