/* The command-line module's bindings of the application services, the status pane and
 * notices, progress and sounds, status blocks and the math exports. Vectors
 * are given as their components, one argument each; a vector result is
 * printed as its components. */
#include <stdio.h>

#include "cmdmodule/CmdBindings.h"

/* Both macros read a variable named call, so they work only in functions whose CmdCall parameter
   has that name. The index counts from 0, and the cast merely changes the pointer's type: nothing
   here checks that the handle really is a model or a matrix. */
#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))
#define ARG_MATRIX(i) ((TTransMatHandle)cmdHandle(call, i))

/* A text with the size protocol: its size as the result, the text as output. */
#define CMD_SIZED(call, EXPR_NULL, EXPR_BUFFER) \
  do {                                            \
    char dst[CMD_TEXT_SIZE];                    \
    const int size_ = (EXPR_NULL);                \
    cmdResultInteger(call, size_);              \
    if (size_ > 0 && size_ <= (int)sizeof dst) {  \
      (void)(EXPR_BUFFER);                        \
      cmdOutputText(call, dst);                 \
    }                                             \
  } while (0)

/* A vector takes three argument places in a row, so the next argument stands at i + 3. RotateVec3,
   for example, has its vector at 0 to 2, its axis at 3 to 5 and its last number at 6. */
static TCADVec3 vec3At(const CmdCall* call, int i) {
  TCADVec3 v = {cmdReal(call, i), cmdReal(call, i + 1), cmdReal(call, i + 2)};
  return v;
}

static void outputVec3(CmdCall* call, TCADVec3 v) {
  cmdOutputReal(call, v.x);
  cmdOutputReal(call, v.y);
  cmdOutputReal(call, v.z);
}

/* --- Application --- */

static void applGetHelpURL(CmdCall* call) {
  const int kind = (int)cmdInteger(call, 0);
  const char* modul = cmdText(call, 1);
  const char* topic = cmdText(call, 2);
  /* The second expression writes to dst, which exists only inside the macro's block. As the macro
     calls the function twice, the arguments are fetched once beforehand and both calls get the
     same values. If the size is zero, negative or above CMD_TEXT_SIZE, only the size is reported
     and no text follows. */
  CMD_SIZED(call, ApplGetHelpURL(kind, modul, topic, NULL), ApplGetHelpURL(kind, modul, topic, dst));
}
static void applGetTheme(CmdCall* call) { cmdResultInteger(call, ApplGetTheme()); }
static void applProduct(CmdCall* call) { cmdResultInteger(call, ApplProduct()); }
static void applGetVersion(CmdCall* call) {
  int major, minor, build, revision;
  ApplGetVersion(&major, &minor, &build, &revision);
  cmdOutputInteger(call, major);
  cmdOutputInteger(call, minor);
  cmdOutputInteger(call, build);
  cmdOutputInteger(call, revision);
}
static void applGetMainMenu_s(CmdCall* call) {
  /* Starting from NULL keeps the output defined if the call stores no menu. The returned integer
     and the handle are reported separately, and the handle is printed whatever the integer says. */
  TMenuHandle menu = NULL;
  cmdResultInteger(call, ApplGetMainMenu_s(cmdText(call, 0), &menu));
  cmdOutputHandle(call, menu);
}
/* Main menus by module and part, shown by handle; ribbon tabs by module and
 * part or by name. The handle is the output, "null" for none. */
static void applGetMainMenu(CmdCall* call) {
  TMenuHandle menu = NULL;
  cmdResultInteger(call, ApplGetMainMenu((int)cmdInteger(call, 0), (int)cmdInteger(call, 1), &menu));
  cmdOutputHandle(call, menu);
}
/* Any nonzero second argument means true. Neither a result nor an output is set. */
static void applSetMainMenuVisible(CmdCall* call) {
  ApplSetMainMenuVisible((TMenuHandle)cmdHandle(call, 0), cmdInteger(call, 1) != 0);
}
static void applGetRibbon(CmdCall* call) {
  uint64_t ribbon = 0;
  cmdResultInteger(call, ApplGetRibbon((int)cmdInteger(call, 0), (int)cmdInteger(call, 1), &ribbon));
  /* The ribbon comes back as a 64-bit integer, not as a pointer, so it goes through uintptr_t to
     fit cmdOutputHandle. The start value 0 turns into a null pointer and thus prints as no handle. */
  cmdOutputHandle(call, (const void*)(uintptr_t)ribbon);
}
static void applGetRibbon_s(CmdCall* call) {
  uint64_t ribbon = 0;
  cmdResultInteger(call, ApplGetRibbon_s(cmdText(call, 0), &ribbon));
  cmdOutputHandle(call, (const void*)(uintptr_t)ribbon);
}

/* --- Status pane and notices --- */

static void statusMessage(CmdCall* call) { StatusMessage(ARG_MODEL(0), cmdText(call, 1)); }
static void statusGetMessage(CmdCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  CMD_SIZED(call, StatusGetMessage(model, NULL), StatusGetMessage(model, dst));
}
static void noticeListAdd(CmdCall* call) { NoticeListAdd(ARG_MODEL(0), cmdText(call, 1)); }
static void noticeListClear(CmdCall* call) { NoticeListClear(ARG_MODEL(0)); }
/* The list with its line breaks written "\\n", so that it reads on one line. */
static void noticeListGet(CmdCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  char list[CMD_TEXT_SIZE], escaped[CMD_TEXT_SIZE];
  /* With NULL for the buffer the call only answers the size, which is reported before any check. A
     list too long for the buffer therefore still shows its size, but has no text output. */
  const int size = NoticeListGet(model, NULL);
  cmdResultInteger(call, size);
  if (size <= 0 || size > (int)sizeof list) return;
  NoticeListGet(model, list);
  size_t out = 0;
  /* One pass adds at most two characters, and the terminator needs one more, hence the margin of
     3. Escaping lengthens the text: an "a", a line break and a "b" are three characters in the
     list and four in the output. A list with many breaks can thus be cut at the end, while the
     size reported above still counts the unescaped list. */
  for (const char* c = list; *c && out + 3 < sizeof escaped; ++c) {
    if (*c == '\n') {
      escaped[out++] = '\\';
      escaped[out++] = 'n';
    } else {
      escaped[out++] = *c;
    }
  }
  escaped[out] = '\0';
  cmdOutputText(call, escaped);
}
static void errorMessage(CmdCall* call) { ErrorMessage(cmdText(call, 0)); }

/* --- Progress and sounds --- */

static void progressInit(CmdCall* call) { ProgressInit((int)cmdInteger(call, 0)); }
static void progressShow(CmdCall* call) { ProgressShow((int)cmdInteger(call, 0)); }
static void progressDone(CmdCall* call) {
  (void)call;
  ProgressDone();
}
static void processBusyInit(CmdCall* call) {
  (void)call;
  ProcessBusyInit();
}
static void processBusyDone(CmdCall* call) {
  (void)call;
  ProcessBusyDone();
}
static void soundPlayWarn(CmdCall* call) { cmdResultInteger(call, SoundPlayWarn()); }

/* --- Status blocks --- */

static void statusBlockAddField(CmdCall* call) {
  cmdResultInteger(
      call, StatusBlockAddField(ARG_MODEL(0), cmdText(call, 1), cmdReal(call, 2), cmdReal(call, 3),
                                (int)cmdInteger(call, 4), (int)cmdInteger(call, 5), (int)cmdInteger(call, 6)));
}
static void statusBlockGetValue(CmdCall* call) {
  /* The value is printed whatever the call returns, so -99 shows through when StatusBlockGetValue
     stores nothing. Read the integer result first to tell the two cases apart. */
  double value = -99;
  cmdResultInteger(call, StatusBlockGetValue(ARG_MODEL(0), (int)cmdInteger(call, 1), &value));
  cmdOutputReal(call, value);
}
static void menuItemAdd(CmdCall* call) {
  /* Only the model and the two texts can be given on the command line; the remaining parameters
     are fixed at NULL and 0. */
  cmdResultHandle(call, MenuItemAdd(ARG_MODEL(0), NULL, cmdText(call, 1), cmdText(call, 2), 0, 0, NULL));
}

/* --- Math --- */

static void angleNorm(CmdCall* call) { cmdResultReal(call, AngleNorm(cmdReal(call, 0))); }
static void rotateVec3(CmdCall* call) {
  const TCADVec3 v = vec3At(call, 0), axis = vec3At(call, 3);
  outputVec3(call, RotateVec3(&v, &axis, cmdReal(call, 6)));
}
static void vec3CrossProduct(CmdCall* call) {
  const TCADVec3 a = vec3At(call, 0), b = vec3At(call, 3);
  outputVec3(call, Vec3CrossProduct(&a, &b));
}
static void transMatCreate(CmdCall* call) { cmdResultHandle(call, TransMatCreate()); }
static void transMatScale(CmdCall* call) {
  /* The matrix handle occupies argument 0, so the vector begins at 1. */
  const TCADVec3 s = vec3At(call, 1);
  TransMatScale(ARG_MATRIX(0), &s);
}
/* The answer is printed as a word, unlike the integer results of the other bindings. */
static void transMatInvert(CmdCall* call) { cmdResultText(call, TransMatInvert(ARG_MATRIX(0)) ? "true" : "false"); }
static void transMatMultVec(CmdCall* call) {
  const TCADVec3 v = vec3At(call, 1);
  outputVec3(call, TransMatMultVec(ARG_MATRIX(0), &v, cmdInteger(call, 4) != 0));
}
static void transMatFree(CmdCall* call) {
  /* TransMatFree takes the address of the handle, so it needs a local variable. Printing that
     variable afterwards shows what the call left in it; a handle value noted from an earlier
     command is not changed by this. */
  TTransMatHandle matrix = ARG_MATRIX(0);
  TransMatFree(&matrix);
  cmdOutputHandle(call, matrix);
}

/* The functions above are static, so this table is their only way out: a binding without a row
   cannot be called by name. The row of NULLs marks the end in place of a count, and new rows must
   go before it. */
const CmdBinding cmdServiceBindings[] = {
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
