/* The probe's bindings of the colour, command, model, module and object
 * exports (drawing objects in ProbeObjects.c). A text with the size protocol answers its size and, when it has
 * one, the text as output. */
#include <stdio.h>
#include <string.h>

#include "modules/ProbeBindings.h"

/* Converts one script argument to a model handle. It relies on the enclosing function naming its
   parameter call, as does the command macro below. */
#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))
/* Command bindings that work on an existing command take it as argument 0 and need no model. Only
   adding a command and the event handler calls start with a model. */
#define ARG_COMMAND(i) ((TCommandHandle)probeHandle(call, i))

/* --- Colours --- */

static void colorConvertColor(ProbeCall* call) {
  probeResultInteger(call, ColorConvertColor(ARG_MODEL(0), (TColor)probeInteger(call, 1)));
}
/* The export gets the address of a local copy of the colour, so the answer and the colour are two
   separate values. The output is read after the call: if the export leaves the copy alone, the
   script gets back the colour it passed in. */
static void colorSelectColor(ProbeCall* call) {
  TColor color = (TColor)probeInteger(call, 1);
  probeResultInteger(call, ColorSelectColor(ARG_MODEL(0), &color));
  probeOutputInteger(call, color);
}
/* The two CMYK conversions take no model, so their single argument has index 0. One reads a text
   and answers an integer, the other does the reverse and answers a shortstring. */
static void cmykToColor(ProbeCall* call) { probeResultInteger(call, CMYKToColor(probeText(call, 0))); }
static void colorToCMYK(ProbeCall* call) { probeResultShort(call, ColorToCMYK((TColor)probeInteger(call, 0))); }

/* --- Commands --- */

static void commandAdd(ProbeCall* call) {
  const TCommandHandle command =
      CommandAdd(ARG_MODEL(0), probeText(call, 1), probeText(call, 2), (int32_t)probeInteger(call, 3),
                 (int16_t)probeInteger(call, 4), probeHandle(call, 5));
  /* The new command is noted together with its model before its handle is recorded as the result.
     The handle is kept in a local because both steps need the same one, and calling the export
     again would add a second command. */
  probeNoteRecord(ARG_MODEL(0), command);
  probeResultHandle(call, command);
}
/* The export takes the address of the handle, here that of a local copy. The output afterwards
   shows what the export left in it, so a script can check whether the handle was reset. */
static void commandDelete(ProbeCall* call) {
  TCommandHandle command = ARG_COMMAND(0);
  CommandDelete(&command);
  probeOutputHandle(call, command);
}
static void commandGetModel(ProbeCall* call) { probeResultHandle(call, CommandGetModel(ARG_COMMAND(0))); }
/* The macro receives the export itself and its argument, not a finished call, because the size and
   the text both come from the export. */
static void commandGetCaption(ProbeCall* call) { PROBE_SIZED_TEXT(call, CommandGetCaption, ARG_COMMAND(0)); }
/* The action name comes back as a shortstring by value, so one call is enough and the size
   protocol of the caption is not needed. */
static void commandGetActionName(ProbeCall* call) { probeResultShort(call, CommandGetActionName(ARG_COMMAND(0))); }
/* The setters from here to the icon read the command from argument 0 and the new value from
   argument 1, and record nothing. A changed caption can be read back with the caption query above. */
static void commandSetCaption(ProbeCall* call) { CommandSetCaption(ARG_COMMAND(0), probeText(call, 1)); }
static void commandSetHint(ProbeCall* call) { CommandSetHint(ARG_COMMAND(0), probeText(call, 1)); }
/* The state is passed as an int and not reduced to 0 or 1, so a script can also try other values.
   The checked state below works the same way. */
static void commandSetEnable(ProbeCall* call) { CommandSetEnable(ARG_COMMAND(0), (int)probeInteger(call, 1)); }
static void commandSetChecked(ProbeCall* call) { CommandSetChecked(ARG_COMMAND(0), (int)probeInteger(call, 1)); }
static void commandSetIcon(ProbeCall* call) { CommandSetIcon(ARG_COMMAND(0), probeText(call, 1)); }
/* The handler goes in as an integer while the answer comes out as a handle. The matching
   unregister call takes the model again and a handle in argument 1. */
static void commandRegEventHandler(ProbeCall* call) {
  probeResultHandle(call, CommandRegEventHandler(ARG_MODEL(0), probeInteger(call, 1)));
}
static void commandUnregEventHandler(ProbeCall* call) {
  CommandUnregEventHandler(ARG_MODEL(0), (TEventProcHandle)probeHandle(call, 1));
}

/* --- Models --- */

static void modelOpen(ProbeCall* call) { probeResultHandle(call, ModelOpen(ARG_MODEL(0), probeText(call, 1))); }
static void modelOpenTemp(ProbeCall* call) {
  probeResultHandle(call, ModelOpenTemp(ARG_MODEL(0), probeText(call, 1), probeText(call, 2)));
}
static void modelSave(ProbeCall* call) { probeResultInteger(call, ModelSave(ARG_MODEL(0))); }
static void modelGet(ProbeCall* call) { probeResultHandle(call, ModelGet(ARG_MODEL(0), probeText(call, 1))); }
/* Reports the export's answer as the result and the GUID as a text output, whatever that answer
   was. */
static void modelGetGUID(ProbeCall* call) {
  TGUID guid;
  /* Clearing the structure first gives a fixed text when the export writes nothing:
     00000000-0000-0000-0000. Without it the output would be whatever the stack held. */
  memset(&guid, 0, sizeof guid);
  probeResultInteger(call, ModelGetGUID(ARG_MODEL(0), &guid));
  char text[40];
  /* The text holds Data1 to Data3 and the first two bytes of Data4, which is 23 characters plus
     the terminator and fits the 40 bytes. The last six bytes of the GUID are left out, so two
     GUIDs that differ only there print the same. */
  snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X", (unsigned)guid.Data1, (unsigned)guid.Data2,
           (unsigned)guid.Data3, (unsigned)guid.Data4[0], (unsigned)guid.Data4[1]);
  probeOutputText(call, text);
}
static void modelGetActiveModel(ProbeCall* call) { probeResultHandle(call, ModelGetActiveModel(ARG_MODEL(0))); }
/* This query takes no model and ignores any script arguments. The next one takes only an index,
   which is therefore argument 0 and not argument 1. */
static void modelGetCount(ProbeCall* call) { probeResultInteger(call, ModelGetCount()); }
static void modelGetByIndex(ProbeCall* call) { probeResultHandle(call, ModelGetByIndex((int)probeInteger(call, 0))); }
static void modelGetLocale(ProbeCall* call) { probeResultInteger(call, ModelGetLocale()); }
static void modelGetSymbolPath(ProbeCall* call) { PROBE_SIZED_TEXT(call, ModelGetSymbolPath, ARG_MODEL(0)); }
/* The unit size, like the scale and the scale factor below, is recorded as a real, because an
   integer result would drop the fraction. */
static void modelGetUnitSizeMM(ProbeCall* call) { probeResultReal(call, ModelGetUnitSizeMM(ARG_MODEL(0))); }
/* Bringing to front and the fast redraw further down record nothing, so a script learns only that
   the call came back. */
static void modelBringToFront(ProbeCall* call) { ModelBringToFront(ARG_MODEL(0)); }
static void modelValid(ProbeCall* call) { probeResultInteger(call, ModelValid(ARG_MODEL(0))); }
static void modelFastRedraw(ProbeCall* call) { ModelFastRedraw(ARG_MODEL(0)); }
static void modelEraseComplete(ProbeCall* call) { probeResultInteger(call, ModelEraseComplete(ARG_MODEL(0))); }
static void modelGetScale(ProbeCall* call) { probeResultReal(call, ModelGetScale(ARG_MODEL(0))); }
static void modelGetScaleFactor(ProbeCall* call) { probeResultReal(call, ModelGetScaleFactor(ARG_MODEL(0))); }
/* Reports the whole symbol as the result and the numeric code of its first byte as an output,
   which shows the exact byte however the text is displayed. */
static void modelGetCurrencySymbol(ProbeCall* call) {
  const shortstring symbol = ModelGetCurrencySymbol(ARG_MODEL(0));
  probeResultShort(call, symbol);
  /* The cast to unsigned char keeps bytes from 0x80 upwards positive where char is signed: 0x80
     gives 128 and not -128. That leaves -1 free to mean an empty symbol, for which the first byte
     is not read. */
  probeOutputInteger(call, symbol.length ? (unsigned char)symbol.text[0] : -1);
}
static void modelGetUserName(ProbeCall* call) { probeResultShort(call, ModelGetUserName(ARG_MODEL(0))); }

/* --- Modules --- */

static void modulGetVersion(ProbeCall* call) { probeResultInteger(call, ModulGetVersion(ARG_MODEL(0))); }
static void modulSetVersion(ProbeCall* call) {
  probeResultInteger(call, ModulSetVersion(ARG_MODEL(0), (int)probeInteger(call, 1)));
}
static void modulLibGetVersion(ProbeCall* call) { probeResultInteger(call, ModulLibGetVersion()); }
static void modulGetDllVersion(ProbeCall* call) {
  /* All four numbers start at -1, so a part the export did not write shows up as -1 and cannot be
     mistaken for a real 0. */
  int major = -1, minor = -1, build = -1, revision = -1;
  ModulGetDllVersion(ARG_MODEL(0), &major, &minor, &build, &revision);
  /* The order major, minor, build, revision is what scripts compare against, so it must stay as it
     is. There is no result, only these four outputs. */
  probeOutputInteger(call, major);
  probeOutputInteger(call, minor);
  probeOutputInteger(call, build);
  probeOutputInteger(call, revision);
}
static void modulGetName(ProbeCall* call) { PROBE_SIZED_TEXT(call, ModulGetName, ARG_MODEL(0)); }
static void modelGetModul(ProbeCall* call) { probeResultInteger(call, ModelGetModul(ARG_MODEL(0))); }
/* Looks up by the name in argument 1 and answers a handle, while the run and is-running calls
   below take the same two arguments and answer an integer. */
static void modelGetHandleOfModul(ProbeCall* call) {
  probeResultHandle(call, ModelGetHandleOfModul(ARG_MODEL(0), probeText(call, 1)));
}
static void modelRunModul(ProbeCall* call) {
  probeResultInteger(call, ModelRunModul(ARG_MODEL(0), probeText(call, 1)));
}
static void modelModulIsRunning(ProbeCall* call) {
  probeResultInteger(call, ModelModulIsRunning(ARG_MODEL(0), probeText(call, 1)));
}

/* --- The kernel model --- */

static void getBaseModelHandle(ProbeCall* call) { probeResultHandle(call, GetBaseModelHandle(probeHandle(call, 0))); }

/* The strings are the export names that scripts use, and the functions beside them are reachable
   only through this table. A new binding needs its own entry before the closing pair of nulls,
   which marks the end because the array carries no length. */
const ProbeBinding probeKernelBindings[] = {
    {"ColorConvertColor", colorConvertColor},
    {"ColorSelectColor", colorSelectColor},
    {"CMYKToColor", cmykToColor},
    {"ColorToCMYK", colorToCMYK},
    {"CommandAdd", commandAdd},
    {"CommandDelete", commandDelete},
    {"CommandGetModel", commandGetModel},
    {"CommandGetCaption", commandGetCaption},
    {"CommandGetActionName", commandGetActionName},
    {"CommandSetCaption", commandSetCaption},
    {"CommandSetHint", commandSetHint},
    {"CommandSetEnable", commandSetEnable},
    {"CommandSetChecked", commandSetChecked},
    {"CommandSetIcon", commandSetIcon},
    {"CommandRegEventHandler", commandRegEventHandler},
    {"CommandUnregEventHandler", commandUnregEventHandler},
    {"ModelOpen", modelOpen},
    {"ModelOpenTemp", modelOpenTemp},
    {"ModelSave", modelSave},
    {"ModelGet", modelGet},
    {"ModelGetGUID", modelGetGUID},
    {"ModelGetActiveModel", modelGetActiveModel},
    {"ModelGetCount", modelGetCount},
    {"ModelGetByIndex", modelGetByIndex},
    {"ModelGetLocale", modelGetLocale},
    {"ModelGetSymbolPath", modelGetSymbolPath},
    {"ModelGetUnitSizeMM", modelGetUnitSizeMM},
    {"ModelBringToFront", modelBringToFront},
    {"ModelValid", modelValid},
    {"ModelFastRedraw", modelFastRedraw},
    {"ModelEraseComplete", modelEraseComplete},
    {"ModelGetScale", modelGetScale},
    {"ModelGetScaleFactor", modelGetScaleFactor},
    {"ModelGetCurrencySymbol", modelGetCurrencySymbol},
    {"ModelGetUserName", modelGetUserName},
    {"ModulGetVersion", modulGetVersion},
    {"ModulSetVersion", modulSetVersion},
    {"ModulLibGetVersion", modulLibGetVersion},
    {"ModulGetDllVersion", modulGetDllVersion},
    {"ModulGetName", modulGetName},
    {"ModelGetModul", modelGetModul},
    {"ModelGetHandleOfModul", modelGetHandleOfModul},
    {"ModelRunModul", modelRunModul},
    {"ModelModulIsRunning", modelModulIsRunning},
    {"GetBaseModelHandle", getBaseModelHandle},
    {NULL, NULL},
};
