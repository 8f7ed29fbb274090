// Three scale factors, one per axis.
#pragma once

namespace acad {

struct AcGeScale3d {
  double sx = 1, sy = 1, sz = 1;
  constexpr AcGeScale3d() = default;
  constexpr explicit AcGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
  constexpr AcGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
  double operator[](int i) const { return i == 0 ? sx : i == 1 ? sy : sz; }
  bool operator==(const AcGeScale3d&) const = default;
};

}  // namespace acad
