/* The probe's bindings of the user-class and user-object exports, and three
 * calls of its own that do what a module does with a class: UsrClassFill makes
 * a class of every attribute type with objects that hold values, UsrClassSwap
 * gives it the structure with its first two attributes exchanged, and
 * UsrClassShow prints the object count and the values of its first object. */
#include <stdio.h>
#include <string.h>

#include "modules/ProbeBindings.h"

#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))

/* A, a double; B, a text; then one attribute of every other type. */
static const TCADUsrAttrType probePlainTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 13, 14};
enum { PROBE_PLAIN_TYPES = sizeof probePlainTypes / sizeof probePlainTypes[0], PROBE_ATTRIBUTES = 2 + PROBE_PLAIN_TYPES };

static TCADUsrAttrDesc probeDescriptor(const char* name, TCADUsrAttrType type) {
  TCADUsrAttrDesc descriptor;
  memset(&descriptor, 0, sizeof descriptor);
  snprintf(descriptor.Name, sizeof descriptor.Name, "%s", name);
  descriptor.AttrType = type;
  return descriptor;
}

static int probeStructure(TCADUsrAttrDesc* structure, int swapped) {
  structure[swapped ? 1 : 0] = probeDescriptor("A", 8);
  structure[swapped ? 0 : 1] = probeDescriptor("B", 11);
  for (int i = 0; i < PROBE_PLAIN_TYPES; ++i) {
    char name[8];
    snprintf(name, sizeof name, "T%d", probePlainTypes[i]);
    structure[2 + i] = probeDescriptor(name, probePlainTypes[i]);
  }
  return PROBE_ATTRIBUTES;
}

static int probeEntrySize(TCADUsrAttrType type) {
  static const int sizes[] = {1, 2, 1, 1, 2, 4, 8, 4, 8, 10, 1, 1, 8, 1, 8};
  return sizes[type];
}

/* Object i: A = i + 0.5, B = "b<i>", the plain types bytes of 16 * i + type,
 * the references the object before it (none for the first). */
static void probeWriteValues(ModelHandle model, TUsrObjectHandle object, int i, TObjectHandle previous) {
  const double a = i + 0.5;
  char b[16];
  snprintf(b, sizeof b, "b%d", i);
  UsrObjectSetData(model, object, "A", &a, 1);
  UsrObjectSetData(model, object, "B", b, (int)strlen(b) + 1);
  for (int t = 0; t < PROBE_PLAIN_TYPES; ++t) {
    const TCADUsrAttrType type = probePlainTypes[t];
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

static void usrClassFill(ProbeCall* call) {
  TCADUsrAttrDesc structure[PROBE_ATTRIBUTES];
  const int count = probeStructure(structure, 0);
  const TUsrClassHandle usrClass = UsrClassCreate(ARG_MODEL(0), probeText(call, 1), structure, count);
  TObjectHandle previous = NULL;
  for (int i = 0; usrClass && i < (int)probeInteger(call, 2); ++i) {
    TUsrObjectHandle object = UsrObjectCreateLoaded(ARG_MODEL(0), usrClass);
    probeWriteValues(ARG_MODEL(0), object, i, previous);
    previous = UsrObjectGetID(ARG_MODEL(0), object);
    UsrObjectSave(ARG_MODEL(0), &object);
  }
  probeResultInteger(call, UsrClassObjectCount(ARG_MODEL(0), usrClass));
}

static void usrClassSwap(ProbeCall* call) {
  TCADUsrAttrDesc structure[PROBE_ATTRIBUTES];
  const int count = probeStructure(structure, 1);
  probeResultInteger(call, UsrClassChangeStructur(ARG_MODEL(0), probeText(call, 1), structure, count, NULL, NULL));
}

/* The count, then A, B and the plain values of the first object: numbers as
 * they read, bytes as the first byte, references as whether they are set. */
static void usrClassShow(ProbeCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  const TUsrClassHandle usrClass = UsrClassGet(model, probeText(call, 1));
  probeResultInteger(call, UsrClassObjectCount(model, usrClass));
  TUsrObjectHandle object = UsrObjectLoad(model, usrClass, UsrObjectNext(model, usrClass, NULL));
  if (!object) return;
  TCADUsrAttrDesc structure[PROBE_ATTRIBUTES];
  const int count = UsrClassAttributes(model, usrClass, NULL);
  if (count != PROBE_ATTRIBUTES) return;
  UsrClassAttributes(model, usrClass, structure);
  for (int i = 0; i < count; ++i) {
    unsigned char value[PROBE_TEXT_SIZE];
    const int entries = UsrObjectGetData(model, object, structure[i].Name, NULL);
    if (entries < 0 || entries * probeEntrySize(structure[i].AttrType) > (int)sizeof value) return;
    UsrObjectGetData(model, object, structure[i].Name, value);
    char text[PROBE_TEXT_SIZE];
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
    probeOutputText(call, text);
  }
  UsrObjectFree(model, &object);
}

static void usrClassGet(ProbeCall* call) { probeResultHandle(call, UsrClassGet(ARG_MODEL(0), probeText(call, 1))); }
static void usrClassObjectCount(ProbeCall* call) {
  probeResultInteger(call, UsrClassObjectCount(ARG_MODEL(0), probeHandle(call, 1)));
}
static void usrClassName(ProbeCall* call) {
  char text[PROBE_TEXT_SIZE];
  const int size = UsrClassName(ARG_MODEL(0), probeHandle(call, 1), NULL);
  probeResultInteger(call, size);
  if (size > 0 && size <= (int)sizeof text) {
    UsrClassName(ARG_MODEL(0), probeHandle(call, 1), text);
    probeOutputText(call, text);
  }
}
static void usrObjectNext(ProbeCall* call) {
  probeResultHandle(call, UsrObjectNext(ARG_MODEL(0), probeHandle(call, 1), probeHandle(call, 2)));
}

const ProbeBinding probeUserClassBindings[] = {
    {"UsrClassFill", usrClassFill},
    {"UsrClassSwap", usrClassSwap},
    {"UsrClassShow", usrClassShow},
    {"UsrClassGet", usrClassGet},
    {"UsrClassObjectCount", usrClassObjectCount},
    {"UsrClassName", usrClassName},
    {"UsrObjectNext", usrObjectNext},
    {NULL, NULL},
};
