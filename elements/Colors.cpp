/*
 * Turns packed colours into CMYK percentages or HSL and back, inverts them, measures how far two
 * lie apart and lets the user pick one. The arithmetic works on the three low bytes split off by
 * redOf, greenOf and blueOf, so an alpha in the top byte has no influence on it. Where the host's
 * view of a colour counts, the value goes through _GetColor into an AcCmColor and comes back
 * through _GetColorRGB. No state is kept between calls.
 */
#include "elements/Colors.h"

#include <algorithm>
#include <cmath>

#include "elements/GeometryMath.h"
#include "foundation/qorArray.h"
#include "foundation/qorUtils.h"
#include "platform/acad/ColorDialog.h"

using namespace acad;

namespace {

// For 0x00336699 red is 0x99 = 153, green 0x66 = 102 and blue 0x33 = 51. The mask after the shift
// keeps higher bytes out of the channel.
int redOf(TColor color) { return color & 0xFF; }
int greenOf(TColor color) { return (color >> 8) & 0xFF; }
int blueOf(TColor color) { return (color >> 16) & 0xFF; }

// (100 - component) x 2.55 x (1 - black / 100), rounded, in 0..255. Components
// above 100 would give a negative channel, which is cut at 0 so that it cannot
// spill into the neighbouring channels.
TColor channelFromCMYK(std::uint8_t component, std::uint8_t black) {
  // Component 50 with black 20 gives 50 x 2.55 x 0.8 = 102. The upper bound matters too: with
  // component and black both above 100 the two negative factors make a positive product that can
  // pass 255.
  const double value = _RoundHalfEven((100 - component) * 2.55 * (1 - black / 100.0));
  return static_cast<TColor>(std::clamp(value, 0.0, 255.0));
}

TColor colorFromCMYK(std::uint8_t cyan, std::uint8_t magenta, std::uint8_t yellow, std::uint8_t black) {
  return channelFromCMYK(cyan, black) | channelFromCMYK(magenta, black) << 8 | channelFromCMYK(yellow, black) << 16;
}

unsigned percentFromChannel(int channel) {
  // Channel 153 is 60 percent light and so gives 40 percent ink.
  return static_cast<unsigned>(std::min(_RoundHalfEven(100 - channel * 100 / 255.0), 100.0));
}

void invertComponents(AcCmColor& color) { color.setRGB(255 - color.red(), 255 - color.green(), 255 - color.blue()); }

}  // namespace

// --- CMYK ---------------------------------------------------------------------

TColor _CMYKToColor(const qorString& cmyk) {
  // Empty text is black, whereas text of one or two pieces falls through to white, 0xFFFFFF.
  if (cmyk.IsEmpty()) return 0;
  const qorArray<qorString> pieces = qorArray<qorString>::Split(cmyk, L"-");
  if (pieces.GetCount() < 3) return colorFromCMYK(0, 0, 0, 0);
  // A component is its number's low byte, as the kernel always read it.
  auto component = [&](int i) {
    return static_cast<std::uint8_t>(i < pieces.GetCount() ? pieces[i].ToUInt(0) : 0);
  };
  return colorFromCMYK(component(0), component(1), component(2), component(3));
}

TColor _CMYKValuesToColor(std::uint8_t cyan, std::uint8_t magenta, std::uint8_t yellow, std::uint8_t black,
                          std::uint8_t alpha) {
  // The channels fill the low 24 bits, so the alpha can be or-ed in without touching them.
  return colorFromCMYK(cyan, magenta, yellow, black) | static_cast<TColor>(alpha) << 24;
}

qorString _ColorToCMYK(TColor color) {
  const unsigned c = percentFromChannel(redOf(color));
  const unsigned m = percentFromChannel(greenOf(color));
  const unsigned y = percentFromChannel(blueOf(color));
  // Being the minimum, k can be subtracted from all three without an unsigned underflow. Red 153,
  // green 102, blue 51 give 40, 60, 80, hence k = 40 and the text "0-20-40-40"; read back, green
  // becomes 80 x 2.55 x 0.6 = 122 instead of 102.
  const unsigned k = std::min({c, m, y});
  qorString text;
  text.Format(L"%u-%u-%u-%u", c - k, m - k, y - k, k);
  return text;
}

// --- Dialog, display colour and inversion ---------------------------------------

bool _ColorSelectColor(TColor& color) {
  AcCmColor edited;
  _GetColor(color, edited);
  AcCmColor layerColor;
  layerColor.setRGB(0, 0, 0);
  if (!acedSetColorDialogTrueColor(edited, false, layerColor, kACITab | kTrueColorTab | kColorBookTab)) return false;
  // The dialog edits a copy, and whatever kind of colour was picked there is packed as plain RGB
  // here.
  color = _GetColorRGB(edited);
  return true;
}

TColor _ColorConvertColor(TColor color) {
  AcCmColor host;
  // A colour that _GetColor does not accept is handed back as it came.
  if (!_GetColor(color, host)) return color;
  if (host.isForeground()) invertComponents(host);
  return _GetColorRGB(host);
}

TColor _ColorInvert(TColor color) {
  AcCmColor host;
  if (_GetColor(color, host)) invertComponents(host);
  return _GetColorRGB(host);
}

AcCmColor _AcCmColorInvert(AcCmColor color) {
  invertComponents(color);
  return color;
}

// --- Distance -----------------------------------------------------------------

double _ColorDistance(TColor a, TColor b) {
  // The mean red shifts weight between red and blue, each between 2 and 3, while green stays at 4.
  // Black to pure green is 510, black to pure red about 403.
  const double redMean = (redOf(a) + redOf(b)) * 0.5;
  const double red = redOf(a) - redOf(b);
  const double green = greenOf(a) - greenOf(b);
  const double blue = blueOf(a) - blueOf(b);
  return std::sqrt((2 + redMean / 256) * red * red + 4 * green * green + (2 + (255 - redMean) / 256) * blue * blue);
}

double _AcCmColorDistance(AcCmColor a, AcCmColor b) { return _ColorDistance(_GetColorRGB(a), _GetColorRGB(b)); }

bool _ColorIsSimilar(AcCmColor a, AcCmColor b, double maxDistance) {
  return _AcCmColorDistance(a, b) <= maxDistance;
}

bool _ColorIsSimilarRGB(TColor a, TColor b, double maxDistance) { return _ColorDistance(a, b) <= maxDistance; }

// --- HSL ------------------------------------------------------------------------

void _ColorToHSL(TColor color, double& hue, double& saturation, double& lightness) {
  const double r = redOf(color) / 255.0;
  const double g = greenOf(color) / 255.0;
  const double b = blueOf(color) / 255.0;
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  lightness = (max + min) / 2;
  // Greys leave here because the hue below divides by max - min, which is zero for them.
  if (max == min) {
    hue = saturation = 0;
    return;
  }
  const double d = max - min;
  saturation = lightness < 0.5 ? d / (max + min) : d / (2 - max - min);
  if (max == r)
    hue = (g - b) / d;
  else if (max == g)
    hue = 2 + (b - r) / d;
  else
    hue = 4 + (r - g) / d;
  // The hue was counted in sixths of the circle from red. Red 255 with blue 128 gives -0.50, which
  // becomes -0.084 and, one turn added, 0.916.
  hue /= 6;
  if (hue < 0) hue += 1;
}

void _ColorToHSLScaled(TColor color, int& hue, int& saturation, int& lightness) {
  double h = 0, s = 0, l = 0;
  _ColorToHSL(color, h, s, l);
  // Pure green has hue 1/3 and scales to 79, 240, 120. The truncated hue does not lead back
  // exactly: _HSLScaledToColor makes it red 4, green 255.
  hue = static_cast<int>(h * 239);
  saturation = static_cast<int>(s * 240);
  lightness = static_cast<int>(l * 240);
}

// The level climbs from p to q over the first sixth of the circle, holds q up to one half, falls
// back to p at two thirds and stays there. At most one turn is added or taken off, enough for a
// hue of 0..1 shifted by a third.
std::uint8_t _HueToChannel(double p, double q, double t) {
  if (t < 0)
    t += 1;
  else if (t > 1)
    t -= 1;
  double value = p;
  if (6 * t < 1)
    value = p + (q - p) * 6 * t;
  else if (2 * t < 1)
    value = q;
  else if (3 * t < 2)
    value = p + (q - p) * (2.0 / 3 - t) * 6;
  return static_cast<std::uint8_t>(value * 255);
}

TColor _HSLToColor(double hue, double saturation, double lightness) {
  if (saturation == 0) {
    const auto grey = static_cast<TColor>(static_cast<std::uint8_t>(lightness * 255));
    return grey | grey << 8 | grey << 16;
  }
  // q is the highest and p the lowest channel level, with the lightness as their mean: lightness
  // 0.25 at full saturation gives q = 0.5 and p = 0.
  const double q = lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
  const double p = 2 * lightness - q;
  const TColor red = _HueToChannel(p, q, hue + 1.0 / 3);
  const TColor green = _HueToChannel(p, q, hue);
  const TColor blue = _HueToChannel(p, q, hue - 1.0 / 3);
  return red | green << 8 | blue << 16;
}

TColor _HSLScaledToColor(int hue, int saturation, int lightness) {
  return _HSLToColor(hue / 239.0, saturation / 240.0, lightness / 240.0);
}

bool _ColorIsSimilarLightness(TColor a, TColor b, double tolerance) {
  double hue = 0, saturation = 0, lightA = 0, lightB = 0;
  _ColorToHSL(a, hue, saturation, lightA);
  _ColorToHSL(b, hue, saturation, lightB);
  return lightA >= lightB - tolerance && lightA <= lightB + tolerance;
}

TColor _ColorContrast(TColor color, double threshold) {
  double hue = 0, saturation = 0, lightness = 0;
  _ColorToHSL(color, hue, saturation, lightness);
  // The threshold itself counts as dark: pure yellow has lightness 0.5 and gets white at a
  // threshold of 0.5.
  return lightness <= threshold ? 0xFFFFFF : 0;
}
