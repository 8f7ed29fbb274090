// One command that moves n marked texts of a drawing with leader system 1 and
// the flush at its end: the database reactor lists every moved text once, the
// command end re-evaluates the listed texts and empties the list. 10^5 and
// 10^6 texts of the same drawing; there is no peer, so the summary prints the
// time of 10^6 over the time of 10^5 (linear is 10, the goal below 12). The
// 10^5 run's time is the other figure (goal below 2 s). The texts carry
// "qor" extended data and no leader, so the flush opens and closes each one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/LayerRegistration.h"
#include "shell/DataManager.h"
#include "app/DatabaseReactor.h"
#include "elements/DeferredChanges.h"
#include "shell/DocData.h"
#include "app/DocManReactor.h"
#include "app/EditorReactor.h"
#include "bench/RatioReporter.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectOwner.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

constexpr int kMostTexts = 1000000;

struct Drawing {
  Drawing() {
    if (!DynamicLinker::instance().loadModule(OBJECT_MODULE_PATH)) std::abort();
    _RegSettingsInit();
    _ObjectCacheCreate();
    _RegisterKernelLayers();
    manager = std::make_unique<qorDataManager>();
    documents = std::make_unique<qorDocManReactor>();
    AcApDocument* document = acDocManagerPtr()->newDocument();
    db = document->database();
    if (qorDataManager::GetDocData(document)->GetLeaderSys() != 1) std::abort();
    AcDbBlockTable* blocks = nullptr;
    AcDbObjectId model;
    acdbOpenObject(blocks, db->blockTableId(), kForRead);
    blocks->getAt(ACDB_MODEL_SPACE, model);
    blocks->close();
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, model, kForWrite);
    texts.reserve(kMostTexts);
    for (int i = 0; i < kMostTexts; ++i) {
      auto* text = new AcDbMText;
      text->setContents(L"Flur 3");
      text->setLocation({i * 1.0, 0, 0});
      AcDbObjectId id;
      space->appendAcDbEntity(id, text);
      SetXDataOwner(text, kModulTool);
      text->close();
      texts.push_back(id);
    }
    space->close();
    // The reactor is added after the drawing is made, as for a drawing opened.
    db->addReactor(&reactor);
    CommandLine::instance().clearTranscript();
  }

  qortest::TempRegistry registry;
  std::unique_ptr<qorDataManager> manager;
  std::unique_ptr<qorDocManReactor> documents;
  AcDbDatabase* db = nullptr;
  std::vector<AcDbObjectId> texts;
  qorDatabaseReactor reactor;
  qorEditorReactor editor;
};

Drawing& drawing() {
  static Drawing* d = new Drawing;
  return *d;
}

void moveAndFlush(benchmark::State& state) {
  Drawing& d = drawing();
  const int count = static_cast<int>(state.range(0));
  double listing = 0, flushing = 0, offset = 0;
  for (auto _ : state) {
    offset += 1;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
      AcDbMText* text = nullptr;
      acdbOpenObject(text, d.texts[i], kForWrite);
      text->setLocation({i * 1.0, offset, 0});
      text->close();
    }
    const auto listed = std::chrono::steady_clock::now();
    if (_ModelTextLeaderChanges().Count() != count) state.SkipWithError("not every text was listed once");
    d.editor.commandEnded(L"MOVE");
    const auto flushed = std::chrono::steady_clock::now();
    if (!_ModelTextLeaderChanges().IsEmpty()) state.SkipWithError("the flush left entries");
    listing += std::chrono::duration<double>(listed - start).count();
    flushing += std::chrono::duration<double>(flushed - listed).count();
    CommandLine::instance().clearTranscript();
  }
  state.counters["move_s"] = benchmark::Counter(listing, benchmark::Counter::kAvgIterations);
  state.counters["flush_s"] = benchmark::Counter(flushing, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * count);
}

// The same function under two names, so that the summary sets one against the other.
BENCHMARK(moveAndFlush)->Name("texts moved and flushed/1e5")->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(moveAndFlush)
    ->Name("texts moved and flushed/1e6")
    ->Arg(kMostTexts)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  drawing();
  benchsupport::RatioReporter reporter("10^6 texts against 10^5 (time of 10^6 / time of 10^5, goal below 12):", "1e5");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The drawing closes while the object module is still loaded.
  drawing().db->removeReactor(&drawing().reactor);
  acDocManagerPtr()->closeAll();
  return 0;
}
