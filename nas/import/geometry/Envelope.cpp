#include "nas/import/geometry/Envelope.h"

#include <algorithm>
#include <cmath>

#include "nas/import/geometry/WktText.h"

namespace NAS {

Envelope::Envelope(double x1, double y1, double x2, double y2) : lowerX(x1), lowerY(y1), upperX(x2), upperY(y2) {
  dimension = 2;
  minX = std::min(x1, x2);
  maxX = std::max(x1, x2);
  minY = std::min(y1, y2);
  maxY = std::max(y1, y2);
}

bool Envelope::equals(const AbstractGeometry& other) const {
  constexpr double cTolerance = 0.00001;
  const auto* same = dynamic_cast<const Envelope*>(&other);
  return same && dimension == same->dimension && std::fabs(lowerX - same->lowerX) < cTolerance &&
         std::fabs(lowerY - same->lowerY) < cTolerance && std::fabs(upperX - same->upperX) < cTolerance &&
         std::fabs(upperY - same->upperY) < cTolerance;
}

void Envelope::assign(const Envelope& other) {
  AbstractGeometry::assign(other);
  lowerX = other.lowerX;
  lowerY = other.lowerY;
  upperX = other.upperX;
  upperY = other.upperY;
}

qorString Envelope::asText() const {
  WktText text("POLYGON", dimension);
  const double corners[][2] = {
      {lowerX, lowerY}, {upperX, lowerY}, {upperX, upperY}, {lowerX, upperY}, {lowerX, lowerY}};
  text.append("((");
  bool first = true;
  for (const auto& corner : corners) {
    if (!first) text.append(", ");
    first = false;
    text.number(corner[0]);
    text.append(' ');
    text.number(corner[1]);
  }
  text.append("))");
  return text.text();
}

}  // namespace NAS
