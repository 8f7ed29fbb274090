/* The probe's bindings of the render materials, 3D solids and point clouds.
 * Element parameters are always the drawing's current ones. So that a call
 * fits the probe's arguments, a point or vector is one word "x,y,z" (null for
 * none), sizes one word of numbers ("4,3,2"), a point list one word of x,y,z
 * triples ("0,0,0,10,0,0") and the hollow values one word
 * "wall,bottom,top,openTop,openBottom" (null: a full body). */
#include <stdio.h>
#include <stdlib.h>

#include "modules/ProbeBindings.h"

#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))
#define ARG_REAL(i) probeReal(call, i)

enum { PROBE_MAX_LIST = 16 };

/* The numbers of the word at argument i, up to max; their count. */
static int numbersOf(const ProbeCall* call, int i, double* numbers, int max) {
  const char* at = probeText(call, i);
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
static const TCADVec3* vec3Of(const ProbeCall* call, int i, TCADVec3* point) {
  double v[3] = {0, 0, 0};
  if (!probeText(call, i)) return NULL;
  numbersOf(call, i, v, 3);
  point->x = v[0];
  point->y = v[1];
  point->z = v[2];
  return point;
}

/* The x,y,z triples of argument i; their number. */
static int pointsOf(const ProbeCall* call, int i, TCADVec3* points) {
  double v[3 * PROBE_MAX_LIST];
  const int count = numbersOf(call, i, v, 3 * PROBE_MAX_LIST) / 3;
  for (int k = 0; k < count; ++k) {
    points[k].x = v[3 * k];
    points[k].y = v[3 * k + 1];
    points[k].z = v[3 * k + 2];
  }
  return count;
}

typedef struct ProbeHollow {
  double wall, bottom, top;
  uint8_t openTop, openBottom;
} ProbeHollow;

static ProbeHollow hollowOf(const ProbeCall* call, int i) {
  double v[5] = {0, 0, 0, 0, 0};
  numbersOf(call, i, v, 5);
  ProbeHollow hollow = {v[0], v[1], v[2], (uint8_t)(v[3] != 0), (uint8_t)(v[4] != 0)};
  return hollow;
}

/* --- Materials --- */

/* model, name, description, texture, colour, translucence */
static void materialCreate(ProbeCall* call) {
  probeResultHandle(call, MaterialCreate(ARG_MODEL(0), probeText(call, 1), probeText(call, 2), probeText(call, 3),
                                         (TColor)probeInteger(call, 4), ARG_REAL(5)));
}
static void materialGetByName(ProbeCall* call) {
  probeResultHandle(call, MaterialGetByName(ARG_MODEL(0), probeText(call, 1)));
}
static void materialGetName(ProbeCall* call) {
  PROBE_SIZED_TEXT2(call, MaterialGetName, ARG_MODEL(0), probeHandle(call, 1));
}
static void materialGetDescript(ProbeCall* call) {
  PROBE_SIZED_TEXT2(call, MaterialGetDescript, ARG_MODEL(0), probeHandle(call, 1));
}
static void materialSetDescript(ProbeCall* call) {
  probeResultInteger(call, MaterialSetDescript(ARG_MODEL(0), probeHandle(call, 1), probeText(call, 2)));
}
static void materialGetTextur(ProbeCall* call) {
  PROBE_SIZED_TEXT2(call, MaterialGetTextur, ARG_MODEL(0), probeHandle(call, 1));
}
static void materialSetTextur(ProbeCall* call) {
  probeResultInteger(call, MaterialSetTextur(ARG_MODEL(0), probeHandle(call, 1), probeText(call, 2)));
}

/* --- Point clouds --- */

/* model, name, file, position, scale */
static void stoPointCloud(ProbeCall* call) {
  TCADVec3 position;
  probeResultHandle(call, ObjectStoPointCloud(ARG_MODEL(0), probeText(call, 1), probeText(call, 2),
                                              vec3Of(call, 3, &position), ARG_REAL(4), NULL));
}
static void getPointCloud(ProbeCall* call) {
  TCADVec3 position = {-1, -1, -1};
  double scale = -1;
  probeResultInteger(call, ObjectGetPointCloud(ARG_MODEL(0), probeHandle(call, 1), &position, &scale));
  probeOutputVec3(call, &position);
  probeOutputReal(call, scale);
}
static void getPointCloudName(ProbeCall* call) {
  PROBE_SIZED_TEXT2(call, ObjectGetPointCloudName, ARG_MODEL(0), probeHandle(call, 1));
}
static void getPointCloudFileName(ProbeCall* call) {
  PROBE_SIZED_TEXT2(call, ObjectGetPointCloudFileName, ARG_MODEL(0), probeHandle(call, 1));
}

/* --- 3D solids --- */

/* model, base, normal, x direction, "length,width,height", hollow, material */
static void sto3dBox(ProbeCall* call) {
  TCADVec3 base, normal, direction;
  double size[3] = {0, 0, 0};
  numbersOf(call, 4, size, 3);
  const ProbeHollow h = hollowOf(call, 5);
  probeResultHandle(call, ObjectSto3dBox(ARG_MODEL(0), vec3Of(call, 1, &base), vec3Of(call, 2, &normal),
                                         vec3Of(call, 3, &direction), size[0], size[1], size[2], NULL, h.wall, h.bottom,
                                         h.top, h.openTop, h.openBottom, probeHandle(call, 6)));
}
/* model, base, "height,base radius,top radius", hollow, material */
static void sto3dFrustum(ProbeCall* call) {
  TCADVec3 base;
  double size[3] = {0, 0, 0};
  numbersOf(call, 2, size, 3);
  const ProbeHollow h = hollowOf(call, 3);
  probeResultHandle(call, ObjectSto3dFrustum(ARG_MODEL(0), vec3Of(call, 1, &base), size[0], size[1], size[2], NULL,
                                             h.wall, h.bottom, h.top, h.openTop, h.openBottom, probeHandle(call, 4)));
}
/* model, then per section point, normal, x direction, "circle,size x,size y";
 * hollow, material */
static void sto3dLoft(ProbeCall* call) {
  TCADVec3 p1, n1, d1, p2, n2, d2;
  double s1[3] = {0, 0, 0}, s2[3] = {0, 0, 0};
  numbersOf(call, 4, s1, 3);
  numbersOf(call, 8, s2, 3);
  const ProbeHollow h = hollowOf(call, 9);
  probeResultHandle(
      call, ObjectSto3dLoft(ARG_MODEL(0), vec3Of(call, 1, &p1), vec3Of(call, 2, &n1), vec3Of(call, 3, &d1),
                            (uint8_t)(s1[0] != 0), s1[1], s1[2], vec3Of(call, 5, &p2), vec3Of(call, 6, &n2),
                            vec3Of(call, 7, &d2), (uint8_t)(s2[0] != 0), s2[1], s2[2], NULL, h.wall, h.bottom, h.top,
                            h.openTop, h.openBottom, probeHandle(call, 10)));
}
/* model, outline, outline, material */
static void sto3dLoftPoly(ProbeCall* call) {
  TCADVec3 first[PROBE_MAX_LIST], second[PROBE_MAX_LIST];
  const int count1 = pointsOf(call, 1, first), count2 = pointsOf(call, 2, second);
  probeResultHandle(call, ObjectSto3dLoftPoly(ARG_MODEL(0), first, count1, second, count2, NULL, probeHandle(call, 3)));
}
/* model, begin contour, end contour, point, point, material */
static void sto3dLoftProfil(ProbeCall* call) {
  TCADVec3 p1, p2;
  probeResultHandle(
      call, ObjectSto3dLoftProfil(ARG_MODEL(0), probeHandle(call, 1), probeHandle(call, 2), vec3Of(call, 3, &p1),
                                  vec3Of(call, 4, &p2), NULL, probeHandle(call, 5)));
}
/* model, start, end, radius, wall, material */
static void sto3dPipe(ProbeCall* call) {
  TCADVec3 start, end;
  probeResultHandle(call, ObjectSto3dPipe(ARG_MODEL(0), vec3Of(call, 1, &start), vec3Of(call, 2, &end), ARG_REAL(3),
                                          NULL, ARG_REAL(4), probeHandle(call, 5)));
}
/* model, path, radius, wall, material */
static void sto3dSweep(ProbeCall* call) {
  TCADVec3 path[PROBE_MAX_LIST];
  const int count = pointsOf(call, 1, path);
  probeResultHandle(call,
                    ObjectSto3dSweep(ARG_MODEL(0), path, count, ARG_REAL(2), NULL, ARG_REAL(3), probeHandle(call, 4)));
}
/* model, outer contour, inner contour, path, material */
static void sto3dSweepProfil(ProbeCall* call) {
  TCADVec3 path[PROBE_MAX_LIST];
  const int count = pointsOf(call, 3, path);
  probeResultHandle(call, ObjectSto3dSweepProfil(ARG_MODEL(0), probeHandle(call, 1), probeHandle(call, 2), path, count,
                                                 NULL, probeHandle(call, 4)));
}
/* model, centre, radius, params (null), material */
static void sto3dSphere(ProbeCall* call) {
  TCADVec3 centre;
  probeResultHandle(call,
                    ObjectSto3dSphere(ARG_MODEL(0), vec3Of(call, 1, &centre), ARG_REAL(2), NULL, probeHandle(call, 4)));
}
static void sto3dCombine(ProbeCall* call) {
  probeResultHandle(
      call, ObjectSto3dCombine(ARG_MODEL(0), probeHandle(call, 1), probeHandle(call, 2), NULL, probeHandle(call, 3)));
}
static void sto3dSubtract(ProbeCall* call) {
  probeResultHandle(
      call, ObjectSto3dSubtract(ARG_MODEL(0), probeHandle(call, 1), probeHandle(call, 2), NULL, probeHandle(call, 3)));
}
/* model, outline, height, material */
static void sto3dExtrudArea(ProbeCall* call) {
  TCADVec3 outline[PROBE_MAX_LIST];
  const int count = pointsOf(call, 1, outline);
  probeResultHandle(call, ObjectSto3dExtrudArea(ARG_MODEL(0), outline, count, ARG_REAL(2), NULL, probeHandle(call, 3)));
}
/* model, four edge lists, material; the first list's length counts */
static void sto3d4Kantengitter(ProbeCall* call) {
  TCADVec3 edges[4][PROBE_MAX_LIST];
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    const int n = pointsOf(call, 1 + k, edges[k]);
    if (k == 0) count = n;
  }
  probeResultHandle(call, ObjectSto3d4Kantengitter(ARG_MODEL(0), edges[0], edges[1], edges[2], edges[3], count, NULL,
                                                   probeHandle(call, 5)));
}

const ProbeBinding probeSolidBindings[] = {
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
