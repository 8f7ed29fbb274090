// Named user coordinate systems: the UCS table and its records, each an
// origin with its X and Y axes. A view record that was given a record's id
// (setUcs) names it (ucsName) and takes its origin and axes.
#pragma once

#include "platform/acad/DbSymbolTables.h"

namespace acad {

class AcDbUCSTableRecord : public AcDbSymbolTableRecord {
 public:
  ACAD_DECLARE_MEMBERS(AcDbUCSTableRecord)

  AcGePoint3d origin() const;
  void setOrigin(const AcGePoint3d& origin);
  AcGeVector3d xAxis() const;
  AcGeVector3d yAxis() const;
  // Axes of some length at right angles (eInvalidInput otherwise, nothing
  // changes); kept as unit vectors.
  ErrorStatus setAxes(const AcGeVector3d& xAxis, const AcGeVector3d& yAxis);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // UCS: 10 origin, 11 and 12 the axes; axes a reader cannot take keep
  // the world's.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcGePoint3d origin_;
  AcGeVector3d xAxis_ = AcGeVector3d::kXAxis, yAxis_ = AcGeVector3d::kYAxis;
};

class AcDbUCSTable : public AcDbSymbolTable {
 public:
  ACAD_DECLARE_MEMBERS(AcDbUCSTable)
 protected:
  AcRxClass* recordClass() const override { return AcDbUCSTableRecord::desc(); }
};

namespace detail {
// Axes a coordinate system can take: of some length, at right angles.
bool validUcsAxes(const AcGeVector3d& xAxis, const AcGeVector3d& yAxis);
// Called with forgetLiveView.
void forgetUcsTable(const AcDbDatabase* database);
// The table the database keeps, made when it has none.
void addUcsTable(AcDbDatabase* database, AcDbObjectId owner);
// The DXF reader's table becomes the database's.
void adoptUcsTable(AcDbDatabase* database, AcDbObjectId table);
}  // namespace detail

}  // namespace acad
