/* The command-line module's drawing of a contour and of a flow path, as a
 * module draws what it computed: every part of the level as a polyline of
 * straight segments through the part's points, closed where the part is, the
 * flow path as one open polyline through its points, on the given layer.
 * The drawing's polygon type decides the kind: in plan (type 0, the
 * default) or as a 3D polyline through the points at their height. */
#include <stdlib.h>
#include <string.h>

#include "cmdmodule/CmdBindings.h"

/* The drawing's current values, on the layer when one is given. */
static TObjectParams paramsOnLayer(ModelHandle model, TLayerHandle layer) {
  TObjectParams params;
  memset(&params, 0, sizeof params);
  ObjectCurrentGetValues(model, &params);
  if (layer) params.Layer = layer;
  return params;
}

/* model, contour, layer (null: the current one); the number of parts drawn,
 * then the level of the first part. */
static void contourDraw(CmdCall* call) {
  const ModelHandle model = (ModelHandle)cmdHandle(call, 0);
  const TContourHandle contour = (TContourHandle)cmdHandle(call, 1);
  const TObjectParams params = paramsOnLayer(model, (TLayerHandle)cmdHandle(call, 2));
  const int parts = DgmHorizonContourPartsCount(contour);
  int drawn = 0;
  double level = 0;
  for (int part = 0; part < parts; ++part) {
    uint8_t closed = 0;
    const int count = DgmHorizonContourPartPoints(contour, part, NULL, &closed);
    if (count < 2 || count > 1000000) continue;
    TCADVec3* points = (TCADVec3*)malloc(sizeof(TCADVec3) * (size_t)count);
    if (!points) continue;
    DgmHorizonContourPartPoints(contour, part, points, &closed);
    if (drawn == 0) level = points[0].z;
    drawn += ObjectStoPolygon(model, 1, points, count, closed != 0, &params) != NULL;
    free(points);
  }
  cmdResultInteger(call, drawn);
  cmdOutputReal(call, level);
}

/* model, flow path, layer (null: the current one); the polyline, null for a
 * path of fewer than two points. */
static void flowPathDraw(CmdCall* call) {
  const ModelHandle model = (ModelHandle)cmdHandle(call, 0);
  const TFlowPathHandle path = (TFlowPathHandle)cmdHandle(call, 1);
  const TObjectParams params = paramsOnLayer(model, (TLayerHandle)cmdHandle(call, 2));
  const int count = FlowPathPoints(path, NULL);
  TObjectHandle drawn = NULL;
  TCADVec3* points = count >= 2 && count <= 1000000 ? (TCADVec3*)malloc(sizeof(TCADVec3) * (size_t)count) : NULL;
  if (points && FlowPathPoints(path, points) == count) drawn = ObjectStoPolygon(model, 1, points, count, false, &params);
  free(points);
  cmdResultHandle(call, drawn);
}

const CmdBinding cmdContourDrawingBindings[] = {
    {"DgmHorizonContourDraw", contourDraw},
    {"FlowPathDraw", flowPathDraw},
    {NULL, NULL},
};
