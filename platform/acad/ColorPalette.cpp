// The host's palette of colour indexes: 1 to 9 named colours, 10 to 249 twenty-
// four hues of 15 degrees with five shades each, full and pale, 250 to 255 greys.
#include <cmath>
#include <cstdint>

#include "platform/acad/Editor.h"

namespace acad {

namespace {

uint32_t packed(int red, int green, int blue) {
  return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}

// Share of red, green and blue of a fully saturated hue (degrees).
void hueShares(int degrees, double share[3]) {
  const int sector = degrees / 60;
  const double t = (degrees % 60) / 60.0;
  const double shares[6][3] = {{1, t, 0}, {1 - t, 1, 0}, {0, 1, t}, {0, 1 - t, 1}, {t, 0, 1}, {1, 0, 1 - t}};
  for (int c = 0; c < 3; ++c) share[c] = shares[sector][c];
}

}  // namespace

uint32_t acedGetRGB(int colorIndex) {
  static const uint32_t kNamed[] = {packed(255, 0, 0),     packed(255, 255, 0),   packed(0, 255, 0),
                                    packed(0, 255, 255),   packed(0, 0, 255),     packed(255, 0, 255),
                                    packed(255, 255, 255), packed(128, 128, 128), packed(192, 192, 192)};
  static const int kGreys[] = {51, 80, 105, 130, 190, 255};
  static const int kShades[] = {255, 204, 153, 127, 76};
  if (colorIndex < 1 || colorIndex > 255) return 0;
  if (colorIndex < 10) return kNamed[colorIndex - 1];
  if (colorIndex >= 250) {
    const int grey = kGreys[colorIndex - 250];
    return packed(grey, grey, grey);
  }
  const int step = colorIndex - 10;
  const double full = kShades[step % 10 / 2];
  const double low = step % 2 ? full / 2 : 0;  // odd indexes are the pale shade
  double share[3];
  hueShares(step / 10 * 15, share);
  int channel[3];
  for (int c = 0; c < 3; ++c) channel[c] = static_cast<int>(std::floor(low + (full - low) * share[c]));
  return packed(channel[0], channel[1], channel[2]);
}

}  // namespace acad
