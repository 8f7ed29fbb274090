/* The command-line module's bindings of the user-class and user-object exports, and three
 * calls of its own that do what a module does with a class: UsrClassFill makes
 * a class of every attribute type with objects that hold values, UsrClassSwap
 * gives it the structure with its first two attributes exchanged, and
 * UsrClassShow prints the object count and the values of its first object. */
#include <stdio.h>
#include <string.h>

#include "cmdmodule/CmdBindings.h"

#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))

/* A, a double; B, a text; then one attribute of every other type. */
static const TCADUsrAttrType cmdPlainTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 13, 14};
enum { CMD_PLAIN_TYPES = sizeof cmdPlainTypes / sizeof cmdPlainTypes[0], CMD_ATTRIBUTES = 2 + CMD_PLAIN_TYPES };

static int cmdStructure(TCADUsrAttrDesc* structure, int swapped) {
  structure[swapped ? 1 : 0] = cmdAttrDesc("A", 8);
  structure[swapped ? 0 : 1] = cmdAttrDesc("B", 11);
  for (int i = 0; i < CMD_PLAIN_TYPES; ++i) {
    char name[8];
    snprintf(name, sizeof name, "T%d", cmdPlainTypes[i]);
    structure[2 + i] = cmdAttrDesc(name, cmdPlainTypes[i]);
  }
  return CMD_ATTRIBUTES;
}

static int cmdEntrySize(TCADUsrAttrType type) {
  static const int sizes[] = {1, 2, 1, 1, 2, 4, 8, 4, 8, 10, 1, 1, 8, 1, 8};
  return sizes[type];
}

/* Object i: A = i + 0.5, B = "b<i>", the plain types bytes of 16 * i + type,
 * the references the object before it (none for the first). */
static void cmdWriteValues(ModelHandle model, TUsrObjectHandle object, int i, TObjectHandle previous) {
  const double a = i + 0.5;
  char b[16];
  snprintf(b, sizeof b, "b%d", i);
  UsrObjectSetData(model, object, "A", &a, 1);
  UsrObjectSetData(model, object, "B", b, (int)strlen(b) + 1);
  for (int t = 0; t < CMD_PLAIN_TYPES; ++t) {
    const TCADUsrAttrType type = cmdPlainTypes[t];
    char name[8];
    unsigned char bytes[16];
    snprintf(name, sizeof name, "T%d", type);
    if (type == 12 || type == 14) {
      UsrObjectSetData(model, object, name, previous ? &previous : NULL, previous ? 1 : 0);
      continue;
    }
    memset(bytes, (16 * i + type) & 0x7F, sizeof bytes);
    UsrObjectSetData(model, object, name, bytes, type == 13 ? 3 : 1);
  }
}

static void usrClassFill(CmdCall* call) {
  TCADUsrAttrDesc structure[CMD_ATTRIBUTES];
  const int count = cmdStructure(structure, 0);
  const TUsrClassHandle usrClass = UsrClassCreate(ARG_MODEL(0), cmdText(call, 1), structure, count);
  TObjectHandle previous = NULL;
  for (int i = 0; usrClass && i < (int)cmdInteger(call, 2); ++i) {
    TUsrObjectHandle object = UsrObjectCreateLoaded(ARG_MODEL(0), usrClass);
    cmdWriteValues(ARG_MODEL(0), object, i, previous);
    previous = UsrObjectGetID(ARG_MODEL(0), object);
    UsrObjectSave(ARG_MODEL(0), &object);
  }
  cmdResultInteger(call, UsrClassObjectCount(ARG_MODEL(0), usrClass));
}

static void usrClassSwap(CmdCall* call) {
  TCADUsrAttrDesc structure[CMD_ATTRIBUTES];
  const int count = cmdStructure(structure, 1);
  cmdResultInteger(call, UsrClassChangeStructur(ARG_MODEL(0), cmdText(call, 1), structure, count, NULL, NULL));
}

/* The count, then A, B and the plain values of the first object: numbers as
 * they read, bytes as the first byte, references as whether they are set. */
static void usrClassShow(CmdCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  const TUsrClassHandle usrClass = UsrClassGet(model, cmdText(call, 1));
  cmdResultInteger(call, UsrClassObjectCount(model, usrClass));
  TUsrObjectHandle object = UsrObjectLoad(model, usrClass, UsrObjectNext(model, usrClass, NULL));
  if (!object) return;
  TCADUsrAttrDesc structure[CMD_ATTRIBUTES];
  const int count = UsrClassAttributes(model, usrClass, NULL);
  if (count != CMD_ATTRIBUTES) return;
  UsrClassAttributes(model, usrClass, structure);
  for (int i = 0; i < count; ++i) {
    unsigned char value[CMD_TEXT_SIZE];
    const int entries = UsrObjectGetData(model, object, structure[i].Name, NULL);
    if (entries < 0 || entries * cmdEntrySize(structure[i].AttrType) > (int)sizeof value) return;
    UsrObjectGetData(model, object, structure[i].Name, value);
    char text[CMD_TEXT_SIZE];
    if (structure[i].AttrType == 8) {
      double a;
      memcpy(&a, value, sizeof a);
      snprintf(text, sizeof text, "%s=%g", structure[i].Name, a);
    } else if (structure[i].AttrType == 11) {
      snprintf(text, sizeof text, "%s=%.*s", structure[i].Name, entries, (const char*)value);
    } else if (structure[i].AttrType == 12 || structure[i].AttrType == 14) {
      void* reference = NULL;
      if (entries > 0) memcpy(&reference, value, sizeof reference);
      snprintf(text, sizeof text, "%s=%s", structure[i].Name, reference ? "set" : "none");
    } else {
      snprintf(text, sizeof text, "%s=%d", structure[i].Name, entries > 0 ? value[0] : -1);
    }
    cmdOutputText(call, text);
  }
  UsrObjectFree(model, &object);
}

static void usrClassGet(CmdCall* call) { cmdResultHandle(call, UsrClassGet(ARG_MODEL(0), cmdText(call, 1))); }
static void usrClassObjectCount(CmdCall* call) {
  cmdResultInteger(call, UsrClassObjectCount(ARG_MODEL(0), cmdHandle(call, 1)));
}
static void usrClassName(CmdCall* call) {
  char text[CMD_TEXT_SIZE];
  const int size = UsrClassName(ARG_MODEL(0), cmdHandle(call, 1), NULL);
  cmdResultInteger(call, size);
  if (size > 0 && size <= (int)sizeof text) {
    UsrClassName(ARG_MODEL(0), cmdHandle(call, 1), text);
    cmdOutputText(call, text);
  }
}
static void usrObjectNext(CmdCall* call) {
  cmdResultHandle(call, UsrObjectNext(ARG_MODEL(0), cmdHandle(call, 1), cmdHandle(call, 2)));
}

const CmdBinding cmdUserClassBindings[] = {
    {"UsrClassFill", usrClassFill},
    {"UsrClassSwap", usrClassSwap},
    {"UsrClassShow", usrClassShow},
    {"UsrClassGet", usrClassGet},
    {"UsrClassObjectCount", usrClassObjectCount},
    {"UsrClassName", usrClassName},
    {"UsrObjectNext", usrObjectNext},
    {NULL, NULL},
};
