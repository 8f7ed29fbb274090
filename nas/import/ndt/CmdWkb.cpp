#include "nas/import/ndt/CmdWkb.h"

namespace NAS {

CmdWkb::CmdWkb(const qorString&, const PAX_XML::Attributes& attributes) {
  readAttributes(cmdWkb, attributes, [this](int code, const qorString& value) {
    if (code == attrCol)
      geometryColumn = value;
    else if (code == attrCrsCol)
      crsColumn = value;
  });
}

qorString CmdWkb::toString() const { return qorString(L"[ CmdWkb: Col=") + geometryColumn + L" ]"; }

CmdWkb& CmdWkb::operator=(const CmdWkb& other) {
  AbstractCmd::operator=(other);
  geometryColumn = other.geometryColumn;
  crsColumn = other.crsColumn;
  gmlText = other.gmlText;
  defaultCrs = other.defaultCrs;
  return *this;
}

}  // namespace NAS
