/* The command-line module's bindings of the render materials, 3D solids and point clouds.
 * Element parameters are always the drawing's current ones. So that a call
 * fits the command-line module's arguments, a point or vector is one word "x,y,z" (null for
 * none), sizes one word of numbers ("4,3,2"), a point list one word of x,y,z
 * triples ("0,0,0,10,0,0") and the hollow values one word
 * "wall,bottom,top,openTop,openBottom" (null: a full body). */
#include <stdio.h>
#include <stdlib.h>

#include "cmdmodule/CmdBindings.h"

#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))
#define ARG_REAL(i) cmdReal(call, i)

enum { CMD_MAX_LIST = 16 };

/* The numbers of the word at argument i, up to max; their count. */
static int numbersOf(const CmdCall* call, int i, double* numbers, int max) {
  const char* at = cmdText(call, i);
  int count = 0;
  if (!at) return 0;
  while (count < max && *at) {
    char* end = NULL;
    numbers[count++] = strtod(at, &end);
    if (end == at || *end != ',') break;
    at = end + 1;
  }
  return count;
}

/* The point of argument i in *point; null for null. */
static const TCADVec3* vec3Of(const CmdCall* call, int i, TCADVec3* point) {
  double v[3] = {0, 0, 0};
  if (!cmdText(call, i)) return NULL;
  numbersOf(call, i, v, 3);
  point->x = v[0];
  point->y = v[1];
  point->z = v[2];
  return point;
}

/* The x,y,z triples of argument i; their number. */
static int pointsOf(const CmdCall* call, int i, TCADVec3* points) {
  double v[3 * CMD_MAX_LIST];
  const int count = numbersOf(call, i, v, 3 * CMD_MAX_LIST) / 3;
  for (int k = 0; k < count; ++k) {
    points[k].x = v[3 * k];
    points[k].y = v[3 * k + 1];
    points[k].z = v[3 * k + 2];
  }
  return count;
}

typedef struct CmdHollow {
  double wall, bottom, top;
  uint8_t openTop, openBottom;
} CmdHollow;

static CmdHollow hollowOf(const CmdCall* call, int i) {
  double v[5] = {0, 0, 0, 0, 0};
  numbersOf(call, i, v, 5);
  CmdHollow hollow = {v[0], v[1], v[2], (uint8_t)(v[3] != 0), (uint8_t)(v[4] != 0)};
  return hollow;
}

/* --- Materials --- */

/* model, name, description, texture, colour, translucence */
static void materialCreate(CmdCall* call) {
  cmdResultHandle(call, MaterialCreate(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2), cmdText(call, 3),
                                         (TColor)cmdInteger(call, 4), ARG_REAL(5)));
}
static void materialGetByName(CmdCall* call) {
  cmdResultHandle(call, MaterialGetByName(ARG_MODEL(0), cmdText(call, 1)));
}
static void materialGetName(CmdCall* call) {
  CMD_SIZED_TEXT2(call, MaterialGetName, ARG_MODEL(0), cmdHandle(call, 1));
}
static void materialGetDescript(CmdCall* call) {
  CMD_SIZED_TEXT2(call, MaterialGetDescript, ARG_MODEL(0), cmdHandle(call, 1));
}
static void materialSetDescript(CmdCall* call) {
  cmdResultInteger(call, MaterialSetDescript(ARG_MODEL(0), cmdHandle(call, 1), cmdText(call, 2)));
}
static void materialGetTextur(CmdCall* call) {
  CMD_SIZED_TEXT2(call, MaterialGetTextur, ARG_MODEL(0), cmdHandle(call, 1));
}
static void materialSetTextur(CmdCall* call) {
  cmdResultInteger(call, MaterialSetTextur(ARG_MODEL(0), cmdHandle(call, 1), cmdText(call, 2)));
}

/* --- Point clouds --- */

/* model, name, file, position, scale */
static void stoPointCloud(CmdCall* call) {
  TCADVec3 position;
  cmdResultHandle(call, ObjectStoPointCloud(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2),
                                              vec3Of(call, 3, &position), ARG_REAL(4), NULL));
}
static void getPointCloud(CmdCall* call) {
  TCADVec3 position = {-1, -1, -1};
  double scale = -1;
  cmdResultInteger(call, ObjectGetPointCloud(ARG_MODEL(0), cmdHandle(call, 1), &position, &scale));
  cmdOutputVec3(call, &position);
  cmdOutputReal(call, scale);
}
static void getPointCloudName(CmdCall* call) {
  CMD_SIZED_TEXT2(call, ObjectGetPointCloudName, ARG_MODEL(0), cmdHandle(call, 1));
}
static void getPointCloudFileName(CmdCall* call) {
  CMD_SIZED_TEXT2(call, ObjectGetPointCloudFileName, ARG_MODEL(0), cmdHandle(call, 1));
}

/* --- 3D solids --- */

/* model, base, normal, x direction, "length,width,height", hollow, material */
static void sto3dBox(CmdCall* call) {
  TCADVec3 base, normal, direction;
  double size[3] = {0, 0, 0};
  numbersOf(call, 4, size, 3);
  const CmdHollow h = hollowOf(call, 5);
  cmdResultHandle(call, ObjectSto3dBox(ARG_MODEL(0), vec3Of(call, 1, &base), vec3Of(call, 2, &normal),
                                         vec3Of(call, 3, &direction), size[0], size[1], size[2], NULL, h.wall, h.bottom,
                                         h.top, h.openTop, h.openBottom, cmdHandle(call, 6)));
}
/* model, base, "height,base radius,top radius", hollow, material */
static void sto3dFrustum(CmdCall* call) {
  TCADVec3 base;
  double size[3] = {0, 0, 0};
  numbersOf(call, 2, size, 3);
  const CmdHollow h = hollowOf(call, 3);
  cmdResultHandle(call, ObjectSto3dFrustum(ARG_MODEL(0), vec3Of(call, 1, &base), size[0], size[1], size[2], NULL,
                                             h.wall, h.bottom, h.top, h.openTop, h.openBottom, cmdHandle(call, 4)));
}
/* model, then per section point, normal, x direction, "circle,size x,size y";
 * hollow, material */
static void sto3dLoft(CmdCall* call) {
  TCADVec3 p1, n1, d1, p2, n2, d2;
  double s1[3] = {0, 0, 0}, s2[3] = {0, 0, 0};
  numbersOf(call, 4, s1, 3);
  numbersOf(call, 8, s2, 3);
  const CmdHollow h = hollowOf(call, 9);
  cmdResultHandle(
      call, ObjectSto3dLoft(ARG_MODEL(0), vec3Of(call, 1, &p1), vec3Of(call, 2, &n1), vec3Of(call, 3, &d1),
                            (uint8_t)(s1[0] != 0), s1[1], s1[2], vec3Of(call, 5, &p2), vec3Of(call, 6, &n2),
                            vec3Of(call, 7, &d2), (uint8_t)(s2[0] != 0), s2[1], s2[2], NULL, h.wall, h.bottom, h.top,
                            h.openTop, h.openBottom, cmdHandle(call, 10)));
}
/* model, outline, outline, material */
static void sto3dLoftPoly(CmdCall* call) {
  TCADVec3 first[CMD_MAX_LIST], second[CMD_MAX_LIST];
  const int count1 = pointsOf(call, 1, first), count2 = pointsOf(call, 2, second);
  cmdResultHandle(call, ObjectSto3dLoftPoly(ARG_MODEL(0), first, count1, second, count2, NULL, cmdHandle(call, 3)));
}
/* model, begin contour, end contour, point, point, material */
static void sto3dLoftProfil(CmdCall* call) {
  TCADVec3 p1, p2;
  cmdResultHandle(
      call, ObjectSto3dLoftProfil(ARG_MODEL(0), cmdHandle(call, 1), cmdHandle(call, 2), vec3Of(call, 3, &p1),
                                  vec3Of(call, 4, &p2), NULL, cmdHandle(call, 5)));
}
/* model, start, end, radius, wall, material */
static void sto3dPipe(CmdCall* call) {
  TCADVec3 start, end;
  cmdResultHandle(call, ObjectSto3dPipe(ARG_MODEL(0), vec3Of(call, 1, &start), vec3Of(call, 2, &end), ARG_REAL(3),
                                          NULL, ARG_REAL(4), cmdHandle(call, 5)));
}
/* model, path, radius, wall, material */
static void sto3dSweep(CmdCall* call) {
  TCADVec3 path[CMD_MAX_LIST];
  const int count = pointsOf(call, 1, path);
  cmdResultHandle(call,
                    ObjectSto3dSweep(ARG_MODEL(0), path, count, ARG_REAL(2), NULL, ARG_REAL(3), cmdHandle(call, 4)));
}
/* model, outer contour, inner contour, path, material */
static void sto3dSweepProfil(CmdCall* call) {
  TCADVec3 path[CMD_MAX_LIST];
  const int count = pointsOf(call, 3, path);
  cmdResultHandle(call, ObjectSto3dSweepProfil(ARG_MODEL(0), cmdHandle(call, 1), cmdHandle(call, 2), path, count,
                                                 NULL, cmdHandle(call, 4)));
}
/* model, centre, radius, params (null), material */
static void sto3dSphere(CmdCall* call) {
  TCADVec3 centre;
  cmdResultHandle(call,
                    ObjectSto3dSphere(ARG_MODEL(0), vec3Of(call, 1, &centre), ARG_REAL(2), NULL, cmdHandle(call, 4)));
}
static void sto3dCombine(CmdCall* call) {
  cmdResultHandle(
      call, ObjectSto3dCombine(ARG_MODEL(0), cmdHandle(call, 1), cmdHandle(call, 2), NULL, cmdHandle(call, 3)));
}
static void sto3dSubtract(CmdCall* call) {
  cmdResultHandle(
      call, ObjectSto3dSubtract(ARG_MODEL(0), cmdHandle(call, 1), cmdHandle(call, 2), NULL, cmdHandle(call, 3)));
}
/* model, outline, height, material */
static void sto3dExtrudArea(CmdCall* call) {
  TCADVec3 outline[CMD_MAX_LIST];
  const int count = pointsOf(call, 1, outline);
  cmdResultHandle(call, ObjectSto3dExtrudArea(ARG_MODEL(0), outline, count, ARG_REAL(2), NULL, cmdHandle(call, 3)));
}
/* model, four edge lists, material; the first list's length counts */
static void sto3d4Kantengitter(CmdCall* call) {
  TCADVec3 edges[4][CMD_MAX_LIST];
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    const int n = pointsOf(call, 1 + k, edges[k]);
    if (k == 0) count = n;
  }
  cmdResultHandle(call, ObjectSto3d4Kantengitter(ARG_MODEL(0), edges[0], edges[1], edges[2], edges[3], count, NULL,
                                                   cmdHandle(call, 5)));
}

const CmdBinding cmdSolidBindings[] = {
    {"MaterialCreate", materialCreate},
    {"MaterialGetByName", materialGetByName},
    {"MaterialGetName", materialGetName},
    {"MaterialGetDescript", materialGetDescript},
    {"MaterialSetDescript", materialSetDescript},
    {"MaterialGetTextur", materialGetTextur},
    {"MaterialSetTextur", materialSetTextur},
    {"ObjectStoPointCloud", stoPointCloud},
    {"ObjectGetPointCloud", getPointCloud},
    {"ObjectGetPointCloudName", getPointCloudName},
    {"ObjectGetPointCloudFileName", getPointCloudFileName},
    {"ObjectSto3dBox", sto3dBox},
    {"ObjectSto3dFrustum", sto3dFrustum},
    {"ObjectSto3dLoft", sto3dLoft},
    {"ObjectSto3dLoftPoly", sto3dLoftPoly},
    {"ObjectSto3dLoftProfil", sto3dLoftProfil},
    {"ObjectSto3dPipe", sto3dPipe},
    {"ObjectSto3dSweep", sto3dSweep},
    {"ObjectSto3dSweepProfil", sto3dSweepProfil},
    {"ObjectSto3dSphere", sto3dSphere},
    {"ObjectSto3dCombine", sto3dCombine},
    {"ObjectSto3dSubtract", sto3dSubtract},
    {"ObjectSto3dExtrudArea", sto3dExtrudArea},
    {"ObjectSto3d4Kantengitter", sto3d4Kantengitter},
    {NULL, NULL},
};
