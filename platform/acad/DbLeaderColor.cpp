// The leader's line colour, the one dimension-variable override of a leader
// that is a colour (DIMCLRD).
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/EntityFields.h"

namespace acad {

namespace detail {

AcCmColor byBlockColor() {
  AcCmColor color;
  color.setByBlock();
  return color;
}

}  // namespace detail

AcCmColor AcDbLeader::dimclrd() const { return detail::readField(this, dimclrd_); }
ErrorStatus AcDbLeader::setDimclrd(const AcCmColor& color) {
  if (color.isNone()) return eInvalidInput;
  return detail::setField(this, dimclrd_, color);
}

}  // namespace acad
