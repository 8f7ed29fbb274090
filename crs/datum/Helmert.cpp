/*
 * Fills the seven Helmert values from a parameter list; a value whose class is absent keeps what
 * it held before.
 */
#include "crs/datum/Helmert.h"

namespace CRS::helmert {

void take(const ParamArray& params, Values& v) {
  takeOne<OP8605_X_Axis_Trans>(params, v.tx);
  takeOne<OP8606_Y_Axis_Trans>(params, v.ty);
  takeOne<OP8607_Z_Axis_Trans>(params, v.tz);
  takeOne<OP8608_X_Axis_Rot>(params, v.rx);
  takeOne<OP8609_Y_Axis_Rot>(params, v.ry);
  takeOne<OP8610_Z_Axis_Rot>(params, v.rz);
  takeOne<OP8611_Scale_Diff>(params, v.s);
}

}  // namespace CRS::helmert
