// The IFC export of 10^3 sewer pipes of five properties each (three the
// element gives, two its definition file names): the kernel's run attaches
// the sets, the stand-in's AECIFCEXPORT writes the file and the clean-up
// removes the sets again, all three timed as the operator waits for them.
// Beside it IFC++ builds the same entities (a proxy with a box body and a set
// of five values each) and writes them with WriterSTEP, in ifcdump's process,
// which times itself. Making the drawing is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/TimedPeer.h"
#include "civil/IfcExport.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/StatusBar.h"
#include "platform/win/CodePage.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "support/TempFolder.h"
#include "tests/civil/BimDrawing.h"

namespace {

const int kDivisor = std::getenv("QOR_BENCH_DIVISOR") ? std::max(1, std::atoi(std::getenv("QOR_BENCH_DIVISOR"))) : 1;
const int kElements = 1000 / kDivisor;

// The kernel's shell for the export: a registry and installation tree of the
// benchmark's own with the pipes' definition file, one document.
struct BimHost {
  qortest::TempRegistry registry;
  qortest::TempFolder tree;
  std::unique_ptr<qorDataManager> manager;
  acad::AcApDocument* document = nullptr;

  BimHost() {
    const std::filesystem::path folder = tree.file("install/gemeinsame Dateien/Kanal");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "basis-eigenschaften.bim") << "[Haltung]\nAnzahl=2\nProperty1=DN\nProperty2=Laenge\n";
    _RegSettingsInit();
    qorRegSettings machine;
    machine.Init(L"SOFTWARE\\WOW6432Node\\eVOL", L"", 1);
    machine.SetString(L"qorInstallPath", win::WideFromUtf8(tree.file("install")).c_str());
    manager = std::make_unique<qorDataManager>();
    document = acad::acDocManagerPtr()->newDocument();
    acad::acDocManagerPtr()->setCurDocument(document);
    qorDataManager::GetDocData(document);
    build(document->database());
  }

  static void build(acad::AcDbDatabase* db) {
    RegisterqorApp(db, L"qor");
    const acad::AcDbObjectId shown = qortest::addUserClass(db, L"qorMod03_Darstellung", {{L"Objekt", 12, 0, false}});
    const acad::AcDbObjectId pipes = qortest::addUserClass(
        db, L"CLS_qorMod03_Haltung",
        {{L"Name", 11, 0, true}, {L"DN", 4, 1, false}, {L"Laenge", 8, 2, false}, {L"Darstellung", 12, 3, false}});
    for (int i = 0; i < kElements; ++i) {
      const acad::AcDbObjectId solid = civiltest::addBox(db, 10.0 * i, L"Regenwasser");
      const acad::AcDbObjectId pipe = _UsrObjectCreate(db, pipes);
      qortest::writeText(db, pipe, L"Name", ("H " + std::to_string(i)).c_str());
      qortest::writeNumber<std::int16_t>(db, pipe, L"DN", 300);
      qortest::writeNumber<double>(db, pipe, L"Laenge", 42.5 + i);
      qortest::writeReference(db, pipe, L"Darstellung", qortest::represent(db, shown, solid));
    }
  }
};

BimHost& host() {
  static BimHost instance;
  return instance;
}

void ifcOurs(benchmark::State& state) {
  BimHost& h = host();
  const std::string file = h.tree.file("ours.ifc");
  for (auto _ : state) {
    acad::ProgressMeter::clear();
    const auto start = std::chrono::steady_clock::now();
    _BimIfcExport(h.document, 0, acad::AcDbObjectIdArray(), qorString(), qorString(), nullptr);
    acad::ScriptedInput::instance().push(acad::ScriptedInput::Kind::kValue, L"IFC4");
    acad::ScriptedInput::instance().push(acad::ScriptedInput::Kind::kValue, win::WideFromUtf8(file));
    acad::acDocManagerPtr()->executeQueuedStrings();
    // The editor reactor's part when the host command has ended.
    _BimCleanupExport(h.document);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    const auto& events = acad::ProgressMeter::events();
    const auto starts = std::count_if(events.begin(), events.end(), [](const acad::ProgressEvent& e) {
      return e.kind == acad::ProgressEvent::kStart;
    });
    if (starts < 3) state.SkipWithError("the meter did not move through collection, preparation and clean-up");
    if (!std::filesystem::exists(file) || _BimExportPending()) state.SkipWithError("no file written or not cleaned up");
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

void ifcPeer(benchmark::State& state) {
  _RunTimedPeer(state,
                "'" + (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ifcdump").string() +
                    "' --write " + std::to_string(kElements) + " '" + host().tree.file("ifcpp.ifc") + "'",
                "", kElements);
}

}  // namespace

BENCHMARK(ifcOurs)->Name("ifc/ours")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ifcPeer)->Name("ifc/ifcpp")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
