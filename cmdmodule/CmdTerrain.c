/* The command-line module's bindings of the terrain-model exports (Dgm). Horizon ids and
 * layers are the object ids the layer calls answered ($N); lists, point lists
 * and contours are the handles the creating calls answered. Points are given
 * as their coordinates; the arrays of DgmHorizonTriangleListByPolygon and
 * DgmHorizonCreate take up to three points, x y z each. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "cmdmodule/CmdBindings.h"

/* These macros read from a variable named call, so they work only inside a function whose CmdCall
   parameter has that name. Argument numbers start at 0. ARG_ID passes the integer on as cmdInteger
   gives it, because object ids go out again as int64_t, while ARG_INT narrows it to int for
   indexes, levels and flags. */
#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))
#define ARG_ID(i) cmdInteger(call, i)
#define ARG_REAL(i) cmdReal(call, i)
#define ARG_INT(i) ((int)cmdInteger(call, i))

/* Reads arguments i, i + 1 and i + 2 without comparing them with call->count; pointsFrom makes
   that check itself before it calls this. */
static TCADVec3 vec3At(const CmdCall* call, int i) {
  TCADVec3 v;
  v.x = cmdReal(call, i);
  v.y = cmdReal(call, i + 1);
  v.z = cmdReal(call, i + 2);
  return v;
}

/* The points given from argument i on, three coordinates each. */
static int pointsFrom(const CmdCall* call, int i, TCADVec3 points[3]) {
  int count = 0;
  /* A point is taken only when its z argument exists too, so one or two left-over coordinates are
     dropped. For DgmHorizonCreate with 8 arguments and i = 2, the last indexes tested are 4, 7 and
     10: the first two are below 8, the third is not, and the count is 2. The limit of 3 matches
     the size of the callers' arrays; entries from count on stay unset. */
  while (count < 3 && i + 3 * count + 2 < call->count) {
    points[count] = vec3At(call, i + 3 * count);
    ++count;
  }
  return count;
}

/* Shared ending for the exports that answer three ids. The three values are put out whatever the
   result is, so callers set h to zeros before the export runs. */
static void handles(CmdCall* call, int result, const int64_t h[3]) {
  cmdResultInteger(call, result);
  for (int i = 0; i < 3; ++i) cmdOutputInteger(call, h[i]);
}

static void modelInit(CmdCall* call) { cmdResultInteger(call, DgmModelInit(ARG_MODEL(0))); }
/* The model handle goes in by value, unlike the handles of contourFree and the Destroy bindings,
   so there is nothing to answer back and no result is set. */
static void modelFree(CmdCall* call) { DgmModelFree(ARG_MODEL(0)); }
static void modelDgmExists(CmdCall* call) { cmdResultInteger(call, DgmModelDgmExists(ARG_MODEL(0))); }
static void modelGModelsGet(CmdCall* call) {
  /* The list is one the caller already holds, given as argument 1; the binding answers only the
     export's result, and the list's content has to be read through other calls. */
  cmdResultInteger(call, DgmModelGModelsGet(ARG_MODEL(0), (TListHandle)cmdHandle(call, 1)));
}
static void gModelNameGet(CmdCall* call) { CMD_SIZED_TEXT2(call, DgmGModelNameGet, ARG_MODEL(0), ARG_ID(1)); }
static void gModelHorizonsGet(CmdCall* call) {
  cmdResultInteger(call, DgmGModelHorizonsGet(ARG_MODEL(0), ARG_ID(1), (TListHandle)cmdHandle(call, 2)));
}
static void horizonNameGet(CmdCall* call) { CMD_SIZED_TEXT2(call, DgmHorizonNameGet, ARG_MODEL(0), ARG_ID(1)); }
static void horizonHeightGet(CmdCall* call) {
  /* z goes both ways: it starts as argument 4 and its address is handed to the export. If the
     export leaves it alone, the output repeats the value that was given. */
  double z = ARG_REAL(4);
  cmdResultInteger(call, DgmHorizonHeightGet(ARG_MODEL(0), ARG_ID(1), ARG_REAL(2), ARG_REAL(3), &z));
  cmdOutputReal(call, z);
}
static void horizonBoxGet(CmdCall* call) {
  /* Zeros give the six outputs a defined value even when the export writes none of them; they are
     put out in the order in which the addresses are passed. */
  double box[6] = {0, 0, 0, 0, 0, 0};
  cmdResultInteger(call,
                     DgmHorizonBoxGet(ARG_MODEL(0), ARG_ID(1), &box[0], &box[1], &box[2], &box[3], &box[4], &box[5]));
  for (int i = 0; i < 6; ++i) cmdOutputReal(call, box[i]);
}
static void pointsCreate(CmdCall* call) { cmdResultHandle(call, DgmPointsCreate()); }
static void pointsCount(CmdCall* call) { cmdResultInteger(call, DgmPointsCount((TDGMPoints)cmdHandle(call, 0))); }
/* The record's x, y, z and position. */
static void pointsGetPoint(CmdCall* call) {
  /* The record is cleared first because its four fields are put out whatever the result says, for
     instance for an index the export does not accept. */
  TDGMPoint point = {0};
  cmdResultInteger(call, DgmPointsGetPoint((TDGMPoints)cmdHandle(call, 0), ARG_INT(1), &point));
  cmdOutputReal(call, point.x);
  cmdOutputReal(call, point.y);
  cmdOutputReal(call, point.z);
  cmdOutputReal(call, point.Position);
}
static void pointsFree(CmdCall* call) { DgmPointsFree((TDGMPoints)cmdHandle(call, 0)); }
static void findCrossObject(CmdCall* call) {
  /* Argument 4 is turned into a plain 0 or 1, so any nonzero number switches the flag on. */
  cmdResultInteger(call, DgmHorizonFindCrossObject(ARG_MODEL(0), ARG_ID(1), (TDGMPoints)cmdHandle(call, 2),
                                                     cmdHandle(call, 3), ARG_INT(4) != 0));
}
static void triangleGetByPoint(CmdCall* call) {
  int64_t h[3] = {0, 0, 0};
  /* The point takes arguments 2 to 4. The result is kept in a variable so that handles can put it
     out ahead of the three ids. */
  const int result = DgmHorizonTriangleGetByPoint(ARG_MODEL(0), ARG_ID(1), vec3At(call, 2), &h[0], &h[1], &h[2]);
  handles(call, result, h);
}
static void activPointPointGet(CmdCall* call) {
  TCADVec3 point = {0, 0, 0};
  /* Takes two ids, the horizon in argument 1 and the point in argument 2. The coordinates follow
     the result in every case and read 0 0 0 if the export wrote nothing. */
  cmdResultInteger(call, DgmHorizonActivPointPointGet(ARG_MODEL(0), ARG_ID(1), ARG_ID(2), &point));
  cmdOutputVec3(call, &point);
}
static void triangleListByPoint(CmdCall* call) {
  /* The order on the command line differs from the export's: the list is argument 2 and the point
     follows as 3 to 5, while the export wants the point first. */
  cmdResultInteger(
      call, DgmHorizonTriangleListByPoint(ARG_MODEL(0), ARG_ID(1), vec3At(call, 3), (TListHandle)cmdHandle(call, 2)));
}
static void triangleListByPolygon(CmdCall* call) {
  TCADVec3 points[3];
  /* The list keeps argument 2 here as well, so that the points, whose number varies, can come
     last. Only the first count entries of the array are set, which is why count travels with it. */
  const int count = pointsFrom(call, 3, points);
  cmdResultInteger(
      call, DgmHorizonTriangleListByPolygon(ARG_MODEL(0), ARG_ID(1), points, count, (TListHandle)cmdHandle(call, 2)));
}
static void trianglePoints(CmdCall* call) {
  int64_t h[3] = {0, 0, 0};
  /* Argument 2 is the triangle's id, such as one answered by DgmHorizonTriangleGetByPoint; the
     three ids that come back go out in the export's order. */
  const int result = DgmHorizonTrianglePoints(ARG_MODEL(0), ARG_ID(1), ARG_ID(2), &h[0], &h[1], &h[2]);
  handles(call, result, h);
}
/* model layer files polygon(null) count zeroHeightsInvalid level */
static void horizonFromXyz(CmdCall* call) {
  /* Arguments 3 and 4 only keep their places: neither is read, and the export gets NULL and 0 for
     them. The flag and the level therefore stay at 5 and 6. */
  cmdResultInteger(
      call, DgmHorizonFromXYZ(ARG_MODEL(0), ARG_ID(1), cmdText(call, 2), NULL, 0, ARG_INT(5) != 0, ARG_INT(6)));
}
static void horizonCreate(CmdCall* call) {
  TCADVec3 points[3];
  /* Points start at argument 2 because this call has no list handle. With fewer than three further
     arguments the count is 0, and the export is still called with it. */
  const int count = pointsFrom(call, 2, points);
  cmdResultInteger(call, DgmHorizonCreate(ARG_MODEL(0), ARG_ID(1), points, count, 0));
}
static void contourCreate(CmdCall* call) {
  cmdResultHandle(call, DgmHorizonContourCreate(ARG_MODEL(0), ARG_ID(1), ARG_REAL(2)));
}
static void contourPartsCount(CmdCall* call) {
  cmdResultInteger(call, DgmHorizonContourPartsCount((TContourHandle)cmdHandle(call, 0)));
}
/* The closed flag, then the z of the part's first point. */
static void contourPartPoints(CmdCall* call) {
  TCADVec3 first[1] = {{0, 0, 0}};
  uint8_t closed = 0;
  const TContourHandle contour = (TContourHandle)cmdHandle(call, 0);
  /* First of two calls: with a null buffer the export answers the number of points, which becomes
     the result, and the closed flag. Both are put out before the points are fetched, so the second
     call no longer affects them. */
  const int count = DgmHorizonContourPartPoints(contour, ARG_INT(1), NULL, &closed);
  cmdResultInteger(call, count);
  cmdOutputInteger(call, closed);
  /* Keeps zero, negative and very large counts away from malloc; 999999 still passes, 1000000 does
     not. The count has been answered by then, so a refused part shows its real count together with
     a z of 0. */
  if (count > 0 && count < 1000000) {
    TCADVec3* points = (TCADVec3*)malloc(sizeof(TCADVec3) * (size_t)count);
    if (points) {
      DgmHorizonContourPartPoints(contour, ARG_INT(1), points, &closed);
      /* Copied out before the buffer is freed, since the output below comes after the free.
         Without a buffer, first keeps its zeros. */
      first[0] = points[0];
      free(points);
    }
  }
  cmdOutputReal(call, first[0].z);
}
static void contourFree(CmdCall* call) {
  TContourHandle contour = (TContourHandle)cmdHandle(call, 0);
  /* The export gets the address of the local handle and may change it. Putting the variable out
     afterwards shows what the export left in it; the other bindings that pass a handle's address
     do the same. */
  DgmHorizonContourFree(&contour);
  cmdOutputHandle(call, contour);
}

/* Flow paths, sink calculations and sinks: handles are those the creating
 * calls answered; a point is given as x y z. Point lists answer their count
 * (asked with a null buffer), then the last point. */
#define ARG_HANDLE(i) cmdHandle(call, i)

/* Takes over the buffer from CMD_POINT_LIST and frees it, which is harmless for NULL. For a count
   of 4 the output is points[3]; for a count of 0 there is a result but no point. */
static void pointList(CmdCall* call, int count, TCADVec3* points) {
  cmdResultInteger(call, count);
  if (points && count > 0) cmdOutputVec3(call, &points[count - 1]);
  free(points);
}
/* A macro because the exports differ in their leading parameters; the buffer has to be the last
   one, and at least one argument must come before it. The arguments are expanded in both calls, so
   they must not have side effects. A count below 1, a count of 1000000 or more, or a failed malloc
   all end as result 0 without a point, unlike contourPartPoints, which answers the count as it
   came. */
#define CMD_POINT_LIST(call, EXPORT, ...)                                                    \
  do {                                                                                       \
    const int count_ = EXPORT(__VA_ARGS__, NULL);                                            \
    TCADVec3* points_ = count_ > 0 && count_ < 1000000 ? (TCADVec3*)malloc(sizeof(TCADVec3) * (size_t)count_) : NULL; \
    if (points_) EXPORT(__VA_ARGS__, points_);                                               \
    pointList(call, points_ ? count_ : 0, points_);                                          \
  } while (0)

static void flowPathCreate(CmdCall* call) {
  /* The start point needs a variable of its own because the export takes its address. */
  const TCADVec3 start = vec3At(call, 2);
  cmdResultHandle(call, FlowPathCreate(ARG_MODEL(0), ARG_ID(1), &start));
}
static void flowPathDestroy(CmdCall* call) {
  TFlowPathHandle path = ARG_HANDLE(0);
  FlowPathDestroy(&path);
  cmdOutputHandle(call, path);
}
static void flowPathPoints(CmdCall* call) { CMD_POINT_LIST(call, FlowPathPoints, ARG_HANDLE(0)); }
static void flowPathValid(CmdCall* call) { cmdResultInteger(call, FlowPathValid(ARG_HANDLE(0))); }
static void flowPathGetLength(CmdCall* call) { cmdResultReal(call, FlowPathGetLength(ARG_HANDLE(0))); }
static void sinkCalculationCreate(CmdCall* call) {
  cmdResultHandle(call, SinkCalculationCreate(ARG_MODEL(0), ARG_ID(1)));
}
static void sinkCalculationDestroy(CmdCall* call) {
  TSinkCalculationHandle calculation = ARG_HANDLE(0);
  SinkCalculationDestroy(&calculation);
  cmdOutputHandle(call, calculation);
}
static void sinkCalculationFillMaxVolume(CmdCall* call) {
  cmdResultReal(call, SinkCalculationFillMaxVolume(ARG_HANDLE(0)));
}
/* calculation x y z volume: the result, then the volume left. */
static void sinkCalculationAddVolumeAt(CmdCall* call) {
  const TCADVec3 point = vec3At(call, 1);
  double volume = ARG_REAL(4);
  /* volume is read and written through its address, so it must be put out after this call, not
     before. */
  cmdResultInteger(call, SinkCalculationAddVolumeAt(ARG_HANDLE(0), &point, &volume));
  cmdOutputReal(call, volume);
}
static void sinkCalculationFillMaxVolumeAt(CmdCall* call) {
  const TCADVec3 point = vec3At(call, 1);
  cmdResultReal(call, SinkCalculationFillMaxVolumeAt(ARG_HANDLE(0), &point));
}
static void sinkCalculationRemoveSinkAt(CmdCall* call) {
  const TCADVec3 point = vec3At(call, 1);
  cmdResultInteger(call, SinkCalculationRemoveSinkAt(ARG_HANDLE(0), &point));
}
static void sinkCalculationGetDrainPointsAt(CmdCall* call) {
  const TCADVec3 point = vec3At(call, 1);
  /* point is a local constant, so both calls made by the macro, the one for the count and the one
     for the points, ask about the same place. */
  CMD_POINT_LIST(call, SinkCalculationGetDrainPointsAt, ARG_HANDLE(0), &point);
}
static void sinkCalculationOverflowPoints(CmdCall* call) {
  CMD_POINT_LIST(call, SinkCalculationOverflowPoints, ARG_HANDLE(0));
}
/* Takes the calculation and then the sink, and sets neither a result nor an output. */
static void sinkCalculationCutOffSink(CmdCall* call) { SinkCalculationCutOffSink(ARG_HANDLE(0), ARG_HANDLE(1)); }
static void sinkCalculationRemoveSink(CmdCall* call) {
  /* The sink is argument 1, after its calculation. It is copied into a variable because the export
     wants its address, and the variable is put out as the export left it. */
  TSinkHandle sink = ARG_HANDLE(1);
  cmdResultInteger(call, SinkCalculationRemoveSink(ARG_HANDLE(0), &sink));
  cmdOutputHandle(call, sink);
}
static void sinkCalculationGetVolume(CmdCall* call) { cmdResultReal(call, SinkCalculationGetVolume(ARG_HANDLE(0))); }
static void sinkCalculationGetArea(CmdCall* call) { cmdResultReal(call, SinkCalculationGetArea(ARG_HANDLE(0))); }
static void sinkCalculationFindSinkAt(CmdCall* call) {
  const TCADVec3 point = vec3At(call, 1);
  /* The handle answered here, like the one from SinkCalculationSink, is what the Sink calls below
     and SinkCalculationRemoveSink take as their sink. */
  cmdResultHandle(call, SinkCalculationFindSinkAt(ARG_HANDLE(0), &point));
}
static void sinkCalculationSinkCount(CmdCall* call) {
  cmdResultInteger(call, SinkCalculationSinkCount(ARG_HANDLE(0)));
}
static void sinkCalculationSink(CmdCall* call) {
  /* The index goes to the export unchecked; SinkCalculationSinkCount tells how many sinks there
     are. */
  cmdResultHandle(call, SinkCalculationSink(ARG_HANDLE(0), ARG_INT(1)));
}
static void sinkGetVolume(CmdCall* call) { cmdResultReal(call, SinkGetVolume(ARG_HANDLE(0))); }
static void sinkGetArea(CmdCall* call) { cmdResultReal(call, SinkGetArea(ARG_HANDLE(0))); }
static void sinkGetDepth(CmdCall* call) { cmdResultReal(call, SinkGetDepth(ARG_HANDLE(0))); }
static void sinkOuterLevelPolygonPoints(CmdCall* call) {
  CMD_POINT_LIST(call, SinkOuterLevelPolygonPoints, ARG_HANDLE(0));
}
static void sinkInnerLevelPolygonCount(CmdCall* call) {
  cmdResultInteger(call, SinkInnerLevelPolygonCount(ARG_HANDLE(0)));
}
static void sinkInnerLevelPolygonPoints(CmdCall* call) {
  /* Argument 1 chooses the polygon and is passed on in both calls of the macro;
     SinkInnerLevelPolygonCount tells how many there are. */
  CMD_POINT_LIST(call, SinkInnerLevelPolygonPoints, ARG_HANDLE(0), ARG_INT(1));
}

/* Pairs each export's name with its binding. The row of two NULLs marks the end, since the table
   carries no count, so new rows belong before it. The functions are static and reach other files
   only through this table. */
const CmdBinding cmdTerrainBindings[] = {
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
