/* The probe's bindings of the drawing's window, state, walk and selection
 * exports. ModelIterate answers the walk's result and, as output, the number
 * of elements it was called for; FlashObject <model> <count> <zoom> flashes
 * the first count of those elements. SelectionPickSection <model> <mode>
 * <x,y> <x,y> ... picks with the polygon of the points into a list of its
 * own and answers the number picked. */
#include <stdio.h>
#include <string.h>

#include "modules/ProbeBindings.h"

/* Expands to code that uses a variable named call, so it works only inside functions whose
   ProbeCall parameter has that name. */
#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))

enum { PROBE_MAX_VISITED = 64 };

/* The elements the last ModelIterate visited, the first PROBE_MAX_VISITED. */
static TObjectHandle visited[PROBE_MAX_VISITED];
/* Counts every element of the last walk, also those beyond the array, so it can exceed
   PROBE_MAX_VISITED and must be clamped before it is used as a length of visited. */
static int visitedCount;

/* Returns true for each element and leaves stopping to the walk itself. In a walk over 70
   elements, 64 handles are stored and visitedCount ends at 70. */
static bool probeVisit(ModelHandle model, TObjectHandle object, TCADObjectKind kind, void* user) {
  (void)model;
  (void)kind;
  (void)user;
  if (visitedCount < PROBE_MAX_VISITED) visited[visitedCount] = object;
  ++visitedCount;
  return true;
}

static void modelIterate(ProbeCall* call) {
  /* The count is kept between probe calls, so without this reset a second walk would append to the
     first one's handles and report the sum of both. */
  visitedCount = 0;
  probeResultInteger(call, ModelIterate(ARG_MODEL(0), probeVisit, NULL));
  probeOutputInteger(call, visitedCount);
}
static void flashObject(ProbeCall* call) {
  int count = (int)probeInteger(call, 1);
  /* Two limits apply: the number visited and the room in the array. After a walk over 70 elements,
     a requested 100 becomes 70 here and 64 on the next line. */
  if (count > visitedCount) count = visitedCount;
  if (count > PROBE_MAX_VISITED) count = PROBE_MAX_VISITED;
  FlashObject(ARG_MODEL(0), visited, count, probeInteger(call, 2) != 0);
}
static void modelObjCount(ProbeCall* call) { probeResultInteger(call, ModelObjCount(ARG_MODEL(0))); }
static void modelWind(ProbeCall* call) {
  double w[9];
  /* Zeroed first, so that a value the export leaves unwritten prints as 0 rather than as stack
     contents. */
  memset(w, 0, sizeof w);
  ModelWind(ARG_MODEL(0), &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8]);
  for (int i = 0; i < 9; ++i) probeOutputReal(call, w[i]);
}
static void modelSetWind(ProbeCall* call) {
  ModelSetWind(ARG_MODEL(0), probeReal(call, 1), probeReal(call, 2), probeReal(call, 3), probeReal(call, 4),
               probeReal(call, 5), probeReal(call, 6), probeReal(call, 7), probeReal(call, 8), probeReal(call, 9));
}
static void modelCalcBounds(ProbeCall* call) {
  TCADVec3 low = {0, 0, 0}, high = {0, 0, 0};
  probeResultInteger(call, ModelCalcBounds(ARG_MODEL(0), &low, &high));
  probeOutputVec3(call, &low);
  probeOutputVec3(call, &high);
}
static void modelGetName(ProbeCall* call) { PROBE_SIZED_TEXT(call, ModelGetName, ARG_MODEL(0)); }
static void modelSetSaveLocked(ProbeCall* call) {
  probeResultInteger(call, ModelSetSaveLocked(ARG_MODEL(0), probeInteger(call, 1) != 0));
}
/* This call and those down to modelDBCheck set neither a result nor an output. */
static void modelLockRead(ProbeCall* call) { ModelLockRead(ARG_MODEL(0)); }
static void modelUnLockRead(ProbeCall* call) { ModelUnLockRead(ARG_MODEL(0)); }
static void modelClose(ProbeCall* call) { ModelClose(ARG_MODEL(0)); }
static void modelPostClose(ProbeCall* call) { ModelPostClose(ARG_MODEL(0)); }
static void modelSetDrawOrder(ProbeCall* call) { ModelSetDrawOrder(ARG_MODEL(0)); }
static void modelDBCheck(ProbeCall* call) { ModelDBCheck(ARG_MODEL(0)); }
static void selectionListGet(ProbeCall* call) { probeResultInteger(call, SelectionListGet(ARG_MODEL(0), NULL)); }
static void selectionPickSection(ProbeCall* call) {
  TCADVec3 points[PROBE_MAX_ARGUMENTS];
  int count = 0;
  for (int i = 2; i < call->count; ++i) {
    const char* text = probeText(call, i);
    TCADVec3 point = {0, 0, 0};
    /* A word that does not yield two numbers is skipped, so count can be smaller than the number
       of words: "0,0" "10,0" "bad" "10,10" makes a polygon of three points. z stays 0. */
    if (text && sscanf(text, "%lf,%lf", &point.x, &point.y) == 2) points[count++] = point;
  }
  /* The list belongs to this call: it only receives the picked elements and is freed below, once
     the number has been reported. */
  TListHandle list = ListCreate(8);
  probeResultInteger(call, SelectionPickSection(ARG_MODEL(0), points, count, (uint8_t)probeInteger(call, 1), list, 0,
                                                NULL, 0, false));
  ListFree(&list);
}

/* The pair of nulls marks the end of the table, so new bindings go above it. */
const ProbeBinding probeDrawingBindings[] = {
    {"ModelIterate", modelIterate},
    {"FlashObject", flashObject},
    {"ModelObjCount", modelObjCount},
    {"ModelWind", modelWind},
    {"ModelSetWind", modelSetWind},
    {"ModelCalcBounds", modelCalcBounds},
    {"ModelGetName", modelGetName},
    {"ModelSetSaveLocked", modelSetSaveLocked},
    {"ModelLockRead", modelLockRead},
    {"ModelUnLockRead", modelUnLockRead},
    {"ModelClose", modelClose},
    {"ModelPostClose", modelPostClose},
    {"ModelSetDrawOrder", modelSetDrawOrder},
    {"ModelDBCheck", modelDBCheck},
    {"SelectionListGet", selectionListGet},
    {"SelectionPickSection", selectionPickSection},
    {NULL, NULL},
};
