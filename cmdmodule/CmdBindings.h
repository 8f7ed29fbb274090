/* The command-line module's scripted calls: how a file of the module binds
 * kernel exports to the names a script calls them by.
 *
 * A script is one line of calls "<export> <arguments>", ";" between calls.
 * Arguments, separated by blanks:
 *   'some text'   a text (blanks allowed inside the quotes)
 *   12, -3, 0x1F  an integer;  1.5, 2e3  a real
 *   model         the module's model in the document the command runs in
 *   @             the last handle a call returned
 *   $N            the result that "N = <call>" named earlier in the document
 *   null          a null handle or text, 0 as a number
 *   any other word  a text
 * A call prints "Ergebnis: <export> -> <result>" and then its outputs, each
 * behind " | ": texts in single quotes, handles as README.md says, "-" for no
 * result; a plain success prints nothing in the quiet report.
 *
 * To bind more exports, write a file Cmd<Family>.c (the build takes every
 * Cmd*.c) with a binding array ended by {NULL, NULL}, declare the array
 * below and list it in cmdBindingTables in CmdModule.c: one line each. */
#pragma once

#include <stdint.h>

#include "api/qorInterface.h"

enum { CMD_TEXT_SIZE = 2048, CMD_MAX_ARGUMENTS = 12, CMD_LINE_SIZE = 1024 };

typedef enum { CMD_NONE, CMD_INTEGER, CMD_REAL, CMD_HANDLE, CMD_TEXT } CmdType;

typedef struct CmdValue {
  CmdType type;
  int64_t integer;
  double real;
  void* handle;
  char text[CMD_TEXT_SIZE];
} CmdValue;

typedef struct CmdCall {
  ModelHandle model;
  int count;
  CmdValue arguments[CMD_MAX_ARGUMENTS];
  CmdValue result;
  char outputs[CMD_LINE_SIZE];
} CmdCall;

typedef struct CmdBinding {
  const char* name;
  void (*call)(CmdCall* call);
} CmdBinding;

/* Argument i as the export wants it; a missing argument is null or 0. A
 * number stands for a handle of that value, a text for a number it spells. */
int64_t cmdInteger(const CmdCall* call, int i);
double cmdReal(const CmdCall* call, int i);
void* cmdHandle(const CmdCall* call, int i);
/* Null for null and a missing argument. */
const char* cmdText(const CmdCall* call, int i);

void cmdResultInteger(CmdCall* call, int64_t value);
void cmdResultReal(CmdCall* call, double value);
void cmdResultHandle(CmdCall* call, void* handle);
void cmdResultText(CmdCall* call, const char* text);
/* A shortstring's characters, length byte counted, as the text result. */
void cmdResultShort(CmdCall* call, shortstring text);

void cmdOutputInteger(CmdCall* call, int64_t value);
void cmdOutputReal(CmdCall* call, double value);
void cmdOutputHandle(CmdCall* call, const void* handle);
void cmdOutputText(CmdCall* call, const char* text);
/* " | (x,y,z)": each coordinate as %g when reporting values, else fixed with
 * three decimals. */
void cmdOutputVec3(CmdCall* call, const TCADVec3* v);

/* An attribute descriptor of the name (cut to its field) and type, the rest zero. */
TCADUsrAttrDesc cmdAttrDesc(const char* name, TCADUsrAttrType type);

/* A binding that adds a record tells the command-line module, so that Fill counts its slot. */
void cmdNoteRecord(ModelHandle model, TCommandHandle record);

/* One line "\nErgebnis: <text>" on the host's command line. */
void cmdSay(const char* text);
/* The same for what only a test reads (a callback's steps): nothing in the
 * quiet report. */
void cmdSayTrace(const char* text);

/* A text export with the size protocol: the size as the result, then the
 * text copied into a buffer of that size as output. GET takes its arguments
 * and the buffer. */
#define CMD_SIZED_TEXT(call, GET, handle) CMD_SIZED_TEXT_OF(call, GET, (handle))
#define CMD_SIZED_TEXT2(call, GET, a, b) CMD_SIZED_TEXT_OF(call, GET, (a), (b))
#define CMD_SIZED_TEXT_OF(call, GET, ...)        \
  do {                                             \
    char text_[CMD_TEXT_SIZE];                   \
    const int size_ = GET(__VA_ARGS__, NULL);      \
    cmdResultInteger(call, size_);               \
    if (size_ > 0 && size_ <= (int)sizeof text_) { \
      GET(__VA_ARGS__, text_);                     \
      cmdOutputText(call, text_);                \
    }                                              \
  } while (0)

/* The binding arrays, one per file. */
extern const CmdBinding cmdKernelBindings[]; /* CmdKernel.c */
extern const CmdBinding cmdServiceBindings[]; /* CmdServices.c */
extern const CmdBinding cmdUserClassBindings[]; /* CmdUserClasses.c */
extern const CmdBinding cmdSettingBindings[]; /* CmdSettings.c */
extern const CmdBinding cmdObjectBindings[]; /* CmdObjects.c */
extern const CmdBinding cmdResourceBindings[]; /* CmdResources.c */
extern const CmdBinding cmdSolidBindings[]; /* CmdSolids.c */
extern const CmdBinding cmdLayerBindings[]; /* CmdLayers.c */
extern const CmdBinding cmdDrawingBindings[]; /* CmdDrawing.c */
extern const CmdBinding cmdEventBindings[];   /* CmdEvents.c */
extern const CmdBinding cmdElementBindings[]; /* CmdElements.c */
extern const CmdBinding cmdLandBindings[];    /* CmdLand.c */
extern const CmdBinding cmdNasBindings[];     /* CmdNas.c */
extern const CmdBinding cmdCivilBindings[];   /* CmdCivil.c */
extern const CmdBinding cmdTerrainBindings[]; /* CmdTerrain.c */
extern const CmdBinding cmdUserObjectBindings[];     /* CmdUserObjects.c */
extern const CmdBinding cmdContourDrawingBindings[]; /* CmdContourDrawing.c */
