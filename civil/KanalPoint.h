// The handler of one Civil 3D structure (manhole) linked to a user object:
// its form, dimensions, rim and sump, position, the length and text part data
// of the bridge library, and the pending changes of form, dimensions,
// elevations and the request to become a null structure that SetPartData
// writes. Dimensions and elevations are metres; the bridge keeps the length
// part data in millimetres.
#pragma once

#include <memory>

#include "civil/KanalData.h"
#include "civil/KanalKind.h"

class OV_Point;

class TKanalPoint : public TKanalData {
 public:
  TKanalPoint(acad::AcApDocument* document, TCivilPipeApp* app, const qorString& kindName);
  // Writes pending data of the linked structure first.
  ~TKanalPoint();

  bool ResetPartData(bool all) override;
  bool SetPartData(bool all) override;
  // The user objects of the connected pipes (made where missing), then the
  // base's parents.
  int GetParentList(TAcadOpenObj* openObject, TItemList* list, int flags) override;

  bool SetObjByElem(acad::AcDbObjectId networkId, civil::IAeccStructure* structure, acad::AcDbObjectId usrObjectId);
  bool LoadByIndex(acad::AcDbObjectId networkId, civil::IAeccStructures* structures, int index);
  bool LoadById(acad::AcDbObjectId networkId, acad::AcDbObjectId structureId, acad::AcDbObjectId usrObjectId);
  com::ComPtr<civil::IAeccStructure> GetObjById(acad::AcDbObjectId id);
  int IndexInCollection(civil::IAeccStructures* structures);
  com::ComPtr<civil::IAeccStructure> GetElem() const { return structure_; }
  bool DeleteObj(acad::AcDbObjectId networkId, acad::AcDbObjectId& objectId);
  // A new structure of the network's first structure family with a size (not a
  // null structure), at the origin, linked; the id of its user object.
  acad::AcDbObjectId CreateObj(acad::AcDbObjectId networkId);

  // "E" for a box structure (form 2), "R" for every other form.
  qorString GetForm();
  // The letter's form becomes pending unless it is the structure's own,
  // which takes a pending other form back.
  bool SetForm(const qorString& letter);
  double GetLength();
  bool SetLength(double x);
  double GetWidth();
  bool SetWidth(double x);
  double GetRimElevation();
  bool SetRimElevation(double x);
  // With the flag: 0 when the lowest connected invert lies on the sump.
  double GetSumpElevation(bool flag);
  bool SetSumpElevation(double x);
  // The lowest invert of the connected pipes at this structure; 0 without any.
  double GetLowestInvert();
  bool GetPosition(double& x, double& y, double& z);
  bool SetPosition(double x, double y, double z);
  double GetGroundElevation();
  qorString GetStyleName();
  qorString GetStructureType();
  bool SetStructureType(const qorString& text);
  // The kind of the temporary pipe handlers of the connected pipes.
  qorString GetPipeKind() const;
  // The length part data ("WTh", "SFD", "SFH", "SCH", "FTh", "SSTh") in metres.
  double GetLengthPartData(const wchar_t* name);
  bool SetLengthPartData(const wchar_t* name, double x);
  // The text part data by attribute; both raise E_POINTER without a structure.
  int GetPartDataText(const qorString& attribute, void** buffer);
  bool SetPartDataText(const qorString& attribute, const qorString& text);
  bool GetExtents(acad::AcGePoint3d& min, acad::AcGePoint3d& max);
  bool Highlight(bool on);
  // E_POINTER without a part.
  bool GetParams(TObjectParams& params);
  bool SetColor(int color);
  bool SetDontDraw(bool dontDraw);

  void SetNullStructureRequest(bool on) { nullStructure_ = on; }
  bool GetNullStructureRequest() const { return nullStructure_; }
  bool HasPendingData() const;
  const qorString& GetKindName() const { return kindName_; }

  // The kinds' attributes other than their designation, each from the
  // structure, its bridge part data or the user object's stored value; changes
  // of the part itself stay pending until SetPartData.
  int Get_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, void** buffer);
  bool Set_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, const void* value, int size);

 private:
  OV_Point* Bridge();
  int CurrentForm();

  std::unique_ptr<OV_Point> bridge_;
  int collectionIndex_ = -1;
  int pendingForm_ = 0;
  double pendingLength_;
  double pendingWidth_;
  double pendingRim_;
  double pendingSump_;
  bool nullStructure_ = false;
  qorString kindName_;
  com::ComPtr<civil::IAeccStructure> structure_;
};

class TSchacht : public TKanalKind<TKanalPoint> {
 public:
  TSchacht(acad::AcApDocument* document, TCivilPipeApp* app) : TKanalKind(document, app, kKindSchacht) {}
};

class TAnschlussschacht : public TKanalKind<TKanalPoint> {
 public:
  TAnschlussschacht(acad::AcApDocument* document, TCivilPipeApp* app)
      : TKanalKind(document, app, kKindAnschlussschacht) {}
  // "Anschlußtyp" = "AP" (exactly) also asks for a null structure.
  bool Set_AttrValue(TAcadOpenObj* openObject, const TAcadOpenClassAttr* attribute, const void* value, int size);
};

// A family of the network's parts list, in list order: for pipes the first of
// domain 1 with a size; for structures the first of domain 2 that is not a
// null-structure family (kind 101) and has a size, or with nullStructure the
// first null-structure family. A family that cannot be read ends the search.
com::ComPtr<civil::IAeccPartFamily> GetPartFamily(civil::IAeccPipeNetwork* network);
com::ComPtr<civil::IAeccPartFamily> GetPartFamily(civil::IAeccPipeNetwork* network, bool nullStructure);
