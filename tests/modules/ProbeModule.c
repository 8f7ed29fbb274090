/* The probe: an application module written in C against the kernel's interface
 * header, to show that the exports are plain C functions. Built as module 16
 * and as module 3, with a version record of 2.5.7.11.
 *
 * When it runs it adds the command "Aufruf" (slot 0). Running it asks for one
 * line of scripted calls (ProbeBindings.h) and makes them, so that scripts and
 * tests reach every bound export as a module does. Besides the exports the
 * line knows
 *   Fill <n>                 adds the commands "Cmd1", "Cmd2" ... until the
 *                            probe's list in this document holds n records
 *   EventAnswer <code> <v>   answers every later event of that code with v
 * The probe prints every module event it receives, "event <code> data 0x...",
 * and "event 1003 slot <N>" when the record of slot N that Fill added runs.
 * The events of an input event follow with their fields: "event 1010 user
 * <u>", "event 1005 (x,y,z) user <u>" (1006 alike), "event 1007 count <n>
 * (x,y,z) user <u>", "event 1008 user <u>", "event 1016 field <id> value <v>
 * locked <l> user <u>". */
#include <ctype.h>
#include <inttypes.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "modules/ProbeBindings.h"
#include "platform/acad/CommandLineC.h"

#define PROBE_ENTRY __attribute__((visibility("default")))

/* The file version the kernel reads from the library. */
static const struct {
  uint32_t signature, structVersion, fileVersionMS, fileVersionLS, rest[9];
} version __attribute__((used, aligned(4))) = {0xFEEF04BD, 0x00010000, (2u << 16) | 5u, (7u << 16) | 11u, {0}};

static void probeOwnFill(ProbeCall* call);
static void probeOwnEventAnswer(ProbeCall* call);

static const ProbeBinding probeOwnBindings[] = {
    {"Fill", probeOwnFill},
    {"EventAnswer", probeOwnEventAnswer},
    {NULL, NULL},
};

/* Every binding the script line can call: one line per file of bindings. */
static const ProbeBinding* const probeBindingTables[] = {
    probeOwnBindings,
    probeKernelBindings,
    probeServiceBindings,
    probeUserClassBindings,
    probeSettingBindings,
    probeObjectBindings,
    probeResourceBindings,
    probeSolidBindings,
    probeLayerBindings,
    probeDrawingBindings,
    probeEventBindings,
    probeElementBindings,
    probeLandBindings,
    probeNasBindings,
    probeCivilBindings,
    probeTerrainBindings,
    probeUserObjectBindings,
    probeContourDrawingBindings,
};

/* --- The probe's records --------------------------------------------------------- */

/* More than the 251 slots, so that a script can add past the last one. */
enum { PROBE_MAX_RECORDS = 300, PROBE_MAX_MODELS = 8, PROBE_MAX_ANSWERS = 16 };

/* The data of the record "Aufruf" and of the records Fill adds: the address
 * tells the record's part, for Fill its slot. */
static char aufrufTag;
static char deleteManholeTag;
static char slotTags[PROBE_MAX_RECORDS];

/* The records the probe added in one document, in the order of their slots:
 * the kernel appends a new record and hands an existing one back unchanged,
 * so a handle not seen before takes the next slot. */
typedef struct ProbeModel {
  ModelHandle model;
  int count;
  TCommandHandle records[PROBE_MAX_RECORDS];
} ProbeModel;

static ProbeModel models[PROBE_MAX_MODELS];

static ProbeModel* modelOf(ModelHandle model) {
  ProbeModel* free = NULL;
  for (int i = 0; i < PROBE_MAX_MODELS; ++i) {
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
  for (int i = 0; i < PROBE_MAX_MODELS; ++i)
    if (models[i].model == model) memset(&models[i], 0, sizeof models[i]);
}

/* The slot of a record CommandAdd answered; a new one is noted. -1 when the
 * kernel made none. */
static int noteRecord(ModelHandle model, TCommandHandle record) {
  ProbeModel* state = modelOf(model);
  if (!record || !state) return -1;
  for (int i = 0; i < state->count; ++i)
    if (state->records[i] == record) return i;
  if (state->count == PROBE_MAX_RECORDS) return -1;
  state->records[state->count] = record;
  return state->count++;
}

static int recordCount(ModelHandle model) {
  const ProbeModel* state = modelOf(model);
  return state ? state->count : 0;
}

/* The answer byte of each event code the script set. */
static struct {
  int32_t code;
  uint8_t answer;
} answers[PROBE_MAX_ANSWERS];
static int answerCount;

/* --- Values ---------------------------------------------------------------------- */

void probeSay(const char* text) {
  /* Room for a call's report: its name, result and outputs. */
  char line[2 * PROBE_LINE_SIZE + 16];
  snprintf(line, sizeof line, "\nprobe: %s", text);
  acadPrintAnsi(line);
}

static const ProbeValue* argumentOf(const ProbeCall* call, int i) {
  return i >= 0 && i < call->count ? &call->arguments[i] : NULL;
}

int64_t probeInteger(const ProbeCall* call, int i) {
  const ProbeValue* value = argumentOf(call, i);
  if (!value) return 0;
  switch (value->type) {
    case PROBE_INTEGER: return value->integer;
    case PROBE_REAL: return (int64_t)value->real;
    case PROBE_HANDLE: return (int64_t)(intptr_t)value->handle;
    case PROBE_TEXT: return strtoll(value->text, NULL, 0);
    default: return 0;
  }
}

double probeReal(const ProbeCall* call, int i) {
  const ProbeValue* value = argumentOf(call, i);
  if (!value) return 0;
  switch (value->type) {
    case PROBE_REAL: return value->real;
    case PROBE_TEXT: return strtod(value->text, NULL);
    default: return (double)probeInteger(call, i);
  }
}

void* probeHandle(const ProbeCall* call, int i) {
  const ProbeValue* value = argumentOf(call, i);
  if (!value) return NULL;
  if (value->type == PROBE_HANDLE) return value->handle;
  return (void*)(intptr_t)probeInteger(call, i);
}

const char* probeText(const ProbeCall* call, int i) {
  const ProbeValue* value = argumentOf(call, i);
  if (!value || value->type == PROBE_NONE) return NULL;
  return value->text;
}

void probeResultInteger(ProbeCall* call, int64_t value) {
  call->result.type = PROBE_INTEGER;
  call->result.integer = value;
  snprintf(call->result.text, sizeof call->result.text, "%" PRId64, value);
}

void probeResultReal(ProbeCall* call, double value) {
  call->result.type = PROBE_REAL;
  call->result.real = value;
  snprintf(call->result.text, sizeof call->result.text, "%.6f", value);
}

static void handleText(char* text, size_t size, const void* handle) {
  if (handle)
    snprintf(text, size, "0x%" PRIxPTR, (uintptr_t)handle);
  else
    snprintf(text, size, "null");
}

void probeResultHandle(ProbeCall* call, void* handle) {
  call->result.type = PROBE_HANDLE;
  call->result.handle = handle;
  handleText(call->result.text, sizeof call->result.text, handle);
}

void probeResultText(ProbeCall* call, const char* text) {
  call->result.type = PROBE_TEXT;
  snprintf(call->result.text, sizeof call->result.text, "%s", text ? text : "");
}

void probeResultShort(ProbeCall* call, shortstring text) {
  char copy[sizeof text.text + 1];
  memcpy(copy, text.text, text.length);
  copy[text.length] = '\0';
  probeResultText(call, copy);
}

static void output(ProbeCall* call, const char* format, ...) {
  const size_t used = strlen(call->outputs);
  if (used >= sizeof call->outputs - 1) return;
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(call->outputs + used, sizeof call->outputs - used, format, arguments);
  va_end(arguments);
}

void probeOutputInteger(ProbeCall* call, int64_t value) { output(call, " | %" PRId64, value); }
void probeOutputReal(ProbeCall* call, double value) { output(call, " | %.6f", value); }
void probeOutputText(ProbeCall* call, const char* text) { output(call, " | '%s'", text ? text : ""); }

void probeOutputVec3(ProbeCall* call, const TCADVec3* v) { output(call, " | (%g,%g,%g)", v->x, v->y, v->z); }

void probeOutputHandle(ProbeCall* call, const void* handle) {
  char text[32];
  handleText(text, sizeof text, handle);
  output(call, " | %s", text);
}

/* --- The script line --------------------------------------------------------------- */

enum { PROBE_MAX_NAMES = 100 };

typedef struct ProbeLine {
  ModelHandle model;
  void* lastHandle;
  ProbeValue names[PROBE_MAX_NAMES];
} ProbeLine;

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

static void parseValue(ProbeLine* line, const char* word, int quoted, ProbeValue* value) {
  memset(value, 0, sizeof *value);
  snprintf(value->text, sizeof value->text, "%s", word);
  value->type = PROBE_TEXT;
  if (quoted) return;
  if (strcmp(word, "null") == 0) {
    value->type = PROBE_NONE;
  } else if (strcmp(word, "model") == 0) {
    value->type = PROBE_HANDLE;
    value->handle = line->model;
  } else if (strcmp(word, "@") == 0) {
    value->type = PROBE_HANDLE;
    value->handle = line->lastHandle;
  } else if (word[0] == '$' && isdigit((unsigned char)word[1])) {
    const long name = strtol(word + 1, NULL, 10);
    if (name >= 0 && name < PROBE_MAX_NAMES) *value = line->names[name];
  } else {
    char* end = NULL;
    const long long integer = strtoll(word, &end, 0);
    if (end != word && *end == '\0') {
      value->type = PROBE_INTEGER;
      value->integer = integer;
      return;
    }
    const double real = strtod(word, &end);
    if (end != word && *end == '\0') {
      value->type = PROBE_REAL;
      value->real = real;
    }
  }
}

static const ProbeBinding* bindingOf(const char* name) {
  for (size_t t = 0; t < sizeof probeBindingTables / sizeof probeBindingTables[0]; ++t)
    for (const ProbeBinding* binding = probeBindingTables[t]; binding->name; ++binding)
      if (strcmp(binding->name, name) == 0) return binding;
  return NULL;
}

/* One call "[N =] <export> <arguments>". */
static void runCall(ProbeLine* line, char* text) {
  char report[PROBE_LINE_SIZE + PROBE_TEXT_SIZE + 64];
  int named = -1;
  char* at = text;
  while (*at == ' ') ++at;
  if (isdigit((unsigned char)*at)) {
    char* end = NULL;
    const long name = strtol(at, &end, 10);
    while (*end == ' ') ++end;
    if (*end == '=' && name < PROBE_MAX_NAMES) {
      named = (int)name;
      at = end + 1;
    }
  }
  int quoted = 0;
  const char* name = nextWord(&at, &quoted);
  if (!name) return;
  const ProbeBinding* binding = bindingOf(name);
  if (!binding) {
    snprintf(report, sizeof report, "%s -> unknown export", name);
    probeSay(report);
    return;
  }
  ProbeCall call;
  memset(&call, 0, sizeof call);
  call.model = line->model;
  for (const char* word; (word = nextWord(&at, &quoted)) != NULL;) {
    if (call.count == PROBE_MAX_ARGUMENTS) {
      snprintf(report, sizeof report, "%s -> too many arguments", name);
      probeSay(report);
      return;
    }
    parseValue(line, word, quoted, &call.arguments[call.count++]);
  }
  binding->call(&call);
  if (call.result.type == PROBE_HANDLE) line->lastHandle = call.result.handle;
  if (named >= 0) line->names[named] = call.result;
  const ProbeType type = call.result.type;
  snprintf(report, sizeof report, "%s -> %s%s%s%s", name, type == PROBE_TEXT ? "'" : "",
           type == PROBE_NONE ? "-" : call.result.text, type == PROBE_TEXT ? "'" : "", call.outputs);
  probeSay(report);
}

/* The calls of the line, ";" between them (not inside quotes). */
static void runLine(ModelHandle model, char* text) {
  /* On the stack: a call may make the kernel send the probe an event that
   * runs a line of its own. */
  ProbeLine line;
  memset(&line, 0, sizeof line);
  line.model = model;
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

/* --- The probe's own calls --------------------------------------------------------- */

static void probeOwnFill(ProbeCall* call) {
  const int64_t wanted = probeInteger(call, 0);
  for (int slot = recordCount(call->model); slot < wanted && slot < PROBE_MAX_RECORDS; ++slot) {
    char caption[16];
    snprintf(caption, sizeof caption, "Cmd%d", slot);
    const int added = noteRecord(call->model, CommandAdd(call->model, caption, caption, slot, 0, &slotTags[slot]));
    if (added != slot) break;
  }
  probeResultInteger(call, recordCount(call->model));
}

static void probeOwnEventAnswer(ProbeCall* call) {
  const int32_t code = (int32_t)probeInteger(call, 0);
  int i = 0;
  while (i < answerCount && answers[i].code != code) ++i;
  if (i == PROBE_MAX_ANSWERS) {
    probeResultText(call, "too many answers");
    return;
  }
  if (i == answerCount) ++answerCount;
  answers[i].code = code;
  answers[i].answer = (uint8_t)probeInteger(call, 1);
  probeResultInteger(call, answers[i].answer);
}

/* Bindings that add records note them, so that Fill counts every slot. */
void probeNoteRecord(ModelHandle model, TCommandHandle record) { (void)noteRecord(model, record); }

/* --- Entry points ------------------------------------------------------------------ */

/* The kernel's sizes of the interface types; -1 for the terrain types. */
PROBE_ENTRY int32_t CADInterfaceCheck(int32_t index) {
  switch (index) {
    case 1: return (int32_t)sizeof(shortstring);
    case 2: return 4;
    case 3: return (int32_t)sizeof(TColor);
    case 4: return 8;
    case 5: return (int32_t)sizeof(bool);
    case 6: return (int32_t)sizeof(TGUID);
    case 50: return -1;
    case 109: return 2;
    case 110: return 72;
    case 112: return 40;
    case 114: return 16;
    case 119: return 4;
    case 1000: return 56;
    case 1001: return 258;
    case 1002: return (int32_t)sizeof(TCADVec2);
    case 1003: return 24;
    case 1004: return 96;
    case 1005: return 48;
    case 1500: return -1;
    default: break;
  }
  if (index >= 10 && index <= 23) return (int32_t)sizeof(ModelHandle);
  if (index >= 100 && index <= 124) return 1;
  return -2;
}

PROBE_ENTRY bool ModulInit(void* frame, void* mainWindow, ModelHandle model) {
  (void)frame;
  (void)mainWindow;
  (void)model;
  return true;
}

PROBE_ENTRY void ModulRun(ModelHandle model) {
  /* The kernel cleared the list when the module stopped: slots count from 0. */
  forgetModel(model);
  noteRecord(model, CommandAdd(model, "Aufruf", "Aufruf", 0, 0, &aufrufTag));
#ifdef PROBE_DELETE_MANHOLE
  /* Windows-1252, as the interface's texts are. */
  noteRecord(model, CommandAdd(model, "Schacht l\xF6schen", "L\xD6SCHEN-SCHACHT", 0, 0, &deleteManholeTag));
#endif
}

PROBE_ENTRY bool ModulExit(ModelHandle model) {
  forgetModel(model);
  return true;
}

PROBE_ENTRY bool ModulTranslateMsg(ModelHandle model, void* message) {
  (void)model;
  (void)message;
  return false;
}

/* The fields of an input event's module event; its user value travels as the data. */
static void probeSayInputEvent(int32_t code, const uint8_t* message) {
  int64_t user = 0;
  memcpy(&user, message + 16, sizeof user);
  double point[3];
  memcpy(point, message + 56, sizeof point);
  char line[160];
  switch (code) {
    case 1010:
    case 1008:
      snprintf(line, sizeof line, "event %d user %" PRId64, (int)code, user);
      break;
    case 1005:
    case 1006:
      snprintf(line, sizeof line, "event %d (%g,%g,%g) user %" PRId64, (int)code, point[0], point[1], point[2], user);
      break;
    case 1007: {
      int32_t count = 0;
      memcpy(&count, message + 88, sizeof count);
      snprintf(line, sizeof line, "event 1007 count %d (%g,%g,%g) user %" PRId64, (int)count, point[0], point[1],
               point[2], user);
      break;
    }
    case 1016: {
      int32_t field = 0;
      double value = 0;
      memcpy(&field, message + 56, sizeof field);
      memcpy(&value, message + 64, sizeof value);
      snprintf(line, sizeof line, "event 1016 field %d value %g locked %d user %" PRId64, (int)field, value,
               (int)message[72], user);
      break;
    }
    default:
      return;
  }
  probeSay(line);
}

PROBE_ENTRY void ModulEvent(ModelHandle model, uint8_t* message) {
  int32_t code = 0;
  void* data = NULL;
  memcpy(&code, message, sizeof code);
  memcpy(&data, message + 16, sizeof data);
  char line[128];
  snprintf(line, sizeof line, "event %d data 0x%" PRIxPTR, (int)code, (uintptr_t)data);
  probeSay(line);
  probeSayInputEvent(code, message);
  for (int i = 0; i < answerCount; ++i)
    if (answers[i].code == code) message[28] = answers[i].answer;
  if (code != 1003) return;
  if (data == &aufrufTag) {
    char script[4096];
    if (acadGetStringAnsi("\nAufruf: ", script, sizeof script) == 5100 /* RTNORM */) runLine(model, script);
  } else if (data == &deleteManholeTag) {
    probeSay("event 1003 Schacht loeschen");
  } else if ((char*)data >= slotTags && (char*)data < slotTags + PROBE_MAX_RECORDS) {
    snprintf(line, sizeof line, "event 1003 slot %d", (int)((char*)data - slotTags));
    probeSay(line);
  }
}
