/* The probe's bindings of the pipe-network exports, and four calls of its own
 * that do what a sewer module does with its parts: CivilPartClass makes the
 * manhole or the pipe class, CivilPartCreate a part's user object,
 * CivilManholeWrite and CivilPipeStartWrite load a user object, write its
 * values and save it (a part's pending dimensions and elevations survive a
 * save; a free of the unchanged user object drops them), and CivilManholeRead
 * and CivilPipeStartRead load it again and read them back. */
#include <stdio.h>
#include <string.h>

#include "modules/ProbeBindings.h"

#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))
#define ARG_REAL(i) probeReal(call, i)
#define ARG_INT(i) ((int)probeInteger(call, i))
#define ARG_BOOL(i) (probeInteger(call, i) != 0)

/* The attribute names in the ANSI code page. */
static const char probeSump[] = "Schachtsohle";
static const char probeRim[] = "Deckelh\xF6he";
static const char probeStart[] = "Anfangsschacht";

static TCADUsrAttrDesc civilDescriptor(const char* name, TCADUsrAttrType type) {
  TCADUsrAttrDesc descriptor;
  memset(&descriptor, 0, sizeof descriptor);
  snprintf(descriptor.Name, sizeof descriptor.Name, "%s", name);
  descriptor.AttrType = type;
  return descriptor;
}

static void civilIsCivilClass(ProbeCall* call) {
  probeResultInteger(call, CivilIsCivilClass(ARG_MODEL(0), probeHandle(call, 1)));
}
static void civilGetNetCount(ProbeCall* call) { probeResultInteger(call, CivilGetNetCount(ARG_MODEL(0))); }
static void civilGetNetObject(ProbeCall* call) {
  probeResultHandle(call, CivilGetNetObject(ARG_MODEL(0), ARG_INT(1)));
}
static void civilGetNetAct(ProbeCall* call) {
  TObjectHandle main = NULL, connection = NULL;
  probeResultInteger(call, CivilGetNetAct(ARG_MODEL(0), &main, &connection));
  probeOutputHandle(call, main);
  probeOutputHandle(call, connection);
}
static void civilSetNetAct(ProbeCall* call) {
  probeResultInteger(call, CivilSetNetAct(ARG_MODEL(0), probeHandle(call, 1), probeHandle(call, 2)));
}
static void civilGetNetName(ProbeCall* call) {
  PROBE_SIZED_TEXT2(call, CivilGetNetName, ARG_MODEL(0), probeHandle(call, 1));
}
static void civilGetPartNextSize(ProbeCall* call) {
  probeResultReal(call, CivilGetPartNextSize(ARG_MODEL(0), probeHandle(call, 1), ARG_REAL(2)));
}
static void civilSetElemColor(ProbeCall* call) {
  probeResultInteger(call, CivilSetElemColor(ARG_MODEL(0), probeHandle(call, 1), ARG_INT(2)));
}
static void civilSetElemDontDraw(ProbeCall* call) {
  probeResultInteger(call, CivilSetElemDontDraw(ARG_MODEL(0), probeHandle(call, 1), ARG_BOOL(2)));
}

/* The class "CLS_qorMod01_<kind>" of the kind "Schacht" (sump and rim) or
 * "Haltung" (start structure and name). */
static void civilPartClass(ProbeCall* call) {
  const char* kind = probeText(call, 1);
  const int manhole = kind && strcmp(kind, "Schacht") == 0;
  const TCADUsrAttrDesc structure[] = {
      manhole ? civilDescriptor(probeSump, 8) : civilDescriptor(probeStart, 12),
      manhole ? civilDescriptor(probeRim, 8) : civilDescriptor("Name", 11),
  };
  char name[64];
  snprintf(name, sizeof name, "CLS_qorMod01_%s", kind ? kind : "");
  probeResultHandle(call, UsrClassCreate(ARG_MODEL(0), name, structure, 2));
}
static void civilPartCreate(ProbeCall* call) {
  probeResultHandle(call, UsrObjectCreate(ARG_MODEL(0), probeHandle(call, 1)));
}
static void civilManholeWrite(ProbeCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  TUsrObjectHandle object = UsrObjectLoad(model, NULL, probeHandle(call, 1));
  const double sump = ARG_REAL(2), rim = ARG_REAL(3);
  const int written = UsrObjectSetData(model, object, probeSump, &sump, 1) &&
                      UsrObjectSetData(model, object, probeRim, &rim, 1);
  probeResultInteger(call, written && UsrObjectSave(model, &object));
}
static void civilManholeRead(ProbeCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  TUsrObjectHandle object = UsrObjectLoad(model, NULL, probeHandle(call, 1));
  double sump = 0, rim = 0;
  const int read = UsrObjectGetData(model, object, probeSump, &sump) == 1 &&
                   UsrObjectGetData(model, object, probeRim, &rim) == 1;
  UsrObjectFree(model, &object);
  probeResultInteger(call, read);
  probeOutputReal(call, sump);
  probeOutputReal(call, rim);
}
static void civilPipeStartWrite(ProbeCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  TUsrObjectHandle object = UsrObjectLoad(model, NULL, probeHandle(call, 1));
  const TObjectHandle manhole = probeHandle(call, 2);
  const int written = UsrObjectSetData(model, object, probeStart, &manhole, 1);
  probeResultInteger(call, written && UsrObjectSave(model, &object));
}
/* 1 when the pipe starts at the manhole given. */
static void civilPipeStartRead(ProbeCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  TUsrObjectHandle object = UsrObjectLoad(model, NULL, probeHandle(call, 1));
  TObjectHandle start = NULL;
  const int read = UsrObjectGetData(model, object, probeStart, &start) == 1;
  UsrObjectFree(model, &object);
  probeResultInteger(call, read && start == probeHandle(call, 2));
  probeOutputHandle(call, start);
}

const ProbeBinding probeCivilBindings[] = {
    {"CivilIsCivilClass", civilIsCivilClass},
    {"CivilGetNetCount", civilGetNetCount},
    {"CivilGetNetObject", civilGetNetObject},
    {"CivilGetNetAct", civilGetNetAct},
    {"CivilSetNetAct", civilSetNetAct},
    {"CivilGetNetName", civilGetNetName},
    {"CivilGetPartNextSize", civilGetPartNextSize},
    {"CivilSetElemColor", civilSetElemColor},
    {"CivilSetElemDontDraw", civilSetElemDontDraw},
    {"CivilPartClass", civilPartClass},
    {"CivilPartCreate", civilPartCreate},
    {"CivilManholeWrite", civilManholeWrite},
    {"CivilManholeRead", civilManholeRead},
    {"CivilPipeStartWrite", civilPipeStartWrite},
    {"CivilPipeStartRead", civilPipeStartRead},
    {NULL, NULL},
};
