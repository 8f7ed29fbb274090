// What every function creating a region or a 3D solid shares: model space
// held open for write through the whole creation, the new solid with the
// drawing's line-type scale, the host's refusals reported as "unable to",
// the append with the common properties after it, and the temporary curves,
// regions and working solids that a creation makes and must delete on every
// path. A creating function departs from the element frame (ElementFrame.h)
// in these points:
// - geometry that cannot be built is refused before anything is opened;
// - a solid takes CELTSCALE right after its construction, regions none;
// - a refused host geometry call deletes the solid and the result is null;
// - a refused placement is reported and the solid appended where it is;
// - the common properties follow a successful append, without a database.
#pragma once

#include <memory>
#include <vector>

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GeMatrix3d.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDb3dSolid;
class AcDbDatabase;
class AcDbEntity;
class AcDbRegion;
}  // namespace acad
struct TAcadOpenObj;
struct TObjectParams;

namespace SolidFrame {

// A length is positive when it is greater than 0 and not zero (1e-8).
bool IsPositive(double length);

// "<caller>: unable to <operation> (<status text>)", the frame's form of a
// refused host call.
void ReportUnable(const qorString& caller, const wchar_t* operation, acad::ErrorStatus status);

// A new solid, not in a database, with the database's CELTSCALE.
std::unique_ptr<acad::AcDb3dSolid> NewSolid(acad::AcDbDatabase* database);

// The transformation applied to a region or solid; a refusal is reported under
// the operation's name ("transform", "transform2", ...) and leaves it as it was.
bool Place(acad::AcDbEntity* body, const acad::AcGeMatrix3d& matrix, const qorString& caller, const wchar_t* operation);

// Entities the caller made and owns, deleted with the list: temporary curves
// and the regions the host makes of them.
class TEntities {
 public:
  TEntities() = default;
  TEntities(const TEntities&) = delete;
  TEntities& operator=(const TEntities&) = delete;
  ~TEntities() { Clear(); }

  template <class T>
  T* Add(T* entity) {
    items_.append(entity);
    return entity;
  }
  // The host's form: untyped entity pointers, as createFromCurves takes them.
  acad::AcDbVoidPtrArray& Items() { return items_; }
  const acad::AcDbVoidPtrArray& Items() const { return items_; }
  bool IsEmpty() const { return items_.isEmpty(); }
  // The first entity handed to the caller, the others deleted.
  template <class T>
  std::unique_ptr<T> TakeFirst() {
    std::unique_ptr<T> first(items_.isEmpty() ? nullptr : static_cast<T*>(items_[0]));
    if (first) items_.removeAt(0);
    Clear();
    return first;
  }
  void Clear();

 private:
  acad::AcDbVoidPtrArray items_;
};

// The first of the regions the host makes of the curves' closed loops, the
// others deleted; null, with "<caller>: unable to <operation> (<status>)",
// when it makes none.
std::unique_ptr<acad::AcDbRegion> RegionOfCurves(const acad::AcDbVoidPtrArray& curves, const qorString& caller,
                                                 const wchar_t* operation);
// The inner region subtracted from the section; a refusal is reported as
// "<caller>: unable to booleanOper (<status>)" and leaves the section whole.
void CutHole(acad::AcDbRegion& section, acad::AcDbRegion& inner, const qorString& caller);

// A closed simple polygon drawn through the points (Polygon.h), the drawing's
// polygon type set to 3D for the time when it is 2D, so that the points keep
// their heights; a document without its data keeps its setting.
acad::AcDbObjectId StoClosedPolygon3d(TqorModul owner, acad::AcApDocument* document,
                                      const acad::AcGePoint3dArray& points, const TObjectParams* params);

// Model space of the document, open for write from construction to Close()
// (or the end of its scope): closed changed under the caller's name.
class TModelSpace {
 public:
  TModelSpace(acad::AcApDocument* document, const qorString& caller);
  TModelSpace(const TModelSpace&) = delete;
  TModelSpace& operator=(const TModelSpace&) = delete;
  ~TModelSpace() { Close(); }

  bool IsOpen() const { return record_ != nullptr; }
  acad::AcDbDatabase* Database() const { return database_; }

  // The entity appended; on success the common properties (the entity's own
  // database), its close as a new object under the empty name and the owner
  // follow. A refused append deletes it. The null id when refused.
  acad::AcDbObjectId Append(TqorModul owner, std::unique_ptr<acad::AcDbEntity> entity, const TObjectParams* params);
  void Close();

 private:
  acad::AcDbDatabase* database_ = nullptr;
  TAcadOpenObj* record_ = nullptr;
  qorString caller_;
};

// The common case of the frame: model space opened (none: the null id), the
// entity made by make() (null when it could not be built; make reports),
// appended and model space closed. The caller redraws: some creations go on
// with the result first.
template <class Make>
acad::AcDbObjectId Create(TqorModul owner, acad::AcApDocument* document, const TObjectParams* params,
                          const qorString& caller, Make make) {
  TModelSpace modelSpace(document, caller);
  if (!modelSpace.IsOpen()) return {};
  auto entity = make(modelSpace.Database());
  return entity ? modelSpace.Append(owner, std::move(entity), params) : acad::AcDbObjectId();
}

// The turn about the point that takes the direction from onto the direction
// to, about the axis from × to; for opposite directions a half turn about the
// given axis, for parallel ones none (the identity).
acad::AcGeMatrix3d TurnOnto(const acad::AcGeVector3d& from, const acad::AcGeVector3d& to,
                            const acad::AcGeVector3d& halfTurnAxis, const acad::AcGePoint3d& about);

// A profile drawn around the origin in the XY plane, set upright across the
// direction about the point: first turned about the Z axis until its X axis
// lies along direction × Z (horizontal, to the right looking along the
// direction), then tipped about that axis until its normal lies along the
// direction. A vertical direction leaves it in the XY plane, which already
// stands across it. A refused turn is reported under the operation's name and
// ends the turning.
bool TurnAcross(acad::AcDbEntity* body, const acad::AcGeVector3d& direction, const acad::AcGePoint3d& about,
                const qorString& caller, const wchar_t* operation);

}  // namespace SolidFrame

// One region from closed outer curves minus the region of inner curves (entity
// pointers; neither changed nor deleted). Only the first loop of each list
// counts. Null for no outer curves or no outer loop; a failed inner loop or
// subtraction is reported and leaves the outer region whole. The region is in
// no database and belongs to the caller.
acad::AcDbRegion* _CreateRegionOfContours(acad::AcApDocument* document, const acad::AcDbVoidPtrArray& outer,
                                          const acad::AcDbVoidPtrArray& inner, const qorString& caller);
