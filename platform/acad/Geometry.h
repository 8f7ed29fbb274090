// The little geometry the entity base needs: points, vectors, extents and the
// affine transform of the host's geometry library.
#pragma once

#include <cmath>

namespace acad {

struct AcGeVector3d {
  double x = 0, y = 0, z = 0;
  double length() const { return std::sqrt(x * x + y * y + z * z); }
  static const AcGeVector3d kXAxis, kYAxis, kZAxis;
};

struct AcGePoint3d {
  double x = 0, y = 0, z = 0;
  bool isEqualTo(const AcGePoint3d& other, double tolerance = 1e-10) const {
    return std::fabs(x - other.x) <= tolerance && std::fabs(y - other.y) <= tolerance &&
           std::fabs(z - other.z) <= tolerance;
  }
  static const AcGePoint3d kOrigin;
};

inline const AcGeVector3d AcGeVector3d::kXAxis{1, 0, 0};
inline const AcGeVector3d AcGeVector3d::kYAxis{0, 1, 0};
inline const AcGeVector3d AcGeVector3d::kZAxis{0, 0, 1};
inline const AcGePoint3d AcGePoint3d::kOrigin{0, 0, 0};

// A 4x4 affine transform, rows times column vectors.
class AcGeMatrix3d {
 public:
  AcGeMatrix3d() = default;
  static AcGeMatrix3d translation(const AcGeVector3d& offset);
  static AcGeMatrix3d scaling(double factor, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  static AcGeMatrix3d scaling(double sx, double sy, double sz);
  static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                               const AcGePoint3d& center = AcGePoint3d::kOrigin);

  double operator()(int row, int column) const { return m_[row][column]; }
  double& operator()(int row, int column) { return m_[row][column]; }
  AcGeMatrix3d operator*(const AcGeMatrix3d& other) const;
  AcGePoint3d apply(const AcGePoint3d& point) const;
  AcGeVector3d apply(const AcGeVector3d& vector) const;
  // The columns of the linear part are orthogonal and of one length.
  bool isUniScaledOrtho(double tolerance = 1e-10) const;
  // The length factor of a uniformly scaled transform.
  double scale() const;

 private:
  double m_[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

class AcDbExtents {
 public:
  AcDbExtents() = default;
  AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max) : min_(min), max_(max), empty_(false) {}
  void addPoint(const AcGePoint3d& point);
  bool isEmpty() const { return empty_; }
  const AcGePoint3d& minPoint() const { return min_; }
  const AcGePoint3d& maxPoint() const { return max_; }

 private:
  AcGePoint3d min_, max_;
  bool empty_ = true;
};

}  // namespace acad
