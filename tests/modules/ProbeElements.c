/* The probe's bindings of the element read and change exports, the dynamic
 * objects, tags and symbols. A point or vector is one word "x,y,z"; element
 * parameters are the drawing's current ones; outputs are printed behind the
 * result, points as (x,y,z). */
#include <stdio.h>
#include <string.h>

#include "modules/ProbeBindings.h"

/* The ARG macros use a variable named call, so they work only in functions whose ProbeCall
   parameter has that name. Argument 0 is the model in all bindings below. */
#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))
#define ARG_OBJ(i) probeHandle(call, i)
#define ARG_REAL(i) probeReal(call, i)
/* Narrows to int. Where an export takes a uint8_t the bindings narrow once more and keep the low
   eight bits, so a word 256 arrives as 0. */
#define ARG_INT(i) ((int)probeInteger(call, i))

/* Reads as many components as the word has and leaves the rest at 0: "5,7" gives (5,7,0) and
   "5,x,7" gives (5,0,0), because sscanf stops at the first mismatch. A null or unreadable word
   gives the origin, with no sign of the failure to the caller. */
static TCADVec3 point(const ProbeCall* call, int i) {
  TCADVec3 v = {0, 0, 0};
  const char* text = probeText(call, i);
  if (text) sscanf(text, "%lf,%lf,%lf", &v.x, &v.y, &v.z);
  return v;
}

/* The words "x,y,z" from argument i on; their number. */
enum { PROBE_MAX_POINTS = PROBE_MAX_ARGUMENTS };
/* Makes one point of each word, an unreadable one included (it becomes the origin), so the number
   returned is the number of words from i on, up to PROBE_MAX_POINTS. With seven arguments and i =
   4, words 4, 5 and 6 give three points. The caller's array needs room for PROBE_MAX_POINTS. */
static int pointsFrom(const ProbeCall* call, int i, TCADVec3* points) {
  int count = 0;
  for (; i < call->count && count < PROBE_MAX_POINTS; ++i) points[count++] = point(call, i);
  return count;
}

/* The conversion to bool makes any nonzero answer a 1. Exports whose number matters, such as the
   counts, therefore go to probeResultInteger directly. */
static void result(ProbeCall* call, bool value) { probeResultInteger(call, value); }

/* --- Points, lines, arcs, ellipses, rays --- */

static void getPoint(ProbeCall* call) {
  /* Preset and printed whatever the result, so a read that writes nothing shows (0,0,0) behind its
     result. The getters below follow this pattern; some preset another value to make an unwritten
     output stand out. */
  TCADVec3 p = {0, 0, 0};
  result(call, ObjectGetPoint(ARG_MODEL(0), ARG_OBJ(1), &p));
  probeOutputVec3(call, &p);
}
static void setPoint(ProbeCall* call) {
  /* Words 0 and 1 are the model and the element, so the values to set start at word 2, here and in
     the other setters of elements. */
  const TCADVec3 p = point(call, 2);
  result(call, ObjectSetPoint(ARG_MODEL(0), ARG_OBJ(1), &p));
}
static void getLine(ProbeCall* call) {
  TCADVec3 a = {0, 0, 0}, b = {0, 0, 0};
  result(call, ObjectGetLine(ARG_MODEL(0), ARG_OBJ(1), &a, &b));
  probeOutputVec3(call, &a);
  probeOutputVec3(call, &b);
}
static void setLine(ProbeCall* call) {
  const TCADVec3 a = point(call, 2), b = point(call, 3);
  result(call, ObjectSetLine(ARG_MODEL(0), ARG_OBJ(1), &a, &b));
}
static void getArc(ProbeCall* call) {
  TCADVec3 c = {0, 0, 0}, n = {0, 0, 0}, s = {0, 0, 0};
  double sweep = 0;
  /* The outputs are printed in the order of the export's parameters, and setArc takes its words in
     the same order, so a printed arc can be compared with the words that set it. */
  result(call, ObjectGetArc(ARG_MODEL(0), ARG_OBJ(1), &c, &n, &s, &sweep));
  probeOutputVec3(call, &c);
  probeOutputVec3(call, &n);
  probeOutputVec3(call, &s);
  probeOutputReal(call, sweep);
}
static void setArc(ProbeCall* call) {
  const TCADVec3 c = point(call, 2), n = point(call, 3), s = point(call, 4);
  /* The sweep follows the three points and is therefore word 5. */
  result(call, ObjectSetArc(ARG_MODEL(0), ARG_OBJ(1), &c, &n, &s, ARG_REAL(5)));
}
static void getEllipse(ProbeCall* call) {
  TCADVec3 c = {0, 0, 0}, n = {0, 0, 0}, a = {0, 0, 0};
  double minor = 0, start = 0, sweep = 0;
  result(call, ObjectGetEllipse(ARG_MODEL(0), ARG_OBJ(1), &c, &n, &a, &minor, &start, &sweep));
  probeOutputVec3(call, &c);
  probeOutputVec3(call, &n);
  probeOutputVec3(call, &a);
  probeOutputReal(call, minor);
  probeOutputReal(call, start);
  probeOutputReal(call, sweep);
}
static void setEllipse(ProbeCall* call) {
  const TCADVec3 c = point(call, 2), n = point(call, 3), a = point(call, 4);
  /* Three point words (2 to 4) come first, then the three numbers as words 5 to 7, the same order
     in which getEllipse prints them. */
  result(call, ObjectSetEllipse(ARG_MODEL(0), ARG_OBJ(1), &c, &n, &a, ARG_REAL(5), ARG_REAL(6), ARG_REAL(7)));
}
static void getRay(ProbeCall* call) {
  TCADVec3 b = {0, 0, 0}, d = {0, 0, 0};
  result(call, ObjectGetRay(ARG_MODEL(0), ARG_OBJ(1), &b, &d));
  probeOutputVec3(call, &b);
  probeOutputVec3(call, &d);
}
static void setRay(ProbeCall* call) {
  const TCADVec3 b = point(call, 2), d = point(call, 3);
  result(call, ObjectSetRay(ARG_MODEL(0), ARG_OBJ(1), &b, &d));
}
static void getStraight(ProbeCall* call) {
  TCADVec3 b = {0, 0, 0}, d = {0, 0, 0};
  result(call, ObjectGetStraight(ARG_MODEL(0), ARG_OBJ(1), &b, &d));
  probeOutputVec3(call, &b);
  probeOutputVec3(call, &d);
}
static void setStraight(ProbeCall* call) {
  const TCADVec3 b = point(call, 2), d = point(call, 3);
  result(call, ObjectSetStraight(ARG_MODEL(0), ARG_OBJ(1), &b, &d));
}
static void getRatPoint(ProbeCall* call) {
  TCADVec3 p = {0, 0, 0};
  /* Goes from a ratio (word 2) to a point; getRatio below goes from a point to a ratio. */
  result(call, ObjectGetRatPoint(ARG_MODEL(0), ARG_OBJ(1), ARG_REAL(2), &p));
  probeOutputVec3(call, &p);
}
static void getRatio(ProbeCall* call) {
  const TCADVec3 p = point(call, 2);
  /* Starts at -1 so that a ratio the export did not write can be told from a ratio of 0. */
  double ratio = -1;
  result(call, ObjectGetRatio(ARG_MODEL(0), ARG_OBJ(1), &p, &ratio));
  probeOutputReal(call, ratio);
}
/* The measures print %g, so that a length reads as the number it is. */
static void getLength(ProbeCall* call) {
  /* The -1 shows up in the output when the export writes no length, where a 0 could be taken for a
     measured one. */
  double value = -1;
  char text[64];
  result(call, ObjectGetLength(ARG_MODEL(0), ARG_OBJ(1), &value));
  /* %g keeps six significant digits and drops trailing zeros: 10.0 prints as 10, but 1234567
     prints as 1.23457e+06. Expected values for long elements have to be written in that rounded
     form. */
  snprintf(text, sizeof text, "%g", value);
  probeOutputText(call, text);
}
static void getAreaValue(ProbeCall* call) {
  double value = -1;
  char text[64];
  /* Same scheme as getLength, including the -1 for an unwritten value and the rounding to six
     digits. */
  result(call, ObjectGetAreaValue(ARG_MODEL(0), ARG_OBJ(1), &value));
  snprintf(text, sizeof text, "%g", value);
  probeOutputText(call, text);
}
static void getClothoid(ProbeCall* call) { result(call, ObjectGetClothoid(ARG_MODEL(0), ARG_OBJ(1))); }

/* --- Polylines and fill polygons --- */

static void printPoints(ProbeCall* call, const TCADVec3* points, int count) {
  /* A count of 0 or less prints nothing. */
  for (int i = 0; i < count; ++i) probeOutputVec3(call, &points[i]);
}
static void getPolygon(ProbeCall* call) {
  uint8_t type = 0, closed = 0;
  /* First of two passes: with NULL in place of the points the export answers their number, and
     type and closed are already read for the output below. The second pass repeats the call with a
     buffer. */
  const int count = ObjectGetPolygon(ARG_MODEL(0), ARG_OBJ(1), &type, NULL, &closed);
  TCADVec3 points[64];
  /* Reported as a number and not through result(), which would turn each nonzero count into 1. */
  probeResultInteger(call, count);
  probeOutputInteger(call, type);
  probeOutputInteger(call, closed);
  /* The export is not told the size of the buffer, so this test is what keeps the second pass
     within the 64 points. A polyline of 100 points still answers 100 with its type and closed
     flag, but prints no points. */
  if (count > 0 && count <= 64) {
    ObjectGetPolygon(ARG_MODEL(0), ARG_OBJ(1), &type, points, &closed);
    printPoints(call, points, count);
  }
}
static void setPolygon(ProbeCall* call) {
  TCADVec3 points[PROBE_MAX_POINTS];
  /* The points start at word 4 because words 2 and 3 are the type and the closing argument. The
     export takes word 3 last, behind the points and their count. */
  const int count = pointsFrom(call, 4, points);
  result(call, ObjectSetPolygon(ARG_MODEL(0), ARG_OBJ(1), (uint8_t)ARG_INT(2), points, count, ARG_INT(3)));
}
static void setPolygonWidth(ProbeCall* call) {
  result(call, ObjectSetPolygonWidth(ARG_MODEL(0), ARG_OBJ(1), ARG_REAL(2)));
}
static void getFillPolygon(ProbeCall* call) {
  uint8_t fill = 0;
  /* The same two passes as in getPolygon, with the fill value as the only extra output. The limit
     of 64 has to match the size of the array below. */
  const int count = ObjectGetFillPolygon(ARG_MODEL(0), ARG_OBJ(1), NULL, &fill);
  TCADVec3 points[64];
  probeResultInteger(call, count);
  probeOutputInteger(call, fill);
  if (count > 0 && count <= 64) {
    ObjectGetFillPolygon(ARG_MODEL(0), ARG_OBJ(1), points, &fill);
    printPoints(call, points, count);
  }
}
static void setFillPolygon(ProbeCall* call) {
  TCADVec3 points[PROBE_MAX_POINTS];
  const int count = pointsFrom(call, 2, points);
  /* The last argument is fixed at 0 and cannot be chosen from the probe, so the points follow the
     element directly, from word 2. */
  result(call, ObjectSetFillPolygon(ARG_MODEL(0), ARG_OBJ(1), points, count, 0));
}

/* --- Areas --- */

static void getAreaLoopCount(ProbeCall* call) {
  probeResultInteger(call, ObjectGetAreaLoopCount(ARG_MODEL(0), ARG_OBJ(1)));
}
static void getAreaLoop(ProbeCall* call) {
  TObjectHandle handles[64];
  /* Word 2 selects the loop. This pass only asks for the number of its elements; the handles are
     fetched below if they fit the array, and a longer loop answers its number alone. */
  const int count = ObjectGetAreaLoop(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2), NULL);
  probeResultInteger(call, count);
  if (count > 0 && count <= 64) {
    ObjectGetAreaLoop(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2), handles);
    for (int i = 0; i < count; ++i) probeOutputHandle(call, handles[i]);
  }
}
static void addAreaLoop(ProbeCall* call) {
  TObjectHandle handles[PROBE_MAX_ARGUMENTS];
  int count = 0;
  /* Each word from 2 on is a handle of the new loop. With no such word the count stays 0 and the
     export is called all the same. */
  for (int i = 2; i < call->count; ++i) handles[count++] = probeHandle(call, i);
  /* The export's number is passed on unchanged, while setAreaLoop below reduces its answer to 0 or
     1. */
  probeResultInteger(call, ObjectAddAreaLoop(ARG_MODEL(0), ARG_OBJ(1), handles, count));
}
static void setAreaLoop(ProbeCall* call) {
  TObjectHandle handles[PROBE_MAX_ARGUMENTS];
  int count = 0;
  /* One word later than in addAreaLoop, since word 2 is the index of the loop to replace. */
  for (int i = 3; i < call->count; ++i) handles[count++] = probeHandle(call, i);
  result(call, ObjectSetAreaLoop(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2), handles, count));
}
static void getAreaFillMode(ProbeCall* call) {
  uint8_t mode = 0;
  result(call, ObjectGetAreaFillMode(ARG_MODEL(0), ARG_OBJ(1), &mode));
  probeOutputInteger(call, mode);
}
static void setAreaFillMode(ProbeCall* call) {
  result(call, ObjectSetAreaFillMode(ARG_MODEL(0), ARG_OBJ(1), (uint8_t)ARG_INT(2)));
}
static void getAreaHatchStyle(ProbeCall* call) {
  /* Starts at -1 because 0 could be a real index; an unwritten index thus stays recognisable in
     the output. */
  int index = -1;
  TCADVec3 o = {0, 0, 0}, d = {0, 0, 0}, n = {0, 0, 0};
  result(call, ObjectGetAreaHatchStyle(ARG_MODEL(0), ARG_OBJ(1), &index, &o, &d, &n));
  probeOutputInteger(call, index);
  probeOutputVec3(call, &o);
  probeOutputVec3(call, &d);
  probeOutputVec3(call, &n);
}
static void setAreaHatchStyle(ProbeCall* call) {
  /* Word 2 is the style index, so the three vectors begin at word 3. They are passed in the order
     in which getAreaHatchStyle prints them. */
  const TCADVec3 o = point(call, 3), d = point(call, 4), n = point(call, 5);
  result(call, ObjectSetAreaHatchStyle(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2), &o, &d, &n));
}
static void getAreaProjection(ProbeCall* call) {
  uint8_t mode = 0;
  /* Preset to (9,9,9) and not to zero: an export that writes a zero vector prints (0,0,0), one
     that leaves the vector alone prints the nines. */
  TCADVec3 o = {9, 9, 9}, n = {9, 9, 9};
  result(call, ObjectGetAreaProjection(ARG_MODEL(0), ARG_OBJ(1), &mode, &o, &n));
  probeOutputInteger(call, mode);
  probeOutputVec3(call, &o);
  probeOutputVec3(call, &n);
}
static void setAreaProjection(ProbeCall* call) {
  const TCADVec3 o = point(call, 3), n = point(call, 4);
  result(call, ObjectSetAreaProjection(ARG_MODEL(0), ARG_OBJ(1), (uint8_t)ARG_INT(2), &o, &n));
}
static void getAreaProperties(ProbeCall* call) {
  double area = 0, perimeter = 0;
  TCADVec3 c = {0, 0, 0};
  /* The area is printed through probeOutputReal here, while getAreaValue formats it with %g, so
     the same area can read differently in the two outputs. */
  result(call, ObjectGetAreaProperties(ARG_MODEL(0), ARG_OBJ(1), &area, &perimeter, &c));
  probeOutputReal(call, area);
  probeOutputReal(call, perimeter);
  probeOutputVec3(call, &c);
}
static void getAreaPoints(ProbeCall* call) {
  /* Room for 256 points, four times that of the polyline getters. The test below must use the same
     number, as the export is given no buffer size. */
  TCADVec3 points[256];
  const int count = ObjectGetAreaPoints(ARG_MODEL(0), ARG_OBJ(1), NULL);
  probeResultInteger(call, count);
  if (count > 0 && count <= 256) {
    ObjectGetAreaPoints(ARG_MODEL(0), ARG_OBJ(1), points);
    printPoints(call, points, count);
  }
}

/* --- Texts --- */

static void getTextText(ProbeCall* call) { PROBE_SIZED_TEXT2(call, ObjectGetTextText, ARG_MODEL(0), ARG_OBJ(1)); }
static void setTextText(ProbeCall* call) {
  result(call, ObjectSetTextText(ARG_MODEL(0), ARG_OBJ(1), probeText(call, 2)));
}
static void getTextTextStyle(ProbeCall* call) {
  /* The 1 is a marker that is only printed or overwritten, never followed here. It separates a
     style the export sets to null from one it does not write. */
  TObjectHandle style = (TObjectHandle)1;
  result(call, ObjectGetTextTextStyle(ARG_MODEL(0), ARG_OBJ(1), &style));
  probeOutputHandle(call, style);
}
static void setTextTextStyle(ProbeCall* call) {
  result(call, ObjectSetTextTextStyle(ARG_MODEL(0), ARG_OBJ(1), ARG_OBJ(2)));
}
static void getTextPara(ProbeCall* call) {
  TTextParams params;
  memset(&params, 0, sizeof params);
  result(call, ObjectGetTextPara(ARG_MODEL(0), ARG_OBJ(1), &params));
  /* Only the height is printed. The other text parameters are read but do not show in the output. */
  probeOutputReal(call, params.height);
}
static void setTextPara(ProbeCall* call) {
  TTextParams params;
  /* The present parameters are read first so that setting the height leaves the others as they
     were. If the read fails the structure is zeroed, which keeps uninitialised memory out of the
     set call, and the set is still tried with the height alone. */
  if (!ObjectGetTextPara(ARG_MODEL(0), ARG_OBJ(1), &params)) memset(&params, 0, sizeof params);
  params.height = ARG_REAL(2);
  result(call, ObjectSetTextPara(ARG_MODEL(0), ARG_OBJ(1), &params));
}
static void getTextPos(ProbeCall* call) {
  TCADVec3 p = {0, 0, 0}, q = {0, 0, 0}, n = {0, 0, 0}, a = {0, 0, 0};
  /* Four vectors in the order in which setTextPos takes them as words 2 to 5, so a position
     written by one can be checked against the other. */
  result(call, ObjectGetTextPos(ARG_MODEL(0), ARG_OBJ(1), &p, &q, &n, &a));
  probeOutputVec3(call, &p);
  probeOutputVec3(call, &q);
  probeOutputVec3(call, &n);
  probeOutputVec3(call, &a);
}
static void setTextPos(ProbeCall* call) {
  const TCADVec3 p = point(call, 2), q = point(call, 3), n = point(call, 4), a = point(call, 5);
  result(call, ObjectSetTextPos(ARG_MODEL(0), ARG_OBJ(1), &p, &q, &n, &a));
}
static void getTextRect(ProbeCall* call) {
  TCADVec3 c = {0, 0, 0}, u = {0, 0, 0}, v = {0, 0, 0};
  result(call, ObjectGetTextRect(ARG_MODEL(0), ARG_OBJ(1), &c, &u, &v));
  probeOutputVec3(call, &c);
  probeOutputVec3(call, &u);
  probeOutputVec3(call, &v);
}
static void getTextBannerPos(ProbeCall* call) {
  TCADVec3 p = {0, 0, 0};
  uint8_t shown = 0;
  /* The point and the flag come from one call. The flag is printed as a number behind the point,
     and setTextBannerPos takes them in the same order as words 2 and 3. */
  result(call, ObjectGetTextBannerPos(ARG_MODEL(0), ARG_OBJ(1), &p, &shown));
  probeOutputVec3(call, &p);
  probeOutputInteger(call, shown);
}
static void setTextBannerPos(ProbeCall* call) {
  const TCADVec3 p = point(call, 2);
  result(call, ObjectSetTextBannerPos(ARG_MODEL(0), ARG_OBJ(1), &p, ARG_INT(3)));
}
static void getTextBannerLine(ProbeCall* call) {
  TCADVec3 a = {0, 0, 0}, b = {0, 0, 0}, c = {0, 0, 0};
  result(call, ObjectGetTextBannerLine(ARG_MODEL(0), ARG_OBJ(1), &a, &b, &c));
  probeOutputVec3(call, &a);
  probeOutputVec3(call, &b);
  probeOutputVec3(call, &c);
}

/* --- Raster images --- */

static void getImage(ProbeCall* call) {
  double v[10] = {0};
  /* The export has ten separate outputs. Collecting them in one array lets the loop below print
     them in parameter order, so the position in the output tells which parameter a number belongs
     to. */
  result(call, ObjectGetImage(ARG_MODEL(0), ARG_OBJ(1), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8],
                              &v[9]));
  for (int i = 0; i < 10; ++i) probeOutputReal(call, v[i]);
}
static void getImageParams(ProbeCall* call) {
  uint8_t transparent = 0, frame = 0;
  TColor background = 0, color = 0;
  result(call, ObjectGetImageParams(ARG_MODEL(0), ARG_OBJ(1), &transparent, &background, &frame, &color));
  probeOutputInteger(call, transparent);
  probeOutputInteger(call, background);
  probeOutputInteger(call, frame);
  probeOutputInteger(call, color);
}
static void setImageParams(ProbeCall* call) {
  /* Words 2 and 3 fill the first and the last value; the two between them are fixed at 0, so each
     call sends 0 for these. The colour is cast straight from probeInteger and does not pass
     through int as ARG_INT would make it. */
  result(call, ObjectSetImageParams(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2), 0, 0, (TColor)probeInteger(call, 3)));
}
static void getImageInfo(ProbeCall* call) {
  int v[5] = {0};
  result(call, ObjectGetImageInfo(ARG_MODEL(0), ARG_OBJ(1), &v[0], &v[1], &v[2], &v[3], &v[4]));
  for (int i = 0; i < 5; ++i) probeOutputInteger(call, v[i]);
}
static void getImageGeoRef(ProbeCall* call) {
  double v[9];
  /* A loop is needed because an initialiser of {-1} would set only the first element and leave the
     other eight at 0. Any -1 in the output marks a value the export did not write. */
  for (int i = 0; i < 9; ++i) v[i] = -1;
  result(call,
         ObjectGetImageGeoRef(ARG_MODEL(0), ARG_OBJ(1), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]));
  for (int i = 0; i < 9; ++i) probeOutputReal(call, v[i]);
}
static void setImageGeoRef(ProbeCall* call) {
  /* Three point words stand for the nine numbers the export takes one by one. A component missing
     from a word is sent as 0: "1,2" gives 1, 2 and 0. */
  const TCADVec3 o = point(call, 2), u = point(call, 3), v = point(call, 4);
  result(call, ObjectSetImageGeoRef(ARG_MODEL(0), ARG_OBJ(1), o.x, o.y, o.z, u.x, u.y, u.z, v.x, v.y, v.z));
}
static void getImagePalette(ProbeCall* call) { result(call, ObjectGetImagePalette(ARG_MODEL(0), ARG_OBJ(1))); }
static void drawImage(ProbeCall* call) { result(call, ObjectDrawImage(ARG_MODEL(0), ARG_OBJ(1))); }
static void getImageComment(ProbeCall* call) {
  /* Called with NULL for the text, so only the number the export returns is shown and not the
     comment itself. getImageSource does the same. */
  probeResultInteger(call, ObjectGetImageComment(ARG_MODEL(0), ARG_OBJ(1), NULL));
}
static void getImageSource(ProbeCall* call) {
  probeResultInteger(call, ObjectGetImageSource(ARG_MODEL(0), ARG_OBJ(1), NULL));
}

/* --- Common properties --- */

static void printParams(ProbeCall* call, const TObjectParams* params) {
  /* Shared by getParams and dynGetParams, so a change to what is printed alters the output of
     both. */
  probeOutputInteger(call, params->Color);
  probeOutputReal(call, params->LineWidth);
}
static void getParams(ProbeCall* call) {
  TObjectParams params;
  /* Zeroed so that a failed read prints a colour and width of 0 instead of stack contents. */
  memset(&params, 0, sizeof params);
  result(call, ObjectGetParams(ARG_MODEL(0), ARG_OBJ(1), &params));
  printParams(call, &params);
}
/* The colour and line width changed, the rest as read. */
static void setParams(ProbeCall* call) {
  TObjectParams params;
  memset(&params, 0, sizeof params);
  /* Reading before writing keeps all parameters that are not set below. The answer of the read is
     not looked at: if it writes nothing, the set goes out with zeros for the rest. */
  ObjectGetParams(ARG_MODEL(0), ARG_OBJ(1), &params);
  params.Color = ARG_INT(2);
  /* Cleared together with the new colour, since a true flag would say that the colour comes from
     the layer and not from this structure. The line width below is handled alike. */
  params.ColorByLayer = false;
  params.LineWidth = ARG_REAL(3);
  params.LineWidthByLayer = false;
  result(call, ObjectSetParams(ARG_MODEL(0), ARG_OBJ(1), &params));
}
/* The value itself is the result, so there is no separate success flag as in the other getters. */
static void getTransparency(ProbeCall* call) { probeResultReal(call, ObjectGetTransparency(ARG_MODEL(0), ARG_OBJ(1))); }
static void setTransparency(ProbeCall* call) {
  result(call, ObjectSetTransparency(ARG_MODEL(0), ARG_OBJ(1), ARG_REAL(2)));
}
static void getElemKind(ProbeCall* call) { probeResultShort(call, ObjectGetElemKind(ARG_MODEL(0), ARG_OBJ(1))); }
static void setElemKind(ProbeCall* call) {
  shortstring kind;
  const char* text = probeText(call, 2);
  memset(&kind, 0, sizeof kind);
  /* Builds a length-prefixed string. The length is one byte, so longer texts are cut at 255;
     without the cut a text of 300 characters would wrap to a length of 44. A null text gives
     length 0. */
  kind.length = (unsigned char)(text ? (strlen(text) > 255 ? 255 : strlen(text)) : 0);
  /* Copies exactly length bytes without a terminator, because the length field says where the text
     ends. memcpy is skipped for a null text. */
  if (text) memcpy(kind.text, text, kind.length);
  result(call, ObjectSetElemKind(ARG_MODEL(0), ARG_OBJ(1), kind));
}

/* --- Dynamic objects and tags --- */

static void initDynamic(ProbeCall* call) { ObjectInitDynamic(ARG_MODEL(0), ARG_OBJ(1)); }
static void isDynamic(ProbeCall* call) { result(call, ObjectIsDynamic(ARG_MODEL(0), ARG_OBJ(1))); }
/* Takes the model and a number only, while exitDynamicObj names one object in word 1 and has its
   number in word 2. Neither sets a result. */
static void exitDynamic(ProbeCall* call) { ObjectExitDynamic(ARG_MODEL(0), ARG_INT(1)); }
static void exitDynamicObj(ProbeCall* call) { ObjectExitDynamicObj(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2)); }
static void dynDelete(ProbeCall* call) {
  /* The export takes the address of the handle, so it gets a local copy. Printing that copy
     afterwards shows whether the export changed it. */
  TObjectHandle handle = ARG_OBJ(1);
  result(call, DynObjectDelete(ARG_MODEL(0), &handle, ARG_INT(2)));
  probeOutputHandle(call, handle);
}
static void dynStoLine(ProbeCall* call) {
  /* There is no object yet, so the points start at word 1, not at word 2 as in dynSetLine. The
     result is the handle of the new object, which the later DynObject calls take as word 1. */
  const TCADVec3 a = point(call, 1), b = point(call, 2);
  probeResultHandle(call, DynObjectStoLine(ARG_MODEL(0), a.x, a.y, a.z, b.x, b.y, b.z, NULL));
}
static void dynStoPolygon(ProbeCall* call) {
  TCADVec3 points[PROBE_MAX_POINTS];
  /* Word 1 goes to the export before the points and word 2 after their count, so the points
     themselves start at word 3. */
  const int count = pointsFrom(call, 3, points);
  probeResultHandle(call, DynObjectStoPolygon(ARG_MODEL(0), ARG_INT(1), points, count, ARG_INT(2), NULL));
}
static void dynStoArc(ProbeCall* call) {
  const TCADVec3 c = point(call, 1), n = point(call, 2), s = point(call, 3);
  /* The points are handed over as nine single coordinates; the sweep is word 4, directly behind
     the three points. */
  probeResultHandle(call,
                    DynObjectStoArc(ARG_MODEL(0), c.x, c.y, c.z, n.x, n.y, n.z, s.x, s.y, s.z, ARG_REAL(4), NULL));
}
static void dynStoSymbol(ProbeCall* call) {
  /* Word 1 is the handle of the symbol to place, which moves the three vectors to words 2 to 4. */
  const TCADVec3 p = point(call, 2), s = point(call, 3), d = point(call, 4);
  probeResultHandle(call,
                    DynObjectStoSymbol(ARG_MODEL(0), ARG_OBJ(1), p.x, p.y, p.z, s.x, s.y, s.z, d.x, d.y, d.z, NULL));
}
static void dynStoText(ProbeCall* call) {
  const TCADVec3 p = point(call, 2), q = point(call, 3), n = point(call, 4), a = point(call, 5);
  TTextParams params;
  memset(&params, 0, sizeof params);
  /* The height is fixed at 2.5 and the other parameters stay zero; the words of the call supply
     just the text (word 1) and the four vectors. */
  params.height = 2.5;
  probeResultHandle(call, DynObjectStoText(ARG_MODEL(0), probeText(call, 1), p.x, p.y, p.z, q.x, q.y, q.z, n.x, n.y,
                                           n.z, a.x, a.y, a.z, &params, NULL));
}
static void dynGetLine(ProbeCall* call) {
  TCADVec3 a = {0, 0, 0}, b = {0, 0, 0};
  /* Dynamic objects have exports of their own, but the words and the outputs are the same as for
     ObjectGetLine, so one test can be run against both kinds. */
  result(call, DynObjectGetLine(ARG_MODEL(0), ARG_OBJ(1), &a, &b));
  probeOutputVec3(call, &a);
  probeOutputVec3(call, &b);
}
static void dynSetLine(ProbeCall* call) {
  const TCADVec3 a = point(call, 2), b = point(call, 3);
  result(call, DynObjectSetLine(ARG_MODEL(0), ARG_OBJ(1), &a, &b));
}
static void dynGetPolygon(ProbeCall* call) {
  uint8_t type = 0, closed = 0;
  TCADVec3 points[64];
  /* Two passes and the limit of 64 as in getPolygon: the first asks for the number, type and
     closed flag, the second fills the array if the points fit. */
  const int count = DynObjectGetPolygon(ARG_MODEL(0), ARG_OBJ(1), &type, NULL, &closed);
  probeResultInteger(call, count);
  probeOutputInteger(call, type);
  probeOutputInteger(call, closed);
  if (count > 0 && count <= 64) {
    DynObjectGetPolygon(ARG_MODEL(0), ARG_OBJ(1), &type, points, &closed);
    printPoints(call, points, count);
  }
}
static void dynSetPolygon(ProbeCall* call) {
  TCADVec3 points[PROBE_MAX_POINTS];
  const int count = pointsFrom(call, 4, points);
  /* Same word layout as setPolygon: type, closing argument, then the points from word 4. */
  result(call, DynObjectSetPolygon(ARG_MODEL(0), ARG_OBJ(1), (uint8_t)ARG_INT(2), points, count, ARG_INT(3)));
}
static void dynGetArc(ProbeCall* call) {
  TCADVec3 c = {0, 0, 0}, n = {0, 0, 0}, s = {0, 0, 0};
  double sweep = 0;
  result(call, DynObjectGetArc(ARG_MODEL(0), ARG_OBJ(1), &c, &n, &s, &sweep));
  probeOutputVec3(call, &c);
  probeOutputVec3(call, &n);
  probeOutputVec3(call, &s);
  probeOutputReal(call, sweep);
}
static void dynSetArc(ProbeCall* call) {
  const TCADVec3 c = point(call, 2), n = point(call, 3), s = point(call, 4);
  result(call, DynObjectSetArc(ARG_MODEL(0), ARG_OBJ(1), &c, &n, &s, ARG_REAL(5)));
}
static void dynGetSymbol(ProbeCall* call) {
  TCADVec3 p = {0, 0, 0}, s = {0, 0, 0}, d = {0, 0, 0};
  TObjectHandle symbol = NULL;
  /* Also yields the handle of the symbol used, printed last. dynSetSymbol does not take it back;
     dynSetSybID is the call that is given a symbol handle. */
  result(call, DynObjectGetSymbol(ARG_MODEL(0), ARG_OBJ(1), &p, &s, &d, &symbol));
  probeOutputVec3(call, &p);
  probeOutputVec3(call, &s);
  probeOutputVec3(call, &d);
  probeOutputHandle(call, symbol);
}
static void dynSetSymbol(ProbeCall* call) {
  const TCADVec3 p = point(call, 2), s = point(call, 3), d = point(call, 4);
  result(call, DynObjectSetSymbol(ARG_MODEL(0), ARG_OBJ(1), &p, &s, &d));
}
static void dynSetSybID(ProbeCall* call) { result(call, DynObjectSetSybID(ARG_MODEL(0), ARG_OBJ(1), ARG_OBJ(2))); }
static void dynSetTextText(ProbeCall* call) {
  result(call, DynObjectSetTextText(ARG_MODEL(0), ARG_OBJ(1), probeText(call, 2)));
}
static void dynSetTextPos(ProbeCall* call) {
  const TCADVec3 p = point(call, 2), q = point(call, 3), n = point(call, 4), a = point(call, 5);
  result(call, DynObjectSetTextPos(ARG_MODEL(0), ARG_OBJ(1), &p, &q, &n, &a));
}
static void dynGetRatPoint(ProbeCall* call) {
  TCADVec3 p = {0, 0, 0};
  result(call, DynObjectGetRatPoint(ARG_MODEL(0), ARG_OBJ(1), ARG_REAL(2), &p));
  probeOutputVec3(call, &p);
}
/* The kind is passed on as the number the export returns, since result() would merge all nonzero
   kinds into 1. */
static void dynGetKind(ProbeCall* call) { probeResultInteger(call, DynObjectGetKind(ARG_MODEL(0), ARG_OBJ(1))); }
static void dynGetParams(ProbeCall* call) {
  TObjectParams params;
  memset(&params, 0, sizeof params);
  result(call, DynObjectGetParams(ARG_MODEL(0), ARG_OBJ(1), &params));
  printParams(call, &params);
}
static void dynSetParams(ProbeCall* call) {
  TObjectParams params;
  memset(&params, 0, sizeof params);
  /* Reads first to keep the other parameters, like setParams, but only the colour is replaced: the
     line width and its by-layer flag go back as read. */
  DynObjectGetParams(ARG_MODEL(0), ARG_OBJ(1), &params);
  params.Color = ARG_INT(2);
  params.ColorByLayer = false;
  result(call, DynObjectSetParams(ARG_MODEL(0), ARG_OBJ(1), &params));
}
/* Sets no result, nor does tagAll. The tag is word 2 here and word 1 in tagAll, which names no
   element. */
static void tag(ProbeCall* call) { DPLTag(ARG_MODEL(0), ARG_OBJ(1), (uint8_t)ARG_INT(2)); }
static void tagAll(ProbeCall* call) { DPLTagAll(ARG_MODEL(0), (uint8_t)ARG_INT(1)); }

/* --- Symbols --- */

static void stoSymbol(ProbeCall* call) {
  const TCADVec3 p = point(call, 2), s = point(call, 3), r = point(call, 4);
  /* The symbol is word 1 and the three vectors are passed as nine coordinates. The result is the
     handle of the placed element, which getSymbol and setSymbol take as word 1. */
  probeResultHandle(call, ObjectStoSymbol(ARG_MODEL(0), ARG_OBJ(1), p.x, p.y, p.z, s.x, s.y, s.z, r.x, r.y, r.z, NULL));
}
static void stoSymbolZ0(ProbeCall* call) {
  /* Takes five plain numbers as words 2 to 6 instead of the "x,y,z" words of stoSymbol; a point
     word does not fit here. */
  probeResultHandle(call, ObjectStoSymbolZ0(ARG_MODEL(0), ARG_OBJ(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                            ARG_REAL(5), ARG_REAL(6), NULL));
}
static void getSymbol(ProbeCall* call) {
  TCADVec3 p = {0, 0, 0}, s = {0, 0, 0}, r = {0, 0, 0};
  TObjectHandle symbol = NULL;
  /* The three vectors are what setSymbol writes; the symbol handle printed behind them is changed
     separately through setSybID. */
  result(call, ObjectGetSymbol(ARG_MODEL(0), ARG_OBJ(1), &p, &s, &r, &symbol));
  probeOutputVec3(call, &p);
  probeOutputVec3(call, &s);
  probeOutputVec3(call, &r);
  probeOutputHandle(call, symbol);
}
static void setSymbol(ProbeCall* call) {
  const TCADVec3 p = point(call, 2), s = point(call, 3), r = point(call, 4);
  result(call, ObjectSetSymbol(ARG_MODEL(0), ARG_OBJ(1), &p, &s, &r));
}
static void setSybID(ProbeCall* call) { result(call, ObjectSetSybID(ARG_MODEL(0), ARG_OBJ(1), ARG_OBJ(2))); }
static void selectSybDefList(ProbeCall* call) { result(call, SybSelectSybDefList(ARG_MODEL(0))); }
static void sybGetName(ProbeCall* call) { PROBE_SIZED_TEXT2(call, SybGetName, ARG_MODEL(0), ARG_OBJ(1)); }
static void sybGetKategorie(ProbeCall* call) { PROBE_SIZED_TEXT2(call, SybGetKategorie, ARG_MODEL(0), ARG_OBJ(1)); }
static void sybGetSymbolByName(ProbeCall* call) {
  /* Starts at 7, which is neither 0 nor 1, so the output shows whether the export wrote a flag at
     all. The number is printed behind the handle that was found. */
  int cleared = 7;
  probeResultHandle(call, SybGetSymbolByName(ARG_MODEL(0), probeText(call, 1), probeText(call, 2), &cleared));
  probeOutputInteger(call, cleared);
}
static void sybImportFile(ProbeCall* call) {
  result(call, SybImportFile(ARG_MODEL(0), probeText(call, 1), ARG_INT(2) != 0));
}
static void sybImportLibOpt(ProbeCall* call) {
  /* The argument between the name and the flag is fixed at NULL, so word 2 is the flag, as in
     sybImportFile. Any nonzero number counts as true. */
  result(call, SybImportLibOpt(ARG_MODEL(0), probeText(call, 1), NULL, ARG_INT(2) != 0));
}
static void sybDrawPreview(ProbeCall* call) { result(call, SybDrawPreview(ARG_MODEL(0), ARG_OBJ(1))); }
static void expandSymbolEx(ProbeCall* call) {
  probeResultHandle(call, ObjectExpandSymbolEx(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2) != 0, ARG_INT(3) != 0));
}
static void expandSymbolEx2(ProbeCall* call) {
  /* The offset is word 5, between the flags in words 4 and 6, as in the export's own parameter
     order. It is read by point(), so a word of "0" is enough for no offset. */
  const TCADVec3 offset = point(call, 5);
  probeResultHandle(call, ObjectExpandSymbolEx2(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2) != 0, ARG_INT(3) != 0,
                                                ARG_INT(4) != 0, &offset, ARG_INT(6) != 0));
}
static void sybGetSymbolDefCount(ProbeCall* call) { probeResultInteger(call, SybGetSymbolDefCount(ARG_MODEL(0))); }
/* Word 1 is an index, not a handle. The result is the handle of that definition, which sybGetName
   and sybGetKategorie take as their word 1. */
static void sybGetSymbolDef(ProbeCall* call) { probeResultHandle(call, SybGetSymbolDef(ARG_MODEL(0), ARG_INT(1))); }
static void sybCreateSymbolDirectly(ProbeCall* call) {
  TObjectHandle handles[PROBE_MAX_ARGUMENTS];
  const TCADVec3 base = point(call, 3);
  int count = 0;
  /* Words 1 and 2 are texts and word 3 is the base point, so the elements that make up the symbol
     start at word 4. The new symbol's handle is the result. */
  for (int i = 4; i < call->count; ++i) handles[count++] = probeHandle(call, i);
  probeResultHandle(call, SybCreateSymbolDirectly(ARG_MODEL(0), probeText(call, 1), probeText(call, 2), handles, count,
                                                  base.x, base.y, base.z));
}

/* The functions above are static, so this table is the only way to reach them from other files: a
   binding without a row cannot be called. The pair of nulls ends the table and has to stay last. */
const ProbeBinding probeElementBindings[] = {
    {"ObjectGetPoint", getPoint},
    {"ObjectSetPoint", setPoint},
    {"ObjectGetLine", getLine},
    {"ObjectSetLine", setLine},
    {"ObjectGetArc", getArc},
    {"ObjectSetArc", setArc},
    {"ObjectGetEllipse", getEllipse},
    {"ObjectSetEllipse", setEllipse},
    {"ObjectGetRay", getRay},
    {"ObjectSetRay", setRay},
    {"ObjectGetStraight", getStraight},
    {"ObjectSetStraight", setStraight},
    {"ObjectGetRatPoint", getRatPoint},
    {"ObjectGetRatio", getRatio},
    {"ObjectGetLength", getLength},
    {"ObjectGetAreaValue", getAreaValue},
    {"ObjectGetClothoid", getClothoid},
    {"ObjectGetPolygon", getPolygon},
    {"ObjectSetPolygon", setPolygon},
    {"ObjectSetPolygonWidth", setPolygonWidth},
    {"ObjectGetFillPolygon", getFillPolygon},
    {"ObjectSetFillPolygon", setFillPolygon},
    {"ObjectGetAreaLoopCount", getAreaLoopCount},
    {"ObjectGetAreaLoop", getAreaLoop},
    {"ObjectAddAreaLoop", addAreaLoop},
    {"ObjectSetAreaLoop", setAreaLoop},
    {"ObjectGetAreaFillMode", getAreaFillMode},
    {"ObjectSetAreaFillMode", setAreaFillMode},
    {"ObjectGetAreaHatchStyle", getAreaHatchStyle},
    {"ObjectSetAreaHatchStyle", setAreaHatchStyle},
    {"ObjectGetAreaProjection", getAreaProjection},
    {"ObjectSetAreaProjection", setAreaProjection},
    {"ObjectGetAreaProperties", getAreaProperties},
    {"ObjectGetAreaPoints", getAreaPoints},
    {"ObjectGetTextText", getTextText},
    {"ObjectSetTextText", setTextText},
    {"ObjectGetTextTextStyle", getTextTextStyle},
    {"ObjectSetTextTextStyle", setTextTextStyle},
    {"ObjectGetTextPara", getTextPara},
    {"ObjectSetTextPara", setTextPara},
    {"ObjectGetTextPos", getTextPos},
    {"ObjectSetTextPos", setTextPos},
    {"ObjectGetTextRect", getTextRect},
    {"ObjectGetTextBannerPos", getTextBannerPos},
    {"ObjectSetTextBannerPos", setTextBannerPos},
    {"ObjectGetTextBannerLine", getTextBannerLine},
    {"ObjectGetImage", getImage},
    {"ObjectGetImageParams", getImageParams},
    {"ObjectSetImageParams", setImageParams},
    {"ObjectGetImageInfo", getImageInfo},
    {"ObjectGetImageGeoRef", getImageGeoRef},
    {"ObjectSetImageGeoRef", setImageGeoRef},
    {"ObjectGetImagePalette", getImagePalette},
    {"ObjectDrawImage", drawImage},
    {"ObjectGetImageComment", getImageComment},
    {"ObjectGetImageSource", getImageSource},
    {"ObjectGetParams", getParams},
    {"ObjectSetParams", setParams},
    {"ObjectGetTransparency", getTransparency},
    {"ObjectSetTransparency", setTransparency},
    {"ObjectGetElemKind", getElemKind},
    {"ObjectSetElemKind", setElemKind},
    {"ObjectInitDynamic", initDynamic},
    {"ObjectIsDynamic", isDynamic},
    {"ObjectExitDynamic", exitDynamic},
    {"ObjectExitDynamicObj", exitDynamicObj},
    {"DynObjectDelete", dynDelete},
    {"DynObjectStoLine", dynStoLine},
    {"DynObjectStoPolygon", dynStoPolygon},
    {"DynObjectStoArc", dynStoArc},
    {"DynObjectStoSymbol", dynStoSymbol},
    {"DynObjectStoText", dynStoText},
    {"DynObjectGetLine", dynGetLine},
    {"DynObjectSetLine", dynSetLine},
    {"DynObjectGetPolygon", dynGetPolygon},
    {"DynObjectSetPolygon", dynSetPolygon},
    {"DynObjectGetArc", dynGetArc},
    {"DynObjectSetArc", dynSetArc},
    {"DynObjectGetSymbol", dynGetSymbol},
    {"DynObjectSetSymbol", dynSetSymbol},
    {"DynObjectSetSybID", dynSetSybID},
    {"DynObjectSetTextText", dynSetTextText},
    {"DynObjectSetTextPos", dynSetTextPos},
    {"DynObjectGetRatPoint", dynGetRatPoint},
    {"DynObjectGetKind", dynGetKind},
    {"DynObjectGetParams", dynGetParams},
    {"DynObjectSetParams", dynSetParams},
    {"DPLTag", tag},
    {"DPLTagAll", tagAll},
    {"ObjectStoSymbol", stoSymbol},
    {"ObjectStoSymbolZ0", stoSymbolZ0},
    {"ObjectGetSymbol", getSymbol},
    {"ObjectSetSymbol", setSymbol},
    {"ObjectSetSybID", setSybID},
    {"SybSelectSybDefList", selectSybDefList},
    {"SybGetName", sybGetName},
    {"SybGetKategorie", sybGetKategorie},
    {"SybGetSymbolByName", sybGetSymbolByName},
    {"SybImportFile", sybImportFile},
    {"SybImportLibOpt", sybImportLibOpt},
    {"SybDrawPreview", sybDrawPreview},
    {"ObjectExpandSymbolEx", expandSymbolEx},
    {"ObjectExpandSymbolEx2", expandSymbolEx2},
    {"SybGetSymbolDefCount", sybGetSymbolDefCount},
    {"SybGetSymbolDef", sybGetSymbolDef},
    {"SybCreateSymbolDirectly", sybCreateSymbolDirectly},
    {NULL, NULL},
};
