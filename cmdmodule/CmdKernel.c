/* The command-line module's bindings of the colour, command, model, module and object
 * exports (drawing objects in CmdObjects.c). A text with the size protocol answers its size and, when it has
 * one, the text as output. */
#include <stdio.h>
#include <string.h>

#include "cmdmodule/CmdBindings.h"

/* Both macros cast the handle at position i and rely on a parameter named call. The cast checks
   nothing, so a script that gives a command where a model is expected is not stopped here. */
#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))
#define ARG_COMMAND(i) ((TCommandHandle)cmdHandle(call, i))

/* --- Colours --- */

static void colorConvertColor(CmdCall* call) {
  cmdResultInteger(call, ColorConvertColor(ARG_MODEL(0), (TColor)cmdInteger(call, 1)));
}
/* The colour goes in and out through one variable: the script's value is the starting colour, and
   whatever the export leaves there is output after the result. If the export does not change it,
   the script gets its own colour back. */
static void colorSelectColor(CmdCall* call) {
  TColor color = (TColor)cmdInteger(call, 1);
  cmdResultInteger(call, ColorSelectColor(ARG_MODEL(0), &color));
  cmdOutputInteger(call, color);
}
/* The two CMYK conversions take no model, so their argument sits at position 0, while the colour
   calls above have the colour at position 1. */
static void cmykToColor(CmdCall* call) { cmdResultInteger(call, CMYKToColor(cmdText(call, 0))); }
static void colorToCMYK(CmdCall* call) { cmdResultShort(call, ColorToCMYK((TColor)cmdInteger(call, 0))); }

/* --- Commands --- */

static void commandAdd(CmdCall* call) {
  const TCommandHandle command =
      CommandAdd(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2), (int32_t)cmdInteger(call, 3),
                 (int16_t)cmdInteger(call, 4), cmdHandle(call, 5));
  /* The handle is given to cmdNoteRecord together with its model before it is answered. There is
     no test in between, so a null from CommandAdd is passed on as well. */
  cmdNoteRecord(ARG_MODEL(0), command);
  cmdResultHandle(call, command);
}
/* CommandDelete takes the address of the handle, so it works on a local copy. Outputting that copy
   afterwards shows the script what the call left in it; the script's own handle value is not
   changed by this. */
static void commandDelete(CmdCall* call) {
  TCommandHandle command = ARG_COMMAND(0);
  CommandDelete(&command);
  cmdOutputHandle(call, command);
}
static void commandGetModel(CmdCall* call) { cmdResultHandle(call, CommandGetModel(ARG_COMMAND(0))); }
/* CMD_SIZED_TEXT is given the export's name and its leading argument rather than a finished call.
   CommandGetActionName below returns its text directly and so goes through cmdResultShort instead. */
static void commandGetCaption(CmdCall* call) { CMD_SIZED_TEXT(call, CommandGetCaption, ARG_COMMAND(0)); }
static void commandGetActionName(CmdCall* call) { cmdResultShort(call, CommandGetActionName(ARG_COMMAND(0))); }
static void commandSetCaption(CmdCall* call) { CommandSetCaption(ARG_COMMAND(0), cmdText(call, 1)); }
static void commandSetHint(CmdCall* call) { CommandSetHint(ARG_COMMAND(0), cmdText(call, 1)); }
static void commandSetEnable(CmdCall* call) { CommandSetEnable(ARG_COMMAND(0), (int)cmdInteger(call, 1)); }
static void commandSetChecked(CmdCall* call) { CommandSetChecked(ARG_COMMAND(0), (int)cmdInteger(call, 1)); }
static void commandSetIcon(CmdCall* call) { CommandSetIcon(ARG_COMMAND(0), cmdText(call, 1)); }
/* The handle answered here is the kind of value that commandUnregEventHandler expects at position
   1, so a script has to keep it if it wants to unregister later. */
static void commandRegEventHandler(CmdCall* call) {
  cmdResultHandle(call, CommandRegEventHandler(ARG_MODEL(0), cmdInteger(call, 1)));
}
static void commandUnregEventHandler(CmdCall* call) {
  CommandUnregEventHandler(ARG_MODEL(0), (TEventProcHandle)cmdHandle(call, 1));
}

/* --- Models --- */

static void modelOpen(CmdCall* call) { cmdResultHandle(call, ModelOpen(ARG_MODEL(0), cmdText(call, 1))); }
static void modelOpenTemp(CmdCall* call) {
  cmdResultHandle(call, ModelOpenTemp(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2)));
}
static void modelSave(CmdCall* call) { cmdResultInteger(call, ModelSave(ARG_MODEL(0))); }
static void modelGet(CmdCall* call) { cmdResultHandle(call, ModelGet(ARG_MODEL(0), cmdText(call, 1))); }
/* The record is cleared first, so that a call which writes nothing gives zeros in the text and not
   leftover stack bytes. */
static void modelGetGUID(CmdCall* call) {
  TGUID guid;
  memset(&guid, 0, sizeof guid);
  cmdResultInteger(call, ModelGetGUID(ARG_MODEL(0), &guid));
  char text[40];
  /* Two of the bytes in Data4 are printed, so the text is a shortened form and not a full GUID.
     Its length is 8+1+4+1+4+1+4 = 23 characters, which fits the 40-byte buffer with its
     terminator. A Data1 of 0x1A is printed as 0000001A. */
  snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X", (unsigned)guid.Data1, (unsigned)guid.Data2,
           (unsigned)guid.Data3, (unsigned)guid.Data4[0], (unsigned)guid.Data4[1]);
  cmdOutputText(call, text);
}
static void modelGetActiveModel(CmdCall* call) { cmdResultHandle(call, ModelGetActiveModel(ARG_MODEL(0))); }
static void modelGetCount(CmdCall* call) { cmdResultInteger(call, ModelGetCount()); }
/* The index is at position 0, because this call, like ModelGetCount and ModelGetLocale, takes no
   model. */
static void modelGetByIndex(CmdCall* call) { cmdResultHandle(call, ModelGetByIndex((int)cmdInteger(call, 0))); }
static void modelGetLocale(CmdCall* call) { cmdResultInteger(call, ModelGetLocale()); }
static void modelGetSymbolPath(CmdCall* call) { CMD_SIZED_TEXT(call, ModelGetSymbolPath, ARG_MODEL(0)); }
static void modelGetUnitSizeMM(CmdCall* call) { cmdResultReal(call, ModelGetUnitSizeMM(ARG_MODEL(0))); }
static void modelBringToFront(CmdCall* call) { ModelBringToFront(ARG_MODEL(0)); }
static void modelValid(CmdCall* call) { cmdResultInteger(call, ModelValid(ARG_MODEL(0))); }
static void modelFastRedraw(CmdCall* call) { ModelFastRedraw(ARG_MODEL(0)); }
static void modelEraseComplete(CmdCall* call) { cmdResultInteger(call, ModelEraseComplete(ARG_MODEL(0))); }
static void modelGetScale(CmdCall* call) { cmdResultReal(call, ModelGetScale(ARG_MODEL(0))); }
static void modelGetScaleFactor(CmdCall* call) { cmdResultReal(call, ModelGetScaleFactor(ARG_MODEL(0))); }
static void modelGetCurrencySymbol(CmdCall* call) {
  const shortstring symbol = ModelGetCurrencySymbol(ARG_MODEL(0));
  cmdResultShort(call, symbol);
  /* The first character is also output as a number, which shows its exact byte whatever the text
     encoding. The cast to unsigned char keeps bytes from 0x80 up positive: 0x80 gives 128, and
     0xFF gives 255 and not -1, which stands for an empty symbol. */
  cmdOutputInteger(call, symbol.length ? (unsigned char)symbol.text[0] : -1);
}
static void modelGetUserName(CmdCall* call) { cmdResultShort(call, ModelGetUserName(ARG_MODEL(0))); }

/* --- Modules --- */

static void modulGetVersion(CmdCall* call) { cmdResultInteger(call, ModulGetVersion(ARG_MODEL(0))); }
static void modulSetVersion(CmdCall* call) {
  cmdResultInteger(call, ModulSetVersion(ARG_MODEL(0), (int)cmdInteger(call, 1)));
}
static void modulLibGetVersion(CmdCall* call) { cmdResultInteger(call, ModulLibGetVersion()); }
static void modulGetDllVersion(CmdCall* call) {
  /* The four parts start at -1, so a part that the export does not write can be told from a real
     version number of 0. There is no result, only four outputs, in the order major, minor, build,
     revision. */
  int major = -1, minor = -1, build = -1, revision = -1;
  ModulGetDllVersion(ARG_MODEL(0), &major, &minor, &build, &revision);
  cmdOutputInteger(call, major);
  cmdOutputInteger(call, minor);
  cmdOutputInteger(call, build);
  cmdOutputInteger(call, revision);
}
static void modulGetName(CmdCall* call) { CMD_SIZED_TEXT(call, ModulGetName, ARG_MODEL(0)); }
static void modelGetModul(CmdCall* call) { cmdResultInteger(call, ModelGetModul(ARG_MODEL(0))); }
static void modelGetHandleOfModul(CmdCall* call) {
  cmdResultHandle(call, ModelGetHandleOfModul(ARG_MODEL(0), cmdText(call, 1)));
}
/* The module is named by the text at position 1, as in the bindings just before and after. The
   answer is passed on as it comes, without interpretation here. */
static void modelRunModul(CmdCall* call) {
  cmdResultInteger(call, ModelRunModul(ARG_MODEL(0), cmdText(call, 1)));
}
static void modelModulIsRunning(CmdCall* call) {
  cmdResultInteger(call, ModelModulIsRunning(ARG_MODEL(0), cmdText(call, 1)));
}

/* --- The kernel model --- */

static void getBaseModelHandle(CmdCall* call) { cmdResultHandle(call, GetBaseModelHandle(cmdHandle(call, 0))); }

/* The names are the exports' own spellings, which differ from the function names in the first
   letter's case. A binding can be reached through this table only if it has a row here, placed
   before the closing nulls. */
const CmdBinding cmdKernelBindings[] = {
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
