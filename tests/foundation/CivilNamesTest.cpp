#include "foundation/CivilNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CivilNames, ClassAndShapeNames) {
  EXPECT_EQ(std::size(cCivilNetClassNames), 10u);
  EXPECT_EQ(std::size(cCivilLandClassNames), 6u);
  EXPECT_EQ(std::size(cShaftShapeNames), 4u);
  EXPECT_EQ(std::size(cProfileShapeNames), 8u);
  const std::pair<std::wstring, const wchar_t*> names[] = {
      {cCivilNetClassNames[0], L"unknown"},
      {cCivilNetClassNames[1], L"AeccDbStructure"},
      {cCivilNetClassNames[5], L"AeccDbStructure"},
      {cCivilNetClassNames[3], L"AeccDbPipe"},
      {cCivilNetClassNames[7], L"AeccDbPipe"},
      {cCivilNetClassNames[6], L"qorASComp"},
      {cCivilNetClassNames[9], L"qorClass"},
      {cCivilLandClassNames[1], L"AeccDbCogoPoint"},
      {cCivilLandClassNames[3], L"AeccDbCatchmentArea"},
      {cCivilLandClassNames[5], L"AeccDbAligment"},  // spelt so by the host
      {cShaftShapeNames[0], L"undefiniert"},
      {cShaftShapeNames[2], L"eckig"},
      {cShaftShapeNames[3], L"eckig"},
      {cProfileShapeNames[4], L"Ellipse (hoch)"},
      {cProfileShapeNames[6], L"Ellipse (breit)"},
      {cProfileShapeNames[7], L"Maul"},
      {cAreaSelectKeywords, L" Fenster FPolygon FKreis"},
  };
  for (const auto& [name, text] : names) EXPECT_EQ(name, text);
}

}  // namespace
