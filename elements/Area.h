// Filled and hatched areas and their loops.
#pragma once

#include "foundation/qorString.h"

namespace acad {
class AcDbDatabase;
class AcDbObject;
}  // namespace acad

// Brings the associative hatches that hang as persistent reactors on a line or
// polyline (open for read or write) up to date; true when one was evaluated.
bool _EvaluateReactorHatch(acad::AcDbDatabase* database, acad::AcDbObject* object, const qorString& caller);
