// Creating elements through the interface, beside ezdxf creating the same
// entities: 10^5 lines through ObjectStoLine (add_line) and 10^4 light-weight
// polylines of 100 vertices through ObjectStoPolygon (add_lwpolyline), each
// set into one new drawing. ezdxf runs in a /usr/bin/python3 process the
// benchmark starts and times itself inside it, so that the start of Python
// and the import of ezdxf are not counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/LayerRegistration.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "app/DocManReactor.h"
#include "shell/Models.h"
#include "bench/RatioReporter.h"
#include "bench/TimedPeer.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"

namespace {

// QOR_BENCH_DIVISOR divides both counts, for a quick look.
const int kDivisor = std::getenv("QOR_BENCH_DIVISOR") ? std::max(1, std::atoi(std::getenv("QOR_BENCH_DIVISOR"))) : 1;
const int kLines = 100000 / kDivisor;
const int kPolylines = 10000 / kDivisor;
constexpr int kVertices = 100;

struct Kernel {
  Kernel() {
    if (!acad::DynamicLinker::instance().loadModule(OBJECT_MODULE_PATH)) std::abort();
    _RegSettingsInit();
    _ObjectCacheCreate();
    _RegisterKernelLayers();
    manager = std::make_unique<qorDataManager>();
    reactor = std::make_unique<qorDocManReactor>();
  }
  // A module's model in a new drawing; the drawing before it is closed.
  ModelHandle newDrawing() {
    if (document) acad::acDocManagerPtr()->closeDocument(document);
    document = acad::acDocManagerPtr()->newDocument();
    return _ModelFind(document, 16, true);
  }
  // Everything gone before the statics of the host are.
  void close() {
    acad::acDocManagerPtr()->closeAll();
    document = nullptr;
    reactor.reset();
    manager.reset();
    _ObjectCacheFree();
    _RegSettingsExit();
  }
  std::unique_ptr<qorDataManager> manager;
  std::unique_ptr<qorDocManReactor> reactor;
  acad::AcApDocument* document = nullptr;
};

Kernel& kernel() {
  static Kernel instance;
  return instance;
}

// The vertices of polyline i: a zigzag along x.
std::vector<TCADVec3> polylineVertices(int i) {
  std::vector<TCADVec3> points(kVertices);
  for (int v = 0; v < kVertices; ++v) points[v] = {static_cast<double>(v), i + (v % 2) * 0.5, 0};
  return points;
}

template <class Make>
void timeKernel(benchmark::State& state, int count, Make make) {
  for (auto _ : state) {
    ModelHandle model = kernel().newDrawing();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
      if (!make(model, i)) state.SkipWithError("an element was not made");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void linesKernel(benchmark::State& state) {
  timeKernel(state, kLines, [](ModelHandle model, int i) {
    return ObjectStoLine(model, i, 0, 0, i + 1, 1, 0, nullptr) != nullptr;
  });
}

void polylinesKernel(benchmark::State& state) {
  std::vector<std::vector<TCADVec3>> shapes(kPolylines);
  for (int i = 0; i < kPolylines; ++i) shapes[i] = polylineVertices(i);
  timeKernel(state, kPolylines, [&](ModelHandle model, int i) {
    return ObjectStoPolygon(model, 1, shapes[i].data(), kVertices, false, nullptr) != nullptr;
  });
}

// The same entities made by ezdxf; the script prints the seconds it took.
const char kEzdxf[] = R"(
import sys, time, ezdxf
kind, count, vertices = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
doc = ezdxf.new()
msp = doc.modelspace()
if kind == 'lines':
    start = time.perf_counter()
    for i in range(count):
        msp.add_line((i, 0, 0), (i + 1, 1, 0))
else:
    shapes = [[(v, i + (v % 2) * 0.5) for v in range(vertices)] for i in range(count)]
    start = time.perf_counter()
    for points in shapes:
        msp.add_lwpolyline(points)
print(time.perf_counter() - start)
)";

void timeEzdxf(benchmark::State& state, const char* kind, int count) {
  const std::string command =
      std::string("/usr/bin/python3 - ") + kind + " " + std::to_string(count) + " " + std::to_string(kVertices);
  _RunTimedPeer(state, command, kEzdxf, count);
}

void linesEzdxf(benchmark::State& state) { timeEzdxf(state, "lines", kLines); }
void polylinesEzdxf(benchmark::State& state) { timeEzdxf(state, "polylines", kPolylines); }

}  // namespace

BENCHMARK(linesKernel)->Name("lines 10^5/kernel")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(linesEzdxf)->Name("lines 10^5/ezdxf")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(polylinesKernel)
    ->Name("polylines 10^4 x 100/kernel")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(polylinesEzdxf)
    ->Name("polylines 10^4 x 100/ezdxf")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kernel();
  benchsupport::RatioReporter reporter("creating elements against ezdxf (kernel rate / ezdxf's)", "kernel");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  kernel().close();
  benchmark::Shutdown();
  return 0;
}
