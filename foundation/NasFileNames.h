// The vocabulary of the cadastral exchange files (NAS) and of the value-catalogue
// files: format names, the element names the reader looks for, file-name extensions
// and the words of the catalogues.
#pragma once

#include <map>

#include "foundation/qorString.h"

// Display name by exchange-file format code; 0 is the unknown format.
extern const std::map<int, qorString> cNasFormatNames;

// Elements of the exchange file.
extern const qorString cNasBestandsdatenauszug;  // document element of a full extract
extern const qorString cNasNBA;                  // document element of an update for a user
extern const qorString cNasFeatureCollection;
extern const qorString cNasFeatureMember;  // the two elements holding one feature
extern const qorString cNasMember;
extern const qorString cNasEnthaelt;           // container of the contents of an update
extern const qorString cNasGeaenderteObjekte;  // container of its changed objects
extern const qorString cNasTransaction;
extern const qorString cNasInsert;  // the four kinds of change
extern const qorString cNasUpdate;
extern const qorString cNasReplace;
extern const qorString cNasDelete;
extern const qorString cNasFilter;  // the filter of a change and the feature it names
extern const qorString cNasFeatureId;
extern const qorString cNasProperty;  // a changed property, its name and new value
extern const qorString cNasName;
extern const qorString cNasValue;

extern const qorString cNasCmdNoName;  // what an abstract import command answers as its name
extern const qorString cExtNdt;        // extensions recognised when a folder is listed
extern const qorString cExtTrg;
extern const qorString cExtXml;

// Value-catalogue files: sections, the labels of the definition section, the table
// name format ("ax" and three parts) and the column names.
extern const qorString cDictSectionDefinition;
extern const qorString cDictSectionValues;
extern const qorString cDictLabelObject;
extern const qorString cDictLabelAttribute;
extern const qorString cDictTableNameFmt;
extern const qorString cDictKey;
extern const qorString cDictVal;
