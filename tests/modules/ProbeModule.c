/* The probe: an application module written in C against the kernel's interface
 * header, to show that the exports are plain C functions. It adds two commands
 * when it runs; its first slot command makes it call the exports of each
 * family and print what they answered on the host's command line, one line
 * "probe: ..." per answer. The second command is disabled.
 *
 * Built as "qorMod02_64.dll" with a version record of 2.5.7.11. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "api/qorInterface.h"
#include "platform/acad/CommandLineC.h"

#define PROBE_ENTRY __attribute__((visibility("default")))

/* The file version the kernel reads from the library. */
static const struct {
  uint32_t signature, structVersion, fileVersionMS, fileVersionLS, rest[9];
} version __attribute__((used, aligned(4))) = {0xFEEF04BD, 0x00010000, (2u << 16) | 5u, (7u << 16) | 11u, {0}};

static int probeData = 1003;
static TCommandHandle probeCommand = NULL;

static void say(const char* text) {
  char line[512];
  snprintf(line, sizeof line, "\nprobe: %s", text);
  acadPrintAnsi(line);
}

static void sayShort(const char* label, shortstring text) {
  char line[300];
  snprintf(line, sizeof line, "%s %.*s length %d", label, (int)text.length, text.text, (int)text.length);
  say(line);
}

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
  probeCommand = CommandAdd(model, "&Probe...", "Probe Datenbank", 7, 3, &probeData);
  TCommandHandle disabled = CommandAdd(model, "Aus", "Aus", 0, 0, NULL);
  CommandSetEnable(disabled, 0);
  say(probeCommand ? "commands added" : "no command");
}

PROBE_ENTRY bool ModulExit(ModelHandle model) {
  (void)model;
  return true;
}

PROBE_ENTRY bool ModulTranslateMsg(ModelHandle model, void* message) {
  (void)model;
  (void)message;
  return false;
}

static void probeColours(ModelHandle model) {
  char line[128];
  sayShort("cmyk of white", ColorToCMYK(0xFFFFFF));
  sayShort("cmyk of black", ColorToCMYK(0x000000));
  snprintf(line, sizeof line, "colour of 0-0-0-0 %06X", (unsigned)CMYKToColor("0-0-0-0"));
  say(line);
  snprintf(line, sizeof line, "drawn 0000FF as %06X", (unsigned)ColorConvertColor(model, 0x0000FF));
  say(line);
}

static void probeCommands(ModelHandle model) {
  char line[128], caption[64];
  const int size = CommandGetCaption(probeCommand, NULL);
  if (size > 0 && size <= (int)sizeof caption) CommandGetCaption(probeCommand, caption);
  snprintf(line, sizeof line, "caption %s size %d owner %s", size > 0 ? caption : "-", size,
           CommandGetModel(probeCommand) == model ? "ok" : "wrong");
  say(line);
  sayShort("action", CommandGetActionName(probeCommand));
}

static void probeModels(ModelHandle model) {
  char line[128];
  snprintf(line, sizeof line, "models %d valid %d scale %.0f factor %.3f", ModelGetCount(), (int)ModelValid(model),
           ModelGetScale(model), ModelGetScaleFactor(model));
  say(line);
  const shortstring euro = ModelGetCurrencySymbol(model);
  snprintf(line, sizeof line, "currency length %d byte %02X", (int)euro.length, (unsigned)(unsigned char)euro.text[0]);
  say(line);
}

static void probeModules(ModelHandle model) {
  char line[160], name[64] = "-";
  const int size = ModulGetName(model, NULL);
  if (size > 0 && size <= (int)sizeof name) ModulGetName(model, name);
  int major = -1, minor = -1, build = -1, revision = -1;
  ModulGetDllVersion(model, &major, &minor, &build, &revision);
  const bool written = ModulSetVersion(model, 4);
  snprintf(line, sizeof line, "module %s version %d written %d dll %d.%d.%d.%d run null %d kernel %d", name,
           ModulGetVersion(model), (int)written, major, minor, build, revision, (int)ModelRunModul(model, NULL),
           (int)ModelRunModul(model, "Kernel"));
  say(line);
}

PROBE_ENTRY void ModulEvent(ModelHandle model, uint8_t* message) {
  int32_t code = 0;
  void* data = NULL;
  memcpy(&code, message, sizeof code);
  memcpy(&data, message + 16, sizeof data);
  if (code != 1003) return;
  char line[64];
  snprintf(line, sizeof line, "event 1003 data %s", data == &probeData ? "ok" : "wrong");
  say(line);
  probeColours(model);
  probeCommands(model);
  probeModels(model);
  probeModules(model);
}
