// The preview's BMP writer beside PIL: a 4000 x 3000 picture of 4-byte
// pixels written as a 24-bit BMP, by _WriteBmpFile and by PIL's Image.save of
// the same pixels (timed inside Python around the save, so that starting the
// interpreter and handing over the pixels are not counted).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "elements/PreviewBitmap.h"
#include "platform/win/CodePage.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kSaves = 10;

std::string folder;
std::vector<std::uint8_t> pixels;

void ours(benchmark::State& state) {
  const qorString file = win::WideFromUtf8(folder + "/ours.bmp").c_str();
  for (auto _ : state)
    if (!_WriteBmpFile(pixels.data(), kWidth, kHeight, static_cast<std::int64_t>(pixels.size()), file))
      state.SkipWithError("the write failed");
  state.SetItemsProcessed(state.iterations());
}

// PIL saves kSaves times and prints the seconds of each save.
void pil(benchmark::State& state) {
  const std::string raw = folder + "/pixels.raw", times = folder + "/times.txt";
  std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(pixels.data()), pixels.size());
  std::ostringstream script;
  script << "import sys, time\nfrom PIL import Image\n"
         << "im = Image.frombytes('RGB', (" << kWidth << ", " << kHeight << "), open('" << raw
         << "', 'rb').read(), 'raw', 'BGRX')\n"
         << "with open('" << times << "', 'w') as out:\n"
         << "    for i in range(" << kSaves << "):\n"
         << "        t = time.perf_counter()\n"
         << "        im.save('" << folder << "/pil.bmp', 'BMP')\n"
         << "        print(time.perf_counter() - t, file=out)\n";
  const std::string scriptFile = folder + "/save.py";
  std::ofstream(scriptFile) << script.str();
  if (std::system(("/usr/bin/python3 '" + scriptFile + "'").c_str()) != 0) {
    state.SkipWithError("PIL failed");
    for (auto _ : state) {
    }
    return;
  }
  std::vector<double> seconds;
  std::ifstream in(times);
  for (double s; in >> s;) seconds.push_back(s);
  size_t at = 0;
  for (auto _ : state) state.SetIterationTime(seconds.at(at++ % seconds.size()));
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/bench-bmp-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::fprintf(stderr, "bench_bmp: no temporary folder\n");
    return 1;
  }
  folder = pattern;
  // A noisy picture, so that no writer profits from runs of equal bytes.
  std::mt19937 random(8142);
  pixels.resize(static_cast<size_t>(kWidth) * kHeight * 4);
  for (size_t at = 0; at < pixels.size(); at += 4) {
    const std::uint32_t value = random();
    pixels[at] = value & 0xFF, pixels[at + 1] = value >> 8 & 0xFF, pixels[at + 2] = value >> 16 & 0xFF;
    pixels[at + 3] = 255;
  }
  benchmark::RegisterBenchmark("bmp_4000x3000/ours", ours)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("bmp_4000x3000/pil", pil)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(kSaves);
  const int rc = benchsupport::runWithRatios(argc, argv, "BMP files of 4000 x 3000 written per second, ours against PIL:",
                                             "ours");
  std::filesystem::remove_all(folder);
  return rc;
}
