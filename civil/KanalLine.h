// The handler of one Civil 3D pipe linked to a user object: its ends, inverts
// and dimensions, its hydraulic values and material (part data of the bridge
// library), and the pending changes of profile, material and cross section
// that SetPartData writes in one step, choosing a new family and size through
// the bridge or resizing the pipe inside its family.
//
// Lengths are metres; only the resize call takes millimetres, and messages
// print dimensions in millimetres without decimals.
#pragma once

#include <memory>

#include "civil/KanalData.h"
#include "civil/KanalKind.h"

class OV_Line;

class TKanalLine : public TKanalData {
 public:
  TKanalLine(acad::AcApDocument* document, TCivilPipeApp* app, const qorString& kindName);
  // Writes pending data of the linked pipe first.
  ~TKanalLine();

  bool ResetPartData(bool all) override;
  bool SetPartData(bool all) override;

  // Linking. The same pipe (by COM identity) changes nothing.
  bool SetObjByElem(acad::AcDbObjectId networkId, civil::IAeccPipe* pipe, acad::AcDbObjectId usrObjectId);
  bool LoadByIndex(acad::AcDbObjectId networkId, civil::IAeccPipes* pipes, int index);
  bool LoadById(acad::AcDbObjectId networkId, acad::AcDbObjectId pipeId, acad::AcDbObjectId usrObjectId);
  com::ComPtr<civil::IAeccPipe> GetObjById(acad::AcDbObjectId id);
  // The pipe's index in the collection (kept for the next call); -1 when it is
  // not there.
  int IndexInCollection(civil::IAeccPipes* pipes);
  com::ComPtr<civil::IAeccPipe> GetElem() const { return pipe_; }
  bool DeleteObj(acad::AcDbObjectId networkId, acad::AcDbObjectId& objectId);
  // A new pipe of the network's first pipe family with a size, at the origin
  // with length 0, linked; the id of its user object (null when not created or
  // not linked).
  acad::AcDbObjectId CreateObj(acad::AcDbObjectId networkId);

  // The ends in flow direction (2: from the end point to the start point).
  bool GetUpstreamXY(double& x, double& y);
  bool GetDownstreamXY(double& x, double& y);
  // A coordinate given as 0 keeps the current one.
  bool SetUpstreamXY(double x, double y);
  bool SetDownstreamXY(double x, double y);
  // Held as centre-line elevations, half the inner height above the invert.
  bool SetUpstreamInvert(double invert);
  bool SetDownstreamInvert(double invert);
  double GetStartInvert();
  double GetEndInvert();
  double GetLength();
  // The reciprocal of the slope; 0 for a level pipe.
  double GetSlope();
  double GetRadius();
  double GetWallThickness();
  // The pending value when one is set, else the pipe's.
  double GetInnerHeight();
  bool SetInnerHeight(double height);
  double GetInnerWidth();
  bool SetInnerWidth(double width);
  bool SetWaterLevelUp(double level);
  bool SetWaterLevelDown(double level);
  bool GetExtents(acad::AcGePoint3d& min, acad::AcGePoint3d& max);

  qorString GetMaterial();
  bool SetMaterial(const qorString& material);
  qorString GetProfile(int& code);
  bool SetProfile(const qorString& name);
  qorString GetStyleName();
  // The seven hydraulic attributes as part data of the bridge, by the
  // attribute's name; both raise E_POINTER without a pipe.
  int GetHydraulicValue(const TAcadOpenClassAttr* attribute, void** buffer);
  bool SetHydraulicValue(const TAcadOpenClassAttr* attribute, double value);
  // The kind of the temporary structure handlers of this pipe's ends.
  qorString GetStructureKind() const;
  // The user objects of the structures at the two ends (made where missing);
  // null without a structure.
  acad::AcDbObjectId GetStartStructure();
  acad::AcDbObjectId GetEndStructure();
  // Connects the end to the structure of the user object (null disconnects),
  // keeping the structure's rim and sump.
  bool SetStartStructure(acad::AcDbObjectId id);
  bool SetEndStructure(acad::AcDbObjectId id);
  // The sump of the downstream structure (else the upstream one's); the
  // structures default to the pipe's.
  void GetStructureSumps(acad::AcDbObjectId& upstream, acad::AcDbObjectId& downstream, double& sump);
  void SetStructureSumps(acad::AcDbObjectId upstream, acad::AcDbObjectId downstream, double upstreamSump,
                         double downstreamSump);
  bool Highlight(bool on);
  // E_POINTER without a part.
  bool GetParams(TObjectParams& params);
  bool SetColor(int color);
  bool SetDontDraw(bool dontDraw);

  const qorString& GetKindName() const { return kindName_; }
  bool HasPendingData() const;

  // The kinds' attributes other than their designation, each from the
  // pipe, its bridge part data or the user object's stored value; changes
  // of the part itself stay pending until SetPartData.
  int Get_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, void** buffer);
  bool Set_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, const void* value, int size);

 private:
  OV_Line* Bridge();
  // The end point in flow direction; null when it cannot be had.
  com::ComPtr<civil::IAeccPoint3d> EndPoint(bool upstream);
  bool GetEndXY(bool upstream, double& x, double& y);
  bool WriteEnd(bool upstream, bool invert, double x, double y, double z);
  double EndInvert(bool upstream);
  // The end (0 start, 1 end) in flow direction, and its structure.
  int EndIndex(bool upstream);
  acad::AcDbObjectId EndStructure(bool upstream);
  bool SetEndStructure(bool upstream, acad::AcDbObjectId id);

  std::unique_ptr<OV_Line> bridge_;
  int collectionIndex_ = -1;
  qorString pendingMaterial_;
  int pendingProfileCode_ = 0;
  qorString pendingProfileName_;
  double pendingHeight_;
  double pendingWidth_;
  qorString kindName_;
  com::ComPtr<civil::IAeccPipe> pipe_;
};

class THaltung : public TKanalKind<TKanalLine> {
 public:
  THaltung(acad::AcApDocument* document, TCivilPipeApp* app) : TKanalKind(document, app, kKindHaltung) {}
};

class TAnschlussleitung : public TKanalKind<TKanalLine> {
 public:
  TAnschlussleitung(acad::AcApDocument* document, TCivilPipeApp* app)
      : TKanalKind(document, app, kKindAnschlussleitung) {}
};
