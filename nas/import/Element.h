// The feature elements of the drawing pass: one drawable piece of a feature
// (a point, a line, the outer ring of an area, a text or a symbol) with its
// coordinates, its key, its signature numbers and the CAD objects drawn for
// it, and the list that files the elements of a viewport by key.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/import/TextOrder.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint3d.h"

namespace gmtry {

// 0: not confirmed by the current refresh; 1: current.
enum TElementState : int { ElementStale = 0, ElementCurrent = 1 };

// One drawn CAD object of an element and its draw order.
struct ElemCADObjData {
  acad::AcDbObjectId id;
  std::int32_t order = 0;
  bool operator==(const ElemCADObjData&) const = default;
};

using ElemCADObjList = qorArray<ElemCADObjData, qorArrayMemCopy<ElemCADObjData>>;

struct ElemCADObjHash {
  std::size_t operator()(const ElemCADObjData& data) const {
    return std::hash<std::int64_t>()(data.id.asOldId()) ^ (static_cast<std::size_t>(data.order) << 1);
  }
};

// The key of one piece of a feature: second, "/", first, ";" and the gml id,
// so 0/0;G names the whole or first piece of G.
qorString MakeElementKey(unsigned long first, unsigned long second, const qorString& gmlId);
// The gml id of a key with its two numbers; a text that is no key comes back
// whole and leaves both numbers as they were.
qorString ParseElementKey(const qorString& key, unsigned long& first, unsigned long& second);

// The coordinates are owned tuples of three doubles (x, y, z); NaN marks a
// missing component, read as 0.
class Element : public qorArray<double*> {
 public:
  Element();
  // Every member and every tuple, but no CAD objects: the copy was drawn nowhere.
  Element(const Element& other);
  Element& operator=(const Element&) = delete;
  ~Element() override;

  // Raises std::out_of_range on an element without points.
  virtual void RemoveLastPoint();
  virtual void RemoveAllPoints();
  // Keeps the first n tuples.
  virtual void SetPointCount(int n);
  virtual void AddPoint(double x, double y, double z);
  // "x y z": the C reading first, then word by word through qorString's
  // number reading, which also takes numbers the C format refuses.
  virtual void AddPointFromText(const qorString& text);
  // Points separated by ","; an empty piece is the point (0, 0, 0).
  virtual void AddPointsFromText(const qorString& text);

  // Both return the position after the removed tuples.
  int RemovePointAt(int position);
  int RemovePoints(int first, int last);
  int GetPointCount() const { return GetCount(); }
  acad::AcGePoint3d GetPoint(int index) const;
  void SetPoint(int index, const acad::AcGePoint3d& point);
  acad::AcGePoint3dArray GetPoints() const;

  void SetGmlId(const qorString& key) { GmlId = key; }
  const qorString& GetGmlId() const { return GmlId; }
  void SetClassName(const qorString& name) { ClassName = name; }
  const qorString& GetClassName() const { return ClassName; }
  void SetKind(int kind) { Kind = kind; }
  int GetKind() const { return Kind; }
  bool IsArea() const { return Kind == 3; }
  void SetState(TElementState state) { State = state; }
  bool HasState(TElementState state) const { return State == state; }

  void SetCadObject(acad::AcDbObjectId id, std::int32_t order);
  void AddCadObject(acad::AcDbObjectId id, std::int32_t order);
  void ClearCadObjects() { CadObjects.RemoveAll(); }
  int GetCadObjectCount() const { return CadObjects.GetCount(); }
  ElemCADObjData GetCadObject(int index) const;
  ElemCADObjData GetFirstCadObject() const { return GetCadObject(0); }
  // The all-ones id when there is no such object.
  acad::AcDbObjectId GetCadObjectId(int index) const;
  acad::AcDbObjectId GetFirstCadObjectId() const { return GetCadObjectId(0); }
  const ElemCADObjList& GetCadObjects() const { return CadObjects; }

  qorString GmlId;
  qorString ClassName;
  int Kind = 0;  // 1 point, 2 line, 3 area, 7 text, 8 symbol
  int AreaSignature = -1;
  int LineSignature = -1;
  int PointSignature = -1;
  double Angle = 0.0;  // radians
  double Scale = 1.0;
  qorString Text;
  double Length = 0.0;
  double Area = 0.0;
  ElemCADObjList CadObjects;
  TElementState State = ElementCurrent;
};

// Keys in qorString's order: a pass files tens of thousands.
using ElementKeyLess = NAS::TextOrder;

// The elements by key, which the list owns, and the CAD objects of every
// element filed, each once.
class ElementList {
 public:
  ElementList() = default;
  ElementList(const ElementList& other);
  ElementList& operator=(const ElementList& other);
  virtual ~ElementList();

  // Once per occurrence of its state in states, in key order; an empty list of
  // states selects every element.
  virtual void GetElementsByState(const std::vector<TElementState>& states, std::vector<Element*>& elements) const;

  // Files the element under its key unless the key is filed already (the
  // element then stays with the caller); its CAD objects join the table either way.
  void Add(Element* element);
  Element* Find(const qorString& key) const;
  // Erases and deletes the element when it is the one filed under its key;
  // with withCadObjects its objects leave the table.
  void Remove(Element* element, bool withCadObjects);
  bool SetEleState(const qorString& key, TElementState state);
  void ResetStates();
  int GetCount() const { return static_cast<int>(elements_.size()); }
  const ElemCADObjList& GetCadObjects() const { return cadObjects_; }
  const std::map<qorString, Element*, ElementKeyLess>& GetMap() const { return elements_; }

 private:
  void DeleteElements();

  using ElementMap = std::map<qorString, Element*, ElementKeyLess>;
  // The filed element's place by its key: a pass looks up tens of thousands.
  ElementMap::iterator Locate(const qorString& key) const;
  void Index();

  ElementMap elements_;
  // Views of the keys of elements_, whose nodes do not move.
  std::unordered_map<std::wstring_view, ElementMap::iterator> index_;
  ElemCADObjList cadObjects_;
  // Where each record of the table stands: a pass files tens of thousands.
  std::unordered_map<ElemCADObjData, int, ElemCADObjHash> cadIndex_;
};

}  // namespace gmtry
