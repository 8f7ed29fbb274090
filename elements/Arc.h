// Arcs and circles: what the kernel reads of their geometry.
#pragma once

#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcDbEntity;
}

// Centre, normal, the start vector (radius times the start direction) and the
// sweep in degrees, counter-clockwise about the normal; a circle sweeps 360
// from (radius, 0, 0). False for any other entity and null.
bool _ObjectGetArcEnt(const acad::AcDbEntity* entity, acad::AcGePoint3d& center, acad::AcGeVector3d& normal,
                      acad::AcGeVector3d& startVector, double& sweep);
