/* The probe's bindings of the Nas exports and of the drawing's grid country
 * and region. In a text argument the two characters "\n" stand for CR LF, the
 * line break of the parameter text. Shortstring arguments are made from text
 * arguments; a text result is fetched after its size. */
#include <stdio.h>
#include <string.h>

#include "api/NasInterface.h"
#include "modules/ProbeBindings.h"

/* Lets a test script call the Nas exports by name. A binding takes the model and the other inputs
   from the numbered arguments of a ProbeCall, calls its export and records the result, then any
   outputs, on the same call. linesOf and shortOf turn text arguments into the forms some exports
   take. The imports and the table walk call back into progress and iterated, which speak through
   probeSay while the export is still running. The shared state is progressCalls, which is right
   only if step 0 arrives before the steps it counts. The table at the end pairs names with
   functions. */
#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))

/* Argument i with every "\n" as CR LF; null stays null. */
static const char* linesOf(const ProbeCall* call, int i, char* buffer, size_t size) {
  /* Null is told apart from empty here: null goes on as null, while an empty text comes back as an
     empty string in buffer. */
  const char* text = probeText(call, i);
  if (!text) return NULL;
  size_t out = 0;
  /* Each pass needs room for two characters and the terminator, since it may write a CR LF pair.
     With size 8 the last pass can start at out 5: a pair then fills 5 and 6 and the terminator
     takes 7. Longer text is cut there without notice. */
  for (const char* at = text; *at && out + 2 < size; ++at) {
    /* Reading at[1] stays inside the string, because at[0] is not the terminator. A backslash
       before any other character is copied as it stands, and a literal backslash followed by n
       cannot be written. */
    if (at[0] == '\\' && at[1] == 'n') {
      buffer[out++] = '\r';
      buffer[out++] = '\n';
      /* Moves on to the n, and the loop's own step then moves past it. Two characters replace two,
         so the result is never longer than the argument. */
      ++at;
    } else {
      buffer[out++] = *at;
    }
  }
  buffer[out] = '\0';
  return buffer;
}

/* Builds the counted string by value, so the caller has nothing to free. Null and empty text both
   give length 0, and the bytes after the text are zero. */
static shortstring shortOf(const ProbeCall* call, int i) {
  shortstring record;
  memset(&record, 0, sizeof record);
  const char* text = probeText(call, i);
  const size_t length = text ? strlen(text) : 0;
  /* The length has to fit one byte. Without the cap a text of 300 characters would be stored with
     length 44 (300 - 256); with it the first 255 are kept. */
  record.length = (unsigned char)(length > 255 ? 255 : length);
  if (record.length) memcpy(record.text, text, record.length);
  return record;
}

/* Steps 0 and 2 are printed; the progress calls between them are counted and
 * their number printed with the end, so that a script's expectations do not
 * depend on the file's size. */
static int progressCalls = 0;
/* The callback of all four import bindings. It gets no context through userData, which is why the
   count lives in a static variable. */
static void progress(ModelHandle model, int step, int value, int64_t userData) {
  char text[64];
  (void)model;
  (void)userData;
  if (step == 1) {
    ++progressCalls;
    return;
  }
  /* The start clears the count, so a second import in the same run does not add to the first. */
  if (step == 0) {
    progressCalls = 0;
    snprintf(text, sizeof text, "import %d %d", step, value);
  } else {
    /* Reached by any step other than 0 and 1, not just by 2. After the steps 0, 1, 1, 1, 2 the
       line ends in "after 3". */
    snprintf(text, sizeof text, "import %d %d after %d", step, value, progressCalls);
  }
  probeSay(text);
}

/* Calls to progress happen inside the export, so its lines go out before the result is recorded.
   Any nonzero argument 2 is passed as true. */
static void nasImportFile(ProbeCall* call) {
  probeResultInteger(call, NasImportFile(ARG_MODEL(0), probeText(call, 1), probeInteger(call, 2) != 0, progress, 0));
}
/* Four reals stand between the file and the flag and go on in the order given, which moves the
   flag from argument 2 to 6. */
static void nasImportFileWithEnvelope(ProbeCall* call) {
  probeResultInteger(call, NasImportFileWithEnvelope(ARG_MODEL(0), probeText(call, 1), probeReal(call, 2),
                                                     probeReal(call, 3), probeReal(call, 4), probeReal(call, 5),
                                                     probeInteger(call, 6) != 0, progress, 0));
}
static void nasImportDirectory(ProbeCall* call) {
  probeResultInteger(call,
                     NasImportDirectory(ARG_MODEL(0), probeText(call, 1), probeInteger(call, 2) != 0, progress, 0));
}
/* The argument positions match nasImportFileWithEnvelope, with the flag again at 6. */
static void nasImportDirectoryWithEnvelope(ProbeCall* call) {
  probeResultInteger(call, NasImportDirectoryWithEnvelope(ARG_MODEL(0), probeText(call, 1), probeReal(call, 2),
                                                          probeReal(call, 3), probeReal(call, 4), probeReal(call, 5),
                                                          probeInteger(call, 6) != 0, progress, 0));
}

/* The text, then both flags. */
static void nasGetParams(ProbeCall* call) {
  bool active = false, isStatic = false;
  char text[PROBE_TEXT_SIZE];
  /* This call passes no buffer and yields the size. The flags start as false, so they print as 0
     if the export leaves them alone. */
  const int size = NasGetParams(ARG_MODEL(0), NULL, &active, &isStatic);
  probeResultInteger(call, size);
  /* A size that is zero, negative or larger than the buffer skips the text. The outputs are then
     the two flags alone, and the recorded size tells the script why. */
  if (size > 0 && size <= (int)sizeof text) {
    NasGetParams(ARG_MODEL(0), text, &active, &isStatic);
    probeOutputText(call, text);
  }
  probeOutputInteger(call, active);
  probeOutputInteger(call, isStatic);
}
static void nasSetParams(ProbeCall* call) {
  /* The buffer must outlive the export call, because linesOf returns its address unless the
     argument is null. */
  char text[PROBE_TEXT_SIZE];
  probeResultInteger(call, NasSetParams(ARG_MODEL(0), linesOf(call, 1, text, sizeof text), probeInteger(call, 2) != 0,
                                        probeInteger(call, 3) != 0));
}
static void nasGetStyles(ProbeCall* call) {
  PROBE_SIZED_TEXT_OF(call, NasGetStyles, ARG_MODEL(0), probeInteger(call, 1) != 0);
}
static void nasGetActiveStyle(ProbeCall* call) { probeResultShort(call, NasGetActiveStyle(ARG_MODEL(0))); }
static void nasSetActiveStyle(ProbeCall* call) { NasSetActiveStyle(ARG_MODEL(0), probeText(call, 1)); }
static void nasShowAll(ProbeCall* call) { NasShowAll(ARG_MODEL(0)); }

static void nasGetTablesCount(ProbeCall* call) { probeResultInteger(call, NasGetTablesCount(ARG_MODEL(0))); }
static void nasGetTablesItem(ProbeCall* call) {
  probeResultShort(call, NasGetTablesItem(ARG_MODEL(0), (int)probeInteger(call, 1)));
}
static void nasTableAttrCount(ProbeCall* call) {
  probeResultInteger(call, NasTableAttrCount(ARG_MODEL(0), shortOf(call, 1)));
}
static void nasTableAttrItem(ProbeCall* call) {
  TCADUsrAttrDesc description;
  /* Gives the export zeroed memory to fill. The contents are not reported, so the script sees the
     integer result alone. */
  memset(&description, 0, sizeof description);
  probeResultInteger(call, NasTableAttrItem(ARG_MODEL(0), shortOf(call, 1), (int)probeInteger(call, 2), &description));
}
static void nasTableByGmlId(ProbeCall* call) {
  probeResultShort(call, NasTableByGmlId(ARG_MODEL(0), shortOf(call, 1)));
}
static void nasTableRecCount(ProbeCall* call) {
  probeResultInteger(call, NasTableRecCount(ARG_MODEL(0), shortOf(call, 1)));
}
/* Each key of the walk on a line of its own. */
static bool iterated(ModelHandle model, const shortstring* table, const shortstring* gmlId, int64_t userData) {
  /* Two texts of at most 255 characters, the colon, the space and the terminator need 513 bytes,
     so no line is cut. */
  char line[600];
  (void)model;
  (void)userData;
  /* The precision comes from the length byte, because a counted string need not end in a zero
     byte. */
  snprintf(line, sizeof line, "%.*s: %.*s", (int)table->length, table->text, (int)gmlId->length, gmlId->text);
  probeSay(line);
  return true;
}
static void nasTableIterate(ProbeCall* call) {
  probeResultInteger(call, NasTableIterate(ARG_MODEL(0), shortOf(call, 1), iterated, 0));
}
static void nasTableGetRecData(ProbeCall* call) {
  probeResultShort(call, NasTableGetRecData(ARG_MODEL(0), shortOf(call, 1), shortOf(call, 2), probeText(call, 3),
                                            probeReal(call, 4), (int)probeInteger(call, 5),
                                            (int)probeInteger(call, 6)));
}
/* The related keys in a list of the kernel's 256-byte items, each printed. */
static void nasTableGetRefList(ProbeCall* call) {
  /* The item size is that of shortstring because ListGetItem below copies an item into a variable
     of that type. */
  TListHandle list = ListCreate((int)sizeof(shortstring));
  const int count = NasTableGetRefList(ARG_MODEL(0), shortOf(call, 1), shortOf(call, 2), shortOf(call, 3), list);
  probeResultInteger(call, count);
  /* Runs over the list's own count and not the export's result, so a difference between the two
     numbers shows in the output. */
  for (int i = 0; i < ListGetCount(list); ++i) {
    shortstring key;
    char text[256];
    ListGetItem(list, i, &key);
    memcpy(text, key.text, key.length);
    /* The length is at most 255, so the terminator lands inside the 256 bytes. */
    text[key.length] = 0;
    probeOutputText(call, text);
  }
  /* The list belongs to this function and is freed once its keys have been handed on. */
  ListFree(&list);
}

static void nasFindLocations(ProbeCall* call) {
  PROBE_SIZED_TEXT_OF(call, NasFindLocations, ARG_MODEL(0), probeText(call, 1), probeText(call, 2),
                      probeText(call, 3));
}
static void nasPickParcel(ProbeCall* call) {
  probeResultShort(call, NasPickParcel(ARG_MODEL(0), probeReal(call, 1), probeReal(call, 2)));
}
static void nasStreetnameByParcel(ProbeCall* call) {
  PROBE_SIZED_TEXT_OF(call, NasStreetnameByParcel, ARG_MODEL(0), probeText(call, 1));
}
static void nasGetObjectSeparateDrawColor(ProbeCall* call) {
  probeResultInteger(call, NasGetObjectSeparateDrawColor(ARG_MODEL(0), shortOf(call, 1)));
}
static void nasSetObjectSeparateDrawColor(ProbeCall* call) {
  probeResultInteger(call,
                     NasSetObjectSeparateDrawColor(ARG_MODEL(0), shortOf(call, 1), (int)probeInteger(call, 2)));
}
static void nasGetObjectsExtents(ProbeCall* call) {
  double values[4] = {0, 0, 0, 0};
  probeResultInteger(call, NasGetObjectsExtents(ARG_MODEL(0), shortOf(call, 1), &values[0], &values[1], &values[2],
                                                &values[3]));
  /* All four values are printed whatever the result was; one the export did not write shows as 0. */
  for (int i = 0; i < 4; ++i) probeOutputReal(call, values[i]);
}
static void nasGetDictionaryEntry(ProbeCall* call) {
  PROBE_SIZED_TEXT_OF(call, NasGetDictionaryEntry, ARG_MODEL(0), probeText(call, 1), probeText(call, 2),
                      probeText(call, 3));
}
static void nasGetGmlIdFromCadObject(ProbeCall* call) {
  probeResultShort(call, NasGetGmlIdFromCadObject(ARG_MODEL(0), probeHandle(call, 1)));
}
static void nasGetCadObjectsFromGmlId(ProbeCall* call) {
  /* Null stands in the place of the object list, so the integer result is all that is reported. */
  probeResultInteger(call, NasGetCadObjectsFromGmlId(ARG_MODEL(0), shortOf(call, 1), NULL));
}
static void nasGetParcelInfo(ProbeCall* call) {
  PROBE_SIZED_TEXT_OF(call, NasGetParcelInfo, ARG_MODEL(0), shortOf(call, 1));
}
static void nasGetDatabaseName(ProbeCall* call) { PROBE_SIZED_TEXT_OF(call, NasGetDatabaseName, ARG_MODEL(0)); }
static void nasGetGeometryData(ProbeCall* call) {
  PROBE_SIZED_TEXT_OF(call, NasGetGeometryData, ARG_MODEL(0), shortOf(call, 1));
}

static void nasCreateAtlas(ProbeCall* call) { NasCreateAtlas(ARG_MODEL(0), probeText(call, 1)); }
/* The ids are the arguments after the file. */
static void catalogue(ProbeCall* call, void (*create)(ModelHandle, const char*, int, const shortstring*)) {
  shortstring ids[PROBE_MAX_ARGUMENTS];
  int count = 0;
  /* Ids start at 2, after the model and the file. With five arguments they are 2, 3 and 4, and
     count is 3; with none, create still runs with count 0. */
  for (int i = 2; i < call->count && count < PROBE_MAX_ARGUMENTS; ++i) ids[count++] = shortOf(call, i);
  create(ARG_MODEL(0), probeText(call, 1), count, ids);
}
/* Both catalogue exports have the same signature, so the function pointer is the one difference
   between these two bindings. */
static void nasCreateSelectedParcelCatalogue(ProbeCall* call) { catalogue(call, NasCreateSelectedParcelCatalogue); }
static void nasCreateSelectedOwnerCatalogue(ProbeCall* call) { catalogue(call, NasCreateSelectedOwnerCatalogue); }

static void modelSetCoordCountry(ProbeCall* call) {
  probeResultInteger(call, ModelSetCoordCountry(ARG_MODEL(0), probeText(call, 1)));
}
static void modelSetCoordRegion(ProbeCall* call) {
  probeResultInteger(call, ModelSetCoordRegion(ARG_MODEL(0), probeText(call, 1)));
}

/* A new binding needs a row above the null row, which marks the end because the table carries no
   count. The compiler does not compare a string with its function, so a mistyped name builds
   without complaint. */
const ProbeBinding probeNasBindings[] = {
    {"NasImportFile", nasImportFile},
    {"NasImportFileWithEnvelope", nasImportFileWithEnvelope},
    {"NasImportDirectory", nasImportDirectory},
    {"NasImportDirectoryWithEnvelope", nasImportDirectoryWithEnvelope},
    {"NasGetParams", nasGetParams},
    {"NasSetParams", nasSetParams},
    {"NasGetStyles", nasGetStyles},
    {"NasGetActiveStyle", nasGetActiveStyle},
    {"NasSetActiveStyle", nasSetActiveStyle},
    {"NasShowAll", nasShowAll},
    {"NasGetTablesCount", nasGetTablesCount},
    {"NasGetTablesItem", nasGetTablesItem},
    {"NasTableAttrCount", nasTableAttrCount},
    {"NasTableAttrItem", nasTableAttrItem},
    {"NasTableByGmlId", nasTableByGmlId},
    {"NasTableRecCount", nasTableRecCount},
    {"NasTableIterate", nasTableIterate},
    {"NasTableGetRecData", nasTableGetRecData},
    {"NasTableGetRefList", nasTableGetRefList},
    {"NasFindLocations", nasFindLocations},
    {"NasPickParcel", nasPickParcel},
    {"NasStreetnameByParcel", nasStreetnameByParcel},
    {"NasGetObjectSeparateDrawColor", nasGetObjectSeparateDrawColor},
    {"NasSetObjectSeparateDrawColor", nasSetObjectSeparateDrawColor},
    {"NasGetObjectsExtents", nasGetObjectsExtents},
    {"NasGetDictionaryEntry", nasGetDictionaryEntry},
    {"NasGetGmlIdFromCadObject", nasGetGmlIdFromCadObject},
    {"NasGetCadObjectsFromGmlId", nasGetCadObjectsFromGmlId},
    {"NasGetParcelInfo", nasGetParcelInfo},
    {"NasGetDatabaseName", nasGetDatabaseName},
    {"NasGetGeometryData", nasGetGeometryData},
    {"NasCreateAtlas", nasCreateAtlas},
    {"NasCreateSelectedParcelCatalogue", nasCreateSelectedParcelCatalogue},
    {"NasCreateSelectedOwnerCatalogue", nasCreateSelectedOwnerCatalogue},
    {"ModelSetCoordCountry", modelSetCoordCountry},
    {"ModelSetCoordRegion", modelSetCoordRegion},
    {NULL, NULL},
};
