// What the elements and the geo-transformation ask of a document's Civil 3D
// land bridge (TLand of civil/, above them): the land class of an object, the
// area of a surface face, the data of survey points and the points of feature
// lines. The bridge registers its queries at kernel start-up; until then no
// object is a land object and every query fails.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"
#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcDbObject;
class AcDbObjectId;
}  // namespace acad

class TLand;

// A survey point as application modules see it. The strings belong to the
// record between SVobjPointInitData and SVobjPointDoneData.
struct TSVObjPointData {
  double x;
  double y;
  double z;  // 0 for a point without elevation
  qorString* nameText;         // the name, or the number when the name is empty
  qorString* descriptionText;  // "Beschreibung: " and the raw description
  std::int32_t reserved;
};

void SVobjPointInitData(TSVObjPointData* data);
void SVobjPointDoneData(TSVObjPointData* data);

// The land bridge's functions of the same names, for the levels below it.
class TLandQueries {
 public:
  virtual ~TLandQueries() = default;
  virtual int GetObjectLandClass(const acad::AcDbObject* /*object*/) const { return 0; }
  virtual bool GetAreaProperties(const TLand& /*land*/, const acad::AcDbObjectId& /*id*/, double& /*area*/,
                                 double& /*perimeter*/) const {
    return false;
  }
  virtual bool PointGetData(TLand& /*land*/, const acad::AcDbObjectId& /*id*/, TSVObjPointData* /*data*/) const {
    return false;
  }
  virtual bool PointSetData(TLand& /*land*/, const acad::AcDbObjectId& /*id*/, const TSVObjPointData& /*data*/) const {
    return false;
  }
  virtual bool FeatureLineGetPoints(TLand& /*land*/, const acad::AcDbObjectId& /*id*/,
                                    acad::AcGePoint3dArray& /*points*/) const {
    return false;
  }
  virtual bool FeatureLineSetPoints(TLand& /*land*/, const acad::AcDbObjectId& /*id*/,
                                    acad::AcGePoint3dArray /*points*/) const {
    return false;
  }
};

// Null restores the default, which knows no land object.
void _SetLandQueries(const TLandQueries* queries);
const TLandQueries& _LandQueries();
