// What the command line keeps of what it printed: the journal notes every
// print and the transcript holds it for tests, each within a window, so that
// a long run keeps its memory flat.
#include "platform/acad/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/Journal.h"

namespace {

using acad::CommandLine;

TEST(CommandLine, ALongRunKeepsOnlyAWindowOfWhatItPrinted) {
  CommandLine& commandLine = CommandLine::instance();
  commandLine.clearTranscript();
  const size_t start = win::Journal::position();
  const std::wstring line = L"\n" + std::wstring(199, L'x');
  const size_t lines = 300000;
  for (size_t i = 0; i < lines; ++i) commandLine.print(line);
  commandLine.print(L"\nlast");

  EXPECT_EQ(win::Journal::position(), start + lines + 1) << "every print is noted";
  size_t held = 0;
  for (const std::wstring& entry : win::Journal::entries()) held += entry.size() + win::Journal::kEntryCost;
  EXPECT_LE(held, win::Journal::kDefaultWindow);
  EXPECT_EQ(win::Journal::entries().back(), L"print \nlast");

  const std::wstring& transcript = commandLine.transcript();
  EXPECT_GE(transcript.size(), CommandLine::kTranscriptWindow);
  EXPECT_LE(transcript.size(), 2 * CommandLine::kTranscriptWindow);
  EXPECT_EQ(commandLine.transcriptStart() + transcript.size(), lines * line.size() + 5)
      << "the start counts what left the front";
  EXPECT_EQ(transcript.substr(transcript.size() - 5), L"\nlast");
  commandLine.clearTranscript();
  win::Journal::clear();
}

}  // namespace
