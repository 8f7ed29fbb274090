// The control points of the state grid, made from PROJ: Gauss-Krueger through
// BETA2007 to UTM zone 32 on the corners of a few kilometre squares, in the
// file's form ("identifier, easting, northing" in millimetres).
#pragma once

#include <cstdio>
#include <string>

#include "ProjReference.h"

namespace crstest {

// Gauss-Krueger zone 2 or 3 to UTM zone 32 with the zone number in front.
inline std::string gkToUtm(int zone) {
  return "+proj=pipeline +step +inv +proj=tmerc +approx +lon_0=" + std::to_string(3 * zone) +
         " +k=1 +x_0=" + std::to_string(zone) +
         "500000 +a=6377397.155 +b=6356078.963 +step +proj=hgridshift +grids=/usr/share/proj/BETA2007.gsb "
         "+step +proj=tmerc +approx +lon_0=9 +k=0.9996 +x_0=32500000 +a=6378137 +b=6356752.314";
}

inline PJ_COORD run(const crstest::ProjReference& p, double e, double n, PJ_DIRECTION d = PJ_FWD) {
  return p.trans(proj_coord(e, n, 0, 0), d);
}

// GK corners of zone 3 (3500..3503 km east, 5500..5503 km north) and of zone 2
// (2592..2595, 5495..5498, about 7.3 degrees east), and UTM corners (32500..32503,
// 5500..5503) carrying zone-3 values; millimetres, as the file has them.
inline std::string controlPoints(const char* lineEnd) {
  crstest::ProjReference zone3(gkToUtm(3)), zone2(gkToUtm(2));
  std::string text;
  char line[128];
  auto add = [&](long e, long n, double x, double y) {
    std::snprintf(line, sizeof line, "%4ld%4ld, %.3f, %.3f%s", e, n, x * 1000, y * 1000, lineEnd);
    text += line;
  };
  for (long e = 3500; e <= 3503; ++e)
    for (long n = 5500; n <= 5503; ++n) {
      const PJ_COORD u = run(zone3, e * 1000.0, n * 1000.0);
      add(e, n, u.xy.x, u.xy.y);
    }
  for (long e = 2592; e <= 2595; ++e)
    for (long n = 5495; n <= 5498; ++n) {
      const PJ_COORD u = run(zone2, e * 1000.0, n * 1000.0);
      add(e, n, u.xy.x, u.xy.y);
    }
  for (long e = 32500; e <= 32503; ++e)
    for (long n = 5500; n <= 5503; ++n) {
      const PJ_COORD g = run(zone3, e * 1000.0, n * 1000.0, PJ_INV);
      add(e, n, g.xy.x, g.xy.y);
    }
  return text;
}

}  // namespace crstest
