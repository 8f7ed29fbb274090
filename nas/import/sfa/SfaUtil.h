// Between the import and the geometry engine: WKT and WKB conversions, the
// SRID prefix of extended WKT, the validity-tested reading of stored WKB, the
// exact size of a WKB record, measures and the intersection of two stored
// geometries. WKB buffers are blocks of one fixed size.
//
// Unreadable WKT or WKB and the engine's topology failures raise SfaParseError;
// an empty buffer, and stored WKB whose geometry is not valid, count as no
// geometry.
#pragma once

#include <cstddef>

#include "elements/GeosContext.h"
#include "foundation/qorMemBuf.h"
#include "foundation/qorString.h"

namespace NAS {

// The import's name for the geometry engine's failures.
using SfaParseError = GeosError;

// The geometry of the WKB bytes, or null when the engine finds it not valid.
// An empty buffer is unreadable.
GeosGeometryPtr readWkbGeometry(const qorMemBuf& wkb);

class AbstractGeometry;

class SfaUtil {
 public:
  // "SRID=<srid>; <wkt>", or the WKT alone for srid 0.
  static qorString makeEwkt(const qorString& wkt, unsigned srid);
  // A text of exactly two pieces around "; " gives the SRID of the first (its
  // leading integer once "SRID=" is removed; 0 without one) and the WKT of the
  // second; any other text and the SRID stay as they are.
  static void splitEwkt(qorString& text, int& srid);

  // The bytes the shared WKB writer makes of the geometry: 21 for a point,
  // 9 + 16 n for a line of n points, 9 plus 4 + 16 n per ring for a polygon,
  // 9 plus the members' sizes for a collection; 0 for an empty geometry.
  static std::size_t wkbSize(const GEOSGeometry* geometry);
  // A block of exactly those bytes, rewound.
  static qorMemBuf writeWkb(const GEOSGeometry* geometry);
  // Empty for empty text or an empty geometry; a third coordinate is dropped.
  static qorMemBuf wktToWkb(const qorString& wkt);
  // The bytes wktToWkb makes of the geometry's WKT, with its errors, written
  // without the text where the model allows.
  static qorMemBuf toWkb(const AbstractGeometry& geometry);
  // Empty for an empty buffer or no geometry.
  static qorString wkbToWkt(const qorMemBuf& wkb);
  static int wktNumPoints(const qorString& wkt);
  static int wkbNumPoints(const qorMemBuf& wkb);
  // 0 for an empty buffer, no geometry, lines and points.
  static double wkbArea(const qorMemBuf& wkb);
  // The area rounded to a whole number, ties to even; beyond the unsigned
  // range, its largest value.
  static unsigned wkbAreaRounded(const qorMemBuf& wkb);

  // The WKB of the intersection when both geometries are valid and intersect
  // without merely touching; empty otherwise. The inputs stay the caller's.
  static qorMemBuf intersects(const GEOSGeometry* a, const GEOSGeometry* b);
  // The same for two stored geometries; an empty buffer gives the empty result.
  static qorMemBuf intersectWkb(const qorMemBuf& a, const qorMemBuf& b);
};

}  // namespace NAS
