// TransformPoint of three runs over a million points, beside PROJ's
// proj_trans_generic with the same pipeline on the same points: the projection
// conversion of system 5 (31466 -> 31467; the library's transverse Mercator is
// the series form, PROJ's +approx), the six parameters of system 4 (an affine
// step) and the NTv2 grid of system 2 (31467 -> 25832 through BETA2007 of the
// tree's catalogue), the grid also beside the cs2cs program on the same points.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/crs/BenchSupport.h"
#include "bench/geotrans/PeerDefinitions.h"
#include "geotrans/GeoTrans.h"

namespace {

struct Case {
  const char* name;
  int system;
  double x0, y0, x1, y1;  // the area of the points
  std::string proj;
  // The cs2cs arguments of the same conversion, or empty.
  std::string cs2cs;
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
     gtbench::kZoneChangePipeline, ""},
    {"SixParams", gtSixParams, -5000, -5000, 15000, 15000, affine(), ""},
    {"NTv2BETA2007", gtNTv2, 3430000, 5300000, 3570000, 5980000,
     gtbench::kBeta2007Pipeline, gtbench::kBeta2007Cs2cs},
};

std::unique_ptr<TGeoTrans> makeRun(const Case& c) {
  std::unique_ptr<TGeoTrans> run(CreateGeoTrans(nullptr, c.system, qorString()));
  if (c.system == gtProjConv) SetProjUmfParams(run.get(), 31466, 31467);
  if (c.system == gtSixParams) SetSixParams(run.get(), kTx, kTy, kMx, kMy, kRx, kRy);
  if (c.system == gtNTv2) {
    run.reset(CreateGeoTrans(nullptr, gtNTv2, NTV2_TREE_DIR));
    if (!run->SetNTv2System(run->FindNTv2Country("DE"), run->FindNTv2CountryPartItem("DE", "BETA2007"), 0, 31467,
                            25832))
      return nullptr;
  }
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
  if (!run) {
    state.SkipWithError("the run is not set up");
    return;
  }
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

// The program on the points as a text file, its output dropped: what a
// caller of cs2cs pays, reading and writing the text included.
void runCs2cs(benchmark::State& state, const Case* c) {
  const Points& p = points(*c);
  const std::string input = "/tmp/qor_bench_cs2cs_" + std::to_string(::getpid()) + ".txt";
  {
    std::ofstream file(input);
    char line[64];
    for (std::size_t i = 0; i < p.x.size(); ++i) {
      std::snprintf(line, sizeof line, "%.4f %.4f\n", p.x[i], p.y[i]);
      file << line;
    }
  }
  const std::string command = "cs2cs -f %.4f " + c->cs2cs + " < " + input + " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("cs2cs failed");
  std::remove(input.c_str());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(p.x.size()));
}

const bool registered = [] {
  for (const Case& c : kCases) {
    const std::string name = c.name;
    benchmark::RegisterBenchmark((name + "/qor").c_str(), runQor, &c)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/proj").c_str(), runProj, &c)->Unit(benchmark::kMillisecond);
    if (!c.cs2cs.empty())
      benchmark::RegisterBenchmark((name + "/cs2cs").c_str(), runCs2cs, &c)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(3);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::runWithRatios(
      argc, argv, "TransformPoint against PROJ (proj_trans_generic; cs2cs for the grid), goal > 1:", "qor");
}
