// The view-following cadastral map on the database of a generated BDA file of
// 100 MB (--size=<MB> for another size) in a 25832 drawing, the view chosen so
// that the window the pass draws (16/9 times as wide as the 16:9 view, as
// high) holds about 10^4 parcels: the first pass, a pan by a tenth of the view
// along the grid's longer side and a zoom out by 2, each from the drawn first
// view. Beside them, in the same run, ogr2ogr writes the same window of GDAL's
// own SQLite import of that file as DXF (-spat, every layer with geometry).
// The summary prints the pass's speed over ogr2ogr's; the runs count the
// entities each pass made, the parcels of the window and, for the pan and the
// zoom, the new parcels drawn and those the new part of the window holds.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/DocManReactor.h"
#include "app/LayerRegistration.h"
#include "bench/RatioReporter.h"
#include "bench/nas/ClientBench.h"
#include "bench/nas/GeneratedNas.h"
#include "bench/nas/NasKernel.h"
#include "datamodel/ModulRecords.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/Views.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorRegSettings.h"
#include "geotrans/ModelCoordSystem.h"
#include "nas/controller/Nas.h"
#include "nas/import/Registration.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/win/Registry.h"
#include "platform/win/Sound.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/Models.h"

namespace {

benchsupport::ClientWorkspace* workspace = nullptr;
std::string nasFile;
// The first view: centre and height; its width follows the screen.
double centreX = 0, centreY = 0, viewHeight = 0;
double gridColumns = 0, gridRows = 0;
bool panX = true;

// The first view moved by a tenth of its width or height.
void panView(struct Kernel& k);

// The kernel with a 25832 document bound to the imported database; the kernel
// is made once, the document anew for each pass.
struct Kernel : NasKernelDocument {
  Kernel() : NasKernelDocument(workspace->file("registry.txt")) {
    const auto start = std::chrono::steady_clock::now();
    bind();
    std::printf("database prepared in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  void bind() {
    _ModelSetCoordSystem(document, 25832);
    const std::wstring params = L"DataTarget=SQLite\r\nDatabase=" + win::WideFromUtf8(workspace->file("map"));
    // The initialisation question of the redraw that follows the
    // parameters: Yes prepares the database (the first time).
    win::Recorder::answerMessageBox(win::IDYES);
    nas()->ApplyParams(params.c_str(), true, false);
    if (!nas()->GetDbAdapt()) std::abort();
    win::Recorder::clear();
    _ViewCurrent(viewport, document->database());
  }
  TNas* nas() const { return qorDataManager::GetDocData(document)->GetNas(); }

  void setView(double x, double y, double height) {
    const double width = height * 16.0 / 9.0;
    _ViewSetWind(document->database(), viewport, acad::AcGePoint3d(x - width / 2, y - height / 2, 0),
                 acad::AcGePoint3d(x + width / 2, y + height / 2, 0), 0, 0, 0);
  }
  TDrawViewResult pass() {
    nas()->BeginDrawUpdate();
    const TDrawViewResult result = nas()->DrawView(viewport, false);
    nas()->EndDrawUpdate();
    return result;
  }
  // A new drawing bound to the database, the first view drawn in it when
  // asked. Erasing the last pass's entities would not do: the drawing keeps
  // erased objects (undo may bring them back), so each repetition would
  // work in a larger drawing and heap than the one before.
  void reset(bool drawFirst) {
    acad::AcApDocument* old = document;
    document = acad::acDocManagerPtr()->newDocument();
    _UsrModulGet(document->database(), _GetModulCode(23, true), true);
    acad::acDocManagerPtr()->closeDocument(old);
    bind();
    setView(centreX, centreY, viewHeight);
    if (drawFirst) pass();
  }
  std::size_t entities() {
    std::size_t count = 0;
    for (const auto& [key, element] : nas()->GetElementList(viewport)->GetMap()) count += element->GetCadObjectCount();
    return count;
  }

  acad::AcDbObjectId viewport;
};

Kernel& kernel() {
  static Kernel* k = new Kernel;
  return *k;
}

void panView(Kernel& k) {
  if (panX)
    k.setView(centreX + viewHeight * 16 / 9 / 10, centreY, viewHeight);
  else
    k.setView(centreX, centreY + viewHeight / 10, viewHeight);
}

std::string query(const std::string& database, const std::string& sql) {
  const std::string command = "sqlite3 '" + database + "' \"" + sql + "\"";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  return output;
}

// The parcels whose stored extent meets the window, as the pass asks for them.
long parcelsIn(const TNas::TViewWindow& w) {
  char sql[512];
  std::snprintf(sql, sizeof sql,
                "SELECT count(*) FROM ax11001_flurstueck WHERE _east_max >= %.0f AND _east_min <= %.0f AND "
                "_north_max >= %.0f AND _north_min <= %.0f",
                std::floor(w.minX), std::ceil(w.maxX), std::floor(w.minY), std::ceil(w.maxY));
  return std::atol(query(workspace->file("map_qorALKIS.sqlite"), sql).c_str());
}

enum class Step { First, Pan, ZoomOut };

// The entity ids and the parcel keys the viewport's list holds.
void holdings(Kernel& k, std::set<acad::AcDbObjectId>& ids, std::set<qorString>& parcels) {
  ids.clear();
  parcels.clear();
  for (const auto& [key, element] : k.nas()->GetElementList(k.viewport)->GetMap()) {
    for (const gmtry::ElemCADObjData& object : element->GetCadObjects()) ids.insert(object.id);
    if (element->GetClassName() == L"ax11001_flurstueck") parcels.insert(key);
  }
}

void pass(benchmark::State& state, Step step) {
  Kernel& k = kernel();
  std::size_t made = 0, newParcels = 0;
  long rows = 0, strip = 0;
  for (auto _ : state) {
    k.reset(step != Step::First);
    TNas::TViewWindow before{};
    k.nas()->GetViewExtents(k.viewport, before);
    std::set<acad::AcDbObjectId> idsBefore, idsAfter;
    std::set<qorString> parcelsBefore, parcelsAfter;
    holdings(k, idsBefore, parcelsBefore);
    if (step == Step::Pan) panView(k);
    if (step == Step::ZoomOut) k.setView(centreX, centreY, viewHeight * 2);
    const auto start = std::chrono::steady_clock::now();
    const TDrawViewResult result = k.pass();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (step == Step::First && result != TDrawViewResult::Drawn) return state.SkipWithError("the pass drew nothing");
    TNas::TViewWindow after{};
    k.nas()->GetViewExtents(k.viewport, after);
    rows = parcelsIn(after);
    holdings(k, idsAfter, parcelsAfter);
    made = newParcels = 0;
    for (const acad::AcDbObjectId& id : idsAfter) made += idsBefore.count(id) ? 0 : 1;
    for (const qorString& key : parcelsAfter) newParcels += parcelsBefore.count(key) ? 0 : 1;
    // The strip: the parcels of the new window that the old one did not hold.
    if (step != Step::First)
      strip = rows - parcelsIn({std::max(before.minX, after.minX), std::max(before.minY, after.minY),
                                std::min(before.maxX, after.maxX), std::min(before.maxY, after.maxY)});
  }
  state.counters["entities_made"] = static_cast<double>(made);
  state.counters["parcels_in_window"] = static_cast<double>(rows);
  if (step != Step::First) {
    state.counters["new_parcels"] = static_cast<double>(newParcels);
    state.counters["strip_parcels"] = static_cast<double>(strip);
  }
}

// ogr2ogr's DXF of the window the pass chose, from GDAL's own SQLite import.
void ogr2ogr(benchmark::State& state, Step step) {
  Kernel& k = kernel();
  k.reset(true);
  if (step == Step::Pan) panView(k);
  if (step == Step::ZoomOut) k.setView(centreX, centreY, viewHeight * 2);
  k.pass();
  TNas::TViewWindow w{};
  k.nas()->GetViewExtents(k.viewport, w);
  // Every layer with geometry as one: the DXF driver writes one entities layer.
  static std::string select;
  if (select.empty()) {
    const std::string names = query(workspace->file("gdal.sqlite"),
                                    "SELECT f_table_name || '|' || f_geometry_column FROM geometry_columns "
                                    "ORDER BY f_table_name");
    for (std::size_t at = 0, end; (end = names.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = names.substr(at, end - at);
      const std::size_t bar = line.find('|');
      select += (select.empty() ? "" : " UNION ALL ") + std::string("SELECT ") + line.substr(bar + 1) +
                " AS geometry FROM " + line.substr(0, bar);
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(workspace->file("peer.dxf"));
    const std::vector<std::string> arguments = {
        "ogr2ogr", "-q", "-f", "DXF", "-spat", std::to_string(w.minX), std::to_string(w.minY),
        std::to_string(w.maxX), std::to_string(w.maxY), "-dialect", "SQLite", "-sql", select,
        workspace->file("peer.dxf"), workspace->file("gdal.sqlite")};
    state.ResumeTiming();
    if (benchsupport::ClientWorkspace::runClient(arguments, "") != 0) return state.SkipWithError("ogr2ogr failed");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = benchsupport::takeSizeArgument(argc, argv, 100);
  workspace = new benchsupport::ClientWorkspace;
  if (workspace->folder.empty()) return 1;
  nasFile = benchsupport::generateBdaFile(*workspace, megabytes, "bench_nas_draw");
  if (nasFile.empty()) return 1;
  // Our database: the import's reading pass; the adapter prepares it in the kernel.
  if (!benchsupport::importIntoWorkspace(*workspace, false, nasFile)) return 1;
  std::filesystem::rename(workspace->file("ours.sqlite"), workspace->file("map_qorALKIS.sqlite"));
  // The peer's: GDAL's NAS driver into SQLite.
  setenv("NAS_INDICATOR", "NAS-Operationen;AAA-Fachschema;aaa.xsd;aaa-suite", 1);
  if (benchsupport::ClientWorkspace::runClient(
          {"ogr2ogr", "-q", "-f", "SQLite", workspace->file("gdal.sqlite"), nasFile}, "") != 0)
    return 1;
  // The kernel prepares the database: its extent columns give the grid.
  kernel();
  // A view of about 10^4 parcels: the generator lays them out in rows of 40 m
  // cells from (360000, 5620000); the view is 16:9, as the host's screen.
  const std::string box = query(workspace->file("map_qorALKIS.sqlite"),
                                "SELECT count(*), max(_east_max), max(_north_max) FROM ax11001_flurstueck");
  long parcels = 0;
  double east = 0, north = 0;
  std::sscanf(box.c_str(), "%ld|%lf|%lf", &parcels, &east, &north);
  gridColumns = std::ceil((east - 360000.0) / 40.0);
  gridRows = std::ceil((north - 5620000.0) / 40.0);
  // The pass draws a window 16/9 times as wide as a 16:9 view and as high.
  const auto held = [](double width) {
    return std::min(gridColumns, std::floor(width * 16 / 9 / 40.0)) *
           std::min(gridRows, std::floor(width * 9 / 16 / 40.0));
  };
  double low = 40, high = 1e7;
  for (int i = 0; i < 100 && high - low > 1; ++i) (held((low + high) / 2) < 10000 ? low : high) = (low + high) / 2;
  viewHeight = high * 9 / 16;
  centreX = 360000.0 + std::min(high * 16 / 9, gridColumns * 40.0) / 2;
  centreY = 5620000.0 + std::min(viewHeight, gridRows * 40.0) / 2;
  // The pan moves across the grid's longer side.
  panX = high * 16 / 9 < gridColumns * 40.0;
  std::printf("%ld parcels in %.0f columns and %.0f rows; view %.0f x %.0f m\n", parcels, gridColumns, gridRows, high,
              viewHeight);
  const struct {
    const char* name;
    Step step;
  } cases[] = {{"first", Step::First}, {"pan", Step::Pan}, {"zoomout", Step::ZoomOut}};
  for (const auto& c : cases) {
    benchmark::RegisterBenchmark((std::string(c.name) + "/pass").c_str(), pass, c.step)
        ->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
    benchmark::RegisterBenchmark((std::string(c.name) + "/ogr2ogr").c_str(), ogr2ogr, c.step)
        ->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
  }
  const int rc = benchsupport::runWithRatios(argc, argv, "Drawing passes per second against ogr2ogr -f DXF -spat:",
                                             "pass");
  delete workspace;
  return rc;
}
