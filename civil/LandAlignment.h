// The alignment a document's land bridge opened last, with the roadway access
// its elevation questions need.
#pragma once

#include "modulehost/CivilApp.h"
#include "platform/acad/DbObjectId.h"
#include "platform/civil/CivilAutomation.h"
#include "platform/com/Com.h"
#include "platform/com/Variant.h"

#include <string>

class TLandAlignment {
 public:
  TLandAlignment();
  ~TLandAlignment();
  TLandAlignment(const TLandAlignment&) = delete;
  TLandAlignment& operator=(const TLandAlignment&) = delete;

  // The current alignment; null for none.
  civil::IAeccAlignment* Get() const { return alignment_.get(); }
  void Set(com::ComPtr<civil::IAeccAlignment> alignment) { alignment_ = std::move(alignment); }

  // The name; empty when it cannot be read.
  std::wstring GetName() const;
  // Station and offset (positive to the right) of the point. Beyond either
  // end the station runs on from the nearer end (ties to the end), the
  // offset 0.
  bool GetStationOffset(double x, double y, double& station, double& offset) const;
  // The highest elevation at the point of the surfaces of the corridors one
  // of whose baselines is the alignment; NaN and false when none answers.
  bool GetElevation(double x, double y, double& z);

 private:
  TCivilRoadwayApp* RoadwayAccess();

  TCivilRoadwayApp* roadwayAccess_ = nullptr;
  com::ComPtr<civil::IAeccAlignment> alignment_;
};

// The position of an item in a Civil 3D collection.
inline com::VARIANT _CivilIndexVariant(com::LONG index) {
  com::VARIANT value;
  com::VariantInit(&value);
  value.vt = com::VT_I4;
  value.lVal = index;
  return value;
}

// The object id of an automation object; null when it is not valid or erased.
template <class I>
acad::AcDbObjectId _CivilObjectId(I* object) {
  civil::LONG_PTR value = 0;
  if (!object || com::FAILED(object->get_ObjectID(&value))) return {};
  const acad::AcDbObjectId id = acad::AcDbObjectId::fromOldId(value);
  return id.isValid() && !id.isErased() ? id : acad::AcDbObjectId();
}
