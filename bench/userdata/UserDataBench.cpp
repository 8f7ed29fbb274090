// 10^5 user objects with an indexed double, beside SQLite holding the same
// values in an in-memory table with an index on the value column:
// - a 1 % range set with UsrObjectIndexSetNumFilter and walked with First and
//   Next, against SELECT id ... WHERE v BETWEEN ? AND ? ORDER BY v;
// - the two-call UsrObjectGetData read of every object's value, against
//   SELECT v ... WHERE id = ? for every id.
// The module runs as from its command: the host holds the document locked, so
// the kernel's lock of each call is its count alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "app/LayerRegistration.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "app/DocManReactor.h"
#include "bench/RatioReporter.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/Documents.h"
#include "support/TempFolder.h"

namespace {

// 10^5 objects unless QOR_BENCH_OBJECTS says otherwise.
const int kObjects = std::getenv("QOR_BENCH_OBJECTS") ? std::atoi(std::getenv("QOR_BENCH_OBJECTS")) : 100000;
// Values are drawn uniformly between 0 and this bound, so a range of width 100 holds about 1000 of
// 100000 objects. The width follows the bound and keeps the 1 % share if it changes.
constexpr double kValueRange = 10000.0;
constexpr double kRangeWidth = kValueRange / 100;  // 1 % of the objects

// The fixture the four benchmarks share. The constructor puts each value into both stores and uses
// the kernel's object ID as the SQLite key, so both sides are asked for the same data.
struct Drawing {
  Drawing() {
    if (!acad::DynamicLinker::instance().loadModule(OBJECT_MODULE_PATH)) std::abort();
    _RegSettingsInit();
    _ObjectCacheCreate();
    _RegisterKernelLayers();
    manager = std::make_unique<qorDataManager>();
    reactor = std::make_unique<qorDocManReactor>();
    acad::AcApDocument* document = acad::acDocManagerPtr()->newDocument();
    // Taken before the first object is created and not released here, so it covers the filling as
    // well as the timed loops.
    acad::acDocManagerPtr()->lockDocument(document, acad::kWrite, L"BENCH", L"BENCH");
    model = GetBaseModelHandle(document);
    const TCADUsrAttrDesc value = {"V", 8, 1};
    usrClass = UsrClassCreate(model, "Werte", &value, 1);

    sqlite3_open(":memory:", &db);
    // INTEGER PRIMARY KEY makes id the table's own row key, so a read by id searches one tree and
    // needs no second index.
    sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, v REAL); CREATE INDEX tv ON t(v);", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
    // One transaction spans all the inserts; otherwise SQLite would commit after each row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // The fixed seed repeats the same values, and the same range starts below, in each run of one
    // build.
    std::mt19937 random(43);
    std::uniform_real_distribution<double> values(0, kValueRange);
    for (int i = 0; i < kObjects; ++i) {
      const double v = values(random);
      TUsrObjectHandle loaded = UsrObjectCreateLoaded(model, usrClass);
      UsrObjectSetData(model, loaded, "V", &v, 1);
      objects.push_back(UsrObjectGetID(model, loaded));
      UsrObjectSave(model, &loaded);
      // The handle's pointer bits become the integer key. readSqlite converts the same way, or its
      // look-ups would miss.
      sqlite3_bind_int64(insert, 1, reinterpret_cast<std::intptr_t>(objects.back()));
      sqlite3_bind_double(insert, 2, v);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    // The factor 0.99 keeps each range inside the values: the highest start is near 9900, and 9900
    // + 100 = 10000, so no range is cut short at the top.
    for (int i = 0; i < 64; ++i) lows.push_back(values(random) * 0.99);
  }
  // Being a member, it is constructed before the constructor's body calls _RegSettingsInit.
  qortest::TempRegistry registry;
  std::unique_ptr<qorDataManager> manager;
  std::unique_ptr<qorDocManReactor> reactor;
  ModelHandle model = nullptr;
  TUsrClassHandle usrClass = nullptr;
  std::vector<TObjectHandle> objects;
  std::vector<double> lows;
  sqlite3* db = nullptr;
};

// Built on the first call, which main makes before running the benchmarks, so the filling is not
// timed. The object is not deleted, so no destructor runs at exit.
Drawing& drawing() {
  static Drawing* d = new Drawing;
  return *d;
}

// One filter serves the whole run and only its bounds change per iteration. Items are the objects
// found, so the rate is per hit, not per query.
void rangeKernel(benchmark::State& state) {
  Drawing& d = drawing();
  TIndexFltHandle filter = UsrObjectIndexCreateFilter(d.model, d.usrClass, "V");
  std::size_t next = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    // The starts repeat after 64 iterations. rangeSqlite also begins at index 0 and so takes them
    // in the same order.
    const double low = d.lows[next++ % d.lows.size()];
    UsrObjectIndexSetNumFilter(d.model, filter, low, low + kRangeWidth);
    TObjectHandle object = nullptr;
    for (bool more = UsrObjectIndexFirst(d.model, filter, &object); more;
         more = UsrObjectIndexNext(d.model, filter, &object)) {
      benchmark::DoNotOptimize(object);
      ++found;
    }
  }
  UsrObjectIndexDeleteFilter(d.model, &filter);
  state.SetItemsProcessed(found);
}

// BETWEEN includes both ends. The index on v yields the rows already sorted and carries the id, so
// neither a sort nor a visit to the table is needed.
void rangeSqlite(benchmark::State& state) {
  Drawing& d = drawing();
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(d.db, "SELECT id FROM t WHERE v BETWEEN ? AND ? ORDER BY v", -1, &query, nullptr);
  std::size_t next = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    const double low = d.lows[next++ % d.lows.size()];
    sqlite3_bind_double(query, 1, low);
    sqlite3_bind_double(query, 2, low + kRangeWidth);
    while (sqlite3_step(query) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int64(query, 0));
      ++found;
    }
    // Without the reset, the next iteration's binds would be refused.
    sqlite3_reset(query);
  }
  sqlite3_finalize(query);
  state.SetItemsProcessed(found);
}

void readKernel(benchmark::State& state) {
  Drawing& d = drawing();
  for (auto _ : state) {
    for (TObjectHandle id : d.objects) {
      TUsrObjectHandle object = UsrObjectLoad(d.model, d.usrClass, id);
      double value = 0;
      // The first call passes no buffer and only asks; the value is fetched when the answer is 1,
      // otherwise it stays 0.
      if (UsrObjectGetData(d.model, object, "V", nullptr) == 1) UsrObjectGetData(d.model, object, "V", &value);
      benchmark::DoNotOptimize(value);
      UsrObjectFree(d.model, &object);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.objects.size()));
}

// Walks the same ids in the same order as readKernel, with one prepared statement reset after each
// row.
void readSqlite(benchmark::State& state) {
  Drawing& d = drawing();
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(d.db, "SELECT v FROM t WHERE id = ?", -1, &query, nullptr);
  for (auto _ : state) {
    for (TObjectHandle id : d.objects) {
      sqlite3_bind_int64(query, 1, reinterpret_cast<std::intptr_t>(id));
      double value = 0;
      if (sqlite3_step(query) == SQLITE_ROW) value = sqlite3_column_double(query, 0);
      benchmark::DoNotOptimize(value);
      sqlite3_reset(query);
    }
  }
  sqlite3_finalize(query);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.objects.size()));
}

}  // namespace

// The two sides of a comparison share the name before the slash; "kernel" after it is also the
// string main hands to the reporter.
BENCHMARK(rangeKernel)->Name("range 1%/kernel")->Unit(benchmark::kMicrosecond);
BENCHMARK(rangeSqlite)->Name("range 1%/sqlite")->Unit(benchmark::kMicrosecond);
BENCHMARK(readKernel)->Name("read all/kernel")->Unit(benchmark::kMillisecond);
BENCHMARK(readSqlite)->Name("read all/sqlite")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  drawing();
  benchsupport::RatioReporter reporter("user objects against SQLite (kernel throughput / SQLite's)", "kernel");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
