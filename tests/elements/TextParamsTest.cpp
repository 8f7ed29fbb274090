// The removal of the kernel's format codes from a text's contents (the
// record's layout is checked where it is declared).
#include "elements/TextParams.h"

#include <gtest/gtest.h>

namespace {

TEST(TextParams, RemoveFormatCodes) {
  const struct {
    const wchar_t *contents, *text;
  } cases[] = {
      {L"{\\W0.8;\\Q15;\\LH\u00F6he 12 m}", L"H\u00F6he 12 m"},
      {L"{\\W0.8;\\Q15;\\L12 m}", L"12 m"},           // a digit after the underline code is text
      {L"H\u00F6he \\L12 m", L"H\u00F6he 12 m"},      // a code in the middle
      {L"Ab\\W0.5;cd", L"Abcd"},                      // text before a code stays
      {L"\\Wabc", L"abc"},                            // no terminator: the code alone goes
      {L"{\\O\\K\\Q-20;x}", L"x"},
      {L"{\\W1.5;x}{\\W2;y}", L"xy"},
      {L"\\lklein", L"\\lklein"},                     // the codes are case-sensitive
      {L"m\\A2;\\H0.5x;2", L"m\\A2;\\H0.5x;2"},       // stacking codes are not the kernel's prefix
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(_TextRemoveFormatCodes(c.contents), c.text);
}

TEST(TextParams, RemoveCodeDeletesEveryOccurrence) {
  EXPECT_EQ(_TextRemoveCode(L"a\\W1;b\\W2;c", L"\\W", L";"), L"abc");
  EXPECT_EQ(_TextRemoveCode(L"abc", L""), L"abc");
}

}  // namespace
