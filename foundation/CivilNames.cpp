/*
 * Defines tables which turn a class or shape code into text by index, so the position of an entry
 * is its code, and one keyword string.
 */
#include "foundation/CivilNames.h"

const qorString cCivilNetClassNames[cCivilNetClassCount] = {
    "unknown",         "AeccDbStructure", "qorSComp",   "AeccDbPipe", "qorHComp",
    "AeccDbStructure", "qorASComp",       "AeccDbPipe", "qorAHComp",  "qorClass",
};

const qorString cCivilLandClassNames[cCivilLandClassCount] = {
    "unknown", "AeccDbCogoPoint", "AeccDbFace", "AeccDbCatchmentArea", "AeccDbFeatureLine", "AeccDbAligment",
};

const wchar_t* const cShaftShapeNames[cShaftShapeCount] = {L"undefiniert", L"rund", L"eckig", L"eckig"};

// A new shape goes at the end, with the count in the header raised; a count above the number of
// texts would leave null pointers.
const wchar_t* const cProfileShapeNames[cProfileShapeCount] = {
    L"undefiniert", L"benutzerdefiniert", L"Kreis", L"Rechteck", L"Ellipse (hoch)", L"Ei", L"Ellipse (breit)", L"Maul",
};

const qorString cAreaSelectKeywords(" Fenster FPolygon FKreis");
