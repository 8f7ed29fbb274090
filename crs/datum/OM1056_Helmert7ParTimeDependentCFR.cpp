/*
 * Brings the seven values to the epoch of the point and then applies the coordinate frame formula
 * with them. setParam stores the values, their rates and the reference epoch; each call works out
 * its own set, so points of different epochs can follow one another.
 */
#include "crs/datum/OM1056_Helmert7ParTimeDependentCFR.h"

namespace CRS {

OM1056_Helmert7ParTimeDependentCFR::OM1056_Helmert7ParTimeDependentCFR()
    : AbstractTrans(true, TDT_XYZT, L"Time-dependent Helmert 7-parameter transformations (1056)", 1056) {}

OM1056_Helmert7ParTimeDependentCFR::~OM1056_Helmert7ParTimeDependentCFR() = default;

bool OM1056_Helmert7ParTimeDependentCFR::setParam(const ParamArray& params) {
  helmert::take(params, values_);
  helmert::takeOne<OP1040_X_Axis_Trans_RateOfChange>(params, rates_.tx);
  helmert::takeOne<OP1041_Y_Axis_Trans_RateOfChange>(params, rates_.ty);
  helmert::takeOne<OP1042_Z_Axis_Trans_RateOfChange>(params, rates_.tz);
  helmert::takeOne<OP1043_X_Axis_Rot_RateOfChange>(params, rates_.rx);
  helmert::takeOne<OP1044_Y_Axis_Rot_RateOfChange>(params, rates_.ry);
  helmert::takeOne<OP1045_Z_Axis_Rot_RateOfChange>(params, rates_.rz);
  helmert::takeOne<OP1046_Scale_Diff_RateOfChange>(params, rates_.s);
  helmert::takeOne<OP1047_Ref_Epoch>(params, referenceEpoch_);
  return false;
}

helmert::Values OM1056_Helmert7ParTimeDependentCFR::at(double t) const {
  // Negative before the reference epoch. From 2000 to 2010.5 it is 10.5, so a rate of 0.002 adds
  // 0.021; rates must be per unit of the epoch.
  const double dt = t - referenceEpoch_;
  const helmert::Values& v = values_;
  const helmert::Values& r = rates_;
  return {v.tx + dt * r.tx, v.ty + dt * r.ty, v.tz + dt * r.tz, v.rx + dt * r.rx,
          v.ry + dt * r.ry, v.rz + dt * r.rz, v.s + dt * r.s};
}

DoubleArray OM1056_Helmert7ParTimeDependentCFR::trans(DoubleArray& point) {
  // The inherited in-place forms pass three values, so they end here, return false and leave the
  // point unchanged.
  if (point.GetCount() != 4) return DoubleArray();
  return trans(point[0], point[1], point[2], point[3]);
}

DoubleArray OM1056_Helmert7ParTimeDependentCFR::reverse(DoubleArray& point) {
  if (point.GetCount() != 4) return DoubleArray();
  return reverse(point[0], point[1], point[2], point[3]);
}

DoubleArray OM1056_Helmert7ParTimeDependentCFR::trans(double x, double y, double z, double t) {
  double ox, oy, oz;
  helmert::coordinateFrame(at(t), x, y, z, ox, oy, oz);
  return makeResult(ox, oy, oz);
}

DoubleArray OM1056_Helmert7ParTimeDependentCFR::reverse(double x, double y, double z, double t) {
  double ox, oy, oz;
  // The values are brought to the epoch first and then negated, so the rate part changes sign as
  // well. t is the same epoch as in trans.
  helmert::coordinateFrame(at(t).negated(), x, y, z, ox, oy, oz);
  return makeResult(ox, oy, oz);
}

}  // namespace CRS
