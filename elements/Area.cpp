#include "elements/Area.h"

bool _EvaluateReactorHatch(acad::AcDbDatabase* /*database*/, acad::AcDbObject* /*object*/,
                           const qorString& /*caller*/) {
  // The kernel makes no associative areas yet, so no boundary carries one.
  return false;
}
