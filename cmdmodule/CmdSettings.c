/* The command-line module's bindings of the transaction bracket, view, drawing settings,
 * coordinate-system and units exports. Texts that hold line breaks (the
 * project data records, the custom property keys) answer their size only. */
#include <stdio.h>
#include <string.h>

#include "cmdmodule/CmdBindings.h"

/* Like its namesake in the other binding files, this macro needs a CmdCall pointer named call in
   the function that uses it. The model is argument 0 throughout this file, except in the view
   bindings, which take a view handle there. */
#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))

/* --- Transaction bracket and views --- */

static void startTransaction(CmdCall* call) {
  /* The third argument is a flag, with any nonzero number as true. Start and end are two separate
     commands, and nothing here remembers an open transaction or checks that each start gets its
     end. */
  StartTransaction(ARG_MODEL(0), cmdText(call, 1), cmdInteger(call, 2) != 0);
}
static void endTransaction(CmdCall* call) { EndTransaction(ARG_MODEL(0)); }
static void viewCurrent(CmdCall* call) { cmdResultHandle(call, ViewCurrent(ARG_MODEL(0))); }
static void viewWind(CmdCall* call) {
  /* Zeros beforehand make all nine outputs defined even if ViewWind fills in none or only some of
     them. There is no result that would tell these cases apart. */
  double values[9] = {0};
  /* Nine separate pointers into one array let the loop below print the values in parameter order:
     values[0] comes first and values[8] last. */
  ViewWind(cmdHandle(call, 0), &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6],
           &values[7], &values[8]);
  for (int i = 0; i < 9; ++i) cmdOutputReal(call, values[i]);
}
static void viewSetWind(CmdCall* call) {
  /* The nine numbers sit at arguments 1 to 9, after the view handle, and are passed on by
     position. No result is set. */
  ViewSetWind(cmdHandle(call, 0), cmdReal(call, 1), cmdReal(call, 2), cmdReal(call, 3), cmdReal(call, 4),
              cmdReal(call, 5), cmdReal(call, 6), cmdReal(call, 7), cmdReal(call, 8), cmdReal(call, 9));
}
static void viewSetCaption(CmdCall* call) {
  cmdResultInteger(call, ViewSetCaption(cmdHandle(call, 0), cmdText(call, 1)));
}

/* --- Drawing settings and project data --- */

static void modelGetInfoValue(CmdCall* call) {
  /* The macro gets the function's name and its leading arguments, without a buffer. The size-only
     getters further down call their function directly and write NULL in the buffer's place. */
  CMD_SIZED_TEXT_OF(call, ModelGetInfoValue, ARG_MODEL(0), cmdText(call, 1));
}
static void modelSetInfoValue(CmdCall* call) {
  /* Nothing is reported for this setter, so its effect can only be seen by reading the value again
     with ModelGetInfoValue. The same holds for the initiator and company setters, whereas those
     for the project number, note, directory and scales hand on an integer. */
  ModelSetInfoValue(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2));
}
/* NULL asks for the size alone, so no text is copied and no local buffer is needed. NoticeListGet
   in the services bindings takes the other way with a text of several lines and escapes its
   breaks. */
static void modelGetInfoKeys(CmdCall* call) { cmdResultInteger(call, ModelGetInfoKeys(ARG_MODEL(0), NULL)); }
static void modelGetInitiator(CmdCall* call) { cmdResultInteger(call, ModelGetInitiator(ARG_MODEL(0), NULL)); }
static void modelSetInitiator(CmdCall* call) { ModelSetInitiator(ARG_MODEL(0), cmdText(call, 1)); }
static void modelGetCompany(CmdCall* call) { cmdResultInteger(call, ModelGetCompany(ARG_MODEL(0), NULL)); }
static void modelSetCompany(CmdCall* call) { ModelSetCompany(ARG_MODEL(0), cmdText(call, 1)); }
static void modelGetProjNr(CmdCall* call) { CMD_SIZED_TEXT_OF(call, ModelGetProjNr, ARG_MODEL(0)); }
static void modelSetProjNr(CmdCall* call) {
  cmdResultInteger(call, ModelSetProjNr(ARG_MODEL(0), cmdText(call, 1)));
}
static void modelGetProjNote(CmdCall* call) { CMD_SIZED_TEXT_OF(call, ModelGetProjNote, ARG_MODEL(0)); }
static void modelSetProjNote(CmdCall* call) {
  cmdResultInteger(call, ModelSetProjNote(ARG_MODEL(0), cmdText(call, 1)));
}
static void modelGetProjTempDir(CmdCall* call) {
  CMD_SIZED_TEXT_OF(call, ModelGetProjTempDir, ARG_MODEL(0), cmdText(call, 1));
}
static void modelSetProjTempDir(CmdCall* call) {
  /* Argument 1 is the same text that the getter takes there; the new value follows as argument 2. */
  cmdResultInteger(call, ModelSetProjTempDir(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2)));
}
static void modelGetProjScales(CmdCall* call) { CMD_SIZED_TEXT_OF(call, ModelGetProjScales, ARG_MODEL(0)); }
static void modelSetProjScales(CmdCall* call) {
  cmdResultInteger(call, ModelSetProjScales(ARG_MODEL(0), cmdText(call, 1)));
}
static void modelGetPolygonType(CmdCall* call) { cmdResultInteger(call, ModelGetPolygonType(ARG_MODEL(0))); }
/* The number is narrowed to 32 bits and passed on without a range check here. As no result is set,
   ModelGetPolygonType is the way to see which value holds afterwards. The leader type works alike. */
static void modelSetPolygonType(CmdCall* call) { ModelSetPolygonType(ARG_MODEL(0), (int32_t)cmdInteger(call, 1)); }
static void modelGetLeaderType(CmdCall* call) { cmdResultInteger(call, ModelGetLeaderType(ARG_MODEL(0))); }
static void modelSetLeaderType(CmdCall* call) { ModelSetLeaderType(ARG_MODEL(0), (int32_t)cmdInteger(call, 1)); }
static void modelGetQorSchutzActive(CmdCall* call) {
  cmdResultInteger(call, ModelGetQorSchutzActive(ARG_MODEL(0)));
}
static void modelSetQorSchutzActive(CmdCall* call) {
  ModelSetQorSchutzActive(ARG_MODEL(0), cmdInteger(call, 1) != 0);
}

/* --- The drawing's coordinate system --- */

static void modelGetCoordSystem(CmdCall* call) { cmdResultInteger(call, ModelGetCoordSystem(ARG_MODEL(0))); }
static void modelSetCoordSystem(CmdCall* call) {
  /* Unlike the polygon and leader types, this setter reports the integer that the call returns. */
  cmdResultInteger(call, ModelSetCoordSystem(ARG_MODEL(0), (int32_t)cmdInteger(call, 1)));
}
static void modelGetCoordSystemDesc(CmdCall* call) {
  /* The number after the model is handed to the call for a description, so the text asked for need
     not belong to the system that ModelGetCoordSystem answers. */
  CMD_SIZED_TEXT_OF(call, ModelGetCoordSystemDesc, ARG_MODEL(0), (int32_t)cmdInteger(call, 1));
}
static void modelGetCoordSystemADVDesc(CmdCall* call) {
  CMD_SIZED_TEXT_OF(call, ModelGetCoordSystemADVDesc, ARG_MODEL(0), (int32_t)cmdInteger(call, 1));
}
static void modelGetCoordSystemOGCWkt(CmdCall* call) {
  /* This text too is answered by its size alone, through the NULL buffer, while the two
     descriptions above go through the text macro. */
  cmdResultInteger(call, ModelGetCoordSystemOGCWkt(ARG_MODEL(0), (int32_t)cmdInteger(call, 1), NULL));
}
static void modelGetCoordGridFile(CmdCall* call) { CMD_SIZED_TEXT_OF(call, ModelGetCoordGridFile, ARG_MODEL(0)); }
static void modelSetCoordGridFile(CmdCall* call) {
  cmdResultInteger(call, ModelSetCoordGridFile(ARG_MODEL(0), cmdText(call, 1)));
}

/* --- Units, angles and the user coordinate system --- */

static void modelSetWindParams(CmdCall* call) {
  /* Arguments 3 and 4 are cut to one byte, which keeps the value modulo 256: 255 stays 255, 256
     becomes 0 and -1 becomes 255. Argument 5 is compared with 0 instead, so 256 still counts as
     true there. */
  cmdResultInteger(call, ModelSetWindParams(ARG_MODEL(0), cmdReal(call, 1), (int32_t)cmdInteger(call, 2),
                                              (uint8_t)cmdInteger(call, 3), (uint8_t)cmdInteger(call, 4),
                                              cmdInteger(call, 5) != 0));
}
static void modelGetConstructionUnits(CmdCall* call) {
  cmdResultInteger(call, ModelGetConstructionUnits(ARG_MODEL(0)));
}
static void modelGetAngleMode(CmdCall* call) { cmdResultInteger(call, ModelGetAngleMode(ARG_MODEL(0))); }
static void angleGradToDisplayAbs(CmdCall* call) {
  /* The converted angle is the result itself, not an output, and so is that of the reverse
     conversion below. */
  cmdResultReal(call, AngleGradToDisplayAbs(ARG_MODEL(0), cmdReal(call, 1)));
}
static void angleDisplayToGradAbs(CmdCall* call) {
  cmdResultReal(call, AngleDisplayToGradAbs(ARG_MODEL(0), cmdReal(call, 1)));
}
static void modelGetADKS(CmdCall* call) {
  TCADVec3 axes[3];
  /* Clearing the vectors first means that zeros are printed, not leftover stack contents, if the
     call stores nothing. */
  memset(axes, 0, sizeof axes);
  cmdResultInteger(call, ModelGetADKS(ARG_MODEL(0), &axes[0], &axes[1], &axes[2]));
  /* Nine numbers are printed whatever the integer result says, one vector after the other, so
     their places are fixed: the fourth output is the x of the second vector. */
  for (int i = 0; i < 3; ++i) {
    cmdOutputReal(call, axes[i].x);
    cmdOutputReal(call, axes[i].y);
    cmdOutputReal(call, axes[i].z);
  }
}

/* Each row ties a command name to its static function, and the names must be unique for every
   binding to be reachable. The closing NULL row ends the list, since no count is given with it. */
const CmdBinding cmdSettingBindings[] = {
    {"StartTransaction", startTransaction},
    {"EndTransaction", endTransaction},
    {"ViewCurrent", viewCurrent},
    {"ViewWind", viewWind},
    {"ViewSetWind", viewSetWind},
    {"ViewSetCaption", viewSetCaption},
    {"ModelGetInfoValue", modelGetInfoValue},
    {"ModelSetInfoValue", modelSetInfoValue},
    {"ModelGetInfoKeys", modelGetInfoKeys},
    {"ModelGetInitiator", modelGetInitiator},
    {"ModelSetInitiator", modelSetInitiator},
    {"ModelGetCompany", modelGetCompany},
    {"ModelSetCompany", modelSetCompany},
    {"ModelGetProjNr", modelGetProjNr},
    {"ModelSetProjNr", modelSetProjNr},
    {"ModelGetProjNote", modelGetProjNote},
    {"ModelSetProjNote", modelSetProjNote},
    {"ModelGetProjTempDir", modelGetProjTempDir},
    {"ModelSetProjTempDir", modelSetProjTempDir},
    {"ModelGetProjScales", modelGetProjScales},
    {"ModelSetProjScales", modelSetProjScales},
    {"ModelGetPolygonType", modelGetPolygonType},
    {"ModelSetPolygonType", modelSetPolygonType},
    {"ModelGetLeaderType", modelGetLeaderType},
    {"ModelSetLeaderType", modelSetLeaderType},
    {"ModelGetQorSchutzActive", modelGetQorSchutzActive},
    {"ModelSetQorSchutzActive", modelSetQorSchutzActive},
    {"ModelGetCoordSystem", modelGetCoordSystem},
    {"ModelSetCoordSystem", modelSetCoordSystem},
    {"ModelGetCoordSystemDesc", modelGetCoordSystemDesc},
    {"ModelGetCoordSystemADVDesc", modelGetCoordSystemADVDesc},
    {"ModelGetCoordSystemOGCWkt", modelGetCoordSystemOGCWkt},
    {"ModelGetCoordGridFile", modelGetCoordGridFile},
    {"ModelSetCoordGridFile", modelSetCoordGridFile},
    {"ModelSetWindParams", modelSetWindParams},
    {"ModelGetConstructionUnits", modelGetConstructionUnits},
    {"ModelGetAngleMode", modelGetAngleMode},
    {"AngleGradToDisplayAbs", angleGradToDisplayAbs},
    {"AngleDisplayToGradAbs", angleDisplayToGradAbs},
    {"ModelGetADKS", modelGetADKS},
    {NULL, NULL},
};
