// Runs each library benchmark beside its PROJ twin and prints the throughput ratio.
#pragma once

#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace crsbench {

constexpr int POINTS = 1000000;

// Collects the times of "<case>/qor" and "<case>/proj" and prints PROJ's time over ours.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      const auto slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      times_[name.substr(0, slash)][name.substr(slash + 1)] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nThroughput against PROJ (proj_trans_generic), goal >= 1.5:\n");
    for (const auto& [name, pair] : times_) {
      auto qor = pair.find("qor"), proj = pair.find("proj");
      if (qor == pair.end() || proj == pair.end()) continue;
      std::printf("  %-32s %6.2fx\n", name.c_str(), proj->second / qor->second);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

// One PROJ operation from a definition, with its own context.
struct ProjOperation {
  PJ_CONTEXT* context = proj_context_create();
  PJ* op;
  explicit ProjOperation(const char* definition) : op(proj_create(context, definition)) {}
  ~ProjOperation() {
    proj_destroy(op);
    proj_context_destroy(context);
  }
  // Transforms the points in place, as a caller of proj_trans_generic does.
  void run(PJ_DIRECTION direction, std::vector<double>& x, std::vector<double>& y) const {
    proj_trans_generic(op, direction, x.data(), sizeof(double), x.size(), y.data(), sizeof(double), y.size(), nullptr,
                       0, 0, nullptr, 0, 0);
  }
};

// Times the library on the points: transform(i) handles point i.
template <class Transform>
void timeEach(benchmark::State& state, Transform transform) {
  for (auto _ : state)
    for (int i = 0; i < POINTS; ++i) benchmark::DoNotOptimize(transform(i));
  state.SetItemsProcessed(state.iterations() * POINTS);
}

// Times PROJ on the points: each round transforms a fresh copy in place, the
// copying not timed.
inline void timeProj(benchmark::State& state, const std::string& definition, const std::vector<double>& x0,
                     const std::vector<double>& y0, PJ_DIRECTION direction = PJ_FWD) {
  ProjOperation proj(definition.c_str());
  if (!proj.op) state.SkipWithError("PROJ does not know the operation");
  std::vector<double> x, y;
  for (auto _ : state) {
    state.PauseTiming();
    x = x0;
    y = y0;
    state.ResumeTiming();
    proj.run(direction, x, y);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(x0.size()));
}

inline int runWithRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace crsbench
