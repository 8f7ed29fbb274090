/* The command-line module's bindings of the font, text-style, hatch-pattern, scale and
 * layout exports. A text style's parameters are given and printed as height,
 * character width and obliquing in degrees (TextStyleGetPara also prints the
 * italic flag before the obliquing); vectors as x y z; a layout's outline as
 * its number of points only. */
#include <stdio.h>
#include <string.h>

#include "cmdmodule/CmdBindings.h"

/* Lets a script query and change fonts, text styles, hatch patterns, annotation scales and
   layouts. Bindings read positional arguments, call one export and record its result, then print
   whatever the export wrote through pointers. Those out variables are preset, in the lookups and
   hatch definitions to values such as -1, so that the output is defined and shows whether the
   export wrote to them. Fonts, text styles, scales and layouts are named by handles, hatches by
   integers, which decides between cmdHandle and ARG_INT. The ARG macros need a variable named call
   in scope. */
#define ARG_MODEL(i) ((ModelHandle)cmdHandle(call, i))
#define ARG_REAL(i) cmdReal(call, i)
#define ARG_INT(i) ((int)cmdInteger(call, i))

/* Reads height, character width and slant from arguments i to i + 2. The rest of the record stays
   zero, among it the italic flag, so a script cannot set italic through the two bindings that use
   this. */
static TTextParams textParamsFrom(const CmdCall* call, int i) {
  TTextParams params;
  memset(&params, 0, sizeof params);
  params.height = cmdReal(call, i);
  params.charWidth = cmdReal(call, i + 1);
  params.slant = cmdReal(call, i + 2);
  return params;
}

/* Reads three neighbouring arguments as x, y and z. hatchCreateWithSyb uses it twice, at 2 and at
   5, so the two vectors must not overlap. */
static TCADVec3 vec3From(const CmdCall* call, int i) {
  TCADVec3 v = {cmdReal(call, i), cmdReal(call, i + 1), cmdReal(call, i + 2)};
  return v;
}

/* --- Fonts and text styles --- */

static void fontGetFontByName(CmdCall* call) {
  /* Preset so that a -1 in the output means the export left it alone or wrote -1 itself. It is
     printed after the handle whether or not a font was found. */
  int unused = -1;
  cmdResultHandle(call, FontGetFontByName(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2), &unused));
  cmdOutputInteger(call, unused);
}
static void fontAddTrueTypeFont(CmdCall* call) {
  cmdResultInteger(call, FontAddTrueTypeFont(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2)));
}
/* The export is named to the macro and not called here, because it is needed twice: for the size
   and then for the text. */
static void fontGetName(CmdCall* call) { CMD_SIZED_TEXT2(call, FontGetName, ARG_MODEL(0), cmdHandle(call, 1)); }
static void fontGetKategorie(CmdCall* call) {
  CMD_SIZED_TEXT2(call, FontGetKategorie, ARG_MODEL(0), cmdHandle(call, 1));
}
static void fontGetDefault(CmdCall* call) { cmdResultHandle(call, FontGetDefault(ARG_MODEL(0))); }
static void fontSelectFont(CmdCall* call) { cmdResultHandle(call, FontSelectFont(ARG_MODEL(0))); }
static void fontIsTrueTypeFont(CmdCall* call) {
  cmdResultInteger(call, FontIsTrueTypeFont(ARG_MODEL(0), cmdHandle(call, 1)));
}
static void fontGetFontDefCount(CmdCall* call) { cmdResultInteger(call, FontGetFontDefCount(ARG_MODEL(0))); }
static void fontGetFontDef(CmdCall* call) { cmdResultHandle(call, FontGetFontDef(ARG_MODEL(0), ARG_INT(1))); }
/* The parameters follow the two texts and so start at index 3, which makes them arguments 3, 4 and
   5. In textStyleSetPara a handle stands in place of the texts and they are 2, 3 and 4. */
static void textStyleCreate(CmdCall* call) {
  const TTextParams params = textParamsFrom(call, 3);
  cmdResultHandle(call, TextStyleCreate(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2), &params));
}
static void textStyleGetPara(CmdCall* call) {
  TTextParams params;
  memset(&params, 0, sizeof params);
  const bool read = TextStyleGetPara(ARG_MODEL(0), cmdHandle(call, 1), &params);
  cmdResultInteger(call, read);
  /* Without this return the zeros from the memset would be printed as if they were the style's
     parameters. On failure the script therefore sees the result alone. */
  if (!read) return;
  cmdOutputReal(call, params.height);
  cmdOutputReal(call, params.charWidth);
  /* The italic flag stands between width and slant, so the output has four values where the
     setters take three and cannot be fed back to them unchanged. */
  cmdOutputInteger(call, params.italic);
  cmdOutputReal(call, params.slant);
}
static void textStyleSetPara(CmdCall* call) {
  const TTextParams params = textParamsFrom(call, 2);
  cmdResultInteger(call, TextStyleSetPara(ARG_MODEL(0), cmdHandle(call, 1), &params));
}
/* Same pattern as fontGetFontByName: the handle is the result, and the preset integer follows it. */
static void textStyleGetByName(CmdCall* call) {
  int unused = -1;
  cmdResultHandle(call, TextStyleGetByName(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2), &unused));
  cmdOutputInteger(call, unused);
}
static void textStyleGetName(CmdCall* call) {
  CMD_SIZED_TEXT2(call, TextStyleGetName, ARG_MODEL(0), cmdHandle(call, 1));
}
static void textStyleGetKategorie(CmdCall* call) {
  CMD_SIZED_TEXT2(call, TextStyleGetKategorie, ARG_MODEL(0), cmdHandle(call, 1));
}
/* The list comes from the script and stays its property. Nothing is recorded or printed here, so
   the script has to inspect the list itself. */
static void textStyleGetDef(CmdCall* call) { TextStyleGetDef(ARG_MODEL(0), (TListHandle)cmdHandle(call, 1)); }
static void textStyleGetLineWidth(CmdCall* call) { cmdResultInteger(call, TextStyleGetLineWidth(ARG_MODEL(0))); }
static void textStyleGetLineStyle(CmdCall* call) { cmdResultHandle(call, TextStyleGetLineStyle(ARG_MODEL(0))); }
/* The begin and end calls are passed straight on; no nesting is tracked here, so the script has to
   keep them in pairs. */
static void textStyleBeginUpdate(CmdCall* call) { TextStyleBeginUpdate(ARG_MODEL(0)); }
static void textStyleEndUpdate(CmdCall* call) { TextStyleEndUpdate(ARG_MODEL(0)); }

/* --- Hatch patterns --- */

static void hatchGetHatchDefCount(CmdCall* call) { cmdResultInteger(call, HatchGetHatchDefCount(ARG_MODEL(0))); }
/* A hatch is given back as an integer, unlike the handle of fontGetFontDef. The bindings below
   accordingly read a hatch with ARG_INT. */
static void hatchGetHatchDef(CmdCall* call) { cmdResultInteger(call, HatchGetHatchDef(ARG_MODEL(0), ARG_INT(1))); }
static void hatchGetHatchByName(CmdCall* call) {
  /* Preset and printed as in the font and text-style lookups, though the result here is an integer
     and not a handle. */
  int unused = -1;
  cmdResultInteger(call, HatchGetHatchByName(ARG_MODEL(0), cmdText(call, 1), cmdText(call, 2), &unused));
  cmdOutputInteger(call, unused);
}
static void hatchGetName(CmdCall* call) { CMD_SIZED_TEXT2(call, HatchGetName, ARG_MODEL(0), ARG_INT(1)); }
static void hatchGetKategorie(CmdCall* call) { CMD_SIZED_TEXT2(call, HatchGetKategorie, ARG_MODEL(0), ARG_INT(1)); }
static void hatchGetSysStyle(CmdCall* call) { cmdResultInteger(call, HatchGetSysStyle(ARG_MODEL(0), ARG_INT(1))); }
static void hatchStyleGetDefault(CmdCall* call) {
  /* The argument is narrowed to one byte, so values from 0 to 255 pass unchanged and 256 would
     arrive as 0. */
  cmdResultInteger(call, HatchStyleGetDefault(ARG_MODEL(0), (uint8_t)ARG_INT(1)));
}
static void hatchSelectHatch(CmdCall* call) { cmdResultInteger(call, HatchSelectHatch(ARG_MODEL(0))); }
static void hatchCreateWithLineStyle(CmdCall* call) {
  /* model, line style, spacing, angle, second line style, spacing, parallel, name, category. */
  cmdResultInteger(call, HatchCreateWithLineStyle(ARG_MODEL(0), cmdHandle(call, 1), ARG_REAL(2), ARG_REAL(3), 0,
                                                    cmdHandle(call, 4), ARG_REAL(5), 0, 0, ARG_INT(6) != 0,
                                                    cmdText(call, 7), cmdText(call, 8)));
}
static void hatchCreateWithSyb(CmdCall* call) {
  /* model, symbol, scale x y z, vector x y z, two reals, name, category. */
  const TCADVec3 scale = vec3From(call, 2), vector = vec3From(call, 5);
  /* The two vectors take up arguments 2 to 7, which is why the reals are at 8 and 9 and the texts
     at 10 and 11. */
  cmdResultInteger(call, HatchCreateWithSyb(ARG_MODEL(0), cmdHandle(call, 1), &scale, &vector, ARG_REAL(8),
                                              ARG_REAL(9), cmdText(call, 10), cmdText(call, 11)));
}
/* After the image handle come four reals at 2 to 5 and two texts at 6 and 7.
   hatchGetDefinitionWithImage reads back the handle and the four reals in this order. */
static void hatchCreateWithImage(CmdCall* call) {
  cmdResultInteger(call, HatchCreateWithImage(ARG_MODEL(0), cmdHandle(call, 1), ARG_REAL(2), ARG_REAL(3),
                                                ARG_REAL(4), ARG_REAL(5), cmdText(call, 6), cmdText(call, 7)));
}
static void hatchGetDefinitionWithImage(CmdCall* call) {
  /* Starts as its own address, which is simply a value that is not null. A null found after the
     call was therefore written by the export. */
  TObjectHandle image = &image;
  /* Minus one is the preset for all four, and they are printed whatever the result is. If the
     export writes nothing, the script sees four times -1. */
  double values[4] = {-1, -1, -1, -1};
  cmdResultInteger(call, HatchGetDefinitionWithImage(ARG_MODEL(0), ARG_INT(1), &image, &values[0], &values[1],
                                                       &values[2], &values[3]));
  cmdOutputHandle(call, image);
  for (int i = 0; i < 4; ++i) cmdOutputReal(call, values[i]);
}
static void hatchGetDefinitionWithSyb(CmdCall* call) {
  TObjectHandle symbol = &symbol;
  /* Preset like the reals, so an untouched vector is printed with -1 in all three places. The
     output order is symbol, scale, vector, then the two reals, the same as the arguments of
     hatchCreateWithSyb. */
  TCADVec3 scale = {-1, -1, -1}, vector = {-1, -1, -1};
  double values[2] = {-1, -1};
  cmdResultInteger(
      call, HatchGetDefinitionWithSyb(ARG_MODEL(0), ARG_INT(1), &symbol, &scale, &vector, &values[0], &values[1]));
  cmdOutputHandle(call, symbol);
  cmdOutputVec3(call, &scale);
  cmdOutputVec3(call, &vector);
  for (int i = 0; i < 2; ++i) cmdOutputReal(call, values[i]);
}
static void hatchGetDefinitionWithLineStyle(CmdCall* call) {
  /* Each entry starts as its own address, so the two differ from each other and from null until
     the export writes to them. */
  TLineStyleHandle styles[2] = {&styles[0], &styles[1]};
  /* Three values belong to each line style. hatchCreateWithLineStyle passes spacing, angle and 0
     for the first and spacing, 0 and 0 for the second: arguments of 2, 45 and 3 go in as 2, 45, 0
     and 3, 0, 0, in the places these six are read from. */
  double values[6] = {-1, -1, -1, -1, -1, -1};
  /* Preset to true, so a 0 in the output can come only from the export. */
  bool parallel = true;
  cmdResultInteger(
      call, HatchGetDefinitionWithLineStyle(ARG_MODEL(0), ARG_INT(1), &styles[0], &values[0], &values[1], &values[2],
                                            &styles[1], &values[3], &values[4], &values[5], &parallel));
  /* Both handles are printed before the six values, so the output does not follow the parameter
     order of the export, where each handle precedes its own three. */
  cmdOutputHandle(call, styles[0]);
  cmdOutputHandle(call, styles[1]);
  for (int i = 0; i < 6; ++i) cmdOutputReal(call, values[i]);
  cmdOutputInteger(call, parallel);
}

/* --- Annotation scales and layouts --- */

static void scaleGetScaleCount(CmdCall* call) { cmdResultInteger(call, ScaleGetScaleCount(ARG_MODEL(0))); }
static void scaleGetScale(CmdCall* call) { cmdResultHandle(call, ScaleGetScale(ARG_MODEL(0), ARG_INT(1))); }
static void scaleGetName(CmdCall* call) { CMD_SIZED_TEXT2(call, ScaleGetName, ARG_MODEL(0), cmdHandle(call, 1)); }
static void scaleGetPara(CmdCall* call) {
  /* Both start at -1 and are printed whatever the result is, so a call that wrote nothing does not
     look like a scale with units of 0. */
  double drawingUnits = -1, paperUnits = -1;
  cmdResultInteger(call, ScaleGetPara(ARG_MODEL(0), cmdHandle(call, 1), &drawingUnits, &paperUnits));
  cmdOutputReal(call, drawingUnits);
  cmdOutputReal(call, paperUnits);
}
/* Takes no model: arguments 0 and 1 are the two reals, and the result is a real as well. */
static void scaleGetCustomScale(CmdCall* call) {
  cmdResultReal(call, ScaleGetCustomScale(ARG_REAL(0), ARG_REAL(1)));
}
static void scaleFindScaleByName(CmdCall* call) {
  cmdResultHandle(call, ScaleFindScaleByName(ARG_MODEL(0), cmdText(call, 1)));
}
static void scaleFindScaleByCustomScale(CmdCall* call) {
  cmdResultHandle(call, ScaleFindScaleByCustomScale(ARG_MODEL(0), ARG_REAL(1)));
}
static void layoutGetLayoutCount(CmdCall* call) { cmdResultInteger(call, LayoutGetLayoutCount(ARG_MODEL(0))); }
static void layoutGetLayout(CmdCall* call) { cmdResultHandle(call, LayoutGetLayout(ARG_MODEL(0), ARG_INT(1))); }
static void layoutGetCurrentLayout(CmdCall* call) { cmdResultHandle(call, LayoutGetCurrentLayout(ARG_MODEL(0))); }
static void layoutSetCurrentLayout(CmdCall* call) {
  cmdResultInteger(call, LayoutSetCurrentLayout(ARG_MODEL(0), cmdHandle(call, 1)));
}
static void layoutGetLayoutByName(CmdCall* call) {
  cmdResultHandle(call, LayoutGetLayoutByName(ARG_MODEL(0), cmdText(call, 1)));
}
static void layoutGetName(CmdCall* call) {
  CMD_SIZED_TEXT2(call, LayoutGetName, ARG_MODEL(0), cmdHandle(call, 1));
}
/* Passes null for the outline, so no points are fetched and the integer result is all that is told
   of it. The other values start at zero and are printed whatever the result is. */
static void layoutGetPara(CmdCall* call) {
  TCADVec3 center = {0, 0, 0};
  TCADVec2 modelCenter = {0, 0};
  double scale = 0, twist = 0;
  cmdResultInteger(call,
                     LayoutGetPara(ARG_MODEL(0), cmdHandle(call, 1), &center, &modelCenter, &scale, &twist, NULL));
  /* The model centre has two coordinates but cmdOutputVec3 wants three, so z is filled with 0. The
     copy has to be made after the call, or it would hold the preset zeros. */
  const TCADVec3 model3 = {modelCenter.x, modelCenter.y, 0};
  cmdOutputVec3(call, &center);
  cmdOutputVec3(call, &model3);
  cmdOutputReal(call, scale);
  cmdOutputReal(call, twist);
}
static void layoutSetModelCenter(CmdCall* call) {
  /* Needs two reals, at 2 and 3. The centre printed by layoutGetPara has a third coordinate, which
     is not an argument here. */
  const TCADVec2 center = {ARG_REAL(2), ARG_REAL(3)};
  cmdResultInteger(call, LayoutSetModelCenter(ARG_MODEL(0), cmdHandle(call, 1), &center));
}
static void layoutSetScale(CmdCall* call) {
  cmdResultInteger(call, LayoutSetScale(ARG_MODEL(0), cmdHandle(call, 1), ARG_REAL(2)));
}
/* Records no result, so a script that wants to see the effect has to ask with another call, such
   as the one for the current layout. */
static void layoutShowLayout(CmdCall* call) { LayoutShowLayout(ARG_MODEL(0), cmdHandle(call, 1)); }
static void layoutGetCustomInfoValues(CmdCall* call) {
  /* Entries are joined by line breaks: the size only. */
  cmdResultInteger(call, LayoutGetCustomInfoValues(ARG_MODEL(0), cmdHandle(call, 1), NULL));
}

/* Connects the names a script uses with the static functions above. A function without an entry
   cannot be reached from a script, and the closing pair of nulls must remain the last entry. */
const CmdBinding cmdResourceBindings[] = {
    {"FontGetFontByName", fontGetFontByName},
    {"FontAddTrueTypeFont", fontAddTrueTypeFont},
    {"FontGetName", fontGetName},
    {"FontGetKategorie", fontGetKategorie},
    {"FontGetDefault", fontGetDefault},
    {"FontSelectFont", fontSelectFont},
    {"FontIsTrueTypeFont", fontIsTrueTypeFont},
    {"FontGetFontDefCount", fontGetFontDefCount},
    {"FontGetFontDef", fontGetFontDef},
    {"TextStyleCreate", textStyleCreate},
    {"TextStyleGetPara", textStyleGetPara},
    {"TextStyleSetPara", textStyleSetPara},
    {"TextStyleGetByName", textStyleGetByName},
    {"TextStyleGetName", textStyleGetName},
    {"TextStyleGetKategorie", textStyleGetKategorie},
    {"TextStyleGetDef", textStyleGetDef},
    {"TextStyleGetLineWidth", textStyleGetLineWidth},
    {"TextStyleGetLineStyle", textStyleGetLineStyle},
    {"TextStyleBeginUpdate", textStyleBeginUpdate},
    {"TextStyleEndUpdate", textStyleEndUpdate},
    {"HatchGetHatchDefCount", hatchGetHatchDefCount},
    {"HatchGetHatchDef", hatchGetHatchDef},
    {"HatchGetHatchByName", hatchGetHatchByName},
    {"HatchGetName", hatchGetName},
    {"HatchGetKategorie", hatchGetKategorie},
    {"HatchGetSysStyle", hatchGetSysStyle},
    {"HatchStyleGetDefault", hatchStyleGetDefault},
    {"HatchSelectHatch", hatchSelectHatch},
    {"HatchCreateWithLineStyle", hatchCreateWithLineStyle},
    {"HatchCreateWithSyb", hatchCreateWithSyb},
    {"HatchCreateWithImage", hatchCreateWithImage},
    {"HatchGetDefinitionWithImage", hatchGetDefinitionWithImage},
    {"HatchGetDefinitionWithSyb", hatchGetDefinitionWithSyb},
    {"HatchGetDefinitionWithLineStyle", hatchGetDefinitionWithLineStyle},
    {"ScaleGetScaleCount", scaleGetScaleCount},
    {"ScaleGetScale", scaleGetScale},
    {"ScaleGetName", scaleGetName},
    {"ScaleGetPara", scaleGetPara},
    {"ScaleGetCustomScale", scaleGetCustomScale},
    {"ScaleFindScaleByName", scaleFindScaleByName},
    {"ScaleFindScaleByCustomScale", scaleFindScaleByCustomScale},
    {"LayoutGetLayoutCount", layoutGetLayoutCount},
    {"LayoutGetLayout", layoutGetLayout},
    {"LayoutGetCurrentLayout", layoutGetCurrentLayout},
    {"LayoutSetCurrentLayout", layoutSetCurrentLayout},
    {"LayoutGetLayoutByName", layoutGetLayoutByName},
    {"LayoutGetName", layoutGetName},
    {"LayoutGetPara", layoutGetPara},
    {"LayoutSetModelCenter", layoutSetModelCenter},
    {"LayoutSetScale", layoutSetScale},
    {"LayoutShowLayout", layoutShowLayout},
    {"LayoutGetCustomInfoValues", layoutGetCustomInfoValues},
    {NULL, NULL},
};
