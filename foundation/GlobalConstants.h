// The kernel's shared short texts and component revision stamps. Built when the
// module is loaded, never changed afterwards.
#pragma once

#include "foundation/qorString.h"

extern const qorString cEmpty;
extern const qorString cCRLF;  // carriage return and line feed
extern const qorString cCR;
extern const qorString cLF;
extern const qorString cQuote;  // one double quote
extern const qorString cListSep;
extern const qorString cDirCurrent;
extern const qorString cDirParent;
extern const qorString cProductYear;
extern const qorString cTempName;
extern const qorString cTempNameFmt;
extern const qorString cSqlArraySuffix;
extern const qorString cKeyUnits;

// The XML parser's whitespace, and its declaration delimiters: the whitespace
// followed by the six characters =?><'"
extern const qorString cXmlWhitespace;
extern const qorString cXmlDeclarationDelimiters;

// Revision stamps "$Rev: <number> $" of the components that print their version.
// The coordinate catalogue's version reader strips the stamp to its number.
extern const qorString cCrsDefsRevision;
extern const qorString cCrsDefsDate;
extern const qorString cGmlParserRevision;
extern const qorString cNasDbAdaptRevision;
extern const qorString cPaxXmlRevision;
