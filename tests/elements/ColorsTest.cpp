// Colours: the CMYK text both ways, inversion, the red-mean distance, the host's
// colour dialog, and HSL against Python's colorsys on a grid of 4096 colours.
#include "elements/Colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "foundation/qorUtils.h"
#include "platform/acad/ColorDialog.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/Editor.h"
#include "tests/support/RunProgram.h"

namespace {

using namespace acad;

// Checks the colour functions mostly through tables of inputs and expected results, with the host
// and Python as further references. Colours are packed with red in the lowest byte, so 0x0000FF is
// red and 0xFF0000 blue. Tests that depend on the host set its foreground colour or queue dialog
// answers before the call, and that state outlives a single call, so they also reset it or check
// that it is used up.
TEST(Colors, CMYKTextToColor) {
  // Each channel is 255 * (1 - ink) * (1 - black), rounded to nearest. For "10--20-30" red is 255
  // * 0.9 * 0.7 = 160.65, giving 161, and blue 255 * 0.8 * 0.7 = 142.8, giving 143. Empty text
  // gives black, while text with fewer than three components gives white.
  const struct {
    const char* text;
    TColor color;
  } cases[] = {
      {"0-0-0-0", 0xFFFFFF},   {"0-0-0-100", 0},       {"100-0-0-0", 0xFFFF00}, {"0-100-100-0", 0x0000FF},
      {"0-0-0-50", 0x7F7F7F},  // 127.49999... rounds down
      {"", 0},                 {"50", 0xFFFFFF},      {"50-50", 0xFFFFFF},     {"a-b-c", 0xFFFFFF},
      {"-10-20-30", _MakeRGB(229, 204, 178)},          // cyan 10, magenta 20, yellow 30; 229.4999...
      {"10--20-30", _MakeRGB(161, 178, 143)},          // cyan 10, magenta 0, yellow 20, black 30
      {"0-0-0", 0xFFFFFF},     {"50-50-50-50", _MakeRGB(64, 64, 64)},
      // Components beyond 100 are cut at black; they do not spill into their neighbours.
      {"200-0-0-0", 0xFFFF00}, {"0-0-0-200", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(_CMYKToColor(c.text), c.color) << c.text;
  EXPECT_EQ(_CMYKValuesToColor(0, 0, 0, 50, 0x80), 0x807F7F7Fu) << "alpha in the top byte";
}

TEST(Colors, ColorToCMYKText) {
  // The expected texts fit percentages rounded first and black subtracted afterwards. 0x123456 has
  // red 86, green 52 and blue 18, so the inks are 66, 80 and 93; black takes the smallest, 66, and
  // leaves 0-14-27. The way back multiplies instead, so this text would give red 87 and green 75,
  // not the original colour.
  const struct {
    TColor color;
    const char* text;
  } cases[] = {
      {0x808080, "0-0-0-50"},    {0xFFFFFF, "0-0-0-0"},      {0, "0-0-0-100"},
      {0x0000FF, "0-100-100-0"}, {0x00FF00, "100-0-100-0"},  {0x123456, "0-14-27-66"},
      {0xFF000000, "0-0-0-100"},  // the top byte is no colour
  };
  for (const auto& c : cases) EXPECT_EQ(_ColorToCMYK(c.color), c.text) << std::hex << c.color;
  // Black, white and the primaries come back; other colours need not.
  for (const TColor color : {0x000000u, 0xFFFFFFu, 0x0000FFu, 0x00FF00u, 0xFF0000u, 0xFFFF00u, 0x00FFFFu})
    EXPECT_EQ(_CMYKToColor(_ColorToCMYK(color)), color) << std::hex << color;
}

TEST(Colors, Inversion) {
  const struct {
    TColor color, inverted;
  } cases[] = {{0x123456, 0xEDCBA9}, {0xFF000000, 0xFFFFFF}, {0, 0xFFFFFF}, {0xFFFFFFFF, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(_ColorInvert(c.color), c.inverted) << std::hex << c.color;
    // States the rule behind the table: the complement of the three colour bytes, with the top
    // byte cleared whatever it held.
    EXPECT_EQ(_ColorInvert(c.color), ~c.color & 0xFFFFFF);
  }
  AcCmColor host;
  // setRGB takes red first, so these arguments are the packed colour 0x123456 from the table.
  host.setRGB(0x56, 0x34, 0x12);
  EXPECT_EQ(_GetColorRGB(_AcCmColorInvert(host)), 0xEDCBA9u);

  // Only the colour the display shows as its foreground is inverted.
  EXPECT_EQ(_ColorConvertColor(0x123456), 0x123456u);
  // Makes white the display's foreground, so white turns into black while other colours pass
  // through. The closing call with false ends this setting, which later tests would otherwise
  // inherit.
  acadScriptForegroundRgb(true, 255, 255, 255);
  EXPECT_EQ(_ColorConvertColor(0xFFFFFF), 0u);
  EXPECT_EQ(_ColorConvertColor(0xFF123456), 0x123456u) << "the top byte is dropped";
  acadScriptForegroundRgb(false);
}

TEST(Colors, DistanceAndSimilarity) {
  // The red-mean formula weighs the squared differences by 2 + r/256, 4 and 2 + (255 - r)/256,
  // where r is the mean red. Between greys the weights add up to about 8.996, so the distance is
  // nearly 3 per level: 2 levels give 5.9987 and 3 give 8.998, on either side of the limit 6.
  const struct {
    TColor a, b;
    double distance;
    bool similarAt6;
  } cases[] = {
      {0, 0x020202, 5.9987, true},
      {0, 0x030303, 8.998, false},
      {0, 0xFFFFFF, 764.834, false},
      {0x123456, 0x123456, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(_ColorDistance(c.a, c.b), c.distance, 5e-4) << std::hex << c.b;
    EXPECT_DOUBLE_EQ(_ColorDistance(c.b, c.a), _ColorDistance(c.a, c.b));
    EXPECT_EQ(_ColorIsSimilarRGB(c.a, c.b, 6), c.similarAt6);
  }
  EXPECT_TRUE(_ColorIsSimilarRGB(0, 0x020202, _ColorDistance(0, 0x020202))) << "equal counts as similar";

  AcCmColor black, byLayer, red;
  black.setRGB(0, 0, 0);
  red.setColorIndex(1);
  // With a limit of 0 this holds only if the distance is exactly zero.
  EXPECT_TRUE(_ColorIsSimilar(byLayer, black, 0)) << "a meta colour counts as black";
  EXPECT_NEAR(_AcCmColorDistance(red, black), _ColorDistance(0x0000FF, 0), 1e-12);
  EXPECT_FALSE(_ColorIsSimilar(red, black, 6));
}

// Index colours are the palette's colours, meta colours black.
TEST(Colors, HostColorsAsPackedRgb) {
  // Starts at 1 and ends at 255 because index 0 stands for ByBlock and 256 for ByLayer, which are
  // checked as meta colours below.
  for (int index = 1; index <= 255; ++index) {
    AcCmColor color;
    ASSERT_EQ(color.setColorIndex(index), eOk);
    EXPECT_EQ(_GetColorRGB(color), acedGetRGB(index)) << index;
  }
  AcCmColor red;
  red.setColorIndex(1);
  EXPECT_EQ(_GetColorRGB(red), 0x0000FFu);
  AcCmColor meta;
  meta.setByBlock();
  EXPECT_EQ(_GetColorRGB(meta), 0u);
  meta.setByLayer();
  EXPECT_EQ(_GetColorRGB(meta), 0u);
}

TEST(Colors, DialogAnswersFromTheScript) {
  ScriptedInput& script = ScriptedInput::instance();
  // The script is one shared instance, so answers left by another test would be taken first.
  script.clear();
  TColor color = 0x123456;
  script.push(ScriptedInput::Kind::kCancel);
  EXPECT_FALSE(_ColorSelectColor(color));
  EXPECT_EQ(color, 0x123456u) << "a cancel keeps the colour";
  // This is a reference to the host's record of the last call, so it is examined before the dialog
  // is opened again.
  const ColorDialogCall& call = acadLastColorDialogCall();
  EXPECT_EQ(call.tabs, kACITab | kTrueColorTab | kColorBookTab);
  EXPECT_FALSE(call.allowMetaColor);
  EXPECT_TRUE(call.curLayerColor.isByColor());
  EXPECT_EQ(_GetColorRGB(call.curLayerColor), 0u) << "the layer colour shown is black";
  EXPECT_EQ(_GetColorRGB(call.color), 0x123456u) << "the dialog starts from the colour";

  script.push(ScriptedInput::Kind::kValue, L"10,20,30");
  EXPECT_TRUE(_ColorSelectColor(color));
  EXPECT_EQ(color, _MakeRGB(10, 20, 30));
  script.push(ScriptedInput::Kind::kValue, L"5");
  EXPECT_TRUE(_ColorSelectColor(color));
  EXPECT_EQ(color, acedGetRGB(5)) << "an index colour is given as its RGB";
  script.push(ScriptedInput::Kind::kValue, L"ByLayer");
  EXPECT_FALSE(_ColorSelectColor(color)) << "no meta colours";
  EXPECT_EQ(color, acedGetRGB(5));
  // An empty queue shows that the calls used up the four answers, the refused ByLayer included.
  EXPECT_TRUE(script.empty());
}

TEST(Colors, ScaledHslAtItsEnds) {
  // Hue runs from 0 to 239, saturation and lightness from 0 to 240. Hue is cut, not rounded: (255,
  // 0, 1) has hue 0.99935 of a turn, times 239 is 238.84, stored as 238. Blue, at two thirds of a
  // turn, gives 159.33 and so 159.
  const struct {
    TColor color;
    int hue, saturation, lightness;
  } cases[] = {
      {0xFFFFFF, 0, 0, 240}, {0, 0, 0, 0}, {0x0000FF, 0, 240, 120}, {0xFF0000, 159, 240, 120},
      {_MakeRGB(255, 0, 1), 238, 240, 120},  // the largest hue below a full turn
  };
  for (const auto& c : cases) {
    int h = -1, s = -1, l = -1;
    _ColorToHSLScaled(c.color, h, s, l);
    EXPECT_EQ(h, c.hue) << std::hex << c.color;
    EXPECT_EQ(s, c.saturation) << std::hex << c.color;
    EXPECT_EQ(l, c.lightness) << std::hex << c.color;
  }
  EXPECT_EQ(_HSLScaledToColor(0, 0, 240), 0xFFFFFFu);
  EXPECT_EQ(_HSLScaledToColor(0, 0, 0), 0u);
  EXPECT_EQ(_HSLScaledToColor(0, 240, 120), 0x0000FFu);
  EXPECT_EQ(_HSLScaledToColor(239, 240, 120), 0x0000FFu) << "hue 239 is a full turn";
  EXPECT_EQ(_HSLScaledToColor(80, 240, 120), _HSLToColor(80 / 239.0, 1, 0.5));

  // Lightness 32/255 = 0.125 lies below the threshold and gets white; 224/255 = 0.878 lies above
  // it and gets black.
  EXPECT_EQ(_ColorContrast(0x202020, 0.5), 0xFFFFFFu);
  EXPECT_EQ(_ColorContrast(0xE0E0E0, 0.5), 0u);
  // The lightnesses are 0.5 and 128/255 = 0.502, well within 0.01. White against the same grey
  // differs by 0.498, more than 0.4.
  EXPECT_TRUE(_ColorIsSimilarLightness(0x0000FF, 0x808080, 0.01)) << "red and grey are both half light";
  EXPECT_FALSE(_ColorIsSimilarLightness(0xFFFFFF, 0x808080, 0.4));
}

// The grid of 16 levels per channel (0, 17, ... 255). colorsys computes the same
// HSL with other operations (within 1e-12) and its channels without truncation
// (within 1); the channels of a transcription of the kernel's own steps, in
// the same order of operations, agree exactly.
TEST(Colors, HslAgreesWithColorsys) {
  // repr prints doubles so that they read back unchanged, which the exact comparison of channels
  // needs. colorsys orders its values hue, lightness, saturation; the script prints hue,
  // saturation, lightness.
  const char* script = R"(
import colorsys
def hue_to_channel(p, q, t):
    if t < 0: t = t + 1
    elif t > 1: t = t - 1
    if 6 * t < 1: v = p + (q - p) * 6 * t
    elif 2 * t < 1: v = q
    elif 3 * t < 2: v = p + (q - p) * (2.0 / 3 - t) * 6
    else: v = p
    return int(v * 255)
def hsl_to_rgb(h, s, l):
    if s == 0: return [int(l * 255)] * 3
    q = l * (1 + s) if l <= 0.5 else l + s - l * s
    p = 2 * l - q
    return [hue_to_channel(p, q, h + 1.0 / 3), hue_to_channel(p, q, h), hue_to_channel(p, q, h - 1.0 / 3)]
for r in range(0, 256, 17):
    for g in range(0, 256, 17):
        for b in range(0, 256, 17):
            h, l, s = colorsys.rgb_to_hls(r / 255, g / 255, b / 255)
            ours = hsl_to_rgb(h, s, l)
            peer = [int(c * 255) for c in colorsys.hls_to_rgb(h, l, s)]
            print(r, g, b, repr(h), repr(s), repr(l), *ours, *peer)
)";
  const auto result = qortest::runProgram("/usr/bin/python3 -", script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::istringstream lines(result.output);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    std::istringstream in(line);
    int r, g, b, ours[3], peer[3];
    double h, s, l;
    in >> r >> g >> b >> h >> s >> l >> ours[0] >> ours[1] >> ours[2] >> peer[0] >> peer[1] >> peer[2];
    ASSERT_TRUE(in) << line;
    SCOPED_TRACE(line);
    double hue = -1, saturation = -1, lightness = -1;
    _ColorToHSL(_MakeRGB(r, g, b), hue, saturation, lightness);
    EXPECT_NEAR(hue, h, 1e-12);
    EXPECT_NEAR(saturation, s, 1e-12);
    EXPECT_NEAR(lightness, l, 1e-12);
    // Starts from the script's HSL and not from the values computed above, since a difference in
    // the last digit could move a truncated channel by one.
    const TColor color = _HSLToColor(h, s, l);
    const int channels[3] = {static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                             static_cast<int>(color >> 16 & 0xFF)};
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(channels[c], ours[c]) << "channel " << c;
      EXPECT_LE(std::abs(channels[c] - peer[c]), 1) << "channel " << c;
    }
    EXPECT_EQ(color >> 24, 0u);
  }
  // 16 levels in three channels make 16 * 16 * 16 lines; without this check, empty or shortened
  // output would pass.
  EXPECT_EQ(count, 4096);
}

}  // namespace
