// Host class names of Civil 3D elements by the class codes the bridge, the user
// classes and the interaction pass around; shape names of network parts for the
// bridge's messages; the area-selection keywords.
#pragma once

#include "foundation/qorString.h"

// Network class code: odd codes 1, 3, 5, 7 are host classes, the even codes after
// them their kernel components; 1 and 5, 3 and 7 share a host class. 9 is a user class.
constexpr int cCivilNetClassCount = 10;
extern const qorString cCivilNetClassNames[cCivilNetClassCount];
constexpr int cCivilNetStructure = 1, cCivilNetPipe = 3, cCivilNetUserClass = 9;

// Land class code. The text of code 5 is spelt "AeccDbAligment" and compared as spelt.
constexpr int cCivilLandClassCount = 6;
extern const qorString cCivilLandClassNames[cCivilLandClassCount];
constexpr int cCivilLandCogoPoint = 1, cCivilLandFace = 2, cCivilLandFeatureLine = 4;

// Structure shape code; 2 and 3 share a name.
constexpr int cShaftShapeCount = 4;
extern const wchar_t* const cShaftShapeNames[cShaftShapeCount];

// Cross-section profile code of pipes.
constexpr int cProfileShapeCount = 8;
extern const wchar_t* const cProfileShapeNames[cProfileShapeCount];

// Window, polygon and circle selection, each after a blank, to append to a keyword list.
extern const qorString cAreaSelectKeywords;
