// The document's land bridge as the data model sees it: the Civil 3D land
// objects (survey points, surfaces, catchment areas, feature lines,
// alignments) and the kind codes that stand for them in user-class lists.
#pragma once

#include <cstdint>

#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}

class TLand {
 public:
  enum : std::uint8_t { kOther = 0, kCogoPoint = 1, kSurface = 2, kCatchment = 3, kFeatureLine = 4, kAlignment = 5 };

  virtual ~TLand() = default;
  // The object's land class; kOther for any other object.
  virtual std::uint8_t GetLandClass(acad::AcDbDatabase* database, acad::AcDbObjectId object) = 0;
  // 153 COGO points, 152 surfaces, 151 feature lines, 150 alignments, while
  // the drawing holds such objects; 0 otherwise.
  virtual std::int64_t GetLandKindCode(std::uint8_t landClass) = 0;
};
