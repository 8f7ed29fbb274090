/* The probe's bindings of the input-event exports: the modes, the filters, the
 * prompt options (status-block fields) beyond ProbeServices.c and the objects
 * under a point. */
#include <stdio.h>

#include "modules/ProbeBindings.h"

/* Both argument macros expand to code that uses a variable named call, so they work only in
   functions whose ProbeCall parameter has that name. The index counts the script's arguments from
   0, and in this file argument 0 is the model. */
#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))
/* Used for field ids and object kinds alike. The cast narrows the script's integer to int, the
   type these exports are called with. */
#define ARG_ID(i) ((int)probeInteger(call, i))

/* The two mode switches record neither a result nor an output, so a script can only see their
   effect through later calls. */
static void eventEnablePointEvents(ProbeCall* call) { EventEnablePointEvents(ARG_MODEL(0)); }
static void eventEnableSelectionEvents(ProbeCall* call) { EventEnableSelectionEvents(ARG_MODEL(0)); }

static void filterEventClear(ProbeCall* call) { FilterEventClear(ARG_MODEL(0)); }
/* The class is passed as a handle and cast to TUsrClassHandle, unlike the object kinds below,
   which are plain integers. Add and delete read the same two arguments, so a script can undo an
   add by repeating its arguments with the delete call. */
static void filterEventAddUsrClass(ProbeCall* call) {
  FilterEventAddUsrClass(ARG_MODEL(0), (TUsrClassHandle)probeHandle(call, 1));
}
static void filterEventDelUsrClass(ProbeCall* call) {
  FilterEventDelUsrClass(ARG_MODEL(0), (TUsrClassHandle)probeHandle(call, 1));
}
static void filterEventClrUsrClasses(ProbeCall* call) { FilterEventClrUsrClasses(ARG_MODEL(0)); }
/* Kind filters take the kind as an integer in argument 1. Like the class filters they report
   nothing back to the script. */
static void filterEventAddObjKind(ProbeCall* call) { FilterEventAddObjKind(ARG_MODEL(0), ARG_ID(1)); }
static void filterEventDelObjKind(ProbeCall* call) { FilterEventDelObjKind(ARG_MODEL(0), ARG_ID(1)); }
static void filterEventClrObjKinds(ProbeCall* call) { FilterEventClrObjKinds(ARG_MODEL(0)); }

/* The status-block bindings share one shape: model in argument 0, field id in argument 1, and the
   export's answer recorded as an integer result. The minimum and maximum setter is the exception,
   as it records no result. */
static void statusBlockDelField(ProbeCall* call) {
  probeResultInteger(call, StatusBlockDelField(ARG_MODEL(0), ARG_ID(1)));
}
/* The new value is read as a real from argument 2, so whole numbers and fractions take the same
   path. */
static void statusBlockSetValue(ProbeCall* call) {
  probeResultInteger(call, StatusBlockSetValue(ARG_MODEL(0), ARG_ID(1), probeReal(call, 2)));
}
/* Minimum comes before maximum, in arguments 2 and 3. The pair is passed on as given, without
   checking or swapping it here. */
static void statusBlockSetMinMaxValue(ProbeCall* call) {
  StatusBlockSetMinMaxValue(ARG_MODEL(0), ARG_ID(1), probeReal(call, 2), probeReal(call, 3));
}
static void statusBlockLockField(ProbeCall* call) {
  probeResultInteger(call, StatusBlockLockField(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockUnLockField(ProbeCall* call) {
  probeResultInteger(call, StatusBlockUnLockField(ARG_MODEL(0), ARG_ID(1)));
}
/* A pure query, as is the visible query below. The lock, disable and hide calls with their
   counterparts change the field, and their integer is the answer to that change and not the
   field's state. */
static void statusBlockFieldLocked(ProbeCall* call) {
  probeResultInteger(call, StatusBlockFieldLocked(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockDisableField(ProbeCall* call) {
  probeResultInteger(call, StatusBlockDisableField(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockEnableField(ProbeCall* call) {
  probeResultInteger(call, StatusBlockEnableField(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockFieldVisible(ProbeCall* call) {
  probeResultInteger(call, StatusBlockFieldVisible(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockHideField(ProbeCall* call) {
  probeResultInteger(call, StatusBlockHideField(ARG_MODEL(0), ARG_ID(1)));
}
static void statusBlockShowField(ProbeCall* call) {
  probeResultInteger(call, StatusBlockShowField(ARG_MODEL(0), ARG_ID(1)));
}

/* The count, then each object's handle. */
static void selectionSnapObjects(ProbeCall* call) {
  /* The point takes the three reals after the model, so a script writes model, x, y, z. */
  const TCADVec3 point = {probeReal(call, 1), probeReal(call, 2), probeReal(call, 3)};
  TObjectHandle objects[16];
  /* The flag and the snapped point exist because the export is given addresses for them. They
     start as false and as the input point, and neither is passed on to the script. */
  bool snapped = false;
  TCADVec3 snap = point;
  const int count = SelectionSnapObjects(ARG_MODEL(0), &point, &snapped, objects, &snap);
  probeResultInteger(call, count);
  /* The result above is the full count, while the handles stop at the size of the array. With a
     count of 20 the script sees 20 followed by 16 handles, and with zero or a negative count it
     sees no handle. The bound must change together with the array size, or the loop reads past its
     end. */
  for (int i = 0; i < count && i < 16; ++i) probeOutputHandle(call, objects[i]);
}

/* Each entry pairs the name of an export with its binding. A binding added above also needs an
   entry here, because the functions are static and this table is the only way to reach them. The
   closing pair of nulls marks the end for a reader that has no length, so new entries go before
   it. */
const ProbeBinding probeEventBindings[] = {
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
