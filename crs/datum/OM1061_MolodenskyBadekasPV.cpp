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

// The Helmert formula on the offsets from the evaluation point, which is added back.
DoubleArray OM1061_MolodenskyBadekasPV::trans(double x, double y, double z) {
  double ox, oy, oz;
  helmert::positionVector(values_, x - evalX_, y - evalY_, z - evalZ_, ox, oy, oz);
  return makeResult(ox + evalX_, oy + evalY_, oz + evalZ_);
}

// The seven values negated, the evaluation point unchanged.
DoubleArray OM1061_MolodenskyBadekasPV::reverse(double x, double y, double z) {
  double ox, oy, oz;
  helmert::positionVector(values_.negated(), x - evalX_, y - evalY_, z - evalZ_, ox, oy, oz);
  return makeResult(ox + evalX_, oy + evalY_, oz + evalZ_);
}

}  // namespace CRS
