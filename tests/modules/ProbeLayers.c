/* The probe's bindings of the line-style definition lists, the line styles,
 * the layers, the layer tables, filters and states. Points of definition
 * lists are given as x y pairs; the reserved arguments are passed as null.
 * Line-style and layer handles are passed as the scripts name them. */
#include <stdio.h>
#include <string.h>

#include "modules/ProbeBindings.h"

/* The macros hide the casts from script arguments to the types of the exports. They expand to code
   that uses the enclosing function's call parameter, so the parameter's name must not change. */
#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))
#define ARG_LIST(i) ((TLineStyleDefList)probeHandle(call, i))
#define ARG_REAL(i) probeReal(call, i)
#define ARG_INT(i) ((int)probeInteger(call, i))
/* Turns any non-zero integer into true, negative ones included, so a script may write 1 or any
   other non-zero number for a set flag. */
#define ARG_BOOL(i) (probeInteger(call, i) != 0)

/* Reads two neighbouring arguments as one point. A point at index 1 uses arguments 1 and 2, so
   whatever follows it starts at index 3, which explains the indices in the add functions below. */
static TCADVec2 vec2(const ProbeCall* call, int i) {
  TCADVec2 v = {probeReal(call, i), probeReal(call, i + 1)};
  return v;
}

/* --- Definition lists --- */

static void defListCreate(ProbeCall* call) { probeResultHandle(call, LineStyleDefListCreate()); }
/* Frees the list through the address of a local copy and outputs the copy afterwards, so the
   script sees whether the export reset the handle. */
static void defListFree(ProbeCall* call) {
  TLineStyleDefList list = ARG_LIST(0);
  LineStyleDefListFree(&list);
  probeOutputHandle(call, list);
}
static void defListClear(ProbeCall* call) { LineStyleDefListClear(ARG_LIST(0)); }
/* Removes by the integer index in argument 1 and reports nothing. The count below is the way to
   see whether an entry went. */
static void defListDelete(ProbeCall* call) { LineStyleDefListDelete(ARG_LIST(0), ARG_INT(1)); }
static void defListCount(ProbeCall* call) { probeResultInteger(call, LineStyleDefListCount(ARG_LIST(0))); }
static void defListAddLine(ProbeCall* call) {
  /* Start comes from arguments 1 and 2, end from 3 and 4. For a list L, the arguments L 0 0 5 0
     describe a line from (0, 0) to (5, 0). */
  const TCADVec2 start = vec2(call, 1), end = vec2(call, 3);
  /* The five nulls are the reserved arguments, and the same five stand between the list and the
     point in the other add calls that take a point. */
  probeResultInteger(call, LineStyleDefListAddLine(ARG_LIST(0), NULL, NULL, NULL, NULL, NULL, &start, &end));
}
static void defListAddPoint(ProbeCall* call) {
  const TCADVec2 point = vec2(call, 1);
  probeResultInteger(call, LineStyleDefListAddPoint(ARG_LIST(0), NULL, NULL, NULL, NULL, NULL, &point));
}
/* Three reals follow the point, at indices 3 to 5. They are passed on in script order without any
   conversion, so their units are those of the export. */
static void defListAddArc(ProbeCall* call) {
  const TCADVec2 point = vec2(call, 1);
  probeResultInteger(call, LineStyleDefListAddArc(ARG_LIST(0), NULL, NULL, NULL, NULL, NULL, &point, ARG_REAL(3),
                                                  ARG_REAL(4), ARG_REAL(5)));
}
/* Like the arc, but with five reals after the point, at indices 3 to 7. The matching getter
   likewise supplies room for one point and five reals. */
static void defListAddEllipse(ProbeCall* call) {
  const TCADVec2 point = vec2(call, 1);
  probeResultInteger(call, LineStyleDefListAddEllipse(ARG_LIST(0), NULL, NULL, NULL, NULL, NULL, &point, ARG_REAL(3),
                                                      ARG_REAL(4), ARG_REAL(5), ARG_REAL(6), ARG_REAL(7)));
}
/* After the point come two reals and then the symbol, which is a handle and so is read with
   probeHandle and not as a number. */
static void defListAddSymbol(ProbeCall* call) {
  const TCADVec2 point = vec2(call, 1);
  probeResultInteger(call, LineStyleDefListAddSymbol(ARG_LIST(0), NULL, NULL, NULL, NULL, NULL, &point, ARG_REAL(3),
                                                     ARG_REAL(4), probeHandle(call, 5)));
}
static void defListAddText(ProbeCall* call) {
  /* list, x, y, text, rotation, scale, text style */
  const TCADVec2 position = vec2(call, 1);
  /* The script's seven arguments are spread over a longer parameter list. The nulls between the
     scale and the text style fill parameters that a script cannot set, so their number has to
     match the export's signature exactly. */
  probeResultInteger(call, LineStyleDefListAddText(ARG_LIST(0), NULL, NULL, NULL, NULL, NULL, &position,
                                                   probeText(call, 3), ARG_REAL(4), ARG_REAL(5), NULL, NULL, NULL,
                                                   NULL, NULL, NULL, probeHandle(call, 6)));
}
/* A polyline is added with the list alone, without any points, and so is the fill polygon. Their
   getters have nothing to hand back either and report just the answer. */
static void defListAddPolyline(ProbeCall* call) { probeResultInteger(call, LineStyleDefListAddPolyline(ARG_LIST(0))); }
static void defListAddFillPolygon(ProbeCall* call) {
  probeResultInteger(call, LineStyleDefListAddFillPolygon(ARG_LIST(0)));
}
/* Argument 0 is passed as a plain handle without the list cast, and the answer is recorded as a
   handle that the other list bindings can take. */
static void defListGet(ProbeCall* call) { probeResultHandle(call, LineStyleDefListGet(probeHandle(call, 0))); }
/* Reports only the export's answer. The local exists to give the export an address to write the
   kind to, and the kind itself is not passed to the script. */
static void defListGetKind(ProbeCall* call) {
  uint8_t kind = 0;
  probeResultInteger(call, LineStyleDefListGetKind(ARG_LIST(0), ARG_INT(1), &kind));
}
static void defListGetLine(ProbeCall* call) {
  /* The points stay uninitialised because nothing here reads them: the script gets the answer
     alone. The point, arc, ellipse and symbol getters do the same. Anyone who wants to output
     these values must first give them a starting value, as the text getter does. */
  TCADVec2 start, end;
  probeResultInteger(call, LineStyleDefListGetLine(ARG_LIST(0), ARG_INT(1), &start, &end));
}
static void defListGetPoint(ProbeCall* call) {
  TCADVec2 point;
  probeResultInteger(call, LineStyleDefListGetPoint(ARG_LIST(0), ARG_INT(1), &point));
}
static void defListGetArc(ProbeCall* call) {
  TCADVec2 point;
  double a, b, c;
  probeResultInteger(call, LineStyleDefListGetArc(ARG_LIST(0), ARG_INT(1), &point, &a, &b, &c));
}
static void defListGetEllipse(ProbeCall* call) {
  TCADVec2 point;
  double a, b, c, d, e;
  probeResultInteger(call, LineStyleDefListGetEllipse(ARG_LIST(0), ARG_INT(1), &point, &a, &b, &c, &d, &e));
}
static void defListGetPolyline(ProbeCall* call) {
  probeResultInteger(call, LineStyleDefListGetPolyline(ARG_LIST(0), ARG_INT(1)));
}
static void defListGetFillPolygon(ProbeCall* call) {
  probeResultInteger(call, LineStyleDefListGetFillPolygon(ARG_LIST(0), ARG_INT(1)));
}
static void defListGetSymbol(ProbeCall* call) {
  TCADVec2 point;
  double a, b;
  /* Room for the symbol's handle, next to the point and the two reals. The set mirrors what the
     add call for symbols takes. */
  void* symbol;
  probeResultInteger(call, LineStyleDefListGetSymbol(ARG_LIST(0), ARG_INT(1), &point, &a, &b, &symbol));
}
static void defListGetSymbolKategorie(ProbeCall* call) {
  /* Null is passed where the export would put its text, so the call tests only the answer given
     without a buffer. The symbol name below is handled the same way. */
  probeResultInteger(call, LineStyleDefListGetSymbolKategorie(ARG_LIST(0), ARG_INT(1), NULL));
}
static void defListGetSymbolName(ProbeCall* call) {
  probeResultInteger(call, LineStyleDefListGetSymbolName(ARG_LIST(0), ARG_INT(1), NULL));
}
/* Shows in few outputs whether the export wrote to its targets. Each target starts with a non-zero
   value, so clearing them becomes visible. */
static void defListGetText(ProbeCall* call) {
  TCADVec2 position = {1, 1};
  double rotation = 1, scale = 1, offsetX = 1, offsetY = 1;
  /* The address of the local point serves only as a non-null starting handle. If it comes out
     null, the export has cleared it. The pointer is not meant to be used as a style. */
  TObjectHandle style = &position;
  bool flags[3] = {true, true, true};
  probeResultInteger(call, LineStyleDefListGetText(ARG_LIST(0), ARG_INT(1), &position, NULL, &rotation, &scale,
                                                   &offsetX, &offsetY, &style, &flags[0], &flags[1], &flags[2]));
  /* Six values are folded into one sum. Untouched targets give 1+1+1+1+1+1 = 6, and fully cleared
     ones give 0. A sum cannot tell which value changed, and opposite values can cancel out. */
  probeOutputReal(call, position.x + position.y + rotation + scale + offsetX + offsetY);
  probeOutputHandle(call, style);
  /* The flags add up as integers: 3 if none was touched, 0 if all were cleared. A 1 or 2 tells how
     many are set but not which. */
  probeOutputInteger(call, flags[0] + flags[1] + flags[2]);
}

/* --- Line styles --- */

static void lineStyleCreate(ProbeCall* call) {
  probeResultHandle(call, LineStyleCreate(ARG_MODEL(0), probeText(call, 1), probeText(call, 2)));
}
/* The two texts are in the same places as in the create call above, so a style can be looked up
   with the arguments that made it. */
static void lineStyleFindByName(ProbeCall* call) {
  /* Starts at -1 so that the output tells whether the export wrote to this argument: -1 means it
     probably did not. */
  int reserved = -1;
  probeResultHandle(call, LineStyleFindByName(ARG_MODEL(0), probeText(call, 1), probeText(call, 2), &reserved));
  probeOutputInteger(call, reserved);
}
static void lineStyleGetName(ProbeCall* call) { PROBE_SIZED_TEXT(call, LineStyleGetName, probeHandle(call, 0)); }
static void lineStyleGetKategorie(ProbeCall* call) {
  PROBE_SIZED_TEXT(call, LineStyleGetKategorie, probeHandle(call, 0));
}
static void lineStyleCount(ProbeCall* call) { probeResultInteger(call, LineStyleCount(ARG_MODEL(0))); }
static void lineStyleGet(ProbeCall* call) { probeResultHandle(call, LineStyleGet(ARG_MODEL(0), ARG_INT(1))); }
/* The style in argument 1 is both the starting value and the place for the choice. The result is
   the export's answer, and the output is the handle afterwards, which equals the input if the
   export did not change it. */
static void lineStyleSelect(ProbeCall* call) {
  TLineStyleHandle lineStyle = probeHandle(call, 1);
  probeResultInteger(call, LineStyleSelect(ARG_MODEL(0), &lineStyle));
  probeOutputHandle(call, lineStyle);
}
/* The ID is passed as a handle and not as an integer. The call below answers an ID the same way,
   so what it gives can be used here directly. */
static void lineStyleByID(ProbeCall* call) {
  probeResultHandle(call, LineStyleByID(ARG_MODEL(0), probeHandle(call, 1)));
}
static void lineStyleGetID(ProbeCall* call) { probeResultHandle(call, LineStyleGetID(probeHandle(call, 0))); }
static void lineStyleImportLibOpt(ProbeCall* call) {
  probeResultInteger(call, LineStyleImportLibOpt(ARG_MODEL(0), probeText(call, 1), ARG_BOOL(2)));
}
/* The script sets the list and the real value in argument 2, while the three trailing flags are
   always passed as false. */
static void lineStyleSetDefList(ProbeCall* call) {
  probeResultInteger(call, LineStyleSetDefList(probeHandle(call, 0), ARG_LIST(1), ARG_REAL(2), false, false, false));
}
/* The style is argument 0 and the list argument 1, as in the setter. The length is an output here,
   not an argument. */
static void lineStyleGetDefList(ProbeCall* call) {
  double length = 0;
  /* The flags start as true and the length as 0. A call that writes nothing therefore outputs 0
     and 3, and cleared flags bring the second number down to 0. */
  bool flags[3] = {true, true, true};
  probeResultInteger(call, LineStyleGetDefList(probeHandle(call, 0), ARG_LIST(1), &length, &flags[0], &flags[1],
                                               &flags[2]));
  probeOutputReal(call, length);
  probeOutputInteger(call, flags[0] + flags[1] + flags[2]);
}
static void lineStyleGetOptimized(ProbeCall* call) { probeResultInteger(call, LineStyleGetOptimized(ARG_MODEL(0))); }
/* The optimised setting and the line width setting below belong to the model, not to one style, so
   argument 0 is a model in all four bindings. */
static void lineStyleSetOptimized(ProbeCall* call) {
  probeResultInteger(call, LineStyleSetOptimized(ARG_MODEL(0), ARG_BOOL(1)));
}
static void lineStyleGetLineWidthISMM(ProbeCall* call) {
  probeResultInteger(call, LineStyleGetLineWidthISMM(ARG_MODEL(0)));
}
static void lineStyleSetLineWidthISMM(ProbeCall* call) {
  probeResultInteger(call, LineStyleSetLineWidthISMM(ARG_MODEL(0), ARG_BOOL(1)));
}

/* --- Layers --- */

#define PROBE_LAYER_HANDLE(function, EXPORT) \
  static void function(ProbeCall* call) { probeResultHandle(call, EXPORT(probeHandle(call, 0))); }
/* Generates a binding for a query on one layer, which is argument 0, and records the answer as an
   integer. Flags, colours and the order go through it alike. The macro defines a whole function,
   so its uses need no semicolon. */
#define PROBE_LAYER_INTEGER(function, EXPORT) \
  static void function(ProbeCall* call) { probeResultInteger(call, EXPORT(probeHandle(call, 0))); }
/* ARGUMENT is the name of one of the ARG macros, and the body applies it to index 1. With ARG_INT
   the value becomes ((int)probeInteger(call, 1)). This way one macro serves setters of different
   types, and none of them records a result. */
#define PROBE_LAYER_SET(function, EXPORT, ARGUMENT) \
  static void function(ProbeCall* call) { EXPORT(probeHandle(call, 0), ARGUMENT(1)); }
/* These three give the setter macro a name for each remaining argument type. They may stand after
   its definition because a macro body is expanded only where it is used. */
#define ARG_HANDLE(i) probeHandle(call, i)
#define ARG_COLOR(i) ((TColor)probeInteger(call, i))
#define ARG_TEXT(i) probeText(call, i)

/* Begin and end are separate bindings, so nothing here pairs them. A script that begins an update
   has to end it itself. */
static void layerBeginUpdate(ProbeCall* call) { LayerBeginUpdate(ARG_MODEL(0)); }
static void layerEndUpdate(ProbeCall* call) { LayerEndUpdate(ARG_MODEL(0)); }
static void layerCreate(ProbeCall* call) {
  /* model, name, colour, visible, pickable, grayed, read-only, order, width, line style, parent */
  probeResultHandle(call, LayerCreate(ARG_MODEL(0), probeText(call, 1), ARG_COLOR(2), ARG_BOOL(3), ARG_BOOL(4),
                                      ARG_BOOL(5), ARG_BOOL(6), ARG_INT(7), ARG_REAL(8), probeHandle(call, 9),
                                      probeHandle(call, 10)));
}
static void layerCreateIndirect(ProbeCall* call) {
  /* model, name, colour, line width, parent; visible and pickable */
  TLayerData data;
  /* Clearing the structure makes every field not set below zero, false or null, for instance the
     line style and the order. Without it the export would read leftover stack contents. */
  memset(&data, 0, sizeof data);
  /* Visible and pickable are fixed as true, since the clearing above would otherwise create a
     layer with both switched off. */
  data.Visible = data.Pickable = true;
  /* Indices start at 2 because the model and the name are arguments 0 and 1, and those two go to
     the export beside the structure. */
  data.Color = ARG_COLOR(2);
  data.LineWidth = ARG_REAL(3);
  data.Parent = probeHandle(call, 4);
  probeResultHandle(call, LayerCreateIndirect(ARG_MODEL(0), probeText(call, 1), &data));
}
static void layerRoot(ProbeCall* call) { probeResultHandle(call, LayerRoot(ARG_MODEL(0))); }
static void layerCount(ProbeCall* call) { probeResultInteger(call, LayerCount(ARG_MODEL(0))); }
static void layerGetHelpLayer(ProbeCall* call) { probeResultHandle(call, LayerGetHelpLayer(ARG_MODEL(0))); }
/* The ID travels as a handle, just as the query for a layer's ID answers it, so the two calls can
   be chained in a script. */
static void layerByID(ProbeCall* call) { probeResultHandle(call, LayerByID(ARG_MODEL(0), probeHandle(call, 1))); }
/* Takes a model in argument 0, although its name resembles the per-layer bindings generated below. */
static void layerSetEntriesData(ProbeCall* call) { LayerSetEntriesData(ARG_MODEL(0)); }
/* From here on the macros generate the simple layer bindings: first the queries that answer
   handles, then those that answer integers, then the setters. Getter and setter of a property use
   the same layer in argument 0, so a script can write a value and read it back. */
PROBE_LAYER_HANDLE(layerGetNext, LayerGetNext)
PROBE_LAYER_HANDLE(layerGetID, LayerGetID)
PROBE_LAYER_HANDLE(layerGetLineStyle, LayerGetLineStyle)
PROBE_LAYER_HANDLE(layerGetParent, LayerGetParent)
PROBE_LAYER_HANDLE(layerGetFirstChild, LayerGetFirstChild)
PROBE_LAYER_HANDLE(layerGetNextChild, LayerGetNextChild)
PROBE_LAYER_INTEGER(layerGetColor, LayerGetColor)
PROBE_LAYER_INTEGER(layerGetVisible, LayerGetVisible)
PROBE_LAYER_INTEGER(layerGetPickable, LayerGetPickable)
PROBE_LAYER_INTEGER(layerGetGrayed, LayerGetGrayed)
PROBE_LAYER_INTEGER(layerGetReadOnly, LayerGetReadOnly)
PROBE_LAYER_INTEGER(layerGetOrder, LayerGetOrder)
PROBE_LAYER_INTEGER(layerGetScaleable, LayerGetScaleable)
PROBE_LAYER_INTEGER(layerIsXrefLayer, LayerIsXrefLayer)
PROBE_LAYER_INTEGER(layerGetHidden, LayerGetHidden)
PROBE_LAYER_INTEGER(layerHasEntries, LayerHasEntries)
PROBE_LAYER_SET(layerSetColor, LayerSetColor, ARG_COLOR)
PROBE_LAYER_SET(layerSetVisible, LayerSetVisible, ARG_BOOL)
PROBE_LAYER_SET(layerSetPickable, LayerSetPickable, ARG_BOOL)
PROBE_LAYER_SET(layerSetGrayed, LayerSetGrayed, ARG_BOOL)
PROBE_LAYER_SET(layerSetReadOnly, LayerSetReadOnly, ARG_BOOL)
PROBE_LAYER_SET(layerSetOrder, LayerSetOrder, ARG_INT)
PROBE_LAYER_SET(layerSetScaleable, LayerSetScaleable, ARG_BOOL)
PROBE_LAYER_SET(layerSetLineStyle, LayerSetLineStyle, ARG_HANDLE)
PROBE_LAYER_SET(layerSetLineWidth, LayerSetLineWidth, ARG_REAL)
PROBE_LAYER_SET(layerSetName, LayerSetName, ARG_TEXT)
PROBE_LAYER_SET(layerSetParent, LayerSetParent, ARG_HANDLE)
PROBE_LAYER_SET(layerSetHidden, LayerSetHidden, ARG_BOOL)
static void layerGetLineWidth(ProbeCall* call) { probeResultReal(call, LayerGetLineWidth(probeHandle(call, 0))); }
/* The name uses the size protocol, and the line width before it is a real. Neither fits the handle
   and integer macros, so both are written out by hand. */
static void layerGetName(ProbeCall* call) { PROBE_SIZED_TEXT(call, LayerGetName, probeHandle(call, 0)); }
/* The handle in argument 2 goes to the export's fourth parameter, because the third is reserved
   and passed as null. */
static void layerFindByName(ProbeCall* call) {
  probeResultHandle(call, LayerFindByName(ARG_MODEL(0), probeText(call, 1), NULL, probeHandle(call, 2)));
}
static void layerGetData(ProbeCall* call) {
  /* visible, pickable, read-only, colour, order, width, line style, parent */
  TLayerData data;
  /* The structure starts cleared, so fields the export does not write come out as 0 or null
     instead of random values. */
  memset(&data, 0, sizeof data);
  LayerGetData(probeHandle(call, 0), &data);
  /* There is no result, only these outputs, and scripts depend on their order. A new field should
     be added at the end so that the existing positions stay valid. */
  probeOutputInteger(call, data.Visible);
  probeOutputInteger(call, data.Pickable);
  probeOutputInteger(call, data.ReadOnly);
  probeOutputInteger(call, data.Color);
  probeOutputInteger(call, data.Order);
  probeOutputReal(call, data.LineWidth);
  probeOutputHandle(call, data.LineStyle);
  probeOutputHandle(call, data.Parent);
}
static void layerSetData(ProbeCall* call) {
  /* layer, visible, read-only, colour, order, width, line style, parent */
  TLayerData data;
  /* Fields without a script argument are passed as zero, not as the layer's present value. The
     structure is built anew and is not read from the layer first. */
  memset(&data, 0, sizeof data);
  data.Visible = ARG_BOOL(1);
  /* Pickable has no argument and is always passed as true. The arguments therefore do not line up
     with the outputs of the data query: there the second value is pickable, while here the one
     after visible is read-only. */
  data.Pickable = true;
  data.ReadOnly = ARG_BOOL(2);
  data.Color = ARG_COLOR(3);
  data.Order = ARG_INT(4);
  data.LineWidth = ARG_REAL(5);
  data.LineStyle = probeHandle(call, 6);
  data.Parent = probeHandle(call, 7);
  /* The layer itself is argument 0, which is why the fields above start at index 1. */
  probeResultInteger(call, LayerSetData(probeHandle(call, 0), &data));
}

/* --- Layer tables --- */

#define PROBE_LAYER_TABLE(function, EXPORT, TYPE)                                   \
  static void function(ProbeCall* call) {                                           \
    TYPE value;                                                                     \
    memset(&value, 0xFF, sizeof value);                                             \
    probeResultInteger(call, EXPORT(ARG_MODEL(0), ARG_INT(1), NULL, &value));       \
    probeOutputInteger(call, memcmp(&value, &(TYPE){0}, sizeof value) == 0 ? 0 : 1); \
  }

/* The three nulls stand for the reserved arguments, so the binding reports the answer and no table
   contents. */
static void layerTablesGet(ProbeCall* call) { probeResultInteger(call, LayerTablesGet(ARG_MODEL(0), NULL, NULL, NULL)); }
static void layerTableGetCurrent(ProbeCall* call) { probeResultInteger(call, LayerTableGetCurrent(ARG_MODEL(0))); }
/* The table is chosen by the integer in argument 1, as in the other table bindings that concern a
   single table. */
static void layerTableSetCurrent(ProbeCall* call) {
  probeResultInteger(call, LayerTableSetCurrent(ARG_MODEL(0), ARG_INT(1)));
}
/* Null is passed in place of the description, so only the export's integer answer reaches the
   script. */
static void layerTableGetDescr(ProbeCall* call) {
  probeResultInteger(call, LayerTableGetDescr(ARG_MODEL(0), ARG_INT(1), NULL));
}
static void layerTableGetScale(ProbeCall* call) {
  probeResultReal(call, LayerTableGetScale(ARG_MODEL(0), ARG_INT(1)));
}
/* Each table query fills its value with 0xFF bytes, calls the export and outputs 0 if all bytes
   became zero, else 1. An untouched value and a real one such as 0.25 both give 1, so the output
   tells only whether the value was cleared. Comparing bytes with memcmp lets one macro serve every
   type and avoids reading a bool that holds 0xFF, which is not a valid bool. */
PROBE_LAYER_TABLE(layerTableGetVisible, LayerTableGetVisible, bool)
PROBE_LAYER_TABLE(layerTableGetActive, LayerTableGetActive, bool)
PROBE_LAYER_TABLE(layerTableGetGrayed, LayerTableGetGrayed, bool)
PROBE_LAYER_TABLE(layerTableGetReadOnly, LayerTableGetReadOnly, bool)
PROBE_LAYER_TABLE(layerTableGetScalable, LayerTableGetScalable, bool)
PROBE_LAYER_TABLE(layerTableGetTresholdByLayer, LayerTableGetTresholdByLayer, bool)
PROBE_LAYER_TABLE(layerTableGetOrder, LayerTableGetOrder, int32_t)
PROBE_LAYER_TABLE(layerTableGetColor, LayerTableGetColor, TColor)
PROBE_LAYER_TABLE(layerTableGetLineWidth, LayerTableGetLineWidth, double)
PROBE_LAYER_TABLE(layerTableGetTreshold, LayerTableGetTreshold, double)
PROBE_LAYER_TABLE(layerTableGetTresholdOff, LayerTableGetTresholdOff, double)
PROBE_LAYER_TABLE(layerTableGetLineStyleID, LayerTableGetLineStyleID, TObjectHandle)

/* --- Filters and states --- */

static void layerFilterExist(ProbeCall* call) {
  probeResultInteger(call, LayerFilterExist(ARG_MODEL(0), probeText(call, 1), probeText(call, 2)));
}
static void layerFilterCreate(ProbeCall* call) {
  probeResultInteger(call, LayerFilterCreate(ARG_MODEL(0), probeText(call, 1), probeText(call, 2), probeText(call, 3)));
}
static void layerFilterRename(ProbeCall* call) {
  probeResultInteger(call, LayerFilterRename(ARG_MODEL(0), probeText(call, 1), probeText(call, 2), probeText(call, 3),
                                             probeText(call, 4)));
}
/* Generates the bindings of the state calls that need just a model and one text. The four uses
   differ only in the export they call, and each records an integer. */
#define PROBE_LAYER_STATUS(function, EXPORT) \
  static void function(ProbeCall* call) { probeResultInteger(call, EXPORT(ARG_MODEL(0), probeText(call, 1))); }
PROBE_LAYER_STATUS(layerStatusSave, LayerStatusSave)
PROBE_LAYER_STATUS(layerStatusDelete, LayerStatusDelete)
PROBE_LAYER_STATUS(layerStatusExist, LayerStatusExist)
PROBE_LAYER_STATUS(layerStatusRestore, LayerStatusRestore)
static void layerStatusRename(ProbeCall* call) {
  probeResultInteger(call, LayerStatusRename(ARG_MODEL(0), probeText(call, 1), probeText(call, 2)));
}
/* The list of states comes back as one text through the size protocol, so it appears as a size
   and, when there is one, a single text output. */
static void layerStatusGetList(ProbeCall* call) { PROBE_SIZED_TEXT(call, LayerStatusGetList, ARG_MODEL(0)); }

/* Links the export names to the bindings, including those generated by macros, which a search for
   the usual function definition does not find. The order is free as far as this file shows, but
   the pair of nulls must stay last, as it is the only mark of the end. */
const ProbeBinding probeLayerBindings[] = {
    {"LineStyleDefListCreate", defListCreate},
    {"LineStyleDefListFree", defListFree},
    {"LineStyleDefListClear", defListClear},
    {"LineStyleDefListDelete", defListDelete},
    {"LineStyleDefListCount", defListCount},
    {"LineStyleDefListAddLine", defListAddLine},
    {"LineStyleDefListAddPoint", defListAddPoint},
    {"LineStyleDefListAddArc", defListAddArc},
    {"LineStyleDefListAddEllipse", defListAddEllipse},
    {"LineStyleDefListAddSymbol", defListAddSymbol},
    {"LineStyleDefListAddText", defListAddText},
    {"LineStyleDefListAddPolyline", defListAddPolyline},
    {"LineStyleDefListAddFillPolygon", defListAddFillPolygon},
    {"LineStyleDefListGet", defListGet},
    {"LineStyleDefListGetKind", defListGetKind},
    {"LineStyleDefListGetLine", defListGetLine},
    {"LineStyleDefListGetPoint", defListGetPoint},
    {"LineStyleDefListGetArc", defListGetArc},
    {"LineStyleDefListGetEllipse", defListGetEllipse},
    {"LineStyleDefListGetPolyline", defListGetPolyline},
    {"LineStyleDefListGetFillPolygon", defListGetFillPolygon},
    {"LineStyleDefListGetSymbol", defListGetSymbol},
    {"LineStyleDefListGetSymbolKategorie", defListGetSymbolKategorie},
    {"LineStyleDefListGetSymbolName", defListGetSymbolName},
    {"LineStyleDefListGetText", defListGetText},
    {"LineStyleCreate", lineStyleCreate},
    {"LineStyleFindByName", lineStyleFindByName},
    {"LineStyleGetName", lineStyleGetName},
    {"LineStyleGetKategorie", lineStyleGetKategorie},
    {"LineStyleCount", lineStyleCount},
    {"LineStyleGet", lineStyleGet},
    {"LineStyleSelect", lineStyleSelect},
    {"LineStyleByID", lineStyleByID},
    {"LineStyleGetID", lineStyleGetID},
    {"LineStyleImportLibOpt", lineStyleImportLibOpt},
    {"LineStyleSetDefList", lineStyleSetDefList},
    {"LineStyleGetDefList", lineStyleGetDefList},
    {"LineStyleGetOptimized", lineStyleGetOptimized},
    {"LineStyleSetOptimized", lineStyleSetOptimized},
    {"LineStyleGetLineWidthISMM", lineStyleGetLineWidthISMM},
    {"LineStyleSetLineWidthISMM", lineStyleSetLineWidthISMM},
    {"LayerBeginUpdate", layerBeginUpdate},
    {"LayerEndUpdate", layerEndUpdate},
    {"LayerCreate", layerCreate},
    {"LayerCreateIndirect", layerCreateIndirect},
    {"LayerRoot", layerRoot},
    {"LayerCount", layerCount},
    {"LayerGetNext", layerGetNext},
    {"LayerGetHelpLayer", layerGetHelpLayer},
    {"LayerGetID", layerGetID},
    {"LayerByID", layerByID},
    {"LayerGetColor", layerGetColor},
    {"LayerSetColor", layerSetColor},
    {"LayerGetVisible", layerGetVisible},
    {"LayerSetVisible", layerSetVisible},
    {"LayerGetPickable", layerGetPickable},
    {"LayerSetPickable", layerSetPickable},
    {"LayerGetGrayed", layerGetGrayed},
    {"LayerSetGrayed", layerSetGrayed},
    {"LayerGetReadOnly", layerGetReadOnly},
    {"LayerSetReadOnly", layerSetReadOnly},
    {"LayerGetOrder", layerGetOrder},
    {"LayerSetOrder", layerSetOrder},
    {"LayerGetScaleable", layerGetScaleable},
    {"LayerSetScaleable", layerSetScaleable},
    {"LayerGetLineStyle", layerGetLineStyle},
    {"LayerSetLineStyle", layerSetLineStyle},
    {"LayerGetLineWidth", layerGetLineWidth},
    {"LayerSetLineWidth", layerSetLineWidth},
    {"LayerGetName", layerGetName},
    {"LayerSetName", layerSetName},
    {"LayerFindByName", layerFindByName},
    {"LayerGetData", layerGetData},
    {"LayerSetData", layerSetData},
    {"LayerGetParent", layerGetParent},
    {"LayerSetParent", layerSetParent},
    {"LayerGetFirstChild", layerGetFirstChild},
    {"LayerGetNextChild", layerGetNextChild},
    {"LayerIsXrefLayer", layerIsXrefLayer},
    {"LayerGetHidden", layerGetHidden},
    {"LayerSetHidden", layerSetHidden},
    {"LayerSetEntriesData", layerSetEntriesData},
    {"LayerHasEntries", layerHasEntries},
    {"LayerTablesGet", layerTablesGet},
    {"LayerTableGetCurrent", layerTableGetCurrent},
    {"LayerTableSetCurrent", layerTableSetCurrent},
    {"LayerTableGetDescr", layerTableGetDescr},
    {"LayerTableGetScale", layerTableGetScale},
    {"LayerTableGetVisible", layerTableGetVisible},
    {"LayerTableGetActive", layerTableGetActive},
    {"LayerTableGetGrayed", layerTableGetGrayed},
    {"LayerTableGetReadOnly", layerTableGetReadOnly},
    {"LayerTableGetScalable", layerTableGetScalable},
    {"LayerTableGetTresholdByLayer", layerTableGetTresholdByLayer},
    {"LayerTableGetOrder", layerTableGetOrder},
    {"LayerTableGetColor", layerTableGetColor},
    {"LayerTableGetLineWidth", layerTableGetLineWidth},
    {"LayerTableGetTreshold", layerTableGetTreshold},
    {"LayerTableGetTresholdOff", layerTableGetTresholdOff},
    {"LayerTableGetLineStyleID", layerTableGetLineStyleID},
    {"LayerFilterExist", layerFilterExist},
    {"LayerFilterCreate", layerFilterCreate},
    {"LayerFilterRename", layerFilterRename},
    {"LayerStatusSave", layerStatusSave},
    {"LayerStatusDelete", layerStatusDelete},
    {"LayerStatusExist", layerStatusExist},
    {"LayerStatusRestore", layerStatusRestore},
    {"LayerStatusRename", layerStatusRename},
    {"LayerStatusGetList", layerStatusGetList},
    {NULL, NULL},
};
