#include "platform/acad/ge/GeMatrix3d.h"

#include <algorithm>
#include <utility>

#include "platform/acad/ge/GePlane.h"

namespace acad {

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& offset) {
  AcGeMatrix3d m;
  return m.setTranslation(offset);
}

AcGeMatrix3d AcGeMatrix3d::scaling(double factor, const AcGePoint3d& center) {
  AcGeMatrix3d m = scaling(factor, factor, factor);
  return m.setTranslation(center.asVector() * (1 - factor));
}

AcGeMatrix3d AcGeMatrix3d::scaling(double sx, double sy, double sz) {
  AcGeMatrix3d m;
  m.entry[0][0] = sx;
  m.entry[1][1] = sy;
  m.entry[2][2] = sz;
  return m;
}

AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
  const AcGeVector3d u = axis.normal();
  const double x = u.x, y = u.y, z = u.z;
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  AcGeMatrix3d r;
  r.entry[0][0] = t * x * x + c;
  r.entry[0][1] = t * x * y - s * z;
  r.entry[0][2] = t * x * z + s * y;
  r.entry[1][0] = t * x * y + s * z;
  r.entry[1][1] = t * y * y + c;
  r.entry[1][2] = t * y * z - s * x;
  r.entry[2][0] = t * x * z - s * y;
  r.entry[2][1] = t * y * z + s * x;
  r.entry[2][2] = t * z * z + c;
  // The centre stays where it is: p' = R (p - c) + c.
  return r.setTranslation(center.asVector() - r.apply(center.asVector()));
}

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGeVector3d& normal) {
  const AcGeVector3d z = normal.normal();
  const AcGeVector3d x = detail::arbitraryXAxis(z);
  AcGeMatrix3d m;
  return m.setCoordSystem(AcGePoint3d::kOrigin, x, z.crossProduct(x), z);
}

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGePlane& plane) {
  AcGePoint3d origin;
  AcGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  AcGeMatrix3d m;
  return m.setCoordSystem(origin, u, v, plane.normal());
}

AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGeVector3d& normal) { return planeToWorld(normal).invert(); }

AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGePlane& plane) { return planeToWorld(plane).invert(); }

AcGeMatrix3d AcGeMatrix3d::alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromX,
                                         const AcGeVector3d& fromY, const AcGeVector3d& fromZ,
                                         const AcGePoint3d& toOrigin, const AcGeVector3d& toX,
                                         const AcGeVector3d& toY, const AcGeVector3d& toZ) {
  AcGeMatrix3d from, to;
  from.setCoordSystem(fromOrigin, fromX, fromY, fromZ);
  to.setCoordSystem(toOrigin, toX, toY, toZ);
  return to * from.invert();
}

AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
  setToIdentity();
  const AcGeVector3d* axes[3] = {&xAxis, &yAxis, &zAxis};
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) entry[row][column] = (*axes[column])[row];
  return setTranslation(origin.asVector());
}

void AcGeMatrix3d::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                                  AcGeVector3d& zAxis) const {
  origin = {entry[0][3], entry[1][3], entry[2][3]};
  xAxis = {entry[0][0], entry[1][0], entry[2][0]};
  yAxis = {entry[0][1], entry[1][1], entry[2][1]};
  zAxis = {entry[0][2], entry[1][2], entry[2][2]};
}

AcGeMatrix3d& AcGeMatrix3d::setTranslation(const AcGeVector3d& offset) {
  entry[0][3] = offset.x;
  entry[1][3] = offset.y;
  entry[2][3] = offset.z;
  return *this;
}

AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& other) const {
  AcGeMatrix3d product;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += entry[i][k] * other.entry[k][j];
      product.entry[i][j] = sum;
    }
  return product;
}

AcGePoint3d AcGeMatrix3d::apply(const AcGePoint3d& p) const {
  AcGePoint3d q{entry[0][0] * p.x + entry[0][1] * p.y + entry[0][2] * p.z + entry[0][3],
                entry[1][0] * p.x + entry[1][1] * p.y + entry[1][2] * p.z + entry[1][3],
                entry[2][0] * p.x + entry[2][1] * p.y + entry[2][2] * p.z + entry[2][3]};
  // A projective last row (never made here, but possible through entry) divides.
  const double w = entry[3][0] * p.x + entry[3][1] * p.y + entry[3][2] * p.z + entry[3][3];
  if (w != 1 && w != 0) q = {q.x / w, q.y / w, q.z / w};
  return q;
}

AcGeVector3d AcGeMatrix3d::apply(const AcGeVector3d& v) const {
  return {entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
          entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
          entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z};
}

double AcGeMatrix3d::det() const {
  // Laplace expansion over 2x2 minors of the first two and last two rows.
  const auto& m = entry;
  double s[6], c[6];
  s[0] = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  s[1] = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  s[2] = m[0][0] * m[1][3] - m[1][0] * m[0][3];
  s[3] = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  s[4] = m[0][1] * m[1][3] - m[1][1] * m[0][3];
  s[5] = m[0][2] * m[1][3] - m[1][2] * m[0][3];
  c[5] = m[2][2] * m[3][3] - m[3][2] * m[2][3];
  c[4] = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  c[3] = m[2][1] * m[3][2] - m[3][1] * m[2][2];
  c[2] = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  c[1] = m[2][0] * m[3][2] - m[3][0] * m[2][2];
  c[0] = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
}

bool AcGeMatrix3d::isSingular(const AcGeTol& tol) const { return std::fabs(det()) <= tol.equalPoint(); }

bool AcGeMatrix3d::inverse(AcGeMatrix3d& result, double tolerance) const {
  // Gauss-Jordan elimination with partial pivoting on [A | I].
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = entry[i][j];
      a[i][j + 4] = i == j ? 1 : 0;
    }
  for (int column = 0; column < 4; ++column) {
    int pivot = column;
    for (int row = column + 1; row < 4; ++row)
      if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
    if (std::fabs(a[pivot][column]) <= tolerance) return false;
    if (pivot != column)
      for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[column][j]);
    const double p = a[column][column];
    for (int j = 0; j < 8; ++j) a[column][j] /= p;
    for (int row = 0; row < 4; ++row) {
      if (row == column || a[row][column] == 0) continue;
      const double f = a[row][column];
      for (int j = 0; j < 8; ++j) a[row][j] -= f * a[column][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) result.entry[i][j] = a[i][j + 4];
  return true;
}

AcGeMatrix3d& AcGeMatrix3d::invert() {
  AcGeMatrix3d inverted;
  if (inverse(inverted, 0)) *this = inverted;
  return *this;
}

AcGeMatrix3d AcGeMatrix3d::inverse() const {
  AcGeMatrix3d copy = *this;
  return copy.invert();
}

AcGeMatrix3d& AcGeMatrix3d::transposeIt() {
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) std::swap(entry[i][j], entry[j][i]);
  return *this;
}

AcGeMatrix3d AcGeMatrix3d::transpose() const {
  AcGeMatrix3d copy = *this;
  return copy.transposeIt();
}

bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& other, const AcGeTol& tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(entry[i][j] - other.entry[i][j]) > tol.equalVector()) return false;
  return true;
}

namespace {

void columns(const AcGeMatrix3d& m, AcGeVector3d (&c)[3]) {
  for (int j = 0; j < 3; ++j) c[j] = {m.entry[0][j], m.entry[1][j], m.entry[2][j]};
}

}  // namespace

bool AcGeMatrix3d::isScaledOrtho(const AcGeTol& tol) const {
  AcGeVector3d c[3];
  columns(*this, c);
  for (int j = 0; j < 3; ++j) {
    if (c[j].isZeroLength(tol)) return false;
    for (int k = j + 1; k < 3; ++k)
      if (std::fabs(c[j].normal().dotProduct(c[k].normal())) > tol.equalVector()) return false;
  }
  return true;
}

bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& tol) const {
  if (!isScaledOrtho(tol)) return false;
  AcGeVector3d c[3];
  columns(*this, c);
  const double length = c[0].length();
  for (int j = 1; j < 3; ++j)
    if (std::fabs(c[j].length() - length) > tol.equalVector() * std::max(1.0, length)) return false;
  return true;
}

double AcGeMatrix3d::scale() const {
  AcGeVector3d c[3];
  columns(*this, c);
  return std::max({c[0].length(), c[1].length(), c[2].length()});
}

}  // namespace acad
