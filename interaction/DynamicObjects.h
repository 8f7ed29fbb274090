// The dynamic objects of a document: drawing elements and new elements that a
// module changes repeatedly while an input event runs, typically previews that
// follow the cursor, kept or discarded at the end (exit mode 0 discards).
//
// The setting "jigevent" of the document's data chooses the mode, asked anew
// at every call:
//  - 0 or less, persistent mode: the element itself is changed in the drawing;
//    its geometry is saved when it becomes dynamic (TDynObjBackup) so that
//    exit mode 0 can restore it. A handle is the element's object id.
//  - 1 or more, preview mode: an in-memory copy in the document's
//    qorDynDbEntityList is changed and drawn by the selection jig; an exit
//    mode other than 0 writes the copy's changes back (TDynObjStru). A new
//    dynamic object is never added to the drawing: its handle is the address
//    of its preview entity.
#pragma once

#include <cstdint>

#include "records/InterfaceRecords.h"
#include "records/TextParamsRecord.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint3d.h"
#include "platform/acad/ge/GeScale3d.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbEntity;
}  // namespace acad

// A dynamic object as the operations below name it: an object id in
// persistent mode, the preview entity's address for a new preview.
using TDynObjHandle = void*;

// Persistent mode: what an element was when it became dynamic. Destroying the
// record with exit mode 0 writes the saved geometry back by id.
struct TDynObjBackup {
  // Reads the element's kind and saves its geometry.
  TDynObjBackup(acad::AcApDocument* document, acad::AcDbObjectId object);
  ~TDynObjBackup();
  TDynObjBackup(const TDynObjBackup&) = delete;
  TDynObjBackup& operator=(const TDynObjBackup&) = delete;

  acad::AcApDocument* document;
  acad::AcDbObjectId object;
  std::uint8_t kind = 0;
  // Point: position; line: start; symbol: insertion; text: position; arc: centre.
  acad::AcGePoint3d firstPoint;
  // Line: end; text: banner point.
  acad::AcGePoint3d secondPoint;
  // Symbol and text: direction; arc: normal.
  acad::AcGeVector3d firstVector;
  // Text: normal; arc: start vector.
  acad::AcGeVector3d secondVector;
  // Text: alignment point.
  acad::AcGeVector3d alignment;
  acad::AcGeScale3d scale{1.0};
  acad::AcGePoint3dArray vertices;
  acad::AcDbObjectId block;
  // Polygon: closed; text: banner shown.
  std::uint8_t flag = 0;
  std::uint8_t exitMode = 1;
  std::uint8_t polygonType = 0;
  // Arc: the sweep in degrees, so that discarding restores an arc as well.
  double sweep = 0;
};

// Preview mode: one dynamic object, its preview owned by the document's list.
struct TDynObjStru {
  // The parameters are those of the element (defaults without one); a text
  // preview is made non-annotative and, standing for an element, takes the
  // element's banner and placement.
  TDynObjStru(acad::AcApDocument* document, TqorModul kind, acad::AcDbEntity* preview, acad::AcDbObjectId element);
  TDynObjStru(const TDynObjStru&) = delete;
  TDynObjStru& operator=(const TDynObjStru&) = delete;

  // Copies the parameters, keeping layer and line style as ids (handles may go
  // stale while the object lives); the copy's handles stay empty.
  void storeParams(const TObjectParams& params);
  // The stored copy with its handles made again from the ids.
  void getParams(TObjectParams& params) const;
  // With a write-back mode other than 0 and an element: what differs between
  // preview and element goes to the element.
  void writeBack();

  acad::AcApDocument* document;
  TqorModul modulKind;
  acad::AcDbEntity* preview;
  acad::AcDbObjectId element;
  std::uint8_t objectKind = 0;
  TObjectParams params{};
  acad::AcDbObjectId layer;
  acad::AcDbObjectId lineStyle;
  acad::AcGePoint3d bannerPoint;
  std::uint8_t bannerShown = 0;
  acad::AcGePoint3d textPosition;
  acad::AcGeVector3d textDirection;
  acad::AcGeVector3d textAlignment;
  std::uint8_t writeBackMode = 0;
};

// True when the document's persistent mode is on ("jigevent" 0 or less).
bool _DynIsPersistentMode(acad::AcApDocument* document);

// --- mode-independent entry points -------------------------------------------

// Nothing for a null object or one that is dynamic already. Preview mode
// refuses fill polygons, areas, ellipses, rays, construction lines and
// clothoids with a notice.
void _ObjectInitDynamic(TqorModul kind, acad::AcApDocument* document, acad::AcDbObjectId object);
// True when the id names a dynamic object of the document standing for a
// drawing element; handle is first set to null and then to what the
// operations below take for it (the id, or the preview). False for a null id.
bool _ObjectIsDynamic(acad::AcApDocument* document, acad::AcDbObjectId id, TDynObjHandle& handle);
// Ends every dynamic object of the document that stands for a drawing
// element; new previews stay.
void _ObjectExitDynamic(acad::AcApDocument* document, std::uint8_t exitMode);
void _ObjectExitDynamicObj(acad::AcApDocument* document, acad::AcDbObjectId object, std::uint8_t exitMode);
// Persistent mode: the backup ends keeping the changes, then the element is
// erased. Preview mode: the preview goes, nothing written back. On success
// the handle becomes null.
bool _DynObjectDelete(acad::AcApDocument* document, TDynObjHandle& handle, bool withChildren);

// --- creation; the new handle, null on failure --------------------------------

TDynObjHandle _DynObjectStoLine(TqorModul kind, acad::AcApDocument* document, const acad::AcGePoint3d& start,
                                const acad::AcGePoint3d& end, const TObjectParams* params);
// The points are taken over and emptied.
TDynObjHandle _DynObjectStoPolygon(TqorModul kind, acad::AcApDocument* document, int type,
                                   acad::AcGePoint3dArray& points, bool closed, const TObjectParams* params);
TDynObjHandle _DynObjectStoArc(TqorModul kind, acad::AcApDocument* document, const acad::AcGePoint3d& center,
                               const acad::AcGeVector3d& normal, double radius, double startAngle, double endAngle,
                               const TObjectParams* params);
TDynObjHandle _DynObjectStoSymbol(TqorModul kind, acad::AcApDocument* document, acad::AcDbObjectId block,
                                  const acad::AcGePoint3d& position, const acad::AcGeScale3d& scale,
                                  const acad::AcGeVector3d& direction, const TObjectParams* params);
TDynObjHandle _DynObjectStoText(TqorModul kind, acad::AcApDocument* document, qorString text,
                                const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                const acad::AcGeVector3d& normal, const acad::AcGeVector3d& alignment,
                                const TTextParams& textParams, const TObjectParams* params);

// --- reading and changing: by id in persistent mode, on the preview otherwise;
// a handle that is no preview of the document gives false, 0 or null ---------

bool _DynObjectGetLine(acad::AcApDocument* document, TDynObjHandle handle, acad::AcGePoint3d& start,
                       acad::AcGePoint3d& end);
bool _DynObjectSetLine(acad::AcApDocument* document, TDynObjHandle handle, const acad::AcGePoint3d& start,
                       const acad::AcGePoint3d& end);
int _DynObjectGetPolygon(acad::AcDbDatabase* database, TDynObjHandle handle, std::uint8_t& type,
                         acad::AcGePoint3dArray& points, bool& closed);
// The points are taken over and emptied.
bool _DynObjectSetPolygon(acad::AcDbDatabase* database, TDynObjHandle handle, int type, acad::AcGePoint3dArray& points,
                          bool closed);
bool _DynObjectSetPolygonWidth(acad::AcDbDatabase* database, TDynObjHandle handle, double width);
bool _DynObjectGetArc(acad::AcApDocument* document, TDynObjHandle handle, acad::AcGePoint3d& center,
                      acad::AcGeVector3d& normal, acad::AcGeVector3d& startVector, double& sweep);
bool _DynObjectSetArc(acad::AcApDocument* document, TDynObjHandle handle, const acad::AcGePoint3d& center,
                      const acad::AcGeVector3d& normal, const acad::AcGeVector3d& startVector, double sweep);
bool _DynObjectGetSymbol(acad::AcApDocument* document, TDynObjHandle handle, acad::AcGePoint3d& position,
                         acad::AcGeScale3d& scale, acad::AcGeVector3d& direction, acad::AcDbObjectId& block);
bool _DynObjectSetSymbol(acad::AcApDocument* document, TDynObjHandle handle, const acad::AcGePoint3d& position,
                         const acad::AcGeScale3d& scale, const acad::AcGeVector3d& direction);
bool _DynObjectSetSybID(acad::AcApDocument* document, TDynObjHandle handle, acad::AcDbObjectId block);
bool _DynObjectSetTextText(acad::AcApDocument* document, TDynObjHandle handle, qorString text);
bool _DynObjectGetTextPos(acad::AcApDocument* document, TDynObjHandle handle, acad::AcGePoint3d& position,
                          acad::AcGeVector3d& direction, acad::AcGeVector3d& normal, acad::AcGeVector3d& alignment);
bool _DynObjectSetTextPos(acad::AcApDocument* document, TDynObjHandle handle, const acad::AcGePoint3d& position,
                          const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                          const acad::AcGeVector3d& alignment);
bool _DynObjectGetTextBannerPos(acad::AcApDocument* document, TDynObjHandle handle, acad::AcGePoint3d& point,
                                bool& shown);
bool _DynObjectSetTextBannerPos(acad::AcApDocument* document, TDynObjHandle handle, const acad::AcGePoint3d& point,
                                bool show);
bool _DynObjectGetRatPoint(acad::AcDbDatabase* database, TDynObjHandle handle, double ratio, acad::AcGePoint3d& point);
std::uint8_t _DynObjectGetKind(acad::AcDbDatabase* database, TDynObjHandle handle);
bool _DynObjectGetParams(acad::AcApDocument* document, TDynObjHandle handle, TObjectParams* params);
bool _DynObjectSetParams(acad::AcApDocument* document, TDynObjHandle handle, const TObjectParams* params);
bool _DynObjectGetPoint(acad::AcApDocument* document, TDynObjHandle handle, acad::AcGePoint3d& position);
bool _DynObjectSetPoint(acad::AcApDocument* document, TDynObjHandle handle, const acad::AcGePoint3d& position);
bool _DynObjectGetBox(acad::AcApDocument* document, TDynObjHandle handle, acad::AcGePoint3d& minimum,
                      acad::AcGePoint3d& maximum);
