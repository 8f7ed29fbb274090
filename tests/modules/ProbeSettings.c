/* The probe's bindings of the transaction bracket, view, drawing settings,
 * coordinate-system and units exports. Texts that hold line breaks (the
 * project data records, the custom property keys) answer their size only. */
#include <stdio.h>
#include <string.h>

#include "modules/ProbeBindings.h"

/* Needs a ProbeCall pointer named call in scope, as the bindings here have. Argument 0 is the
   model in all of them except those that work on a view, which read a plain handle there. The cast
   does not check that the handle really is a model. */
#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))

/* --- Transaction bracket and views --- */

static void startTransaction(ProbeCall* call) {
  /* Only opens the bracket; nothing here closes it when the binding returns, so the sequence of
     probe calls has to issue EndTransaction itself. No result is recorded for either call. */
  StartTransaction(ARG_MODEL(0), probeText(call, 1), probeInteger(call, 2) != 0);
}
static void endTransaction(ProbeCall* call) { EndTransaction(ARG_MODEL(0)); }
/* The handle returned here is the kind that the other view bindings expect as argument 0, in place
   of a model. */
static void viewCurrent(ProbeCall* call) { probeResultHandle(call, ViewCurrent(ARG_MODEL(0))); }
static void viewWind(ProbeCall* call) {
  /* Zeroed so that values the export leaves unwritten print as 0. All nine are output whatever the
     call did, since no result is recorded that could tell success from failure. */
  double values[9] = {0};
  ViewWind(probeHandle(call, 0), &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6],
           &values[7], &values[8]);
  for (int i = 0; i < 9; ++i) probeOutputReal(call, values[i]);
}
static void viewSetWind(ProbeCall* call) {
  /* Argument 0 is the view, and arguments 1 to 9 are passed on by position, as many reals as
     ViewWind prints. */
  ViewSetWind(probeHandle(call, 0), probeReal(call, 1), probeReal(call, 2), probeReal(call, 3), probeReal(call, 4),
              probeReal(call, 5), probeReal(call, 6), probeReal(call, 7), probeReal(call, 8), probeReal(call, 9));
}
static void viewSetCaption(ProbeCall* call) {
  probeResultInteger(call, ViewSetCaption(probeHandle(call, 0), probeText(call, 1)));
}

/* --- Drawing settings and project data --- */

static void modelGetInfoValue(ProbeCall* call) {
  /* The macro gets the export's name and its leading arguments only; the text buffer is not listed
     here. Compare the bindings that call a getter directly with NULL, which deliver no text. */
  PROBE_SIZED_TEXT_OF(call, ModelGetInfoValue, ARG_MODEL(0), probeText(call, 1));
}
static void modelSetInfoValue(ProbeCall* call) {
  /* Argument 1 is the same key that the getter takes, and argument 2 is the new value. Nothing is
     recorded, so the effect shows only by reading the value back. */
  ModelSetInfoValue(ARG_MODEL(0), probeText(call, 1), probeText(call, 2));
}
/* NULL in place of the buffer asks for the size alone, so an integer result is all a caller gets,
   with no text output. */
static void modelGetInfoKeys(ProbeCall* call) { probeResultInteger(call, ModelGetInfoKeys(ARG_MODEL(0), NULL)); }
static void modelGetInitiator(ProbeCall* call) { probeResultInteger(call, ModelGetInitiator(ARG_MODEL(0), NULL)); }
/* Records no result, unlike the setters for the project number and note. Through these bindings a
   change can be checked only by the size that ModelGetInitiator reports. */
static void modelSetInitiator(ProbeCall* call) { ModelSetInitiator(ARG_MODEL(0), probeText(call, 1)); }
static void modelGetCompany(ProbeCall* call) { probeResultInteger(call, ModelGetCompany(ARG_MODEL(0), NULL)); }
static void modelSetCompany(ProbeCall* call) { ModelSetCompany(ARG_MODEL(0), probeText(call, 1)); }
static void modelGetProjNr(ProbeCall* call) { PROBE_SIZED_TEXT_OF(call, ModelGetProjNr, ARG_MODEL(0)); }
static void modelSetProjNr(ProbeCall* call) {
  /* This setter returns an integer, which is passed through unchanged so that a caller can tell
     how the call went. */
  probeResultInteger(call, ModelSetProjNr(ARG_MODEL(0), probeText(call, 1)));
}
static void modelGetProjNote(ProbeCall* call) { PROBE_SIZED_TEXT_OF(call, ModelGetProjNote, ARG_MODEL(0)); }
static void modelSetProjNote(ProbeCall* call) {
  probeResultInteger(call, ModelSetProjNote(ARG_MODEL(0), probeText(call, 1)));
}
static void modelGetProjTempDir(ProbeCall* call) {
  /* The getter needs a text in argument 1 besides the model, and the setter takes the same one
     before the new value in argument 2. */
  PROBE_SIZED_TEXT_OF(call, ModelGetProjTempDir, ARG_MODEL(0), probeText(call, 1));
}
static void modelSetProjTempDir(ProbeCall* call) {
  probeResultInteger(call, ModelSetProjTempDir(ARG_MODEL(0), probeText(call, 1), probeText(call, 2)));
}
static void modelGetProjScales(ProbeCall* call) { PROBE_SIZED_TEXT_OF(call, ModelGetProjScales, ARG_MODEL(0)); }
static void modelSetProjScales(ProbeCall* call) {
  probeResultInteger(call, ModelSetProjScales(ARG_MODEL(0), probeText(call, 1)));
}
static void modelGetPolygonType(ProbeCall* call) { probeResultInteger(call, ModelGetPolygonType(ARG_MODEL(0))); }
/* The cast narrows the argument to the 32 bits the export takes, so a number outside that range
   does not arrive as written. */
static void modelSetPolygonType(ProbeCall* call) { ModelSetPolygonType(ARG_MODEL(0), (int32_t)probeInteger(call, 1)); }
static void modelGetLeaderType(ProbeCall* call) { probeResultInteger(call, ModelGetLeaderType(ARG_MODEL(0))); }
static void modelSetLeaderType(ProbeCall* call) { ModelSetLeaderType(ARG_MODEL(0), (int32_t)probeInteger(call, 1)); }
static void modelGetQorSchutzActive(ProbeCall* call) {
  probeResultInteger(call, ModelGetQorSchutzActive(ARG_MODEL(0)));
}
static void modelSetQorSchutzActive(ProbeCall* call) {
  /* Reduces the argument to 0 or 1, so any nonzero number switches the setting on. */
  ModelSetQorSchutzActive(ARG_MODEL(0), probeInteger(call, 1) != 0);
}

/* --- The drawing's coordinate system --- */

static void modelGetCoordSystem(ProbeCall* call) { probeResultInteger(call, ModelGetCoordSystem(ARG_MODEL(0))); }
static void modelSetCoordSystem(ProbeCall* call) {
  /* In contrast to the polygon and leader type setters, this one reports the integer the export
     returns. */
  probeResultInteger(call, ModelSetCoordSystem(ARG_MODEL(0), (int32_t)probeInteger(call, 1)));
}
static void modelGetCoordSystemDesc(ProbeCall* call) {
  /* The system to describe is the number in argument 1. The binding does not look up the drawing's
     current one, so a caller who wants that has to pass it. */
  PROBE_SIZED_TEXT_OF(call, ModelGetCoordSystemDesc, ARG_MODEL(0), (int32_t)probeInteger(call, 1));
}
static void modelGetCoordSystemADVDesc(ProbeCall* call) {
  PROBE_SIZED_TEXT_OF(call, ModelGetCoordSystemADVDesc, ARG_MODEL(0), (int32_t)probeInteger(call, 1));
}
static void modelGetCoordSystemOGCWkt(ProbeCall* call) {
  /* Reports the size only, as the NULL buffer shows, while the two description getters above also
     go through the text macro. */
  probeResultInteger(call, ModelGetCoordSystemOGCWkt(ARG_MODEL(0), (int32_t)probeInteger(call, 1), NULL));
}
static void modelGetCoordGridFile(ProbeCall* call) { PROBE_SIZED_TEXT_OF(call, ModelGetCoordGridFile, ARG_MODEL(0)); }
static void modelSetCoordGridFile(ProbeCall* call) {
  probeResultInteger(call, ModelSetCoordGridFile(ARG_MODEL(0), probeText(call, 1)));
}

/* --- Units, angles and the user coordinate system --- */

static void modelSetWindParams(ProbeCall* call) {
  /* Arguments 3 and 4 are narrowed to 8 bits and wrap: 256 arrives as 0, 257 as 1 and -1 as 255.
     Argument 5 is tested against 0 instead, so 256 there arrives as 1. */
  probeResultInteger(call, ModelSetWindParams(ARG_MODEL(0), probeReal(call, 1), (int32_t)probeInteger(call, 2),
                                              (uint8_t)probeInteger(call, 3), (uint8_t)probeInteger(call, 4),
                                              probeInteger(call, 5) != 0));
}
static void modelGetConstructionUnits(ProbeCall* call) {
  probeResultInteger(call, ModelGetConstructionUnits(ARG_MODEL(0)));
}
static void modelGetAngleMode(ProbeCall* call) { probeResultInteger(call, ModelGetAngleMode(ARG_MODEL(0))); }
static void angleGradToDisplayAbs(ProbeCall* call) {
  /* The model comes first, so the angle is argument 1; the inverse binding below uses the same
     layout. */
  probeResultReal(call, AngleGradToDisplayAbs(ARG_MODEL(0), probeReal(call, 1)));
}
static void angleDisplayToGradAbs(ProbeCall* call) {
  probeResultReal(call, AngleDisplayToGradAbs(ARG_MODEL(0), probeReal(call, 1)));
}
static void modelGetADKS(ProbeCall* call) {
  TCADVec3 axes[3];
  /* Cleared first so that vectors the export does not fill print as zeros and not as indeterminate
     values. */
  memset(axes, 0, sizeof axes);
  /* The call inside fills the three vectors, so it has to come before the loop that prints them. */
  probeResultInteger(call, ModelGetADKS(ARG_MODEL(0), &axes[0], &axes[1], &axes[2]));
  /* Prints nine reals, vector by vector: output 3 * i + 1, counted from 0, is the y of vector i,
     so the y of the second vector is output 4. They are printed whatever the result was. */
  for (int i = 0; i < 3; ++i) {
    probeOutputReal(call, axes[i].x);
    probeOutputReal(call, axes[i].y);
    probeOutputReal(call, axes[i].z);
  }
}

/* The only way to reach the static functions above. Each row pairs an export's name with its
   binding, whose own name starts in lower case to stay distinct from the export. The NULL row
   marks the end, so new rows go before it. */
const ProbeBinding probeSettingBindings[] = {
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
