#include "foundation/qorUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/acad/Alert.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/RxObject.h"
#include "platform/win/SystemInfo.h"

namespace {

TEST(Utils, Tokens) {
  struct Case {
    const char* text;
    int index;
    bool found;
    const char* piece;
  };
  const Case cases[] = {
      {"a;b;c", 0, true, "a"}, {"a;b;c", 2, true, "c"}, {"a;b;c", 3, false, ""}, {"a;;b", 1, true, ""},
      {"a;;b", 2, true, "b"},  {"a;", 1, false, ""},    {"", 0, false, ""},      {"abc", 0, true, "abc"},
      {"abc", 1, false, ""},   {";a", 0, true, ""},
  };
  for (const auto& c : cases) {
    qorString piece = "stale";
    EXPECT_EQ(_GetTokenAt(c.text, ";", c.index, piece), c.found) << c.text << " " << c.index;
    EXPECT_EQ(piece, c.piece) << c.text << " " << c.index;
  }
  qorString piece;
  EXPECT_TRUE(_GetTokenAt(std::string(300, 'x').c_str(), ";", 0, piece)) << "long pieces do not overflow";
  EXPECT_EQ(piece.GetLength(), 300);
}

TEST(Utils, KeyValueLines) {
  qorString value;
  EXPECT_TRUE(_GetKeyValue("A=1\r\nB=2", "B", value));
  EXPECT_EQ(value, "2");
  EXPECT_FALSE(_GetKeyValue("A=1\r\nB=2", "b", value));
  EXPECT_EQ(value, "");
  EXPECT_TRUE(_GetKeyValue("noline\r\nC=x=y", "C", value));
  EXPECT_EQ(value, "x=y");

  struct Case {
    const char* text;
    const char* key;
    const char* value;
    bool add;
    bool result;
    const char* after;
  };
  const Case cases[] = {
      {"", "k", "v", true, true, "k=v"},
      {"", "k", "v", false, false, ""},
      {"A=1", "k", "v", true, true, "A=1\r\nk=v"},
      {"A=1\r\nB=2\r\n", "B", "3", false, true, "A=1\r\nB=3"},
      {"\r\n\r\nA=1\r\nx\r\nA=2", "A", "1", false, true, "A=1\r\nx\r\nA=2"},
  };
  for (const auto& c : cases) {
    qorString text = c.text;
    EXPECT_EQ(_SetKeyValue(text, c.key, c.value, c.add), c.result) << c.text;
    EXPECT_EQ(text, c.after) << c.text;
  }
}

TEST(Utils, SymbolNames) {
  struct Case {
    const char* name;
    bool flag;
    const char* encoded;
  };
  const Case cases[] = {
      {"a<b", false, "a0x3Cb"},
      {"a b", true, "a0x20b"},
      {"a b/c", false, "a b/c"},
      {"*Model_Space", true, "*Model_Space"},
      {"|*\\:;><?\",=`", false, "0x7C0x2A0x5C0x3A0x3B0x3E0x3C0x3F0x220x2C0x3D0x60"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_EncodeSymbolName(c.name, c.flag), c.encoded) << c.name;
    EXPECT_EQ(_DecodeSymbolName(c.encoded, c.flag), c.name) << c.name;
  }
  EXPECT_EQ(_DecodeSymbolName("x0x3Cy", false), "x<y") << "codes already in a name decode as well";
}

TEST(Utils, NamesOfTheMachine) {
  using win::MachineIdentity;
  struct Case {
    std::optional<std::wstring> domain, user;
    bool developerDomain, developerMachine;
  };
  const Case cases[] = {
      {L"kolm", L"Brunek", true, true},        {L"KOLM", L"duvan", true, true},
      {L"KOLM", L"someone", true, false},      {L"WORKGROUP", L"BRUNEK", false, false},
      {std::nullopt, L"BRUNEK", false, false},
  };
  for (const auto& c : cases) {
    MachineIdentity::setDomainName(c.domain);
    MachineIdentity::setUserName(c.user);
    EXPECT_EQ(_IsDeveloperDomain(), c.developerDomain);
    EXPECT_EQ(_IsDeveloperMachine(), c.developerMachine);
  }
  MachineIdentity::setDomainName(L"KOLM");
  EXPECT_EQ(_GetDomainName(), L"KOLM");
  acad::AlertBox::clear();
  MachineIdentity::setUserName(std::nullopt);
  EXPECT_EQ(_GetUserName(), L"");
  MachineIdentity::setComputerName(std::nullopt);
  EXPECT_EQ(_GetComputerName(), L"");
  EXPECT_EQ(acad::AlertBox::shown(),
            (std::vector<std::wstring>{L"qor: Error reading UserName!", L"qor: Error reading ComputerName!"}));
  MachineIdentity::reset();
  EXPECT_FALSE(_GetUserName().IsEmpty());
}

TEST(Utils, ClassNamesSizesColoursAndHeap) {
  EXPECT_EQ(_GetClsNameSchacht(), "CLS_qorMod01_Schacht");
  EXPECT_EQ(_GetClsNameHaltung(), "CLS_qorMod01_Haltung");
  EXPECT_EQ(_GetClsNameAnschlussSchacht(), "CLS_qorMod01_Anschluss-Schacht");
  EXPECT_EQ(_GetClsNameAnschlussLeitung(), "CLS_qorMod01_Anschluss-Leitung");

  qorArray<qorString> names;
  names.Add("stale");
  _GetObjectKindClassNames(3, names);
  EXPECT_EQ(names.GetCount(), 0) << "layers have no classes";
  _GetObjectKindClassNames(15, names);
  EXPECT_EQ(names.GetCount(), acad::acrxFindClass(L"qorObject") ? 1 : 0) << "only classes the host knows";

  const int sizes[][2] = {{1, 2}, {4, 2}, {5, 4}, {7, 4}, {6, 8}, {8, 8}, {12, 8}, {14, 8}, {9, 10}, {11, 1}, {0, 1}};
  for (const auto& size : sizes) EXPECT_EQ(_GetAttrTypeSize(static_cast<std::uint8_t>(size[0])), size[1]);
  EXPECT_EQ(_MakeRGB(255, 0, 16), 0x1000FFu);
  EXPECT_EQ(_MakeRGB(256 + 1, -1, 0), 0x00FF01u);

  void* block = _AcadMalloc(24);
  ASSERT_NE(block, nullptr);
  EXPECT_GE(_AcadMemSize(block), 24u);
  _AcadFree(&block);
  EXPECT_EQ(block, nullptr);
}

TEST(Utils, ColoursBetweenPackedAndHost) {
  struct Case {
    std::uint32_t packed;
    int red, green, blue;
  };
  const Case cases[] = {
      {_MakeRGB(255, 0, 16), 255, 0, 16}, {0x000000, 0, 0, 0}, {0xFFFFFF, 255, 255, 255}, {0x123456, 0x56, 0x34, 0x12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.packed);
    acad::AcCmColor color;
    ASSERT_TRUE(_GetColor(c.packed, color));
    EXPECT_EQ(color.colorMethod(), 194);
    EXPECT_EQ((std::vector<int>{color.red(), color.green(), color.blue()}), (std::vector<int>{c.red, c.green, c.blue}));
    EXPECT_EQ(_GetColorRGB(color), c.packed) << "back to the packed colour";
  }

  // Index colours through the host's palette; by layer and by block give 0.
  struct IndexCase {
    int index;
    std::uint32_t packed;
  };
  const IndexCase indexes[] = {{1, 0x0000FF}, {3, 0x00FF00}, {5, 0xFF0000}, {7, 0xFFFFFF}, {8, 0x808080}};
  for (const auto& c : indexes) {
    SCOPED_TRACE(c.index);
    acad::AcCmColor color;
    ASSERT_EQ(color.setColorIndex(static_cast<std::uint16_t>(c.index)), acad::eOk);
    EXPECT_EQ(_GetColorRGB(color), c.packed);
  }
  acad::AcCmColor byLayer, byBlock;
  byBlock.setByBlock();
  EXPECT_EQ(_GetColorRGB(byLayer), 0u);
  EXPECT_EQ(_GetColorRGB(byBlock), 0u);
}

}  // namespace
