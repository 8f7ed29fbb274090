// Forward and inverse of a million points through the transverse Mercator (25832),
// the Lambert conic (2SP) and the Swiss oblique Mercator (2056), beside PROJ.
//
// proj_trans_generic moves the points in place; the library's counterpart for many
// points is the point form of a conversion (transformPoint, inverseTransformPoint),
// which the front-ends run their chains on. The array forms add one allocation of
// their result per point to it.
#include <memory>
#include <random>

#include "BenchSupport.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/math/MapMath.h"
#include "crs/projection/ProjConv.h"
#include "crs/projection/ProjConvFactory.h"

namespace {

struct Case {
  const char* name;
  int method, ellipsoid;
  CRS::MapProjection projection;
  const char* proj;
  double latSouth, latNorth, lonWest, lonEast;  // degrees
};

const Case kCases[] = {
    {"TransverseMercator", 9807, 7019, CRS::MapProjection(0, MapMath::degToRad(9), 0, 0, 0, 0, 0.9996, 500000, 0),
     "+proj=tmerc +approx +lat_0=0 +lon_0=9 +k_0=0.9996 +x_0=500000 +y_0=0 +ellps=GRS80", 47, 55, 6, 12},
    {"LambertConic2SP", 9802, 7019,
     CRS::MapProjection(MapMath::degToRad(46.5), MapMath::degToRad(3), MapMath::degToRad(49), MapMath::degToRad(44), 0,
                        0, 1, 700000, 6600000),
     "+proj=lcc +lat_1=49 +lat_2=44 +lat_0=46.5 +lon_0=3 +x_0=700000 +y_0=6600000 +ellps=GRS80", 42, 51, -5, 8},
    {"SwissObliqueMercator", 9814, 7004,
     CRS::MapProjection(MapMath::dmsToRad(46, 57, 8.66), MapMath::dmsToRad(7, 26, 22.5), 0, 0, 0, 0, 1, 2600000,
                        1200000),
     "+proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 +x_0=2600000 +y_0=1200000 +ellps=bessel",
     45.8, 47.8, 6, 10.5},
};

struct Points {
  std::vector<double> lat, lon, easting, northing;
};

// The same random points for the library and PROJ, with their projected coordinates.
const Points& points(const Case& c, const CRS::ProjConv& conv) {
  static std::map<const Case*, Points> cache;
  auto [it, fresh] = cache.try_emplace(&c);
  if (fresh) {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> lat(c.latSouth, c.latNorth), lon(c.lonWest, c.lonEast);
    Points& p = it->second;
    for (int i = 0; i < crsbench::POINTS; ++i) {
      p.lat.push_back(MapMath::degToRad(lat(random)));
      p.lon.push_back(MapMath::degToRad(lon(random)));
      const CRS::DoubleArray en = conv.transformRadians(p.lat.back(), p.lon.back());
      p.easting.push_back(en[0]);
      p.northing.push_back(en[1]);
    }
  }
  return it->second;
}

struct Method {
  CRS::Ellipsoids ellipsoids;
  CRS::PrimeMeridians meridians;
  CRS::ProjConvFactory factory;
  std::unique_ptr<CRS::ProjConv> conv;
  explicit Method(const Case& c) : conv(factory.create(c.method)) {
    CRS::MapProjection projection = c.projection;
    conv->initParam(ellipsoids.get(c.ellipsoid), &projection, meridians.get(8901));
  }
};

void forwardQor(benchmark::State& state, const Case* c) {
  Method m(*c);
  const Points& p = points(*c, *m.conv);
  crsbench::timePoints(state, [&](int i, double& easting, double& northing) {
    return m.conv->transformPoint(p.lat[i], p.lon[i], easting, northing);
  });
}

void inverseQor(benchmark::State& state, const Case* c) {
  Method m(*c);
  const Points& p = points(*c, *m.conv);
  crsbench::timePoints(state, [&](int i, double& lat, double& lon) {
    return m.conv->inverseTransformPoint(p.easting[i], p.northing[i], lat, lon);
  });
}

void runProj(benchmark::State& state, const Case* c, PJ_DIRECTION direction) {
  Method m(*c);
  const Points& p = points(*c, *m.conv);
  crsbench::ProjOperation proj(c->proj);
  std::vector<double> x, y;
  for (auto _ : state) {
    state.PauseTiming();
    x = direction == PJ_FWD ? p.lon : p.easting;
    y = direction == PJ_FWD ? p.lat : p.northing;
    state.ResumeTiming();
    proj.run(direction, x, y);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations() * crsbench::POINTS);
}

void forwardProj(benchmark::State& state, const Case* c) { runProj(state, c, PJ_FWD); }
void inverseProj(benchmark::State& state, const Case* c) { runProj(state, c, PJ_INV); }

const bool registered = [] {
  for (const Case& c : kCases) {
    const std::string name = c.name;
    benchmark::RegisterBenchmark((name + "/forward/qor").c_str(), forwardQor, &c)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/forward/proj").c_str(), forwardProj, &c)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/inverse/qor").c_str(), inverseQor, &c)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/inverse/proj").c_str(), inverseProj, &c)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return crsbench::runWithRatios(argc, argv); }
