// WKB: the GML geometry of the mapped element as WKB into "col", its
// coordinate system into "crs_col". The GML text and the file's default
// coordinate system are handed over by the reading pass before the trigger runs.
#pragma once

#include "nas/import/ndt/AbstractCmd.h"

namespace NAS {

class CmdWkb : public AbstractCmd {
 public:
  CmdWkb() = default;
  // "height_col" and the four extent columns are allowed and have no effect.
  CmdWkb(const qorString& fileName, const PAX_XML::Attributes& attributes);
  CmdWkb(const CmdWkb& other) = default;

  const qorString& getName() const override { return geometryColumn; }
  qorString toString() const override;
  using AbstractCmd::operator=;
  virtual CmdWkb& operator=(const CmdWkb& other);

  qorString geometryColumn;
  qorString crsColumn;
  qorString gmlText;
  qorString defaultCrs;
};

}  // namespace NAS
