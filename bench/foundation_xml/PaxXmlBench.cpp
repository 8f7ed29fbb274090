// The event parser against expat on the same generated file of many small elements
// with attributes (a cadastral exchange file in shape). Prints the time ratio; the
// goal is at most half of expat's time.
//
//   bench_pax_xml [--size-mb=N] [benchmark options]     (default 200 MB)
#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "foundation/PaxEventParser.h"

namespace {

std::filesystem::path gFile;
double gBestPax = std::numeric_limits<double>::max();
double gBestExpat = std::numeric_limits<double>::max();

void generate(const std::filesystem::path& path, std::size_t megabytes) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AX_Bestandsdatenauszug "
         "xmlns:gml=\"http://www.opengis.net/gml/3.2\">\n";
  const std::size_t limit = megabytes * 1024 * 1024;
  std::size_t written = 0;
  char line[512];
  for (long i = 0; written < limit; ++i) {
    int n = std::snprintf(line, sizeof line,
                          " <featureMember><AX_Flurstueck gml:id=\"DENW%08ld\" art=\"%ld\" flaeche=\"%ld.25\">"
                          "<gml:pos srsName=\"EPSG:25832\">%ld.125 %ld.5</gml:pos><lage>Stra\xC3\x9F"
                          "e &amp; Weg %ld</lage><leer/></AX_Flurstueck></featureMember>\n",
                          i, i % 97, i * 3, 350000 + i % 1000, 5600000 + i % 777, i % 300);
    out.write(line, n);
    written += static_cast<std::size_t>(n);
  }
  out << "</AX_Bestandsdatenauszug>\n";
}

struct Counter : PAX_XML::PaxEventParser {
  long elements = 0, attributes = 0, textLength = 0;
  void startElement(const qorString&, const qorString&, const PAX_XML::Attributes& a) override {
    ++elements;
    attributes += static_cast<long>(a.getCount());
  }
  void characters(const qorString& text, std::int64_t) override { textLength += text.GetLength(); }
};

void BM_PaxEventParser(benchmark::State& state) {
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    Counter counter;
    counter.parseFile(qorString(gFile.c_str()), nullptr);
    if (!counter.getErrorText().IsEmpty()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(counter.elements);
    gBestPax = std::min(gBestPax, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["elements"] = static_cast<double>(counter.elements);
    state.counters["attributes"] = static_cast<double>(counter.attributes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(gFile)));
}

struct ExpatCounts {
  long elements = 0, attributes = 0, textLength = 0;
};

void BM_Expat(benchmark::State& state) {
  static char buffer[1 << 16];
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ExpatCounts counts;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char*, const XML_Char** atts) {
          auto* c = static_cast<ExpatCounts*>(data);
          ++c->elements;
          for (; *atts; atts += 2) ++c->attributes;
        },
        [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(
        parser, [](void* data, const XML_Char*, int length) { static_cast<ExpatCounts*>(data)->textLength += length; });
    std::FILE* file = std::fopen(gFile.c_str(), "rb");
    std::size_t got;
    bool ok = true;
    while (ok && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      ok = XML_Parse(parser, buffer, static_cast<int>(got), 0);
    ok = ok && XML_Parse(parser, buffer, 0, 1);
    std::fclose(file);
    XML_ParserFree(parser);
    if (!ok) state.SkipWithError("expat failed");
    gBestExpat = std::min(gBestExpat, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["elements"] = static_cast<double>(counts.elements);
    state.counters["attributes"] = static_cast<double>(counts.attributes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(gFile)));
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t megabytes = 200;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--size-mb=", 10) == 0) {
      megabytes = std::stoul(argv[i] + 10);
      std::rotate(argv + i, argv + i + 1, argv + argc);
      --argc;
      break;
    }
  }
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_pax_xml_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  gFile = folder / "cadastre.xml";
  generate(gFile, megabytes);

  benchmark::RegisterBenchmark("PaxEventParser/parseFile", BM_PaxEventParser)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("expat/XML_Parse", BM_Expat)->Iterations(1)->Unit(benchmark::kMillisecond);
  // Both parsers run in turns, so that a busy machine slows each of them alike; the
  // best run of each counts. Options given on the command line come later and win.
  std::vector<char*> arguments(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=3", interleaving[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, {repetitions, interleaving});
  argc = static_cast<int>(arguments.size());
  argv = arguments.data();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);

  if (gBestPax < std::numeric_limits<double>::max() && gBestExpat < std::numeric_limits<double>::max()) {
    std::printf("PaxEventParser %.3f s, expat %.3f s (best of each): ratio %.2f (goal <= 0.50)\n", gBestPax, gBestExpat,
                gBestPax / gBestExpat);
  }
  return 0;
}
