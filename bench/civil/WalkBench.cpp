// Walking the user objects of 10^4 (and 4 * 10^4) linked stand-in pipes as a
// module does: the next object, loaded, its "Haltungslänge" and "Sohlhöhe
// oben" read and the object freed, each value read from the pipe through the
// automation; beside SQLite reading the two values of every pipe by key from
// an in-memory table. The links are made before the walk is timed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "civil/Kanal.h"
#include "datamodel/AcadOpenClass.h"
#include "datamodel/AcadOpenClassList.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "datamodel/UsrObjectEnum.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorUtils.h"
#include "platform/acad/Documents.h"
#include "platform/civil/Civil.h"

namespace {

const int kWalkDivisor =
    std::getenv("QOR_BENCH_DIVISOR") ? std::max(1, std::atoi(std::getenv("QOR_BENCH_DIVISOR"))) : 1;

// The document's class cache and bridge, as the shell hands them on.
class WalkDocData : public TDocDataServices {
 public:
  TAcadOpenClassList list;
  std::unique_ptr<TKanal> kanal;
  TAcadOpenClassList* GetOpenClassList(acad::AcApDocument* document) override { return document ? &list : nullptr; }
  TKanalSeam* GetKanal(acad::AcApDocument* document) override { return document ? kanal.get() : nullptr; }
};

const char kLength[] = "Haltungsl\xE4nge";
const char kInvert[] = "Sohlh\xF6he oben";

// A drawing of linked pipes, and the same two values per pipe in SQLite.
struct PipeDrawing {
  explicit PipeDrawing(int pipes) {
    document = acad::acDocManagerPtr()->newDocument();
    acad::acDocManagerPtr()->setCurDocument(document);
    database = document->database();
    services.kanal = std::make_unique<TKanal>(document);
    _SetDocDataServices(&services);
    civil::loadPartsList(database, std::string(QOR_TEST_DATA_DIR) + "/civil/parts.txt");
    const acad::AcDbObjectId network = civil::addNetwork(database, L"Kanalnetz");
    TCADUsrAttrDesc attributes[2] = {};
    std::snprintf(attributes[0].Name, sizeof attributes[0].Name, "%s", kLength);
    std::snprintf(attributes[1].Name, sizeof attributes[1].Name, "%s", kInvert);
    attributes[0].AttrType = attributes[1].AttrType = 8;
    classId = _UsrClassCreate(database, L"CLS_qorMod01_Haltung", attributes, 2);
    for (int i = 0; i < pipes; ++i) civil::addPipe(network, L"H", {double(i), 0, 100}, {i + 1.0, 1, 99});

    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE p(id INTEGER PRIMARY KEY, laenge REAL, sohle REAL)", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO p VALUES(?, ?, ?)", -1, &insert, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // The first walk links every pipe to its user object.
    Walk([&](acad::AcDbObjectId id, double length, double invert) {
      sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(id.asOldId()));
      sqlite3_bind_double(insert, 2, length);
      sqlite3_bind_double(insert, 3, invert);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      ids.push_back(id);
    });
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
  }
  ~PipeDrawing() {
    sqlite3_close(db);
    _SetDocDataServices(nullptr);
    services.kanal.reset();
    acad::acDocManagerPtr()->closeDocument(document);
  }

  template <class Visit>
  void Walk(Visit visit) {
    TAcadOpenClass* item = _GetDbOpenClass(database, classId);
    const TAcadOpenClassAttr* length = item->FindAttr(kLength);
    const TAcadOpenClassAttr* invert = item->FindAttr(kInvert);
    for (acad::AcDbObjectId id = _UsrObjectNext(database, classId, acad::AcDbObjectId::kNull); !id.isNull();
         id = _UsrObjectNext(database, classId, id)) {
      TAcadOpenObj* object = _UsrObjectLoad(database, id);
      void* buffer = nullptr;
      double values[2] = {0, 0};
      if (_UsrObjectGetData(database, object, length, &buffer) == 1) values[0] = *static_cast<double*>(buffer);
      _AcadFree(&buffer);
      if (_UsrObjectGetData(database, object, invert, &buffer) == 1) values[1] = *static_cast<double*>(buffer);
      _AcadFree(&buffer);
      _UsrObjectFree(database, &object);
      visit(id, values[0], values[1]);
    }
  }

  WalkDocData services;
  acad::AcApDocument* document = nullptr;
  acad::AcDbDatabase* database = nullptr;
  acad::AcDbObjectId classId;
  std::vector<acad::AcDbObjectId> ids;
  sqlite3* db = nullptr;
};

void walkOurs(benchmark::State& state) {
  PipeDrawing drawing(static_cast<int>(state.range(0)) / kWalkDivisor);
  std::int64_t walked = 0;
  for (auto _ : state)
    drawing.Walk([&](acad::AcDbObjectId, double length, double invert) {
      benchmark::DoNotOptimize(length + invert);
      ++walked;
    });
  if (walked != state.iterations() * static_cast<std::int64_t>(drawing.ids.size()))
    state.SkipWithError("the walk missed pipes");
  state.SetItemsProcessed(walked);
}

void walkSqlite(benchmark::State& state) {
  PipeDrawing drawing(static_cast<int>(state.range(0)) / kWalkDivisor);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(drawing.db, "SELECT laenge, sohle FROM p WHERE id = ?", -1, &query, nullptr);
  for (auto _ : state)
    for (acad::AcDbObjectId id : drawing.ids) {
      sqlite3_bind_int64(query, 1, static_cast<sqlite3_int64>(id.asOldId()));
      if (sqlite3_step(query) == SQLITE_ROW)
        benchmark::DoNotOptimize(sqlite3_column_double(query, 0) + sqlite3_column_double(query, 1));
      sqlite3_reset(query);
    }
  sqlite3_finalize(query);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(drawing.ids.size()));
}

}  // namespace

BENCHMARK(walkOurs)->Name("walk/ours")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(walkSqlite)->Name("walk/sqlite")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(walkOurs)->Name("walk 4x/ours")->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(walkSqlite)->Name("walk 4x/sqlite")->Arg(40000)->Unit(benchmark::kMillisecond);
