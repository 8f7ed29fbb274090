// Building projection methods from the catalogues and sweeping them against PROJ.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "ProjReference.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/math/MapMath.h"
#include "crs/projection/ProjConv.h"
#include "crs/projection/ProjConvFactory.h"

namespace crstest {

struct Catalogues {
  CRS::Ellipsoids ellipsoids;
  CRS::MapProjections projections;
  CRS::PrimeMeridians meridians;
  CRS::ProjConvFactory factory;

  std::unique_ptr<CRS::ProjConv> make(int method, int ellipsoid, CRS::MapProjection* projection, int meridian = 8901) {
    std::unique_ptr<CRS::ProjConv> conv(factory.create(method));
    EXPECT_TRUE(conv->initParam(ellipsoids.get(ellipsoid), projection, meridians.get(meridian)));
    return conv;
  }
  std::unique_ptr<CRS::ProjConv> make(int method, int ellipsoid, int projection, int meridian = 8901) {
    return make(method, ellipsoid, projections.get(projection), meridian);
  }
};

inline double deg(double rad) { return MapMath::radToDeg(rad); }
inline double rad(double deg) { return MapMath::degToRad(deg); }

// The PROJ parameters of an ellipsoid and of a projection's origin, in the form
// "+a=... +rf=... +lat_0=... +lon_0=... +k_0=... +x_0=... +y_0=...".
inline std::string projParameters(const CRS::Ellipsoid& e, const CRS::MapProjection& p, double primeMeridian,
                                  double k0) {
  char text[512];
  std::snprintf(text, sizeof text, " +a=%.17g +rf=%.17g +lat_0=%.17g +lon_0=%.17g +k_0=%.17g +x_0=%.17g +y_0=%.17g",
                e.getEquatorRadius(), e.getReciprocalFlattening(), deg(p.getLatOrigin()),
                deg(p.getLonOrigin() + primeMeridian), k0, p.getFalseEasting(), p.getFalseNorthing());
  return text;
}

struct SweepArea {
  double latSouth, latNorth, lonWest, lonEast;  // degrees
};

// On a 40 x 40 grid: the forward agrees with PROJ within toleranceMetres, the inverse
// of those coordinates with PROJ's inverse within inverseDeg, and the method's own
// inverse returns every point within roundTripDeg.
inline void sweep(const CRS::ProjConv& conv, const ProjReference& reference, const SweepArea& area,
                  double toleranceMetres, double roundTripDeg = 1e-9, double inverseDeg = 1e-9) {
  ASSERT_TRUE(reference.valid());
  constexpr int N = 40;
  double worst = 0.0, worstInverse = 0.0, worstRoundTrip = 0.0;
  auto gap = [](double latA, double lonA, double latB, double lonB) {
    return std::fmax(std::fabs(deg(latA - latB)), std::fabs(deg(lonA - lonB)));
  };
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= N; ++j) {
      const double lat = rad(area.latSouth + (area.latNorth - area.latSouth) * i / N);
      const double lon = rad(area.lonWest + (area.lonEast - area.lonWest) * j / N);
      const CRS::DoubleArray en = conv.transformRadians(lat, lon);
      ASSERT_EQ(en.GetCount(), 2);
      const PJ_COORD expected = reference.forward(lat, lon);
      worst = std::fmax(worst, std::hypot(en[0] - expected.xy.x, en[1] - expected.xy.y));
      const CRS::DoubleArray back = conv.inverseTransformRadians(en[0], en[1]);
      ASSERT_EQ(back.GetCount(), 2);
      const PJ_COORD expectedBack = reference.inverse(en[0], en[1]);
      worstInverse = std::fmax(worstInverse, gap(back[0], back[1], expectedBack.lp.phi, expectedBack.lp.lam));
      worstRoundTrip = std::fmax(worstRoundTrip, gap(back[0], back[1], lat, lon));
    }
  EXPECT_LE(worst, toleranceMetres);
  EXPECT_LE(worstInverse, inverseDeg);
  EXPECT_LE(worstRoundTrip, roundTripDeg);
}

}  // namespace crstest
