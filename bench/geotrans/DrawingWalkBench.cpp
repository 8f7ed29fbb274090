// The drawing walk of a model export over a drawing of about 10^6 defining
// points: 10^4 light-weight polylines of 97 vertices, 10^4 lines and 10^4 arcs
// (three points each), once for a projection conversion (31466 -> 31467) and
// once through the NTv2 grid BETA2007 of the tree's catalogue (31467 ->
// 25832). Beside each, cs2cs on the same points as a text file and
// proj_trans_generic in the same run. The walk is timed whole: model space
// opened, each element opened, dispatched, its points transformed and written
// back. Rounds alternate export and import, so the drawing stays where it is.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/DocManReactor.h"
#include "app/LayerRegistration.h"
#include "bench/crs/BenchSupport.h"
#include "bench/geotrans/PeerDefinitions.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorRegSettings.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "shell/DataManager.h"

namespace {

constexpr int kElements = 10000;
constexpr int kVertices = 97;

// The application shell in-process, once for every drawing; its documents
// are closed at the end.
struct Shell {
  Shell() {
    _RegSettingsInit();
    _ObjectCacheCreate();
    _RegisterKernelLayers();
    manager = std::make_unique<qorDataManager>();
    reactor = std::make_unique<qorDocManReactor>();
  }
  ~Shell() {
    acad::acDocManagerPtr()->closeAll();
    reactor.reset();
    manager.reset();
    _ObjectCacheFree();
    _RegSettingsExit();
  }
  std::unique_ptr<qorDataManager> manager;
  std::unique_ptr<qorDocManReactor> reactor;
};

Shell& shell() {
  static Shell once;
  return once;
}

// One document holding the drawing, 100 by 100 cells from (x, y), and the
// defining points the walk moves, for the peers.
struct Drawing {
  Drawing(double originX, double originY, double cellX, double cellY) {
    shell();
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
      const double x0 = originX + cellX * (i % 100), y0 = originY + cellY * (i / 100);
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
  void add(double x, double y) {
    xs.push_back(x);
    ys.push_back(y);
  }

  acad::AcApDocument* document = nullptr;
  std::vector<double> xs, ys;
  // Where the drawing stands: the runner calls a case several times (a round
  // to find its iteration count, then the timed ones, then each repetition),
  // so the next round goes the way that brings it back, whoever ran last.
  bool exported = false;
};

struct Case {
  const char* name;
  double x, y, cellX, cellY;  // where the drawing lies
  // A run for the drawing's document, set up; null when it cannot be.
  std::function<std::unique_ptr<TGeoTrans>(acad::AcApDocument*)> makeRun;
  const char* pipeline;
  const char* cs2cs;
};

const Case kCases[] = {
    // Spread over 250 km by 850 km of zone 2.
    {"ZoneChange", 2400000, 5250000, 2500, 8500,
     [](acad::AcApDocument* document) {
       std::unique_ptr<TGeoTrans> run(CreateGeoTrans(document, gtProjConv, qorString()));
       if (!SetProjUmfParams(run.get(), 31466, 31467)) run.reset();
       return run;
     },
     gtbench::kZoneChangePipeline, gtbench::kZoneChangeCs2cs},
    // Spread over 140 km by 680 km of zone 3, inside the grid.
    {"NTv2BETA2007", 3430000, 5300000, 1400, 6800,
     [](acad::AcApDocument* document) {
       std::unique_ptr<TGeoTrans> run(CreateGeoTrans(document, gtNTv2, NTV2_TREE_DIR));
       if (!run->SetNTv2System(run->FindNTv2Country("DE"), run->FindNTv2CountryPartItem("DE", "BETA2007"),
                               run->FindNTv2CountryPartTable("DE", "BETA2007", "BETA2007"), 31467, 25832))
         run.reset();
       return run;
     },
     gtbench::kBeta2007Pipeline, gtbench::kBeta2007Cs2cs},
};

// Each case's drawing, made when first asked.
Drawing& drawing(const Case* c) {
  static std::map<const Case*, std::unique_ptr<Drawing>> made;
  std::unique_ptr<Drawing>& d = made[c];
  if (!d) d = std::make_unique<Drawing>(c->x, c->y, c->cellX, c->cellY);
  return *d;
}

void walk(benchmark::State& state, const Case* c) {
  Drawing& d = drawing(c);
  std::unique_ptr<TGeoTrans> run = c->makeRun(d.document);
  if (!run) {
    state.SkipWithError("the run is not set up");
    return;
  }
  for (auto _ : state) {
    if (!run->DoTransModelSpace(d.document, d.exported, L"_GTExportModel") || run->faultyCount != 0) {
      state.SkipWithError("the walk failed");
      break;
    }
    d.exported = !d.exported;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.xs.size()));
}

void proj(benchmark::State& state, const Case* c) {
  const Drawing& d = drawing(c);
  crsbench::timeProj(state, c->pipeline, d.xs, d.ys);
}

// What a caller of cs2cs pays, reading and writing the text included.
void cs2cs(benchmark::State& state, const Case* c) {
  const Drawing& d = drawing(c);
  const std::string input = "/tmp/qor_bench_walk_" + std::to_string(::getpid()) + ".txt";
  {
    std::ofstream file(input);
    char line[64];
    for (std::size_t i = 0; i < d.xs.size(); ++i) {
      std::snprintf(line, sizeof line, "%.4f %.4f\n", d.xs[i], d.ys[i]);
      file << line;
    }
  }
  const std::string command = std::string("cs2cs -f %.4f ") + c->cs2cs + " < " + input + " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("cs2cs failed");
  std::remove(input.c_str());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.xs.size()));
}

const bool registered = [] {
  for (const Case& c : kCases) {
    const std::string name = std::string("ExportModel") + c.name;
    benchmark::RegisterBenchmark((name + "/qor").c_str(), walk, &c)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((name + "/proj").c_str(), proj, &c)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/cs2cs").c_str(), cs2cs, &c)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::runWithRatios(
      argc, argv,
      "The whole walk against PROJ on its points alone (cs2cs, proj_trans_generic), goal > 1 for cs2cs:", "qor");
}
