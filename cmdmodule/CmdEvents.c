/* The command-line module's bindings of the input-event exports: the modes, the filters, the
 * prompt options (status-block fields) beyond CmdServices.c and the objects
 * under a point. */
#include <stdio.h>

#include "cmdmodule/CmdBindings.h"

/* Arguments are read by position from the CmdCall. The macro body names call directly, so it works
   only in a function whose parameter has that name. In this file position 0 holds the model. */
#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))
/* The cast narrows the number to int, the form in which field ids and object kinds are passed on
   below. */
#define ARG_ID(i) ((int)cmdInteger(call, i))

static void eventEnablePointEvents(CmdCall* call) { EventEnablePointEvents(ARG_MODEL(0)); }
static void eventEnableSelectionEvents(CmdCall* call) { EventEnableSelectionEvents(ARG_MODEL(0)); }

static void filterEventClear(CmdCall* call) { FilterEventClear(ARG_MODEL(0)); }
/* Position 1 holds a class handle here, whereas the object-kind filters below take a plain number
   in the same place. */
static void filterEventAddUsrClass(CmdCall* call) {
  FilterEventAddUsrClass(ARG_MODEL(0), (TUsrClassHandle)cmdHandle(call, 1));
}
static void filterEventDelUsrClass(CmdCall* call) {
  FilterEventDelUsrClass(ARG_MODEL(0), (TUsrClassHandle)cmdHandle(call, 1));
}
static void filterEventClrUsrClasses(CmdCall* call) { FilterEventClrUsrClasses(ARG_MODEL(0)); }
static void filterEventAddObjKind(CmdCall* call) { FilterEventAddObjKind(ARG_MODEL(0), ARG_ID(1)); }
static void filterEventDelObjKind(CmdCall* call) { FilterEventDelObjKind(ARG_MODEL(0), ARG_ID(1)); }
static void filterEventClrObjKinds(CmdCall* call) { FilterEventClrObjKinds(ARG_MODEL(0)); }

static void statusBlockDelField(CmdCall* call) {
  cmdResultInteger(call, StatusBlockDelField(ARG_MODEL(0), ARG_ID(1)));
}
/* The new value is read as a real from position 2. The export's answer becomes the script's
   result, so a script can test it. */
static void statusBlockSetValue(CmdCall* call) {
  cmdResultInteger(call, StatusBlockSetValue(ARG_MODEL(0), ARG_ID(1), cmdReal(call, 2)));
}
/* The two bounds are passed on in the order given, position 2 before position 3, with no
   comparison here. Unlike statusBlockSetValue, this binding sets no result. */
static void statusBlockSetMinMaxValue(CmdCall* call) {
  StatusBlockSetMinMaxValue(ARG_MODEL(0), ARG_ID(1), cmdReal(call, 2), cmdReal(call, 3));
}
static void statusBlockLockField(CmdCall* call) {
  cmdResultInteger(call, StatusBlockLockField(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockUnLockField(CmdCall* call) {
  cmdResultInteger(call, StatusBlockUnLockField(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockFieldLocked(CmdCall* call) {
  cmdResultInteger(call, StatusBlockFieldLocked(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockDisableField(CmdCall* call) {
  cmdResultInteger(call, StatusBlockDisableField(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockEnableField(CmdCall* call) {
  cmdResultInteger(call, StatusBlockEnableField(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockFieldVisible(CmdCall* call) {
  cmdResultInteger(call, StatusBlockFieldVisible(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockHideField(CmdCall* call) {
  cmdResultInteger(call, StatusBlockHideField(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockShowField(CmdCall* call) {
  cmdResultInteger(call, StatusBlockShowField(ARG_MODEL(0), ARG_ID(1)));
}

/* The count, then each object's handle. */
static void selectionSnapObjects(CmdCall* call) {
  /* The three coordinates take positions 1 to 3, after the model. */
  const TCADVec3 point = {cmdReal(call, 1), cmdReal(call, 2), cmdReal(call, 3)};
  TObjectHandle objects[16];
  /* snapped and snap are there for the export to write to. snap starts as a copy of point, so it
     holds a defined position even if the call leaves it alone. */
  bool snapped = false;
  TCADVec3 snap = point;
  const int count = SelectionSnapObjects(ARG_MODEL(0), &point, &snapped, objects, &snap);
  cmdResultInteger(call, count);
  /* The result carries the full count, but the loop stops at the array's 16 places. A count of 20
     would be answered as 20 with 16 handles after it, and a count of zero or less gives no
     handles. */
  for (int i = 0; i < count && i < 16; ++i) cmdOutputHandle(call, objects[i]);
}

/* Each row ties an export's name to the function above that unpacks its arguments. The row of
   nulls closes the table, so new rows go before it. */
const CmdBinding cmdEventBindings[] = {
    {"EventEnablePointEvents", eventEnablePointEvents},
    {"EventEnableSelectionEvents", eventEnableSelectionEvents},
    {"FilterEventClear", filterEventClear},
    {"FilterEventAddUsrClass", filterEventAddUsrClass},
    {"FilterEventDelUsrClass", filterEventDelUsrClass},
    {"FilterEventClrUsrClasses", filterEventClrUsrClasses},
    {"FilterEventAddObjKind", filterEventAddObjKind},
    {"FilterEventDelObjKind", filterEventDelObjKind},
    {"FilterEventClrObjKinds", filterEventClrObjKinds},
    {"StatusBlockDelField", statusBlockDelField},
    {"StatusBlockSetValue", statusBlockSetValue},
    {"StatusBlockSetMinMaxValue", statusBlockSetMinMaxValue},
    {"StatusBlockLockField", statusBlockLockField},
    {"StatusBlockUnLockField", statusBlockUnLockField},
    {"StatusBlockFieldLocked", statusBlockFieldLocked},
    {"StatusBlockDisableField", statusBlockDisableField},
    {"StatusBlockEnableField", statusBlockEnableField},
    {"StatusBlockFieldVisible", statusBlockFieldVisible},
    {"StatusBlockHideField", statusBlockHideField},
    {"StatusBlockShowField", statusBlockShowField},
    {"SelectionSnapObjects", selectionSnapObjects},
    {NULL, NULL},
};
