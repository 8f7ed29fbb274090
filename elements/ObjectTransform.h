// Object transformation, curve points and planar polygon tests.
#pragma once

#include "platform/acad/ge/GePoint3d.h"

// The object x axis of a plane by its normal, by the arbitrary-axis rule of
// the drawing format: Y x N when N lies within 1/64 of the world z axis in x
// and y, Z x N otherwise, made unit. Arc angles are measured from it.
acad::AcGeVector3d _ArbitraryAxisX(const acad::AcGeVector3d& normal);
