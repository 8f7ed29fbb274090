// TransformPoint of two runs over a million points, beside PROJ's
// proj_trans_generic with the same pipeline on the same points: the projection
// conversion of system 5 (31466 -> 31467; the library's transverse Mercator is
// the series form, PROJ's +approx) and the six parameters of system 4 (an
// affine step).
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/crs/BenchSupport.h"
#include "geotrans/GeoTrans.h"

namespace {

struct Case {
  const char* name;
  int system;
  double x0, y0, x1, y1;  // the area of the points
  std::string proj;
};

constexpr double kPi = 3.141592653589793;
constexpr double kTx = 3500000, kTy = 5500000, kMx = 0.9996, kMy = 1.0004, kRx = 0.75, kRy = 0.5;

std::string affine() {
  const double rx = kRx * kPi / 180, ry = kRy * kPi / 180;
  char text[512];
  std::snprintf(text, sizeof text, "+proj=affine +xoff=%.17g +yoff=%.17g +s11=%.17g +s12=%.17g +s21=%.17g +s22=%.17g",
                kTx, kTy, kMx * std::cos(rx), -kMy * std::sin(ry), kMx * std::sin(rx), kMy * std::cos(ry));
  return text;
}

const Case kCases[] = {
    {"ProjConv31466to31467", gtProjConv, 2400000, 5250000, 2650000, 6100000,
     "+proj=pipeline +step +inv +proj=tmerc +approx +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 +ellps=bessel "
     "+step +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel"},
    {"SixParams", gtSixParams, -5000, -5000, 15000, 15000, affine()},
};

std::unique_ptr<TGeoTrans> makeRun(const Case& c) {
  std::unique_ptr<TGeoTrans> run(CreateGeoTrans(nullptr, c.system, qorString()));
  if (c.system == gtProjConv) SetProjUmfParams(run.get(), 31466, 31467);
  if (c.system == gtSixParams) SetSixParams(run.get(), kTx, kTy, kMx, kMy, kRx, kRy);
  return run;
}

struct Points {
  std::vector<double> x, y;
};

const Points& points(const Case& c) {
  static std::map<const Case*, Points> cache;
  auto [it, fresh] = cache.try_emplace(&c);
  if (fresh) {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> x(c.x0, c.x1), y(c.y0, c.y1);
    for (int i = 0; i < crsbench::POINTS; ++i) {
      it->second.x.push_back(x(random));
      it->second.y.push_back(y(random));
    }
  }
  return it->second;
}

void runQor(benchmark::State& state, const Case* c) {
  auto run = makeRun(*c);
  const Points& p = points(*c);
  crsbench::timePoints(state, [&](int i, double& x, double& y) {
    x = p.x[i];
    y = p.y[i];
    return run->TransformPoint(x, y, false);
  });
}

void runProj(benchmark::State& state, const Case* c) {
  const Points& p = points(*c);
  crsbench::timeProj(state, c->proj, p.x, p.y);
}

const bool registered = [] {
  for (const Case& c : kCases) {
    const std::string name = c.name;
    benchmark::RegisterBenchmark((name + "/qor").c_str(), runQor, &c)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/proj").c_str(), runProj, &c)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::runWithRatios(argc, argv, "TransformPoint against PROJ (proj_trans_generic), goal > 1:", "qor");
}
