// Colours as they cross the kernel interface: TColor, packed RGB with red in
// the low byte (0x00BBGGRR). No index or meta colour is a TColor; the host
// conversions are the foundation's _GetColor and _GetColorRGB. Here: the CMYK
// text of the cadastral presentation, inversion, the red-mean distance with
// its similarity test, the host's colour dialog and HSL.
#pragma once

#include <cstdint>

#include "records/InterfaceRecords.h"
#include "foundation/qorString.h"
#include "platform/acad/DbEntity.h"


// "c-m-y-k", percentages; a missing black is 0, fewer than three pieces are
// white, a piece that is no unsigned number counts 0. Never fails.
TColor _CMYKToColor(const qorString& cmyk);
// The same from the components, with alpha in the top byte.
TColor _CMYKValuesToColor(std::uint8_t cyan, std::uint8_t magenta, std::uint8_t yellow, std::uint8_t black,
                          std::uint8_t alpha);
// The black is the minimum taken out of c, m and y; so only black, white and
// the primaries come back unchanged through _CMYKToColor.
qorString _ColorToCMYK(TColor color);

// The host's colour dialog on the colour (tabs index, true colour and colour
// books; no meta colours); false and the colour unchanged when cancelled.
bool _ColorSelectColor(TColor& color);
// The colour as the display shows it: the foreground is inverted.
TColor _ColorConvertColor(TColor color);
TColor _ColorInvert(TColor color);
acad::AcCmColor _AcCmColorInvert(acad::AcCmColor color);

// The weighted red-mean distance; black to white is about 764.83.
double _ColorDistance(TColor a, TColor b);
double _AcCmColorDistance(acad::AcCmColor a, acad::AcCmColor b);
// At most maxDistance apart; meta colours count as black.
bool _ColorIsSimilar(acad::AcCmColor a, acad::AcCmColor b, double maxDistance);
bool _ColorIsSimilarRGB(TColor a, TColor b, double maxDistance);

// HSL as reals 0..1, or in the integer scale of the Windows colour dialog (hue
// 0..239, saturation and lightness 0..240). Channels are truncated, not rounded.
void _ColorToHSL(TColor color, double& hue, double& saturation, double& lightness);
void _ColorToHSLScaled(TColor color, int& hue, int& saturation, int& lightness);
TColor _HSLToColor(double hue, double saturation, double lightness);
TColor _HSLScaledToColor(int hue, int saturation, int lightness);
std::uint8_t _HueToChannel(double p, double q, double t);
// The lightness of a lies within the tolerance of b's.
bool _ColorIsSimilarLightness(TColor a, TColor b, double tolerance);
// White for a colour of lightness up to the threshold, else black.
TColor _ColorContrast(TColor color, double threshold);
