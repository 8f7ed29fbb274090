// The seven Helmert values and the two rotation conventions, shared by the Helmert
// and Molodensky-Badekas methods. Internal to the library.
#pragma once

#include "crs/CrsTypes.h"
#include "crs/datum/AbstractParam.h"
#include "crs/datum/AbstractTrans.h"

namespace CRS::helmert {

struct Values {
  double tx = 0, ty = 0, tz = 0;  // metres
  double rx = 0, ry = 0, rz = 0;  // radians
  double s = 0;                   // scale difference, a plain ratio

  Values negated() const { return {-tx, -ty, -tz, -rx, -ry, -rz, -s}; }
};

// Coordinate frame rotation (EPSG 1032).
inline void coordinateFrame(const Values& v, double x, double y, double z, double& ox, double& oy, double& oz) {
  const double k = 1.0 + v.s;
  ox = k * x + v.rz * y - v.ry * z + v.tx;
  oy = -v.rz * x + k * y + v.rx * z + v.ty;
  oz = v.ry * x - v.rx * y + k * z + v.tz;
}

// Position vector rotation (EPSG 1033): the rotations turn the other way.
inline void positionVector(const Values& v, double x, double y, double z, double& ox, double& oy, double& oz) {
  coordinateFrame({v.tx, v.ty, v.tz, -v.rx, -v.ry, -v.rz, v.s}, x, y, z, ox, oy, oz);
}

// Copies the values of the seven parameter classes from the list; other classes are
// skipped, a class given twice leaves the later value.
void take(const ParamArray& params, Values& v);

// The value of the first parameter of class P in the list, else the given one.
template <class P>
void takeOne(const ParamArray& params, double& value) {
  for (int i = 0; i < params.GetCount(); ++i)
    if (dynamic_cast<const P*>(params[i])) value = params[i]->getVal();
}

}  // namespace CRS::helmert
