// Typed access to named values: the host's system variables, and the kernel's
// program variables stored in the drawing (one qorVar per name in the
// named-object dictionary "qorVars").
//
// System variables are always those of the current document, whatever database
// is passed, except for two names served by the given drawing itself:
// "CANNOSCALEVALUE" (the factor of its current annotation scale) and
// "PROJECTNAME". Both are compared exactly; in another case they are ordinary
// variable names. Host errors are reported with the variable's name and the
// text of the host's result code.
#pragma once

#include "foundation/qorString.h"

namespace acad {
class AcDbDatabase;
}

// A 16-bit value as an unsigned number (0..65535); 0 for a value of another type.
int acadGetVarAsInt(acad::AcDbDatabase* database, qorString name);
// Sets the low 16 bits of the value, so that 65535 writes -1.
bool acadSetVarAsInt(acad::AcDbDatabase* database, qorString name, int value);
// 0 for a value of another type, and for a drawing without a current scale.
double acadGetVarAsDouble(acad::AcDbDatabase* database, qorString name);
// Writes nothing when the variable holds the value already (within 1e-8). The
// annotation scale is set only to one of the drawing's scales with that factor.
bool acadSetVarAsDouble(acad::AcDbDatabase* database, qorString name, double value);
// Empty for a value of another type.
qorString acadGetVarAsString(acad::AcDbDatabase* database, qorString name);
bool acadSetVarAsString(acad::AcDbDatabase* database, qorString name, qorString value);

// The integer (string) of the program variable, or the default when the drawing
// has none of that name; reading never creates anything.
int qorGetVarAsInt(acad::AcDbDatabase* database, qorString name, int defaultValue);
qorString qorGetVarAsString(acad::AcDbDatabase* database, qorString name, qorString defaultValue);
// Stores the integer (string) and leaves the other value as it is; the
// dictionary and the entry are made when missing.
bool qorSetVarAsInt(acad::AcDbDatabase* database, qorString name, int value);
bool qorSetVarAsString(acad::AcDbDatabase* database, qorString name, qorString value);
