/* The probe's bindings of the survey-point (SV) and alignment (StrAchse)
 * exports. The probe keeps one survey-point record, made by the first call
 * that needs it, and the last attribute text it was given, which SvStrgGet
 * reads and SvStrgFree frees. Points and alignments are passed as the handles
 * the listing calls answered (@). */
#include <stddef.h>
#include <stdint.h>

#include "modules/ProbeBindings.h"

/* The three macros read the script argument with the given index through the enclosing function's
   call parameter. In most bindings argument 0 is the model and argument 1 a point or an alignment. */
#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))
#define ARG_REAL(i) probeReal(call, i)
#define ARG_INT(i) ((int)probeInteger(call, i))

/* The record, its flag and the attribute text are static, so they live across script calls and
   start as zero and null. One script line can therefore fill them and a later one read or free
   them. */
static TSVObjPointData record;
static int recordMade;
static qorString* attributes;

/* The way to the record for the bindings that read or fill it. The first call initialises it and
   later calls return it unchanged, so texts already held by the record are not overwritten by a
   second initialisation. Only finishing the record clears the flag and allows a new one. */
static TSVObjPointData* theRecord(void) {
  if (!recordMade) SVobjPointInitData(&record);
  recordMade = 1;
  return &record;
}

static void connectWithSV(ProbeCall* call) { probeResultHandle(call, ConnectWithSV(ARG_MODEL(0))); }
/* The export receives the address of a local copy, and the output shows the handle as the export
   left it. */
static void disconnectFromSV(ProbeCall* call) {
  ModelHandle handle = ARG_MODEL(0);
  DisconnectFromSV(&handle);
  probeOutputHandle(call, handle);
}
static void svObjGetKind(ProbeCall* call) { probeResultInteger(call, SvObjGetKind()); }
/* The class is converted through intptr_t, which is wide enough for a pointer's value, and
   reported as a number and not as a handle. The alignment class below is treated the same way. */
static void svObjGetClass(ProbeCall* call) { probeResultInteger(call, (intptr_t)SVObjGetClass(ARG_MODEL(0))); }
/* Initialises only if no record exists yet, then answers the record's reserved field. A script
   that wants a fresh record must finish the old one first. */
static void svPointInitData(ProbeCall* call) { probeResultInteger(call, theRecord()->reserved); }
static void svPointDoneData(ProbeCall* call) {
  SVobjPointDoneData(&record);
  /* Clearing the flag makes the next use initialise the record again. The name text is read after
     the export has finished the record, so the output shows whether the pointer was reset. */
  recordMade = 0;
  probeOutputHandle(call, record.nameText);
}
/* The record's position, then its name and description. */
static void svPointGetData(ProbeCall* call) {
  TSVObjPointData* data = theRecord();
  /* The record is reused from call to call. If the export leaves a field alone, the outputs below
     still show the value of the previous point, so scripts should look at the result first. */
  probeResultInteger(call, SVObjPointGetData(ARG_MODEL(0), probeHandle(call, 1), data));
  probeOutputReal(call, data->x);
  probeOutputReal(call, data->y);
  probeOutputReal(call, data->z);
  probeOutputText(call, SvStrgGet(data->nameText));
  probeOutputText(call, SvStrgGet(data->descriptionText));
}
static void svPointGetAttributs(ProbeCall* call) {
  /* The old text is freed before the export stores a new pointer in the same variable, otherwise
     the previous text would leak. On the very first call the pointer is still null. */
  SvStrgFree(&attributes);
  probeResultInteger(call, SVObjPointGetAttributs(ARG_MODEL(0), probeHandle(call, 1), &attributes));
}
/* Reads the text kept by the last attribute call and takes no script arguments, so the order
   matters: get the attributes, read the text, then free it. */
static void svStrgGet(ProbeCall* call) { probeResultText(call, SvStrgGet(attributes)); }
static void svStrgFree(ProbeCall* call) {
  SvStrgFree(&attributes);
  probeOutputHandle(call, attributes);
}
static void svPointCount(ProbeCall* call) { probeResultInteger(call, SVObjPointCount(ARG_MODEL(0))); }
/* The point is chosen by an integer index and answered as a handle, which the data and attribute
   calls take as argument 1. */
static void svPointGet(ProbeCall* call) { probeResultHandle(call, SVObjPointGet(ARG_MODEL(0), ARG_INT(1))); }

static void achseClass(ProbeCall* call) { probeResultInteger(call, (intptr_t)StrAchseClass(ARG_MODEL(0))); }
static void achseCount(ProbeCall* call) { probeResultInteger(call, StrAchseCount(ARG_MODEL(0))); }
/* First and next form a walk: the handle answered by one call goes into argument 1 of the
   following next call. */
static void achseFirst(ProbeCall* call) { probeResultHandle(call, StrAchseFirst(ARG_MODEL(0))); }
static void achseNext(ProbeCall* call) { probeResultHandle(call, StrAchseNext(ARG_MODEL(0), probeHandle(call, 1))); }
static void achseGetName(ProbeCall* call) {
  /* The two-argument form of the size macro is needed because this export takes the model and the
     alignment ahead of the text. */
  PROBE_SIZED_TEXT2(call, StrAchseGetName, ARG_MODEL(0), probeHandle(call, 1));
}
/* Station and offset of x y. */
static void achseGetBezug(ProbeCall* call) {
  /* Both values start at 0 and are output even when the export fails, so 0 and 0 alone do not
     prove that the point lies at the start of the alignment. The integer result has to be read
     with them. */
  double station = 0, offset = 0;
  probeResultInteger(call,
                     StrAchseGetBezug(ARG_MODEL(0), probeHandle(call, 1), ARG_REAL(2), ARG_REAL(3), &station, &offset));
  probeOutputReal(call, station);
  probeOutputReal(call, offset);
}
static void achseGetHoehe(ProbeCall* call) {
  /* The height starts at 0 for the same reason: it is output in every case, and only the result
     tells a computed 0 from an untouched one. */
  double z = 0;
  probeResultInteger(call, StrAchseGetHoehe(ARG_MODEL(0), probeHandle(call, 1), ARG_REAL(2), ARG_REAL(3), &z));
  probeOutputReal(call, z);
}

/* The strings follow the spelling of the exports, including the mixed use of SVobj, SVObj and
   SvObj, so they should not be made uniform. The pair of nulls ends the table. */
const ProbeBinding probeLandBindings[] = {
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
