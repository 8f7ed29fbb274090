// Prints, after the console table, how our runs compare with a peer's runs on
// the same input: the runs are named "<case>/<ours>" and "<case>/<peer>"
// (suffixes such as "/real_time" are not part of the name).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // `title` heads the summary; `ours` is the last name part of our runs.
  RatioReporter(std::string title, std::string ours) : title_(std::move(title)), ours_(std::move(ours)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions the mean, reported after the single runs, is what counts.
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      const auto slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      Result& result = results_[name.substr(0, slash)][name.substr(slash + 1)];
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) {
        result.repetitions.resize(static_cast<size_t>(run.repetitions));
        result.repetitions[static_cast<size_t>(run.repetition_index)] = run.GetAdjustedRealTime();
      }
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      result.time = run.GetAdjustedRealTime();
      auto items = run.counters.find("items_per_second");
      if (items != run.counters.end()) result.perSecond = items->second;
    }
  }

  // Our throughput over the peer's, which is the peer's time over ours, and
  // both throughputs where the runs count their items.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%s\n", title_.c_str());
    for (const auto& [name, byKind] : results_) {
      auto ours = byKind.find(ours_);
      if (ours == byKind.end()) continue;
      // Against several peer runs, each line names the one it compares with.
      const bool severalPeers = byKind.size() > 2;
      for (const auto& [kind, peer] : byKind) {
        if (kind == ours_) continue;
        const std::string label = severalPeers ? name + " / " + kind : name;
        std::printf("  %-32s %6.2fx", label.c_str(), peer.time / ours->second.time);
        if (ours->second.perSecond > 0 && peer.perSecond > 0)
          std::printf("   %s %.0f/s, %s %.0f/s", ours_.c_str(), ours->second.perSecond, kind.c_str(), peer.perSecond);
        // Repetition k of ours beside repetition k of the peer (interleaved
        // runs put the machine's slow phases on both): the lowest of the pairs.
        const std::vector<double>& a = ours->second.repetitions;
        const std::vector<double>& b = peer.repetitions;
        if (a.size() > 1 && a.size() == b.size()) {
          double lowest = 0;
          for (size_t k = 0; k < a.size(); ++k)
            if (a[k] > 0 && (k == 0 || b[k] / a[k] < lowest)) lowest = b[k] / a[k];
          std::printf("   lowest of %zu pairs %.2fx", a.size(), lowest);
        }
        std::printf("\n");
      }
    }
  }

 private:
  struct Result {
    double time = 0;
    double perSecond = 0;
    std::vector<double> repetitions;
  };
  std::string title_, ours_;
  std::map<std::string, std::map<std::string, Result>> results_;
};

// Reporter: RatioReporter or one built on it.
template <class Reporter = RatioReporter>
inline int runWithRatios(int argc, char** argv, const std::string& title, const std::string& ours) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter(title, ours);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchsupport
