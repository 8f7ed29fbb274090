/* The probe's bindings of the terrain-model exports (Dgm). Horizon ids and
 * layers are the object ids the layer calls answered ($N); lists, point lists
 * and contours are the handles the creating calls answered. Points are given
 * as their coordinates; the arrays of DgmHorizonTriangleListByPolygon and
 * DgmHorizonCreate take up to three points, x y z each. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "modules/ProbeBindings.h"

#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))
#define ARG_ID(i) probeInteger(call, i)
#define ARG_REAL(i) probeReal(call, i)
#define ARG_INT(i) ((int)probeInteger(call, i))

static TCADVec3 vec3At(const ProbeCall* call, int i) {
  TCADVec3 v;
  v.x = probeReal(call, i);
  v.y = probeReal(call, i + 1);
  v.z = probeReal(call, i + 2);
  return v;
}

/* The points given from argument i on, three coordinates each. */
static int pointsFrom(const ProbeCall* call, int i, TCADVec3 points[3]) {
  int count = 0;
  while (count < 3 && i + 3 * count + 2 < call->count) {
    points[count] = vec3At(call, i + 3 * count);
    ++count;
  }
  return count;
}

static void handles(ProbeCall* call, int result, const int64_t h[3]) {
  probeResultInteger(call, result);
  for (int i = 0; i < 3; ++i) probeOutputInteger(call, h[i]);
}

static void modelInit(ProbeCall* call) { probeResultInteger(call, DgmModelInit(ARG_MODEL(0))); }
static void modelFree(ProbeCall* call) { DgmModelFree(ARG_MODEL(0)); }
static void modelDgmExists(ProbeCall* call) { probeResultInteger(call, DgmModelDgmExists(ARG_MODEL(0))); }
static void modelGModelsGet(ProbeCall* call) {
  probeResultInteger(call, DgmModelGModelsGet(ARG_MODEL(0), (TListHandle)probeHandle(call, 1)));
}
static void gModelNameGet(ProbeCall* call) { PROBE_SIZED_TEXT2(call, DgmGModelNameGet, ARG_MODEL(0), ARG_ID(1)); }
static void gModelHorizonsGet(ProbeCall* call) {
  probeResultInteger(call, DgmGModelHorizonsGet(ARG_MODEL(0), ARG_ID(1), (TListHandle)probeHandle(call, 2)));
}
static void horizonNameGet(ProbeCall* call) { PROBE_SIZED_TEXT2(call, DgmHorizonNameGet, ARG_MODEL(0), ARG_ID(1)); }
static void horizonHeightGet(ProbeCall* call) {
  double z = ARG_REAL(4);
  probeResultInteger(call, DgmHorizonHeightGet(ARG_MODEL(0), ARG_ID(1), ARG_REAL(2), ARG_REAL(3), &z));
  probeOutputReal(call, z);
}
static void horizonBoxGet(ProbeCall* call) {
  double box[6] = {0, 0, 0, 0, 0, 0};
  probeResultInteger(call,
                     DgmHorizonBoxGet(ARG_MODEL(0), ARG_ID(1), &box[0], &box[1], &box[2], &box[3], &box[4], &box[5]));
  for (int i = 0; i < 6; ++i) probeOutputReal(call, box[i]);
}
static void pointsCreate(ProbeCall* call) { probeResultHandle(call, DgmPointsCreate()); }
static void pointsCount(ProbeCall* call) { probeResultInteger(call, DgmPointsCount((TDGMPoints)probeHandle(call, 0))); }
/* The record's x, y, z and position. */
static void pointsGetPoint(ProbeCall* call) {
  TDGMPoint point = {0};
  probeResultInteger(call, DgmPointsGetPoint((TDGMPoints)probeHandle(call, 0), ARG_INT(1), &point));
  probeOutputReal(call, point.x);
  probeOutputReal(call, point.y);
  probeOutputReal(call, point.z);
  probeOutputReal(call, point.Position);
}
static void pointsFree(ProbeCall* call) { DgmPointsFree((TDGMPoints)probeHandle(call, 0)); }
static void findCrossObject(ProbeCall* call) {
  probeResultInteger(call, DgmHorizonFindCrossObject(ARG_MODEL(0), ARG_ID(1), (TDGMPoints)probeHandle(call, 2),
                                                     probeHandle(call, 3), ARG_INT(4) != 0));
}
static void triangleGetByPoint(ProbeCall* call) {
  int64_t h[3] = {0, 0, 0};
  const int result = DgmHorizonTriangleGetByPoint(ARG_MODEL(0), ARG_ID(1), vec3At(call, 2), &h[0], &h[1], &h[2]);
  handles(call, result, h);
}
static void activPointPointGet(ProbeCall* call) {
  TCADVec3 point = {0, 0, 0};
  probeResultInteger(call, DgmHorizonActivPointPointGet(ARG_MODEL(0), ARG_ID(1), ARG_ID(2), &point));
  probeOutputVec3(call, &point);
}
static void triangleListByPoint(ProbeCall* call) {
  probeResultInteger(
      call, DgmHorizonTriangleListByPoint(ARG_MODEL(0), ARG_ID(1), vec3At(call, 3), (TListHandle)probeHandle(call, 2)));
}
static void triangleListByPolygon(ProbeCall* call) {
  TCADVec3 points[3];
  const int count = pointsFrom(call, 3, points);
  probeResultInteger(
      call, DgmHorizonTriangleListByPolygon(ARG_MODEL(0), ARG_ID(1), points, count, (TListHandle)probeHandle(call, 2)));
}
static void trianglePoints(ProbeCall* call) {
  int64_t h[3] = {0, 0, 0};
  const int result = DgmHorizonTrianglePoints(ARG_MODEL(0), ARG_ID(1), ARG_ID(2), &h[0], &h[1], &h[2]);
  handles(call, result, h);
}
/* model layer files polygon(null) count zeroHeightsInvalid level */
static void horizonFromXyz(ProbeCall* call) {
  probeResultInteger(
      call, DgmHorizonFromXYZ(ARG_MODEL(0), ARG_ID(1), probeText(call, 2), NULL, 0, ARG_INT(5) != 0, ARG_INT(6)));
}
static void horizonCreate(ProbeCall* call) {
  TCADVec3 points[3];
  const int count = pointsFrom(call, 2, points);
  probeResultInteger(call, DgmHorizonCreate(ARG_MODEL(0), ARG_ID(1), points, count, 0));
}
static void contourCreate(ProbeCall* call) {
  probeResultHandle(call, DgmHorizonContourCreate(ARG_MODEL(0), ARG_ID(1), ARG_REAL(2)));
}
static void contourPartsCount(ProbeCall* call) {
  probeResultInteger(call, DgmHorizonContourPartsCount((TContourHandle)probeHandle(call, 0)));
}
/* The closed flag, then the z of the part's first point. */
static void contourPartPoints(ProbeCall* call) {
  TCADVec3 first[1] = {{0, 0, 0}};
  uint8_t closed = 0;
  const TContourHandle contour = (TContourHandle)probeHandle(call, 0);
  const int count = DgmHorizonContourPartPoints(contour, ARG_INT(1), NULL, &closed);
  probeResultInteger(call, count);
  probeOutputInteger(call, closed);
  if (count > 0 && count < 1000000) {
    TCADVec3* points = (TCADVec3*)malloc(sizeof(TCADVec3) * (size_t)count);
    if (points) {
      DgmHorizonContourPartPoints(contour, ARG_INT(1), points, &closed);
      first[0] = points[0];
      free(points);
    }
  }
  probeOutputReal(call, first[0].z);
}
static void contourFree(ProbeCall* call) {
  TContourHandle contour = (TContourHandle)probeHandle(call, 0);
  DgmHorizonContourFree(&contour);
  probeOutputHandle(call, contour);
}

/* Flow paths, sink calculations and sinks: handles are those the creating
 * calls answered; a point is given as x y z. Point lists answer their count
 * (asked with a null buffer), then the last point. */
#define ARG_HANDLE(i) probeHandle(call, i)

static void pointList(ProbeCall* call, int count, TCADVec3* points) {
  probeResultInteger(call, count);
  if (points && count > 0) probeOutputVec3(call, &points[count - 1]);
  free(points);
}
#define PROBE_POINT_LIST(call, EXPORT, ...)                                                    \
  do {                                                                                       \
    const int count_ = EXPORT(__VA_ARGS__, NULL);                                            \
    TCADVec3* points_ = count_ > 0 && count_ < 1000000 ? (TCADVec3*)malloc(sizeof(TCADVec3) * (size_t)count_) : NULL; \
    if (points_) EXPORT(__VA_ARGS__, points_);                                               \
    pointList(call, points_ ? count_ : 0, points_);                                          \
  } while (0)

static void flowPathCreate(ProbeCall* call) {
  const TCADVec3 start = vec3At(call, 2);
  probeResultHandle(call, FlowPathCreate(ARG_MODEL(0), ARG_ID(1), &start));
}
static void flowPathDestroy(ProbeCall* call) {
  TFlowPathHandle path = ARG_HANDLE(0);
  FlowPathDestroy(&path);
  probeOutputHandle(call, path);
}
static void flowPathPoints(ProbeCall* call) { PROBE_POINT_LIST(call, FlowPathPoints, ARG_HANDLE(0)); }
static void flowPathValid(ProbeCall* call) { probeResultInteger(call, FlowPathValid(ARG_HANDLE(0))); }
static void flowPathGetLength(ProbeCall* call) { probeResultReal(call, FlowPathGetLength(ARG_HANDLE(0))); }
static void sinkCalculationCreate(ProbeCall* call) {
  probeResultHandle(call, SinkCalculationCreate(ARG_MODEL(0), ARG_ID(1)));
}
static void sinkCalculationDestroy(ProbeCall* call) {
  TSinkCalculationHandle calculation = ARG_HANDLE(0);
  SinkCalculationDestroy(&calculation);
  probeOutputHandle(call, calculation);
}
static void sinkCalculationFillMaxVolume(ProbeCall* call) {
  probeResultReal(call, SinkCalculationFillMaxVolume(ARG_HANDLE(0)));
}
/* calculation x y z volume: the result, then the volume left. */
static void sinkCalculationAddVolumeAt(ProbeCall* call) {
  const TCADVec3 point = vec3At(call, 1);
  double volume = ARG_REAL(4);
  probeResultInteger(call, SinkCalculationAddVolumeAt(ARG_HANDLE(0), &point, &volume));
  probeOutputReal(call, volume);
}
static void sinkCalculationFillMaxVolumeAt(ProbeCall* call) {
  const TCADVec3 point = vec3At(call, 1);
  probeResultReal(call, SinkCalculationFillMaxVolumeAt(ARG_HANDLE(0), &point));
}
static void sinkCalculationRemoveSinkAt(ProbeCall* call) {
  const TCADVec3 point = vec3At(call, 1);
  probeResultInteger(call, SinkCalculationRemoveSinkAt(ARG_HANDLE(0), &point));
}
static void sinkCalculationGetDrainPointsAt(ProbeCall* call) {
  const TCADVec3 point = vec3At(call, 1);
  PROBE_POINT_LIST(call, SinkCalculationGetDrainPointsAt, ARG_HANDLE(0), &point);
}
static void sinkCalculationOverflowPoints(ProbeCall* call) {
  PROBE_POINT_LIST(call, SinkCalculationOverflowPoints, ARG_HANDLE(0));
}
static void sinkCalculationCutOffSink(ProbeCall* call) { SinkCalculationCutOffSink(ARG_HANDLE(0), ARG_HANDLE(1)); }
static void sinkCalculationRemoveSink(ProbeCall* call) {
  TSinkHandle sink = ARG_HANDLE(1);
  probeResultInteger(call, SinkCalculationRemoveSink(ARG_HANDLE(0), &sink));
  probeOutputHandle(call, sink);
}
static void sinkCalculationGetVolume(ProbeCall* call) { probeResultReal(call, SinkCalculationGetVolume(ARG_HANDLE(0))); }
static void sinkCalculationGetArea(ProbeCall* call) { probeResultReal(call, SinkCalculationGetArea(ARG_HANDLE(0))); }
static void sinkCalculationFindSinkAt(ProbeCall* call) {
  const TCADVec3 point = vec3At(call, 1);
  probeResultHandle(call, SinkCalculationFindSinkAt(ARG_HANDLE(0), &point));
}
static void sinkCalculationSinkCount(ProbeCall* call) {
  probeResultInteger(call, SinkCalculationSinkCount(ARG_HANDLE(0)));
}
static void sinkCalculationSink(ProbeCall* call) {
  probeResultHandle(call, SinkCalculationSink(ARG_HANDLE(0), ARG_INT(1)));
}
static void sinkGetVolume(ProbeCall* call) { probeResultReal(call, SinkGetVolume(ARG_HANDLE(0))); }
static void sinkGetArea(ProbeCall* call) { probeResultReal(call, SinkGetArea(ARG_HANDLE(0))); }
static void sinkGetDepth(ProbeCall* call) { probeResultReal(call, SinkGetDepth(ARG_HANDLE(0))); }
static void sinkOuterLevelPolygonPoints(ProbeCall* call) {
  PROBE_POINT_LIST(call, SinkOuterLevelPolygonPoints, ARG_HANDLE(0));
}
static void sinkInnerLevelPolygonCount(ProbeCall* call) {
  probeResultInteger(call, SinkInnerLevelPolygonCount(ARG_HANDLE(0)));
}
static void sinkInnerLevelPolygonPoints(ProbeCall* call) {
  PROBE_POINT_LIST(call, SinkInnerLevelPolygonPoints, ARG_HANDLE(0), ARG_INT(1));
}

const ProbeBinding probeTerrainBindings[] = {
    {"DgmModelInit", modelInit},
    {"DgmModelFree", modelFree},
    {"DgmModelDgmExists", modelDgmExists},
    {"DgmModelGModelsGet", modelGModelsGet},
    {"DgmGModelNameGet", gModelNameGet},
    {"DgmGModelHorizonsGet", gModelHorizonsGet},
    {"DgmHorizonNameGet", horizonNameGet},
    {"DgmHorizonHeightGet", horizonHeightGet},
    {"DgmHorizonBoxGet", horizonBoxGet},
    {"DgmPointsCreate", pointsCreate},
    {"DgmPointsCount", pointsCount},
    {"DgmPointsGetPoint", pointsGetPoint},
    {"DgmPointsFree", pointsFree},
    {"DgmHorizonFindCrossObject", findCrossObject},
    {"DgmHorizonTriangleGetByPoint", triangleGetByPoint},
    {"DgmHorizonActivPointPointGet", activPointPointGet},
    {"DgmHorizonTriangleListByPoint", triangleListByPoint},
    {"DgmHorizonTriangleListByPolygon", triangleListByPolygon},
    {"DgmHorizonTrianglePoints", trianglePoints},
    {"DgmHorizonFromXYZ", horizonFromXyz},
    {"DgmHorizonCreate", horizonCreate},
    {"DgmHorizonContourCreate", contourCreate},
    {"DgmHorizonContourPartsCount", contourPartsCount},
    {"DgmHorizonContourPartPoints", contourPartPoints},
    {"DgmHorizonContourFree", contourFree},
    {"FlowPathCreate", flowPathCreate},
    {"FlowPathDestroy", flowPathDestroy},
    {"FlowPathPoints", flowPathPoints},
    {"FlowPathValid", flowPathValid},
    {"FlowPathGetLength", flowPathGetLength},
    {"SinkCalculationCreate", sinkCalculationCreate},
    {"SinkCalculationDestroy", sinkCalculationDestroy},
    {"SinkCalculationFillMaxVolume", sinkCalculationFillMaxVolume},
    {"SinkCalculationAddVolumeAt", sinkCalculationAddVolumeAt},
    {"SinkCalculationFillMaxVolumeAt", sinkCalculationFillMaxVolumeAt},
    {"SinkCalculationRemoveSinkAt", sinkCalculationRemoveSinkAt},
    {"SinkCalculationGetDrainPointsAt", sinkCalculationGetDrainPointsAt},
    {"SinkCalculationOverflowPoints", sinkCalculationOverflowPoints},
    {"SinkCalculationCutOffSink", sinkCalculationCutOffSink},
    {"SinkCalculationRemoveSink", sinkCalculationRemoveSink},
    {"SinkCalculationGetVolume", sinkCalculationGetVolume},
    {"SinkCalculationGetArea", sinkCalculationGetArea},
    {"SinkCalculationFindSinkAt", sinkCalculationFindSinkAt},
    {"SinkCalculationSinkCount", sinkCalculationSinkCount},
    {"SinkCalculationSink", sinkCalculationSink},
    {"SinkGetVolume", sinkGetVolume},
    {"SinkGetArea", sinkGetArea},
    {"SinkGetDepth", sinkGetDepth},
    {"SinkOuterLevelPolygonPoints", sinkOuterLevelPolygonPoints},
    {"SinkInnerLevelPolygonCount", sinkInnerLevelPolygonCount},
    {"SinkInnerLevelPolygonPoints", sinkInnerLevelPolygonPoints},
    {NULL, NULL},
};
