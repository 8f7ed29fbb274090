/* The probe's bindings of the font, text-style, hatch-pattern, scale and
 * layout exports. A text style's parameters are given and printed as height,
 * character width and obliquing in degrees (TextStyleGetPara also prints the
 * italic flag before the obliquing); vectors as x y z; a layout's outline as
 * its number of points only. */
#include <stdio.h>
#include <string.h>

#include "modules/ProbeBindings.h"

/* Passes a script's numbered arguments to the resource exports and records what comes back. Fonts,
   text styles, scales and layouts are addressed by handle and hatch patterns by an integer, which
   decides between probeHandle and ARG_INT. Getters with several outputs preset them, often to -1
   or to a variable's own address, so a value the export left alone can be told from one it wrote.
   They record the result first and then the outputs in a fixed order. No state is kept here
   between calls; lists and open updates are the script's to manage. */
#define ARG_MODEL(i) ((ModelHandle)probeHandle(call, i))
#define ARG_REAL(i) probeReal(call, i)
#define ARG_INT(i) ((int)probeInteger(call, i))

/* Fills height, character width and slant from three arguments in a row. The other fields, the
   italic flag among them, stay zero, so a script cannot set them through the bindings that use
   this. */
static TTextParams textParamsFrom(const ProbeCall* call, int i) {
  TTextParams params;
  memset(&params, 0, sizeof params);
  params.height = probeReal(call, i);
  params.charWidth = probeReal(call, i + 1);
  params.slant = probeReal(call, i + 2);
  return params;
}

/* Reads x, y and z from i, i + 1 and i + 2, so the next free argument is i + 3. */
static TCADVec3 vec3From(const ProbeCall* call, int i) {
  TCADVec3 v = {probeReal(call, i), probeReal(call, i + 1), probeReal(call, i + 2)};
  return v;
}

/* --- Fonts and text styles --- */

static void fontGetFontByName(ProbeCall* call) {
  /* Despite its name the value is printed. It starts at -1, so an output of -1 shows that the
     export either left it alone or wrote that number. */
  int unused = -1;
  probeResultHandle(call, FontGetFontByName(ARG_MODEL(0), probeText(call, 1), probeText(call, 2), &unused));
  probeOutputInteger(call, unused);
}
static void fontAddTrueTypeFont(ProbeCall* call) {
  probeResultInteger(call, FontAddTrueTypeFont(ARG_MODEL(0), probeText(call, 1), probeText(call, 2)));
}
static void fontGetName(ProbeCall* call) { PROBE_SIZED_TEXT2(call, FontGetName, ARG_MODEL(0), probeHandle(call, 1)); }
static void fontGetKategorie(ProbeCall* call) {
  PROBE_SIZED_TEXT2(call, FontGetKategorie, ARG_MODEL(0), probeHandle(call, 1));
}
static void fontGetDefault(ProbeCall* call) { probeResultHandle(call, FontGetDefault(ARG_MODEL(0))); }
/* Takes nothing but the model, so the script cannot say which font is to be selected. */
static void fontSelectFont(ProbeCall* call) { probeResultHandle(call, FontSelectFont(ARG_MODEL(0))); }
static void fontIsTrueTypeFont(ProbeCall* call) {
  probeResultInteger(call, FontIsTrueTypeFont(ARG_MODEL(0), probeHandle(call, 1)));
}
static void fontGetFontDefCount(ProbeCall* call) { probeResultInteger(call, FontGetFontDefCount(ARG_MODEL(0))); }
/* The index goes on as given, with no range test here, and the handle that comes back is recorded. */
static void fontGetFontDef(ProbeCall* call) { probeResultHandle(call, FontGetFontDef(ARG_MODEL(0), ARG_INT(1))); }
static void textStyleCreate(ProbeCall* call) {
  /* The parameters follow the two texts and so start at 3. The record is a local copy that lives
     until the export has returned. */
  const TTextParams params = textParamsFrom(call, 3);
  probeResultHandle(call, TextStyleCreate(ARG_MODEL(0), probeText(call, 1), probeText(call, 2), &params));
}
static void textStyleGetPara(ProbeCall* call) {
  TTextParams params;
  /* Zeroed first, so a field the export does not fill prints as 0 and not as leftover stack
     contents. */
  memset(&params, 0, sizeof params);
  const bool read = TextStyleGetPara(ARG_MODEL(0), probeHandle(call, 1), &params);
  probeResultInteger(call, read);
  /* A failed read ends here: the script sees 0 as the result and none of the four values, where
     most getters below print their presets. */
  if (!read) return;
  probeOutputReal(call, params.height);
  probeOutputReal(call, params.charWidth);
  probeOutputInteger(call, params.italic);
  probeOutputReal(call, params.slant);
}
/* No style values are read beforehand, so the record sent is built wholly from arguments 2 to 4,
   with italic as zero. To change the height alone, a script must repeat the width and the
   obliquing it wants to keep. */
static void textStyleSetPara(ProbeCall* call) {
  const TTextParams params = textParamsFrom(call, 2);
  probeResultInteger(call, TextStyleSetPara(ARG_MODEL(0), probeHandle(call, 1), &params));
}
static void textStyleGetByName(ProbeCall* call) {
  /* Same preset as in fontGetFontByName: the number is printed even when no style was found. */
  int unused = -1;
  probeResultHandle(call, TextStyleGetByName(ARG_MODEL(0), probeText(call, 1), probeText(call, 2), &unused));
  probeOutputInteger(call, unused);
}
static void textStyleGetName(ProbeCall* call) {
  PROBE_SIZED_TEXT2(call, TextStyleGetName, ARG_MODEL(0), probeHandle(call, 1));
}
static void textStyleGetKategorie(ProbeCall* call) {
  PROBE_SIZED_TEXT2(call, TextStyleGetKategorie, ARG_MODEL(0), probeHandle(call, 1));
}
/* Neither a result nor an output is recorded. What the export delivers is in the script's list,
   which is not freed here. */
static void textStyleGetDef(ProbeCall* call) { TextStyleGetDef(ARG_MODEL(0), (TListHandle)probeHandle(call, 1)); }
static void textStyleGetLineWidth(ProbeCall* call) { probeResultInteger(call, TextStyleGetLineWidth(ARG_MODEL(0))); }
/* The line style is recorded as a handle, while the line width above is an integer. */
static void textStyleGetLineStyle(ProbeCall* call) { probeResultHandle(call, TextStyleGetLineStyle(ARG_MODEL(0))); }
/* Begin and end are separate calls; a script that begins an update has to end it itself. */
static void textStyleBeginUpdate(ProbeCall* call) { TextStyleBeginUpdate(ARG_MODEL(0)); }
static void textStyleEndUpdate(ProbeCall* call) { TextStyleEndUpdate(ARG_MODEL(0)); }

/* --- Hatch patterns --- */

static void hatchGetHatchDefCount(ProbeCall* call) { probeResultInteger(call, HatchGetHatchDefCount(ARG_MODEL(0))); }
/* An integer goes in and an integer comes back: the result is what the other hatch bindings take
   as argument 1, where fonts and styles use a handle. */
static void hatchGetHatchDef(ProbeCall* call) { probeResultInteger(call, HatchGetHatchDef(ARG_MODEL(0), ARG_INT(1))); }
static void hatchGetHatchByName(ProbeCall* call) {
  int unused = -1;
  probeResultInteger(call, HatchGetHatchByName(ARG_MODEL(0), probeText(call, 1), probeText(call, 2), &unused));
  probeOutputInteger(call, unused);
}
static void hatchGetName(ProbeCall* call) { PROBE_SIZED_TEXT2(call, HatchGetName, ARG_MODEL(0), ARG_INT(1)); }
static void hatchGetKategorie(ProbeCall* call) { PROBE_SIZED_TEXT2(call, HatchGetKategorie, ARG_MODEL(0), ARG_INT(1)); }
static void hatchGetSysStyle(ProbeCall* call) { probeResultInteger(call, HatchGetSysStyle(ARG_MODEL(0), ARG_INT(1))); }
/* Argument 1 is narrowed to one byte before the call, so 257 would arrive as 1. */
static void hatchStyleGetDefault(ProbeCall* call) {
  probeResultInteger(call, HatchStyleGetDefault(ARG_MODEL(0), (uint8_t)ARG_INT(1)));
}
static void hatchSelectHatch(ProbeCall* call) { probeResultInteger(call, HatchSelectHatch(ARG_MODEL(0))); }
/* Three of the export's numbers are fixed at 0 and out of a script's reach: the one after the
   angle and the two after the second spacing. That is why six arguments ahead of the name and
   category fill nine places after the model. */
static void hatchCreateWithLineStyle(ProbeCall* call) {
  /* model, line style, spacing, angle, second line style, spacing, parallel, name, category. */
  probeResultInteger(call, HatchCreateWithLineStyle(ARG_MODEL(0), probeHandle(call, 1), ARG_REAL(2), ARG_REAL(3), 0,
                                                    probeHandle(call, 4), ARG_REAL(5), 0, 0, ARG_INT(6) != 0,
                                                    probeText(call, 7), probeText(call, 8)));
}
/* Two vectors of three arguments each, from 2 and from 5, place the two reals at 8 and 9 and the
   texts at 10 and 11. */
static void hatchCreateWithSyb(ProbeCall* call) {
  /* model, symbol, scale x y z, vector x y z, two reals, name, category. */
  const TCADVec3 scale = vec3From(call, 2), vector = vec3From(call, 5);
  probeResultInteger(call, HatchCreateWithSyb(ARG_MODEL(0), probeHandle(call, 1), &scale, &vector, ARG_REAL(8),
                                              ARG_REAL(9), probeText(call, 10), probeText(call, 11)));
}
/* The image is passed as a handle, not as a file name. Four reals follow it, then the name and the
   category. */
static void hatchCreateWithImage(ProbeCall* call) {
  probeResultInteger(call, HatchCreateWithImage(ARG_MODEL(0), probeHandle(call, 1), ARG_REAL(2), ARG_REAL(3),
                                                ARG_REAL(4), ARG_REAL(5), probeText(call, 6), probeText(call, 7)));
}
static void hatchGetDefinitionWithImage(ProbeCall* call) {
  /* The variable's own address is a value that is not null, so an image left untouched differs
     from one the export set to null. */
  TObjectHandle image = &image;
  /* Zero could be a real answer, so the numbers start at -1 to make a value that was not written
     stand out. */
  double values[4] = {-1, -1, -1, -1};
  probeResultInteger(call, HatchGetDefinitionWithImage(ARG_MODEL(0), ARG_INT(1), &image, &values[0], &values[1],
                                                       &values[2], &values[3]));
  probeOutputHandle(call, image);
  for (int i = 0; i < 4; ++i) probeOutputReal(call, values[i]);
}
static void hatchGetDefinitionWithSyb(ProbeCall* call) {
  TObjectHandle symbol = &symbol;
  /* All components of both vectors start at -1, so a vector the export fills in part can be
     recognised as well. */
  TCADVec3 scale = {-1, -1, -1}, vector = {-1, -1, -1};
  double values[2] = {-1, -1};
  probeResultInteger(
      call, HatchGetDefinitionWithSyb(ARG_MODEL(0), ARG_INT(1), &symbol, &scale, &vector, &values[0], &values[1]));
  probeOutputHandle(call, symbol);
  probeOutputVec3(call, &scale);
  probeOutputVec3(call, &vector);
  for (int i = 0; i < 2; ++i) probeOutputReal(call, values[i]);
}
static void hatchGetDefinitionWithLineStyle(ProbeCall* call) {
  /* Each element holds its own address, so the two presets differ from null and from each other; a
     handle written to the wrong place would show. */
  TLineStyleHandle styles[2] = {&styles[0], &styles[1]};
  double values[6] = {-1, -1, -1, -1, -1, -1};
  /* Starts as true, so a printed 0 proves that the export wrote the flag; a printed 1 does not. */
  bool parallel = true;
  probeResultInteger(
      call, HatchGetDefinitionWithLineStyle(ARG_MODEL(0), ARG_INT(1), &styles[0], &values[0], &values[1], &values[2],
                                            &styles[1], &values[3], &values[4], &values[5], &parallel));
  /* The order of the outputs is not that of the export's parameters. There each style is followed
     by its three numbers; here both styles come first, then the six numbers, with those at index 3
     to 5 belonging to the second style, and the flag last. */
  probeOutputHandle(call, styles[0]);
  probeOutputHandle(call, styles[1]);
  for (int i = 0; i < 6; ++i) probeOutputReal(call, values[i]);
  probeOutputInteger(call, parallel);
}

/* --- Annotation scales and layouts --- */

static void scaleGetScaleCount(ProbeCall* call) { probeResultInteger(call, ScaleGetScaleCount(ARG_MODEL(0))); }
static void scaleGetScale(ProbeCall* call) { probeResultHandle(call, ScaleGetScale(ARG_MODEL(0), ARG_INT(1))); }
static void scaleGetName(ProbeCall* call) { PROBE_SIZED_TEXT2(call, ScaleGetName, ARG_MODEL(0), probeHandle(call, 1)); }
static void scaleGetPara(ProbeCall* call) {
  /* Both units start at -1 and are printed even when the result reports a failure. */
  double drawingUnits = -1, paperUnits = -1;
  probeResultInteger(call, ScaleGetPara(ARG_MODEL(0), probeHandle(call, 1), &drawingUnits, &paperUnits));
  probeOutputReal(call, drawingUnits);
  probeOutputReal(call, paperUnits);
}
/* Works on two plain numbers without a model, so the reals start at argument 0. The result is a
   real as well. */
static void scaleGetCustomScale(ProbeCall* call) {
  probeResultReal(call, ScaleGetCustomScale(ARG_REAL(0), ARG_REAL(1)));
}
static void scaleFindScaleByName(ProbeCall* call) {
  probeResultHandle(call, ScaleFindScaleByName(ARG_MODEL(0), probeText(call, 1)));
}
/* Searches by a single number, where scaleGetCustomScale takes two. A script can pass the result
   of that call on as argument 1. */
static void scaleFindScaleByCustomScale(ProbeCall* call) {
  probeResultHandle(call, ScaleFindScaleByCustomScale(ARG_MODEL(0), ARG_REAL(1)));
}
static void layoutGetLayoutCount(ProbeCall* call) { probeResultInteger(call, LayoutGetLayoutCount(ARG_MODEL(0))); }
static void layoutGetLayout(ProbeCall* call) { probeResultHandle(call, LayoutGetLayout(ARG_MODEL(0), ARG_INT(1))); }
static void layoutGetCurrentLayout(ProbeCall* call) { probeResultHandle(call, LayoutGetCurrentLayout(ARG_MODEL(0))); }
/* Changes the current layout by handle; layoutGetCurrentLayout reads it back, so a script can
   check the change. */
static void layoutSetCurrentLayout(ProbeCall* call) {
  probeResultInteger(call, LayoutSetCurrentLayout(ARG_MODEL(0), probeHandle(call, 1)));
}
static void layoutGetLayoutByName(ProbeCall* call) {
  probeResultHandle(call, LayoutGetLayoutByName(ARG_MODEL(0), probeText(call, 1)));
}
static void layoutGetName(ProbeCall* call) {
  PROBE_SIZED_TEXT2(call, LayoutGetName, ARG_MODEL(0), probeHandle(call, 1));
}
static void layoutGetPara(ProbeCall* call) {
  /* Presets are 0 here and not -1, so an output the export skipped looks the same as a true zero;
     the result has to be read along with the values. */
  TCADVec3 center = {0, 0, 0};
  TCADVec2 modelCenter = {0, 0};
  double scale = 0, twist = 0;
  probeResultInteger(call,
                     LayoutGetPara(ARG_MODEL(0), probeHandle(call, 1), &center, &modelCenter, &scale, &twist, NULL));
  /* The model centre has two coordinates, but the output function takes three, so z is filled with
     0: a centre of 3, 4 prints as (3,4,0). The copy has to be made after the call, or it would
     hold the zero presets. */
  const TCADVec3 model3 = {modelCenter.x, modelCenter.y, 0};
  probeOutputVec3(call, &center);
  probeOutputVec3(call, &model3);
  probeOutputReal(call, scale);
  probeOutputReal(call, twist);
}
static void layoutSetModelCenter(ProbeCall* call) {
  /* Two numbers, at 2 and 3, are read for the flat centre; a third coordinate given by the script
     would be ignored. */
  const TCADVec2 center = {ARG_REAL(2), ARG_REAL(3)};
  probeResultInteger(call, LayoutSetModelCenter(ARG_MODEL(0), probeHandle(call, 1), &center));
}
static void layoutSetScale(ProbeCall* call) {
  probeResultInteger(call, LayoutSetScale(ARG_MODEL(0), probeHandle(call, 1), ARG_REAL(2)));
}
/* Records no result, so a script learns of the effect only through other calls. */
static void layoutShowLayout(ProbeCall* call) { LayoutShowLayout(ARG_MODEL(0), probeHandle(call, 1)); }
static void layoutGetCustomInfoValues(ProbeCall* call) {
  /* Entries are joined by line breaks: the size only. */
  probeResultInteger(call, LayoutGetCustomInfoValues(ARG_MODEL(0), probeHandle(call, 1), NULL));
}

/* Rows pair the name as text with its function. Because the null row stands in for a count, rows
   added after it would lie beyond the marked end. */
const ProbeBinding probeResourceBindings[] = {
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
