/* The probe's scripted calls: how a file of the probe binds kernel exports to
 * the names a script calls them by.
 *
 * A script is one line of calls "<export> <arguments>", ";" between calls.
 * Arguments, separated by blanks:
 *   'some text'   a text (blanks allowed inside the quotes)
 *   12, -3, 0x1F  an integer;  1.5, 2e3  a real
 *   model         the probe's model in the document the command runs in
 *   @             the last handle a call returned
 *   $N            the result that "N = <call>" named earlier in the line
 *   null          a null handle or text, 0 as a number
 *   any other word  a text
 * Every call prints "<export> -> <result>" and then its outputs, each behind
 * " | ": texts in single quotes, handles as 0x... or null, "-" for no result.
 *
 * To bind more exports, write a file Probe<Family>.c (the build takes every
 * Probe*.c) with a binding array ended by {NULL, NULL}, declare the array
 * below and list it in probeBindingTables in ProbeModule.c: one line each. */
#pragma once

#include <stdint.h>

#include "api/qorInterface.h"

enum { PROBE_TEXT_SIZE = 2048, PROBE_MAX_ARGUMENTS = 12, PROBE_LINE_SIZE = 1024 };

typedef enum { PROBE_NONE, PROBE_INTEGER, PROBE_REAL, PROBE_HANDLE, PROBE_TEXT } ProbeType;

typedef struct ProbeValue {
  ProbeType type;
  int64_t integer;
  double real;
  void* handle;
  char text[PROBE_TEXT_SIZE];
} ProbeValue;

typedef struct ProbeCall {
  ModelHandle model;
  int count;
  ProbeValue arguments[PROBE_MAX_ARGUMENTS];
  ProbeValue result;
  char outputs[PROBE_LINE_SIZE];
} ProbeCall;

typedef struct ProbeBinding {
  const char* name;
  void (*call)(ProbeCall* call);
} ProbeBinding;

/* Argument i as the export wants it; a missing argument is null or 0. A
 * number stands for a handle of that value, a text for a number it spells. */
int64_t probeInteger(const ProbeCall* call, int i);
double probeReal(const ProbeCall* call, int i);
void* probeHandle(const ProbeCall* call, int i);
/* Null for null and a missing argument. */
const char* probeText(const ProbeCall* call, int i);

void probeResultInteger(ProbeCall* call, int64_t value);
void probeResultReal(ProbeCall* call, double value);
void probeResultHandle(ProbeCall* call, void* handle);
void probeResultText(ProbeCall* call, const char* text);
/* A shortstring's characters, length byte counted, as the text result. */
void probeResultShort(ProbeCall* call, shortstring text);

void probeOutputInteger(ProbeCall* call, int64_t value);
void probeOutputReal(ProbeCall* call, double value);
void probeOutputHandle(ProbeCall* call, const void* handle);
void probeOutputText(ProbeCall* call, const char* text);
/* " | (x,y,z)", each coordinate as %g. */
void probeOutputVec3(ProbeCall* call, const TCADVec3* v);

/* A binding that adds a record tells the probe, so that Fill counts its slot. */
void probeNoteRecord(ModelHandle model, TCommandHandle record);

/* One line "\nprobe: <text>" on the host's command line. */
void probeSay(const char* text);

/* A text export with the size protocol: the size as the result, then the
 * text copied into a buffer of that size as output. GET takes its arguments
 * and the buffer. */
#define PROBE_SIZED_TEXT(call, GET, handle) PROBE_SIZED_TEXT_OF(call, GET, (handle))
#define PROBE_SIZED_TEXT2(call, GET, a, b) PROBE_SIZED_TEXT_OF(call, GET, (a), (b))
#define PROBE_SIZED_TEXT_OF(call, GET, ...)        \
  do {                                             \
    char text_[PROBE_TEXT_SIZE];                   \
    const int size_ = GET(__VA_ARGS__, NULL);      \
    probeResultInteger(call, size_);               \
    if (size_ > 0 && size_ <= (int)sizeof text_) { \
      GET(__VA_ARGS__, text_);                     \
      probeOutputText(call, text_);                \
    }                                              \
  } while (0)

/* The binding arrays, one per file. */
extern const ProbeBinding probeKernelBindings[]; /* ProbeKernel.c */
extern const ProbeBinding probeServiceBindings[]; /* ProbeServices.c */
extern const ProbeBinding probeUserClassBindings[]; /* ProbeUserClasses.c */
extern const ProbeBinding probeSettingBindings[]; /* ProbeSettings.c */
extern const ProbeBinding probeObjectBindings[]; /* ProbeObjects.c */
extern const ProbeBinding probeResourceBindings[]; /* ProbeResources.c */
extern const ProbeBinding probeSolidBindings[]; /* ProbeSolids.c */
extern const ProbeBinding probeLayerBindings[]; /* ProbeLayers.c */
extern const ProbeBinding probeDrawingBindings[]; /* ProbeDrawing.c */
extern const ProbeBinding probeEventBindings[];   /* ProbeEvents.c */
extern const ProbeBinding probeElementBindings[]; /* ProbeElements.c */
extern const ProbeBinding probeLandBindings[];    /* ProbeLand.c */
extern const ProbeBinding probeNasBindings[];     /* ProbeNas.c */
extern const ProbeBinding probeCivilBindings[];   /* ProbeCivil.c */
extern const ProbeBinding probeTerrainBindings[]; /* ProbeTerrain.c */
extern const ProbeBinding probeUserObjectBindings[];     /* ProbeUserObjects.c */
extern const ProbeBinding probeContourDrawingBindings[]; /* ProbeContourDrawing.c */
