// What the elements ask of Civil 3D's land classes without a document's land
// bridge (TLand of civil/, above them): the land class of an opened object.
// The bridge registers its queries at kernel start-up; until then no object is
// a land object. The document's bridge itself is reached as TLandBridge.
#pragma once

#include "datamodel/LandBridge.h"

namespace acad {
class AcDbObject;
}  // namespace acad

class TLandQueries {
 public:
  virtual ~TLandQueries() = default;
  virtual int GetObjectLandClass(const acad::AcDbObject* /*object*/) const { return 0; }
};

// Null restores the default, which knows no land object.
void _SetLandQueries(const TLandQueries* queries);
const TLandQueries& _LandQueries();
