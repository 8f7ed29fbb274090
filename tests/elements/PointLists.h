// Point lists for the element tests: written as literals, compared as vectors.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint3d.h"

namespace qortest {

inline acad::AcGePoint3dArray points(std::initializer_list<acad::AcGePoint3d> list) {
  acad::AcGePoint3dArray array;
  for (const acad::AcGePoint3d& p : list) array.append(p);
  return array;
}

inline std::vector<acad::AcGePoint3d> vec(const acad::AcGePoint3dArray& array) {
  std::vector<acad::AcGePoint3d> v;
  for (int i = 0; i < array.length(); ++i) v.push_back(array[i]);
  return v;
}

}  // namespace qortest
