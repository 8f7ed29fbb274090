// Linking 10^4 stand-in pipes to new user objects (each pipe gets an extension
// dictionary holding its user object under "qorObject", which has a dictionary
// of its own), beside ezdxf making the same structure: 10^4 lines, each with
// an extension dictionary holding an object with an extension dictionary.
// ezdxf runs in a /usr/bin/python3 process the benchmark starts and times
// itself inside it, so that the start of Python and the import of ezdxf are
// not counted. Making the pipes is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/TimedPeer.h"
#include "civil/KanalLine.h"
#include "dbopen/AcadOpenObj.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/civil/Civil.h"

namespace {

// QOR_BENCH_DIVISOR divides the count, for a quick look.
const int kDivisor = std::getenv("QOR_BENCH_DIVISOR") ? std::max(1, std::atoi(std::getenv("QOR_BENCH_DIVISOR"))) : 1;
const int kPipes = 10000 / kDivisor;

struct Host {
  Host() {
    if (!acad::DynamicLinker::instance().loadModule(OBJECT_MODULE_PATH)) std::abort();
    _ObjectCacheCreate();
    civil::setRunning(true);
  }
  void close() {
    acad::acDocManagerPtr()->closeAll();
    civil::setRunning(false);
    _ObjectCacheFree();
  }
};

Host& host() {
  static Host instance;
  return instance;
}

void linkOurs(benchmark::State& state) {
  for (auto _ : state) {
    acad::acDocManagerPtr()->closeAll();
    acad::AcApDocument* document = acad::acDocManagerPtr()->newDocument();
    acad::acDocManagerPtr()->setCurDocument(document);
    acad::AcDbDatabase* database = document->database();
    civil::loadPartsList(database, std::string(QOR_TEST_DATA_DIR) + "/civil/parts.txt");
    const acad::AcDbObjectId network = civil::addNetwork(database, L"Kanalnetz");
    std::vector<acad::AcDbObjectId> pipes(kPipes);
    for (int i = 0; i < kPipes; ++i) pipes[i] = civil::addPipe(network, L"H", {double(i), 0, 100}, {i + 1.0, 1, 99});
    TCivilPipeApp app(1);
    THaltung handler(document, &app);
    std::vector<com::ComPtr<civil::IAeccPipe>> parts(kPipes);
    for (int i = 0; i < kPipes; ++i) parts[i] = handler.GetObjById(pipes[i]);

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPipes; ++i) {
      handler.SetObjByElem(network, parts[i].get(), {});
      if (handler.GetUsrObjectId().isNull()) state.SkipWithError("a pipe was not linked");
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * kPipes);
}

// The same structure made by ezdxf; the script prints the seconds it took.
const char kEzdxf[] = R"(
import sys, time, ezdxf
count = int(sys.argv[1])
doc = ezdxf.new()
msp = doc.modelspace()
lines = [msp.add_line((i, 0, 100), (i + 1, 1, 99)) for i in range(count)]
start = time.perf_counter()
for line in lines:
    link = line.new_extension_dict().add_xrecord("qorObject")
    link.new_extension_dict()
print(time.perf_counter() - start)
)";

void linkEzdxf(benchmark::State& state) {
  _RunTimedPeer(state, "/usr/bin/python3 - " + std::to_string(kPipes), kEzdxf, kPipes);
}

}  // namespace

BENCHMARK(linkOurs)->Name("link/ours")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(linkEzdxf)->Name("link/ezdxf")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  host();
  benchsupport::RatioReporter reporter(
      "pipes, alignments and the IFC export against their peers (our rate / the peer's)", "ours");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  host().close();
  benchmark::Shutdown();
  return 0;
}
