// Flow paths, sink calculations and sinks of a horizon through the interface.
// Unlike the other terrain exports these take no drawing lock. A sink handle
// is read only while a live calculation lists it (sinks go when they are
// absorbed or removed, and with their calculation); the calculation exports
// that take a sink also require their own calculation to list it.
#include <cmath>
#include <type_traits>
#include <utility>

#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "terrain/Dgm.h"
#include "terrain/FlowPath.h"
#include "terrain/Sink.h"
#include "terrain/SinkCalculation.h"

using acad::AcApDocument;

namespace {

// The trace categories of the two families; the kernel's trace hook does
// nothing with them yet.
[[maybe_unused]] constexpr int kFlowPathTrace = 512;
[[maybe_unused]] constexpr int kSinkTrace = 1024;

// Null passes through each step: no document, or a document without data, gives a null model, so
// callers test only the result.
TDgm* dgmOf(AcApDocument* document) {
  CDocData* data = document ? qorDataManager::GetDocData(document) : nullptr;
  return data ? data->GetDgm() : nullptr;
}

// The cast checks nothing. A path or calculation handle must be null or still alive, since
// objectExport filters out only null before it calls getDocument().
TFlowPath* pathOf(TFlowPathHandle path) { return static_cast<TFlowPath*>(path); }
TSinkCalculation* calculationOf(TSinkCalculationHandle calculation) {
  return static_cast<TSinkCalculation*>(calculation);
}
// Null unless a live calculation lists the sink, checked before it is read.
TSink* sinkOf(TSinkHandle sink) {
  TSink* listed = static_cast<TSink*>(sink);
  // Null here sends objectExport to its failure value, so a sink export never calls a method on an
  // unlisted pointer.
  return TSinkCalculation::isListedSink(listed) ? listed : nullptr;
}

TVertex vertexOf(const TCADVec3& point) { return TVertex(point.x, point.y, point.z); }

// Returns the count whether or not points is given, so a caller can ask with null, size its array
// and call again. With three vertices the first call returns 3 and writes nothing, the second
// fills points[0] to points[2]. No array size is passed in, so the array must have room for the
// full count.
int copyPoints(const qorArray<TVertex>& vertices, TCADVec3* points) {
  if (points)
    for (int i = 0; i < vertices.GetCount(); ++i)
      points[i] = {vertices[i].x(), vertices[i].y(), vertices[i].z()};
  return vertices.GetCount();
}

// Chooses the hook by the type of the result. Bools and counts share the last branch, so true is
// traced as 1. The tests must stay "if constexpr": with a plain if, the cast to int would also
// have to compile for a pointer, which it does not.
template <class Result>
void trace(AcApDocument* document, const char* name, Result result) {
  if constexpr (std::is_floating_point_v<Result>)
    _ApiTraceDouble(document, name, nullptr, result);
  else if constexpr (std::is_pointer_v<Result>)
    _ApiTraceHandle(document, name, nullptr, result);
  else
    _ApiTraceInt(document, name, nullptr, static_cast<int>(result));
}

// Runs work(result, object) for an object with a document, then the trace
// hook; the failure value for a null object or one without document.
template <class Object, class Result, class Work>
Result objectExport(TExportName name, Object* object, Result failure, Work&& work) {
  // Declared outside the lambda because the trace after the run needs it. It stays null when the
  // object is null.
  AcApDocument* document = nullptr;
  const Result result = _ExportRun(name, failure, [&](Result& out) {
    // A null object and an object without a document take the same way out: work is not called and
    // out is left as it was. Work therefore gets a reference and need not test for null itself.
    document = object ? object->getDocument() : nullptr;
    if (document) work(out, *object);
  });
  // Runs after _ExportRun has returned, so it sees the final result, the failure value included.
  trace(document, name.name, result);
  return result;
}

// Result is deduced from the failure argument, so the literal must have the export's own type.
// With 0 instead of 0.0, Result would be int and a lambda taking double& would no longer fit.
template <class Result, class Work>
Result calculationExport(TExportName name, TSinkCalculationHandle handle, Result failure, Work&& work) {
  return objectExport(name, calculationOf(handle), failure, std::forward<Work>(work));
}
// Accepts a sink of whichever live calculation lists it, because no calculation handle is at hand
// here to compare with.
template <class Result, class Work>
Result sinkExport(TExportName name, TSinkHandle handle, Result failure, Work&& work) {
  return objectExport(name, sinkOf(handle), failure, std::forward<Work>(work));
}
template <class Result, class Work>
Result pathExport(TExportName name, TFlowPathHandle handle, Result failure, Work&& work) {
  return objectExport(name, pathOf(handle), failure, std::forward<Work>(work));
}

}  // namespace

// There is no object to ask yet, so the document comes from the model and objectExport cannot be
// used. A null start, an id of 0 or a model without terrain data leaves the result null. The new
// path belongs to the caller until FlowPathDestroy.
TFlowPathHandle FlowPathCreate(ModelHandle model, int64_t id, const TCADVec3* start) {
  AcApDocument* document = nullptr;
  const TFlowPathHandle result = _ExportRun("FlowPathCreate", TFlowPathHandle{nullptr}, [&](TFlowPathHandle& out) {
    document = _ModelGetDocument(model);
    TDgm* dgm = dgmOf(document);
    if (!dgm || !start || id == 0) return;
    out = new TFlowPath(dgm, id, _PointOf(*start));
  });
  trace(document, "FlowPathCreate", result);
  return result;
}

// Takes the address of the handle so that it can clear the caller's variable; a second call with
// that variable then stops at the first check. Other copies of the handle are not cleared and must
// not be used again.
void FlowPathDestroy(TFlowPathHandle* path) {
  AcApDocument* document = nullptr;
  _ExportRunVoid("FlowPathDestroy", [&] {
    if (!path || !*path) return;
    // Fetched before the delete, because the trace below still needs the document when the path is
    // gone.
    document = pathOf(*path)->getDocument();
    // A path without a document is not deleted, and the caller keeps its handle.
    if (!document) return;
    delete pathOf(*path);
    *path = nullptr;
  });
  _ApiTraceInt(document, "FlowPathDestroy", nullptr, 0);
}

// Written out instead of using pathExport because it ends in the string trace hook, while
// pathExport would trace the count as an int. The array must have room for the count that a call
// with null points returns.
int FlowPathPoints(TFlowPathHandle handle, TCADVec3* points) {
  AcApDocument* document = nullptr;
  const int result = _ExportRun("FlowPathPoints", 0, [&](int& count) {
    TFlowPath* path = pathOf(handle);
    document = path ? path->getDocument() : nullptr;
    if (!document) return;
    // Fetched once, so the points written and the count returned come from the same list.
    const acad::AcGePoint3dArray list = path->getPoints();
    if (points)
      for (int i = 0; i < list.length(); ++i) points[i] = _RecordOf(list[i]);
    count = list.length();
  });
  _ApiTraceString(document, "FlowPathPoints", nullptr, nullptr);
  return result;
}

// False stands for an invalid path as well as for a null handle or a path without a document; the
// caller cannot tell these apart.
bool FlowPathValid(TFlowPathHandle handle) {
  return pathExport("FlowPathValid", handle, false, [](bool& valid, TFlowPath& path) { valid = path.isValid(); });
}

double FlowPathGetLength(TFlowPathHandle handle) {
  return pathExport("FlowPathGetLength", handle, 0.0,
                    [](double& length, TFlowPath& path) { length = path.getLength(); });
}

// The terrain model makes the calculation, so it must also be released through that model, as
// SinkCalculationDestroy does, and not by a plain delete as with a flow path.
TSinkCalculationHandle SinkCalculationCreate(ModelHandle model, int64_t id) {
  AcApDocument* document = nullptr;
  const TSinkCalculationHandle result =
      _ExportRun("SinkCalculationCreate", TSinkCalculationHandle{nullptr}, [&](TSinkCalculationHandle& out) {
        document = _ModelGetDocument(model);
        TDgm* dgm = dgmOf(document);
        if (!dgm || id == 0) return;
        out = dgm->SinkCalculationCreate(id);
      });
  trace(document, "SinkCalculationCreate", result);
  return result;
}

void SinkCalculationDestroy(TSinkCalculationHandle* handle) {
  AcApDocument* document = nullptr;
  _ExportRunVoid("SinkCalculationDestroy", [&] {
    if (!handle || !*handle) return;
    TSinkCalculation* calculation = calculationOf(*handle);
    // Document and terrain model are both read before the release, since the calculation may not
    // be touched afterwards.
    document = calculation->getDocument();
    TDgm* dgm = calculation->getDgm();
    if (!document || !dgm) return;
    // The handle is cleared only when the terrain model reports the release; otherwise the caller
    // keeps it. Sink handles taken from a released calculation end with it.
    if (dgm->SinkCalculationFree(calculation)) *handle = nullptr;
  });
  _ApiTraceInt(document, "SinkCalculationDestroy", nullptr, 0);
}

double SinkCalculationFillMaxVolume(TSinkCalculationHandle handle) {
  return calculationExport("SinkCalculationFillMaxVolume", handle, 0.0,
                           [](double& total, TSinkCalculation& calculation) { total = calculation.fillMaxVolume(); });
}

bool SinkCalculationAddVolumeAt(TSinkCalculationHandle handle, const TCADVec3* point, double* volume) {
  return calculationExport("SinkCalculationAddVolumeAt", handle, false,
                           [&](bool& result, TSinkCalculation& calculation) {
                             // With either pointer null the calculation is not touched and the
                             // result stays false.
                             if (point && volume) result = calculation.distributeVolumeAt(vertexOf(*point), *volume, true);
                           });
}

double SinkCalculationFillMaxVolumeAt(TSinkCalculationHandle handle, const TCADVec3* point) {
  return calculationExport("SinkCalculationFillMaxVolumeAt", handle, 0.0,
                           [&](double& added, TSinkCalculation& calculation) {
                             if (point) added = calculation.fillToMaximumAt(vertexOf(*point));
                           });
}

bool SinkCalculationRemoveSinkAt(TSinkCalculationHandle handle, const TCADVec3* point) {
  return calculationExport("SinkCalculationRemoveSinkAt", handle, false,
                           [&](bool& removed, TSinkCalculation& calculation) {
                             // A handle the caller still holds to the removed sink is out of date
                             // after this and should be dropped; unlike SinkCalculationRemoveSink,
                             // this export has no handle variable to clear.
                             if (point) removed = calculation.removeSinkAt(vertexOf(*point));
                           });
}

// The points are gathered anew on each call. The calculation must not change between the call that
// asks for the count and the one that fills the array, or the second list may be longer than the
// array.
int SinkCalculationGetDrainPointsAt(TSinkCalculationHandle handle, const TCADVec3* point, TCADVec3* points) {
  return calculationExport("SinkCalculationGetDrainPointsAt", handle, 0,
                           [&](int& count, TSinkCalculation& calculation) {
                             if (!point) return;
                             qorArray<TVertex> drains;
                             calculation.getDrainPoints(vertexOf(*point), drains);
                             count = copyPoints(drains, points);
                           });
}

int SinkCalculationOverflowPoints(TSinkCalculationHandle handle, TCADVec3* points) {
  return calculationExport("SinkCalculationOverflowPoints", handle, 0, [&](int& count, TSinkCalculation& calculation) {
    qorArray<TVertex> overflow;
    // The calculation hands out pointers to its vertices; they are copied by value because
    // copyPoints takes an array of vertices.
    for (const TVertex* v : calculation.getOverflowVertices()) overflow.Add(*v);
    count = copyPoints(overflow, points);
  });
}

void SinkCalculationCutOffSink(TSinkCalculationHandle handle, TSinkHandle sink) {
  // The export returns nothing, so the int result only serves the shared frame and its trace; the
  // lambda leaves it at 0.
  calculationExport("SinkCalculationCutOffSink", handle, 0, [&](int&, TSinkCalculation& calculation) {
    TSink* listed = static_cast<TSink*>(sink);
    // Asks this calculation and not sinkOf, which would also let through a sink of another live
    // calculation.
    if (calculation.listsSink(listed)) calculation.cutOffSink(listed, true);
  });
}

bool SinkCalculationRemoveSink(TSinkCalculationHandle handle, TSinkHandle* sink) {
  return calculationExport("SinkCalculationRemoveSink", handle, false, [&](bool& removed, TSinkCalculation& calculation) {
    if (!sink || !*sink) return;
    TSink* listed = static_cast<TSink*>(*sink);
    // When the calculation refuses the sink, the caller's handle is kept and the result stays
    // false; only a completed removal clears it.
    if (!calculation.removeSink(listed)) return;
    *sink = nullptr;
    removed = true;
  });
}

double SinkCalculationGetVolume(TSinkCalculationHandle handle) {
  return calculationExport("SinkCalculationGetVolume", handle, 0.0,
                           [](double& total, TSinkCalculation& calculation) { total = calculation.getTotalVolume(); });
}

double SinkCalculationGetArea(TSinkCalculationHandle handle) {
  return calculationExport("SinkCalculationGetArea", handle, 0.0,
                           [](double& total, TSinkCalculation& calculation) { total = calculation.getTotalArea(); });
}

// The sink found still belongs to the calculation. The caller gets a borrowed handle, which it
// does not free, and null when the point is missing.
TSinkHandle SinkCalculationFindSinkAt(TSinkCalculationHandle handle, const TCADVec3* point) {
  return calculationExport("SinkCalculationFindSinkAt", handle, TSinkHandle{nullptr},
                           [&](TSinkHandle& sink, TSinkCalculation& calculation) {
                             if (point) sink = calculation.findSinkAt(vertexOf(*point));
                           });
}

int SinkCalculationSinkCount(TSinkCalculationHandle handle) {
  return calculationExport("SinkCalculationSinkCount", handle, 0,
                           [](int& count, TSinkCalculation& calculation) { count = calculation.getSinkCount(); });
}

// The index goes to the calculation as given. The handle is borrowed, as with
// SinkCalculationFindSinkAt.
TSinkHandle SinkCalculationSink(TSinkCalculationHandle handle, int index) {
  return calculationExport("SinkCalculationSink", handle, TSinkHandle{nullptr},
                           [&](TSinkHandle& sink, TSinkCalculation& calculation) { sink = calculation.getSink(index); });
}

// The volume reported is the sink's capacity, from getCapacity().
double SinkGetVolume(TSinkHandle handle) {
  return sinkExport("SinkGetVolume", handle, 0.0, [](double& volume, TSink& sink) { volume = sink.getCapacity(); });
}

double SinkGetArea(TSinkHandle handle) {
  return sinkExport("SinkGetArea", handle, 0.0, [](double& area, TSink& sink) { area = sink.getArea(); });
}

double SinkGetDepth(TSinkHandle handle) {
  return sinkExport("SinkGetDepth", handle, 0.0, [](double& depth, TSink& sink) { depth = sink.getDepth(); });
}

int SinkOuterLevelPolygonPoints(TSinkHandle handle, TCADVec3* points) {
  return sinkExport("SinkOuterLevelPolygonPoints", handle, 0,
                    [&](int& count, TSink& sink) { count = copyPoints(sink.getOuterRing(), points); });
}

int SinkInnerLevelPolygonCount(TSinkHandle handle) {
  return sinkExport("SinkInnerLevelPolygonCount", handle, 0,
                    [](int& count, TSink& sink) { count = sink.getInnerRingCount(); });
}

// To read all the rings, take their number from SinkInnerLevelPolygonCount, then call this twice
// for each ring: once with null points for the size and once with an array of that size.
int SinkInnerLevelPolygonPoints(TSinkHandle handle, int index, TCADVec3* points) {
  return sinkExport("SinkInnerLevelPolygonPoints", handle, 0,
                    [&](int& count, TSink& sink) { count = copyPoints(sink.getInnerRing(index), points); });
}
