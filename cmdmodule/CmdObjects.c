/* The command-line module's bindings of the drawing-object exports: creating elements and
 * managing objects. Element parameters are always the drawing's current ones
 * (the scripts pass null); texts take a record of height 2.5. Lists of points
 * are given as x y z triples, lists of objects as handles, each up to the
 * end of the arguments; a list handle given to the list forms is a list the
 * script made with ListCreate 8. Points and vectors given back are printed
 * as (x,y,z). */
#include <stdio.h>
#include <string.h>

#include "cmdmodule/CmdBindings.h"

/* Turns positional script arguments into calls of the drawing-object exports and sends handles,
   numbers and points back through the cmdResult and cmdOutput functions. Fixed arguments come
   first and a list of points or handles of open length comes last, collected into a stack array by
   pointsFrom or handlesFrom. Bindings that give back an unknown number of handles ask for the
   count first and fetch afterwards. Matrices made for a transformation are freed in the same
   function, whereas list handles come from the script and stay with it. The three ARG macros need
   a variable named call in scope. */
#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))
#define ARG_REAL(i) cmdReal(call, i)
#define ARG_INT(i) ((int)cmdInteger(call, i))

/* Three arguments make a point, so a third of the argument limit is enough for any call. The
   division rounds down, and the one or two arguments left over could not form a point anyway. */
enum { CMD_MAX_POINTS = CMD_MAX_ARGUMENTS / 3, CMD_MAX_HANDLES = CMD_MAX_ARGUMENTS };

/* The x y z triples from argument i on; their number. */
static int pointsFrom(const CmdCall* call, int i, TCADVec3* points) {
  int count = 0;
  /* Takes whole triples only. With 11 arguments and i = 3 it reads the points at 3 and 6; at 9 the
     test 11 < 11 fails, so the two last arguments are ignored and the count is 2. */
  for (; i + 2 < call->count && count < CMD_MAX_POINTS; i += 3, ++count) {
    points[count].x = cmdReal(call, i);
    points[count].y = cmdReal(call, i + 1);
    points[count].z = cmdReal(call, i + 2);
  }
  return count;
}

/* Collects the handles from argument i to the end and returns their number, which is 0 if the call
   ends before i. The array must have room for CMD_MAX_HANDLES entries; those past the count are
   left unset. */
static int handlesFrom(const CmdCall* call, int i, TObjectHandle* handles) {
  int count = 0;
  for (; i < call->count && count < CMD_MAX_HANDLES; ++i) handles[count++] = cmdHandle(call, i);
  return count;
}

/* Reads three neighbouring arguments and does not itself check that the call has that many. */
static TCADVec3 vec3(const CmdCall* call, int i) {
  TCADVec3 v = {cmdReal(call, i), cmdReal(call, i + 1), cmdReal(call, i + 2)};
  return v;
}

/* The record is static, so the fields other than the height start at zero, and the pointer stays
   valid after the return. Callers share the one record, which is why it is handed out as const. */
static const TTextParams* textParams(void) {
  static TTextParams params;
  params.height = 2.5;
  return &params;
}

/* --- Creating elements --- */

static void stoPoint(CmdCall* call) {
  cmdResultHandle(call, ObjectStoPoint(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), NULL));
}
static void stoLine(CmdCall* call) {
  cmdResultHandle(call, ObjectStoLine(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                        ARG_REAL(5), ARG_REAL(6), NULL));
}
/* Ten reals follow the model and go on in the order given. */
static void stoArc(CmdCall* call) {
  cmdResultHandle(call, ObjectStoArc(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4), ARG_REAL(5),
                                       ARG_REAL(6), ARG_REAL(7), ARG_REAL(8), ARG_REAL(9), ARG_REAL(10), NULL));
}
static void stoEllipse(CmdCall* call) {
  /* The start angle is 0: the arguments end at the sweep. */
  cmdResultHandle(call, ObjectStoEllipse(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                           ARG_REAL(5), ARG_REAL(6), ARG_REAL(7), ARG_REAL(8), ARG_REAL(9),
                                           ARG_REAL(10), 0, ARG_REAL(11), NULL));
}
/* The points begin at index 3, behind the model, an integer and a flag. stoFillPolygon has no such
   integer, so its flag is at 1 and its points begin at 2. */
static void stoPolygon(CmdCall* call) {
  TCADVec3 points[CMD_MAX_POINTS];
  const int count = pointsFrom(call, 3, points);
  cmdResultHandle(call, ObjectStoPolygon(ARG_MODEL(0), ARG_INT(1), points, count, ARG_INT(2) != 0, NULL));
}
static void stoFillPolygon(CmdCall* call) {
  TCADVec3 points[CMD_MAX_POINTS];
  const int count = pointsFrom(call, 2, points);
  cmdResultHandle(call, ObjectStoFillPolygon(ARG_MODEL(0), points, count, ARG_INT(1) != 0, NULL));
}
/* The boundary is all that follows the model, so no further argument could be added after it; a
   new one would have to go before the list, as in stoHatchedArea. */
static void stoArea(CmdCall* call) {
  TObjectHandle boundary[CMD_MAX_HANDLES];
  const int count = handlesFrom(call, 1, boundary);
  cmdResultHandle(call, ObjectStoArea(ARG_MODEL(0), boundary, count, NULL));
}
static void stoHatchedArea(CmdCall* call) {
  /* model, hatch index, fill mode, boundary ...; origin 0, direction x, normal z. */
  TObjectHandle boundary[CMD_MAX_HANDLES];
  const int count = handlesFrom(call, 3, boundary);
  /* Fixed here because the script has no arguments for them. They are passed by address and need
     to live just for the call. */
  const TCADVec3 origin = {0, 0, 0}, direction = {1, 0, 0}, normal = {0, 0, 1};
  cmdResultHandle(call, ObjectStoHatchedArea(ARG_MODEL(0), boundary, count, ARG_INT(1), &origin, &direction,
                                               &normal, (uint8_t)ARG_INT(2), NULL));
}
static void stoText(CmdCall* call) {
  /* model, text, position, direction point; normal z, no alignment. */
  cmdResultHandle(call, ObjectStoText(ARG_MODEL(0), cmdText(call, 1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                        ARG_REAL(5), ARG_REAL(6), ARG_REAL(7), 0, 0, 1, 0, 0, 0, textParams(), NULL));
}
static void stoImage(CmdCall* call) {
  /* model, file, insertion point, width vector, height; normal z. */
  cmdResultHandle(call, ObjectStoImage(ARG_MODEL(0), cmdText(call, 1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4), 0,
                                         0, 1, ARG_REAL(5), ARG_REAL(6), ARG_REAL(7), ARG_REAL(8), NULL));
}
static void stoRay(CmdCall* call) {
  cmdResultHandle(call, ObjectStoRay(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4), ARG_REAL(5),
                                       ARG_REAL(6), NULL));
}
static void stoStraight(CmdCall* call) {
  cmdResultHandle(call, ObjectStoStraight(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                            ARG_REAL(5), ARG_REAL(6), NULL));
}
/* The member list starts at index 1. In stoNamedGroup the name takes that place and the members
   start at 2. */
static void stoGroup(CmdCall* call) {
  TObjectHandle members[CMD_MAX_HANDLES];
  const int count = handlesFrom(call, 1, members);
  cmdResultHandle(call, ObjectStoGroup(ARG_MODEL(0), members, count));
}
static void stoNamedGroup(CmdCall* call) {
  TObjectHandle members[CMD_MAX_HANDLES];
  const int count = handlesFrom(call, 2, members);
  cmdResultHandle(call, ObjectStoNamedGroup(ARG_MODEL(0), cmdText(call, 1), members, count));
}
static void stoClothoid(CmdCall* call) { cmdResultHandle(call, ObjectStoClothoid(ARG_MODEL(0))); }
static void stoPointZ0(CmdCall* call) {
  cmdResultHandle(call, ObjectStoPointZ0(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), NULL));
}
static void stoLineZ0(CmdCall* call) {
  cmdResultHandle(call, ObjectStoLineZ0(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4), NULL));
}
/* The Z0 forms take fewer coordinates than their counterparts: this one reads five reals where
   stoArc reads ten. */
static void stoArcZ0(CmdCall* call) {
  cmdResultHandle(call,
                    ObjectStoArcZ0(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4), ARG_REAL(5), NULL));
}
static void stoEllipseZ0(CmdCall* call) {
  cmdResultHandle(call, ObjectStoEllipseZ0(ARG_MODEL(0), ARG_REAL(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                             ARG_REAL(5), ARG_REAL(6), ARG_REAL(7), NULL));
}
/* Uses the same shared text record as stoText, so both create text of height 2.5. */
static void stoTextZ0(CmdCall* call) {
  cmdResultHandle(call, ObjectStoTextZ0(ARG_MODEL(0), cmdText(call, 1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                          ARG_REAL(5), ARG_REAL(6), textParams(), NULL));
}
static void stoImageZ0(CmdCall* call) {
  cmdResultHandle(call, ObjectStoImageZ0(ARG_MODEL(0), cmdText(call, 1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                           ARG_REAL(5), ARG_REAL(6), NULL));
}

/* --- Managing objects --- */

#define CMD_OBJECT_BOOL(function, EXPORT) \
  static void function(CmdCall* call) { cmdResultInteger(call, EXPORT(ARG_MODEL(0), cmdHandle(call, 1))); }
/* Defines a binding for an export that takes model, object and one integer. The macro body uses
   ARG_MODEL and ARG_INT, which work because the generated function names its parameter call. */
#define CMD_OBJECT_FLAG(function, EXPORT)                                                          \
  static void function(CmdCall* call) {                                                            \
    cmdResultInteger(call, EXPORT(ARG_MODEL(0), cmdHandle(call, 1), ARG_INT(2)));                \
  }

/* Each line defines one static function, named by the first argument, which is the name the table
   below refers to. The export's return value is passed on as an integer and is not reduced to 0 or
   1, so the macro also serves for exports that return more than yes or no. */
CMD_OBJECT_BOOL(getKind, ObjectGetKind)
CMD_OBJECT_BOOL(valid, ObjectValid)
CMD_OBJECT_BOOL(isVisible, ObjectIsVisible)
CMD_OBJECT_BOOL(isScaled, ObjectIsScaled)
CMD_OBJECT_BOOL(getOwner, ObjectGetOwner)
CMD_OBJECT_BOOL(ownedBy, ObjectOwnedBy)
CMD_OBJECT_FLAG(lockableWrite, ObjectLockableWrite)
CMD_OBJECT_FLAG(occupyOwner, ObjectOccupyOwner)
CMD_OBJECT_FLAG(releaseOwner, ObjectReleaseOwner)

static void getKindDesc(CmdCall* call) {
  /* Argument 0 is the kind itself; this binding takes no model. */
  CMD_SIZED_TEXT(call, ObjectGetKindDesc, (TCADObjectKind)cmdInteger(call, 0));
}
/* The handle is passed by address, so the export can change it. It is printed after the call to
   show the script what became of it. */
static void deleteObject(CmdCall* call) {
  TObjectHandle object = cmdHandle(call, 1);
  cmdResultInteger(call, ObjectDelete(ARG_MODEL(0), &object, ARG_INT(2)));
  cmdOutputHandle(call, object);
}
static void deleteAll(CmdCall* call) { cmdResultInteger(call, ObjectDeleteAll(ARG_MODEL(0))); }
/* Two models are involved: the one at index 0 goes before the object and the one at index 2 after
   it. copyObjList keeps the same order with a list in place of the object. */
static void copyObject(CmdCall* call) {
  cmdResultHandle(call, ObjectCopyObject(ARG_MODEL(0), cmdHandle(call, 1), ARG_MODEL(2)));
}
static void copyObjList(CmdCall* call) {
  cmdResultInteger(call, ObjectCopyObjList(ARG_MODEL(0), (TListHandle)cmdHandle(call, 1), ARG_MODEL(2)));
}
/* The owner is read as an integer, not as a handle, while the result is given back as a handle. */
static void setOwner(CmdCall* call) { cmdResultHandle(call, ObjectSetOwner(ARG_MODEL(0), cmdInteger(call, 1))); }
static void getOwnerDesc(CmdCall* call) {
  CMD_SIZED_TEXT2(call, ObjectGetOwnerDesc, ARG_MODEL(0), cmdInteger(call, 1));
}
static void getParents(CmdCall* call) {
  TObjectHandle parents[64];
  /* Called without an array, to get the count. The second call must repeat the other arguments
     exactly, or the number of handles written could differ from the count tested here. */
  const int count = ObjectGetParents(ARG_MODEL(0), cmdHandle(call, 1), NULL, ARG_INT(2), 0);
  cmdResultInteger(call, count);
  /* The array holds 64 handles. For a larger count the script gets the number but no handles; with
     64 parents all are printed, with 65 none. */
  if (count <= 0 || count > 64) return;
  ObjectGetParents(ARG_MODEL(0), cmdHandle(call, 1), parents, ARG_INT(2), 0);
  for (int i = 0; i < count; ++i) cmdOutputHandle(call, parents[i]);
}
/* The list at argument 2 belongs to the script. It is neither created nor freed here, and what is
   in it is not printed; the script reads it with calls of its own. */
static void getParentList(CmdCall* call) {
  cmdResultInteger(call, ObjectGetParentList(ARG_MODEL(0), cmdHandle(call, 1), (TListHandle)cmdHandle(call, 2),
                                               ARG_INT(3)));
}
static void getChildList(CmdCall* call) {
  cmdResultInteger(call, ObjectGetChildList(ARG_MODEL(0), cmdHandle(call, 1), (TListHandle)cmdHandle(call, 2),
                                              (uint8_t)ARG_INT(3)));
}
/* Both corners are printed whatever the result is. They start at zero so that defined values are
   printed even if the export writes nothing. */
static void getBox(CmdCall* call) {
  TCADVec3 low = {0, 0, 0}, high = {0, 0, 0};
  cmdResultInteger(call, ObjectGetBox(ARG_MODEL(0), cmdHandle(call, 1), &low, &high));
  cmdOutputVec3(call, &low);
  cmdOutputVec3(call, &high);
}
/* With no handles after the model the count is 0 and the export is still called. No result is
   recorded. */
static void redraw(CmdCall* call) {
  TObjectHandle objects[CMD_MAX_HANDLES];
  const int count = handlesFrom(call, 1, objects);
  ObjectRedraw(ARG_MODEL(0), objects, count);
}
/* model, object, dx, dy, dz: moved by the offset. */
static void transform(CmdCall* call) {
  /* The matrix lives from here to TransMatFree. It must be freed after ObjectTransform has used
     it, and an early return put in between would leak it. */
  TTransMatHandle matrix = TransMatCreate();
  const TCADVec3 offset = vec3(call, 2);
  TransMatTranslate(matrix, &offset);
  cmdResultInteger(call, ObjectTransform(ARG_MODEL(0), cmdHandle(call, 1), matrix));
  TransMatFree(&matrix);
}
/* model, dx, dy, dz, objects ... */
static void transformEx(CmdCall* call) {
  /* The offset comes before the objects because the list runs to the end of the arguments: 1 to 3
     are the offset and the handles start at 4. In transform the single object is at 1 and the
     offset starts at 2. */
  TObjectHandle objects[CMD_MAX_HANDLES];
  const int count = handlesFrom(call, 4, objects);
  TTransMatHandle matrix = TransMatCreate();
  const TCADVec3 offset = vec3(call, 1);
  TransMatTranslate(matrix, &offset);
  cmdResultInteger(call, ObjectTransformEx(ARG_MODEL(0), objects, count, matrix, 0));
  TransMatFree(&matrix);
}
static void namedGroupGetByName(CmdCall* call) {
  cmdResultHandle(call, NamedGroupGetByName(ARG_MODEL(0), cmdText(call, 1)));
}
/* Works in two calls like getParents, first for the count and then for the handles, with the same
   limit: above 64 members just the count is given. */
static void getGroup(CmdCall* call) {
  TObjectHandle members[64];
  const int count = ObjectGetGroup(ARG_MODEL(0), cmdHandle(call, 1), NULL);
  cmdResultInteger(call, count);
  if (count <= 0 || count > 64) return;
  ObjectGetGroup(ARG_MODEL(0), cmdHandle(call, 1), members);
  for (int i = 0; i < count; ++i) cmdOutputHandle(call, members[i]);
}
/* Replacement members start at index 2, behind the model and the group. The list forms below take
   a list handle there instead. */
static void setGroup(CmdCall* call) {
  TObjectHandle members[CMD_MAX_HANDLES];
  const int count = handlesFrom(call, 2, members);
  cmdResultInteger(call, ObjectSetGroup(ARG_MODEL(0), cmdHandle(call, 1), members, count));
}
static void getGroupList(CmdCall* call) {
  cmdResultInteger(call, ObjectGetGroupList(ARG_MODEL(0), cmdHandle(call, 1), (TListHandle)cmdHandle(call, 2)));
}
static void setGroupList(CmdCall* call) {
  cmdResultInteger(call, ObjectSetGroupList(ARG_MODEL(0), cmdHandle(call, 1), (TListHandle)cmdHandle(call, 2)));
}
/* Calls of beginUpdate and endUpdate are not counted or matched here; pairing them is up to the
   script. */
static void beginUpdate(CmdCall* call) { ObjectBeginUpdate(ARG_MODEL(0)); }
static void endUpdate(CmdCall* call) { ObjectEndUpdate(ARG_MODEL(0)); }
/* Of the whole record just the colour number and the layer handle are printed. No result is
   recorded, so these two values are all the script sees. */
static void currentGetValues(CmdCall* call) {
  TObjectParams params;
  memset(&params, 0, sizeof params);
  ObjectCurrentGetValues(ARG_MODEL(0), &params);
  cmdOutputInteger(call, params.Color);
  cmdOutputHandle(call, params.Layer);
}
/* Reads the current values and sets them again unchanged. It takes no values from the script, so
   it exercises the setter without asking for a different colour or layer. */
static void currentSetValues(CmdCall* call) {
  TObjectParams params;
  memset(&params, 0, sizeof params);
  ObjectCurrentGetValues(ARG_MODEL(0), &params);
  ObjectCurrentSetValues(ARG_MODEL(0), &params);
}
static void currentGetTextParams(CmdCall* call) {
  /* Receives the handle the export gives back besides the parameters; it is not printed. */
  TObjectHandle unused = NULL;
  TTextParams params;
  memset(&params, 0, sizeof params);
  ObjectCurrentGetTextParams(ARG_MODEL(0), &unused, &params);
  cmdOutputReal(call, params.height);
}
/* Takes the height from argument 1; every other field is passed as zero, and null stands in the
   place of the handle. */
static void currentSetTextParams(CmdCall* call) {
  TTextParams params;
  memset(&params, 0, sizeof params);
  params.height = cmdReal(call, 1);
  ObjectCurrentSetTextParams(ARG_MODEL(0), NULL, &params);
}
/* Called by the export for the points of an area. The user pointer must be the CmdCall that
   areaPolygonize passes, because the output goes to that call: first the status, then the point. */
static void printPolygonizedPoint(const TCADVec3* point, uint8_t status, void* user) {
  CmdCall* call = (CmdCall*)user;
  cmdOutputInteger(call, status);
  cmdOutputVec3(call, point);
}
/* Records no result. What the script sees comes from the callback, so an area for which it is
   never called prints nothing from here. */
static void areaPolygonize(CmdCall* call) {
  ObjectAreaPolygonize(ARG_MODEL(0), cmdHandle(call, 1), printPolygonizedPoint, 0, call);
}

/* Links script names to functions, including those the two macros generate. The names differ from
   the functions' own, so an entry has to be checked on both sides. The pair of nulls ends the
   table and must stay last. */
const CmdBinding cmdObjectBindings[] = {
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
