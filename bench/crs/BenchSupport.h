// Runs each library benchmark beside its PROJ twin and prints the throughput ratio.
#pragma once

#include <proj.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"

namespace crsbench {

constexpr int POINTS = 1000000;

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

// Times a point form of the library on the points: transform(i, a, b) handles
// point i into a and b.
template <class Transform>
void timePoints(benchmark::State& state, Transform transform) {
  for (auto _ : state)
    for (int i = 0; i < POINTS; ++i) {
      double a, b;
      benchmark::DoNotOptimize(transform(i, a, b));
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
    }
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

// Both sides' repetitions interleaved at random, so that the machine's slow
// and fast phases fall on both (flags given on the command line come after
// and win).
inline int runWithRatios(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char repetitions[] = "--benchmark_repetitions=3";
  args.insert(args.begin() + 1, {interleave, repetitions});
  int count = static_cast<int>(args.size());
  return benchsupport::runWithRatios(count, args.data(), "Throughput against PROJ (proj_trans_generic), goal >= 2.5:",
                                     "qor");
}

}  // namespace crsbench
