// A million points through the BETA2007 grid (DHDN to ETRS89): the grid shift
// alone and 31467 to 25832 end to end, beside PROJ's hgridshift on the same points.
#include <random>

#include "BenchSupport.h"
#include "crs/math/MapMath.h"
#include "crs/ntv2/CrsNTv2R.h"
#include "crs/ntv2/GridNTv2.h"

namespace {

const char* const kGrid = "/usr/share/proj/BETA2007.gsb";

struct Points {
  std::vector<double> lat, lon;            // radians, as PROJ takes them
  std::vector<double> latSec, lonSecWest;  // the grid's own units
  std::vector<double> easting, northing;   // Gauss-Krueger zone 3
  Points() {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> lat(47.5, 55), lon(6, 12);
    for (int i = 0; i < crsbench::POINTS; ++i) {
      const double phi = lat(random), lam = lon(random);
      this->lat.push_back(MapMath::degToRad(phi));
      this->lon.push_back(MapMath::degToRad(lam));
      latSec.push_back(phi * 3600);
      lonSecWest.push_back(-lam * 3600);
      // Inside zone 3's reach of the grid (roughly: the spread is what counts).
      easting.push_back(3500000 + (lam - 9) * 71000);
      northing.push_back(phi * 111200);
    }
  }
};

const Points& points() {
  static const Points p;
  return p;
}

void shiftQor(benchmark::State& state) {
  const Points& p = points();
  CRS::GridNTv2 grid(CRS::NTv2Constants::MODE_READ);
  if (!grid.load(kGrid)) state.SkipWithError("BETA2007.gsb does not load");
  for (auto _ : state)
    for (int i = 0; i < crsbench::POINTS; ++i)
      benchmark::DoNotOptimize(grid.getShiftVals(p.latSec[i], p.lonSecWest[i]));
  state.SetItemsProcessed(state.iterations() * crsbench::POINTS);
}

void shiftProj(benchmark::State& state) {
  const Points& p = points();
  crsbench::timeProj(state, std::string("+proj=hgridshift +grids=") + kGrid, p.lon, p.lat);
}

void endToEndQor(benchmark::State& state) {
  const Points& p = points();
  CRS::CrsNTv2R engine;
  if (!engine.init(kGrid) || !engine.addCrsF(31467) || !engine.addCrsT(25832) || !engine.setCrsFixF(31467) ||
      !engine.setCrsFixT(25832))
    state.SkipWithError("engine not set up");
  crsbench::timeEach(state, [&](int i) { return engine.doTrans(p.easting[i], p.northing[i]); });
}

void endToEndProj(benchmark::State& state) {
  const Points& p = points();
  crsbench::timeProj(
      state,
      std::string("+proj=pipeline +step +inv +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 "
                  "+a=6377397.155 +b=6356078.963 +step +proj=hgridshift +grids=") +
          kGrid + " +step +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +a=6378137 +b=6356752.314",
      p.easting, p.northing);
}

BENCHMARK(shiftQor)->Name("BETA2007_shift/qor")->Unit(benchmark::kMillisecond);
BENCHMARK(shiftProj)->Name("BETA2007_shift/proj")->Unit(benchmark::kMillisecond);
BENCHMARK(endToEndQor)->Name("31467_to_25832_BETA2007/qor")->Unit(benchmark::kMillisecond);
BENCHMARK(endToEndProj)->Name("31467_to_25832_BETA2007/proj")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return crsbench::runWithRatios(argc, argv); }
