#include "foundation/CivilNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CivilNames, ClassAndShapeNames) {
  EXPECT_EQ(std::size(cCivilNetClassNames), 10u);
  EXPECT_EQ(std::wstring(cCivilNetClassNames[0]), L"unknown");
  EXPECT_EQ(std::wstring(cCivilNetClassNames[1]), L"AeccDbStructure");
  EXPECT_EQ(std::wstring(cCivilNetClassNames[5]), L"AeccDbStructure");
  EXPECT_EQ(std::wstring(cCivilNetClassNames[3]), L"AeccDbPipe");
  EXPECT_EQ(std::wstring(cCivilNetClassNames[7]), L"AeccDbPipe");
  EXPECT_EQ(std::wstring(cCivilNetClassNames[6]), L"qorASComp");
  EXPECT_EQ(std::wstring(cCivilNetClassNames[9]), L"qorClass");

  EXPECT_EQ(std::size(cCivilLandClassNames), 6u);
  EXPECT_EQ(std::wstring(cCivilLandClassNames[1]), L"AeccDbCogoPoint");
  EXPECT_EQ(std::wstring(cCivilLandClassNames[3]), L"AeccDbCatchmentArea");
  EXPECT_EQ(std::wstring(cCivilLandClassNames[5]), L"AeccDbAligment");  // spelt so by the host

  EXPECT_EQ(std::size(cShaftShapeNames), 4u);
  EXPECT_EQ(std::wstring(cShaftShapeNames[0]), L"undefiniert");
  EXPECT_EQ(std::wstring(cShaftShapeNames[2]), L"eckig");
  EXPECT_EQ(std::wstring(cShaftShapeNames[3]), L"eckig");

  EXPECT_EQ(std::size(cProfileShapeNames), 8u);
  EXPECT_EQ(std::wstring(cProfileShapeNames[4]), L"Ellipse (hoch)");
  EXPECT_EQ(std::wstring(cProfileShapeNames[6]), L"Ellipse (breit)");
  EXPECT_EQ(std::wstring(cProfileShapeNames[7]), L"Maul");

  EXPECT_EQ(std::wstring(cAreaSelectKeywords), L" Fenster FPolygon FKreis");
}

}  // namespace
