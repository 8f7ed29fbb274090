/*
 * Files a colour as method, index and packed red-green-blue, in that order, and rebuilds it
 * through the setter its method calls for. Writer and reader must keep the same three fields.
 */
#include "platform/acad/DbEntity.h"
#include "platform/acad/EntityFields.h"

namespace acad::detail {

void writeColor(AcDbDwgFiler* filer, const AcCmColor& color) {
  filer->writeUInt8(color.colorMethod());
  filer->writeInt16(static_cast<int16_t>(color.colorIndex()));
  // Red lies highest: 255, 128, 0 is written as 0xFF8000.
  filer->writeUInt32(uint32_t{color.red()} << 16 | uint32_t{color.green()} << 8 | color.blue());
}

AcCmColor readColor(AcDbDwgFiler* filer, const AcCmColor& fallback) {
  uint8_t method = 0;
  int16_t index = 0;
  uint32_t rgb = 0;
  // All three are read whatever the method, so the filer stands at the next field afterwards.
  filer->readUInt8(&method);
  filer->readInt16(&index);
  filer->readUInt32(&rgb);
  AcCmColor color = fallback;
  switch (method) {
    case AcCmColor::kByLayer: color.setByLayer(); break;
    case AcCmColor::kByBlock: color.setByBlock(); break;
    case AcCmColor::kByColor:
      color.setRGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
      break;
    case AcCmColor::kByACI:
      // A refused index, like an unknown method, gives the fallback.
      if (color.setColorIndex(static_cast<uint16_t>(index)) != eOk) color = fallback;
      break;
    case AcCmColor::kForeground: color.setForeground(); break;
    case AcCmColor::kNone: color.setNone(); break;
    default: break;
  }
  return color;
}

}  // namespace acad::detail
