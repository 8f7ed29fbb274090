/*
 * Registering sets UsrClassIterate as the class walk the drawing check calls.
 */
#include "api/Registration.h"

#include "api/qorInterface.h"
#include "modulehost/DrawingCheck.h"

void _RegisterApi() { _SetDrawingCheckClassWalk(UsrClassIterate); }
