/*
 * Implements the parameter base class and, through a macro, the two constructors of every concrete
 * parameter class. Each class passes its fixed code to the base, and equals compares nothing but
 * that code.
 */
#include "crs/datum/AbstractParam.h"

namespace CRS {

// Code and value keep their in-class defaults of 0, so two such objects are equal to each other.
AbstractParam::AbstractParam() : name_(L"undefined") {}

AbstractParam::AbstractParam(double value, qorString name, int epsgCode)
    : epsgCode_(epsgCode), value_(value), name_(name) {}

AbstractParam::~AbstractParam() = default;

// The default constructor keeps the base's name "undefined" and sets the class's code.
#define CRS_PARAMETER_CLASS(ClassName, code, text)                   \
  ClassName::ClassName() : AbstractParam(0.0, L"undefined", code) {} \
  ClassName::ClassName(double value) : AbstractParam(value, text, code) {}

// This list runs parallel to the one in the header: a class declared there without a line here has
// no constructors to link. The code is written in both places and must agree, because EPSG_CODE
// comes from the header and getEpsgId from here. OP8605_X_Axis_Trans(100.0) holds 100.0, "X-axis
// translation" and 8605, and equals a default-constructed one holding 0.0.
CRS_PARAMETER_CLASS(OP1040_X_Axis_Trans_RateOfChange, 1040, L"Rate of change of X-axis translation")
CRS_PARAMETER_CLASS(OP1041_Y_Axis_Trans_RateOfChange, 1041, L"Rate of change of Y-axis translation")
CRS_PARAMETER_CLASS(OP1042_Z_Axis_Trans_RateOfChange, 1042, L"Rate of change of Z-axis translation")
CRS_PARAMETER_CLASS(OP1043_X_Axis_Rot_RateOfChange, 1043, L"Rate of change of X-axis rotation")
CRS_PARAMETER_CLASS(OP1044_Y_Axis_Rot_RateOfChange, 1044, L"Rate of change of Y-axis rotation")
CRS_PARAMETER_CLASS(OP1045_Z_Axis_Rot_RateOfChange, 1045, L"Rate of change of Z-axis rotation")
CRS_PARAMETER_CLASS(OP1046_Scale_Diff_RateOfChange, 1046, L"Rate of change of scale difference")
CRS_PARAMETER_CLASS(OP1047_Ref_Epoch, 1047, L"Parameter reference epoch")
CRS_PARAMETER_CLASS(OP8605_X_Axis_Trans, 8605, L"X-axis translation")
CRS_PARAMETER_CLASS(OP8606_Y_Axis_Trans, 8606, L"Y-axis translation")
CRS_PARAMETER_CLASS(OP8607_Z_Axis_Trans, 8607, L"Z-axis translation")
CRS_PARAMETER_CLASS(OP8608_X_Axis_Rot, 8608, L"X-axis rotation")
CRS_PARAMETER_CLASS(OP8609_Y_Axis_Rot, 8609, L"Y-axis rotation")
CRS_PARAMETER_CLASS(OP8610_Z_Axis_Rot, 8610, L"Z-axis rotation")
CRS_PARAMETER_CLASS(OP8611_Scale_Diff, 8611, L"scale difference")
CRS_PARAMETER_CLASS(OP8617_Ord_1_Eval_Pt, 8617, L"ordinate one of evaluation point")
CRS_PARAMETER_CLASS(OP8618_Ord_2_Eval_Pt, 8618, L"ordinate two of evaluation point")
CRS_PARAMETER_CLASS(OP8654_Semi_Major_Axis_Diff, 8654, L"Semi-major axis length difference")
CRS_PARAMETER_CLASS(OP8655_Flattening_Diff, 8655, L"Flattening difference")
CRS_PARAMETER_CLASS(OP8667_Ord_3_Eval_Pt, 8667, L"ordinate three of evaluation point")

#undef CRS_PARAMETER_CLASS

}  // namespace CRS
