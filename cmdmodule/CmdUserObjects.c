/* The command-line module's bindings of the exports a module uses to keep its elements as
 * user objects: a class made from a structure word, objects created loaded,
 * their values written and the objects saved. A structure is one word of
 * attributes "<name>:<type>[:<indexed>]", "," between them
 * ("Name:11:1,Tiefe:8,Darstellung:12"). A value is written as the
 * attribute's type wants it: a number for the numeric types, a text for
 * type 11, a handle for a reference (type 12, or one entry of type 14). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cmdmodule/CmdBindings.h"

#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))
#define ARG_OBJECT(i) ((TUsrObjectHandle)cmdHandle(call, i))

enum { CMD_MAX_ATTRIBUTES = 16 };

/* The descriptors of the structure word; their count, -1 for a word that is
 * not one (a name too long, a type beyond 14, too many attributes). */
static int structureOf(const char* word, TCADUsrAttrDesc* structure) {
  int count = 0;
  if (!word) return 0;
  while (*word) {
    if (count == CMD_MAX_ATTRIBUTES) return -1;
    TCADUsrAttrDesc* descriptor = &structure[count++];
    memset(descriptor, 0, sizeof *descriptor);
    const char* colon = strchr(word, ':');
    if (!colon || colon == word || (size_t)(colon - word) >= sizeof descriptor->Name) return -1;
    memcpy(descriptor->Name, word, (size_t)(colon - word));
    char* end = NULL;
    const long type = strtol(colon + 1, &end, 10);
    if (end == colon + 1 || type < 0 || type > 14) return -1;
    descriptor->AttrType = (TCADUsrAttrType)type;
    if (*end == ':') {
      const char* flag = end + 1;
      descriptor->Indexed = (uint8_t)(strtol(flag, &end, 10) != 0);
      if (end == flag) return -1;
    }
    if (*end != ',' && *end != '\0') return -1;
    word = *end ? end + 1 : end;
  }
  return count;
}

/* model, class name, structure word */
static void usrClassCreate(CmdCall* call) {
  TCADUsrAttrDesc structure[CMD_MAX_ATTRIBUTES];
  const int count = structureOf(cmdText(call, 2), structure);
  if (count < 0) {
    cmdResultHandle(call, NULL);
    cmdOutputText(call, "no structure");
    return;
  }
  cmdResultHandle(call, UsrClassCreate(ARG_MODEL(0), cmdText(call, 1), structure, count));
}

/* model, class */
static void usrObjectCreateLoaded(CmdCall* call) {
  cmdResultHandle(call, UsrObjectCreateLoaded(ARG_MODEL(0), cmdHandle(call, 1)));
}

/* model, loaded object */
static void usrObjectGetID(CmdCall* call) {
  cmdResultHandle(call, UsrObjectGetID(ARG_MODEL(0), ARG_OBJECT(1)));
}

/* model, loaded object, attribute, value: the value converted to the
 * attribute's type; false, with the type as output, for one the command-line module does
 * not write (13, a list of bytes) or an attribute the class lacks. */
static void usrObjectSetData(CmdCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  const TUsrObjectHandle object = ARG_OBJECT(1);
  const char* attribute = cmdText(call, 2);
  TCADUsrAttrType type = 11;
  const TUsrClassHandle usrClass = UsrObjectGetClass(model, UsrObjectGetID(model, object));
  if (!UsrClassGetAttrType(model, usrClass, attribute, &type)) {
    cmdResultInteger(call, 0);
    cmdOutputText(call, "no attribute");
    return;
  }
  /* Wide enough for every single value (type 9 takes ten bytes). */
  unsigned char bytes[16];
  const void* value = bytes;
  int count = 1;
  memset(bytes, 0, sizeof bytes);
  switch (type) {
    case 0:
    case 2:
    case 3:
    case 10: bytes[0] = (unsigned char)cmdInteger(call, 3); break;
    case 1:
    case 4: {
      const int16_t number = (int16_t)cmdInteger(call, 3);
      memcpy(bytes, &number, sizeof number);
      break;
    }
    case 5:
    case 6:
    case 7: {
      const float number = (float)cmdReal(call, 3);
      memcpy(bytes, &number, sizeof number);
      break;
    }
    case 8:
    case 9: {
      const double number = cmdReal(call, 3);
      memcpy(bytes, &number, sizeof number);
      break;
    }
    case 11: {
      const char* text = cmdText(call, 3);
      value = text ? text : "";
      count = (int)strlen((const char*)value) + 1;
      break;
    }
    case 12:
    case 14: {
      const void* reference = cmdHandle(call, 3);
      memcpy(bytes, &reference, sizeof reference);
      count = reference || type == 12 ? 1 : 0;
      break;
    }
    default:
      cmdResultInteger(call, 0);
      cmdOutputInteger(call, type);
      return;
  }
  cmdResultInteger(call, UsrObjectSetData(model, object, attribute, value, count));
}

/* model, loaded object */
static void usrObjectSave(CmdCall* call) {
  TUsrObjectHandle object = ARG_OBJECT(1);
  cmdResultInteger(call, UsrObjectSave(ARG_MODEL(0), &object));
}

const CmdBinding cmdUserObjectBindings[] = {
    {"UsrClassCreate", usrClassCreate},
    {"UsrObjectCreateLoaded", usrObjectCreateLoaded},
    {"UsrObjectGetID", usrObjectGetID},
    {"UsrObjectSetData", usrObjectSetData},
    {"UsrObjectSave", usrObjectSave},
    {NULL, NULL},
};
