#include "platform/acad/Geometry.h"

#include <algorithm>

namespace acad {

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& offset) {
  AcGeMatrix3d m;
  m.m_[0][3] = offset.x;
  m.m_[1][3] = offset.y;
  m.m_[2][3] = offset.z;
  return m;
}

AcGeMatrix3d AcGeMatrix3d::scaling(double factor, const AcGePoint3d& center) {
  AcGeMatrix3d m = scaling(factor, factor, factor);
  m.m_[0][3] = center.x * (1 - factor);
  m.m_[1][3] = center.y * (1 - factor);
  m.m_[2][3] = center.z * (1 - factor);
  return m;
}

AcGeMatrix3d AcGeMatrix3d::scaling(double sx, double sy, double sz) {
  AcGeMatrix3d m;
  m.m_[0][0] = sx;
  m.m_[1][1] = sy;
  m.m_[2][2] = sz;
  return m;
}

AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
  const double length = axis.length();
  const double x = axis.x / length, y = axis.y / length, z = axis.z / length;
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  AcGeMatrix3d r;
  r.m_[0][0] = t * x * x + c;
  r.m_[0][1] = t * x * y - s * z;
  r.m_[0][2] = t * x * z + s * y;
  r.m_[1][0] = t * x * y + s * z;
  r.m_[1][1] = t * y * y + c;
  r.m_[1][2] = t * y * z - s * x;
  r.m_[2][0] = t * x * z - s * y;
  r.m_[2][1] = t * y * z + s * x;
  r.m_[2][2] = t * z * z + c;
  return translation({center.x, center.y, center.z}) * r * translation({-center.x, -center.y, -center.z});
}

AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& other) const {
  AcGeMatrix3d product;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += m_[i][k] * other.m_[k][j];
      product.m_[i][j] = sum;
    }
  return product;
}

AcGePoint3d AcGeMatrix3d::apply(const AcGePoint3d& p) const {
  return {m_[0][0] * p.x + m_[0][1] * p.y + m_[0][2] * p.z + m_[0][3],
          m_[1][0] * p.x + m_[1][1] * p.y + m_[1][2] * p.z + m_[1][3],
          m_[2][0] * p.x + m_[2][1] * p.y + m_[2][2] * p.z + m_[2][3]};
}

AcGeVector3d AcGeMatrix3d::apply(const AcGeVector3d& v) const {
  return {m_[0][0] * v.x + m_[0][1] * v.y + m_[0][2] * v.z, m_[1][0] * v.x + m_[1][1] * v.y + m_[1][2] * v.z,
          m_[2][0] * v.x + m_[2][1] * v.y + m_[2][2] * v.z};
}

bool AcGeMatrix3d::isUniScaledOrtho(double tolerance) const {
  AcGeVector3d columns[3];
  for (int j = 0; j < 3; ++j) columns[j] = {m_[0][j], m_[1][j], m_[2][j]};
  const double length = columns[0].length();
  if (length <= tolerance) return false;
  for (int j = 0; j < 3; ++j) {
    if (std::fabs(columns[j].length() - length) > tolerance * std::max(1.0, length)) return false;
    for (int k = j + 1; k < 3; ++k) {
      const double dot = columns[j].x * columns[k].x + columns[j].y * columns[k].y + columns[j].z * columns[k].z;
      if (std::fabs(dot) > tolerance * std::max(1.0, length * length)) return false;
    }
  }
  return true;
}

double AcGeMatrix3d::scale() const { return AcGeVector3d{m_[0][0], m_[1][0], m_[2][0]}.length(); }

void AcDbExtents::addPoint(const AcGePoint3d& p) {
  if (empty_) {
    min_ = max_ = p;
    empty_ = false;
    return;
  }
  min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
  max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
}

}  // namespace acad
