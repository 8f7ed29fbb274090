/* The command-line module's bindings of the pipe-network exports, and four calls of its own
 * that do what a sewer module does with its parts: CivilPartClass makes the
 * manhole or the pipe class, CivilPartCreate a part's user object,
 * CivilManholeWrite and CivilPipeStartWrite load a user object, write its
 * values and save it (a part's pending dimensions and elevations survive a
 * save; a free of the unchanged user object drops them), and CivilManholeRead
 * and CivilPipeStartRead load it again and read them back. */
#include <stdio.h>
#include <string.h>

#include "cmdmodule/CmdBindings.h"

#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))
#define ARG_REAL(i) cmdReal(call, i)
#define ARG_INT(i) ((int)cmdInteger(call, i))
#define ARG_BOOL(i) (cmdInteger(call, i) != 0)

/* The attribute names in the ANSI code page. */
static const char cmdSump[] = "Schachtsohle";
static const char cmdRim[] = "Deckelh\xF6he";
static const char cmdStart[] = "Anfangsschacht";

static void civilIsCivilClass(CmdCall* call) {
  cmdResultInteger(call, CivilIsCivilClass(ARG_MODEL(0), cmdHandle(call, 1)));
}
static void civilGetNetCount(CmdCall* call) { cmdResultInteger(call, CivilGetNetCount(ARG_MODEL(0))); }
static void civilGetNetObject(CmdCall* call) {
  cmdResultHandle(call, CivilGetNetObject(ARG_MODEL(0), ARG_INT(1)));
}
static void civilGetNetAct(CmdCall* call) {
  TObjectHandle main = NULL, connection = NULL;
  cmdResultInteger(call, CivilGetNetAct(ARG_MODEL(0), &main, &connection));
  cmdOutputHandle(call, main);
  cmdOutputHandle(call, connection);
}
static void civilSetNetAct(CmdCall* call) {
  cmdResultInteger(call, CivilSetNetAct(ARG_MODEL(0), cmdHandle(call, 1), cmdHandle(call, 2)));
}
static void civilGetNetName(CmdCall* call) {
  CMD_SIZED_TEXT2(call, CivilGetNetName, ARG_MODEL(0), cmdHandle(call, 1));
}
static void civilGetPartNextSize(CmdCall* call) {
  cmdResultReal(call, CivilGetPartNextSize(ARG_MODEL(0), cmdHandle(call, 1), ARG_REAL(2)));
}
static void civilSetElemColor(CmdCall* call) {
  cmdResultInteger(call, CivilSetElemColor(ARG_MODEL(0), cmdHandle(call, 1), ARG_INT(2)));
}
static void civilSetElemDontDraw(CmdCall* call) {
  cmdResultInteger(call, CivilSetElemDontDraw(ARG_MODEL(0), cmdHandle(call, 1), ARG_BOOL(2)));
}

/* The class "CLS_qorMod01_<kind>" of the kind "Schacht" (sump and rim) or
 * "Haltung" (start structure and name). */
static void civilPartClass(CmdCall* call) {
  const char* kind = cmdText(call, 1);
  const int manhole = kind && strcmp(kind, "Schacht") == 0;
  const TCADUsrAttrDesc structure[] = {
      manhole ? cmdAttrDesc(cmdSump, 8) : cmdAttrDesc(cmdStart, 12),
      manhole ? cmdAttrDesc(cmdRim, 8) : cmdAttrDesc("Name", 11),
  };
  char name[64];
  snprintf(name, sizeof name, "CLS_qorMod01_%s", kind ? kind : "");
  cmdResultHandle(call, UsrClassCreate(ARG_MODEL(0), name, structure, 2));
}
static void civilPartCreate(CmdCall* call) {
  cmdResultHandle(call, UsrObjectCreate(ARG_MODEL(0), cmdHandle(call, 1)));
}
static void civilManholeWrite(CmdCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  TUsrObjectHandle object = UsrObjectLoad(model, NULL, cmdHandle(call, 1));
  const double sump = ARG_REAL(2), rim = ARG_REAL(3);
  const int written = UsrObjectSetData(model, object, cmdSump, &sump, 1) &&
                      UsrObjectSetData(model, object, cmdRim, &rim, 1);
  cmdResultInteger(call, written && UsrObjectSave(model, &object));
}
static void civilManholeRead(CmdCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  TUsrObjectHandle object = UsrObjectLoad(model, NULL, cmdHandle(call, 1));
  double sump = 0, rim = 0;
  const int read = UsrObjectGetData(model, object, cmdSump, &sump) == 1 &&
                   UsrObjectGetData(model, object, cmdRim, &rim) == 1;
  UsrObjectFree(model, &object);
  cmdResultInteger(call, read);
  cmdOutputReal(call, sump);
  cmdOutputReal(call, rim);
}
static void civilPipeStartWrite(CmdCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  TUsrObjectHandle object = UsrObjectLoad(model, NULL, cmdHandle(call, 1));
  const TObjectHandle manhole = cmdHandle(call, 2);
  const int written = UsrObjectSetData(model, object, cmdStart, &manhole, 1);
  cmdResultInteger(call, written && UsrObjectSave(model, &object));
}
/* 1 when the pipe starts at the manhole given. */
static void civilPipeStartRead(CmdCall* call) {
  const ModelHandle model = ARG_MODEL(0);
  TUsrObjectHandle object = UsrObjectLoad(model, NULL, cmdHandle(call, 1));
  TObjectHandle start = NULL;
  const int read = UsrObjectGetData(model, object, cmdStart, &start) == 1;
  UsrObjectFree(model, &object);
  cmdResultInteger(call, read && start == cmdHandle(call, 2));
  cmdOutputHandle(call, start);
}

const CmdBinding cmdCivilBindings[] = {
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
