/* The command-line module's bindings of the line-style definition lists, the line styles,
 * the layers, the layer tables, filters and states. Points of definition
 * lists are given as x y pairs; the reserved arguments are passed as null.
 * Line-style and layer handles are passed as the scripts name them. */
#include <stdio.h>
#include <string.h>

#include "cmdmodule/CmdBindings.h"

/* The ARG_ macros read the argument at position i and expect a parameter named call. They are also
   handed by name to CMD_LAYER_SET further down, which is why each takes just a position. */
#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))
#define ARG_LIST(i) ((TLineStyleDefList)cmdHandle(call, i))
#define ARG_REAL(i) cmdReal(call, i)
#define ARG_INT(i) ((int)cmdInteger(call, i))
/* Compares instead of casting, so that any nonzero number counts as true: 2 gives 1, not 2. */
#define ARG_BOOL(i) (cmdInteger(call, i) != 0)

/* Reads a point from two neighbouring positions, i for x and i + 1 for y. The argument after it is
   therefore at i + 2, which the callers below have to allow for. */
static TCADVec2 vec2(const CmdCall* call, int i) {
  TCADVec2 v = {cmdReal(call, i), cmdReal(call, i + 1)};
  return v;
}

/* --- Definition lists --- */

static void defListCreate(CmdCall* call) { cmdResultHandle(call, LineStyleDefListCreate()); }
static void defListFree(CmdCall* call) {
  /* The free call takes the handle's address, so a local copy is used and then output, showing
     whether the call reset it. The script's old value stays as it was and must not be used as a
     list again. */
  TLineStyleDefList list = ARG_LIST(0);
  LineStyleDefListFree(&list);
  cmdOutputHandle(call, list);
}
static void defListClear(CmdCall* call) { LineStyleDefListClear(ARG_LIST(0)); }
static void defListDelete(CmdCall* call) { LineStyleDefListDelete(ARG_LIST(0), ARG_INT(1)); }
static void defListCount(CmdCall* call) { cmdResultInteger(call, LineStyleDefListCount(ARG_LIST(0))); }
static void defListAddLine(CmdCall* call) {
  /* The two points take positions 1 to 4: start is read from 1 and 2, end from 3 and 4. The
     exports want pointers, so the points need to be named variables. */
  const TCADVec2 start = vec2(call, 1), end = vec2(call, 3);
  /* The five nulls between the list and the geometry are the reserved arguments; the other Add
     calls with geometry have the same five. */
  cmdResultInteger(call, LineStyleDefListAddLine(ARG_LIST(0), NULL, NULL, NULL, NULL, NULL, &start, &end));
}
static void defListAddPoint(CmdCall* call) {
  const TCADVec2 point = vec2(call, 1);
  cmdResultInteger(call, LineStyleDefListAddPoint(ARG_LIST(0), NULL, NULL, NULL, NULL, NULL, &point));
}
static void defListAddArc(CmdCall* call) {
  const TCADVec2 point = vec2(call, 1);
  /* The point uses positions 1 and 2, so the three reals of the arc begin at 3. */
  cmdResultInteger(call, LineStyleDefListAddArc(ARG_LIST(0), NULL, NULL, NULL, NULL, NULL, &point, ARG_REAL(3),
                                                  ARG_REAL(4), ARG_REAL(5)));
}
static void defListAddEllipse(CmdCall* call) {
  const TCADVec2 point = vec2(call, 1);
  /* An ellipse takes five reals after its point, positions 3 to 7, two more than the arc. */
  cmdResultInteger(call, LineStyleDefListAddEllipse(ARG_LIST(0), NULL, NULL, NULL, NULL, NULL, &point, ARG_REAL(3),
                                                      ARG_REAL(4), ARG_REAL(5), ARG_REAL(6), ARG_REAL(7)));
}
static void defListAddSymbol(CmdCall* call) {
  const TCADVec2 point = vec2(call, 1);
  /* Two reals follow the point, and the symbol itself comes last as a handle at position 5. */
  cmdResultInteger(call, LineStyleDefListAddSymbol(ARG_LIST(0), NULL, NULL, NULL, NULL, NULL, &point, ARG_REAL(3),
                                                     ARG_REAL(4), cmdHandle(call, 5)));
}
static void defListAddText(CmdCall* call) {
  /* list, x, y, text, rotation, scale, text style */
  const TCADVec2 position = vec2(call, 1);
  /* The six nulls between the scale and the text style fill optional arguments that the scripts
     have no way to give. The style at position 6 must stay the last argument, after them. */
  cmdResultInteger(call, LineStyleDefListAddText(ARG_LIST(0), NULL, NULL, NULL, NULL, NULL, &position,
                                                   cmdText(call, 3), ARG_REAL(4), ARG_REAL(5), NULL, NULL, NULL,
                                                   NULL, NULL, NULL, cmdHandle(call, 6)));
}
/* Neither this nor the fill polygon takes any geometry: the list is the sole argument. */
static void defListAddPolyline(CmdCall* call) { cmdResultInteger(call, LineStyleDefListAddPolyline(ARG_LIST(0))); }
static void defListAddFillPolygon(CmdCall* call) {
  cmdResultInteger(call, LineStyleDefListAddFillPolygon(ARG_LIST(0)));
}
static void defListGet(CmdCall* call) { cmdResultHandle(call, LineStyleDefListGet(cmdHandle(call, 0))); }
static void defListGetKind(CmdCall* call) {
  /* kind is there for the export to write to. The script gets the integer result alone, and the
     same goes for the Get calls that follow, up to the symbol name. */
  uint8_t kind = 0;
  cmdResultInteger(call, LineStyleDefListGetKind(ARG_LIST(0), ARG_INT(1), &kind));
}
static void defListGetLine(CmdCall* call) {
  /* The locals receive the geometry but are not read here, so they need no starting values. */
  TCADVec2 start, end;
  cmdResultInteger(call, LineStyleDefListGetLine(ARG_LIST(0), ARG_INT(1), &start, &end));
}
static void defListGetPoint(CmdCall* call) {
  TCADVec2 point;
  cmdResultInteger(call, LineStyleDefListGetPoint(ARG_LIST(0), ARG_INT(1), &point));
}
static void defListGetArc(CmdCall* call) {
  TCADVec2 point;
  double a, b, c;
  cmdResultInteger(call, LineStyleDefListGetArc(ARG_LIST(0), ARG_INT(1), &point, &a, &b, &c));
}
static void defListGetEllipse(CmdCall* call) {
  TCADVec2 point;
  double a, b, c, d, e;
  cmdResultInteger(call, LineStyleDefListGetEllipse(ARG_LIST(0), ARG_INT(1), &point, &a, &b, &c, &d, &e));
}
static void defListGetPolyline(CmdCall* call) {
  cmdResultInteger(call, LineStyleDefListGetPolyline(ARG_LIST(0), ARG_INT(1)));
}
static void defListGetFillPolygon(CmdCall* call) {
  cmdResultInteger(call, LineStyleDefListGetFillPolygon(ARG_LIST(0), ARG_INT(1)));
}
static void defListGetSymbol(CmdCall* call) {
  TCADVec2 point;
  double a, b;
  /* The symbol comes back through a pointer to a handle, in contrast to LineStyleDefListAddSymbol,
     which takes the handle itself. */
  void* symbol;
  cmdResultInteger(call, LineStyleDefListGetSymbol(ARG_LIST(0), ARG_INT(1), &point, &a, &b, &symbol));
}
static void defListGetSymbolKategorie(CmdCall* call) {
  /* Null is passed in place of the text, so the script learns the integer result and not the name;
     the same holds for the next binding. */
  cmdResultInteger(call, LineStyleDefListGetSymbolKategorie(ARG_LIST(0), ARG_INT(1), NULL));
}
static void defListGetSymbolName(CmdCall* call) {
  cmdResultInteger(call, LineStyleDefListGetSymbolName(ARG_LIST(0), ARG_INT(1), NULL));
}
static void defListGetText(CmdCall* call) {
  /* Every value starts as nonzero, so that a call which clears its outputs can be told from one
     which leaves them alone. */
  TCADVec2 position = {1, 1};
  double rotation = 1, scale = 1, offsetX = 1, offsetY = 1;
  /* The address of position serves as a non-null starting value for the handle and is not meant to
     be used as a style. */
  TObjectHandle style = &position;
  bool flags[3] = {true, true, true};
  /* The null after the position stands where LineStyleDefListAddText has its text, so the text
     itself is not fetched. */
  cmdResultInteger(call, LineStyleDefListGetText(ARG_LIST(0), ARG_INT(1), &position, NULL, &rotation, &scale,
                                                   &offsetX, &offsetY, &style, &flags[0], &flags[1], &flags[2]));
  /* The six reals are folded into one sum. Untouched they give 1+1+1+1+1+1 = 6, and cleared they
     give 0. A sum cannot show which of the values changed, so it suits a check of the whole and
     not of a single field. */
  cmdOutputReal(call, position.x + position.y + rotation + scale + offsetX + offsetY);
  cmdOutputHandle(call, style);
  /* Counts the flags still set: 3 if the call left them alone, 0 if it cleared them all. */
  cmdOutputInteger(call, flags[0] + flags[1] + flags[2]);
}

/* --- Line styles --- */

static void lineStyleCreate(CmdCall* call) {
  cmdResultHandle(call, LineStyleCreate(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2)));
}
static void lineStyleFindByName(CmdCall* call) {
  /* Starts at -1 and is output after the result, so the script can see whether the export wrote to
     this argument. */
  int reserved = -1;
  cmdResultHandle(call, LineStyleFindByName(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2), &reserved));
  cmdOutputInteger(call, reserved);
}
static void lineStyleGetName(CmdCall* call) { CMD_SIZED_TEXT(call, LineStyleGetName, cmdHandle(call, 0)); }
static void lineStyleGetKategorie(CmdCall* call) {
  CMD_SIZED_TEXT(call, LineStyleGetKategorie, cmdHandle(call, 0));
}
static void lineStyleCount(CmdCall* call) { cmdResultInteger(call, LineStyleCount(ARG_MODEL(0))); }
static void lineStyleGet(CmdCall* call) { cmdResultHandle(call, LineStyleGet(ARG_MODEL(0), ARG_INT(1))); }
static void lineStyleSelect(CmdCall* call) {
  /* The style at position 1 is the starting choice, and the variable is output again after the
     call with whatever the export left in it. */
  TLineStyleHandle lineStyle = cmdHandle(call, 1);
  cmdResultInteger(call, LineStyleSelect(ARG_MODEL(0), &lineStyle));
  cmdOutputHandle(call, lineStyle);
}
static void lineStyleByID(CmdCall* call) {
  /* The ID is passed as a handle, not as a number, which matches the way LineStyleGetID answers
     it. */
  cmdResultHandle(call, LineStyleByID(ARG_MODEL(0), cmdHandle(call, 1)));
}
static void lineStyleGetID(CmdCall* call) { cmdResultHandle(call, LineStyleGetID(cmdHandle(call, 0))); }
static void lineStyleImportLibOpt(CmdCall* call) {
  cmdResultInteger(call, LineStyleImportLibOpt(ARG_MODEL(0), cmdText(call, 1), ARG_BOOL(2)));
}
static void lineStyleSetDefList(CmdCall* call) {
  /* The real at position 2 is passed along with the list, and the three flags are fixed to false,
     so a script cannot set them through this binding. */
  cmdResultInteger(call, LineStyleSetDefList(cmdHandle(call, 0), ARG_LIST(1), ARG_REAL(2), false, false, false));
}
static void lineStyleGetDefList(CmdCall* call) {
  /* The length starts at 0 and the flags at true, the opposite of what lineStyleSetDefList passes
     for the flags. A style whose three flags come back false gives the sum 0, while flags that
     were not written give 3. */
  double length = 0;
  bool flags[3] = {true, true, true};
  /* The list at position 1 must already exist: the script supplies it, and it is passed as a
     handle, not as an address that could receive a new one. */
  cmdResultInteger(call, LineStyleGetDefList(cmdHandle(call, 0), ARG_LIST(1), &length, &flags[0], &flags[1],
                                               &flags[2]));
  cmdOutputReal(call, length);
  cmdOutputInteger(call, flags[0] + flags[1] + flags[2]);
}
static void lineStyleGetOptimized(CmdCall* call) { cmdResultInteger(call, LineStyleGetOptimized(ARG_MODEL(0))); }
static void lineStyleSetOptimized(CmdCall* call) {
  cmdResultInteger(call, LineStyleSetOptimized(ARG_MODEL(0), ARG_BOOL(1)));
}
static void lineStyleGetLineWidthISMM(CmdCall* call) {
  cmdResultInteger(call, LineStyleGetLineWidthISMM(ARG_MODEL(0)));
}
/* This switch and LineStyleSetOptimized take the model at position 0, not a line style. */
static void lineStyleSetLineWidthISMM(CmdCall* call) {
  cmdResultInteger(call, LineStyleSetLineWidthISMM(ARG_MODEL(0), ARG_BOOL(1)));
}

/* --- Layers --- */

#define CMD_LAYER_HANDLE(function, EXPORT) \
  static void function(CmdCall* call) { cmdResultHandle(call, EXPORT(cmdHandle(call, 0))); }
/* Generates a complete binding for an export that takes one layer and answers a number. The truth
   values among the getters also go through cmdResultInteger, so the script sees them as numbers. */
#define CMD_LAYER_INTEGER(function, EXPORT) \
  static void function(CmdCall* call) { cmdResultInteger(call, EXPORT(cmdHandle(call, 0))); }
/* ARGUMENT is the bare name of an ARG_ macro. It is expanded only once (1) follows it in the body,
   so ARG_BOOL turns into cmdInteger(call, 1) != 0. These setters give the script no result. */
#define CMD_LAYER_SET(function, EXPORT, ARGUMENT) \
  static void function(CmdCall* call) { EXPORT(cmdHandle(call, 0), ARGUMENT(1)); }
/* These three add the kinds of argument that the setters need beyond those at the top of the file.
   They have to be defined before the first CMD_LAYER_SET line that names them. */
#define ARG_HANDLE(i) cmdHandle(call, i)
#define ARG_COLOR(i) ((TColor)cmdInteger(call, i))
#define ARG_TEXT(i) cmdText(call, i)

/* Beginning and ending are separate calls and no count is kept here, so a script has to pair them
   itself. */
static void layerBeginUpdate(CmdCall* call) { LayerBeginUpdate(ARG_MODEL(0)); }
static void layerEndUpdate(CmdCall* call) { LayerEndUpdate(ARG_MODEL(0)); }
static void layerCreate(CmdCall* call) {
  /* model, name, colour, visible, pickable, grayed, read-only, order, width, line style, parent */
  cmdResultHandle(call, LayerCreate(ARG_MODEL(0), cmdText(call, 1), ARG_COLOR(2), ARG_BOOL(3), ARG_BOOL(4),
                                      ARG_BOOL(5), ARG_BOOL(6), ARG_INT(7), ARG_REAL(8), cmdHandle(call, 9),
                                      cmdHandle(call, 10)));
}
static void layerCreateIndirect(CmdCall* call) {
  /* model, name, colour, line width, parent; visible and pickable */
  TLayerData data;
  /* Clearing the record gives the fields a script cannot set here, such as Order, ReadOnly and
     LineStyle, the value zero or null instead of stack contents. */
  memset(&data, 0, sizeof data);
  /* Set by hand because the clearing above would otherwise make the new layer invisible and not
     pickable. */
  data.Visible = data.Pickable = true;
  data.Color = ARG_COLOR(2);
  data.LineWidth = ARG_REAL(3);
  data.Parent = cmdHandle(call, 4);
  cmdResultHandle(call, LayerCreateIndirect(ARG_MODEL(0), cmdText(call, 1), &data));
}
static void layerRoot(CmdCall* call) { cmdResultHandle(call, LayerRoot(ARG_MODEL(0))); }
static void layerCount(CmdCall* call) { cmdResultInteger(call, LayerCount(ARG_MODEL(0))); }
static void layerGetHelpLayer(CmdCall* call) { cmdResultHandle(call, LayerGetHelpLayer(ARG_MODEL(0))); }
static void layerByID(CmdCall* call) { cmdResultHandle(call, LayerByID(ARG_MODEL(0), cmdHandle(call, 1))); }
static void layerSetEntriesData(CmdCall* call) { LayerSetEntriesData(ARG_MODEL(0)); }
/* From here to the setters each line defines one function, named by its first argument, which the
   table at the end refers to. A new one therefore needs both a line here and a row there. */
CMD_LAYER_HANDLE(layerGetNext, LayerGetNext)
CMD_LAYER_HANDLE(layerGetID, LayerGetID)
CMD_LAYER_HANDLE(layerGetLineStyle, LayerGetLineStyle)
CMD_LAYER_HANDLE(layerGetParent, LayerGetParent)
CMD_LAYER_HANDLE(layerGetFirstChild, LayerGetFirstChild)
CMD_LAYER_HANDLE(layerGetNextChild, LayerGetNextChild)
CMD_LAYER_INTEGER(layerGetColor, LayerGetColor)
CMD_LAYER_INTEGER(layerGetVisible, LayerGetVisible)
CMD_LAYER_INTEGER(layerGetPickable, LayerGetPickable)
CMD_LAYER_INTEGER(layerGetGrayed, LayerGetGrayed)
CMD_LAYER_INTEGER(layerGetReadOnly, LayerGetReadOnly)
CMD_LAYER_INTEGER(layerGetOrder, LayerGetOrder)
CMD_LAYER_INTEGER(layerGetScaleable, LayerGetScaleable)
CMD_LAYER_INTEGER(layerIsXrefLayer, LayerIsXrefLayer)
CMD_LAYER_INTEGER(layerGetHidden, LayerGetHidden)
CMD_LAYER_INTEGER(layerHasEntries, LayerHasEntries)
CMD_LAYER_SET(layerSetColor, LayerSetColor, ARG_COLOR)
CMD_LAYER_SET(layerSetVisible, LayerSetVisible, ARG_BOOL)
CMD_LAYER_SET(layerSetPickable, LayerSetPickable, ARG_BOOL)
CMD_LAYER_SET(layerSetGrayed, LayerSetGrayed, ARG_BOOL)
CMD_LAYER_SET(layerSetReadOnly, LayerSetReadOnly, ARG_BOOL)
CMD_LAYER_SET(layerSetOrder, LayerSetOrder, ARG_INT)
CMD_LAYER_SET(layerSetScaleable, LayerSetScaleable, ARG_BOOL)
CMD_LAYER_SET(layerSetLineStyle, LayerSetLineStyle, ARG_HANDLE)
CMD_LAYER_SET(layerSetLineWidth, LayerSetLineWidth, ARG_REAL)
CMD_LAYER_SET(layerSetName, LayerSetName, ARG_TEXT)
CMD_LAYER_SET(layerSetParent, LayerSetParent, ARG_HANDLE)
CMD_LAYER_SET(layerSetHidden, LayerSetHidden, ARG_BOOL)
static void layerGetLineWidth(CmdCall* call) { cmdResultReal(call, LayerGetLineWidth(cmdHandle(call, 0))); }
static void layerGetName(CmdCall* call) { CMD_SIZED_TEXT(call, LayerGetName, cmdHandle(call, 0)); }
static void layerFindByName(CmdCall* call) {
  /* The third argument is passed as null, so the handle that follows it in the export's list is at
     position 2 of the script's call, not 3. */
  cmdResultHandle(call, LayerFindByName(ARG_MODEL(0), cmdText(call, 1), NULL, cmdHandle(call, 2)));
}
static void layerGetData(CmdCall* call) {
  /* visible, pickable, read-only, colour, order, width, line style, parent */
  TLayerData data;
  /* The export's answer is not passed on, so the outputs are all a script gets. Thanks to the
     clearing they read as zeros and nulls if nothing was written. */
  memset(&data, 0, sizeof data);
  LayerGetData(cmdHandle(call, 0), &data);
  cmdOutputInteger(call, data.Visible);
  cmdOutputInteger(call, data.Pickable);
  cmdOutputInteger(call, data.ReadOnly);
  cmdOutputInteger(call, data.Color);
  cmdOutputInteger(call, data.Order);
  cmdOutputReal(call, data.LineWidth);
  cmdOutputHandle(call, data.LineStyle);
  cmdOutputHandle(call, data.Parent);
}
static void layerSetData(CmdCall* call) {
  /* layer, visible, read-only, colour, order, width, line style, parent */
  TLayerData data;
  /* The whole record is sent, so a script has to give every value it wants to keep; to change one,
     it reads the others with LayerGetData first. */
  memset(&data, 0, sizeof data);
  data.Visible = ARG_BOOL(1);
  /* There is no argument for this field, so the record sent always has it set. The positions
     therefore do not match the outputs of LayerGetData: its third output, read-only, belongs at
     position 2 here, its fourth, the colour, at position 3, and so on. */
  data.Pickable = true;
  data.ReadOnly = ARG_BOOL(2);
  data.Color = ARG_COLOR(3);
  data.Order = ARG_INT(4);
  data.LineWidth = ARG_REAL(5);
  data.LineStyle = cmdHandle(call, 6);
  data.Parent = cmdHandle(call, 7);
  cmdResultInteger(call, LayerSetData(cmdHandle(call, 0), &data));
}

/* --- Layer tables --- */

#define CMD_LAYER_TABLE(function, EXPORT, TYPE)                                   \
  static void function(CmdCall* call) {                                           \
    TYPE value;                                                                     \
    memset(&value, 0xFF, sizeof value);                                             \
    cmdResultInteger(call, EXPORT(ARG_MODEL(0), ARG_INT(1), NULL, &value));       \
    cmdOutputInteger(call, memcmp(&value, &(TYPE){0}, sizeof value) == 0 ? 0 : 1); \
  }

/* Nulls stand in for the three outputs, so the script gets the integer result alone. */
static void layerTablesGet(CmdCall* call) { cmdResultInteger(call, LayerTablesGet(ARG_MODEL(0), NULL, NULL, NULL)); }
static void layerTableGetCurrent(CmdCall* call) { cmdResultInteger(call, LayerTableGetCurrent(ARG_MODEL(0))); }
static void layerTableSetCurrent(CmdCall* call) {
  cmdResultInteger(call, LayerTableSetCurrent(ARG_MODEL(0), ARG_INT(1)));
}
static void layerTableGetDescr(CmdCall* call) {
  cmdResultInteger(call, LayerTableGetDescr(ARG_MODEL(0), ARG_INT(1), NULL));
}
/* The scale is the export's return value and is answered as a real, unlike the table values below,
   which come back through a pointer. */
static void layerTableGetScale(CmdCall* call) {
  cmdResultReal(call, LayerTableGetScale(ARG_MODEL(0), ARG_INT(1)));
}
/* The table getters report whether the value is zero, not the value itself. It is filled with 0xFF
   bytes first, so an untouched value gives 1 and only one written as zero gives 0: an order of 7
   gives 1, an order of 0 gives 0. Comparing bytes lets one macro serve flags, numbers, reals and
   handles alike, though a real of -0.0 counts as nonzero because of its sign bit. */
CMD_LAYER_TABLE(layerTableGetVisible, LayerTableGetVisible, bool)
CMD_LAYER_TABLE(layerTableGetActive, LayerTableGetActive, bool)
CMD_LAYER_TABLE(layerTableGetGrayed, LayerTableGetGrayed, bool)
CMD_LAYER_TABLE(layerTableGetReadOnly, LayerTableGetReadOnly, bool)
CMD_LAYER_TABLE(layerTableGetScalable, LayerTableGetScalable, bool)
CMD_LAYER_TABLE(layerTableGetTresholdByLayer, LayerTableGetTresholdByLayer, bool)
CMD_LAYER_TABLE(layerTableGetOrder, LayerTableGetOrder, int32_t)
CMD_LAYER_TABLE(layerTableGetColor, LayerTableGetColor, TColor)
CMD_LAYER_TABLE(layerTableGetLineWidth, LayerTableGetLineWidth, double)
CMD_LAYER_TABLE(layerTableGetTreshold, LayerTableGetTreshold, double)
CMD_LAYER_TABLE(layerTableGetTresholdOff, LayerTableGetTresholdOff, double)
CMD_LAYER_TABLE(layerTableGetLineStyleID, LayerTableGetLineStyleID, TObjectHandle)

/* --- Filters and states --- */

static void layerFilterExist(CmdCall* call) {
  cmdResultInteger(call, LayerFilterExist(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2)));
}
static void layerFilterCreate(CmdCall* call) {
  cmdResultInteger(call, LayerFilterCreate(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2), cmdText(call, 3)));
}
/* Takes four texts, positions 1 to 4, and passes them on in the script's order. None is checked
   here, so swapping two of them goes unnoticed until the export answers. */
static void layerFilterRename(CmdCall* call) {
  cmdResultInteger(call, LayerFilterRename(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2), cmdText(call, 3),
                                             cmdText(call, 4)));
}
/* Serves the state calls that need just the model and one text. Unlike the layer macros above, it
   has the model at position 0 and not a layer. */
#define CMD_LAYER_STATUS(function, EXPORT) \
  static void function(CmdCall* call) { cmdResultInteger(call, EXPORT(ARG_MODEL(0), cmdText(call, 1))); }
CMD_LAYER_STATUS(layerStatusSave, LayerStatusSave)
CMD_LAYER_STATUS(layerStatusDelete, LayerStatusDelete)
CMD_LAYER_STATUS(layerStatusExist, LayerStatusExist)
CMD_LAYER_STATUS(layerStatusRestore, LayerStatusRestore)
static void layerStatusRename(CmdCall* call) {
  /* Has a second text and so cannot use the macro. */
  cmdResultInteger(call, LayerStatusRename(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2)));
}
/* The list is answered as one text, by the same size protocol as the names. */
static void layerStatusGetList(CmdCall* call) { CMD_SIZED_TEXT(call, LayerStatusGetList, ARG_MODEL(0)); }

/* Several rows name functions that exist only through the macros above, so a search for their
   definition has to look for the macro line. The row of nulls must stay last. */
const CmdBinding cmdLayerBindings[] = {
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
