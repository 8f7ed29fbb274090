// The GML geometry parser against GDAL's GML reader on the same texts: 10^5
// parcel-shaped Surface fragments of 12 to 40 positions, a third of them with
// one arc, each parsed and written as WKB (ours as the import stores it: the
// model's WKB written directly, the bytes its WKT through the geometry engine
// would give; GDAL through OGR_G_CreateFromGML and OGR_G_ExportToWkb). Prints
// fragments per second of both and the ratio; the goal is at least 1.5 times
// GDAL's rate. A second pair compares the parse alone (our geometry model
// against GDAL's geometry), without the way to WKB.
//
//   bench_nas_gml [--fragments=N] [benchmark options]
#include <benchmark/benchmark.h>
#include <ogr_api.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "nas/import/geometry/GMLParser.h"
#include "nas/import/sfa/SfaUtil.h"
#include "platform/acad/CommandLine.h"

namespace {

struct Fragments {
  std::vector<qorString> ours;
  std::vector<std::string> gdal;
};
Fragments* gFragments = nullptr;

void appendPosition(std::string& out, double x, double y) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%.3f %.3f", out.back() == '>' ? "" : " ", x, y);
  out += text;
}

// A parcel: a star-shaped ring of n corners around a centre in UTM zone 32,
// 10 to 60 m across, written as NAS writes areas (a Ring of one Curve). With an
// arc, the edge after the first corner bulges outward through a middle point.
std::string parcel(std::mt19937& random, int corners, bool withArc, long id) {
  std::uniform_real_distribution<double> centreX(350000, 360000), centreY(5600000, 5610000), radius(5, 30);
  const double cx = centreX(random), cy = centreY(random), r = radius(random);
  std::uniform_real_distribution<double> wobble(0.7, 1.0);
  std::vector<std::pair<double, double>> ring;
  for (int i = 0; i < corners; ++i) {
    const double a = 2 * M_PI * i / corners, d = r * wobble(random);
    ring.emplace_back(cx + d * std::cos(a), cy + d * std::sin(a));
  }
  std::string out = "<gml:Surface gml:id=\"DENW" + std::to_string(id) +
                    "\" srsName=\"urn:adv:crs:ETRS89_UTM32\"><gml:patches><gml:PolygonPatch><gml:exterior><gml:Ring>"
                    "<gml:curveMember><gml:Curve><gml:segments>";
  int next = 0;
  if (withArc) {
    // From corner 0 through a point pushed outward to corner 1.
    const auto [x0, y0] = ring[0];
    const auto [x1, y1] = ring[1];
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    const double nx = mx - cx, ny = my - cy, n = std::hypot(nx, ny);
    const double bulge = 0.15 * std::hypot(x1 - x0, y1 - y0);
    out += "<gml:Arc><gml:posList>";
    appendPosition(out, x0, y0);
    appendPosition(out, mx + nx / n * bulge, my + ny / n * bulge);
    appendPosition(out, x1, y1);
    out += "</gml:posList></gml:Arc>";
    next = 1;
  }
  out += "<gml:LineStringSegment><gml:posList>";
  for (int i = next; i < corners; ++i) appendPosition(out, ring[i].first, ring[i].second);
  appendPosition(out, ring[0].first, ring[0].second);
  out +=
      "</gml:posList></gml:LineStringSegment></gml:segments></gml:Curve></gml:curveMember></gml:Ring>"
      "</gml:exterior></gml:PolygonPatch></gml:patches></gml:Surface>";
  return out;
}

Fragments* makeFragments(long count) {
  auto* fragments = new Fragments;
  std::mt19937 random(70);
  std::uniform_int_distribution<int> corners(12, 40);
  for (long i = 0; i < count; ++i) {
    // 12 to 40 positions in the text, the closing one included.
    const int n = corners(random) - 1;
    std::string text = parcel(random, n, i % 3 == 0, i);
    fragments->ours.emplace_back(text.c_str());
    fragments->ours.back().GetWideText();  // the reading pass hands over wide text
    fragments->gdal.push_back(std::move(text));
  }
  return fragments;
}

template <bool toWkb>
void ours(benchmark::State& state) {
  NAS::GMLParser parser;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const qorString& text : gFragments->ours) {
      parser.setErrorCode(0);
      const std::unique_ptr<NAS::AbstractGeometry> geometry = parser.parse(text, 1);
      if (!geometry) {
        state.SkipWithError("a fragment gave no geometry");
        return;
      }
      if (toWkb) bytes += NAS::SfaUtil::toWkb(*geometry).GetSize();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(gFragments->ours.size()));
}

template <bool toWkb>
void gdal(benchmark::State& state) {
  std::vector<unsigned char> wkb;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : gFragments->gdal) {
      OGRGeometryH geometry = OGR_G_CreateFromGML(text.c_str());
      if (!geometry) {
        state.SkipWithError("a fragment gave no geometry");
        return;
      }
      if (toWkb) {
        wkb.resize(static_cast<std::size_t>(OGR_G_WkbSize(geometry)));
        OGR_G_ExportToWkb(geometry, wkbNDR, wkb.data());
        bytes += wkb.size();
      }
      OGR_G_DestroyGeometry(geometry);
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(gFragments->gdal.size()));
}

}  // namespace

int main(int argc, char** argv) {
  long count = 100000;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--fragments=", 12) == 0) {
      count = std::atol(argv[i] + 12);
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  }
  gFragments = makeFragments(count);
  const struct {
    const char* name;
    void (*function)(benchmark::State&);
  } cases[] = {{"surfaces to WKB/qor", ours<true>},
               {"surfaces to WKB/gdal", gdal<true>},
               {"parse only/qor", ours<false>},
               {"parse only/gdal", gdal<false>}};
  for (const auto& c : cases)
    benchmark::RegisterBenchmark(c.name, c.function)->Unit(benchmark::kMillisecond)->UseRealTime();
  const int rc = benchsupport::runWithRatios(argc, argv, "Fragments per second of the GML parser against GDAL:", "qor");
  // Nothing is shown while benchmarking; the messages would only grow the transcript.
  acad::CommandLine::instance().clearTranscript();
  delete gFragments;
  return rc;
}
