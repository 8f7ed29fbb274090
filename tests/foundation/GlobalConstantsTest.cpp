#include "foundation/GlobalConstants.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GlobalConstants, SharedTextsAndStamps) {
  const std::pair<const qorString*, const wchar_t*> texts[] = {
      {&cEmpty, L""},
      {&cCRLF, L"\r\n"},
      {&cCR, L"\r"},
      {&cLF, L"\n"},
      {&cQuote, L"\""},
      {&cListSep, L";"},
      {&cDirCurrent, L"."},
      {&cDirParent, L".."},
      {&cProductYear, L"2026"},
      {&cTempName, L"xxxx"},
      {&cTempNameFmt, L"%s-%d"},
      {&cSqlArraySuffix, L"[]"},
      {&cKeyUnits, L"units"},
      {&cXmlWhitespace, L" \t\r\n"},
      // Built from the whitespace, which comes first in the unit.
      {&cXmlDeclarationDelimiters, L" \t\r\n=?><'\""},
      {&cCrsDefsRevision, L"$Rev: 12 $"},
      {&cCrsDefsDate, L"$Date: 2023-06-04 07:40:15 +0200 (So., 04 Juni 2023) $"},
      {&cGmlParserRevision, L"$Rev: 33 $"},
      {&cNasDbAdaptRevision, L"$Rev: 9 $"},
      {&cPaxXmlRevision, L"$Rev: 187 $"},
  };
  for (const auto& [constant, text] : texts) EXPECT_EQ(std::wstring(*constant), text);
}

}  // namespace
