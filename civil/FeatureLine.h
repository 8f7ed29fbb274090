// The points of a Civil 3D land feature line, read and replaced through its
// automation interface. The points of one kind are read; inserted points take
// the kind given.
#pragma once

#include "platform/acad/ge/GeArrays.h"
#include "platform/com/Com.h"

namespace civil {
struct IAeccLandFeatureLine;
}

class TFeatureLine {
 public:
  // Appends the line's points of the kind to points; false when the line
  // gives no point array. A null line raises E_POINTER.
  static bool GetData(civil::IAeccLandFeatureLine* line, com::LONG kind, acad::AcGePoint3dArray& points);
  // Deletes the present points, first of a fresh reading each time, then
  // inserts the given ones in order. A refused insertion puts the points read
  // before back and answers false; otherwise the answer is that of the last
  // insertion, or of the last deletion when no point was given. A null line
  // raises E_POINTER.
  static bool SetData(civil::IAeccLandFeatureLine* line, com::LONG kind, acad::AcGePoint3dArray points);
};
