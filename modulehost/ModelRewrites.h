// Two drawing-wide rewrites: line weights scaled by a factor, and the host's
// draw order sorted by the ranks (order values) the kernel keeps per element.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}  // namespace acad

// Every layer's weight and that of every model-space entity, unless by layer
// or by block, times the factor, snapped to the nearest standard weight; the
// default weight stands for "LWDEFAULT". Prints the two counts.
void _ModelLwScale(acad::AcDbDatabase* database, double factor);

// Model space in rank order; a drawing that changed is regenerated.
void _ModelSetDrawOrder(acad::AcApDocument* document, bool report);
// The same for the entities crossing the polygon; takes the points over and
// leaves the array empty.
void _ModelSetDrawOrderArea(acad::AcApDocument* document, acad::AcGePoint3dArray& polygon, bool report);
// The entities crossing the polygon in selection order; the count.
int _SelectObjectsInArea(acad::AcApDocument* document, const acad::AcGePoint3dArray& polygon,
                         acad::AcDbObjectIdArray& ids);
// Places the elements in rank order; the number of elements whose place in
// the draw order changed. Nothing is applied when every one is in place.
int _SetDrawOrderForIds(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids);
