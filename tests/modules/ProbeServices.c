/* The probe's bindings of the application services, the status pane and
 * notices, progress and sounds, status blocks and the math exports. Vectors
 * are given as their components, one argument each; a vector result is
 * printed as its components. */
#include <stdio.h>

#include "modules/ProbeBindings.h"

/* Each binding below reads its arguments from the call by zero-based index, passes them to one
   export and hands back a result, outputs or nothing through the same call. The macro relies on
   this: it works only where a ProbeCall pointer named call is in scope, and its cast does not
   check what kind of handle the argument holds. */
#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))
#define ARG_MATRIX(i) ((TTransMatHandle)probeHandle(call, i))

/* A text with the size protocol: its size as the result, the text as output. */
#define PROBE_SIZED(call, EXPR_NULL, EXPR_BUFFER) \
  do {                                            \
    char dst[PROBE_TEXT_SIZE];                    \
    const int size_ = (EXPR_NULL);                \
    probeResultInteger(call, size_);              \
    if (size_ > 0 && size_ <= (int)sizeof dst) {  \
      (void)(EXPR_BUFFER);                        \
      probeOutputText(call, dst);                 \
    }                                             \
  } while (0)

/* Takes three consecutive arguments, i to i + 2, so the next free argument is i + 3. Callers count
   their later indexes by this rule. */
static TCADVec3 vec3At(const ProbeCall* call, int i) {
  TCADVec3 v = {probeReal(call, i), probeReal(call, i + 1), probeReal(call, i + 2)};
  return v;
}

/* Adds three separate outputs in the order x, y, z and sets no result. */
static void outputVec3(ProbeCall* call, TCADVec3 v) {
  probeOutputReal(call, v.x);
  probeOutputReal(call, v.y);
  probeOutputReal(call, v.z);
}

/* --- Application --- */

static void applGetHelpURL(ProbeCall* call) {
  const int kind = (int)probeInteger(call, 0);
  const char* modul = probeText(call, 1);
  const char* topic = probeText(call, 2);
  /* The macro evaluates both expressions, first with NULL to learn the size and then to fill the
     buffer. The second must name dst, because that is the array the macro declares. A size of 0 or
     less, or one above PROBE_TEXT_SIZE, is still reported but gives no text output. */
  PROBE_SIZED(call, ApplGetHelpURL(kind, modul, topic, NULL), ApplGetHelpURL(kind, modul, topic, dst));
}
static void applGetTheme(ProbeCall* call) { probeResultInteger(call, ApplGetTheme()); }
static void applProduct(ProbeCall* call) { probeResultInteger(call, ApplProduct()); }
static void applGetVersion(ProbeCall* call) {
  int major, minor, build, revision;
  ApplGetVersion(&major, &minor, &build, &revision);
  probeOutputInteger(call, major);
  probeOutputInteger(call, minor);
  probeOutputInteger(call, build);
  probeOutputInteger(call, revision);
}
static void applGetMainMenu_s(ProbeCall* call) {
  /* Preset so that a call which leaves the handle unwritten outputs null and not an indeterminate
     pointer. */
  TMenuHandle menu = NULL;
  probeResultInteger(call, ApplGetMainMenu_s(probeText(call, 0), &menu));
  /* Must follow the result line, since the export called there is what fills menu. */
  probeOutputHandle(call, menu);
}
/* Main menus by module and part, shown by handle; ribbon tabs by module and
 * part or by name. The handle is the output, "null" for none. */
static void applGetMainMenu(ProbeCall* call) {
  TMenuHandle menu = NULL;
  probeResultInteger(call, ApplGetMainMenu((int)probeInteger(call, 0), (int)probeInteger(call, 1), &menu));
  probeOutputHandle(call, menu);
}
static void applSetMainMenuVisible(ProbeCall* call) {
  /* Any nonzero argument counts as visible, so 2 is passed on as 1. */
  ApplSetMainMenuVisible((TMenuHandle)probeHandle(call, 0), probeInteger(call, 1) != 0);
}
static void applGetRibbon(ProbeCall* call) {
  /* The export delivers this handle as a 64-bit integer, not a pointer. Going through uintptr_t
     converts it at pointer width for output, and the preset 0 comes out as null. */
  uint64_t ribbon = 0;
  probeResultInteger(call, ApplGetRibbon((int)probeInteger(call, 0), (int)probeInteger(call, 1), &ribbon));
  probeOutputHandle(call, (const void*)(uintptr_t)ribbon);
}
static void applGetRibbon_s(ProbeCall* call) {
  uint64_t ribbon = 0;
  probeResultInteger(call, ApplGetRibbon_s(probeText(call, 0), &ribbon));
  probeOutputHandle(call, (const void*)(uintptr_t)ribbon);
}

/* --- Status pane and notices --- */

static void statusMessage(ProbeCall* call) { StatusMessage(ARG_MODEL(0), probeText(call, 1)); }
static void statusGetMessage(ProbeCall* call) {
  /* Read once into a local because the macro below calls the export twice with it. */
  const ModelHandle model = ARG_MODEL(0);
  PROBE_SIZED(call, StatusGetMessage(model, NULL), StatusGetMessage(model, dst));
}
static void noticeListAdd(ProbeCall* call) { NoticeListAdd(ARG_MODEL(0), probeText(call, 1)); }
static void noticeListClear(ProbeCall* call) { NoticeListClear(ARG_MODEL(0)); }
/* The list with its line breaks written "\\n", so that it reads on one line. */
static void noticeListGet(ProbeCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  char list[PROBE_TEXT_SIZE], escaped[PROBE_TEXT_SIZE];
  /* This first call only asks for the size. The result is recorded before the check below, so a
     list that is empty or too long still reports its size, just without a text. */
  const int size = NoticeListGet(model, NULL);
  probeResultInteger(call, size);
  if (size <= 0 || size > (int)sizeof list) return;
  NoticeListGet(model, list);
  size_t out = 0;
  /* One pass writes at most two characters, and out + 3 < sizeof escaped leaves room for both and
     the terminator. Escaping can double the length, so a long list is cut here and cannot overrun
     the buffer. As an example, a, line break, b becomes four characters and the terminator lands
     at index 4. */
  for (const char* c = list; *c && out + 3 < sizeof escaped; ++c) {
    if (*c == '\n') {
      escaped[out++] = '\\';
      escaped[out++] = 'n';
    } else {
      escaped[out++] = *c;
    }
  }
  escaped[out] = '\0';
  probeOutputText(call, escaped);
}
static void errorMessage(ProbeCall* call) { ErrorMessage(probeText(call, 0)); }

/* --- Progress and sounds --- */

static void progressInit(ProbeCall* call) { ProgressInit((int)probeInteger(call, 0)); }
static void progressShow(ProbeCall* call) { ProgressShow((int)probeInteger(call, 0)); }
/* The unused parameter stays because the table needs one signature for all bindings. */
static void progressDone(ProbeCall* call) {
  (void)call;
  ProgressDone();
}
static void processBusyInit(ProbeCall* call) {
  (void)call;
  ProcessBusyInit();
}
static void processBusyDone(ProbeCall* call) {
  (void)call;
  ProcessBusyDone();
}
static void soundPlayWarn(ProbeCall* call) { probeResultInteger(call, SoundPlayWarn()); }

/* --- Status blocks --- */

static void statusBlockAddField(ProbeCall* call) {
  probeResultInteger(
      call, StatusBlockAddField(ARG_MODEL(0), probeText(call, 1), probeReal(call, 2), probeReal(call, 3),
                                (int)probeInteger(call, 4), (int)probeInteger(call, 5), (int)probeInteger(call, 6)));
}
static void statusBlockGetValue(ProbeCall* call) {
  /* A call that leaves the value unwritten prints -99, which tells it apart from a written 0. */
  double value = -99;
  probeResultInteger(call, StatusBlockGetValue(ARG_MODEL(0), (int)probeInteger(call, 1), &value));
  probeOutputReal(call, value);
}
static void menuItemAdd(ProbeCall* call) {
  /* Only the model and the two texts come from the call; the other parameters are fixed at NULL or
     0 and cannot be varied through the probe. */
  probeResultHandle(call, MenuItemAdd(ARG_MODEL(0), NULL, probeText(call, 1), probeText(call, 2), 0, 0, NULL));
}

/* --- Math --- */

static void angleNorm(ProbeCall* call) { probeResultReal(call, AngleNorm(probeReal(call, 0))); }
static void rotateVec3(ProbeCall* call) {
  /* The vector takes arguments 0 to 2 and the axis 3 to 5, which puts the remaining real at 6. */
  const TCADVec3 v = vec3At(call, 0), axis = vec3At(call, 3);
  outputVec3(call, RotateVec3(&v, &axis, probeReal(call, 6)));
}
static void vec3CrossProduct(ProbeCall* call) {
  const TCADVec3 a = vec3At(call, 0), b = vec3At(call, 3);
  outputVec3(call, Vec3CrossProduct(&a, &b));
}
static void transMatCreate(ProbeCall* call) { probeResultHandle(call, TransMatCreate()); }
static void transMatScale(ProbeCall* call) {
  /* Starts at 1 because argument 0 is the matrix; the components are arguments 1 to 3. */
  const TCADVec3 s = vec3At(call, 1);
  TransMatScale(ARG_MATRIX(0), &s);
}
/* The outcome is given as a word, unlike the integer results of most bindings here. */
static void transMatInvert(ProbeCall* call) { probeResultText(call, TransMatInvert(ARG_MATRIX(0)) ? "true" : "false"); }
static void transMatMultVec(ProbeCall* call) {
  const TCADVec3 v = vec3At(call, 1);
  /* The vector ends at argument 3, so the flag is argument 4. */
  outputVec3(call, TransMatMultVec(ARG_MATRIX(0), &v, probeInteger(call, 4) != 0));
}
static void transMatFree(ProbeCall* call) {
  /* The export takes the address of a handle, so it gets this local copy. The output afterwards
     shows what the call left in the copy; the handle held by the caller of the probe is not
     changed by it. */
  TTransMatHandle matrix = ARG_MATRIX(0);
  TransMatFree(&matrix);
  probeOutputHandle(call, matrix);
}

/* Pairs the name of an export with its binding. The functions are static and reachable only
   through this table, so a new binding needs a row here, placed before the closing NULL row that
   marks the end. */
const ProbeBinding probeServiceBindings[] = {
    {"ApplGetHelpURL", applGetHelpURL},
    {"ApplGetTheme", applGetTheme},
    {"ApplProduct", applProduct},
    {"ApplGetVersion", applGetVersion},
    {"ApplGetMainMenu_s", applGetMainMenu_s},
    {"StatusMessage", statusMessage},
    {"StatusGetMessage", statusGetMessage},
    {"NoticeListAdd", noticeListAdd},
    {"NoticeListClear", noticeListClear},
    {"NoticeListGet", noticeListGet},
    {"ErrorMessage", errorMessage},
    {"ProgressInit", progressInit},
    {"ProgressShow", progressShow},
    {"ProgressDone", progressDone},
    {"ProcessBusyInit", processBusyInit},
    {"ProcessBusyDone", processBusyDone},
    {"SoundPlayWarn", soundPlayWarn},
    {"StatusBlockAddField", statusBlockAddField},
    {"StatusBlockGetValue", statusBlockGetValue},
    {"MenuItemAdd", menuItemAdd},
    {"AngleNorm", angleNorm},
    {"RotateVec3", rotateVec3},
    {"Vec3CrossProduct", vec3CrossProduct},
    {"TransMatCreate", transMatCreate},
    {"TransMatScale", transMatScale},
    {"TransMatInvert", transMatInvert},
    {"TransMatMultVec", transMatMultVec},
    {"TransMatFree", transMatFree},
    {"ApplGetMainMenu", applGetMainMenu},
    {"ApplSetMainMenuVisible", applSetMainMenuVisible},
    {"ApplGetRibbon", applGetRibbon},
    {"ApplGetRibbon_s", applGetRibbon_s},
    {NULL, NULL},
};
