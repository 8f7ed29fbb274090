#include "foundation/GlobalConstants.h"

const qorString cEmpty("");
const qorString cCRLF("\r\n");
const qorString cCR("\r");
const qorString cLF("\n");
const qorString cQuote("\"");
const qorString cListSep(";");
const qorString cDirCurrent(".");
const qorString cDirParent("..");
const qorString cProductYear("2026");
const qorString cTempName("xxxx");
const qorString cTempNameFmt("%s-%d");
const qorString cSqlArraySuffix("[]");
const qorString cKeyUnits("units");

// Built in this order: the delimiters copy the whitespace.
const qorString cXmlWhitespace(" \t\r\n");
const qorString cXmlDeclarationDelimiters(cXmlWhitespace + "=?><'\"");

const qorString cCrsDefsRevision("$Rev: 12 $");
const qorString cCrsDefsDate("$Date: 2023-06-04 07:40:15 +0200 (So., 04 Juni 2023) $");
const qorString cGmlParserRevision("$Rev: 33 $");
const qorString cNasDbAdaptRevision("$Rev: 9 $");
const qorString cPaxXmlRevision("$Rev: 187 $");
