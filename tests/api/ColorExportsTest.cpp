// The colour exports: the CMYK texts both ways and the drawn form of a colour,
// which inverts only the host's foreground and converts also without drawing.
#include <gtest/gtest.h>

#include <string>

#include "api/qorInterface.h"
#include "shell/Models.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/Editor.h"
#include "support/KernelShell.h"

namespace {

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class ColorExports : public qortest::KernelShell {
 protected:
  // The scripted foreground is not part of the document, so it is switched off here or it would
  // colour later tests.
  void TearDown() override {
    acad::acadScriptForegroundRgb(false);
    KernelShell::TearDown();
  }
};

TEST_F(ColorExports, CmykTextsBothWays) {
  // Red sits in the low byte of a TColor: 0x0000FF is pure red, hence no cyan and full magenta and
  // yellow, and 0xFF0000 is blue.
  struct Case {
    TColor color;
    const char* cmyk;
  } const cases[] = {
      {0xFFFFFF, "0-0-0-0"}, {0x000000, "0-0-0-100"}, {0x0000FF, "0-100-100-0"}, {0xFF0000, "100-100-0-0"}};
  for (const Case& c : cases) {
    const shortstring text = ColorToCMYK(c.color);
    // The length field decides where the text ends, so the string is built from both members.
    EXPECT_EQ(std::string(text.text, text.length), c.cmyk) << std::hex << c.color;
    EXPECT_EQ(text.length, std::string(c.cmyk).size());
    EXPECT_EQ(CMYKToColor(c.cmyk), c.color) << c.cmyk;
  }
  // Missing texts give 0, the same value as black, "0-0-0-100".
  EXPECT_EQ(CMYKToColor(""), 0u);
  EXPECT_EQ(CMYKToColor(nullptr), 0u);
}

TEST_F(ColorExports, OnlyTheForegroundIsDrawnInverted) {
  const TColor foreground = 0x203040;
  // The parts are passed as red, green, blue, the reverse of their order in the hex value
  // 0x203040.
  acad::acadScriptForegroundRgb(true, 0x40, 0x30, 0x20);
  ModelHandle model = GetBaseModelHandle(document);
  // Its address serves as a handle that belongs to no model.
  int stale = 0;
  for (ModelHandle handle : {model, static_cast<ModelHandle>(nullptr), static_cast<ModelHandle>(&stale)}) {
    // Inverting each byte of 0x203040 gives 0xDFCFBF; the mask drops the bits above the 24 of the
    // colour.
    EXPECT_EQ(ColorConvertColor(handle, foreground), (~foreground) & 0xFFFFFF) << "without drawing too";
    // 0x203041 is one step of red away from the foreground, so a near match must not be inverted.
    for (TColor other : {0x000000u, 0xFFFFFFu, 0x203041u, 0x0000FFu})
      EXPECT_EQ(ColorConvertColor(handle, other), other) << std::hex << other;
  }
  EXPECT_EQ(data()->GetLockCount(), 0);
  EXPECT_EQ(document->lockDepth(), 0);
}

TEST_F(ColorExports, SelectColorWritesBackOnlyAConfirmedChoice) {
  acad::ScriptedInput& script = acad::ScriptedInput::instance();
  script.clear();
  TColor color = 0x123456;
  script.push(acad::ScriptedInput::Kind::kCancel);
  EXPECT_FALSE(ColorSelectColor(GetBaseModelHandle(document), &color));
  EXPECT_EQ(color, 0x123456u);
  // 10, 20, 30 are red, green, blue and are packed as 0x1E140A, with 10 (0x0A) in the low byte.
  script.push(acad::ScriptedInput::Kind::kValue, L"10,20,30");
  EXPECT_TRUE(ColorSelectColor(nullptr, &color)) << "the dialog also opens without drawing";
  EXPECT_EQ(color, 0x1E140Au);
  EXPECT_FALSE(ColorSelectColor(GetBaseModelHandle(document), nullptr));
  EXPECT_TRUE(script.empty()) << "no dialog without a colour to edit";
  EXPECT_TRUE(acad::AlertBox::shown().empty());
}

}  // namespace
