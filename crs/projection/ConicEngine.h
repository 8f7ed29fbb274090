// The Lambert conformal conic engine shared by the 1SP, 2SP, Michigan, variant B and
// Belgian methods. Internal to the library.
#pragma once

#include "crs/math/MapMath.h"

namespace CRS::lcc {

struct Cone {
  double n = 0.0;     // cone constant
  double c = 0.0;     // the factor F on the unit ellipsoid
  double rho0 = 0.0;  // radius at the latitude of origin
};

// A first parallel of exactly 0 makes the cone tangent at the latitude of origin.
// Parallels symmetric about the equator throw the given function name.
Cone setUp(const wchar_t* function, double phi0, double& phi1, double& phi2, double e, double es);

// rotation is subtracted from the cone angle (the Belgian variant turns the grid).
void forward(const Cone& cone, double k0, double e, bool spherical, double rotation, double lam, double phi, double& x,
             double& y);
// conformal is the ellipsoid's series of the latitude in the conformal one.
void inverse(const Cone& cone, const MapMath::ConformalInverseSeries& conformal, double k0, bool spherical,
             double rotation, double x, double y, double& phi, double& lam);

}  // namespace CRS::lcc
