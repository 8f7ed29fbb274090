// Named parameter values of the datum transformations. A method recognises its
// parameters by their class; the units are those the methods use directly.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class CRS_EXPORT AbstractParam {
 public:
  AbstractParam();
  AbstractParam(double value, qorString name, int epsgCode);
  AbstractParam(const AbstractParam&) = default;
  AbstractParam& operator=(const AbstractParam&) = default;
  virtual ~AbstractParam();

  // Parameters are equal when their codes are; values and names do not count.
  bool equals(AbstractParam& other) const { return epsgCode_ == other.epsgCode_; }
  int getEpsgId() const { return epsgCode_; }
  qorString& getName() { return name_; }
  double getVal() const { return value_; }
  void setVal(double value) { value_ = value; }

 private:
  int epsgCode_ = 0;
  double value_ = 0.0;
  qorString name_;
};

// One class per parameter the library knows, with its fixed code and name.
#define CRS_PARAMETER_CLASS(ClassName, code)          \
  class CRS_EXPORT ClassName : public AbstractParam { \
   public:                                            \
    static constexpr int EPSG_CODE = code;            \
    ClassName();                                      \
    explicit ClassName(double value);                 \
    ClassName(const ClassName&) = default;            \
    ClassName& operator=(const ClassName&) = default; \
  };

CRS_PARAMETER_CLASS(OP1040_X_Axis_Trans_RateOfChange, 1040)
CRS_PARAMETER_CLASS(OP1041_Y_Axis_Trans_RateOfChange, 1041)
CRS_PARAMETER_CLASS(OP1042_Z_Axis_Trans_RateOfChange, 1042)
CRS_PARAMETER_CLASS(OP1043_X_Axis_Rot_RateOfChange, 1043)
CRS_PARAMETER_CLASS(OP1044_Y_Axis_Rot_RateOfChange, 1044)
CRS_PARAMETER_CLASS(OP1045_Z_Axis_Rot_RateOfChange, 1045)
CRS_PARAMETER_CLASS(OP1046_Scale_Diff_RateOfChange, 1046)
CRS_PARAMETER_CLASS(OP1047_Ref_Epoch, 1047)
CRS_PARAMETER_CLASS(OP8605_X_Axis_Trans, 8605)
CRS_PARAMETER_CLASS(OP8606_Y_Axis_Trans, 8606)
CRS_PARAMETER_CLASS(OP8607_Z_Axis_Trans, 8607)
CRS_PARAMETER_CLASS(OP8608_X_Axis_Rot, 8608)
CRS_PARAMETER_CLASS(OP8609_Y_Axis_Rot, 8609)
CRS_PARAMETER_CLASS(OP8610_Z_Axis_Rot, 8610)
CRS_PARAMETER_CLASS(OP8611_Scale_Diff, 8611)
CRS_PARAMETER_CLASS(OP8617_Ord_1_Eval_Pt, 8617)
CRS_PARAMETER_CLASS(OP8618_Ord_2_Eval_Pt, 8618)
CRS_PARAMETER_CLASS(OP8654_Semi_Major_Axis_Diff, 8654)
CRS_PARAMETER_CLASS(OP8655_Flattening_Diff, 8655)
CRS_PARAMETER_CLASS(OP8667_Ord_3_Eval_Pt, 8667)

#undef CRS_PARAMETER_CLASS

}  // namespace CRS
