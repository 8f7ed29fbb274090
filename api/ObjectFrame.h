// The export frame as the drawing-object interface uses it: the kernel
// frame of ExportFrame.h (module state, the five handlers, results preset to
// their failure value) with the document of the call resolved and locked.
//
// Five shapes:
//  - model exports resolve the ModelHandle; an unknown model gives the
//    failure value before any service runs and without a lock;
//  - layer exports lock the document the layer object belongs to;
//  - document-free exports (ObjectGetKindDesc) run _ExportRun alone;
//  - Z0 exports and composite exports (ObjectOwnedBy, ObjectDeleteAll) run
//    _ExportRun around calls of the full exports, whose frames and locks
//    nest inside.
// Guarded arguments (a null object handle, list or output) give the failure
// value before the document is looked up.
#pragma once

#include "api/ExportFrame.h"
#include "api/UserDataHandles.h"
#include "api/qorInterface.h"
#include "shell/Models.h"
#include "interaction/DynamicObjects.h"
#include "platform/acad/Documents.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint3d.h"
#include "platform/acad/ge/GeScale3d.h"

namespace acad {
class AcDbEntity;
class AcGeMatrix3d;
}  // namespace acad

class TAcadOpenLayer;

inline acad::AcGePoint3d _PointOf(const TCADVec3& v) { return {v.x, v.y, v.z}; }
inline acad::AcGeVector3d _VectorOf(const TCADVec3& v) { return {v.x, v.y, v.z}; }
inline TCADVec3 _RecordOf(const acad::AcGePoint3d& p) { return {p.x, p.y, p.z}; }
inline TCADVec3 _RecordOf(const acad::AcGeVector3d& v) { return {v.x, v.y, v.z}; }

// Runs work(result, document) in the frame of a model export: nothing when
// the guarded arguments are missing or the model is unknown, otherwise under
// the document's nested lock.
template <class Result, class Work>
Result _ModelExport(TExportName name, ModelHandle model, bool argumentsGiven, Result failure, Work&& work) {
  return _ExportRun(name, failure, [&](Result& result) {
    if (!argumentsGiven) return;
    acad::AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    work(result, document);
  });
}

// A model export answering what work(document) answers.
template <class Result, class Work>
Result _ModelExportOf(TExportName name, ModelHandle model, bool argumentsGiven, Result failure, Work&& work) {
  return _ModelExport(name, model, argumentsGiven, failure,
                      [&](Result& result, acad::AcApDocument* document) { result = work(document); });
}

template <class Work>
void _ModelExportVoid(TExportName name, ModelHandle model, bool argumentsGiven, Work&& work) {
  bool unused = false;
  _ModelExport(name, model, argumentsGiven, unused, [&](bool&, acad::AcApDocument* document) { work(document); });
}

// The creating exports: work(document, kind) gives the new element's id, the
// module kind being the new element's owner; the result is its handle.
template <class Work>
TObjectHandle _ObjectStoExport(TExportName name, ModelHandle model, bool argumentsGiven, Work&& work) {
  return _ModelExport(name, model, argumentsGiven, TObjectHandle{nullptr},
                      [&](TObjectHandle& handle, acad::AcApDocument* document) {
                        handle = _ObjectIdHandle(work(document, _ModelGetKind(model)));
                      });
}

// The layer object of a live handle in any open document, with that document.
TAcadOpenLayer* _LayerOfHandle(TLayerHandle layer, acad::AcApDocument*& document);

// Runs work(result, layer, document) in the frame of a layer export: nothing
// for a handle that is no live layer object, otherwise under the lock of the
// layer's document.
template <class Result, class Work>
Result _LayerExport(TExportName name, TLayerHandle handle, Result failure, Work&& work) {
  return _ExportRun(name, failure, [&](Result& result) {
    acad::AcApDocument* document = nullptr;
    TAcadOpenLayer* layer = _LayerOfHandle(handle, document);
    if (!layer) return;
    TDocumentLock lock(document);
    work(result, layer, document);
  });
}

// The dynamic branch of the Get and Set exports: the document's dynamic
// object of that id is served by dynamic(handle) through the dynamic-object
// operations, any other id by database().
template <class Result, class Dynamic, class Database>
Result _ObjectDynamicOrDatabase(acad::AcApDocument* document, acad::AcDbObjectId id, Dynamic&& dynamic,
                                Database&& database) {
  TDynObjHandle handle = nullptr;
  if (_ObjectIsDynamic(document, id, handle)) return dynamic(handle);
  return database();
}

// An arc given by its normal, start vector and sweep, in the form the
// creating services take: the radius (the start vector's length) and two
// angles in degrees between which the arc runs counter-clockwise about the
// normal. The start angle is measured from the x axis of the arc's plane
// (the host's arbitrary-axis rule), so that reading the arc back gives the
// start vector it was made with.
struct TArcAngles {
  double radius;
  double startAngle;
  double endAngle;
};
TArcAngles _ArcAnglesOf(const acad::AcGeVector3d& normal, const acad::AcGeVector3d& startVector, double sweep);

// Arguments and outputs of the element exports. An output the caller leaves
// out is not written; given records must all be there; a list argument with
// a count below 0, or without items for a positive count, is no list.
template <class T, class V>
void _PutOutput(T* out, const V& value) {
  if (out) *out = value;
}
template <class... T>
bool _RecordsGiven(const T*... records) {
  return ((records != nullptr) && ...);
}
inline bool _ListGiven(const void* items, int count) { return count >= 0 && (items || count == 0); }
acad::AcGePoint3dArray _PointArrayOf(const TCADVec3* points, int count);
// The ids of the handles, null handles left out.
acad::AcDbObjectIdArray _IdsWithoutNull(const TObjectHandle* handles, int count);
// An arc's centre, normal, start vector and sweep into the caller's records.
void _PutArc(TCADVec3* center, TCADVec3* normal, TCADVec3* startVector, double* sweep, const acad::AcGePoint3d& c,
             const acad::AcGeVector3d& n, const acad::AcGeVector3d& s, double angle);
// A reference's insertion point, scale, direction and block definition.
void _PutSymbol(TCADVec3* point, TCADVec3* scale, TCADVec3* direction, TObjectHandle* symbol,
                const acad::AcGePoint3d& p, const acad::AcGeScale3d& s, const acad::AcGeVector3d& d,
                acad::AcDbObjectId block);

// The scale of a new symbol reference: a factor that is zero within 1e-8
// becomes 1, so that no reference is made flat by a scale left out.
acad::AcGeScale3d _SymbolScaleOf(double sx, double sy, double sz);

// The live matrix of a handle; null for a handle TransMatCreate did not give
// out or that was freed.
acad::AcGeMatrix3d* _TransMatOfHandle(TTransMatHandle handle);
