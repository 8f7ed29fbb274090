/* The command-line module's bindings of the element read and change exports, the dynamic
 * objects, tags and symbols. A point or vector is one word "x,y,z"; element
 * parameters are the drawing's current ones; outputs are printed behind the
 * result, points as (x,y,z). */
#include <stdio.h>
#include <string.h>

#include "cmdmodule/CmdBindings.h"

/* These four macros expand to code that uses a variable named call, so each function below that
   uses them must name its CmdCall parameter that way. */
#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))
#define ARG_OBJ(i) cmdHandle(call, i)
#define ARG_REAL(i) cmdReal(call, i)
#define ARG_INT(i) ((int)cmdInteger(call, i))

/* Reads one word into a vector. Scanning stops at the first part that does not fit and the
   remaining coordinates stay 0: "5,2" gives (5,2,0), "1,,3" gives (1,0,0), and a missing word
   gives (0,0,0). No error is reported, so the caller cannot tell a bad word from a real zero. */
static TCADVec3 point(const CmdCall* call, int i) {
  TCADVec3 v = {0, 0, 0};
  const char* text = cmdText(call, i);
  if (text) sscanf(text, "%lf,%lf,%lf", &v.x, &v.y, &v.z);
  return v;
}

/* The words "x,y,z" from argument i on; their number. */
enum { CMD_MAX_POINTS = CMD_MAX_ARGUMENTS };
/* Takes all remaining words, so the points have to come last in a command. With i = 4 and seven
   arguments it fills three points. An unreadable word still counts, as (0,0,0), which keeps the
   number of points equal to the number of words. The caller's array must hold CMD_MAX_POINTS
   entries. */
static int pointsFrom(const CmdCall* call, int i, TCADVec3* points) {
  int count = 0;
  for (; i < call->count && count < CMD_MAX_POINTS; ++i) points[count++] = point(call, i);
  return count;
}

/* The bool parameter turns a non-zero answer into 1. Calls that answer a count or a handle
   therefore go to cmdResultInteger or cmdResultHandle directly. */
static void result(CmdCall* call, bool value) { cmdResultInteger(call, value); }

/* --- Points, lines, arcs, ellipses, rays --- */

static void getPoint(CmdCall* call) {
  /* Preset to zero because the output is printed even when the call fails: if nothing was written,
     (0,0,0) follows the result 0. The other readers below preset their outputs for the same
     reason, so the result has to be looked at before the values. */
  TCADVec3 p = {0, 0, 0};
  result(call, ObjectGetPoint(ARG_MODEL(0), ARG_OBJ(1), &p));
  cmdOutputVec3(call, &p);
}
static void setPoint(CmdCall* call) {
  const TCADVec3 p = point(call, 2);
  result(call, ObjectSetPoint(ARG_MODEL(0), ARG_OBJ(1), &p));
}
static void getLine(CmdCall* call) {
  TCADVec3 a = {0, 0, 0}, b = {0, 0, 0};
  result(call, ObjectGetLine(ARG_MODEL(0), ARG_OBJ(1), &a, &b));
  cmdOutputVec3(call, &a);
  cmdOutputVec3(call, &b);
}
/* The two end points are separate words, arguments 2 and 3, in the order in which getLine prints
   them. */
static void setLine(CmdCall* call) {
  const TCADVec3 a = point(call, 2), b = point(call, 3);
  result(call, ObjectSetLine(ARG_MODEL(0), ARG_OBJ(1), &a, &b));
}
/* Prints three vectors and then the sweep, the same order in which setArc takes its arguments 2 to
   5, so values read here can be typed back there. */
static void getArc(CmdCall* call) {
  TCADVec3 c = {0, 0, 0}, n = {0, 0, 0}, s = {0, 0, 0};
  double sweep = 0;
  result(call, ObjectGetArc(ARG_MODEL(0), ARG_OBJ(1), &c, &n, &s, &sweep));
  cmdOutputVec3(call, &c);
  cmdOutputVec3(call, &n);
  cmdOutputVec3(call, &s);
  cmdOutputReal(call, sweep);
}
/* Three vector words come first and the sweep is a plain number behind them, as argument 5. */
static void setArc(CmdCall* call) {
  const TCADVec3 c = point(call, 2), n = point(call, 3), s = point(call, 4);
  result(call, ObjectSetArc(ARG_MODEL(0), ARG_OBJ(1), &c, &n, &s, ARG_REAL(5)));
}
/* The six outputs follow the order of setEllipse's arguments 2 to 7: three vectors, then minor,
   start and sweep. */
static void getEllipse(CmdCall* call) {
  TCADVec3 c = {0, 0, 0}, n = {0, 0, 0}, a = {0, 0, 0};
  double minor = 0, start = 0, sweep = 0;
  result(call, ObjectGetEllipse(ARG_MODEL(0), ARG_OBJ(1), &c, &n, &a, &minor, &start, &sweep));
  cmdOutputVec3(call, &c);
  cmdOutputVec3(call, &n);
  cmdOutputVec3(call, &a);
  cmdOutputReal(call, minor);
  cmdOutputReal(call, start);
  cmdOutputReal(call, sweep);
}
/* Arguments 2 to 4 are vector words, 5 to 7 plain numbers; putting a plain number in a vector's
   place would set only its x and leave y and z at 0. */
static void setEllipse(CmdCall* call) {
  const TCADVec3 c = point(call, 2), n = point(call, 3), a = point(call, 4);
  result(call, ObjectSetEllipse(ARG_MODEL(0), ARG_OBJ(1), &c, &n, &a, ARG_REAL(5), ARG_REAL(6), ARG_REAL(7)));
}
static void getRay(CmdCall* call) {
  TCADVec3 b = {0, 0, 0}, d = {0, 0, 0};
  result(call, ObjectGetRay(ARG_MODEL(0), ARG_OBJ(1), &b, &d));
  cmdOutputVec3(call, &b);
  cmdOutputVec3(call, &d);
}
static void setRay(CmdCall* call) {
  const TCADVec3 b = point(call, 2), d = point(call, 3);
  result(call, ObjectSetRay(ARG_MODEL(0), ARG_OBJ(1), &b, &d));
}
static void getStraight(CmdCall* call) {
  TCADVec3 b = {0, 0, 0}, d = {0, 0, 0};
  result(call, ObjectGetStraight(ARG_MODEL(0), ARG_OBJ(1), &b, &d));
  cmdOutputVec3(call, &b);
  cmdOutputVec3(call, &d);
}
static void setStraight(CmdCall* call) {
  const TCADVec3 b = point(call, 2), d = point(call, 3);
  result(call, ObjectSetStraight(ARG_MODEL(0), ARG_OBJ(1), &b, &d));
}
/* Takes a number and gives a point; getRatio goes the other way, from a point to a number. */
static void getRatPoint(CmdCall* call) {
  TCADVec3 p = {0, 0, 0};
  result(call, ObjectGetRatPoint(ARG_MODEL(0), ARG_OBJ(1), ARG_REAL(2), &p));
  cmdOutputVec3(call, &p);
}
static void getRatio(CmdCall* call) {
  const TCADVec3 p = point(call, 2);
  /* Preset to -1 and not 0, so that an unwritten output is not mistaken for a ratio of 0. */
  double ratio = -1;
  result(call, ObjectGetRatio(ARG_MODEL(0), ARG_OBJ(1), &p, &ratio));
  cmdOutputReal(call, ratio);
}
/* The measures print %g, so that a length reads as the number it is. */
static void getLength(CmdCall* call) {
  /* As in getRatio, -1 marks an output that was not written, since 0 could be read as a measured
     length. */
  double value = -1;
  char text[64];
  result(call, ObjectGetLength(ARG_MODEL(0), ARG_OBJ(1), &value));
  /* %g gives at most six significant digits, so 12.5 prints as 12.5 but 1234567.8 as 1.23457e+06.
     The text is for reading and comparing, not for carrying the full precision; 64 characters are
     ample for it. */
  snprintf(text, sizeof text, "%g", value);
  cmdOutputText(call, text);
}
static void getAreaValue(CmdCall* call) {
  /* Same marker as in getLength: -1 is printed when the call wrote no area. */
  double value = -1;
  char text[64];
  result(call, ObjectGetAreaValue(ARG_MODEL(0), ARG_OBJ(1), &value));
  snprintf(text, sizeof text, "%g", value);
  cmdOutputText(call, text);
}
static void getClothoid(CmdCall* call) { result(call, ObjectGetClothoid(ARG_MODEL(0), ARG_OBJ(1))); }

/* --- Polylines and fill polygons --- */

static void printPoints(CmdCall* call, const TCADVec3* points, int count) {
  for (int i = 0; i < count; ++i) cmdOutputVec3(call, &points[i]);
}
static void getPolygon(CmdCall* call) {
  uint8_t type = 0, closed = 0;
  /* The first of two calls: with NULL for the points it gives the number, the type and the closed
     flag, which are needed before the points can be fetched into a buffer of fixed size. */
  const int count = ObjectGetPolygon(ARG_MODEL(0), ARG_OBJ(1), &type, NULL, &closed);
  TCADVec3 points[64];
  /* The number is reported as it came, before the size test, so a polygon too large for the buffer
     still shows its true number of points. */
  cmdResultInteger(call, count);
  cmdOutputInteger(call, type);
  cmdOutputInteger(call, closed);
  /* Keeps the second call from writing past the 64 entries. A polygon of 100 points prints 100,
     its type and its closed flag, but no points; a count of zero or below also ends here. */
  if (count > 0 && count <= 64) {
    ObjectGetPolygon(ARG_MODEL(0), ARG_OBJ(1), &type, points, &closed);
    printPoints(call, points, count);
  }
}
static void setPolygon(CmdCall* call) {
  TCADVec3 points[CMD_MAX_POINTS];
  /* The points start at argument 4, behind the type in 2 and the number in 3 that is passed on
     last. */
  const int count = pointsFrom(call, 4, points);
  result(call, ObjectSetPolygon(ARG_MODEL(0), ARG_OBJ(1), (uint8_t)ARG_INT(2), points, count, ARG_INT(3)));
}
static void setPolygonWidth(CmdCall* call) {
  result(call, ObjectSetPolygonWidth(ARG_MODEL(0), ARG_OBJ(1), ARG_REAL(2)));
}
static void getFillPolygon(CmdCall* call) {
  uint8_t fill = 0;
  /* The same two steps as in getPolygon: ask for the number with NULL, then fetch the points only
     if they fit into the 64 entries. */
  const int count = ObjectGetFillPolygon(ARG_MODEL(0), ARG_OBJ(1), NULL, &fill);
  TCADVec3 points[64];
  cmdResultInteger(call, count);
  cmdOutputInteger(call, fill);
  if (count > 0 && count <= 64) {
    ObjectGetFillPolygon(ARG_MODEL(0), ARG_OBJ(1), points, &fill);
    printPoints(call, points, count);
  }
}
static void setFillPolygon(CmdCall* call) {
  TCADVec3 points[CMD_MAX_POINTS];
  /* A fill polygon takes no type or closed word, so its points already start at argument 2. The
     last parameter of the call is fixed at 0 and cannot be chosen from the command line. */
  const int count = pointsFrom(call, 2, points);
  result(call, ObjectSetFillPolygon(ARG_MODEL(0), ARG_OBJ(1), points, count, 0));
}

/* --- Areas --- */

static void getAreaLoopCount(CmdCall* call) {
  cmdResultInteger(call, ObjectGetAreaLoopCount(ARG_MODEL(0), ARG_OBJ(1)));
}
static void getAreaLoop(CmdCall* call) {
  TObjectHandle handles[64];
  /* Asks for the number of handles in the loop first; argument 2 selects the loop and must be the
     same in both calls, or the number would not match the handles fetched. */
  const int count = ObjectGetAreaLoop(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2), NULL);
  cmdResultInteger(call, count);
  /* A loop of more than 64 elements reports its number without the handles. */
  if (count > 0 && count <= 64) {
    ObjectGetAreaLoop(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2), handles);
    for (int i = 0; i < count; ++i) cmdOutputHandle(call, handles[i]);
  }
}
static void addAreaLoop(CmdCall* call) {
  TObjectHandle handles[CMD_MAX_ARGUMENTS];
  int count = 0;
  /* The words from argument 2 on are the loop's elements, kept in the order given. */
  for (int i = 2; i < call->count; ++i) handles[count++] = cmdHandle(call, i);
  /* Passed on as an integer, not through result(), which would reduce a larger answer to 1. */
  cmdResultInteger(call, ObjectAddAreaLoop(ARG_MODEL(0), ARG_OBJ(1), handles, count));
}
static void setAreaLoop(CmdCall* call) {
  TObjectHandle handles[CMD_MAX_ARGUMENTS];
  int count = 0;
  /* Starts one word later than addAreaLoop, because argument 2 names the loop to be replaced. */
  for (int i = 3; i < call->count; ++i) handles[count++] = cmdHandle(call, i);
  result(call, ObjectSetAreaLoop(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2), handles, count));
}
static void getAreaFillMode(CmdCall* call) {
  uint8_t mode = 0;
  result(call, ObjectGetAreaFillMode(ARG_MODEL(0), ARG_OBJ(1), &mode));
  cmdOutputInteger(call, mode);
}
static void setAreaFillMode(CmdCall* call) {
  /* The cast keeps the low eight bits, so a mode outside 0 to 255 changes: 257 arrives as 1. */
  result(call, ObjectSetAreaFillMode(ARG_MODEL(0), ARG_OBJ(1), (uint8_t)ARG_INT(2)));
}
static void getAreaHatchStyle(CmdCall* call) {
  /* An index of -1 in the output shows that none was written, while 0 could be a real index. */
  int index = -1;
  TCADVec3 o = {0, 0, 0}, d = {0, 0, 0}, n = {0, 0, 0};
  result(call, ObjectGetAreaHatchStyle(ARG_MODEL(0), ARG_OBJ(1), &index, &o, &d, &n));
  cmdOutputInteger(call, index);
  cmdOutputVec3(call, &o);
  cmdOutputVec3(call, &d);
  cmdOutputVec3(call, &n);
}
/* Takes the index and the three vectors in the order in which getAreaHatchStyle prints them. */
static void setAreaHatchStyle(CmdCall* call) {
  const TCADVec3 o = point(call, 3), d = point(call, 4), n = point(call, 5);
  result(call, ObjectSetAreaHatchStyle(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2), &o, &d, &n));
}
static void getAreaProjection(CmdCall* call) {
  uint8_t mode = 0;
  /* The nines tell an unwritten vector from one the call set to zero: (9,9,9) in the output means
     that the call did not touch it. */
  TCADVec3 o = {9, 9, 9}, n = {9, 9, 9};
  result(call, ObjectGetAreaProjection(ARG_MODEL(0), ARG_OBJ(1), &mode, &o, &n));
  cmdOutputInteger(call, mode);
  cmdOutputVec3(call, &o);
  cmdOutputVec3(call, &n);
}
/* The mode is cut to eight bits as in setAreaFillMode; a vector word left out becomes (0,0,0). */
static void setAreaProjection(CmdCall* call) {
  const TCADVec3 o = point(call, 3), n = point(call, 4);
  result(call, ObjectSetAreaProjection(ARG_MODEL(0), ARG_OBJ(1), (uint8_t)ARG_INT(2), &o, &n));
}
static void getAreaProperties(CmdCall* call) {
  double area = 0, perimeter = 0;
  TCADVec3 c = {0, 0, 0};
  result(call, ObjectGetAreaProperties(ARG_MODEL(0), ARG_OBJ(1), &area, &perimeter, &c));
  cmdOutputReal(call, area);
  cmdOutputReal(call, perimeter);
  cmdOutputVec3(call, &c);
}
static void getAreaPoints(CmdCall* call) {
  /* Holds 256 points, four times as many as the polygon buffers above; the test before the second
     call has to match this size. */
  TCADVec3 points[256];
  const int count = ObjectGetAreaPoints(ARG_MODEL(0), ARG_OBJ(1), NULL);
  cmdResultInteger(call, count);
  if (count > 0 && count <= 256) {
    ObjectGetAreaPoints(ARG_MODEL(0), ARG_OBJ(1), points);
    printPoints(call, points, count);
  }
}

/* --- Texts --- */

static void getTextText(CmdCall* call) { CMD_SIZED_TEXT2(call, ObjectGetTextText, ARG_MODEL(0), ARG_OBJ(1)); }
static void setTextText(CmdCall* call) {
  result(call, ObjectSetTextText(ARG_MODEL(0), ARG_OBJ(1), cmdText(call, 2)));
}
static void getTextTextStyle(CmdCall* call) {
  /* The handle value 1 is only a marker, printed and never followed. It lets the output show
     whether the call wrote a style, even when the style written is NULL. */
  TObjectHandle style = (TObjectHandle)1;
  result(call, ObjectGetTextTextStyle(ARG_MODEL(0), ARG_OBJ(1), &style));
  cmdOutputHandle(call, style);
}
static void setTextTextStyle(CmdCall* call) {
  result(call, ObjectSetTextTextStyle(ARG_MODEL(0), ARG_OBJ(1), ARG_OBJ(2)));
}
static void getTextPara(CmdCall* call) {
  TTextParams params;
  /* Only the height is printed below; clearing the structure makes it 0 when the read fails
     without writing. */
  memset(&params, 0, sizeof params);
  result(call, ObjectGetTextPara(ARG_MODEL(0), ARG_OBJ(1), &params));
  cmdOutputReal(call, params.height);
}
static void setTextPara(CmdCall* call) {
  TTextParams params;
  /* Reads the present parameters first, so that the fields other than the height keep their
     values. If the read fails, params is cleared as a whole, because it would otherwise hold
     undefined bytes, and the write is still tried with only the height set. */
  if (!ObjectGetTextPara(ARG_MODEL(0), ARG_OBJ(1), &params)) memset(&params, 0, sizeof params);
  params.height = ARG_REAL(2);
  result(call, ObjectSetTextPara(ARG_MODEL(0), ARG_OBJ(1), &params));
}
/* Prints the four vectors in the order that setTextPos takes as arguments 2 to 5. */
static void getTextPos(CmdCall* call) {
  TCADVec3 p = {0, 0, 0}, q = {0, 0, 0}, n = {0, 0, 0}, a = {0, 0, 0};
  result(call, ObjectGetTextPos(ARG_MODEL(0), ARG_OBJ(1), &p, &q, &n, &a));
  cmdOutputVec3(call, &p);
  cmdOutputVec3(call, &q);
  cmdOutputVec3(call, &n);
  cmdOutputVec3(call, &a);
}
static void setTextPos(CmdCall* call) {
  const TCADVec3 p = point(call, 2), q = point(call, 3), n = point(call, 4), a = point(call, 5);
  result(call, ObjectSetTextPos(ARG_MODEL(0), ARG_OBJ(1), &p, &q, &n, &a));
}
static void getTextRect(CmdCall* call) {
  TCADVec3 c = {0, 0, 0}, u = {0, 0, 0}, v = {0, 0, 0};
  result(call, ObjectGetTextRect(ARG_MODEL(0), ARG_OBJ(1), &c, &u, &v));
  cmdOutputVec3(call, &c);
  cmdOutputVec3(call, &u);
  cmdOutputVec3(call, &v);
}
static void getTextBannerPos(CmdCall* call) {
  TCADVec3 p = {0, 0, 0};
  uint8_t shown = 0;
  result(call, ObjectGetTextBannerPos(ARG_MODEL(0), ARG_OBJ(1), &p, &shown));
  cmdOutputVec3(call, &p);
  cmdOutputInteger(call, shown);
}
/* The point is argument 2; argument 3 goes on as a plain number, not reduced to 0 or 1. */
static void setTextBannerPos(CmdCall* call) {
  const TCADVec3 p = point(call, 2);
  result(call, ObjectSetTextBannerPos(ARG_MODEL(0), ARG_OBJ(1), &p, ARG_INT(3)));
}
static void getTextBannerLine(CmdCall* call) {
  TCADVec3 a = {0, 0, 0}, b = {0, 0, 0}, c = {0, 0, 0};
  result(call, ObjectGetTextBannerLine(ARG_MODEL(0), ARG_OBJ(1), &a, &b, &c));
  cmdOutputVec3(call, &a);
  cmdOutputVec3(call, &b);
  cmdOutputVec3(call, &c);
}

/* --- Raster images --- */

static void getImage(CmdCall* call) {
  /* The initialiser clears all ten values, not just the first, since C sets the elements not named
     to zero. */
  double v[10] = {0};
  result(call, ObjectGetImage(ARG_MODEL(0), ARG_OBJ(1), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8],
                              &v[9]));
  for (int i = 0; i < 10; ++i) cmdOutputReal(call, v[i]);
}
static void getImageParams(CmdCall* call) {
  uint8_t transparent = 0, frame = 0;
  TColor background = 0, color = 0;
  /* The outputs keep the order of these parameters: transparent, background, frame, color. */
  result(call, ObjectGetImageParams(ARG_MODEL(0), ARG_OBJ(1), &transparent, &background, &frame, &color));
  cmdOutputInteger(call, transparent);
  cmdOutputInteger(call, background);
  cmdOutputInteger(call, frame);
  cmdOutputInteger(call, color);
}
static void setImageParams(CmdCall* call) {
  /* Only the first and the last value come from the command; the two between are sent as 0. Unlike
     setParams, nothing is read beforehand, so no present value is carried over. The colour goes
     straight from cmdInteger to TColor, without the step through int that ARG_INT would add. */
  result(call, ObjectSetImageParams(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2), 0, 0, (TColor)cmdInteger(call, 3)));
}
static void getImageInfo(CmdCall* call) {
  int v[5] = {0};
  result(call, ObjectGetImageInfo(ARG_MODEL(0), ARG_OBJ(1), &v[0], &v[1], &v[2], &v[3], &v[4]));
  for (int i = 0; i < 5; ++i) cmdOutputInteger(call, v[i]);
}
static void getImageGeoRef(CmdCall* call) {
  double v[9];
  /* Filled by a loop because an initialiser of {-1} would set the first element only and leave the
     other eight at 0. A -1 in the output then marks a value not written. */
  for (int i = 0; i < 9; ++i) v[i] = -1;
  result(call,
         ObjectGetImageGeoRef(ARG_MODEL(0), ARG_OBJ(1), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]));
  for (int i = 0; i < 9; ++i) cmdOutputReal(call, v[i]);
}
static void setImageGeoRef(CmdCall* call) {
  /* Nine numbers arrive as three words of three and are taken apart again for the call;
     getImageGeoRef prints its nine values one by one instead. */
  const TCADVec3 o = point(call, 2), u = point(call, 3), v = point(call, 4);
  result(call, ObjectSetImageGeoRef(ARG_MODEL(0), ARG_OBJ(1), o.x, o.y, o.z, u.x, u.y, u.z, v.x, v.y, v.z));
}
static void getImagePalette(CmdCall* call) { result(call, ObjectGetImagePalette(ARG_MODEL(0), ARG_OBJ(1))); }
static void drawImage(CmdCall* call) { result(call, ObjectDrawImage(ARG_MODEL(0), ARG_OBJ(1))); }
static void getImageComment(CmdCall* call) {
  /* With NULL for the buffer only the returned number is reported, not the comment itself;
     getImageSource does the same. */
  cmdResultInteger(call, ObjectGetImageComment(ARG_MODEL(0), ARG_OBJ(1), NULL));
}
static void getImageSource(CmdCall* call) {
  cmdResultInteger(call, ObjectGetImageSource(ARG_MODEL(0), ARG_OBJ(1), NULL));
}

/* --- Common properties --- */

static void printParams(CmdCall* call, const TObjectParams* params) {
  /* Shared by getParams and dynGetParams, so ordinary and dynamic elements print alike. Two fields
     are shown; a change in the others does not appear in the output. */
  cmdOutputInteger(call, params->Color);
  cmdOutputReal(call, params->LineWidth);
}
static void getParams(CmdCall* call) {
  TObjectParams params;
  memset(&params, 0, sizeof params);
  result(call, ObjectGetParams(ARG_MODEL(0), ARG_OBJ(1), &params));
  printParams(call, &params);
}
/* The colour and line width changed, the rest as read. */
static void setParams(CmdCall* call) {
  TObjectParams params;
  /* The result of the read below is not looked at, so this clearing decides what the untouched
     fields hold when the read writes nothing. */
  memset(&params, 0, sizeof params);
  ObjectGetParams(ARG_MODEL(0), ARG_OBJ(1), &params);
  params.Color = ARG_INT(2);
  /* Cleared along with the colour, as the line width's flag is below: a flag still true from the
     read would contradict the value just given. */
  params.ColorByLayer = false;
  params.LineWidth = ARG_REAL(3);
  params.LineWidthByLayer = false;
  result(call, ObjectSetParams(ARG_MODEL(0), ARG_OBJ(1), &params));
}
static void getTransparency(CmdCall* call) { cmdResultReal(call, ObjectGetTransparency(ARG_MODEL(0), ARG_OBJ(1))); }
static void setTransparency(CmdCall* call) {
  result(call, ObjectSetTransparency(ARG_MODEL(0), ARG_OBJ(1), ARG_REAL(2)));
}
/* The kind comes back as a length-counted shortstring and not as a C string, hence the separate
   result call. */
static void getElemKind(CmdCall* call) { cmdResultShort(call, ObjectGetElemKind(ARG_MODEL(0), ARG_OBJ(1))); }
static void setElemKind(CmdCall* call) {
  shortstring kind;
  const char* text = cmdText(call, 2);
  memset(&kind, 0, sizeof kind);
  /* The length is a single byte, so longer text is cut: 300 characters give 255, where a plain
     cast would give 44. A missing word gives length 0, an empty kind. */
  kind.length = (unsigned char)(text ? (strlen(text) > 255 ? 255 : strlen(text)) : 0);
  /* Copies exactly length bytes without the terminating zero, since the length marks the end; the
     bytes behind it stay 0 from the memset. */
  if (text) memcpy(kind.text, text, kind.length);
  result(call, ObjectSetElemKind(ARG_MODEL(0), ARG_OBJ(1), kind));
}

/* --- Dynamic objects and tags --- */

static void initDynamic(CmdCall* call) { ObjectInitDynamic(ARG_MODEL(0), ARG_OBJ(1)); }
static void isDynamic(CmdCall* call) { result(call, ObjectIsDynamic(ARG_MODEL(0), ARG_OBJ(1))); }
/* Applies to the model as a whole, so the number is argument 1; exitDynamicObj names an element
   first and takes its number as argument 2. */
static void exitDynamic(CmdCall* call) { ObjectExitDynamic(ARG_MODEL(0), ARG_INT(1)); }
static void exitDynamicObj(CmdCall* call) { ObjectExitDynamicObj(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2)); }
static void dynDelete(CmdCall* call) {
  /* The call takes the handle's address and may change it, so a local copy is passed and printed
     afterwards to show what it was left as. */
  TObjectHandle handle = ARG_OBJ(1);
  result(call, DynObjectDelete(ARG_MODEL(0), &handle, ARG_INT(2)));
  cmdOutputHandle(call, handle);
}
static void dynStoLine(CmdCall* call) {
  /* A creating call has no element to name, so its values start at argument 1, one earlier than in
     dynSetLine. The handle of the new element is the result, to be passed to the dyn calls that
     read or change it. */
  const TCADVec3 a = point(call, 1), b = point(call, 2);
  cmdResultHandle(call, DynObjectStoLine(ARG_MODEL(0), a.x, a.y, a.z, b.x, b.y, b.z, NULL));
}
static void dynStoPolygon(CmdCall* call) {
  TCADVec3 points[CMD_MAX_POINTS];
  /* Type and closed number are arguments 1 and 2 here, so the points begin at 3, where setPolygon
     and dynSetPolygon begin at 4. */
  const int count = pointsFrom(call, 3, points);
  cmdResultHandle(call, DynObjectStoPolygon(ARG_MODEL(0), ARG_INT(1), points, count, ARG_INT(2), NULL));
}
/* The vectors are taken apart into nine coordinates because this call wants them singly, while
   dynSetArc passes whole vectors. */
static void dynStoArc(CmdCall* call) {
  const TCADVec3 c = point(call, 1), n = point(call, 2), s = point(call, 3);
  cmdResultHandle(call,
                    DynObjectStoArc(ARG_MODEL(0), c.x, c.y, c.z, n.x, n.y, n.z, s.x, s.y, s.z, ARG_REAL(4), NULL));
}
static void dynStoSymbol(CmdCall* call) {
  /* Argument 1 is the handle of the symbol to place, so the vectors start at 2. */
  const TCADVec3 p = point(call, 2), s = point(call, 3), d = point(call, 4);
  cmdResultHandle(call,
                    DynObjectStoSymbol(ARG_MODEL(0), ARG_OBJ(1), p.x, p.y, p.z, s.x, s.y, s.z, d.x, d.y, d.z, NULL));
}
static void dynStoText(CmdCall* call) {
  const TCADVec3 p = point(call, 2), q = point(call, 3), n = point(call, 4), a = point(call, 5);
  TTextParams params;
  memset(&params, 0, sizeof params);
  /* The height is fixed, as the command has no word for it; the other text parameters stay 0 from
     the memset. */
  params.height = 2.5;
  cmdResultHandle(call, DynObjectStoText(ARG_MODEL(0), cmdText(call, 1), p.x, p.y, p.z, q.x, q.y, q.z, n.x, n.y,
                                           n.z, a.x, a.y, a.z, &params, NULL));
}
static void dynGetLine(CmdCall* call) {
  TCADVec3 a = {0, 0, 0}, b = {0, 0, 0};
  result(call, DynObjectGetLine(ARG_MODEL(0), ARG_OBJ(1), &a, &b));
  cmdOutputVec3(call, &a);
  cmdOutputVec3(call, &b);
}
static void dynSetLine(CmdCall* call) {
  const TCADVec3 a = point(call, 2), b = point(call, 3);
  result(call, DynObjectSetLine(ARG_MODEL(0), ARG_OBJ(1), &a, &b));
}
static void dynGetPolygon(CmdCall* call) {
  uint8_t type = 0, closed = 0;
  TCADVec3 points[64];
  /* The same two calls as in getPolygon, first for the number and then for up to 64 points. */
  const int count = DynObjectGetPolygon(ARG_MODEL(0), ARG_OBJ(1), &type, NULL, &closed);
  cmdResultInteger(call, count);
  cmdOutputInteger(call, type);
  cmdOutputInteger(call, closed);
  if (count > 0 && count <= 64) {
    DynObjectGetPolygon(ARG_MODEL(0), ARG_OBJ(1), &type, points, &closed);
    printPoints(call, points, count);
  }
}
/* Takes its arguments in the same places as setPolygon, so a command can switch between an
   ordinary and a dynamic element by its name and handle alone. */
static void dynSetPolygon(CmdCall* call) {
  TCADVec3 points[CMD_MAX_POINTS];
  const int count = pointsFrom(call, 4, points);
  result(call, DynObjectSetPolygon(ARG_MODEL(0), ARG_OBJ(1), (uint8_t)ARG_INT(2), points, count, ARG_INT(3)));
}
static void dynGetArc(CmdCall* call) {
  TCADVec3 c = {0, 0, 0}, n = {0, 0, 0}, s = {0, 0, 0};
  double sweep = 0;
  result(call, DynObjectGetArc(ARG_MODEL(0), ARG_OBJ(1), &c, &n, &s, &sweep));
  cmdOutputVec3(call, &c);
  cmdOutputVec3(call, &n);
  cmdOutputVec3(call, &s);
  cmdOutputReal(call, sweep);
}
static void dynSetArc(CmdCall* call) {
  const TCADVec3 c = point(call, 2), n = point(call, 3), s = point(call, 4);
  result(call, DynObjectSetArc(ARG_MODEL(0), ARG_OBJ(1), &c, &n, &s, ARG_REAL(5)));
}
static void dynGetSymbol(CmdCall* call) {
  TCADVec3 p = {0, 0, 0}, s = {0, 0, 0}, d = {0, 0, 0};
  /* Stays NULL, and is printed so, when the call writes no symbol. */
  TObjectHandle symbol = NULL;
  result(call, DynObjectGetSymbol(ARG_MODEL(0), ARG_OBJ(1), &p, &s, &d, &symbol));
  cmdOutputVec3(call, &p);
  cmdOutputVec3(call, &s);
  cmdOutputVec3(call, &d);
  cmdOutputHandle(call, symbol);
}
/* Changes the three vectors only; which symbol the element shows is passed separately, through
   dynSetSybID. */
static void dynSetSymbol(CmdCall* call) {
  const TCADVec3 p = point(call, 2), s = point(call, 3), d = point(call, 4);
  result(call, DynObjectSetSymbol(ARG_MODEL(0), ARG_OBJ(1), &p, &s, &d));
}
static void dynSetSybID(CmdCall* call) { result(call, DynObjectSetSybID(ARG_MODEL(0), ARG_OBJ(1), ARG_OBJ(2))); }
static void dynSetTextText(CmdCall* call) {
  result(call, DynObjectSetTextText(ARG_MODEL(0), ARG_OBJ(1), cmdText(call, 2)));
}
static void dynSetTextPos(CmdCall* call) {
  const TCADVec3 p = point(call, 2), q = point(call, 3), n = point(call, 4), a = point(call, 5);
  result(call, DynObjectSetTextPos(ARG_MODEL(0), ARG_OBJ(1), &p, &q, &n, &a));
}
static void dynGetRatPoint(CmdCall* call) {
  TCADVec3 p = {0, 0, 0};
  result(call, DynObjectGetRatPoint(ARG_MODEL(0), ARG_OBJ(1), ARG_REAL(2), &p));
  cmdOutputVec3(call, &p);
}
static void dynGetKind(CmdCall* call) { cmdResultInteger(call, DynObjectGetKind(ARG_MODEL(0), ARG_OBJ(1))); }
static void dynGetParams(CmdCall* call) {
  TObjectParams params;
  memset(&params, 0, sizeof params);
  result(call, DynObjectGetParams(ARG_MODEL(0), ARG_OBJ(1), &params));
  printParams(call, &params);
}
/* Reads, changes and writes back like setParams, but sets the colour alone; the line width and its
   flag go back as read. */
static void dynSetParams(CmdCall* call) {
  TObjectParams params;
  memset(&params, 0, sizeof params);
  DynObjectGetParams(ARG_MODEL(0), ARG_OBJ(1), &params);
  params.Color = ARG_INT(2);
  params.ColorByLayer = false;
  result(call, DynObjectSetParams(ARG_MODEL(0), ARG_OBJ(1), &params));
}
/* Sets no result. The number is cut to eight bits by the cast, so 256 arrives as 0. */
static void tag(CmdCall* call) { DPLTag(ARG_MODEL(0), ARG_OBJ(1), (uint8_t)ARG_INT(2)); }
/* Has no element argument, so the number moves up to argument 1. */
static void tagAll(CmdCall* call) { DPLTagAll(ARG_MODEL(0), (uint8_t)ARG_INT(1)); }

/* --- Symbols --- */

static void stoSymbol(CmdCall* call) {
  const TCADVec3 p = point(call, 2), s = point(call, 3), r = point(call, 4);
  cmdResultHandle(call, ObjectStoSymbol(ARG_MODEL(0), ARG_OBJ(1), p.x, p.y, p.z, s.x, s.y, s.z, r.x, r.y, r.z, NULL));
}
/* Takes five plain numbers, arguments 2 to 6, where stoSymbol takes three vector words; a word
   "x,y,z" does not fit here. */
static void stoSymbolZ0(CmdCall* call) {
  cmdResultHandle(call, ObjectStoSymbolZ0(ARG_MODEL(0), ARG_OBJ(1), ARG_REAL(2), ARG_REAL(3), ARG_REAL(4),
                                            ARG_REAL(5), ARG_REAL(6), NULL));
}
static void getSymbol(CmdCall* call) {
  TCADVec3 p = {0, 0, 0}, s = {0, 0, 0}, r = {0, 0, 0};
  TObjectHandle symbol = NULL;
  result(call, ObjectGetSymbol(ARG_MODEL(0), ARG_OBJ(1), &p, &s, &r, &symbol));
  cmdOutputVec3(call, &p);
  cmdOutputVec3(call, &s);
  cmdOutputVec3(call, &r);
  cmdOutputHandle(call, symbol);
}
/* Takes the vectors in the order getSymbol prints them; the symbol's handle, printed last there,
   is changed through setSybID. */
static void setSymbol(CmdCall* call) {
  const TCADVec3 p = point(call, 2), s = point(call, 3), r = point(call, 4);
  result(call, ObjectSetSymbol(ARG_MODEL(0), ARG_OBJ(1), &p, &s, &r));
}
static void setSybID(CmdCall* call) { result(call, ObjectSetSybID(ARG_MODEL(0), ARG_OBJ(1), ARG_OBJ(2))); }
static void selectSybDefList(CmdCall* call) { result(call, SybSelectSybDefList(ARG_MODEL(0))); }
static void sybGetName(CmdCall* call) { CMD_SIZED_TEXT2(call, SybGetName, ARG_MODEL(0), ARG_OBJ(1)); }
static void sybGetKategorie(CmdCall* call) { CMD_SIZED_TEXT2(call, SybGetKategorie, ARG_MODEL(0), ARG_OBJ(1)); }
static void sybGetSymbolByName(CmdCall* call) {
  /* The 7 is neither 0 nor 1, so the output shows whether the call wrote a flag or left the
     variable alone. */
  int cleared = 7;
  cmdResultHandle(call, SybGetSymbolByName(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2), &cleared));
  cmdOutputInteger(call, cleared);
}
static void sybImportFile(CmdCall* call) {
  /* Any non-zero number in argument 2 counts as true, so 1 and 2 act alike. */
  result(call, SybImportFile(ARG_MODEL(0), cmdText(call, 1), ARG_INT(2) != 0));
}
static void sybImportLibOpt(CmdCall* call) {
  /* The third parameter is fixed at NULL and cannot be given from the command line, so the flag is
     argument 2 although the call takes it fourth. */
  result(call, SybImportLibOpt(ARG_MODEL(0), cmdText(call, 1), NULL, ARG_INT(2) != 0));
}
static void sybDrawPreview(CmdCall* call) { result(call, SybDrawPreview(ARG_MODEL(0), ARG_OBJ(1))); }
static void expandSymbolEx(CmdCall* call) {
  cmdResultHandle(call, ObjectExpandSymbolEx(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2) != 0, ARG_INT(3) != 0));
}
static void expandSymbolEx2(CmdCall* call) {
  /* The offset stands between the flags, as argument 5, with one more flag behind it in 6. To give
     that last flag, the offset must be typed too, as "0,0,0" if none is wanted. */
  const TCADVec3 offset = point(call, 5);
  cmdResultHandle(call, ObjectExpandSymbolEx2(ARG_MODEL(0), ARG_OBJ(1), ARG_INT(2) != 0, ARG_INT(3) != 0,
                                                ARG_INT(4) != 0, &offset, ARG_INT(6) != 0));
}
static void sybGetSymbolDefCount(CmdCall* call) { cmdResultInteger(call, SybGetSymbolDefCount(ARG_MODEL(0))); }
/* Argument 1 is an index, not a handle; sybGetSymbolDefCount tells how many definitions there are. */
static void sybGetSymbolDef(CmdCall* call) { cmdResultHandle(call, SybGetSymbolDef(ARG_MODEL(0), ARG_INT(1))); }
static void sybCreateSymbolDirectly(CmdCall* call) {
  TObjectHandle handles[CMD_MAX_ARGUMENTS];
  /* Two texts come first, then the base point as argument 3; everything from argument 4 on is
     taken as an element handle, so nothing else can follow. */
  const TCADVec3 base = point(call, 3);
  int count = 0;
  for (int i = 4; i < call->count; ++i) handles[count++] = cmdHandle(call, i);
  cmdResultHandle(call, SybCreateSymbolDirectly(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2), handles, count,
                                                  base.x, base.y, base.z));
}

/* Ties each command name to its function. The names differ from the functions', and similar pairs
   such as ObjectSetLine and DynObjectSetLine lead to different ones, so a new entry needs both
   halves checked. The pair of NULLs ends the table and has to stay last. */
const CmdBinding cmdElementBindings[] = {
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
