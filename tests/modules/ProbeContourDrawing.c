/* The probe's drawing of a contour, as a module draws the contours it
 * computed: every part of the level as a polyline of straight segments
 * through the part's points, closed where the part is, on the given layer.
 * The drawing's polygon type decides the kind: in plan (type 0, the
 * default) or as a 3D polyline through the points at their height. */
#include <stdlib.h>
#include <string.h>

#include "modules/ProbeBindings.h"

/* model, contour, layer (null: the current one); the number of parts drawn,
 * then the level of the first part. */
static void contourDraw(ProbeCall* call) {
  const ModelHandle model = (ModelHandle)probeHandle(call, 0);
  const TContourHandle contour = (TContourHandle)probeHandle(call, 1);
  TObjectParams params;
  memset(&params, 0, sizeof params);
  ObjectCurrentGetValues(model, &params);
  if (probeHandle(call, 2)) params.Layer = (TLayerHandle)probeHandle(call, 2);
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
  probeResultInteger(call, drawn);
  probeOutputReal(call, level);
}

const ProbeBinding probeContourDrawingBindings[] = {
    {"DgmHorizonContourDraw", contourDraw},
    {NULL, NULL},
};
