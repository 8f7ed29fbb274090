/* The command-line module: an application module written in C against the
 * tree's interface headers, which makes the kernel's exports callable from the
 * host's command line. Built as module 23 of the tree and, for the tests, as
 * modules 16, 3, 4 and 23, with a version record of 2.5.7.11.
 *
 * When it runs it adds the command "Aufruf" (slot 0). Running it asks for one
 * line of calls (CmdBindings.h) and makes them, so that scripts and tests
 * reach every bound export as a module does. Besides the exports the line
 * knows
 *   Fill <n>                 adds the commands "Cmd1", "Cmd2" ... until the
 *                            module's list in this document holds n records
 *   EventAnswer <code> <v>   answers every later event of that code with v
 *   Report quiet|all|values  what the later calls print (README.md)
 * Outside the quiet report it prints every module event it receives,
 * "Ereignis: <code> data 0x...", and "Ereignis: 1003 slot <N>" when the record
 * of slot N that Fill added runs. The events of an input event follow with
 * their fields: "Ereignis: 1010 user <u>", "Ereignis: 1005 (x,y,z) user <u>"
 * (1006 alike), "Ereignis: 1007 count <n> (x,y,z) user <u>", "Ereignis: 1008
 * user <u>", "Ereignis: 1016 field <id> value <v> locked <l> user <u>". */
#include <ctype.h>
#include <inttypes.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cmdmodule/CmdBindings.h"
#include "platform/acad/CommandLineC.h"
#include "records/qorModule.h"

/* The file version the kernel reads from the library. */
static const struct {
  uint32_t signature, structVersion, fileVersionMS, fileVersionLS, rest[9];
} version __attribute__((used, aligned(4))) = {0xFEEF04BD, 0x00010000, (2u << 16) | 5u, (7u << 16) | 11u, {0}};

static void cmdOwnFill(CmdCall* call);
static void cmdOwnEventAnswer(CmdCall* call);
static void cmdOwnReport(CmdCall* call);

static const CmdBinding cmdOwnBindings[] = {
    {"Fill", cmdOwnFill},
    {"EventAnswer", cmdOwnEventAnswer},
    {"Report", cmdOwnReport},
    {NULL, NULL},
};

/* Every binding the script line can call: one line per file of bindings. */
static const CmdBinding* const cmdBindingTables[] = {
    cmdOwnBindings,
    cmdKernelBindings,
    cmdServiceBindings,
    cmdUserClassBindings,
    cmdSettingBindings,
    cmdObjectBindings,
    cmdResourceBindings,
    cmdSolidBindings,
    cmdLayerBindings,
    cmdDrawingBindings,
    cmdEventBindings,
    cmdElementBindings,
    cmdLandBindings,
    cmdNasBindings,
    cmdCivilBindings,
    cmdTerrainBindings,
    cmdUserObjectBindings,
    cmdContourDrawingBindings,
};

/* --- The command-line module's records --------------------------------------------------------- */

/* More than the 251 slots, so that a script can add past the last one. */
enum { CMD_MAX_RECORDS = 300, CMD_MAX_MODELS = 8, CMD_MAX_ANSWERS = 16, CMD_MAX_NAMES = 100 };

/* What the module prints (Report): the results that tell something, in
 * operator's notation; every call so; or every call and event with handles
 * as their values, as the tests compare them. */
typedef enum { CMD_REPORT_QUIET, CMD_REPORT_ALL, CMD_REPORT_VALUES } CmdReport;
#ifdef CMD_REPORT_RAW
static CmdReport reportMode = CMD_REPORT_VALUES;
#else
static CmdReport reportMode = CMD_REPORT_QUIET;
#endif

/* The data of the record "Aufruf" and of the records Fill adds: the address
 * tells the record's part, for Fill its slot. */
static char aufrufTag;
static char deleteManholeTag;
static char slotTags[CMD_MAX_RECORDS];

/* The records the command-line module added in one document, in the order of their slots:
 * the kernel appends a new record and hands an existing one back unchanged,
 * so a handle not seen before takes the next slot. */
typedef struct CmdModel {
  ModelHandle model;
  int count;
  TCommandHandle records[CMD_MAX_RECORDS];
  /* The results "N = <call>" named, for every later call in the document. */
  void* lastHandle;
  CmdValue names[CMD_MAX_NAMES];
} CmdModel;

static CmdModel models[CMD_MAX_MODELS];

static CmdModel* modelOf(ModelHandle model) {
  CmdModel* free = NULL;
  for (int i = 0; i < CMD_MAX_MODELS; ++i) {
    if (models[i].model == model) return &models[i];
    if (!models[i].model && !free) free = &models[i];
  }
  if (free) {
    free->model = model;
    free->count = 0;
  }
  return free;
}

static void forgetModel(ModelHandle model) {
  for (int i = 0; i < CMD_MAX_MODELS; ++i)
    if (models[i].model == model) memset(&models[i], 0, sizeof models[i]);
}

/* The slot of a record CommandAdd answered; a new one is noted. -1 when the
 * kernel made none. */
static int noteRecord(ModelHandle model, TCommandHandle record) {
  CmdModel* state = modelOf(model);
  if (!record || !state) return -1;
  for (int i = 0; i < state->count; ++i)
    if (state->records[i] == record) return i;
  if (state->count == CMD_MAX_RECORDS) return -1;
  state->records[state->count] = record;
  return state->count++;
}

static int recordCount(ModelHandle model) {
  const CmdModel* state = modelOf(model);
  return state ? state->count : 0;
}

/* The answer byte of each event code the script set. */
static struct {
  int32_t code;
  uint8_t answer;
} answers[CMD_MAX_ANSWERS];
static int answerCount;

/* --- Values ---------------------------------------------------------------------- */

void cmdSay(const char* text) {
  /* Room for a call's report: its name, result and outputs. */
  char line[2 * CMD_LINE_SIZE + 16];
  snprintf(line, sizeof line, "\nErgebnis: %s", text);
  acadPrintAnsi(line);
}

TCADUsrAttrDesc cmdAttrDesc(const char* name, TCADUsrAttrType type) {
  TCADUsrAttrDesc descriptor;
  memset(&descriptor, 0, sizeof descriptor);
  snprintf(descriptor.Name, sizeof descriptor.Name, "%s", name);
  descriptor.AttrType = type;
  return descriptor;
}

void cmdSayTrace(const char* text) {
  if (reportMode != CMD_REPORT_QUIET) cmdSay(text);
}

/* A module event, unless the operator's report is asked. */
static void eventSay(const char* text) {
  if (reportMode == CMD_REPORT_QUIET) return;
  char line[256];
  snprintf(line, sizeof line, "\nEreignis: %s", text);
  acadPrintAnsi(line);
}

static const CmdValue* argumentOf(const CmdCall* call, int i) {
  return i >= 0 && i < call->count ? &call->arguments[i] : NULL;
}

int64_t cmdInteger(const CmdCall* call, int i) {
  const CmdValue* value = argumentOf(call, i);
  if (!value) return 0;
  switch (value->type) {
    case CMD_INTEGER: return value->integer;
    case CMD_REAL: return (int64_t)value->real;
    case CMD_HANDLE: return (int64_t)(intptr_t)value->handle;
    case CMD_TEXT: return strtoll(value->text, NULL, 0);
    default: return 0;
  }
}

double cmdReal(const CmdCall* call, int i) {
  const CmdValue* value = argumentOf(call, i);
  if (!value) return 0;
  switch (value->type) {
    case CMD_REAL: return value->real;
    case CMD_TEXT: return strtod(value->text, NULL);
    default: return (double)cmdInteger(call, i);
  }
}

void* cmdHandle(const CmdCall* call, int i) {
  const CmdValue* value = argumentOf(call, i);
  if (!value) return NULL;
  if (value->type == CMD_HANDLE) return value->handle;
  return (void*)(intptr_t)cmdInteger(call, i);
}

const char* cmdText(const CmdCall* call, int i) {
  const CmdValue* value = argumentOf(call, i);
  if (!value || value->type == CMD_NONE) return NULL;
  return value->text;
}

void cmdResultInteger(CmdCall* call, int64_t value) {
  call->result.type = CMD_INTEGER;
  call->result.integer = value;
  snprintf(call->result.text, sizeof call->result.text, "%" PRId64, value);
}

void cmdResultReal(CmdCall* call, double value) {
  call->result.type = CMD_REAL;
  call->result.real = value;
  snprintf(call->result.text, sizeof call->result.text, "%.6f", value);
}

/* For the operator an object by its drawing handle, a small number that a
 * handle carries (a main menu) as the number, any other kernel record as
 * "Handle": its address tells nobody anything. */
static void handleText(char* text, size_t size, const void* handle) {
  char drawingHandle[32];
  if (!handle)
    snprintf(text, size, "null");
  else if (reportMode == CMD_REPORT_VALUES)
    snprintf(text, size, "0x%" PRIxPTR, (uintptr_t)handle);
  else if ((uintptr_t)handle < 0x10000)
    snprintf(text, size, "%u", (unsigned)(uintptr_t)handle);
  else if (acadObjectHandleText((int64_t)(intptr_t)handle, drawingHandle, sizeof drawingHandle))
    snprintf(text, size, "[%s]", drawingHandle);
  else
    snprintf(text, size, "Handle");
}

void cmdResultHandle(CmdCall* call, void* handle) {
  call->result.type = CMD_HANDLE;
  call->result.handle = handle;
  handleText(call->result.text, sizeof call->result.text, handle);
}

void cmdResultText(CmdCall* call, const char* text) {
  call->result.type = CMD_TEXT;
  snprintf(call->result.text, sizeof call->result.text, "%s", text ? text : "");
}

void cmdResultShort(CmdCall* call, shortstring text) {
  char copy[sizeof text.text + 1];
  memcpy(copy, text.text, text.length);
  copy[text.length] = '\0';
  cmdResultText(call, copy);
}

static void output(CmdCall* call, const char* format, ...) {
  const size_t used = strlen(call->outputs);
  if (used >= sizeof call->outputs - 1) return;
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(call->outputs + used, sizeof call->outputs - used, format, arguments);
  va_end(arguments);
}

void cmdOutputInteger(CmdCall* call, int64_t value) { output(call, " | %" PRId64, value); }
void cmdOutputReal(CmdCall* call, double value) { output(call, " | %.6f", value); }
void cmdOutputText(CmdCall* call, const char* text) { output(call, " | '%s'", text ? text : ""); }

void cmdOutputVec3(CmdCall* call, const TCADVec3* v) {
  if (reportMode == CMD_REPORT_VALUES)
    output(call, " | (%g,%g,%g)", v->x, v->y, v->z);
  else
    output(call, " | (%.3f,%.3f,%.3f)", v->x, v->y, v->z);
}

void cmdOutputHandle(CmdCall* call, const void* handle) {
  char text[32];
  handleText(text, sizeof text, handle);
  output(call, " | %s", text);
}

/* --- The script line --------------------------------------------------------------- */

/* The calls of one line, with the names of their document. */
typedef struct CmdLine {
  ModelHandle model;
  CmdModel* state;
} CmdLine;

/* The next word of the text, a quoted text whole; NULL at the end. The text is
 * cut behind the word. */
static char* nextWord(char** text, int* quoted) {
  char* at = *text;
  while (*at == ' ' || *at == '\t') ++at;
  if (!*at) return NULL;
  *quoted = *at == '\'';
  char* word = *quoted ? ++at : at;
  while (*at && (*quoted ? *at != '\'' : (*at != ' ' && *at != '\t'))) ++at;
  if (*at) *at++ = '\0';
  *text = at;
  return word;
}

static void parseValue(CmdLine* line, const char* word, int quoted, CmdValue* value) {
  memset(value, 0, sizeof *value);
  snprintf(value->text, sizeof value->text, "%s", word);
  value->type = CMD_TEXT;
  if (quoted) return;
  if (strcmp(word, "null") == 0) {
    value->type = CMD_NONE;
  } else if (strcmp(word, "model") == 0) {
    value->type = CMD_HANDLE;
    value->handle = line->model;
  } else if (strcmp(word, "@") == 0) {
    value->type = CMD_HANDLE;
    value->handle = line->state->lastHandle;
  } else if (word[0] == '$' && isdigit((unsigned char)word[1])) {
    const long name = strtol(word + 1, NULL, 10);
    if (name >= 0 && name < CMD_MAX_NAMES) *value = line->state->names[name];
  } else {
    char* end = NULL;
    const long long integer = strtoll(word, &end, 0);
    if (end != word && *end == '\0') {
      value->type = CMD_INTEGER;
      value->integer = integer;
      return;
    }
    const double real = strtod(word, &end);
    if (end != word && *end == '\0') {
      value->type = CMD_REAL;
      value->real = real;
    }
  }
}

static const CmdBinding* bindingOf(const char* name) {
  for (size_t t = 0; t < sizeof cmdBindingTables / sizeof cmdBindingTables[0]; ++t)
    for (const CmdBinding* binding = cmdBindingTables[t]; binding->name; ++binding)
      if (strcmp(binding->name, name) == 0) return binding;
  return NULL;
}

/* One call "[N =] <export> <arguments>". */
static void runCall(CmdLine* line, char* text) {
  char report[CMD_LINE_SIZE + CMD_TEXT_SIZE + 64];
  int named = -1;
  char* at = text;
  while (*at == ' ') ++at;
  if (isdigit((unsigned char)*at)) {
    char* end = NULL;
    const long name = strtol(at, &end, 10);
    while (*end == ' ') ++end;
    if (*end == '=' && name < CMD_MAX_NAMES) {
      named = (int)name;
      at = end + 1;
    }
  }
  int quoted = 0;
  const char* name = nextWord(&at, &quoted);
  if (!name) return;
  const CmdBinding* binding = bindingOf(name);
  if (!binding) {
    snprintf(report, sizeof report, "%s -> unknown export", name);
    cmdSay(report);
    return;
  }
  CmdCall call;
  memset(&call, 0, sizeof call);
  call.model = line->model;
  for (const char* word; (word = nextWord(&at, &quoted)) != NULL;) {
    if (call.count == CMD_MAX_ARGUMENTS) {
      snprintf(report, sizeof report, "%s -> too many arguments", name);
      cmdSay(report);
      return;
    }
    parseValue(line, word, quoted, &call.arguments[call.count++]);
  }
  binding->call(&call);
  if (call.result.type == CMD_HANDLE) line->state->lastHandle = call.result.handle;
  if (named >= 0) line->state->names[named] = call.result;
  const CmdType type = call.result.type;
  /* A plain success (nothing answered, a handle freed and nulled, or a record
   * made) tells the operator nothing; its name is kept all the same. */
  const int noOutputs = call.outputs[0] == '\0';
  const int plainSuccess = (type == CMD_NONE && (noOutputs || strcmp(call.outputs, " | null") == 0)) ||
                           (type == CMD_HANDLE && call.result.handle != NULL && noOutputs);
  if (reportMode == CMD_REPORT_QUIET && plainSuccess) return;
  snprintf(report, sizeof report, "%s -> %s%s%s%s", name, type == CMD_TEXT ? "'" : "",
           type == CMD_NONE ? "-" : call.result.text, type == CMD_TEXT ? "'" : "", call.outputs);
  cmdSay(report);
}

/* The calls of the line, ";" between them (not inside quotes). */
static void runLine(ModelHandle model, char* text) {
  /* On the stack: a call may make the kernel send the command-line module an event that
   * runs a line of its own. */
  CmdLine line;
  memset(&line, 0, sizeof line);
  line.model = model;
  line.state = modelOf(model);
  if (!line.state) {
    cmdSay("Aufruf -> too many drawings");
    return;
  }
  int quoted = 0;
  char* call = text;
  for (char* at = text;; ++at) {
    if (*at == '\'') quoted = !quoted;
    if (*at == '\0' || (*at == ';' && !quoted)) {
      const int end = *at == '\0';
      *at = '\0';
      runCall(&line, call);
      if (end) return;
      call = at + 1;
    }
  }
}

/* --- The command-line module's own calls --------------------------------------------------------- */

static void cmdOwnFill(CmdCall* call) {
  const int64_t wanted = cmdInteger(call, 0);
  for (int slot = recordCount(call->model); slot < wanted && slot < CMD_MAX_RECORDS; ++slot) {
    char caption[16];
    snprintf(caption, sizeof caption, "Cmd%d", slot);
    const int added = noteRecord(call->model, CommandAdd(call->model, caption, caption, slot, 0, &slotTags[slot]));
    if (added != slot) break;
  }
  cmdResultInteger(call, recordCount(call->model));
}

static void cmdOwnEventAnswer(CmdCall* call) {
  const int32_t code = (int32_t)cmdInteger(call, 0);
  int i = 0;
  while (i < answerCount && answers[i].code != code) ++i;
  if (i == CMD_MAX_ANSWERS) {
    cmdResultText(call, "too many answers");
    return;
  }
  if (i == answerCount) ++answerCount;
  answers[i].code = code;
  answers[i].answer = (uint8_t)cmdInteger(call, 1);
  cmdResultInteger(call, answers[i].answer);
}

/* Report quiet|all|values: what the later calls and events print. */
static void cmdOwnReport(CmdCall* call) {
  static const struct {
    const char* word;
    CmdReport mode;
  } modes[] = {{"quiet", CMD_REPORT_QUIET}, {"all", CMD_REPORT_ALL}, {"values", CMD_REPORT_VALUES}};
  const char* word = cmdText(call, 0);
  for (size_t i = 0; word && i < sizeof modes / sizeof modes[0]; ++i)
    if (strcmp(word, modes[i].word) == 0) {
      reportMode = modes[i].mode;
      cmdResultText(call, word);
      return;
    }
  cmdResultText(call, "quiet, all or values");
}

/* Bindings that add records note them, so that Fill counts every slot. */
void cmdNoteRecord(ModelHandle model, TCommandHandle record) { (void)noteRecord(model, record); }

/* --- Entry points ------------------------------------------------------------------ */

/* The sizes of the module developer's header, which its compiler checked. */
int32_t CADInterfaceCheck(int32_t index) { return CADInterfaceTypeSize(index); }

bool ModulInit(TCADWindowHandle frame, TCADWindowHandle mainWindow, ModelHandle model) {
  (void)frame;
  (void)mainWindow;
  (void)model;
  return true;
}

void ModulRun(ModelHandle model) {
  /* The kernel cleared the list when the module stopped: slots count from 0. */
  forgetModel(model);
  noteRecord(model, CommandAdd(model, "Aufruf", "Aufruf", 0, 0, &aufrufTag));
#ifdef CMD_DELETE_MANHOLE
  /* Windows-1252, as the interface's texts are. */
  noteRecord(model, CommandAdd(model, "Schacht l\xF6schen", "L\xD6SCHEN-SCHACHT", 0, 0, &deleteManholeTag));
#endif
}

bool ModulExit(ModelHandle model) {
  forgetModel(model);
  return true;
}

bool ModulTranslateMsg(ModelHandle model, TMsg* message) {
  (void)model;
  (void)message;
  return false;
}

/* The fields of an input event's module event; its user value travels as the data. */
static void cmdSayInputEvent(int32_t code, const uint8_t* message) {
  int64_t user = 0;
  memcpy(&user, message + 16, sizeof user);
  double point[3];
  memcpy(point, message + 56, sizeof point);
  char line[160];
  switch (code) {
    case 1010:
    case 1008:
      snprintf(line, sizeof line, "%d user %" PRId64, (int)code, user);
      break;
    case 1005:
    case 1006:
      snprintf(line, sizeof line, "%d (%g,%g,%g) user %" PRId64, (int)code, point[0], point[1], point[2], user);
      break;
    case 1007: {
      int32_t count = 0;
      memcpy(&count, message + 88, sizeof count);
      snprintf(line, sizeof line, "1007 count %d (%g,%g,%g) user %" PRId64, (int)count, point[0], point[1],
               point[2], user);
      break;
    }
    case 1016: {
      int32_t field = 0;
      double value = 0;
      memcpy(&field, message + 56, sizeof field);
      memcpy(&value, message + 64, sizeof value);
      snprintf(line, sizeof line, "1016 field %d value %g locked %d user %" PRId64, (int)field, value,
               (int)message[72], user);
      break;
    }
    default:
      return;
  }
  eventSay(line);
}

void ModulEvent(ModelHandle model, TCADMessage* record) {
  uint8_t* message = (uint8_t*)record;
  int32_t code = 0;
  void* data = NULL;
  memcpy(&code, message, sizeof code);
  memcpy(&data, message + 16, sizeof data);
  char line[128];
  if (reportMode == CMD_REPORT_VALUES) {
    snprintf(line, sizeof line, "%d data 0x%" PRIxPTR, (int)code, (uintptr_t)data);
  } else {
    char dataText[32];
    handleText(dataText, sizeof dataText, data);
    snprintf(line, sizeof line, "%d data %s", (int)code, dataText);
  }
  eventSay(line);
  cmdSayInputEvent(code, message);
  for (int i = 0; i < answerCount; ++i)
    if (answers[i].code == code) message[28] = answers[i].answer;
  if (code != 1003) return;
  if (data == &aufrufTag) {
    char script[4096];
    if (acadGetStringAnsi("\nAufruf: ", script, sizeof script) == 5100 /* RTNORM */) runLine(model, script);
  } else if (data == &deleteManholeTag) {
    eventSay("1003 Schacht loeschen");
  } else if ((char*)data >= slotTags && (char*)data < slotTags + CMD_MAX_RECORDS) {
    snprintf(line, sizeof line, "1003 slot %d", (int)((char*)data - slotTags));
    eventSay(line);
  }
}
