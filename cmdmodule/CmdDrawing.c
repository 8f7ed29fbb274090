/* The command-line module's bindings of the drawing's window, state, walk and selection
 * exports. ModelIterate answers the walk's result and, as output, the number
 * of elements it was called for; FlashObject <model> <count> <zoom> flashes
 * the first count of those elements. SelectionPickSection <model> <mode>
 * <x,y> <x,y> ... picks with the polygon of the points into a list of its
 * own and answers the number picked. */
#include <stdio.h>
#include <string.h>

#include "cmdmodule/CmdBindings.h"

/* Expands to code that uses a variable named call, so it works only inside a function whose
   CmdCall parameter has that name. */
#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))

/* Limits the handles kept, not the length of the walk. */
enum { CMD_MAX_VISITED = 64 };

/* The elements the last ModelIterate visited, the first CMD_MAX_VISITED. */
static TObjectHandle visited[CMD_MAX_VISITED];
/* Counts past the array's end: after a walk of 100 elements it is 100 while 64 handles are kept,
   so readers of visited must limit their index by both numbers. */
static int visitedCount;

/* Stores handles in the order of the walk and answers true for each element, whether it was kept
   or not. */
static bool cmdVisit(ModelHandle model, TObjectHandle object, TCADObjectKind kind, void* user) {
  (void)model;
  (void)kind;
  (void)user;
  if (visitedCount < CMD_MAX_VISITED) visited[visitedCount] = object;
  ++visitedCount;
  return true;
}

static void modelIterate(CmdCall* call) {
  /* The callback only adds, so without this reset a second walk would append to the handles and
     the number of the first. */
  visitedCount = 0;
  cmdResultInteger(call, ModelIterate(ARG_MODEL(0), cmdVisit, NULL));
  cmdOutputInteger(call, visitedCount);
}
/* Works on what the last ModelIterate left behind; before the first walk visitedCount is 0, so a
   positive count becomes 0. */
static void flashObject(CmdCall* call) {
  int count = (int)cmdInteger(call, 1);
  if (count > visitedCount) count = visitedCount;
  /* The second limit is needed because visitedCount may exceed the array: asked for 80 after a
     walk of 100, the first test keeps 80 and this one makes it 64. */
  if (count > CMD_MAX_VISITED) count = CMD_MAX_VISITED;
  FlashObject(ARG_MODEL(0), visited, count, cmdInteger(call, 2) != 0);
}
static void modelObjCount(CmdCall* call) { cmdResultInteger(call, ModelObjCount(ARG_MODEL(0))); }
static void modelWind(CmdCall* call) {
  double w[9];
  /* A value that the call leaves unwritten prints as 0. */
  memset(w, 0, sizeof w);
  ModelWind(ARG_MODEL(0), &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8]);
  for (int i = 0; i < 9; ++i) cmdOutputReal(call, w[i]);
}
static void modelSetWind(CmdCall* call) {
  ModelSetWind(ARG_MODEL(0), cmdReal(call, 1), cmdReal(call, 2), cmdReal(call, 3), cmdReal(call, 4),
               cmdReal(call, 5), cmdReal(call, 6), cmdReal(call, 7), cmdReal(call, 8), cmdReal(call, 9));
}
static void modelCalcBounds(CmdCall* call) {
  TCADVec3 low = {0, 0, 0}, high = {0, 0, 0};
  cmdResultInteger(call, ModelCalcBounds(ARG_MODEL(0), &low, &high));
  cmdOutputVec3(call, &low);
  cmdOutputVec3(call, &high);
}
static void modelGetName(CmdCall* call) { CMD_SIZED_TEXT(call, ModelGetName, ARG_MODEL(0)); }
static void modelSetSaveLocked(CmdCall* call) {
  cmdResultInteger(call, ModelSetSaveLocked(ARG_MODEL(0), cmdInteger(call, 1) != 0));
}
static void modelLockRead(CmdCall* call) { ModelLockRead(ARG_MODEL(0)); }
static void modelUnLockRead(CmdCall* call) { ModelUnLockRead(ARG_MODEL(0)); }
static void modelClose(CmdCall* call) { ModelClose(ARG_MODEL(0)); }
static void modelPostClose(CmdCall* call) { ModelPostClose(ARG_MODEL(0)); }
static void modelSetDrawOrder(CmdCall* call) { ModelSetDrawOrder(ARG_MODEL(0)); }
static void modelDBCheck(CmdCall* call) { ModelDBCheck(ARG_MODEL(0)); }
/* With NULL for the list, only the returned number is reported. */
static void selectionListGet(CmdCall* call) { cmdResultInteger(call, SelectionListGet(ARG_MODEL(0), NULL)); }
static void selectionPickSection(CmdCall* call) {
  TCADVec3 points[CMD_MAX_ARGUMENTS];
  int count = 0;
  for (int i = 2; i < call->count; ++i) {
    const char* text = cmdText(call, i);
    TCADVec3 point = {0, 0, 0};
    /* A word that does not give two numbers is skipped, so count can be less than the number of
       words: "3.5,7" becomes (3.5,7,0), "3.5" is dropped. */
    if (text && sscanf(text, "%lf,%lf", &point.x, &point.y) == 2) points[count++] = point;
  }
  /* The list belongs to this call; the number picked is taken before it is freed. */
  TListHandle list = ListCreate(8);
  cmdResultInteger(call, SelectionPickSection(ARG_MODEL(0), points, count, (uint8_t)cmdInteger(call, 1), list, 0,
                                                NULL, 0, false));
  ListFree(&list);
}

/* The pair of NULLs ends the table, so new entries go before it. */
const CmdBinding cmdDrawingBindings[] = {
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
