/* The command-line module's bindings of the survey-point (SV) and alignment (StrAchse)
 * exports. The command-line module keeps one survey-point record, made by the first call
 * that needs it, and the last attribute text it was given, which SvStrgGet
 * reads and SvStrgFree frees. Points and alignments are passed as the handles
 * the listing calls answered (@). */
#include <stddef.h>
#include <stdint.h>

#include "cmdmodule/CmdBindings.h"

#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))
#define ARG_REAL(i) cmdReal(call, i)
#define ARG_INT(i) ((int)cmdInteger(call, i))

/* This one record is shared by the SVobjPoint bindings, so what one call stores in it is still
   there for the next. recordMade tells whether it is initialised at present. */
static TSVObjPointData record;
static int recordMade;
/* Starts null, as a static does, and is then written through its address by SVObjPointGetAttributs
   and SvStrgFree. */
static qorString* attributes;

/* Initialises the record on first use and returns the same one from then on. After svPointDoneData
   has cleared recordMade, the next call initialises it again. */
static TSVObjPointData* theRecord(void) {
  if (!recordMade) SVobjPointInitData(&record);
  recordMade = 1;
  return &record;
}

static void connectWithSV(CmdCall* call) { cmdResultHandle(call, ConnectWithSV(ARG_MODEL(0))); }
/* The export gets the address of a local copy, and the output shows what it left there. */
static void disconnectFromSV(CmdCall* call) {
  ModelHandle handle = ARG_MODEL(0);
  DisconnectFromSV(&handle);
  cmdOutputHandle(call, handle);
}
static void svObjGetKind(CmdCall* call) { cmdResultInteger(call, SvObjGetKind()); }
/* The class comes back as a pointer-like value; going through intptr_t lets it be answered as a
   number. */
static void svObjGetClass(CmdCall* call) { cmdResultInteger(call, (intptr_t)SVObjGetClass(ARG_MODEL(0))); }
/* Initialises only if no record is made yet, so a second call without SVobjPointDoneData in
   between just answers the reserved field again. */
static void svPointInitData(CmdCall* call) { cmdResultInteger(call, theRecord()->reserved); }
/* Uses record directly, because theRecord would first initialise one that is not made. The flag is
   cleared so that later use starts afresh, and the output shows what the release left in nameText. */
static void svPointDoneData(CmdCall* call) {
  SVobjPointDoneData(&record);
  recordMade = 0;
  cmdOutputHandle(call, record.nameText);
}
/* The record's position, then its name and description. */
static void svPointGetData(CmdCall* call) {
  TSVObjPointData* data = theRecord();
  /* The outputs below follow whatever the result is. If the export leaves the record alone, they
     repeat what it held before, such as the previous point. */
  cmdResultInteger(call, SVObjPointGetData(ARG_MODEL(0), cmdHandle(call, 1), data));
  cmdOutputReal(call, data->x);
  cmdOutputReal(call, data->y);
  cmdOutputReal(call, data->z);
  cmdOutputText(call, SvStrgGet(data->nameText));
  cmdOutputText(call, SvStrgGet(data->descriptionText));
}
static void svPointGetAttributs(CmdCall* call) {
  /* The earlier text is freed before its pointer is overwritten; without this it would be lost and
     never released. */
  SvStrgFree(&attributes);
  cmdResultInteger(call, SVObjPointGetAttributs(ARG_MODEL(0), cmdHandle(call, 1), &attributes));
}
/* Takes no argument: it reads the text kept by the last svPointGetAttributs. */
static void svStrgGet(CmdCall* call) { cmdResultText(call, SvStrgGet(attributes)); }
static void svStrgFree(CmdCall* call) {
  SvStrgFree(&attributes);
  cmdOutputHandle(call, attributes);
}
static void svPointCount(CmdCall* call) { cmdResultInteger(call, SVObjPointCount(ARG_MODEL(0))); }
static void svPointGet(CmdCall* call) { cmdResultHandle(call, SVObjPointGet(ARG_MODEL(0), ARG_INT(1))); }

static void achseClass(CmdCall* call) { cmdResultInteger(call, (intptr_t)StrAchseClass(ARG_MODEL(0))); }
static void achseCount(CmdCall* call) { cmdResultInteger(call, StrAchseCount(ARG_MODEL(0))); }
static void achseFirst(CmdCall* call) { cmdResultHandle(call, StrAchseFirst(ARG_MODEL(0))); }
/* Position 1 is the alignment to go on from, so a script walks the list by feeding back each
   handle answered. */
static void achseNext(CmdCall* call) { cmdResultHandle(call, StrAchseNext(ARG_MODEL(0), cmdHandle(call, 1))); }
static void achseGetName(CmdCall* call) {
  CMD_SIZED_TEXT2(call, StrAchseGetName, ARG_MODEL(0), cmdHandle(call, 1));
}
/* Station and offset of x y. */
static void achseGetBezug(CmdCall* call) {
  /* Both start at 0, which is what is output if the export writes nothing; the result comes first,
     so the script can tell the cases apart by it. */
  double station = 0, offset = 0;
  cmdResultInteger(call,
                     StrAchseGetBezug(ARG_MODEL(0), cmdHandle(call, 1), ARG_REAL(2), ARG_REAL(3), &station, &offset));
  cmdOutputReal(call, station);
  cmdOutputReal(call, offset);
}
static void achseGetHoehe(CmdCall* call) {
  double z = 0;
  cmdResultInteger(call, StrAchseGetHoehe(ARG_MODEL(0), cmdHandle(call, 1), ARG_REAL(2), ARG_REAL(3), &z));
  cmdOutputReal(call, z);
}

/* The strings keep the exports' mixed spellings, such as SVobjPointInitData beside
   SVObjPointGetData. */
const CmdBinding cmdLandBindings[] = {
    {"ConnectWithSV", connectWithSV},
    {"DisconnectFromSV", disconnectFromSV},
    {"SvObjGetKind", svObjGetKind},
    {"SVObjGetClass", svObjGetClass},
    {"SVobjPointInitData", svPointInitData},
    {"SVobjPointDoneData", svPointDoneData},
    {"SVObjPointGetData", svPointGetData},
    {"SVObjPointGetAttributs", svPointGetAttributs},
    {"SvStrgGet", svStrgGet},
    {"SvStrgFree", svStrgFree},
    {"SVObjPointCount", svPointCount},
    {"SVObjPointGet", svPointGet},
    {"StrAchseClass", achseClass},
    {"StrAchseCount", achseCount},
    {"StrAchseFirst", achseFirst},
    {"StrAchseNext", achseNext},
    {"StrAchseGetName", achseGetName},
    {"StrAchseGetBezug", achseGetBezug},
    {"StrAchseGetHoehe", achseGetHoehe},
    {NULL, NULL},
};
