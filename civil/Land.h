// The bridge of one document to Civil 3D alignments and survey points. One per
// document, made and deleted with the document's data.
#pragma once

#include <cstdint>

#include "elements/LandQueries.h"
#include "foundation/qorString.h"
#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcDbObject;
class AcDbObjectId;
}  // namespace acad

namespace civil {
struct IAeccPoint;
struct IAeccLandFeatureLine;
}  // namespace civil

template <class Flavour>
class TCivilAutomation;
namespace civil {
struct LandFlavour;
}

class TLand {
 public:
  TLand();
  ~TLand();
  TLand(const TLand&) = delete;
  TLand& operator=(const TLand&) = delete;

  // The land class by the object's host class name, exactly: 1 survey point,
  // 2 surface face, 3 catchment area, 4 feature line, 5 alignment; 0 for
  // anything else and for null.
  static int GetObjectLandClass(const acad::AcDbObject* object);
  // Area and perimeter of a surface face; false while no land access is
  // attached to the document.
  bool GetAreaProperties(const acad::AcDbObjectId& id, double& area, double& perimeter) const;

  // The COGO point of the id into the record (initialised by the caller);
  // false when it is no COGO point or Civil 3D cannot be reached.
  bool PointGetData(const acad::AcDbObjectId& id, TSVObjPointData* data);
  // Position, number or name and raw description back to the COGO point; a
  // point without elevation keeps none while z is 0.
  bool PointSetData(const acad::AcDbObjectId& id, const TSVObjPointData& data);
  // The feature line's points (of the first kind), appended to points.
  bool FeatureLineGetPoints(const acad::AcDbObjectId& id, acad::AcGePoint3dArray& points);
  // Replaces the feature line's points of the first kind by the given ones.
  bool FeatureLineSetPoints(const acad::AcDbObjectId& id, acad::AcGePoint3dArray points);

 private:
  TCivilAutomation<civil::LandFlavour>* Access();
  bool PointOpen(const acad::AcDbObjectId& id);
  bool FeatureLineOpen(const acad::AcDbObjectId& id);

  TCivilAutomation<civil::LandFlavour>* landAccess_ = nullptr;
  civil::IAeccPoint* point_ = nullptr;
  civil::IAeccLandFeatureLine* featureLine_ = nullptr;
};

// TLand's functions as the levels below the bridge reach them (TSVObjPointData
// and the land queries live there); _RegisterCivil hands these down.
const TLandQueries& _LandBridgeQueries();
