// The drawing walk of a projection conversion (31466 -> 31467) over a drawing
// of about 10^6 defining points: 10^4 light-weight polylines of 97 vertices,
// 10^4 lines and 10^4 arcs (three points each). Beside it cs2cs on the same
// points as a text file and proj_trans_generic in the same run. The walk is
// timed whole: model space opened, each element opened, dispatched, its
// points transformed and written back. Rounds alternate export and import,
// so the drawing stays in its zone.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/DataManager.h"
#include "app/DocManReactor.h"
#include "bench/crs/BenchSupport.h"
#include "datamodel/AcadOpenObj.h"
#include "foundation/qorRegSettings.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

namespace {

constexpr int kElements = 10000;
constexpr int kVertices = 97;
constexpr double kX = 2400000, kY = 5250000;

const char* const kPipeline =
    "+proj=pipeline +step +inv +proj=tmerc +approx +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 +ellps=bessel "
    "+step +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel";
const char* const kCs2cs =
    "+proj=tmerc +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 +ellps=bessel +units=m +to "
    "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m";

// The application shell in-process with one document holding the drawing,
// and the defining points the walk moves, for the peers.
struct Drawing {
  Drawing() {
    _RegSettingsInit();
    _ObjectCacheCreate();
    manager = std::make_unique<qorDataManager>();
    reactor = std::make_unique<qorDocManReactor>();
    document = acad::acDocManagerPtr()->newDocument();
    acad::AcDbDatabase* db = document->database();
    // The host's per-drawing settings are made now, so that they outlive this
    // drawing at the program's end.
    acad::acdbAttmode(db);
    acad::AcDbBlockTable* blocks = nullptr;
    acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead);
    acad::AcDbObjectId modelSpace;
    blocks->getAt(acad::ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
    acad::AcDbBlockTableRecord* model = nullptr;
    acad::acdbOpenObject(model, modelSpace, acad::kForWrite);
    auto append = [&](acad::AcDbEntity* entity) {
      model->appendAcDbEntity(entity);
      entity->close();
    };
    for (int i = 0; i < kElements; ++i) {
      // Spread over 250 km by 850 km.
      const double x0 = kX + 2500.0 * (i % 100), y0 = kY + 8500.0 * (i / 100);
      auto* polyline = new acad::AcDbPolyline();
      for (int k = 0; k < kVertices; ++k) {
        const double x = x0 + 20.0 * k, y = y0 + 5.0 * (k % 7);
        polyline->addVertexAt(k, acad::AcGePoint2d(x, y), k % 5 == 0 ? 0.25 : 0.0);
        add(x, y);
      }
      append(polyline);
      append(new acad::AcDbLine({x0, y0 + 100, 0}, {x0 + 300, y0 + 400, 0}));
      add(x0, y0 + 100);
      add(x0 + 300, y0 + 400);
      auto* arc = new acad::AcDbArc({x0 + 1000, y0 + 1000, 0}, 150.0, 0.3, 4.0);
      for (double angle : {0.3, 2.15, 4.0}) add(x0 + 1000 + 150 * std::cos(angle), y0 + 1000 + 150 * std::sin(angle));
      append(arc);
    }
    model->close();
  }
  ~Drawing() {
    acad::acDocManagerPtr()->closeAll();
    reactor.reset();
    manager.reset();
    _ObjectCacheFree();
    _RegSettingsExit();
  }
  void add(double x, double y) {
    xs.push_back(x);
    ys.push_back(y);
  }

  std::unique_ptr<qorDataManager> manager;
  std::unique_ptr<qorDocManReactor> reactor;
  acad::AcApDocument* document = nullptr;
  std::vector<double> xs, ys;
};

Drawing& drawing() {
  static Drawing once;
  return once;
}

void walk(benchmark::State& state) {
  Drawing& d = drawing();
  std::unique_ptr<TGeoTrans> run(CreateGeoTrans(d.document, gtProjConv, qorString()));
  if (!SetProjUmfParams(run.get(), 31466, 31467)) {
    state.SkipWithError("the run is not set up");
    return;
  }
  bool inverse = false;
  for (auto _ : state) {
    if (!run->DoTransModelSpace(d.document, inverse, L"_GTExportModel") || run->faultyCount != 0)
      state.SkipWithError("the walk failed");
    inverse = !inverse;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.xs.size()));
}

void proj(benchmark::State& state) {
  const Drawing& d = drawing();
  crsbench::timeProj(state, kPipeline, d.xs, d.ys);
}

// What a caller of cs2cs pays, reading and writing the text included.
void cs2cs(benchmark::State& state) {
  const Drawing& d = drawing();
  const std::string input = "/tmp/qor_bench_walk_" + std::to_string(::getpid()) + ".txt";
  {
    std::ofstream file(input);
    char line[64];
    for (std::size_t i = 0; i < d.xs.size(); ++i) {
      std::snprintf(line, sizeof line, "%.4f %.4f\n", d.xs[i], d.ys[i]);
      file << line;
    }
  }
  const std::string command = std::string("cs2cs -f %.4f ") + kCs2cs + " < " + input + " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("cs2cs failed");
  std::remove(input.c_str());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.xs.size()));
}

const bool registered = [] {
  benchmark::RegisterBenchmark("ExportModel/qor", walk)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("ExportModel/proj", proj)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ExportModel/cs2cs", cs2cs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::runWithRatios(
      argc, argv, "The whole walk against PROJ on its points alone (cs2cs, proj_trans_generic), goal > 1 for cs2cs:",
      "qor");
}
