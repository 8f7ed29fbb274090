// Visibility of the coordinate class library: see foundation/qorExport.h.
#pragma once

#include "foundation/qorExport.h"
