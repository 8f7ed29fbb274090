// The WKB of the import's geometry model written directly, byte for byte what
// its WKT read by the geometry engine and written by the shared WKB writer gives:
// little-endian, two dimensions, no SRID, and every coordinate as the WKT's six
// decimals leave it. Whatever the engine would refuse or could read otherwise
// (a line of one point, a ring not closed to the digit, a number too large for
// the exact rounding below, a class of the model not known here) goes the way
// through the text, so that every answer, the engine's errors included, stays
// the same.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>

#include "nas/import/geometry/Envelope.h"
#include "nas/import/geometry/LineString.h"
#include "nas/import/geometry/MultiLineString.h"
#include "nas/import/geometry/MultiPoint.h"
#include "nas/import/geometry/MultiPolygon.h"
#include "nas/import/geometry/Point.h"
#include "nas/import/geometry/Polygon.h"
#include "nas/import/sfa/SfaUtil.h"

namespace NAS {

namespace {

// Below 2^52 / 10^6 the scaled value and its neighbours are exact integers.
constexpr double cExactLimit = 4.0e9;

// The value "%.6f" writes, read back: the exact product with 10^6 rounded to an
// integer n (ties to even, as the formatter rounds), then n / 10^6, which the
// division rounds correctly just as the text's reader does. False where that
// does not hold (NaN, infinity, too large a value).
bool roundLikeText(double value, double& rounded) {
  if (!(std::fabs(value) < cExactLimit)) return false;
  const double product = value * 1e6;
  const double error = std::fma(value, 1e6, -product);  // product + error is exact
  // Adding and taking away 2^52 rounds to an integer, ties to even, without a
  // library call; the sign keeps a zero's.
  double n = std::copysign((std::fabs(product) + 0x1p52) - 0x1p52, product);
  const double fraction = product - n;  // exact
  // Only a product on a half can be pushed over it by the error.
  if (fraction == 0.5 && error > 0) n += 1;
  if (fraction == -0.5 && error < 0) n -= 1;
  rounded = n / 1e6;
  return true;
}

class Writer {
 public:
  explicit Writer(bool withZ) : withZ_(withZ) {}

  bool ok() const { return ok_; }
  const char* data() const { return out_.data(); }
  std::size_t size() const { return used_; }
  void reserve(std::size_t size) {
    if (size > out_.size()) out_.resize(size);
  }
  void refuse() { ok_ = false; }

  void header(std::uint32_t type) {
    *room(1) = '\x01';
    count(type);
  }
  void count(std::uint32_t value) { putLittleEndian(value); }
  // x and y as the text leaves them; z is not written, but must be a number the
  // text could carry.
  void coordinate(double x, double y, double z) {
    double rx = 0, ry = 0, rz = 0;
    if (!roundLikeText(x, rx) || !roundLikeText(y, ry) || (withZ_ && !roundLikeText(z, rz))) {
      ok_ = false;
      return;
    }
    putDouble(rx);
    putDouble(ry);
  }
  void points(const PointList& points) {
    for (const Point& p : points) coordinate(p.x, p.y, p.z);
  }
  void lineString(const LineString& line) {
    // The engine takes no line of a single point.
    if (line.points.GetCount() < 2) return refuse();
    header(2);
    count(static_cast<std::uint32_t>(line.points.GetCount()));
    points(line.points);
  }
  void ring(const PointList& ring) {
    const int n = ring.GetCount();
    if (n < 4 || !closedInText(ring[0], ring[n - 1])) return refuse();
    count(static_cast<std::uint32_t>(n));
    points(ring);
  }
  void polygon(const Polygon& polygon) {
    if (polygon.rings.IsEmpty()) return refuse();
    header(3);
    count(static_cast<std::uint32_t>(polygon.rings.GetCount()));
    for (const LinearRing& r : polygon.rings) ring(r.points);
  }

 private:
  // The engine checks a ring's closure on the coordinates it reads.
  bool closedInText(const Point& first, const Point& last) const {
    double a = 0, b = 0;
    const auto same = [&](double u, double v) { return roundLikeText(u, a) && roundLikeText(v, b) && a == b; };
    return same(first.x, last.x) && same(first.y, last.y) && (!withZ_ || same(first.z, last.z));
  }
  void putDouble(double value) {
    std::uint64_t raw;
    std::memcpy(&raw, &value, sizeof raw);
    putLittleEndian(raw);
  }
  template <class Unsigned>
  void putLittleEndian(Unsigned value) {
    char* at = room(sizeof value);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at, &value, sizeof value);
    } else {
      for (std::size_t i = 0; i < sizeof value; ++i) at[i] = static_cast<char>(value >> (8 * i));
    }
  }
  // The next n bytes of the record, the block grown where the size was not known.
  char* room(std::size_t n) {
    if (used_ + n > out_.size()) out_.resize(std::max(2 * out_.size(), used_ + n));
    char* at = out_.data() + used_;
    used_ += n;
    return at;
  }

  std::string out_;
  std::size_t used_ = 0;
  bool withZ_;
  bool ok_ = true;
};

// Whether the member writes its text in the collection's dimension: a member's
// own " Z" would change what the engine reads.
bool sameZ(const AbstractGeometry& member, const AbstractGeometry& collection) {
  return (member.dimension == 3) == (collection.dimension == 3);
}

constexpr std::size_t cHeader = 5, cCount = 4, cPair = 16;

// Mirrors each class's asText; false where the text way must answer.
bool writeModel(const AbstractGeometry& geometry, Writer& out) {
  const std::type_info& type = typeid(geometry);
  if (type == typeid(Point)) {
    const auto& point = static_cast<const Point&>(geometry);
    if (point.dimension != 2 && point.dimension != 3) return false;  // no text
    out.header(1);
    out.coordinate(point.x, point.y, point.z);
  } else if (type == typeid(LineString)) {
    const auto& line = static_cast<const LineString&>(geometry);
    out.reserve(cHeader + cCount + cPair * static_cast<std::size_t>(line.points.GetCount()));
    out.lineString(line);
  } else if (type == typeid(MultiPoint)) {
    const auto& multi = static_cast<const MultiPoint&>(geometry);
    if (multi.points.IsEmpty()) return false;
    out.reserve(cHeader + cCount + (cHeader + cPair) * static_cast<std::size_t>(multi.points.GetCount()));
    out.header(4);
    out.count(static_cast<std::uint32_t>(multi.points.GetCount()));
    for (const Point& p : multi.points) {
      out.header(1);
      out.coordinate(p.x, p.y, p.z);
    }
  } else if (type == typeid(Polygon)) {
    const auto& polygon = static_cast<const Polygon&>(geometry);
    std::size_t size = cHeader + cCount;
    for (const LinearRing& ring : polygon.rings)
      size += cCount + cPair * static_cast<std::size_t>(ring.points.GetCount());
    out.reserve(size);
    out.polygon(polygon);
  } else if (type == typeid(Envelope)) {
    const auto& box = static_cast<const Envelope&>(geometry);
    out.reserve(cHeader + 2 * cCount + 5 * cPair);
    out.header(3);
    out.count(1);
    out.count(5);
    const double corners[][2] = {{box.lowerX, box.lowerY},
                                 {box.upperX, box.lowerY},
                                 {box.upperX, box.upperY},
                                 {box.lowerX, box.upperY},
                                 {box.lowerX, box.lowerY}};
    for (const auto& corner : corners) out.coordinate(corner[0], corner[1], 0);
  } else if (type == typeid(MultiLineString)) {
    const auto& multi = static_cast<const MultiLineString&>(geometry);
    if (multi.lineStrings.IsEmpty()) return false;
    out.header(5);
    out.count(static_cast<std::uint32_t>(multi.lineStrings.GetCount()));
    for (const LineString& line : multi.lineStrings) {
      if (!sameZ(line, multi)) return false;
      out.lineString(line);
    }
  } else if (type == typeid(MultiPolygon)) {
    const auto& multi = static_cast<const MultiPolygon&>(geometry);
    if (multi.polygons.IsEmpty()) return false;
    out.header(6);
    out.count(static_cast<std::uint32_t>(multi.polygons.GetCount()));
    for (const Polygon& polygon : multi.polygons) {
      if (!sameZ(polygon, multi)) return false;
      out.polygon(polygon);
    }
  } else {
    return false;
  }
  return out.ok();
}

}  // namespace

qorMemBuf SfaUtil::toWkb(const AbstractGeometry& geometry) {
  // A marked object writes no WKT, and so no WKB.
  if (geometry.error) return qorMemBuf();
  Writer out(geometry.dimension == 3);
  if (!writeModel(geometry, out)) return wktToWkb(geometry.toWkt());
  qorMemBuf buffer(out.size());
  std::memcpy(buffer.GetData(), out.data(), out.size());
  buffer.Rewind();
  return buffer;
}

}  // namespace NAS
