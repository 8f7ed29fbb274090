// The document's land bridge as the levels below Civil 3D's see it: the land
// objects (survey points, surfaces, catchment areas, feature lines,
// alignments), the kind codes that stand for them in user-class lists, the
// area of a surface face and the data of survey points and feature lines. The
// bridge is a part of the document's data, made by the level that knows Civil
// 3D; a document without it has none.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"
#include "records/InterfaceRecords.h"

namespace acad {
class AcDbDatabase;
class AcDbObject;
}

// A survey point record's start: zero position, two new empty strings, which
// the done deletes again.
void _SVObjPointInitRecord(TSVObjPointData* data);
void _SVObjPointDoneRecord(TSVObjPointData* data);

class TLandBridge {
 public:
  enum : std::uint8_t { kOther = 0, kCogoPoint = 1, kSurface = 2, kCatchment = 3, kFeatureLine = 4, kAlignment = 5 };

  virtual ~TLandBridge() = default;
  // The object's land class; kOther for any other object.
  virtual std::uint8_t GetLandClass(acad::AcDbDatabase* database, acad::AcDbObjectId object) = 0;
  // The same for an object the caller holds open, which may be open for
  // write: the kind of an object is asked while it is being changed.
  virtual std::uint8_t GetOpenedLandClass(const acad::AcDbObject* /*object*/) { return kOther; }
  // 153 COGO points, 152 surfaces, 151 feature lines, 150 alignments, while
  // the drawing holds such objects; 0 otherwise.
  virtual std::int64_t GetLandKindCode(std::uint8_t landClass) = 0;
  // Area and perimeter of the surface face of the id; false when it is none.
  virtual bool GetAreaProperties(const acad::AcDbObjectId& /*id*/, double& /*area*/, double& /*perimeter*/) {
    return false;
  }
  // The COGO point of the id into the record (initialised by the caller).
  virtual bool PointGetData(const acad::AcDbObjectId& /*id*/, TSVObjPointData* /*data*/) { return false; }
  // Position, number or name and raw description back to the COGO point.
  virtual bool PointSetData(const acad::AcDbObjectId& /*id*/, const TSVObjPointData& /*data*/) { return false; }
  // The feature line's points, appended to points.
  virtual bool FeatureLineGetPoints(const acad::AcDbObjectId& /*id*/, acad::AcGePoint3dArray& /*points*/) {
    return false;
  }
  // Replaces the feature line's points by the given ones.
  virtual bool FeatureLineSetPoints(const acad::AcDbObjectId& /*id*/, acad::AcGePoint3dArray /*points*/) {
    return false;
  }
};
