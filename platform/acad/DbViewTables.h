// View records: the viewport table, whose record "*Active" is the active
// viewport, and the view table of named views. Both kinds keep how a view
// looks at model space: target, centre (display coordinates, relative to the
// target), width and height, view direction (from the target towards the
// viewer), twist, lens length, clipping, perspective, elevation, the user
// coordinate system and the visual style.
//
// The live view of a drawing's window is apart from "*Active": the host
// copies one into the other when asked (acedVports2VportTableRecords,
// acedVportTableRecords2Vports) and shows a view record when asked
// (acedSetCurrentView). VIEWCTR and VIEWSIZE are the live view's.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/acad/DbSymbolTables.h"

namespace acad {

class AcDbViewport;

class AcDbAbstractViewTableRecord : public AcDbSymbolTableRecord {
 public:
  ACAD_DECLARE_MEMBERS(AcDbAbstractViewTableRecord)

  AcGePoint2d centerPoint() const;
  void setCenterPoint(const AcGePoint2d& point);
  double height() const;
  void setHeight(double height);
  double width() const;
  void setWidth(double width);
  AcGePoint3d target() const;
  void setTarget(const AcGePoint3d& target);
  // A zero vector is kept as the Z axis.
  AcGeVector3d viewDirection() const;
  void setViewDirection(const AcGeVector3d& direction);
  // Radians.
  double viewTwist() const;
  void setViewTwist(double angle);
  double lensLength() const;
  void setLensLength(double length);
  double frontClipDistance() const;
  void setFrontClipDistance(double distance);
  double backClipDistance() const;
  void setBackClipDistance(double distance);
  bool frontClipEnabled() const;
  void setFrontClipEnabled(bool enabled);
  bool backClipEnabled() const;
  void setBackClipEnabled(bool enabled);
  bool frontClipAtEye() const;
  void setFrontClipAtEye(bool atEye);
  bool perspectiveEnabled() const;
  void setPerspectiveEnabled(bool enabled);
  double elevation() const;
  ErrorStatus setElevation(double elevation);
  // The user coordinate system: origin and axes. A named view that is in no
  // database cannot tell it (168, or what acadScriptOutsideUcsStatus set).
  // Setting needs axes of length that are at right angles (eInvalidInput).
  ErrorStatus getUcs(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis) const;
  ErrorStatus setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis);
  // A named user coordinate system: a record of the UCS table (DbUcsTable.h)
  // of the record's drawing (any drawing's for a record in none), whose
  // origin and axes the record takes; the null id is the world system.
  // eInvalidInput for another id. Setting origin and axes names none.
  ErrorStatus setUcs(const AcDbObjectId& ucsId);
  AcDbObjectId ucsName() const;
  ErrorStatus setUcsToWorld();
  // An entry of "ACAD_VISUALSTYLE" (DbVisualStyle.h); null: 2D wireframe.
  AcDbObjectId visualStyle() const;
  ErrorStatus setVisualStyle(const AcDbObjectId& style);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

  // Every view value of another record (the name stays); for the host's
  // copies between the live view and the records.
  void copyViewFrom(const AcDbAbstractViewTableRecord& other);

 protected:
  // The groups both kinds write, each under its own codes.
  struct DxfCodes {
    int center, target, direction, height, width, twist, lens, front, back, mode, visualStyle;
  };

 private:
  friend class AcDbViewportTableRecord;
  friend class AcDbViewTableRecord;
  AcGePoint2d center_{210, 148.5};
  // The sheet's height in the shape of the default window (16:9).
  double height_ = 297, width_ = 528;
  AcGePoint3d target_;
  AcGeVector3d direction_ = AcGeVector3d::kZAxis;
  double twist_ = 0, lens_ = 50, front_ = 0, back_ = 0, elevation_ = 0;
  bool frontOn_ = false, backOn_ = false, frontAtEye_ = true, perspective_ = false;
  AcGePoint3d ucsOrigin_;
  AcGeVector3d ucsX_ = AcGeVector3d::kXAxis, ucsY_ = AcGeVector3d::kYAxis;
  AcDbObjectId visualStyle_, ucsName_;
};

class AcDbViewportTableRecord : public AcDbAbstractViewTableRecord {
 public:
  ACAD_DECLARE_MEMBERS(AcDbViewportTableRecord)
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
};

class AcDbViewTableRecord : public AcDbAbstractViewTableRecord {
 public:
  ACAD_DECLARE_MEMBERS(AcDbViewTableRecord)
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
};

class AcDbViewportTable : public AcDbSymbolTable {
 public:
  ACAD_DECLARE_MEMBERS(AcDbViewportTable)
 protected:
  AcRxClass* recordClass() const override { return AcDbViewportTableRecord::desc(); }
};

class AcDbViewTable : public AcDbSymbolTable {
 public:
  ACAD_DECLARE_MEMBERS(AcDbViewTable)
 protected:
  AcRxClass* recordClass() const override { return AcDbViewTableRecord::desc(); }
};

// For tests: the status getUcs of a named view in no database answers; 168
// (the host's) by default.
void acadScriptOutsideUcsStatus(ErrorStatus status);

// The live views of the working drawing's window and its records: copy the
// live view into "*Active", and back. eNoDatabase without a working drawing,
// eKeyNotFound when the drawing has no "*Active", and the open's status when
// "*Active" cannot be opened.
ErrorStatus acedVports2VportTableRecords();
ErrorStatus acedVportTableRecords2Vports();
// Shows the view record in the current viewport of the working drawing: its
// view values become the live view's (the record may be in no database).
// A viewport entity given instead takes the view (its target, direction,
// twist, view centre and height). eInvalidInput for a null record.
ErrorStatus acedSetCurrentView(AcDbAbstractViewTableRecord* view, AcDbViewport* viewport);

namespace detail {
// The live view of a drawing's window, made from "*Active" on first use; null
// without a database. The host's own parts read and change it.
AcDbViewportTableRecord* liveView(const AcDbDatabase* database);
// The screen's axes in the world for a view direction and twist (radians):
// up is the world Y axis (X for a view along Y) taken off the direction,
// turned about it by the twist; x = up x direction.
void screenAxes(const AcGeVector3d& direction, double twist, AcGeVector3d& x, AcGeVector3d& y);
// The world point at the middle of a record's view (VIEWCTR of the live view).
AcGePoint3d viewMiddle(const AcDbAbstractViewTableRecord& view);
// Called with forgetLimits.
void forgetLiveView(const AcDbDatabase* database);
// The live view as the drawing file keeps it: the record's filed bytes.
std::vector<uint8_t> liveViewBytes(const AcDbDatabase* database);
ErrorStatus restoreLiveView(AcDbDatabase* database, std::vector<uint8_t> bytes);
}  // namespace detail

}  // namespace acad
