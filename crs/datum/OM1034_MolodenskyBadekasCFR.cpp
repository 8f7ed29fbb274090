/*
 * Applies the coordinate frame formula around an evaluation point instead of the Earth's centre,
 * with all ten values coming from setParam. With an evaluation point of 0, 0, 0 it gives the
 * results of method 1032.
 */
#include "crs/datum/OM1034_MolodenskyBadekasCFR.h"

namespace CRS {

OM1034_MolodenskyBadekasCFR::OM1034_MolodenskyBadekasCFR()
    : AbstractTransXYZ(true, TDT_XYZ, L"Molodensky-Badekas 10-parameter transformations (1034)", 1034) {}

OM1034_MolodenskyBadekasCFR::~OM1034_MolodenskyBadekasCFR() = default;

bool OM1034_MolodenskyBadekasCFR::setParam(const ParamArray& params) {
  helmert::take(params, values_);
  helmert::takeOne<OP8617_Ord_1_Eval_Pt>(params, evalX_);
  helmert::takeOne<OP8618_Ord_2_Eval_Pt>(params, evalY_);
  helmert::takeOne<OP8667_Ord_3_Eval_Pt>(params, evalZ_);
  return false;
}

DoubleArray OM1034_MolodenskyBadekasCFR::trans(double x, double y, double z) {
  OM1034_MolodenskyBadekasCFR::transInPlace(x, y, z);
  return makeResult(x, y, z);
}

DoubleArray OM1034_MolodenskyBadekasCFR::reverse(double x, double y, double z) {
  OM1034_MolodenskyBadekasCFR::reverseInPlace(x, y, z);
  return makeResult(x, y, z);
}

// The Helmert formula on the offsets from the evaluation point, which is added back.
bool OM1034_MolodenskyBadekasCFR::transInPlace(double& x, double& y, double& z) {
  // The offsets are computed before x, y and z are overwritten. At the evaluation point itself
  // they are zero, so only the translation moves it.
  helmert::coordinateFrame(values_, x - evalX_, y - evalY_, z - evalZ_, x, y, z);
  x += evalX_;
  y += evalY_;
  z += evalZ_;
  return true;
}

// The seven values negated, the evaluation point unchanged.
bool OM1034_MolodenskyBadekasCFR::reverseInPlace(double& x, double& y, double& z) {
  // Approximate: with tx = 600 m, a scale of 8.3e-6 and no rotation, the evaluation point returns
  // about 5 mm off in x.
  helmert::coordinateFrame(values_.negated(), x - evalX_, y - evalY_, z - evalZ_, x, y, z);
  x += evalX_;
  y += evalY_;
  z += evalZ_;
  return true;
}

}  // namespace CRS
