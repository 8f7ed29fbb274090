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

void writeLeaderColor(AcDbDwgFiler* filer, const AcCmColor& color) {
  filer->writeUInt8(color.colorMethod());
  filer->writeInt16(static_cast<int16_t>(color.colorIndex()));
  filer->writeUInt32(uint32_t(color.red()) << 16 | uint32_t(color.green()) << 8 | color.blue());
}

AcCmColor readLeaderColor(AcDbDwgFiler* filer) {
  uint8_t method = 0;
  int16_t index = 0;
  uint32_t rgb = 0;
  filer->readUInt8(&method);
  filer->readInt16(&index);
  filer->readUInt32(&rgb);
  AcCmColor color = byBlockColor();
  if (method == AcCmColor::kByLayer) color.setByLayer();
  if (method == AcCmColor::kByACI && color.setColorIndex(static_cast<uint16_t>(index)) != eOk) color.setByBlock();
  if (method == AcCmColor::kByColor)
    color.setRGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
  return color;
}

}  // namespace detail

AcCmColor AcDbLeader::dimclrd() const { return detail::readField(this, dimclrd_); }
ErrorStatus AcDbLeader::setDimclrd(const AcCmColor& color) {
  if (color.isNone()) return eInvalidInput;
  return detail::setField(this, dimclrd_, color);
}

}  // namespace acad
