// A million points through the DHDN to ETRS89 transformation 1309 (geographic to
// geographic through geocentric coordinates, by the point forms of the steps)
// and from 31467 to 25832 end to end, beside the same PROJ pipelines.
#include <memory>
#include <random>

#include "BenchSupport.h"
#include "crs/catalogue/CrsDef.h"
#include "crs/datum/CrsTrans3D.h"
#include "crs/datum/OM9602_Conv_XYZ_LL.h"
#include "crs/datum/TransDef.h"
#include "crs/math/MapMath.h"

namespace {

const char* kHelmert1309 =
    "+proj=helmert +x=582 +y=105 +z=414 +rx=-1.04 +ry=-0.35 +rz=3.08 +s=8.3 +convention=coordinate_frame";

struct Points {
  std::vector<double> lat, lon, easting, northing;
  Points() {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> lat(47.5, 55), lon(6, 12);
    for (int i = 0; i < crsbench::POINTS; ++i) {
      this->lat.push_back(MapMath::degToRad(lat(random)));
      this->lon.push_back(MapMath::degToRad(lon(random)));
    }
    // Gauss-Krueger coordinates near the same points (roughly: the spread is what counts).
    for (int i = 0; i < crsbench::POINTS; ++i) {
      const double e = 3500000 + (this->lon[i] - MapMath::degToRad(9)) * 6.4e6 * std::cos(this->lat[i]);
      const double n = this->lat[i] * 6.37e6;
      easting.push_back(e);
      northing.push_back(n);
    }
  }
};

const Points& points() {
  static const Points p;
  return p;
}

void geographicQor(benchmark::State& state) {
  const Points& p = points();
  CRS::CrsDefs crsDefs;
  CRS::TransDefs transDefs(&crsDefs);
  CRS::TransDef* d = transDefs.get(1309);
  const CRS::OM9602_Conv_XYZ_LL bessel(6377397.155, 299.1528128), grs(6378137, 298.257222101);
  // The point forms, as a chain over many points runs them; the array forms
  // add an array per step.
  for (auto _ : state)
    for (int i = 0; i < crsbench::POINTS; ++i) {
      double x, y, z, lat, lon, h;
      bessel.toGeoCentric(p.lat[i], p.lon[i], 0, x, y, z);
      d->doTransInPlace(x, y, z);
      benchmark::DoNotOptimize(grs.toGeoGraphic(x, y, z, lat, lon, h));
      benchmark::DoNotOptimize(lat);
      benchmark::DoNotOptimize(lon);
      benchmark::DoNotOptimize(h);
    }
  state.SetItemsProcessed(state.iterations() * crsbench::POINTS);
}

void geographicProj(benchmark::State& state) {
  const Points& p = points();
  crsbench::timeProj(state,
                     std::string("+proj=pipeline +step +proj=cart +ellps=bessel +step ") + kHelmert1309 +
                         " +step +inv +proj=cart +ellps=GRS80",
                     p.lon, p.lat);
}

void endToEndQor(benchmark::State& state) {
  const Points& p = points();
  CRS::CrsTrans3D engine;
  engine.init(31467, 25832, 1309);
  // The point form, which the array form wraps.
  crsbench::timePoints(state, [&](int i, double& easting, double& northing) {
    double height;
    return engine.transformPoint(p.easting[i], p.northing[i], 0.0, easting, northing, height);
  });
}

void endToEndProj(benchmark::State& state) {
  const Points& p = points();
  crsbench::timeProj(
      state,
      std::string("+proj=pipeline +step +inv +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 "
                  "+ellps=bessel +step +proj=cart +ellps=bessel +step ") +
          kHelmert1309 +
          " +step +inv +proj=cart +ellps=GRS80 +step +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 "
          "+y_0=0 +ellps=GRS80",
      p.easting, p.northing);
}

BENCHMARK(geographicQor)->Name("DHDN_to_ETRS89_1309/qor")->Unit(benchmark::kMillisecond);
BENCHMARK(geographicProj)->Name("DHDN_to_ETRS89_1309/proj")->Unit(benchmark::kMillisecond);
BENCHMARK(endToEndQor)->Name("31467_to_25832/qor")->Unit(benchmark::kMillisecond);
BENCHMARK(endToEndProj)->Name("31467_to_25832/proj")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return crsbench::runWithRatios(argc, argv); }
