/* The command-line module's bindings of the Nas exports and of the drawing's grid country
 * and region. In a text argument the two characters "\n" stand for CR LF, the
 * line break of the parameter text. Shortstring arguments are made from text
 * arguments; a text result is fetched after its size. */
#include <stdio.h>
#include <string.h>

#include "api/NasInterface.h"
#include "cmdmodule/CmdBindings.h"

/* Adapts calls made from a script to the Nas exports. A binding reads its arguments from the
   CmdCall by position, with the model at index 0, turns them into the types the export takes,
   calls it and passes the return value to a cmdResult function; further values follow through the
   cmdOutput functions. The two callbacks, progress and iterated, print while an export is still
   running, and progress keeps its count in a static variable between calls. The functions are
   reached through the table at the end. ARG_MODEL needs a variable named call in scope. */
#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))

/* Argument i with every "\n" as CR LF; null stays null. */
static const char* linesOf(const CmdCall* call, int i, char* buffer, size_t size) {
  /* The null case leaves before the buffer is touched, so an export can be given null, which is
     not the same as an empty text. */
  const char* text = cmdText(call, i);
  if (!text) return NULL;
  size_t out = 0;
  /* One round writes at most two characters, so the test keeps room for both and for the
     terminator. With a size of 10 the last round starts at out 7 at the latest, fills 7 and 8, and
     the terminator goes to 9. Longer text is cut off without notice. */
  for (const char* at = text; *at && out + 2 < size; ++at) {
    if (at[0] == '\\' && at[1] == 'n') {
      buffer[out++] = '\r';
      buffer[out++] = '\n';
      /* Skips the backslash; the loop's own step then skips the n. A backslash followed by
         anything else is copied as it stands. */
      ++at;
    } else {
      buffer[out++] = *at;
    }
  }
  buffer[out] = '\0';
  return buffer;
}

/* Builds the length-prefixed record by value. Null and empty text both give length 0, and the
   bytes after the text are zero because the whole record is cleared first. */
static shortstring shortOf(const CmdCall* call, int i) {
  shortstring record;
  memset(&record, 0, sizeof record);
  const char* text = cmdText(call, i);
  const size_t length = text ? strlen(text) : 0;
  /* The length is a single byte, so it is capped before the cast: a text of 300 characters keeps
     its first 255, where a bare cast would give 44. */
  record.length = (unsigned char)(length > 255 ? 255 : length);
  /* Guarded because text may be null when the length is 0. No terminator is added, so readers of
     the record have to go by its length. */
  if (record.length) memcpy(record.text, text, record.length);
  return record;
}

/* Steps 0 and 2 are printed; the progress calls between them are counted and
 * their number printed with the end, so that a script's expectations do not
 * depend on the file's size. */
static int progressCalls = 0;
/* Handed to the four import exports as their callback. The user data is not needed, since the
   count lives in progressCalls; the imports pass 0 for it. */
static void progress(ModelHandle model, int step, int value, int64_t userData) {
  char text[64];
  (void)model;
  (void)userData;
  if (step == 1) {
    ++progressCalls;
    return;
  }
  if (step == 0) {
    /* Reset at the start rather than at the end, so a second import in the same run counts from 0
       again even if the one before never reached its end step. */
    progressCalls = 0;
    snprintf(text, sizeof text, "import %d %d", step, value);
  } else {
    /* Reached for any step other than 0 and 1. The longest line, with three eleven-character
       numbers, takes 49 bytes with its terminator and fits the 64. */
    snprintf(text, sizeof text, "import %d %d after %d", step, value, progressCalls);
  }
  cmdSayTrace(text);
}

static void nasImportFile(CmdCall* call) {
  cmdResultInteger(call, NasImportFile(ARG_MODEL(0), cmdText(call, 1), cmdInteger(call, 2) != 0, progress, 0));
}
/* Arguments 2 to 5 are the four envelope reals, passed on in the script's order, which moves the
   flag from index 2 in the plain import to index 6 here. */
static void nasImportFileWithEnvelope(CmdCall* call) {
  cmdResultInteger(call, NasImportFileWithEnvelope(ARG_MODEL(0), cmdText(call, 1), cmdReal(call, 2),
                                                     cmdReal(call, 3), cmdReal(call, 4), cmdReal(call, 5),
                                                     cmdInteger(call, 6) != 0, progress, 0));
}
static void nasImportDirectory(CmdCall* call) {
  cmdResultInteger(call,
                     NasImportDirectory(ARG_MODEL(0), cmdText(call, 1), cmdInteger(call, 2) != 0, progress, 0));
}
static void nasImportDirectoryWithEnvelope(CmdCall* call) {
  cmdResultInteger(call, NasImportDirectoryWithEnvelope(ARG_MODEL(0), cmdText(call, 1), cmdReal(call, 2),
                                                          cmdReal(call, 3), cmdReal(call, 4), cmdReal(call, 5),
                                                          cmdInteger(call, 6) != 0, progress, 0));
}

/* The text, then both flags. */
static void nasGetParams(CmdCall* call) {
  bool active = false, isStatic = false;
  char text[CMD_TEXT_SIZE];
  /* The first call passes no buffer and serves to learn the size; it already receives both flags. */
  const int size = NasGetParams(ARG_MODEL(0), NULL, &active, &isStatic);
  cmdResultInteger(call, size);
  /* A text that is empty or too large for the buffer is left out of the output, while the size and
     the flags are still given. A reader of the output must therefore not count on the flags being
     at a fixed place. */
  if (size > 0 && size <= (int)sizeof text) {
    NasGetParams(ARG_MODEL(0), text, &active, &isStatic);
    cmdOutputText(call, text);
  }
  cmdOutputInteger(call, active);
  cmdOutputInteger(call, isStatic);
}
static void nasSetParams(CmdCall* call) {
  /* The buffer belongs to this call and is gone when it returns. linesOf passes a null argument
     through, so the export then gets null and not this buffer. */
  char text[CMD_TEXT_SIZE];
  cmdResultInteger(call, NasSetParams(ARG_MODEL(0), linesOf(call, 1, text, sizeof text), cmdInteger(call, 2) != 0,
                                        cmdInteger(call, 3) != 0));
}
static void nasGetStyles(CmdCall* call) {
  CMD_SIZED_TEXT_OF(call, NasGetStyles, ARG_MODEL(0), cmdInteger(call, 1) != 0);
}
static void nasGetActiveStyle(CmdCall* call) { cmdResultShort(call, NasGetActiveStyle(ARG_MODEL(0))); }
/* No result is recorded here, nor in nasShowAll, nasCreateAtlas and the two catalogue bindings. */
static void nasSetActiveStyle(CmdCall* call) { NasSetActiveStyle(ARG_MODEL(0), cmdText(call, 1)); }
static void nasShowAll(CmdCall* call) { NasShowAll(ARG_MODEL(0)); }

static void nasGetTablesCount(CmdCall* call) { cmdResultInteger(call, NasGetTablesCount(ARG_MODEL(0))); }
static void nasGetTablesItem(CmdCall* call) {
  cmdResultShort(call, NasGetTablesItem(ARG_MODEL(0), (int)cmdInteger(call, 1)));
}
static void nasTableAttrCount(CmdCall* call) {
  cmdResultInteger(call, NasTableAttrCount(ARG_MODEL(0), shortOf(call, 1)));
}
static void nasTableAttrItem(CmdCall* call) {
  /* The description gives the export somewhere to write. Its contents are not printed; the script
     sees the integer result alone. */
  TCADUsrAttrDesc description;
  memset(&description, 0, sizeof description);
  cmdResultInteger(call, NasTableAttrItem(ARG_MODEL(0), shortOf(call, 1), (int)cmdInteger(call, 2), &description));
}
static void nasTableByGmlId(CmdCall* call) {
  cmdResultShort(call, NasTableByGmlId(ARG_MODEL(0), shortOf(call, 1)));
}
static void nasTableRecCount(CmdCall* call) {
  cmdResultInteger(call, NasTableRecCount(ARG_MODEL(0), shortOf(call, 1)));
}
/* Each key of the walk on a line of its own. */
static bool iterated(ModelHandle model, const shortstring* table, const shortstring* gmlId, int64_t userData) {
  /* Two shortstrings of 255 characters with the colon, the space and the terminator need 513
     bytes, so no key is cut. */
  char line[600];
  (void)model;
  (void)userData;
  /* The precision arguments stop the print at the stored length, because the text of a shortstring
     need not end in a zero. */
  snprintf(line, sizeof line, "%.*s: %.*s", (int)table->length, table->text, (int)gmlId->length, gmlId->text);
  cmdSay(line);
  return true;
}
static void nasTableIterate(CmdCall* call) {
  cmdResultInteger(call, NasTableIterate(ARG_MODEL(0), shortOf(call, 1), iterated, 0));
}
static void nasTableGetRecData(CmdCall* call) {
  cmdResultShort(call, NasTableGetRecData(ARG_MODEL(0), shortOf(call, 1), shortOf(call, 2), cmdText(call, 3),
                                            cmdReal(call, 4), (int)cmdInteger(call, 5),
                                            (int)cmdInteger(call, 6)));
}
/* The related keys in a list of the kernel's 256-byte items, each printed. */
static void nasTableGetRefList(CmdCall* call) {
  /* The list is owned by this function: it is created for the one call and freed at the end, after
     the items have been copied out. */
  TListHandle list = ListCreate((int)sizeof(shortstring));
  const int count = NasTableGetRefList(ARG_MODEL(0), shortOf(call, 1), shortOf(call, 2), shortOf(call, 3), list);
  cmdResultInteger(call, count);
  /* Runs over what the list holds, not over the returned count, so a negative or differing result
     cannot lead to a read past the items. */
  for (int i = 0; i < ListGetCount(list); ++i) {
    shortstring key;
    char text[256];
    ListGetItem(list, i, &key);
    memcpy(text, key.text, key.length);
    /* The length is at most 255, so the terminator still falls inside the 256 characters. */
    text[key.length] = 0;
    cmdOutputText(call, text);
  }
  ListFree(&list);
}

static void nasFindLocations(CmdCall* call) {
  CMD_SIZED_TEXT_OF(call, NasFindLocations, ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2),
                      cmdText(call, 3));
}
static void nasPickParcel(CmdCall* call) {
  cmdResultShort(call, NasPickParcel(ARG_MODEL(0), cmdReal(call, 1), cmdReal(call, 2)));
}
static void nasStreetnameByParcel(CmdCall* call) {
  CMD_SIZED_TEXT_OF(call, NasStreetnameByParcel, ARG_MODEL(0), cmdText(call, 1));
}
static void nasGetObjectSeparateDrawColor(CmdCall* call) {
  cmdResultInteger(call, NasGetObjectSeparateDrawColor(ARG_MODEL(0), shortOf(call, 1)));
}
static void nasSetObjectSeparateDrawColor(CmdCall* call) {
  cmdResultInteger(call,
                     NasSetObjectSeparateDrawColor(ARG_MODEL(0), shortOf(call, 1), (int)cmdInteger(call, 2)));
}
static void nasGetObjectsExtents(CmdCall* call) {
  /* Set to zero beforehand because all four are printed whatever the result is; the script has to
     look at the result to tell real extents from these zeros. */
  double values[4] = {0, 0, 0, 0};
  cmdResultInteger(call, NasGetObjectsExtents(ARG_MODEL(0), shortOf(call, 1), &values[0], &values[1], &values[2],
                                                &values[3]));
  for (int i = 0; i < 4; ++i) cmdOutputReal(call, values[i]);
}
static void nasGetDictionaryEntry(CmdCall* call) {
  CMD_SIZED_TEXT_OF(call, NasGetDictionaryEntry, ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2),
                      cmdText(call, 3));
}
static void nasGetGmlIdFromCadObject(CmdCall* call) {
  cmdResultShort(call, NasGetGmlIdFromCadObject(ARG_MODEL(0), cmdHandle(call, 1)));
}
static void nasGetCadObjectsFromGmlId(CmdCall* call) {
  /* No list is passed, so the objects themselves are not given back, just the integer the export
     returns. */
  cmdResultInteger(call, NasGetCadObjectsFromGmlId(ARG_MODEL(0), shortOf(call, 1), NULL));
}
static void nasGetParcelInfo(CmdCall* call) {
  CMD_SIZED_TEXT_OF(call, NasGetParcelInfo, ARG_MODEL(0), shortOf(call, 1));
}
static void nasGetDatabaseName(CmdCall* call) { CMD_SIZED_TEXT_OF(call, NasGetDatabaseName, ARG_MODEL(0)); }
static void nasGetGeometryData(CmdCall* call) {
  CMD_SIZED_TEXT_OF(call, NasGetGeometryData, ARG_MODEL(0), shortOf(call, 1));
}

static void nasCreateAtlas(CmdCall* call) { NasCreateAtlas(ARG_MODEL(0), cmdText(call, 1)); }
/* The ids are the arguments after the file. */
static void catalogue(CmdCall* call, void (*create)(ModelHandle, const char*, int, const shortstring*)) {
  /* The array is not cleared; its first count entries are valid, and count is passed along with
     it. */
  shortstring ids[CMD_MAX_ARGUMENTS];
  int count = 0;
  /* Starts behind the model and the file. A call with four arguments gives the ids at index 2 and
     3, so count is 2; with two arguments count is 0 and the export is still called. */
  for (int i = 2; i < call->count && count < CMD_MAX_ARGUMENTS; ++i) ids[count++] = shortOf(call, i);
  create(ARG_MODEL(0), cmdText(call, 1), count, ids);
}
static void nasCreateSelectedParcelCatalogue(CmdCall* call) { catalogue(call, NasCreateSelectedParcelCatalogue); }
static void nasCreateSelectedOwnerCatalogue(CmdCall* call) { catalogue(call, NasCreateSelectedOwnerCatalogue); }

static void modelSetCoordCountry(CmdCall* call) {
  cmdResultInteger(call, ModelSetCoordCountry(ARG_MODEL(0), cmdText(call, 1)));
}
static void modelSetCoordRegion(CmdCall* call) {
  cmdResultInteger(call, ModelSetCoordRegion(ARG_MODEL(0), cmdText(call, 1)));
}

/* Pairs the name used in a script with its function. The functions are static, so a new binding
   cannot be reached until it has an entry here, and the pair of nulls has to stay last because it
   marks the end of the table. */
const CmdBinding cmdNasBindings[] = {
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
