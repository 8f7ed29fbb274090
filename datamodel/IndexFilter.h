// Finding user objects through attribute indexes, and the index filter: the
// objects of a class whose numeric value of one attribute lies in a range.
// A built filter is a snapshot of the index taken by SetNumFilter and steps
// through it without touching the drawing; an unbuilt one walks the class and
// tests each object's stored value.
#pragma once

#include <cstdint>

#include "datamodel/AcadOpenClass.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}  // namespace acad

struct TAcadOpenObj;

// "Name" is found by the key in the class's objects, any other string
// attribute through its index. False for an empty value.
bool _UsrObjectIndexFindStrValue(acad::AcDbDatabase* database, acad::AcDbObjectId classId, const qorString& name,
                                 const qorString& value, acad::AcDbObjectId& object);
bool _UsrObjectIndexFindStrOtherValue(acad::AcDbDatabase* database, TAcadOpenClass* openClass, const qorString& name,
                                      const qorString& value, acad::AcDbObjectId& object);
bool _UsrObjectIndexDeleteKey(acad::AcDbDatabase* database, acad::AcDbObjectId classId, acad::AcDbObjectId object,
                              const qorString& name);

class TIndexFilter {
 public:
  TIndexFilter(acad::AcApDocument* document, acad::AcDbObjectId classId, const qorString& name);

  void SetNumFilter(acad::AcApDocument* document, double lower, double upper);
  bool First(acad::AcApDocument* document, acad::AcDbObjectId& object);
  bool Last(acad::AcApDocument* document, acad::AcDbObjectId& object);
  bool Next(acad::AcApDocument* document, acad::AcDbObjectId& object);
  bool Prev(acad::AcApDocument* document, acad::AcDbObjectId& object);
  int Count(acad::AcApDocument* document);
  bool Test(acad::AcApDocument* document, acad::AcDbObjectId object);
  TAcadOpenObj* OpenAttrDef(acad::AcApDocument* document);
  void CloseAttrDef(TAcadOpenObj** definition);

  bool IsBuilt() const { return built_; }
  // The drawing the filter was made for.
  acad::AcApDocument* GetDocument() const { return document_; }

 private:
  bool HandOut(acad::AcDbObjectId& object);
  // Walking mode: from the start (excluded unless null) in one direction, the
  // first object that passes the test.
  bool Walk(acad::AcApDocument* document, acad::AcDbObjectId start, bool forward, acad::AcDbObjectId& object);
  acad::AcDbDatabase* Database(acad::AcApDocument* document) const;

  acad::AcApDocument* document_;
  bool built_ = false;
  acad::AcDbObjectIdArray ids_;
  std::int32_t cursor_ = -1;
  std::uint8_t kind_ = 0;
  acad::AcDbObjectId classId_;
  double lower_ = 0;
  double upper_ = 0;
  qorString name_;
};

// The operations on a handle: nothing (false, 0) for a null filter.
TIndexFilter* _IndexFilterCreate(acad::AcApDocument* document, acad::AcDbObjectId classId, const qorString& name);
bool _IndexFilterSetNum(acad::AcApDocument* document, TIndexFilter* filter, double lower, double upper);
bool _IndexFilterFirst(acad::AcApDocument* document, TIndexFilter* filter, acad::AcDbObjectId& object);
bool _IndexFilterLast(acad::AcApDocument* document, TIndexFilter* filter, acad::AcDbObjectId& object);
bool _IndexFilterNext(acad::AcApDocument* document, TIndexFilter* filter, acad::AcDbObjectId& object);
bool _IndexFilterPrev(acad::AcApDocument* document, TIndexFilter* filter, acad::AcDbObjectId& object);
int _IndexFilterCount(acad::AcApDocument* document, TIndexFilter* filter);
void _IndexFilterDelete(acad::AcApDocument* document, TIndexFilter** filter);
