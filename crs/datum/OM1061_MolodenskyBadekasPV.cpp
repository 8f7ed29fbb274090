/*
 * Applies the position vector formula to a point's offsets from an evaluation point, in both
 * directions. setParam supplies the seven values and the three coordinates of that point; those
 * absent from the list keep what they held.
 */
#include "crs/datum/OM1061_MolodenskyBadekasPV.h"

namespace CRS {

OM1061_MolodenskyBadekasPV::OM1061_MolodenskyBadekasPV()
    : AbstractTransXYZ(true, TDT_XYZ, L"Molodensky-Badekas 10-parameter transformations (1061)", 1061) {}

OM1061_MolodenskyBadekasPV::~OM1061_MolodenskyBadekasPV() = default;

bool OM1061_MolodenskyBadekasPV::setParam(const ParamArray& params) {
  helmert::take(params, values_);
  helmert::takeOne<OP8617_Ord_1_Eval_Pt>(params, evalX_);
  helmert::takeOne<OP8618_Ord_2_Eval_Pt>(params, evalY_);
  helmert::takeOne<OP8667_Ord_3_Eval_Pt>(params, evalZ_);
  return false;
}

DoubleArray OM1061_MolodenskyBadekasPV::trans(double x, double y, double z) {
  OM1061_MolodenskyBadekasPV::transInPlace(x, y, z);
  return makeResult(x, y, z);
}

DoubleArray OM1061_MolodenskyBadekasPV::reverse(double x, double y, double z) {
  OM1061_MolodenskyBadekasPV::reverseInPlace(x, y, z);
  return makeResult(x, y, z);
}

// The Helmert formula on the offsets from the evaluation point, which is added back.
bool OM1061_MolodenskyBadekasPV::transInPlace(double& x, double& y, double& z) {
  // Rotating offsets keeps the turn small near the evaluation point: rz = 1e-5 on an x offset of
  // 100,000 m adds 1 m to y, against 40 m on a full 4,000,000 m.
  helmert::positionVector(values_, x - evalX_, y - evalY_, z - evalZ_, x, y, z);
  x += evalX_;
  y += evalY_;
  z += evalZ_;
  return true;
}

// The seven values negated, the evaluation point unchanged.
bool OM1061_MolodenskyBadekasPV::reverseInPlace(double& x, double& y, double& z) {
  helmert::positionVector(values_.negated(), x - evalX_, y - evalY_, z - evalZ_, x, y, z);
  // Added back here too, since the reverse formula also yields an offset.
  x += evalX_;
  y += evalY_;
  z += evalZ_;
  return true;
}

}  // namespace CRS
