/* The probe's bindings of the drawing-object exports: creating elements and
 * managing objects. Element parameters are always the drawing's current ones
 * (the scripts pass null); texts take a record of height 2.5. Lists of points
 * are given as x y z triples, lists of objects as handles, each up to the
 * end of the arguments; a list handle given to the list forms is a list the
 * script made with ListCreate 8. Points and vectors given back are printed
 * as (x,y,z). */
#include <stdio.h>
#include <string.h>

#include "modules/ProbeBindings.h"

/* Turns script calls into calls of the drawing-object exports. A binding reads numbered arguments
   from the ProbeCall, with the model at 0 except in getKindDesc, passes them on and records what
   comes back on the same call. Trailing points and handles are gathered by pointsFrom and
   handlesFrom into stack arrays sized from PROBE_MAX_ARGUMENTS. Exports that fill an array are
   called twice, first for the count and then for the contents. Two macros generate the bindings
   that differ in the export alone, and the table at the end pairs names with functions. */
#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))
#define ARG_REAL(i) probeReal(call, i)
#define ARG_INT(i) ((int)probeInteger(call, i))

/* A point uses up three arguments, so a third of the argument limit is enough, rounded down: a
   limit of 32 would give 10 points. Being enum constants, both can size ordinary arrays in C. */
enum { PROBE_MAX_POINTS = PROBE_MAX_ARGUMENTS / 3, PROBE_MAX_HANDLES = PROBE_MAX_ARGUMENTS };

/* The x y z triples from argument i on; their number. */
static int pointsFrom(const ProbeCall* call, int i, TCADVec3* points) {
  int count = 0;
  /* Takes whole triples only. With 11 arguments and a start at 3, the triples at 3 and 6 are read;
     at 9 the test is 11 < 11, so the last two numbers are dropped and the result is 2. The second
     test keeps the writes inside the array. */
  for (; i + 2 < call->count && count < PROBE_MAX_POINTS; i += 3, ++count) {
    points[count].x = probeReal(call, i);
    points[count].y = probeReal(call, i + 1);
    points[count].z = probeReal(call, i + 2);
  }
  return count;
}

/* Collects the handles from argument i to the end in their given order and returns their number. A
   null handle is counted like any other, and a start past the last argument gives 0. */
static int handlesFrom(const ProbeCall* call, int i, TObjectHandle* handles) {
  int count = 0;
  for (; i < call->count && count < PROBE_MAX_HANDLES; ++i) handles[count++] = probeHandle(call, i);
  return count;
}

/* Reads three arguments in a row without comparing i with call->count, unlike pointsFrom, so the
   binding has to name a position where a full triple stands. */
static TCADVec3 vec3(const ProbeCall* call, int i) {
  TCADVec3 v = {probeReal(call, i), probeReal(call, i + 1), probeReal(call, i + 2)};
  return v;
}

/* The record is static, so the returned pointer stays valid after the return and the fields other
   than height start at zero. stoText and stoTextZ0 share it. */
static const TTextParams* textParams(void) {
  static TTextParams params;
  params.height = 2.5;
  return &params;
}

/* --- Creating elements --- */

static void stoPoint(ProbeCall* call) {
  probeResultHandle(call, ObjectStoPoint(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), NULL));
}
static void stoLine(ProbeCall* call) {
  probeResultHandle(call, ObjectStoLine(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                        ARG_REAL(5), ARG_REAL(6), NULL));
}
static void stoArc(ProbeCall* call) {
  probeResultHandle(call, ObjectStoArc(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4), ARG_REAL(5),
                                       ARG_REAL(6), ARG_REAL(7), ARG_REAL(8), ARG_REAL(9), ARG_REAL(10), NULL));
}
/* Because of the fixed 0, argument 11 becomes the export's twelfth number and not its eleventh.
   stoEllipseZ0 has no such gap and passes its seven numbers straight on. */
static void stoEllipse(ProbeCall* call) {
  /* The start angle is 0: the arguments end at the sweep. */
  probeResultHandle(call, ObjectStoEllipse(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                           ARG_REAL(5), ARG_REAL(6), ARG_REAL(7), ARG_REAL(8), ARG_REAL(9),
                                           ARG_REAL(10), 0, ARG_REAL(11), NULL));
}
static void stoPolygon(ProbeCall* call) {
  TCADVec3 points[PROBE_MAX_POINTS];
  /* Points begin at 3, since argument 1 is an integer for the export and argument 2 a flag. The
     filled form below has the flag alone and begins at 2. */
  const int count = pointsFrom(call, 3, points);
  probeResultHandle(call, ObjectStoPolygon(ARG_MODEL(0), ARG_INT(1), points, count, ARG_INT(2) != 0, NULL));
}
static void stoFillPolygon(ProbeCall* call) {
  TCADVec3 points[PROBE_MAX_POINTS];
  const int count = pointsFrom(call, 2, points);
  probeResultHandle(call, ObjectStoFillPolygon(ARG_MODEL(0), points, count, ARG_INT(1) != 0, NULL));
}
static void stoArea(ProbeCall* call) {
  TObjectHandle boundary[PROBE_MAX_HANDLES];
  /* With no handles after the model, the export is still called, with a count of 0. */
  const int count = handlesFrom(call, 1, boundary);
  probeResultHandle(call, ObjectStoArea(ARG_MODEL(0), boundary, count, NULL));
}
static void stoHatchedArea(ProbeCall* call) {
  /* model, hatch index, fill mode, boundary ...; origin 0, direction x, normal z. */
  TObjectHandle boundary[PROBE_MAX_HANDLES];
  /* The boundary comes last because its length varies; the hatch index and the fill mode hold
     positions 1 and 2. */
  const int count = handlesFrom(call, 3, boundary);
  /* These are locals because the export takes the three vectors by address. */
  const TCADVec3 origin = {0, 0, 0}, direction = {1, 0, 0}, normal = {0, 0, 1};
  probeResultHandle(call, ObjectStoHatchedArea(ARG_MODEL(0), boundary, count, ARG_INT(1), &origin, &direction,
                                               &normal, (uint8_t)ARG_INT(2), NULL));
}
static void stoText(ProbeCall* call) {
  /* model, text, position, direction point; normal z, no alignment. */
  probeResultHandle(call, ObjectStoText(ARG_MODEL(0), probeText(call, 1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                        ARG_REAL(5), ARG_REAL(6), ARG_REAL(7), 0, 0, 1, 0, 0, 0, textParams(), NULL));
}
/* The constant normal 0, 0, 1 goes in between the insertion point and the width vector. Arguments
   5 to 7 therefore land three places later in the export's list than their numbers suggest, and
   the height at 8 follows them. */
static void stoImage(ProbeCall* call) {
  /* model, file, insertion point, width vector, height; normal z. */
  probeResultHandle(call, ObjectStoImage(ARG_MODEL(0), probeText(call, 1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4), 0,
                                         0, 1, ARG_REAL(5), ARG_REAL(6), ARG_REAL(7), ARG_REAL(8), NULL));
}
static void stoRay(ProbeCall* call) {
  probeResultHandle(call, ObjectStoRay(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4), ARG_REAL(5),
                                       ARG_REAL(6), NULL));
}
static void stoStraight(ProbeCall* call) {
  probeResultHandle(call, ObjectStoStraight(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                            ARG_REAL(5), ARG_REAL(6), NULL));
}
static void stoGroup(ProbeCall* call) {
  TObjectHandle members[PROBE_MAX_HANDLES];
  const int count = handlesFrom(call, 1, members);
  probeResultHandle(call, ObjectStoGroup(ARG_MODEL(0), members, count));
}
/* The name takes position 1, which moves the members to 2; in stoGroup they start at 1. */
static void stoNamedGroup(ProbeCall* call) {
  TObjectHandle members[PROBE_MAX_HANDLES];
  const int count = handlesFrom(call, 2, members);
  probeResultHandle(call, ObjectStoNamedGroup(ARG_MODEL(0), probeText(call, 1), members, count));
}
static void stoClothoid(ProbeCall* call) { probeResultHandle(call, ObjectStoClothoid(ARG_MODEL(0))); }
static void stoPointZ0(ProbeCall* call) {
  probeResultHandle(call, ObjectStoPointZ0(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), NULL));
}
static void stoLineZ0(ProbeCall* call) {
  probeResultHandle(call, ObjectStoLineZ0(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4), NULL));
}
static void stoArcZ0(ProbeCall* call) {
  probeResultHandle(call,
                    ObjectStoArcZ0(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4), ARG_REAL(5), NULL));
}
static void stoEllipseZ0(ProbeCall* call) {
  probeResultHandle(call, ObjectStoEllipseZ0(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                             ARG_REAL(5), ARG_REAL(6), ARG_REAL(7), NULL));
}
/* Five numbers follow the text here, against six in stoText, and no normal or alignment is filled
   in. The text record is the shared one. */
static void stoTextZ0(ProbeCall* call) {
  probeResultHandle(call, ObjectStoTextZ0(ARG_MODEL(0), probeText(call, 1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                          ARG_REAL(5), ARG_REAL(6), textParams(), NULL));
}
static void stoImageZ0(ProbeCall* call) {
  probeResultHandle(call, ObjectStoImageZ0(ARG_MODEL(0), probeText(call, 1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                           ARG_REAL(5), ARG_REAL(6), NULL));
}

/* --- Managing objects --- */

#define PROBE_OBJECT_BOOL(function, EXPORT) \
  static void function(ProbeCall* call) { probeResultInteger(call, EXPORT(ARG_MODEL(0), probeHandle(call, 1))); }
/* Defines a complete static function, as the macro above does, but also passes the integer
   argument 2. The generated body relies on the parameter being named call, because ARG_MODEL and
   ARG_INT refer to it by that name. */
#define PROBE_OBJECT_FLAG(function, EXPORT)                                                          \
  static void function(ProbeCall* call) {                                                            \
    probeResultInteger(call, EXPORT(ARG_MODEL(0), probeHandle(call, 1), ARG_INT(2)));                \
  }

/* The macro records whatever integer the export returns and does not reduce it to 0 or 1, so it
   also serves getKind and getOwner, whose results are more than a yes or no. */
PROBE_OBJECT_BOOL(getKind, ObjectGetKind)
PROBE_OBJECT_BOOL(valid, ObjectValid)
PROBE_OBJECT_BOOL(isVisible, ObjectIsVisible)
PROBE_OBJECT_BOOL(isScaled, ObjectIsScaled)
PROBE_OBJECT_BOOL(getOwner, ObjectGetOwner)
PROBE_OBJECT_BOOL(ownedBy, ObjectOwnedBy)
PROBE_OBJECT_FLAG(lockableWrite, ObjectLockableWrite)
PROBE_OBJECT_FLAG(occupyOwner, ObjectOccupyOwner)
PROBE_OBJECT_FLAG(releaseOwner, ObjectReleaseOwner)

static void getKindDesc(ProbeCall* call) {
  /* The kind is argument 0: no model is involved. */
  PROBE_SIZED_TEXT(call, ObjectGetKindDesc, (TCADObjectKind)probeInteger(call, 0));
}
static void deleteObject(ProbeCall* call) {
  /* The export takes the handle by address and may change it, so it needs a variable. Printing
     that variable after the call shows what the export left in it. */
  TObjectHandle object = probeHandle(call, 1);
  probeResultInteger(call, ObjectDelete(ARG_MODEL(0), &object, ARG_INT(2)));
  probeOutputHandle(call, object);
}
static void deleteAll(ProbeCall* call) { probeResultInteger(call, ObjectDeleteAll(ARG_MODEL(0))); }
/* Argument 2 is a second model handle, read the same way as the one at 0. */
static void copyObject(ProbeCall* call) {
  probeResultHandle(call, ObjectCopyObject(ARG_MODEL(0), probeHandle(call, 1), ARG_MODEL(2)));
}
static void copyObjList(ProbeCall* call) {
  probeResultInteger(call, ObjectCopyObjList(ARG_MODEL(0), (TListHandle)probeHandle(call, 1), ARG_MODEL(2)));
}
/* The owner is read as an integer and not as a handle, although the result is recorded as a
   handle. */
static void setOwner(ProbeCall* call) { probeResultHandle(call, ObjectSetOwner(ARG_MODEL(0), probeInteger(call, 1))); }
static void getOwnerDesc(ProbeCall* call) {
  PROBE_SIZED_TEXT2(call, ObjectGetOwnerDesc, ARG_MODEL(0), probeInteger(call, 1));
}
static void getParents(ProbeCall* call) {
  TObjectHandle parents[64];
  /* Without an array the export gives the number of parents. Argument 2 must be the same in both
     calls, or the count would not describe what the second one writes. */
  const int count = ObjectGetParents(ARG_MODEL(0), probeHandle(call, 1), NULL, ARG_INT(2), 0);
  probeResultInteger(call, count);
  /* The count is already recorded, so this return loses just the handles. With 65 parents the
     script sees 65 and no list, because the array holds 64. */
  if (count <= 0 || count > 64) return;
  ObjectGetParents(ARG_MODEL(0), probeHandle(call, 1), parents, ARG_INT(2), 0);
  for (int i = 0; i < count; ++i) probeOutputHandle(call, parents[i]);
}
/* The list belongs to the script: it is neither emptied nor freed here, and its contents are not
   printed. */
static void getParentList(ProbeCall* call) {
  probeResultInteger(call, ObjectGetParentList(ARG_MODEL(0), probeHandle(call, 1), (TListHandle)probeHandle(call, 2),
                                               ARG_INT(3)));
}
/* Differs from getParentList in narrowing argument 3 to one byte, so 256 would arrive as 0. */
static void getChildList(ProbeCall* call) {
  probeResultInteger(call, ObjectGetChildList(ARG_MODEL(0), probeHandle(call, 1), (TListHandle)probeHandle(call, 2),
                                              (uint8_t)ARG_INT(3)));
}
static void getBox(ProbeCall* call) {
  /* Both corners are printed whatever the result; they show as zeros if the export writes nothing. */
  TCADVec3 low = {0, 0, 0}, high = {0, 0, 0};
  probeResultInteger(call, ObjectGetBox(ARG_MODEL(0), probeHandle(call, 1), &low, &high));
  probeOutputVec3(call, &low);
  probeOutputVec3(call, &high);
}
/* The export's outcome is not recorded, so the call yields neither a result nor outputs. */
static void redraw(ProbeCall* call) {
  TObjectHandle objects[PROBE_MAX_HANDLES];
  const int count = handlesFrom(call, 1, objects);
  ObjectRedraw(ARG_MODEL(0), objects, count);
}
/* model, object, dx, dy, dz: moved by the offset. */
static void transform(ProbeCall* call) {
  /* The matrix is made for this one call and freed below. The offset has to be put into it before
     ObjectTransform uses it. */
  TTransMatHandle matrix = TransMatCreate();
  const TCADVec3 offset = vec3(call, 2);
  TransMatTranslate(matrix, &offset);
  probeResultInteger(call, ObjectTransform(ARG_MODEL(0), probeHandle(call, 1), matrix));
  TransMatFree(&matrix);
}
/* model, dx, dy, dz, objects ... */
static void transformEx(ProbeCall* call) {
  TObjectHandle objects[PROBE_MAX_HANDLES];
  /* The offset takes arguments 1 to 3, so the objects start at 4. In transform the single object
     comes first and the offset starts at 2. */
  const int count = handlesFrom(call, 4, objects);
  TTransMatHandle matrix = TransMatCreate();
  const TCADVec3 offset = vec3(call, 1);
  TransMatTranslate(matrix, &offset);
  /* All objects go through one call with one matrix, so the integer recorded covers the whole set. */
  probeResultInteger(call, ObjectTransformEx(ARG_MODEL(0), objects, count, matrix, 0));
  TransMatFree(&matrix);
}
static void namedGroupGetByName(ProbeCall* call) {
  probeResultHandle(call, NamedGroupGetByName(ARG_MODEL(0), probeText(call, 1)));
}
static void getGroup(ProbeCall* call) {
  TObjectHandle members[64];
  /* Follows the two steps of getParents: count without an array, then contents. An object without
     members, or with more than 64, ends after the count. */
  const int count = ObjectGetGroup(ARG_MODEL(0), probeHandle(call, 1), NULL);
  probeResultInteger(call, count);
  if (count <= 0 || count > 64) return;
  ObjectGetGroup(ARG_MODEL(0), probeHandle(call, 1), members);
  for (int i = 0; i < count; ++i) probeOutputHandle(call, members[i]);
}
static void setGroup(ProbeCall* call) {
  TObjectHandle members[PROBE_MAX_HANDLES];
  /* Argument 1 is the object whose group is set, so the members start at 2. */
  const int count = handlesFrom(call, 2, members);
  probeResultInteger(call, ObjectSetGroup(ARG_MODEL(0), probeHandle(call, 1), members, count));
}
static void getGroupList(ProbeCall* call) {
  probeResultInteger(call, ObjectGetGroupList(ARG_MODEL(0), probeHandle(call, 1), (TListHandle)probeHandle(call, 2)));
}
/* Takes the members from a list the script filled beforehand, where setGroup takes them from the
   arguments. The list is not freed here. */
static void setGroupList(ProbeCall* call) {
  probeResultInteger(call, ObjectSetGroupList(ARG_MODEL(0), probeHandle(call, 1), (TListHandle)probeHandle(call, 2)));
}
/* Beginning and ending an update are separate calls, and nothing here pairs them; the script has
   to do that. */
static void beginUpdate(ProbeCall* call) { ObjectBeginUpdate(ARG_MODEL(0)); }
static void endUpdate(ProbeCall* call) { ObjectEndUpdate(ARG_MODEL(0)); }
static void currentGetValues(ProbeCall* call) {
  TObjectParams params;
  /* Fields the export does not write are then zero and not leftover stack contents. Of the whole
     record, the colour and the layer are printed. */
  memset(&params, 0, sizeof params);
  ObjectCurrentGetValues(ARG_MODEL(0), &params);
  probeOutputInteger(call, params.Color);
  probeOutputHandle(call, params.Layer);
}
static void currentSetValues(ProbeCall* call) {
  TObjectParams params;
  memset(&params, 0, sizeof params);
  /* The current values are read and written back unchanged, and the script supplies none. Without
     this read, the zeroed record would replace the drawing's settings. */
  ObjectCurrentGetValues(ARG_MODEL(0), &params);
  ObjectCurrentSetValues(ARG_MODEL(0), &params);
}
static void currentGetTextParams(ProbeCall* call) {
  /* Filled by the export but not printed; the text height is the one output. */
  TObjectHandle unused = NULL;
  TTextParams params;
  memset(&params, 0, sizeof params);
  ObjectCurrentGetTextParams(ARG_MODEL(0), &unused, &params);
  probeOutputReal(call, params.height);
}
static void currentSetTextParams(ProbeCall* call) {
  TTextParams params;
  memset(&params, 0, sizeof params);
  /* Height is the one field a script can choose. The others are sent as zero and not as the
     drawing's present values, unlike in currentSetValues. */
  params.height = probeReal(call, 1);
  ObjectCurrentSetTextParams(ARG_MODEL(0), NULL, &params);
}
/* Called once per point by the polygonizing export. The user pointer is the ProbeCall itself, so
   status and point are added to its outputs in the order the export delivers them. */
static void printPolygonizedPoint(const TCADVec3* point, uint8_t status, void* user) {
  ProbeCall* call = (ProbeCall*)user;
  probeOutputInteger(call, status);
  probeOutputVec3(call, point);
}
static void areaPolygonize(ProbeCall* call) {
  /* Passing call as the user pointer is what links the callback to this call. No result is
     recorded, so an area that delivers no points leaves no output. */
  ObjectAreaPolygonize(ARG_MODEL(0), probeHandle(call, 1), printPolygonizedPoint, 0, call);
}

/* Functions made by the macros are listed like the handwritten ones. The row of nulls has to stay
   last, since nothing else marks the end. */
const ProbeBinding probeObjectBindings[] = {
    {"ObjectStoPoint", stoPoint},
    {"ObjectStoLine", stoLine},
    {"ObjectStoArc", stoArc},
    {"ObjectStoEllipse", stoEllipse},
    {"ObjectStoPolygon", stoPolygon},
    {"ObjectStoFillPolygon", stoFillPolygon},
    {"ObjectStoArea", stoArea},
    {"ObjectStoHatchedArea", stoHatchedArea},
    {"ObjectStoText", stoText},
    {"ObjectStoImage", stoImage},
    {"ObjectStoRay", stoRay},
    {"ObjectStoStraight", stoStraight},
    {"ObjectStoGroup", stoGroup},
    {"ObjectStoNamedGroup", stoNamedGroup},
    {"ObjectStoClothoid", stoClothoid},
    {"ObjectStoPointZ0", stoPointZ0},
    {"ObjectStoLineZ0", stoLineZ0},
    {"ObjectStoArcZ0", stoArcZ0},
    {"ObjectStoEllipseZ0", stoEllipseZ0},
    {"ObjectStoTextZ0", stoTextZ0},
    {"ObjectStoImageZ0", stoImageZ0},
    {"ObjectGetKind", getKind},
    {"ObjectGetKindDesc", getKindDesc},
    {"ObjectValid", valid},
    {"ObjectIsVisible", isVisible},
    {"ObjectIsScaled", isScaled},
    {"ObjectLockableWrite", lockableWrite},
    {"ObjectDelete", deleteObject},
    {"ObjectDeleteAll", deleteAll},
    {"ObjectCopyObject", copyObject},
    {"ObjectCopyObjList", copyObjList},
    {"ObjectGetOwner", getOwner},
    {"ObjectOwnedBy", ownedBy},
    {"ObjectSetOwner", setOwner},
    {"ObjectGetOwnerDesc", getOwnerDesc},
    {"ObjectOccupyOwner", occupyOwner},
    {"ObjectReleaseOwner", releaseOwner},
    {"ObjectGetParents", getParents},
    {"ObjectGetParentList", getParentList},
    {"ObjectGetChildList", getChildList},
    {"ObjectGetBox", getBox},
    {"ObjectRedraw", redraw},
    {"ObjectTransform", transform},
    {"ObjectTransformEx", transformEx},
    {"NamedGroupGetByName", namedGroupGetByName},
    {"ObjectGetGroup", getGroup},
    {"ObjectSetGroup", setGroup},
    {"ObjectGetGroupList", getGroupList},
    {"ObjectSetGroupList", setGroupList},
    {"ObjectBeginUpdate", beginUpdate},
    {"ObjectEndUpdate", endUpdate},
    {"ObjectCurrentGetValues", currentGetValues},
    {"ObjectCurrentSetValues", currentSetValues},
    {"ObjectCurrentGetTextParams", currentGetTextParams},
    {"ObjectCurrentSetTextParams", currentSetTextParams},
    {"ObjectAreaPolygonize", areaPolygonize},
    {NULL, NULL},
};
