// PROJ's programs beside a run: cct for pipelines, cs2cs for conversions
// between two definitions, run on the same points and read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crs/plane/CrsLtkSa.h"
#include "geotrans/GeoTrans.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace gttest {

// Moves every point by (1000, 2000) and refuses points east of x = 1e6.
class ShiftEngine : public CRS::CrsLtkSa {
 public:
  CRS::DoubleArray doTrans(double x, double y) const override { return answer(x, y, 1.0); }
  CRS::DoubleArray doTransInv(double x, double y) const override { return answer(x, y, -1.0); }

 private:
  static CRS::DoubleArray answer(double x, double y, double sign) {
    CRS::DoubleArray result;
    if (x > 1e6) return result;
    result.Add(x + sign * 1000.0);
    result.Add(y + sign * 2000.0);
    return result;
  }
};

// A run of the shift above.
inline std::unique_ptr<TGeoTrans> shiftRun(acad::AcApDocument* document) {
  std::unique_ptr<TGeoTrans> run(CreateGeoTrans(document, gtLtkSa, qorString()));
  delete run->ltkSaEngine;
  run->ltkSaEngine = new ShiftEngine();
  return run;
}

// A six-parameter run of one scale and one turn for both axes (degrees,
// counter-clockwise), and the same affine transformation as cct's pipeline.
inline std::unique_ptr<TGeoTrans> sixParamRun(acad::AcApDocument* document, double tx, double ty, double m,
                                              double degrees) {
  std::unique_ptr<TGeoTrans> run(CreateGeoTrans(document, gtSixParams, qorString()));
  EXPECT_TRUE(SetSixParams(run.get(), tx, ty, m, m, degrees, degrees));
  return run;
}
inline std::string affinePipeline(double tx, double ty, double degrees) {
  const double r = degrees * 3.141592653589793 / 180;
  std::ostringstream pipeline;
  pipeline.precision(17);
  pipeline << "+proj=affine +xoff=" << tx << " +yoff=" << ty << " +s11=" << std::cos(r) << " +s12=" << -std::sin(r)
           << " +s21=" << std::sin(r) << " +s22=" << std::cos(r);
  return pipeline.str();
}

// cadhost on the script, with a registry of its own.
inline qortest::ProgramResult runCadhost(const std::string& script) {
  qortest::TempFolder folder;
  return qortest::runProgram("QOR_REGISTRY_FILE='" + folder.file("registry.txt") + "' '" + CADHOST_PATH + "'",
                             script);
}

// UTM zone 32 on ETRS89 beside a grid: without a datum of its own the UTM
// side would make cs2cs drop the grid and convert between the ellipsoids alone.
inline const std::string kUtm32 = "+proj=utm +zone=32 +ellps=GRS80 +towgs84=0,0,0 +units=m";

struct XY {
  double x, y;
};

// The program's first two columns for each input point.
inline std::vector<XY> runPeer(const std::string& command, const std::vector<XY>& points) {
  std::ostringstream input;
  input.precision(17);
  for (const XY& p : points) input << p.x << ' ' << p.y << " 0 0\n";
  const qortest::ProgramResult result = qortest::runProgram(command, input.str());
  EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.errors;
  std::vector<XY> out;
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    XY p;
    if (fields >> p.x >> p.y) out.push_back(p);
  }
  EXPECT_EQ(out.size(), points.size()) << command << "\n" << result.output.substr(0, 400);
  return out;
}

inline std::vector<XY> cct(const std::string& pipeline, const std::vector<XY>& points, bool inverse = false) {
  return runPeer(std::string("cct -d 8 ") + (inverse ? "-I " : "") + pipeline, points);
}

inline std::vector<XY> cs2cs(const std::string& from, const std::string& to, const std::vector<XY>& points) {
  return runPeer("cs2cs -f %.8f " + from + " +to " + to, points);
}

// n × n points evenly over the rectangle, corners included.
inline std::vector<XY> grid(double x0, double y0, double x1, double y1, int n) {
  std::vector<XY> points;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) points.push_back({x0 + (x1 - x0) * i / (n - 1), y0 + (y1 - y0) * j / (n - 1)});
  return points;
}

// The run's step on every point against the peer's image, and back.
inline void expectAgrees(TGeoTrans& run, const std::vector<XY>& source, const std::vector<XY>& target,
                         double tolerance) {
  ASSERT_EQ(source.size(), target.size());
  double worstForward = 0.0, worstInverse = 0.0;
  for (size_t i = 0; i < source.size(); ++i) {
    double x = source[i].x, y = source[i].y;
    ASSERT_TRUE(run.TransformPoint(x, y, false)) << i;
    worstForward = std::max(worstForward, std::hypot(x - target[i].x, y - target[i].y));
    x = target[i].x;
    y = target[i].y;
    ASSERT_TRUE(run.TransformPoint(x, y, true)) << i;
    worstInverse = std::max(worstInverse, std::hypot(x - source[i].x, y - source[i].y));
  }
  EXPECT_LT(worstForward, tolerance);
  EXPECT_LT(worstInverse, tolerance);
}

}  // namespace gttest
