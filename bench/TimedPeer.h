// A peer run in a process of its own that times its work inside and prints
// the seconds: each iteration takes the printed time, so the process start and
// the peer's imports are not counted. A failing peer skips the benchmark with
// its error output.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/RunProgram.h"

inline void _RunTimedPeer(benchmark::State& state, const std::string& command, const char* script,
                          std::int64_t items) {
  for (auto _ : state) {
    const qortest::ProgramResult result = qortest::runProgram(command, script);
    if (result.exitCode != 0) {
      state.SkipWithError(result.errors.c_str());
      break;
    }
    state.SetIterationTime(std::strtod(result.output.c_str(), nullptr));
  }
  state.SetItemsProcessed(state.iterations() * items);
}
