// The bridge of one document to Civil 3D alignments and survey points. One per
// document, made and deleted with the document's data.
#pragma once

namespace acad {
class AcDbObject;
class AcDbObjectId;
}  // namespace acad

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
};
